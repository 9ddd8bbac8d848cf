#include "Lints.h"

#include "Reasons.h"

namespace vantrel::detail {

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

} // namespace vantrel::detail
