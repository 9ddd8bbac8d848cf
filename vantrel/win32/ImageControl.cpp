#include "ImageControl.h"

#include <algorithm>
#include <cstring>

namespace vantrel::win32 {

RECT TImageControl::Bounds() const
{
    return {place_.Left, place_.Top, place_.Left + place_.Width, place_.Top + place_.Height};
}

void TImageControl::SetPictureSize(int width, int height)
{
    picture_ = std::make_unique<TDibBitmap>(width, height);
    for (int y = 0; y < picture_->Height(); ++y)  // a new picture starts white
        std::fill_n(picture_->Row(y), picture_->Width(), 0x00FFFFFFu);
    const RECT bounds = Bounds();
    InvalidateRect(owner_, &bounds, TRUE);
}

std::unique_ptr<TBitmap32> TImageControl::NewBitmap(int width, int height)
{
    return std::make_unique<TDibBitmap>(width, height);
}

void TImageControl::Assign(TBitmap32& bitmap)
{
    if (!picture_ || picture_->Width() != bitmap.Width() || picture_->Height() != bitmap.Height())
        picture_ = std::make_unique<TDibBitmap>(bitmap.Width(), bitmap.Height());
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * sizeof(std::uint32_t);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(picture_->Row(y), bitmap.Row(y), rowBytes);
    // No erase: the new picture covers the old one, so the window does not flicker.
    const RECT bounds = Bounds();
    InvalidateRect(owner_, &bounds, FALSE);
}

void TImageControl::Paint(HDC dc) const
{
    if (!picture_) return;
    const int width = std::min(picture_->Width(), place_.Width);
    const int height = std::min(picture_->Height(), place_.Height);
    BitBlt(dc, place_.Left, place_.Top, width, height, picture_->Dc(), 0, 0, SRCCOPY);
}

} // namespace vantrel::win32
