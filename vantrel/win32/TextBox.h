// The toolkit's text box on Windows: an owned, resizable window with the text in a
// read-only multi-line edit that scrolls both ways, a Copy and a Close button, fitted to the
// work area. Modal: the owner is disabled until the box is closed.
#pragma once

#include "GdiHandles.h"

#include <string_view>

namespace vantrel::win32 {

// The window class of the box (so that tools and tests can find it).
inline constexpr wchar_t kTextBoxClass[] = L"VantrelTextBox";

// Shows the box over the owner (may be null) and returns when it is closed.
void ShowTextBox(HWND owner, std::string_view text, std::string_view caption);

// The text as the edit control wants it: every line break CR LF.
std::wstring EditText(std::string_view text);

} // namespace vantrel::win32
