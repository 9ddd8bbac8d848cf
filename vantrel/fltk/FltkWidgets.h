// The component kinds of the toolkit layer as FLTK widgets.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Widget.H>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::fltk {

// The FLTK face and pixel size standing in for a Windows face and point size.
struct TFltkFont {
    int Face;
    int Size;
};
TFltkFont MapFont(const TFont& font);

// The work bitmap: a plain pixel buffer; text is rendered by the X server in one batch
// when the pixels are next needed.
class TFltkBitmap : public TBitmap32 {
public:
    TFltkBitmap(int width, int height);
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::uint32_t* Row(int y) override;
    void SetTransparentText() override {}  // every text is drawn without a box
    void SetFont(const TFont& font) override { font_ = font; }
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOut(int x, int y, std::string_view text) override;
    // The pixels with all text drawn.
    const std::vector<std::uint32_t>& Pixels();

private:
    struct TText {
        int X, Y;
        std::string Text;
        TFont Font;
    };
    void RenderTexts();

    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<TText> texts_;
    TFont font_;
};

class TFltkImage : public Fl_Widget, public TImage {
public:
    TFltkImage(const TPlace& p);
    int Width() const override { return w(); }
    int Height() const override { return h(); }
    int PictureWidth() const override { return pictureWidth_; }
    int PictureHeight() const override { return pictureHeight_; }
    void SetPictureSize(int width, int height) override;
    std::unique_ptr<TBitmap32> NewBitmap(int width, int height) override;
    void Assign(TBitmap32& bitmap) override;

protected:
    void draw() override;

private:
    int pictureWidth_ = 0, pictureHeight_ = 0;
    std::vector<unsigned char> rgb_;
};

// Paints no face: a thin raised edge under the mouse, a thin sunken one while pressed.
class TFltkFlatButton : public Fl_Button, public TFlatButton {
public:
    TFltkFlatButton(const TPlace& p);
    bool Enabled() const override { return active() != 0; }
    void SetEnabled(bool enabled) override;
    void SetOnClick(std::function<void()> handler) override { handler_ = std::move(handler); }

protected:
    void draw() override;
    int handle(int event) override;

private:
    static void Clicked(Fl_Widget* w, void*);
    std::function<void()> handler_;
    bool hover_ = false;
};

class TFltkProgressBar : public Fl_Widget, public TProgressBar {
public:
    TFltkProgressBar(const TPlace& p);
    int Min() const override { return min_; }
    int Max() const override { return max_; }
    int Position() const override { return position_; }
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;

protected:
    void draw() override;

private:
    void Clamp();
    int min_ = 0, max_ = 100, position_ = 0;
};

class TFltkEdit : public Fl_Output, public TEdit {
public:
    TFltkEdit(const TPlace& p, const TFont& font);
    std::string Text() const override { return value() ? value() : ""; }
    void SetText(std::string_view text) override;
};

// Draws its caption as plain text: no '@' symbols, no '&' shortcuts.
class TFltkStaticText : public Fl_Widget, public TStaticText {
public:
    TFltkStaticText(const TPlace& p, const TFont& font);
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view text) override;
    bool Fits(std::string_view text) const override;
    void SetOnClick(std::function<void()> handler) override { handler_ = std::move(handler); }

protected:
    void draw() override;
    int handle(int event) override;

private:
    std::string caption_;
    TFltkFont font_;
    std::function<void()> handler_;
};

// The one item of the menu that a right click in the main window opens.
class TFltkMenuItem : public TMenuItem {
public:
    explicit TFltkMenuItem(std::string caption) : caption_(std::move(caption)) {}
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    void SetOnClick(std::function<void()> handler) override { handler_ = std::move(handler); }
    // Shows the menu at the mouse (modal) and calls the handler when the item is picked.
    void Popup();

private:
    std::string caption_;
    bool checked_ = false;
    std::function<void()> handler_;
};

} // namespace vantrel::fltk
