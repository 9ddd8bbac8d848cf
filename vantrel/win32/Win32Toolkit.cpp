#include "Win32Toolkit.h"

#include <commctrl.h>

namespace vantrel::win32 {

TWin32Toolkit::TWin32Toolkit()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
}

TFormComponents TWin32Toolkit::CreateMainWindow(const TFormDesign& design)
{
    mainWindow_ = std::make_unique<TMainWindow>(application_, events_);
    mainWindow_->Create(design);
    return mainWindow_->Components();
}

int TWin32Toolkit::RunMessageLoop()
{
    mainWindow_->Show();
    MSG msg;
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            DispatchOne(msg);
        }
        if (events_.Idle()) WaitMessage();
    }
}

} // namespace vantrel::win32
