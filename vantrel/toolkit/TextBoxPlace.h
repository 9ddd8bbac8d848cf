// Where the text box of a backend goes on the screen: as large as its text wants, never
// larger than the work area (the screen less its task bars), over the main window.
#pragma once

#include "Toolkit.h"

namespace vantrel {

// The smallest box that still holds its buttons, and the gap it keeps to the work area's
// edges.
inline constexpr int kTextBoxMinWidth = 300, kTextBoxMinHeight = 160;
inline constexpr int kTextBoxScreenMargin = 8;

// The box's frame: width and height as wanted (at least the minimum), cut to the work area
// less its margin, centred on the owner window and then moved wholly into the work area.
TPlace TextBoxPlace(int wantedWidth, int wantedHeight, const TPlace& owner, const TPlace& work);

} // namespace vantrel
