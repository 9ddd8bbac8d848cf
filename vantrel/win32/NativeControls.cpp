#include "vantrel/win32/NativeControls.h"

#include <commctrl.h>

#include <new>
#include <string>

namespace vantrel::win32 {

HWND CreateChildControl(HWND parent, const char* windowClass, DWORD style, DWORD exStyle,
                        const TPlace& place, int id)
{
    const HWND control =
        CreateWindowExA(exStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, place.Left,
                        place.Top, place.Width, place.Height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)),
                        nullptr);
    if (!control) throw std::bad_alloc();
    return control;
}

std::string WindowText(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// ---- progress bar -----------------------------------------------------------------------

int TProgressBarControl::Min() const
{
    return static_cast<int>(SendMessageA(control_, PBM_GETRANGE, TRUE, 0));
}

int TProgressBarControl::Max() const
{
    return static_cast<int>(SendMessageA(control_, PBM_GETRANGE, FALSE, 0));
}

int TProgressBarControl::Position() const
{
    return static_cast<int>(SendMessageA(control_, PBM_GETPOS, 0, 0));
}

void TProgressBarControl::SetMin(int value)
{
    SendMessageA(control_, PBM_SETRANGE32, static_cast<WPARAM>(value), Max());
}

void TProgressBarControl::SetMax(int value)
{
    SendMessageA(control_, PBM_SETRANGE32, static_cast<WPARAM>(Min()), value);
}

void TProgressBarControl::SetPosition(int value)
{
    SendMessageA(control_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

// ---- edit and static text ---------------------------------------------------------------

std::string TEditControl::Text() const { return WindowText(control_); }

void TEditControl::SetText(std::string_view text)
{
    SetWindowTextA(control_, std::string(text).c_str());
}

void TStaticTextControl::SetCaption(std::string_view text)
{
    caption_.assign(text);
    SetWindowTextA(control_, caption_.c_str());
}

} // namespace vantrel::win32
