#include "vantrel/win32/SystemMenuItem.h"

namespace vantrel::win32 {

TSystemMenuItem::TSystemMenuItem(HWND window, const std::string& caption) : window_(window)
{
    const HMENU menu = GetSystemMenu(window_, FALSE);
    if (!menu) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_UNCHECKED, kGameReadingCommand, caption.c_str());
}

void TSystemMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    if (const HMENU menu = GetSystemMenu(window_, FALSE))
        CheckMenuItem(menu, kGameReadingCommand, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool TSystemMenuItem::OnSysCommand(WPARAM command) const
{
    if ((command & 0xFFF0) != kGameReadingCommand) return false;
    if (onClick_) onClick_();
    return true;
}

} // namespace vantrel::win32
