// The animated background picture: the gradient, the credit lines and the button captions.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <cstdint>

namespace vantrel {

inline constexpr char kCreditLine1[] = "Created for OFP community";
inline constexpr char kCreditLine2[] = "by the Vantrel developers";
inline constexpr char kOpenCaption[] = "Open file";
inline constexpr char kMakeCaption[] = "Make BIN";

// round(index * factor), with the product taken exactly (no intermediate rounding) and an
// exact half rounded to the even neighbour. factor must be finite and not negative.
std::uint32_t RoundScaledExact(std::uint32_t index, double factor);

// The pixel word of the gradient at (x, y).
constexpr std::uint32_t GradientPixel(std::uint32_t rx, std::uint8_t shadePhase, std::uint32_t by)
{
    return 0x02FFFFFFu - (rx << 16) - (std::uint32_t{shadePhase} << 8) - by;
}

// Fills every row of the bitmap with the gradient for a control of the given size.
void FillGradient(TBitmap32& bitmap, int controlWidth, int controlHeight, std::uint8_t shadePhase);

// Draws the credit lines and both captions in the look of each button's state.
void DrawBackgroundTexts(TBitmap32& bitmap, bool openEnabled, bool makeEnabled);

} // namespace vantrel
