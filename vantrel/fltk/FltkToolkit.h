// The toolkit layer on FLTK 1.3 (X11): the application, the file dialog and the main
// window with its message loop.
#pragma once

#include "FltkWidgets.h"
#include "vantrel/toolkit/Toolkit.h"

#include <FL/Fl_Double_Window.H>

#include <memory>
#include <string>
#include <vector>

namespace vantrel::fltk {

class TFltkOpenDialog : public TOpenDialog {
public:
    void SetFilter(const std::vector<TFileFilter>& entries) override { filters_ = entries; }
    std::string InitialDir() const override { return initialDir_; }
    void SetInitialDir(std::string_view folder) override { initialDir_ = folder; }
    std::string FileName() const override { return fileName_; }
    void SetFileName(std::string_view name) override { fileName_ = name; }
    bool Execute() override;

private:
    std::vector<TFileFilter> filters_;
    std::string initialDir_, fileName_;
};

class TFltkEvents : public TApplicationEvents {
public:
    void SetOnIdle(std::function<void(bool&)> handler) override { Idle = std::move(handler); }
    void SetOnActivate(std::function<void()> handler) override { Activate = std::move(handler); }
    void SetOnDeactivate(std::function<void()> handler) override { Deactivate = std::move(handler); }

    std::function<void(bool&)> Idle;
    std::function<void()> Activate, Deactivate;
};

class TFltkMainWindow : public Fl_Double_Window, public TFormWindow {
public:
    explicit TFltkMainWindow(const TFormDesign& design);
    void AssignApplicationIcon() override;

    TFltkImage imgBkg;
    TFltkFlatButton btnMakeBin, btnOpen;
    TFltkProgressBar pbPrubeh;
    TFltkEdit edtPath;
    TFltkStaticText stPopis;
    TFltkMenuItem miGameReading;

protected:
    // A right click anywhere opens the window's menu, before any control sees it.
    int handle(int event) override;

private:
    std::string caption_;
};

class TFltkApplication : public TApplication {
public:
    std::string Title() const override { return title_; }
    void SetTitle(std::string_view title) override { title_ = title; }
    void ProcessMessages() override;
    void SetBusyCursor(bool busy) override;
    void ShowErrorBox(std::string_view text, std::string_view caption) override;
    void ShowTextBox(std::string_view text, std::string_view caption) override;
    std::string SettingsPath() const override;
    std::unique_ptr<TSettingsFile> OpenSettings(const std::string& path) override;
    bool FileExists(const std::string& path) const override;

    TFltkMainWindow* MainWindow = nullptr;

private:
    std::string title_;
};

class TFltkToolkit : public TToolkit {
public:
    TFltkToolkit();
    TApplication& Application() override { return application_; }
    TFormComponents CreateMainWindow(const TFormDesign& design) override;
    int RunMessageLoop() override;

private:
    void FollowActivation();

    TFltkApplication application_;
    TFltkEvents events_;
    TFltkOpenDialog dialog_;
    std::unique_ptr<TFltkMainWindow> window_;
    bool active_ = false;
};

} // namespace vantrel::fltk
