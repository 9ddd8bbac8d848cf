// The application object and the application-events component of the Windows backend.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vantrel::win32 {

// The idle, activate and deactivate events, called by the message loop and the main window.
class TApplicationEventsComponent final : public TApplicationEvents {
public:
    void SetOnIdle(std::function<void(bool& done)> handler) override
    {
        onIdle_ = std::move(handler);
    }
    void SetOnActivate(std::function<void()> handler) override { onActivate_ = std::move(handler); }
    void SetOnDeactivate(std::function<void()> handler) override
    {
        onDeactivate_ = std::move(handler);
    }

    // Returns Done: true when the loop may wait for the next message.
    bool Idle() const;
    void Activated(bool active) const;

private:
    std::function<void(bool& done)> onIdle_;
    std::function<void()> onActivate_;
    std::function<void()> onDeactivate_;
};

class TWin32Application final : public TApplication {
public:
    std::string Title() const override { return title_; }
    void SetTitle(std::string_view title) override { title_.assign(title); }
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void ShowErrorBox(std::string_view text, std::string_view caption) override;
    void ShowTextBox(std::string_view text, std::string_view caption) override;
    std::string SettingsPath() const override;
    std::unique_ptr<TSettingsFile> OpenSettings(const std::string& path) override;
    bool FileExists(const std::string& path) const override;

    // The main window, once it exists: owner of the message boxes.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    bool Busy() const { return busy_; }
    // A close asked for while a run is under way waits until the run has ended.
    void DeferClose() { closeDeferred_ = true; }

private:
    std::string title_;
    HWND mainWindow_ = nullptr;
    bool busy_ = false;
    bool closeDeferred_ = false;
    DWORD lastLook_ = 0;  // tick count of the last look at the queue
    bool looked_ = false;
};

// Dispatches one message the way both loops do.
void DispatchOne(const MSG& msg);

// The full path of the running program, in UTF-8.
std::string ProgramPath();

} // namespace vantrel::win32
