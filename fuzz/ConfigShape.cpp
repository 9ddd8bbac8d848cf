#include "ConfigShape.h"

#include "vantrel/compiler/CompactInt.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vantrel::fuzz {
namespace {

// ---- writing -----------------------------------------------------------------

struct TEncoder {
    TByty out;
    std::unordered_map<std::string, std::uint32_t> seen;  // string -> 1-based position

    void Byte(std::uint8_t b) { out.push_back(b); }
    void Bytes(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
    void Compact(std::uint32_t v) { AppendCompact(out, PackIndex(v)); }
    void Le32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void NameRef(const std::string& s)
    {
        auto [it, added] = seen.try_emplace(s, static_cast<std::uint32_t>(seen.size() + 1));
        Compact(it->second);
        if (added) {
            Bytes(s);
            Byte(0);
        }
    }
};

void EncodeRecord(TEncoder& e, const TBinRecord& r)
{
    switch (r.RecordKind) {
    case TBinRecord::Class:
        e.Byte(0), e.NameRef(r.Name), e.Bytes(r.Base), e.Byte(0), e.Compact(r.Count);
        break;
    case TBinRecord::StringValue: e.Byte(1), e.Byte(0), e.NameRef(r.Name), e.NameRef(r.Text); break;
    case TBinRecord::FloatValue: e.Byte(1), e.Byte(1), e.NameRef(r.Name), e.Le32(r.Bits); break;
    case TBinRecord::IntValue:
        e.Byte(1), e.Byte(2), e.NameRef(r.Name), e.Le32(static_cast<std::uint32_t>(r.Int));
        break;
    case TBinRecord::Array: e.Byte(2), e.NameRef(r.Name), e.Compact(r.Count); break;
    case TBinRecord::StringElement: e.Byte(0), e.NameRef(r.Text); break;
    case TBinRecord::FloatElement: e.Byte(1), e.Le32(r.Bits); break;
    case TBinRecord::IntElement: e.Byte(2), e.Le32(static_cast<std::uint32_t>(r.Int)); break;
    case TBinRecord::NestedArray: e.Byte(3), e.Compact(r.Count); break;
    case TBinRecord::Constant: break;  // written after the entries
    }
}

// ---- shape -------------------------------------------------------------------

bool IsEntry(TBinRecord::Kind k)
{
    return k == TBinRecord::Class || k == TBinRecord::StringValue || k == TBinRecord::FloatValue ||
           k == TBinRecord::IntValue || k == TBinRecord::Array;
}

bool IsContainer(TBinRecord::Kind k)
{
    return k == TBinRecord::Class || k == TBinRecord::Array || k == TBinRecord::NestedArray;
}

// The kinds a container may hold directly.
bool MayHold(TBinRecord::Kind parent, TBinRecord::Kind child, bool compilerShape)
{
    if (parent == TBinRecord::Class) return IsEntry(child);
    bool scalar = child == TBinRecord::StringElement || child == TBinRecord::FloatElement ||
                  child == TBinRecord::IntElement;
    if (child == TBinRecord::NestedArray) return !compilerShape || parent == TBinRecord::Array;
    return scalar;
}

struct TOpen {
    TBinRecord::Kind kind;
    std::uint32_t left;  // children still expected
};

} // namespace

TByty EncodeConfig(const TBinConfig& config)
{
    TEncoder e;
    const std::uint8_t header[] = {0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00};
    e.out.assign(std::begin(header), std::end(header));
    e.Bytes(config.RootName);
    e.Byte(0), e.Byte(0);
    e.Compact(config.RootCount);
    std::uint32_t constants = 0;
    for (const TBinRecord& r : config.Records) {
        EncodeRecord(e, r);
        constants += r.RecordKind == TBinRecord::Constant;
    }
    e.Le32(constants);
    for (const TBinRecord& r : config.Records) {
        if (r.RecordKind != TBinRecord::Constant) continue;
        e.Bytes(r.Name), e.Byte(0), e.Le32(static_cast<std::uint32_t>(r.Int));
    }
    return e.out;
}

std::string ShapeError(const TBinConfig& config, bool compilerShape)
{
    // The root is a class body whose children sit at depth 0.
    std::vector<TOpen> open{{TBinRecord::Class, config.RootCount}};
    bool inConstants = false;
    for (std::size_t i = 0; i < config.Records.size(); ++i) {
        const TBinRecord& r = config.Records[i];
        std::string at = " (record " + std::to_string(i) + ")";
        while (open.size() > 1 && open.back().left == 0) open.pop_back();
        if (r.RecordKind == TBinRecord::Constant) {
            if (!open.empty() && (open.size() > 1 || open[0].left != 0))
                return "a constant before all entries are complete" + at;
            open.clear();
            inConstants = true;
            continue;
        }
        if (inConstants) return "an entry after the constants" + at;
        if (open.empty() || open.back().left == 0) return "more records than the counts allow" + at;
        if (r.Depth != static_cast<std::int32_t>(open.size()) - 1)
            return "depth " + std::to_string(r.Depth) + " where " +
                   std::to_string(open.size() - 1) + " was due" + at;
        if (!MayHold(open.back().kind, r.RecordKind, compilerShape))
            return "a record of kind " + std::to_string(r.RecordKind) + " inside kind " +
                   std::to_string(open.back().kind) + at;
        if (r.Count > kMaxCompact) return "a count above 32767" + at;
        --open.back().left;
        if (IsContainer(r.RecordKind)) open.push_back({r.RecordKind, r.Count});
    }
    for (const TOpen& o : open)
        if (o.left != 0) return "fewer records than the counts promise";
    if (config.RootCount > kMaxCompact) return "a root count above 32767";
    if (config.Strings.size() > kMaxCompact) return "more than 32767 shared strings";
    return {};
}

bool SameConfig(const TBinConfig& a, const TBinConfig& b)
{
    if (a.RootName != b.RootName || a.RootCount != b.RootCount || a.Strings != b.Strings ||
        a.Records.size() != b.Records.size())
        return false;
    for (std::size_t i = 0; i < a.Records.size(); ++i) {
        const TBinRecord& x = a.Records[i];
        const TBinRecord& y = b.Records[i];
        if (x.RecordKind != y.RecordKind || x.Depth != y.Depth || x.Name != y.Name ||
            x.Base != y.Base || x.Text != y.Text || x.Bits != y.Bits || x.Int != y.Int ||
            x.Count != y.Count)
            return false;
    }
    return true;
}

} // namespace vantrel::fuzz
