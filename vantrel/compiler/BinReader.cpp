#include "BinReader.h"

#include <cstring>

namespace vantrel {

namespace {

struct TReader {
    std::span<const std::uint8_t> Bytes;
    std::size_t Pos = 0;
    TBinReadResult& Result;

    bool Fail(const char* what)
    {
        if (Result.Error.empty()) {
            Result.Error = what;
            Result.Offset = Pos;
        }
        return false;
    }
    bool Byte(std::uint8_t& b)
    {
        if (Pos >= Bytes.size()) return Fail("unexpected end of file");
        b = Bytes[Pos++];
        return true;
    }
    bool Compact(std::uint32_t& v)
    {
        std::uint8_t first, second;
        if (!Byte(first)) return false;
        if (!(first & 0x80)) {
            v = first;
            return true;
        }
        if (!Byte(second)) return false;
        if (second == 0) return Fail("two-byte compact integer below 128");
        v = (first & 0x7Fu) + second * 128u;
        return true;
    }
    bool CString(std::string& s)
    {
        const void* z = std::memchr(Bytes.data() + Pos, 0, Bytes.size() - Pos);
        if (!z) return Fail("string without its zero byte");
        const std::size_t end = static_cast<const std::uint8_t*>(z) - Bytes.data();
        s.assign(reinterpret_cast<const char*>(Bytes.data() + Pos), end - Pos);
        Pos = end + 1;
        return true;
    }
    bool Word(std::uint32_t& v)
    {
        if (Bytes.size() - Pos < 4) return Fail("unexpected end of file in a 4-byte number");
        v = Bytes[Pos] | (Bytes[Pos + 1] << 8) | (Bytes[Pos + 2] << 16) | (static_cast<std::uint32_t>(Bytes[Pos + 3]) << 24);
        Pos += 4;
        return true;
    }
    // A name reference: a known string, or the next one with its inline text.
    bool NameRef(std::string& s)
    {
        std::uint32_t ref;
        if (!Compact(ref)) return false;
        auto& strings = Result.Config.Strings;
        if (ref == 0) return Fail("name reference 0");
        if (ref <= strings.size()) {
            s = strings[ref - 1];
            return true;
        }
        if (ref != strings.size() + 1) return Fail("name reference before its inline string");
        if (!CString(s)) return false;
        strings.push_back(s);
        return true;
    }
};

enum class TLevel : std::uint8_t { Body, Array, Nested };

struct TOpen {
    TLevel Level;
    std::uint32_t Remaining;
};

bool ReadEntry(TReader& r, std::vector<TOpen>& open, std::int32_t depth)
{
    std::uint8_t kind;
    if (!r.Byte(kind)) return false;
    TBinRecord rec{};
    rec.Depth = depth;
    auto& records = r.Result.Config.Records;
    switch (kind) {
    case 0:
        rec.RecordKind = TBinRecord::Class;
        if (!r.NameRef(rec.Name) || !r.CString(rec.Base) || !r.Compact(rec.Count)) return false;
        open.push_back({TLevel::Body, rec.Count});
        break;
    case 1: {
        std::uint8_t valueKind;
        if (!r.Byte(valueKind)) return false;
        if (valueKind > 2) return r.Fail("unknown value kind");
        if (!r.NameRef(rec.Name)) return false;
        if (valueKind == 0) {
            rec.RecordKind = TBinRecord::StringValue;
            if (!r.NameRef(rec.Text)) return false;
        } else if (valueKind == 1) {
            rec.RecordKind = TBinRecord::FloatValue;
            if (!r.Word(rec.Bits)) return false;
        } else {
            rec.RecordKind = TBinRecord::IntValue;
            if (!r.Word(rec.Bits)) return false;
            rec.Int = static_cast<std::int32_t>(rec.Bits);
            rec.Bits = 0;
        }
        break;
    }
    case 2:
        rec.RecordKind = TBinRecord::Array;
        if (!r.NameRef(rec.Name) || !r.Compact(rec.Count)) return false;
        open.push_back({TLevel::Array, rec.Count});
        break;
    default:
        return r.Fail("unknown entry kind");
    }
    records.push_back(std::move(rec));
    return true;
}

bool ReadElement(TReader& r, std::vector<TOpen>& open, std::int32_t depth, bool nestedAllowed)
{
    std::uint8_t kind;
    if (!r.Byte(kind)) return false;
    TBinRecord rec{};
    rec.Depth = depth;
    switch (kind) {
    case 0:
        rec.RecordKind = TBinRecord::StringElement;
        if (!r.NameRef(rec.Text)) return false;
        break;
    case 1:
        rec.RecordKind = TBinRecord::FloatElement;
        if (!r.Word(rec.Bits)) return false;
        break;
    case 2:
        rec.RecordKind = TBinRecord::IntElement;
        if (!r.Word(rec.Bits)) return false;
        rec.Int = static_cast<std::int32_t>(rec.Bits);
        rec.Bits = 0;
        break;
    case 3:
        if (!nestedAllowed) return r.Fail("list nested more than one level");
        rec.RecordKind = TBinRecord::NestedArray;
        if (!r.Compact(rec.Count)) return false;
        open.push_back({TLevel::Nested, rec.Count});
        break;
    default:
        return r.Fail("unknown element kind");
    }
    r.Result.Config.Records.push_back(std::move(rec));
    return true;
}

} // namespace

TBinReadResult ReadBinarizedConfig(std::span<const std::uint8_t> bytes)
{
    TBinReadResult result;
    TReader r{bytes, 0, result};
    static constexpr std::uint8_t kHeader[] = {0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00};
    if (bytes.size() < sizeof kHeader || std::memcmp(bytes.data(), kHeader, sizeof kHeader) != 0) {
        r.Fail("no signature and header");
        return result;
    }
    r.Pos = sizeof kHeader;
    std::uint8_t second;
    if (!r.CString(result.Config.RootName) || !r.Byte(second)) return result;
    if (second != 0) {
        --r.Pos;
        r.Fail("root name not followed by two zero bytes");
        return result;
    }
    if (!r.Compact(result.Config.RootCount)) return result;

    // Walk the nesting with an explicit stack: any depth is safe.
    std::vector<TOpen> open{{TLevel::Body, result.Config.RootCount}};
    while (!open.empty()) {
        TOpen& top = open.back();
        if (top.Remaining == 0) {
            open.pop_back();
            continue;
        }
        --top.Remaining;
        const TLevel level = top.Level;
        const auto depth = static_cast<std::int32_t>(open.size() - 1);
        const bool ok = level == TLevel::Body ? ReadEntry(r, open, depth)
                                              : ReadElement(r, open, depth, level == TLevel::Array);
        if (!ok) return result;
    }

    std::uint32_t count;
    if (!r.Word(count)) return result;
    if (count > 0x7FFFFFFFu) {
        r.Fail("negative constant count");
        return result;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        TBinRecord rec{};
        rec.RecordKind = TBinRecord::Constant;
        std::uint32_t value;
        if (!r.CString(rec.Name) || !r.Word(value)) return result;
        rec.Int = static_cast<std::int32_t>(value);
        result.Config.Records.push_back(std::move(rec));
    }
    if (r.Pos != bytes.size()) {
        r.Fail("bytes after the constants");
        return result;
    }
    result.Ok = true;
    return result;
}

std::string DumpBinarizedConfig(const TBinConfig& config)
{
    std::string out = "root " + config.RootName + " (" + std::to_string(config.RootCount) + ")\n";
    for (const TBinRecord& rec : config.Records) {
        out.append(static_cast<std::size_t>(rec.Depth + 1) * 2, ' ');
        switch (rec.RecordKind) {
        case TBinRecord::Class:
            out += "class " + rec.Name + (rec.Base.empty() ? "" : " : " + rec.Base) + " (" + std::to_string(rec.Count) + ")";
            break;
        case TBinRecord::StringValue: out += rec.Name + " = \"" + rec.Text + "\""; break;
        case TBinRecord::FloatValue: {
            float f;
            std::memcpy(&f, &rec.Bits, 4);
            out += rec.Name + " = float " + std::to_string(f);
            break;
        }
        case TBinRecord::IntValue: out += rec.Name + " = " + std::to_string(rec.Int); break;
        case TBinRecord::Array: out += rec.Name + "[] (" + std::to_string(rec.Count) + ")"; break;
        case TBinRecord::StringElement: out += "\"" + rec.Text + "\""; break;
        case TBinRecord::FloatElement: {
            float f;
            std::memcpy(&f, &rec.Bits, 4);
            out += "float " + std::to_string(f);
            break;
        }
        case TBinRecord::IntElement: out += std::to_string(rec.Int); break;
        case TBinRecord::NestedArray: out += "{} (" + std::to_string(rec.Count) + ")"; break;
        case TBinRecord::Constant: out += "#define " + rec.Name + " " + std::to_string(rec.Int); break;
        }
        out += '\n';
    }
    return out;
}

} // namespace vantrel
