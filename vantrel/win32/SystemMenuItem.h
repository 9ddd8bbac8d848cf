// The window menu's one item, in the title bar's system menu: the client area stays as it is.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <functional>
#include <string>

namespace vantrel::win32 {

// The item's command: below the system's own (0xF000 on), its low four bits clear, since the
// system uses those in WM_SYSCOMMAND.
inline constexpr UINT kGameReadingCommand = 0x0010;

class TSystemMenuItem final : public TMenuItem {
public:
    // Adds a separator and the unchecked item at the end of the menu (the window's system
    // menu, which the window owns).
    TSystemMenuItem(HMENU menu, const std::string& caption);

    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override;
    void SetOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

    // WM_SYSCOMMAND: true when the command was this item's (it is then handled).
    bool OnSysCommand(WPARAM command) const;

private:
    HMENU menu_;
    bool checked_ = false;
    std::function<void()> onClick_;
};

} // namespace vantrel::win32
