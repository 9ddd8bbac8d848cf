#include "DibBitmap.h"

#include <new>

namespace vantrel::win32 {

int FontHeightAt96Dpi(int pointSize) { return -MulDiv(pointSize, 96, 72); }

TFontHandle CreateToolkitFont(const TFont& font)
{
    TFontHandle handle(CreateFontA(FontHeightAt96Dpi(font.PointSize), 0, 0, 0,
                                   font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                   font.Face.c_str()));
    if (!handle) throw std::bad_alloc();
    return handle;
}

TDibBitmap::TDibBitmap(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      dc_(CreateCompatibleDC(nullptr))
{
    if (!dc_) throw std::bad_alloc();
    if (width_ == 0 || height_ == 0) return;  // nothing to hold; text metrics still work
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // negative: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || !bits) throw std::bad_alloc();
    bits_ = static_cast<std::uint32_t*>(bits);
    originalBitmap_ = SelectObject(dc_.get(), bitmap_.get());
}

TDibBitmap::~TDibBitmap()
{
    // Hand the DC its own objects back so that ours can be deleted.
    if (originalFont_) SelectObject(dc_.get(), originalFont_);
    if (originalBitmap_) SelectObject(dc_.get(), originalBitmap_);
}

std::uint32_t* TDibBitmap::Row(int y)
{
    if (drawnSinceFlush_) {
        GdiFlush();  // GDI may still be drawing into the bits behind our back
        drawnSinceFlush_ = false;
    }
    return bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

void TDibBitmap::SetTransparentText() { SetBkMode(dc_.get(), TRANSPARENT); }

void TDibBitmap::SetFont(const TFont& font)
{
    TFontHandle next = CreateToolkitFont(font);
    const HGDIOBJ previous = SelectObject(dc_.get(), next.get());
    if (!originalFont_) originalFont_ = previous;
    font_ = std::move(next);  // the old font is out of the DC now and may go
    SetTextColor(dc_.get(), RGB(font.Color.R, font.Color.G, font.Color.B));
}

SIZE TDibBitmap::Extent(std::string_view text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc_.get(), text.data(), static_cast<int>(text.size()), &size);
    return size;
}

int TDibBitmap::TextWidth(std::string_view text) { return Extent(text).cx; }

int TDibBitmap::TextHeight(std::string_view text) { return Extent(text).cy; }

void TDibBitmap::TextOut(int x, int y, std::string_view text)
{
    ::TextOutA(dc_.get(), x, y, text.data(), static_cast<int>(text.size()));
    drawnSinceFlush_ = true;
}

} // namespace vantrel::win32
