// The windowed controls of the form: progress bar, read-only edit, sunken static text.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "vantrel/win32/GdiHandles.h"

#include <string>
#include <string_view>

namespace vantrel::win32 {

// Creates one child control of the main window at its design place.
HWND CreateChildControl(HWND parent, const char* windowClass, DWORD style, DWORD exStyle,
                        const TPlace& place, int id);

class TProgressBarControl final : public TProgressBar {
public:
    explicit TProgressBarControl(HWND control) : control_(control) {}
    int Min() const override;
    int Max() const override;
    int Position() const override;
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;

private:
    HWND control_;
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

class TStaticTextControl final : public TStaticText {
public:
    explicit TStaticTextControl(HWND control) : control_(control) {}
    // The text exactly as last set: the status line must give back every byte it got.
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view text) override;

private:
    HWND control_;
    std::string caption_;
};

// The window text of a control, as the control holds it.
std::string WindowText(HWND window);

} // namespace vantrel::win32
