#include "InfoBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

namespace vantrel::fltk {

namespace {

constexpr int kMargin = 10, kIcon = 50, kButtonW = 90, kButtonH = 25;
constexpr int kMaxTextW = 620, kMaxTextH = 400;  // beyond this the field scrolls
constexpr int kFontSize = 14;

void CloseWindow(Fl_Widget* w, void*) { w->window()->hide(); }

} // namespace

void ShowInfoBox(std::string_view text, std::string_view caption)
{
    // The field's size: the longest line and the number of lines, within the limits.
    fl_font(FL_HELVETICA, kFontSize);
    int longest = 0, lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, static_cast<int>(fl_width(text.data() + start, static_cast<int>(end - start))));
        start = end + 1;
    }
    const int needW = longest + 12, needH = lines * fl_height() + 8;  // the field's own margins
    const int scrollbar = Fl::scrollbar_size();
    const int fieldW = std::min(needW, kMaxTextW) + (needH > kMaxTextH ? scrollbar : 0);
    const int fieldH = std::min(needH, kMaxTextH) + (needW > kMaxTextW ? scrollbar : 0);
    const int width = kMargin + kIcon + kMargin + fieldW + kMargin;
    const int height = kMargin + std::max(fieldH, kIcon) + kMargin + kButtonH + kMargin;

    const std::string title(caption);
    Fl_Window window(width, height, title.c_str());
    Fl_Box icon(kMargin, kMargin, kIcon, kIcon, "i");
    icon.box(FL_THIN_UP_BOX);
    icon.color(FL_WHITE);
    icon.labelfont(FL_TIMES_BOLD);
    icon.labelsize(34);
    icon.labelcolor(FL_BLUE);
    Fl_Text_Buffer buffer;
    buffer.text(std::string(text).c_str());
    Fl_Text_Display field(2 * kMargin + kIcon, kMargin, fieldW, fieldH);
    field.box(FL_FLAT_BOX);
    field.color(FL_BACKGROUND_COLOR);
    field.textfont(FL_HELVETICA);
    field.textsize(kFontSize);
    field.buffer(&buffer);
    Fl_Return_Button close(width - kMargin - kButtonW, height - kMargin - kButtonH, kButtonW, kButtonH, "Close");
    close.callback(CloseWindow);
    window.end();
    window.set_modal();
    window.show();
    close.take_focus();
    while (window.shown()) Fl::wait();
    field.buffer(nullptr);
}

} // namespace vantrel::fltk
