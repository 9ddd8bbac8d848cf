// The toolkit's text box on FLTK: a modal, resizable window with the text in a field that
// scrolls both ways, a Copy button and a Close button, fitted to the screen's work area.
#pragma once

#include <FL/Fl_Window.H>

#include <string_view>

namespace vantrel::fltk {

// Shows the box over the owner (when given) and returns when it is closed.
void ShowTextBox(std::string_view text, std::string_view caption, const Fl_Window* owner);

} // namespace vantrel::fltk
