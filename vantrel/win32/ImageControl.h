// The image control: a picture of its own, painted into the main window's client area.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "DibBitmap.h"

#include <memory>

namespace vantrel::win32 {

class TImageControl final : public TImage {
public:
    TImageControl(HWND owner, const TPlace& place) : owner_(owner), place_(place) {}

    int Width() const override { return place_.Width; }
    int Height() const override { return place_.Height; }
    int PictureWidth() const override { return picture_ ? picture_->Width() : 0; }
    int PictureHeight() const override { return picture_ ? picture_->Height() : 0; }
    void SetPictureSize(int width, int height) override;
    std::unique_ptr<TBitmap32> NewBitmap(int width, int height) override;
    void Assign(TBitmap32& bitmap) override;

    // Draws the picture at the control's place; the part it does not cover keeps the
    // window's colour.
    void Paint(HDC dc) const;

private:
    RECT Bounds() const;

    HWND owner_;
    TPlace place_;
    std::unique_ptr<TDibBitmap> picture_;
};

} // namespace vantrel::win32
