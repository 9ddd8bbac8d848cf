#include "NativeControls.h"

#include "vantrel/support/Utf8.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <string>

namespace vantrel::win32 {

HWND CreateChildControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                        const TPlace& place, int id)
{
    const HWND control =
        CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, place.Left,
                        place.Top, place.Width, place.Height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)),
                        nullptr);
    if (!control) throw std::bad_alloc();
    return control;
}

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

// ---- progress bar -----------------------------------------------------------------------

TProgressBarControl::TProgressBarControl(HWND control) : control_(control)
{
    SetRange(min_, max_);
}

void TProgressBarControl::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
    SendMessageA(control_, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    position_ = std::clamp(position_, min_, std::max(min_, max_));
    SendMessageA(control_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
    shownLength_ = FilledLength();
}

void TProgressBarControl::SetMin(int value) { SetRange(value, max_); }

void TProgressBarControl::SetMax(int value) { SetRange(min_, value); }

int TProgressBarControl::FilledLength() const
{
    if (max_ <= min_) return 0;
    RECT client;
    GetClientRect(control_, &client);
    return static_cast<int>(static_cast<long long>(client.right) * (position_ - min_) /
                            (static_cast<long long>(max_) - min_));
}

void TProgressBarControl::SetPosition(int value)
{
    position_ = std::clamp(value, min_, std::max(min_, max_));
    const int length = FilledLength();
    if (length == shownLength_ && position_ != min_ && position_ != max_) return;
    SendMessageA(control_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
    shownLength_ = length;
}

// ---- edit and static text ---------------------------------------------------------------

std::string TEditControl::Text() const { return WindowText(control_); }

void TEditControl::SetText(std::string_view text)
{
    SetWindowTextW(control_, WidenUtf8(text).c_str());
}

TStaticTextControl::TStaticTextControl(HWND control, const TPlace& place)
    : control_(control), bounds_{place.Left, place.Top, place.Left + place.Width, place.Top + place.Height}
{
}

void TStaticTextControl::SetCaption(std::string_view text)
{
    caption_.assign(text);
    // A text from a source that is no UTF-8 (a name in an old config) shows its bytes in
    // the ANSI code page, as the narrow functions would.
    SetWindowTextW(control_, WidenUtf8(caption_).c_str());
}

bool TStaticTextControl::Fits(std::string_view text) const
{
    // The control draws its text from the left of its client area, inside the sunken edge,
    // in the font the window gave it; a text wider than that wraps.
    RECT room{};
    GetClientRect(control_, &room);
    const HDC dc = GetDC(control_);
    if (!dc) return true;
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(control_, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const std::wstring wide = WidenUtf8(text);
    SIZE extent{};
    const bool measured = GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent) != FALSE;
    if (old) SelectObject(dc, old);
    ReleaseDC(control_, dc);
    return !measured || extent.cx <= room.right - room.left;
}

} // namespace vantrel::win32
