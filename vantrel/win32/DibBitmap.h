// The 32-bit work bitmap: a top-down DIB section with its own memory DC for text.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <cstdint>
#include <string_view>

namespace vantrel::win32 {

// Height in pixels of a font of the given size, at the 96 pixels per inch the form is
// designed for (negative: a character height, not a cell height).
int FontHeightAt96Dpi(int pointSize);
// The GDI font for a toolkit font. Outline substitutes are drawn without smoothing so that
// text keeps the hard pixels of the bitmap face it stands in for.
TFontHandle CreateToolkitFont(const TFont& font);

class TDibBitmap final : public TBitmap32 {
public:
    // Throws std::bad_alloc when GDI cannot make the bitmap.
    TDibBitmap(int width, int height);
    ~TDibBitmap() override;
    TDibBitmap(const TDibBitmap&) = delete;
    TDibBitmap& operator=(const TDibBitmap&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::uint32_t* Row(int y) override;
    void SetTransparentText() override;
    void SetFont(const TFont& font) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOut(int x, int y, std::string_view text) override;

    // The memory DC that holds the bitmap, for blitting it to the screen.
    HDC Dc() const { return dc_.get(); }

private:
    SIZE Extent(std::string_view text);

    int width_ = 0;
    int height_ = 0;
    std::uint32_t* bits_ = nullptr;
    bool drawnSinceFlush_ = false;
    TMemoryDc dc_;
    TBitmapHandle bitmap_;
    TFontHandle font_;
    HGDIOBJ originalBitmap_ = nullptr;
    HGDIOBJ originalFont_ = nullptr;
};

} // namespace vantrel::win32
