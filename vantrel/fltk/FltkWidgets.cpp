#include "FltkWidgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>

namespace vantrel::fltk {

TFltkFont MapFont(const TFont& font)
{
    // Windows' "MS Sans Serif" has no Linux twin: a sans-serif face at the same character
    // height (points at 96 pixels per inch, rounded) keeps the layout.
    const int size = static_cast<int>(std::lround(font.PointSize * 96.0 / 72.0));
    return {font.Bold ? FL_HELVETICA_BOLD : FL_HELVETICA, size};
}

namespace {

void UseFont(const TFont& font)
{
    const TFltkFont f = MapFont(font);
    fl_font(f.Face, f.Size);
}

// BGRA words to RGB bytes and back.
void ToRgb(const std::vector<std::uint32_t>& pixels, std::vector<unsigned char>& rgb)
{
    rgb.resize(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
}

} // namespace

// ---- work bitmap ------------------------------------------------------------------------

TFltkBitmap::TFltkBitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * height_, 0)
{
}

std::uint32_t* TFltkBitmap::Row(int y)
{
    RenderTexts();
    return pixels_.data() + std::size_t(y) * width_;
}

int TFltkBitmap::TextWidth(std::string_view text)
{
    UseFont(font_);
    return static_cast<int>(std::lround(fl_width(text.data(), static_cast<int>(text.size()))));
}

int TFltkBitmap::TextHeight(std::string_view)
{
    UseFont(font_);
    return fl_height();
}

void TFltkBitmap::TextOut(int x, int y, std::string_view text)
{
    texts_.push_back({x, y, std::string(text), font_});
}

const std::vector<std::uint32_t>& TFltkBitmap::Pixels()
{
    RenderTexts();
    return pixels_;
}

// The X server draws the texts (anti-aliased over the picture) into an offscreen copy of
// the buffer; only the pixels the texts changed are taken back, so the gradient stays
// exact whatever the depth of the display.
void TFltkBitmap::RenderTexts()
{
    if (texts_.empty() || width_ == 0 || height_ == 0) {
        texts_.clear();
        return;
    }
    std::vector<unsigned char> rgb, before, after;
    ToRgb(pixels_, rgb);
    before.resize(rgb.size());
    after.resize(rgb.size());
    Fl_Offscreen offscreen = fl_create_offscreen(width_, height_);
    fl_begin_offscreen(offscreen);
    fl_draw_image(rgb.data(), 0, 0, width_, height_, 3);
    fl_read_image(before.data(), 0, 0, width_, height_);
    for (const TText& t : texts_) {
        UseFont(t.Font);
        fl_color(t.Font.Color.R, t.Font.Color.G, t.Font.Color.B);
        fl_draw(t.Text.data(), static_cast<int>(t.Text.size()), t.X, t.Y + fl_height() - fl_descent());
    }
    fl_read_image(after.data(), 0, 0, width_, height_);
    fl_end_offscreen();
    fl_delete_offscreen(offscreen);
    texts_.clear();
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const unsigned char* a = &after[3 * i];
        const unsigned char* b = &before[3 * i];
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        pixels_[i] = (pixels_[i] & 0xFF000000u) | (std::uint32_t{a[0]} << 16) |
                     (std::uint32_t{a[1]} << 8) | a[2];
    }
}

// ---- image ------------------------------------------------------------------------------

TFltkImage::TFltkImage(const TPlace& p) : Fl_Widget(p.Left, p.Top, p.Width, p.Height) {}

void TFltkImage::SetPictureSize(int width, int height)
{
    pictureWidth_ = width;
    pictureHeight_ = height;
    rgb_.assign(std::size_t(width) * height * 3, 0);
}

std::unique_ptr<TBitmap32> TFltkImage::NewBitmap(int width, int height)
{
    return std::make_unique<TFltkBitmap>(width, height);
}

void TFltkImage::Assign(TBitmap32& bitmap)
{
    auto& source = static_cast<TFltkBitmap&>(bitmap);
    pictureWidth_ = source.Width();
    pictureHeight_ = source.Height();
    ToRgb(source.Pixels(), rgb_);
    // The controls above the picture are drawn again over the new one.
    if (window()) window()->redraw();
    else redraw();
}

void TFltkImage::draw()
{
    if (rgb_.empty()) return;
    fl_push_clip(x(), y(), w(), h());
    fl_draw_image(rgb_.data(), x(), y(), pictureWidth_, pictureHeight_, 3);
    fl_pop_clip();
}

// ---- flat button ------------------------------------------------------------------------

TFltkFlatButton::TFltkFlatButton(const TPlace& p) : Fl_Button(p.Left, p.Top, p.Width, p.Height)
{
    box(FL_NO_BOX);
    down_box(FL_NO_BOX);
    clear_visible_focus();
    callback(Clicked);
}

