// The checking pass of the quick path: every rule of the format and of the source language,
// with each shared string judged once, at its inline text.
#include "QuickDecompile.h"

#include "QuickRecords.h"
#include "TextForms.h"

#include "vantrel/compiler/NameTable.h"

namespace vantrel::decompile {

namespace {

// What a shared string cannot be, found at its first use.
enum : std::uint8_t {
    kNoName = 1,    // holds a delimiter
    kNoString = 2,  // holds a lone CR or LF
    kKeyword = 4,   // as an entry's name it reads as the class keyword or a #define
};

// The writer keeps a string's length in 30 bits.
constexpr std::size_t kMaxQuickString = std::size_t{1} << 29;

std::uint8_t Judge(std::string_view s)
{
    if (s.size() >= kMaxQuickString) return kNoName | kNoString;
    std::uint8_t f = 0;
    if (HoldsDelimiter(s)) f |= kNoName;
    if (HoldsLoneLineBreak(s)) f |= kNoString;
    if (!EntryKeywordProblem(s).empty()) f |= kKeyword;
    return f;
}

} // namespace

bool QuickCheck(TByteWindow& in, TQuickPlan& plan)
{
    TQuickRecords r(in);
    if (!r.Header()) return false;
    std::vector<std::uint8_t> judged(1, 0);  // by reference
    TNameTable seen;                         // a string stored twice is no source's
    bool repeated = false;
    auto onString = [&](std::uint32_t, std::string_view s) {
        repeated = repeated || !seen.InternName(s).FirstUse;
        judged.push_back(Judge(s));
    };
    TQuickItem it;
    bool first = true;
    while (r.Next(it, onString)) {
        bool ok = true;
        switch (it.RecordKind) {
        case TQuickItem::Class: ok = !(judged[it.Name] & kNoName) && !HoldsDelimiter(it.Base); break;
        case TQuickItem::StringValue: ok = !(judged[it.Name] & (kNoName | kKeyword)) && !(judged[it.Text] & kNoString); break;
        case TQuickItem::FloatValue: ok = !(judged[it.Name] & (kNoName | kKeyword)) && IsFiniteFloat(it.Bits); break;
        case TQuickItem::IntValue:
        case TQuickItem::Array: ok = !(judged[it.Name] & (kNoName | kKeyword)); break;
        case TQuickItem::StringElement: ok = !(judged[it.Text] & kNoString); break;
        case TQuickItem::FloatElement: ok = IsFiniteFloat(it.Bits); break;
        default: break;
        }
        bool finite = true;
        r.Numbers([&](std::uint8_t kind, std::uint32_t bits) { finite = finite && (kind == 2 || IsFiniteFloat(bits)); });
        if (!ok || !finite || repeated) return false;
        if (first && it.RecordKind != TQuickItem::ClassEnd) {
            first = false;
            plan.GuardFirstLine = it.RecordKind != TQuickItem::Class && CutAtTextStart(seen[it.Name - 1]);
        }
    }
    std::uint32_t count;
    if (r.Failed() || !r.ConstantCount(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view name;
        std::uint32_t value;
        if (!r.Constant(name, value) || HoldsDelimiter(name)) return false;
        const auto v = static_cast<std::int32_t>(value);
        if (!ConstantInexact(name, v).empty()) return false;
        plan.Constants.emplace_back(std::string(name), v);
    }
    if (!r.AtEnd() || in.ReadFailed()) return false;
    if (!plan.Constants.empty()) plan.GuardFirstLine = false;
    plan.RootCount = r.RootCount;
    plan.RootName = r.RootName;
    return true;
}

} // namespace vantrel::decompile
