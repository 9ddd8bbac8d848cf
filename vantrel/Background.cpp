#include "Background.h"

#include <cmath>
#include <string_view>

namespace vantrel {

// ---- exact scaling ----------------------------------------------------------------------
// The product of a small index and a double must not be rounded to double before it is
// rounded to an integer (row 78 of 156 would come out one off), and long double is only
// 64 bits on some targets, so the product is formed in integers.

namespace {

// An unsigned 128-bit value as two 64-bit halves: enough for a 53-bit significand times a
// 32-bit index.
struct TWide {
    std::uint64_t Hi = 0, Lo = 0;
};

TWide Multiply(std::uint64_t a, std::uint32_t b)
{
    const std::uint64_t lo = (a & 0xFFFFFFFFu) * b;
    const std::uint64_t hi = (a >> 32) * b;  // < 2^53
    TWide r;
    r.Lo = lo + (hi << 32);
    r.Hi = (hi >> 32) + (r.Lo < lo ? 1 : 0);
    return r;
}

// Bit n of v (n < 128).
bool BitAt(const TWide& v, int n) { return n < 64 ? (v.Lo >> n) & 1 : (v.Hi >> (n - 64)) & 1; }

// True when any of the bits below n is set.
bool AnyBelow(const TWide& v, int n)
{
    if (n <= 0) return false;
    if (n < 64) return (v.Lo & ((std::uint64_t{1} << n) - 1)) != 0;
    if (v.Lo != 0) return true;
    return n > 64 && (v.Hi & ((std::uint64_t{1} << (n - 64)) - 1)) != 0;
}

// v >> n for 0 < n < 128, as far as it fits 64 bits.
std::uint64_t ShiftRight(const TWide& v, int n)
{
    if (n >= 64) return v.Hi >> (n - 64);
    return (v.Lo >> n) | (v.Hi << (64 - n));
}

} // namespace

std::uint32_t RoundScaledExact(std::uint32_t index, double factor)
{
    if (index == 0 || factor == 0.0) return 0;
    // factor = significand * 2^exponent with a 53-bit integer significand.
    int exponent = 0;
    const double fraction = std::frexp(factor, &exponent);  // [0.5, 1)
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const TWide product = Multiply(significand, index);
    if (exponent >= 0) return static_cast<std::uint32_t>(product.Lo << exponent);
    const int shift = -exponent;
    if (shift >= 128) return 0;  // far below one half
    std::uint64_t whole = ShiftRight(product, shift);
    const bool half = BitAt(product, shift - 1);
    const bool rest = AnyBelow(product, shift - 1);
    if (half && (rest || (whole & 1))) ++whole;
    return static_cast<std::uint32_t>(whole);
}

// ---- the picture ------------------------------------------------------------------------

void FillGradient(TBitmap32& bitmap, int controlWidth, int controlHeight, std::uint8_t shadePhase)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (width <= 0 || height <= 0 || controlWidth <= 0 || controlHeight <= 0) return;
    const double fx = 255.0 / static_cast<double>(controlWidth);
    const double fy = 255.0 / static_cast<double>(controlHeight);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t by = RoundScaledExact(static_cast<std::uint32_t>(y), fy);
        std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x)
            row[x] = GradientPixel(RoundScaledExact(static_cast<std::uint32_t>(x), fx),
                                   shadePhase, by);
    }
}

namespace {

// A caption in the normal look, or in the greyed look with its white copy below right.
void DrawCaption(TBitmap32& bitmap, TFont font, int x, int y, std::string_view text,
                 bool enabled)
{
    if (enabled) {
        font.Color = clBlack;
        bitmap.SetFont(font);
        bitmap.TextOut(x, y, text);
        return;
    }
    font.Color = clWhite;
    bitmap.SetFont(font);
    bitmap.TextOut(x + 1, y + 1, text);
    font.Color = clGray;
    bitmap.SetFont(font);
    bitmap.TextOut(x, y, text);
}

} // namespace

void DrawBackgroundTexts(TBitmap32& bitmap, bool openEnabled, bool makeEnabled)
{
    const TFont font{"MS Sans Serif", 8, true, clNavy};
    bitmap.SetTransparentText();
    bitmap.SetFont(font);
    const int width = bitmap.Width();
    bitmap.TextOut((width - bitmap.TextWidth(kCreditLine1)) / 2, 11, kCreditLine1);
    bitmap.TextOut((width - bitmap.TextWidth(kCreditLine2)) / 2,
                   11 + bitmap.TextHeight(kCreditLine1), kCreditLine2);
    DrawCaption(bitmap, font, 287, 63, kOpenCaption, openEnabled);
    DrawCaption(bitmap, font, 149, 104, kMakeCaption, makeEnabled);
}

} // namespace vantrel
