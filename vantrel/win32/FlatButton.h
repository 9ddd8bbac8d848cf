// A flat, transparent button without a window of its own: the main window hit-tests it
// and draws its thin edge over the picture (raised under the mouse, sunken while pressed).
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <functional>

namespace vantrel::win32 {

class TFlatButtonControl final : public TFlatButton {
public:
    TFlatButtonControl(HWND owner, const TPlace& place);

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    void SetOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

    bool Contains(POINT p) const { return PtInRect(&bounds_, p) != FALSE; }
    // The mouse state as the main window tracks it; each change repaints the button.
    void SetHot(bool hot);
    void SetDown(bool down);
    bool Down() const { return down_; }
    void Click() const;

    // The edge for the current state, over what is already painted at the button's place.
    void Paint(HDC dc) const;

private:
    void Invalidate() const;

    HWND owner_;
    RECT bounds_;
    bool enabled_ = true;
    bool hot_ = false;
    bool down_ = false;
    std::function<void()> onClick_;
};

} // namespace vantrel::win32
