#include "MainWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <exception>
#include <new>
#include <stdexcept>

namespace vantrel::win32 {

namespace {

enum TControlId { idProgress = 100, idEdit, idStatic };

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

POINT MousePoint(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

} // namespace

TMainWindow::TMainWindow(TWin32Application& application, TApplicationEventsComponent& events)
    : application_(application), events_(events)
{
}

TMainWindow::~TMainWindow()
{
    if (window_) DestroyWindow(window_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

// ---- creation ---------------------------------------------------------------------------

void TMainWindow::Create(const TFormDesign& design)
{
    WNDCLASSEXA wc{};
    if (!GetClassInfoExA(ProgramInstance(), kMainWindowClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ProgramInstance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kMainWindowClass;
        if (!RegisterClassExA(&wc)) throw std::runtime_error("Cannot register the window class");
    }
    // The design gives the client area; the frame comes on top of it.
    RECT frame{0, 0, design.ClientWidth, design.ClientHeight};
    AdjustWindowRectEx(&frame, kMainWindowStyle, FALSE, 0);
    design_ = &design;
    const HWND window = CreateWindowExA(0, kMainWindowClass, design.Caption.c_str(),
                                        kMainWindowStyle, design.Left, design.Top,
                                        frame.right - frame.left, frame.bottom - frame.top,
                                        nullptr, nullptr, ProgramInstance(), this);
    design_ = nullptr;
    if (!window) throw std::runtime_error("Cannot create the main window");
    application_.SetMainWindow(window);
}

// WM_CREATE: the components, in the order of the form description. The image and the flat
// buttons are drawn by this window; the windowed controls lie above them.
bool TMainWindow::OnCreate()
{
    const TFormDesign& d = *design_;
    font_ = CreateToolkitFont(d.Font);
    imgBkg_ = std::make_unique<TImageControl>(window_, d.imgBkg);
    btnMakeBin_ = std::make_unique<TFlatButtonControl>(window_, d.btnMakeBin);
    btnOpen_ = std::make_unique<TFlatButtonControl>(window_, d.btnOpen);
    pbPrubeh_ = std::make_unique<TProgressBarControl>(
        CreateChildControl(window_, PROGRESS_CLASSW, PBS_SMOOTH, 0, d.pbPrubeh, idProgress));
    edtPath_ = std::make_unique<TEditControl>(
        CreateChildControl(window_, L"EDIT", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP,
                           WS_EX_CLIENTEDGE, d.edtPath, idEdit));
    // No prefix: an '&' in a status text is shown as it is.
    stPopis_ = std::make_unique<TStaticTextControl>(
        CreateChildControl(window_, L"STATIC", SS_LEFT | SS_SUNKEN | SS_NOPREFIX, 0, d.stPopis, idStatic),
        d.stPopis);
    odlgCPP_ = std::make_unique<TOpenDialogControl>(window_);
    miGameReading_ = std::make_unique<TSystemMenuItem>(GetSystemMenu(window_, FALSE), d.miGameReading);
    for (const HWND child : {edtPath_->Handle(), GetDlgItem(window_, idStatic)})
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return true;
}

TFormComponents TMainWindow::Components()
{
    return {*this,     *imgBkg_,  *pbPrubeh_, *edtPath_, *btnMakeBin_,
            *btnOpen_, *odlgCPP_, *stPopis_,  events_,   *miGameReading_};
}

void TMainWindow::Show() const
{
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void TMainWindow::AssignApplicationIcon()
{
    if (!bigIcon_) bigIcon_ = LoadIconA(ProgramInstance(), "MAINICON");
    if (!smallIcon_)
        smallIcon_ = static_cast<HICON>(LoadImageA(ProgramInstance(), "MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(smallIcon_ ? smallIcon_ : bigIcon_));
}

// ---- the window procedure ---------------------------------------------------------------

LRESULT CALLBACK TMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<TMainWindow*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    // Nothing may unwind through the system's frames: what escapes goes to the report.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        self->application_.ShowErrorBox("Out of memory.", self->application_.Title());
    } catch (const std::exception& e) {
        self->application_.ShowErrorBox(e.what(), self->application_.Title());
    }
    return message == WM_CREATE ? -1 : 0;
}

LRESULT TMainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreate() ? 0 : -1;
    case WM_PAINT: OnPaint(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(MousePoint(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(MousePoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(MousePoint(lParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(); return 0;
    case WM_SETCURSOR:
        if (OnSetCursor()) return TRUE;
        break;
    case WM_ACTIVATEAPP: OnActivateApp(wParam != FALSE); return 0;
    case WM_SYSCOMMAND:
        if (OnSysCommand(wParam)) return 0;
        break;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY:
        application_.SetMainWindow(nullptr);
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

// ---- painting ---------------------------------------------------------------------------

void TMainWindow::OnPaint()
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window_, &ps);
    PaintContent(dc);
    EndPaint(window_, &ps);
}

// The picture, then the buttons' edges over it: the buttons have no face of their own.
void TMainWindow::PaintContent(HDC dc) const
{
    imgBkg_->Paint(dc);
    btnMakeBin_->Paint(dc);
    btnOpen_->Paint(dc);
}

// A read-only edit would take the dialog colour; the form shows it with a window background.
LRESULT TMainWindow::OnCtlColorStatic(HDC dc, HWND control)
{
    if (control != edtPath_->Handle())
        return DefWindowProcA(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// ---- mouse and the flat buttons ---------------------------------------------------------

TFlatButtonControl* TMainWindow::ButtonAt(POINT p) const
{
    if (btnOpen_->Contains(p)) return btnOpen_.get();
    if (btnMakeBin_->Contains(p)) return btnMakeBin_.get();
    return nullptr;
}

void TMainWindow::OnMouseMove(POINT p)
{
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    TFlatButtonControl* over = ButtonAt(p);
    btnOpen_->SetHot(over == btnOpen_.get());
    btnMakeBin_->SetHot(over == btnMakeBin_.get());
    if (pressed_) pressed_->SetDown(over == pressed_);  // down only while over it
}

void TMainWindow::OnMouseLeave()
{
    trackingLeave_ = false;
    btnOpen_->SetHot(false);
    btnMakeBin_->SetHot(false);
}

void TMainWindow::OnLButtonDown(POINT p)
{
    TFlatButtonControl* button = ButtonAt(p);
    if (!button && stPopis_->Contains(p)) {
        statusPressed_ = true;
        SetCapture(window_);
        return;
    }
    if (!button || !button->Enabled()) return;
    pressed_ = button;
    button->SetDown(true);
    SetCapture(window_);
}

// A click is a press and a release over the same enabled button.
void TMainWindow::OnLButtonUp(POINT p)
{
    if (statusPressed_) {
        statusPressed_ = false;
        ReleaseCapture();
        if (stPopis_->Contains(p)) stPopis_->Click();
        return;
    }
    TFlatButtonControl* button = pressed_;
    if (!button) return;
    pressed_ = nullptr;
    button->SetDown(false);
    ReleaseCapture();
    if (ButtonAt(p) == button) button->Click();
}

void TMainWindow::OnCaptureChanged()
{
    statusPressed_ = false;
    if (!pressed_) return;
    pressed_->SetDown(false);
    pressed_ = nullptr;
}

// ---- application state ------------------------------------------------------------------

// During a run the hourglass stands over every part of the window, controls included: a
// child's default handling asks its parent first.
bool TMainWindow::OnSetCursor()
{
    if (!application_.Busy()) return false;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return true;
}

void TMainWindow::OnActivateApp(bool active) { events_.Activated(active); }

bool TMainWindow::OnSysCommand(WPARAM command) { return miGameReading_->OnSysCommand(command); }

// Closing in the middle of a run would pull the window from under the converter; the run
// ends first and the close follows.
void TMainWindow::OnClose()
{
    if (application_.Busy()) {
        application_.DeferClose();
        return;
    }
    DestroyWindow(window_);
}

} // namespace vantrel::win32
