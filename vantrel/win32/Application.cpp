#include "Application.h"

#include "vantrel/support/Utf8.h"
#include "IniSettings.h"
#include "TextBox.h"

#include <string>
#include <vector>

namespace vantrel::win32 {

// ---- events -----------------------------------------------------------------------------

bool TApplicationEventsComponent::Idle() const
{
    bool done = true;
    if (onIdle_) onIdle_(done);
    return done;
}

void TApplicationEventsComponent::Activated(bool active) const
{
    const auto& handler = active ? onActivate_ : onDeactivate_;
    if (handler) handler();
}

// ---- message pumping --------------------------------------------------------------------

void DispatchOne(const MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void TWin32Application::ProcessMessages()
{
    // A run calls this once per statement, and a look at the queue can cost tens of
    // microseconds (under wine much more than the statement itself). Looking a hundred times
    // a second keeps the window just as responsive.
    constexpr DWORD kLookIntervalMs = 10;
    const DWORD now = GetTickCount();
    if (looked_ && now - lastLook_ < kLookIntervalMs) return;
    looked_ = true;
    lastLook_ = now;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The main loop ends the program; leave the request for it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchOne(msg);
    }
}

// ---- cursor -----------------------------------------------------------------------------

void TWin32Application::SetBusyCursor(bool busy)
{
    busy_ = busy;
    if (busy) {
        // The main window answers WM_SETCURSOR with the hourglass from now on, over every
        // control; this shows it at once, before the mouse moves.
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return;
    }
    // Moving the mouse to where it is makes the window under it choose its cursor again.
    POINT p;
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (closeDeferred_ && mainWindow_) {
        closeDeferred_ = false;
        PostMessageA(mainWindow_, WM_CLOSE, 0, 0);
    }
}

// ---- error report, settings, files ------------------------------------------------------

void TWin32Application::ShowErrorBox(std::string_view text, std::string_view caption)
{
    MessageBoxW(mainWindow_, WidenUtf8(text).c_str(), WidenUtf8(caption).c_str(), MB_OK | MB_ICONERROR);
}

void TWin32Application::ShowTextBox(std::string_view text, std::string_view caption)
{
    win32::ShowTextBox(mainWindow_, text, caption);
}

std::string ProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return Utf8FromWide({buffer.data(), length});
        buffer.resize(buffer.size() * 2);  // cut off: try again with more room
    }
}

std::string TWin32Application::SettingsPath() const { return SettingsPathFor(ProgramPath()); }

std::unique_ptr<TSettingsFile> TWin32Application::OpenSettings(const std::string& path)
{
    if (path.empty()) return nullptr;
    return std::make_unique<TProfileIniFile>(path);
}

bool TWin32Application::FileExists(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace vantrel::win32
