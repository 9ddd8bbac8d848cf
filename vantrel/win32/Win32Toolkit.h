// The Windows backend of the toolkit layer.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "Application.h"
#include "MainWindow.h"

#include <memory>

namespace vantrel::win32 {

class TWin32Toolkit final : public TToolkit {
public:
    TWin32Toolkit();
    TApplication& Application() override { return application_; }
    TFormComponents CreateMainWindow(const TFormDesign& design) override;
    // Shows the window; one idle pass each time the queue has run empty, then a wait.
    int RunMessageLoop() override;

private:
    TWin32Application application_;
    TApplicationEventsComponent events_;
    std::unique_ptr<TMainWindow> mainWindow_;
};

} // namespace vantrel::win32