void TFltkFlatButton::Clicked(Fl_Widget* w, void*)
{
    auto* self = static_cast<TFltkFlatButton*>(w);
    if (self->handler_ && self->active()) self->handler_();
}

void TFltkFlatButton::SetEnabled(bool enabled)
{
    if (enabled) activate();
    else deactivate();
    if (!enabled) hover_ = false;
    if (window()) window()->redraw();
}

void TFltkFlatButton::draw()
{
    if (!active_r()) return;
    if (value()) fl_draw_box(FL_THIN_DOWN_FRAME, x(), y(), w(), h(), FL_BLACK);
    else if (hover_) fl_draw_box(FL_THIN_UP_FRAME, x(), y(), w(), h(), FL_BLACK);
}

int TFltkFlatButton::handle(int event)
{
    const bool wasHover = hover_;
    const int oldValue = value();
    if (event == FL_ENTER) hover_ = true;
    if (event == FL_LEAVE) hover_ = false;
    int used = Fl_Button::handle(event);
    if (event == FL_ENTER || event == FL_LEAVE) used = 1;
    // A transparent button's old edge is only removed by drawing the picture under it.
    if ((wasHover != hover_ || oldValue != value()) && window()) window()->redraw();
    return used;
}

// ---- progress bar -----------------------------------------------------------------------

TFltkProgressBar::TFltkProgressBar(const TPlace& p) : Fl_Widget(p.Left, p.Top, p.Width, p.Height)
{
    box(FL_THIN_DOWN_BOX);
    color(FL_BACKGROUND_COLOR);
    selection_color(fl_rgb_color(0, 0, 128));
}

void TFltkProgressBar::Clamp() { position_ = std::clamp(position_, min_, std::max(min_, max_)); }

void TFltkProgressBar::SetMin(int value)
{
    min_ = value;
    Clamp();
    redraw();
}

void TFltkProgressBar::SetMax(int value)
{
    max_ = value;
    Clamp();
    redraw();
}

void TFltkProgressBar::SetPosition(int value)
{
    position_ = value;
    Clamp();
    redraw();
}

void TFltkProgressBar::draw()
{
    draw_box();
    const int bx = x() + Fl::box_dx(box()), by = y() + Fl::box_dy(box());
    const int bw = w() - Fl::box_dw(box()), bh = h() - Fl::box_dh(box());
    if (max_ <= min_ || bw <= 0) return;
    const int filled = static_cast<int>(
        static_cast<long long>(bw) * (position_ - min_) / (static_cast<long long>(max_) - min_));
    fl_rectf(bx, by, filled, bh, selection_color());
}

// ---- edit and static text ---------------------------------------------------------------

TFltkEdit::TFltkEdit(const TPlace& p, const TFont& font) : Fl_Output(p.Left, p.Top, p.Width, p.Height)
{
    const TFltkFont f = MapFont(font);
    textfont(f.Face);
    textsize(f.Size);
    box(FL_DOWN_BOX);
}

void TFltkEdit::SetText(std::string_view text)
{
    value(std::string(text).c_str());
}

TFltkStaticText::TFltkStaticText(const TPlace& p, const TFont& font)
    : Fl_Widget(p.Left, p.Top, p.Width, p.Height), font_(MapFont(font))
{
    box(FL_THIN_DOWN_BOX);
    color(FL_BACKGROUND_COLOR);
}

void TFltkStaticText::SetCaption(std::string_view text)
{
    caption_ = text;
    redraw();
}

bool TFltkStaticText::Fits(std::string_view text) const
{
    fl_font(font_.Face, font_.Size);
    return fl_width(text.data(), static_cast<int>(text.size())) <= w() - 6;  // as draw() has it
}

void TFltkStaticText::draw()
{
    draw_box();
    fl_font(font_.Face, font_.Size);
    fl_color(FL_FOREGROUND_COLOR);
    fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);
    fl_draw(caption_.c_str(), x() + 3, y() + 2, w() - 6, h() - 4,
            FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP, nullptr, 0);
    fl_pop_clip();
}

// A click is a press and a release of the left button over the text.
int TFltkStaticText::handle(int event)
{
    switch (event) {
    case FL_PUSH: return Fl::event_button() == FL_LEFT_MOUSE ? 1 : 0;
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_inside(this) && handler_) handler_();
        return 1;
    default: return Fl_Widget::handle(event);
    }
}

// ---- menu item --------------------------------------------------------------------------

void TFltkMenuItem::Popup()
{
    const Fl_Menu_Item items[] = {
        {caption_.c_str(), 0, nullptr, nullptr, FL_MENU_TOGGLE | (checked_ ? FL_MENU_VALUE : 0), 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    const Fl_Menu_Item* picked = items[0].popup(Fl::event_x(), Fl::event_y());
    if (picked == &items[0] && handler_) handler_();
}

} // namespace vantrel::fltk
