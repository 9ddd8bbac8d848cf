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
    if (name.empty()) return;  // the empty-name lint says what matters about these
    Warn(s, TWarningKind::DuplicateName, pos, [&] { return Shown(name) + " given twice " + where; },
         {{first + 1, Shown(name) + " first given here"}});
}

void WarnEmptyName(TCompileState& s, const char* kind, std::int32_t pos)
{
    // "maxSpeed = = 90;": the first "=" ended a value, the second starts this entry
    std::vector<TTextNote> notes;
    std::int32_t before = pos - 1;
    while (before >= 0 && (s.Text[before] == ' ' || s.Text[before] == '\t')) --before;
    if (before >= 0 && s.Text[before] == '=' && s.Text[pos] == '=')
        notes.push_back({before + 1, "this '=' gives the entry before an empty value: one '=' too many?"});
    Warn(s, TWarningKind::EmptyName, pos,
         [&] { return std::string(kind) + " without a name: it compiles, but the game can never find it"; },
         std::move(notes));
}

void WarnUnclosedClass(TCompileState& s, const std::string& title, std::int32_t classPos)
{
    const std::int32_t last = s.Length > 0 ? s.Length - 1 : 0;
    Warn(s, TWarningKind::UnclosedClass, last,
         [&] { return "class " + Shown(title) + " is still open at the end of the text: its '}' is missing"; },
         {{classPos + 1, "class " + Shown(title) + " opened here"}});
}

} // namespace vantrel::detail
