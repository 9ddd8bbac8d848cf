#include "TextBox.h"

#include "vantrel/support/Utf8.h"
#include "vantrel/toolkit/TextBoxPlace.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vantrel::win32 {

namespace {

constexpr int kMargin = 10, kGap = 8, kButtonW = 80, kButtonH = 24;
constexpr int idText = 100, idCopy = 101;  // Close is IDOK, which Enter gives; Esc gives IDCANCEL
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

struct TBoxState {
    std::wstring Text;
    HWND Edit = nullptr, Copy = nullptr, Close = nullptr;
    bool Done = false;
};

// The field takes all but the row of buttons, which stay at the bottom right.
void Layout(const TBoxState& s, int width, int height)
{
    const int buttonsTop = height - kMargin - kButtonH;
    MoveWindow(s.Edit, kMargin, kMargin, std::max(width - 2 * kMargin, 1), std::max(buttonsTop - kGap - kMargin, 1), TRUE);
    MoveWindow(s.Close, width - kMargin - kButtonW, buttonsTop, kButtonW, kButtonH, TRUE);
    MoveWindow(s.Copy, width - kMargin - 2 * kButtonW - kGap, buttonsTop, kButtonW, kButtonH, TRUE);
}

// The whole text on the clipboard, whatever part of it is selected.
void CopyToClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* to = GlobalLock(memory)) {
            std::memcpy(to, text.c_str(), bytes);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<TBoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {kTextBoxMinWidth, kTextBoxMinHeight};
        return 0;
    }
    case WM_SIZE:
        if (state && state->Edit) Layout(*state, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        if (!state) break;
        if (LOWORD(wParam) == idCopy) {
            CopyToClipboard(window, state->Text);
            return 0;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            state->Done = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        if (state) state->Done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterBoxClass(HINSTANCE instance)
{
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, kTextBoxClass, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = BoxProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kTextBoxClass;
    RegisterClassExW(&wc);
}

// The client size that shows the whole text in the font: its longest line and its lines,
// the edit's frame and scroll bars, the margins and the row of buttons.
SIZE WantedClientSize(const std::wstring& text, HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int longest = 0, lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find(L'\r', start), text.size());
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &extent);
        longest = std::max<int>(longest, extent.cx);
        start = end + 2;  // past the CR LF
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int frameW = 4 * GetSystemMetrics(SM_CXEDGE) + 8, frameH = 4 * GetSystemMetrics(SM_CYEDGE) + 4;
    return {kMargin + longest + frameW + GetSystemMetrics(SM_CXVSCROLL) + kMargin,
            kMargin + lines * metrics.tmHeight + frameH + GetSystemMetrics(SM_CYHSCROLL) + kGap + kButtonH + kMargin};
}

} // namespace

std::wstring EditText(std::string_view text)
{
    std::wstring wide = WidenUtf8(text), out;
    out.reserve(wide.size() + wide.size() / 16);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) out += L'\r';
        out += wide[i];
    }
    return out;
}

void ShowTextBox(HWND owner, std::string_view text, std::string_view caption)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterBoxClass(instance);
    TBoxState state;
    state.Text = EditText(text);
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    // As large as the text wants, within the work area (the screen less the task bar),
    // over the owner.
    const SIZE client = WantedClientSize(state.Text, font);
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT ownerRect = work;
    if (owner) GetWindowRect(owner, &ownerRect);
    const TPlace place = TextBoxPlace(
        frame.right - frame.left, frame.bottom - frame.top,
        {ownerRect.left, ownerRect.top, ownerRect.right - ownerRect.left, ownerRect.bottom - ownerRect.top},
        {work.left, work.top, work.right - work.left, work.bottom - work.top});

    const HWND box = CreateWindowExW(kExStyle, kTextBoxClass, WidenUtf8(caption).c_str(), kStyle, place.Left,
                                     place.Top, place.Width, place.Height, owner, nullptr, instance, &state);
    if (!box) return;
    state.Edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                     ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                                 0, 0, 0, 0, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idText)), instance,
                                 nullptr);
    state.Copy = CreateWindowExW(0, L"BUTTON", L"&Copy", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                 0, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idCopy)), instance, nullptr);
    state.Close = CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                                  0, 0, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    for (const HWND control : {state.Edit, state.Copy, state.Close})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(state.Edit, EM_SETLIMITTEXT, 0, 0);  // no limit below what the text needs
    SetWindowTextW(state.Edit, state.Text.c_str());
    RECT inside{};
    GetClientRect(box, &inside);
    Layout(state, inside.right, inside.bottom);

    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOWNORMAL);
    SetFocus(state.Close);
    MSG msg;
    bool quit = false;
    while (!state.Done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        if (!IsDialogMessageW(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The owner first, so that it, and not another program, becomes active again.
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    DestroyWindow(box);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));  // the main loop ends the program
}

} // namespace vantrel::win32
