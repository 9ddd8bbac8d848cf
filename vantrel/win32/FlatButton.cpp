#include "FlatButton.h"

namespace vantrel::win32 {

TFlatButtonControl::TFlatButtonControl(HWND owner, const TPlace& place)
    : owner_(owner),
      bounds_{place.Left, place.Top, place.Left + place.Width, place.Top + place.Height}
{
}

void TFlatButtonControl::Invalidate() const { InvalidateRect(owner_, &bounds_, FALSE); }

void TFlatButtonControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled_) down_ = false;
    Invalidate();
}

void TFlatButtonControl::SetHot(bool hot)
{
    if (hot_ == hot) return;
    hot_ = hot;
    Invalidate();
}

void TFlatButtonControl::SetDown(bool down)
{
    if (down_ == down) return;
    down_ = down;
    Invalidate();
}

void TFlatButtonControl::Click() const
{
    if (enabled_ && onClick_) onClick_();
}

void TFlatButtonControl::Paint(HDC dc) const
{
    RECT edge = bounds_;
    if (down_)
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    else if (hot_ && enabled_)
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
}

} // namespace vantrel::win32
