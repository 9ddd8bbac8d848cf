// A modal box for a text of many lines (the warnings of a run): an information icon, the
// text in a scrolling field that grows with it up to a size that fits on a small screen, and
// a Close button.
#pragma once

#include <string_view>

namespace vantrel::fltk {

void ShowInfoBox(std::string_view text, std::string_view caption);

} // namespace vantrel::fltk
