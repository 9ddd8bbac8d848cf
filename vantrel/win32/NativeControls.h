// The windowed controls of the form: progress bar, read-only edit, sunken static text.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <functional>
#include <string>
#include <string_view>

namespace vantrel::win32 {

// Creates one child control of the main window at its design place.
// Controls are made with the wide functions, so that they hold any text; the form's UTF-8
// texts are converted at this boundary.
HWND CreateChildControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                        const TPlace& place, int id);

// The run sets the position once per statement, far more often than the bar can show a
// change; every position the control gets costs a repaint. So the control hears of a new
// position only when the bar's filled length changes, and always at either end.
class TProgressBarControl final : public TProgressBar {
public:
    explicit TProgressBarControl(HWND control);
    int Min() const override { return min_; }
    int Max() const override { return max_; }
    int Position() const override { return position_; }
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;

private:
    void SetRange(int min, int max);
    int FilledLength() const;

    HWND control_;
    int min_ = 0, max_ = 100, position_ = 0;
    int shownLength_ = -1;  // the filled length the control was last told of
};

class TEditControl final : public TEdit {
public:
    explicit TEditControl(HWND control) : control_(control) {}
    std::string Text() const override;
    void SetText(std::string_view text) override;
    HWND Handle() const { return control_; }

private:
    HWND control_;
};

// The static control lets the mouse through to the main window (it has no SS_NOTIFY), which
// hit-tests it for clicks as it does the flat buttons.
class TStaticTextControl final : public TStaticText {
public:
    TStaticTextControl(HWND control, const TPlace& place);
    // The text exactly as last set: the status line must give back every byte it got.
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view text) override;
    bool Fits(std::string_view text) const override;
    void SetOnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

    bool Contains(POINT p) const { return PtInRect(&bounds_, p) != FALSE; }
    void Click() const
    {
        if (onClick_) onClick_();
    }

private:
    HWND control_;
    RECT bounds_;
    std::string caption_;
    std::function<void()> onClick_;
};

// The window text of a control, as the control holds it, in UTF-8.
std::string WindowText(HWND window);

} // namespace vantrel::win32
