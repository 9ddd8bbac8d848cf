#include "Lints.h"

#include "Reasons.h"

#include <cstring>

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

} // namespace vantrel::detail
