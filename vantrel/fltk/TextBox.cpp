#include "TextBox.h"

#include "vantrel/toolkit/TextBoxPlace.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

namespace vantrel::fltk {

namespace {

constexpr int kMargin = 10, kGap = 8, kButtonW = 90, kButtonH = 25;
constexpr int kFontSize = 14;

void CloseWindow(Fl_Widget* w, void*) { w->window()->hide(); }

// Both the clipboard (what Ctrl+V pastes) and the selection (what the middle button pastes).
void CopyText(Fl_Widget*, void* data)
{
    const auto& text = *static_cast<const std::string*>(data);
    Fl::copy(text.data(), static_cast<int>(text.size()), 1);
    Fl::copy(text.data(), static_cast<int>(text.size()), 0);
}

// The field's size for the whole text: its longest line and its number of lines.
void TextExtent(std::string_view text, int& width, int& height)
{
    fl_font(FL_HELVETICA, kFontSize);
    int longest = 0, lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, static_cast<int>(fl_width(text.data() + start, static_cast<int>(end - start))));
        start = end + 1;
    }
    width = longest + 12 + Fl::scrollbar_size();  // the field's own margins and its scroll bar
    height = lines * fl_height() + 8 + Fl::scrollbar_size();
}

} // namespace

void ShowTextBox(std::string_view text, std::string_view caption, const Fl_Window* owner)
{
    int fieldW = 0, fieldH = 0;
    TextExtent(text, fieldW, fieldH);
    const int wantW = kMargin + fieldW + kMargin, wantH = kMargin + fieldH + kGap + kButtonH + kMargin;
    TPlace ownerPlace{0, 0, Fl::w(), Fl::h()};
    if (owner) ownerPlace = {owner->x(), owner->y(), owner->w(), owner->h()};
    TPlace work;
    Fl::screen_work_area(work.Left, work.Top, work.Width, work.Height, ownerPlace.Left + ownerPlace.Width / 2,
                         ownerPlace.Top + ownerPlace.Height / 2);
    const TPlace place = TextBoxPlace(wantW, wantH, ownerPlace, work);

    const std::string title(caption), whole(text);
    const int w = place.Width, h = place.Height;
    Fl_Double_Window window(place.Left, place.Top, w, h, title.c_str());
    Fl_Text_Buffer buffer;
    buffer.text(whole.c_str());
    Fl_Text_Display field(kMargin, kMargin, w - 2 * kMargin, h - 2 * kMargin - kGap - kButtonH);
    field.textfont(FL_HELVETICA);
    field.textsize(kFontSize);
    field.buffer(&buffer);
    // The buttons keep their size and stay at the bottom right; the field takes the rest.
    Fl_Group buttons(kMargin, h - kMargin - kButtonH, w - 2 * kMargin, kButtonH);
    Fl_Box spring(kMargin, h - kMargin - kButtonH, w - 2 * kMargin - 2 * kButtonW - kGap, kButtonH);
    Fl_Button copy(w - kMargin - 2 * kButtonW - kGap, h - kMargin - kButtonH, kButtonW, kButtonH, "Copy");
    copy.callback(CopyText, const_cast<std::string*>(&whole));
    Fl_Return_Button close(w - kMargin - kButtonW, h - kMargin - kButtonH, kButtonW, kButtonH, "Close");
    close.callback(CloseWindow);
    buttons.resizable(&spring);
    buttons.end();
    window.end();
    window.resizable(&field);
    window.size_range(kTextBoxMinWidth, kTextBoxMinHeight);
    window.set_modal();
    window.show();
    close.take_focus();
    while (window.shown()) Fl::wait();
    field.buffer(nullptr);
}

} // namespace vantrel::fltk
