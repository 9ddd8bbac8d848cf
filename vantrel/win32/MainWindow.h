// The main window: one window procedure that hands each message to a small handler.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "Application.h"
#include "FlatButton.h"
#include "GdiHandles.h"
#include "ImageControl.h"
#include "NativeControls.h"
#include "OpenDialog.h"
#include "SystemMenuItem.h"

#include <memory>

namespace vantrel::win32 {

// The window's frame: single border, system menu and minimise only, never resized.
inline constexpr DWORD kMainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
inline constexpr char kMainWindowClass[] = "TfrmMain";

class TMainWindow final : public TFormWindow {
public:
    TMainWindow(TWin32Application& application, TApplicationEventsComponent& events);
    ~TMainWindow();
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Makes the (hidden) window and its components from the design; throws on failure.
    void Create(const TFormDesign& design);
    TFormComponents Components();
    void Show() const;
    HWND Handle() const { return window_; }

    void AssignApplicationIcon() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnCreate();
    void OnPaint();
    void PaintContent(HDC dc) const;
    void OnMouseMove(POINT p);
    void OnMouseLeave();
    void OnLButtonDown(POINT p);
    void OnLButtonUp(POINT p);
    void OnCaptureChanged();
    bool OnSetCursor();
    void OnActivateApp(bool active);
    bool OnSysCommand(WPARAM command);
    void OnClose();
    LRESULT OnCtlColorStatic(HDC dc, HWND control);

    TFlatButtonControl* ButtonAt(POINT p) const;

    TWin32Application& application_;
    TApplicationEventsComponent& events_;
    const TFormDesign* design_ = nullptr;  // only while the window is being created
    HWND window_ = nullptr;
    bool trackingLeave_ = false;
    TFlatButtonControl* pressed_ = nullptr;  // the button the mouse went down on
    bool statusPressed_ = false;             // the mouse went down on the status line

    TFontHandle font_;
    std::unique_ptr<TImageControl> imgBkg_;
    std::unique_ptr<TFlatButtonControl> btnMakeBin_;
    std::unique_ptr<TFlatButtonControl> btnOpen_;
    std::unique_ptr<TProgressBarControl> pbPrubeh_;
    std::unique_ptr<TEditControl> edtPath_;
    std::unique_ptr<TStaticTextControl> stPopis_;
    std::unique_ptr<TOpenDialogControl> odlgCPP_;
    std::unique_ptr<TSystemMenuItem> miGameReading_;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

} // namespace vantrel::win32
