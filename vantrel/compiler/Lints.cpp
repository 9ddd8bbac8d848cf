#include "Lints.h"

#include "Reasons.h"

#include <cstring>
#include <iterator>

namespace vantrel::detail {

void GrowNameUses(TLintState& l, std::uint32_t ref)
{
    // the references are packed positions, below 65536: a few steps at most
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(65536, std::max<std::size_t>({ref + 1, 2u * l.UsesSize, 4096})));
    auto grown = std::make_unique_for_overwrite<TNameUse[]>(size);
    if (l.UsesSize) std::memcpy(grown.get(), l.Uses.get(), l.UsesSize * sizeof(TNameUse));
    std::memset(grown.get() + l.UsesSize, 0, (size - l.UsesSize) * sizeof(TNameUse));
    l.Uses = std::move(grown);
    l.UsesSize = size;
}

void WarnDuplicateName(TCompileState& s, std::string_view name, std::int32_t pos, std::int32_t first,
                       const std::string& where)
{
    Warn(s, TWarningKind::DuplicateName, pos, [&] { return Shown(name) + " given twice " + where; },
         {{first + 1, Shown(name) + " first given here"}});
}

void WarnUnclosedClass(TCompileState& s, const std::string& title, std::int32_t classPos)
{
    const std::int32_t last = s.Length > 0 ? s.Length - 1 : 0;
    Warn(s, TWarningKind::UnclosedClass, last,
         [&] { return "class " + Shown(title) + " is still open at the end of the text: its '}' is missing"; },
         {{classPos + 1, "class " + Shown(title) + " opened here"}});
}

void CheckConstant(TCompileState& s, std::string_view name, std::int32_t pos, std::uint32_t value)
{
    const auto [it, added] = s.Constants->First.try_emplace(std::string(name), TConstantLint::TFirst{value, pos});
    if (added || it->second.Pos == pos || it->second.Value == value) return;
    const auto shownValue = [](std::uint32_t v) { return std::to_string(static_cast<std::int32_t>(v)); };
    const std::int32_t first = it->second.Pos;
    const std::uint32_t was = it->second.Value;
    Warn(s, TWarningKind::ConstantRedefined, pos,
         [&] {
             return "constant " + Shown(name) + " defined again with another value (" + shownValue(value) + ", first " +
                    shownValue(was) + "): both records are stored";
         },
         {{first + 1, Shown(name) + " first defined here"}});
}

bool ConstantsDisagree(std::span<const std::vector<std::uint8_t>* const> tables)
{
    std::unordered_map<std::string, std::uint32_t> values;
    for (const std::vector<std::uint8_t>* table : tables) {
        // each record: the name, a zero byte, the value in 4 bytes (little-endian)
        for (std::size_t at = 0; at < table->size();) {
            const auto* zero = static_cast<const std::uint8_t*>(std::memchr(table->data() + at, 0, table->size() - at));
            if (!zero) break;
            const std::size_t end = static_cast<std::size_t>(zero - table->data());
            if (end + 5 > table->size()) break;
            const std::string name(reinterpret_cast<const char*>(table->data() + at), end - at);
            std::uint32_t value = 0;
            for (int k = 3; k >= 0; --k) value = value << 8 | (*table)[end + 1 + static_cast<std::size_t>(k)];
            at = end + 5;
            if (name.empty()) continue;  // the numeric form
            const auto [it, added] = values.try_emplace(name, value);
            if (!added && it->second != value) return true;
        }
    }
    return false;
}

void WarnSplitElement(TCompileState& s, TElementRun& run, std::uint32_t count, std::int32_t end)
{
    const std::uint32_t elements = UnpackIndex(count) - run.CountAtStart;
    std::string_view text(s.Text + run.Start, static_cast<std::size_t>(end - run.Start));
    if (const std::size_t comment = text.find("//"); comment != std::string_view::npos) text = text.substr(0, comment);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    const auto message = [&] {
        return "read \"" + Shown(text) + "\" as " + std::to_string(elements) +
               " list elements, one per word (a ',' missing, or quotes for one text?)";
    };
    const std::int32_t cursor = run.Start + 1;
    run.Start = -1;
    // Given when the run ends, after the warnings inside it: it goes before them, so that
    // the kept ones stay the first in reading order.
    TTextWarnings& w = *s.Warnings;
    auto at = w.Kept.end();
    while (at != w.Kept.begin() && std::prev(at)->Cursor > cursor) --at;
    if (at == w.Kept.end() || !(s.Enabled & BitOf(TWarningKind::SplitElement))) {
        Warn(s, TWarningKind::SplitElement, cursor - 1, message);
        return;
    }
    ++w.OfKind[static_cast<std::size_t>(TWarningKind::SplitElement)];
    ++w.Count;
    w.Kept.insert(at, {cursor, message(), TWarningKind::SplitElement, {}});
    if (w.Kept.size() > kKeptWarnings) w.Kept.pop_back();
}

} // namespace vantrel::detail
