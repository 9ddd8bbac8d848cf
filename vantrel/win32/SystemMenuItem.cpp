#include "SystemMenuItem.h"

#include "vantrel/support/Utf8.h"

namespace vantrel::win32 {

TSystemMenuItem::TSystemMenuItem(HMENU menu, const std::string& caption) : menu_(menu)
{
    if (!menu_) return;
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING | MF_UNCHECKED, kGameReadingCommand, WidenUtf8(caption).c_str());
}

void TSystemMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    if (menu_) CheckMenuItem(menu_, kGameReadingCommand, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool TSystemMenuItem::OnSysCommand(WPARAM command) const
{
    if ((command & 0xFFF0) != kGameReadingCommand) return false;
    if (onClick_) onClick_();
    return true;
}

} // namespace vantrel::win32
