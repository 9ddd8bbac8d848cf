#include "FltkToolkit.h"

#include "vantrel/Settings.h"
#include "TextBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/filename.H>
#include <FL/x.H>

#include <cstdlib>
#include <sys/stat.h>

namespace vantrel::fltk {

// ---- open-file dialog -------------------------------------------------------------------

namespace {

// A pattern that matches its letters in either case: "*.cpp" -> "*.[cC][pP][pP]".
std::string AnyCasePattern(std::string_view pattern)
{
    std::string out;
    for (const char c : pattern) {
        const char lower = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        const char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        if (lower != upper) {
            out += '[';
            out += lower;
            out += upper;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// A filter entry's patterns as the file list matches them: each in any letter case, several
// as alternatives ("{*.[cC][pP][pP]|*.[hH]}"), and "*.*" as every file, with a dot or none.
std::string ListPattern(std::string_view patterns)
{
    std::vector<std::string> each;
    for (std::size_t start = 0; start <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string_view one = patterns.substr(start, end - start);
        if (one == "*.*") return "*";
        if (!one.empty()) each.push_back(AnyCasePattern(one));
        start = end + 1;
    }
    if (each.size() == 1) return each.front();
    std::string out = "{";
    for (const std::string& one : each) out += (out.size() > 1 ? "|" : "") + one;
    return out + "}";
}

// Every widget below w, depth first.
template <class F>
void ForEachWidget(Fl_Widget* w, F&& f)
{
    f(w);
    if (Fl_Group* g = w->as_group())
        for (int i = 0; i < g->children(); ++i) ForEachWidget(g->child(i), f);
}

// The chooser takes the pattern of a filter entry from its label, which must read
// "OFP files (*.CPP)"; its file list gets the entry's own pattern in any letter case
// instead, again each time the user picks an entry.
struct TFilterFix {
    Fl_File_Chooser* Chooser = nullptr;
    Fl_File_Browser* List = nullptr;
    Fl_Choice* Choice = nullptr;
    Fl_Callback* ChoiceCallback = nullptr;
    void* ChoiceData = nullptr;
    std::vector<std::string> Patterns;  // one per entry; the chooser's own entries follow

    void Apply()
    {
        if (!List || !Choice || Choice->value() < 0) return;
        const auto entry = static_cast<std::size_t>(Choice->value());
        if (entry < Patterns.size()) List->filter(Patterns[entry].c_str());
    }
    static void OnChoice(Fl_Widget* w, void* data)
    {
        auto* fix = static_cast<TFilterFix*>(data);
        if (fix->ChoiceCallback) fix->ChoiceCallback(w, fix->ChoiceData);
        fix->Apply();
        if (fix->Chooser->shown()) fix->Chooser->rescan_keep_filename();
    }
};

// The chooser's name field completes and changes folder at every "/" while the user types,
// which garbles a path typed in full. Here the field is left alone until Enter: a folder
// is then opened, anything else is the choice.
struct TTypedName {
    Fl_File_Chooser* Chooser = nullptr;
    Fl_Return_Button* Ok = nullptr;

    // A typed name is relative to the folder the chooser shows.
    std::string Absolute(const char* typed) const
    {
        if (typed[0] == '/') return typed;
        std::string folder = Chooser->directory() ? Chooser->directory() : ".";
        if (folder.empty() || folder.back() != '/') folder += '/';
        return folder + typed;
    }
    static void OnNameChanged(Fl_Widget* w, void* data)
    {
        auto* self = static_cast<TTypedName*>(data);
        auto* input = static_cast<Fl_File_Input*>(w);
        const char* typed = input->value();
        const bool enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
        if (!enter) {
            // while typing: only the OK button follows whether there is a name
            if (self->Ok) {
                if (typed && *typed)
                    self->Ok->activate();
                else
                    self->Ok->deactivate();
            }
            return;
        }
        if (!typed || !*typed) return;
        const std::string path = self->Absolute(typed);
        if (fl_filename_isdir(path.c_str())) {
            self->Chooser->directory(path.c_str());
            input->value("");
            return;
        }
        input->value(path.c_str());
        self->Chooser->hide();
    }
};

} // namespace

bool TFltkOpenDialog::Execute()
{
    const std::string start = initialDir_.empty() ? std::string(".") : initialDir_;
    // The chooser's filter: the entries' labels, separated by TABs.
    std::string labels;
    TFilterFix fix;
    for (const TFileFilter& entry : filters_) {
        labels += (labels.empty() ? "" : "\t") + entry.Description;
        fix.Patterns.push_back(ListPattern(entry.Pattern));
    }
    Fl_File_Chooser chooser(start.c_str(), labels.c_str(), Fl_File_Chooser::CREATE, "Open");
    fix.Chooser = &chooser;
    TTypedName typed{&chooser};
    ForEachWidget(chooser.newButton->window(), [&](Fl_Widget* w) {
        if (auto* list = dynamic_cast<Fl_File_Browser*>(w)) fix.List = list;
        if (auto* choice = dynamic_cast<Fl_Choice*>(w)) fix.Choice = choice;
        if (auto* ok = dynamic_cast<Fl_Return_Button*>(w)) typed.Ok = ok;
        if (auto* name = dynamic_cast<Fl_File_Input*>(w)) {
            name->when(FL_WHEN_CHANGED | FL_WHEN_ENTER_KEY_ALWAYS);
            name->callback(TTypedName::OnNameChanged, &typed);
        }
    });
    if (fix.Choice) {
        fix.ChoiceCallback = fix.Choice->callback();
        fix.ChoiceData = fix.Choice->user_data();
        fix.Choice->callback(TFilterFix::OnChoice, &fix);
    }
    fix.Apply();
    if (!fileName_.empty()) chooser.value(fileName_.c_str());
    chooser.show();
    while (chooser.shown()) Fl::wait();
    const char* chosen = chooser.value();
    if (!chosen || !*chosen) return false;
    char absolute[FL_PATH_MAX];
    fl_filename_absolute(absolute, sizeof absolute, typed.Absolute(chosen).c_str());
    fileName_ = absolute;
    return true;
}

// ---- main window ------------------------------------------------------------------------

TFltkMainWindow::TFltkMainWindow(const TFormDesign& d)
    : Fl_Double_Window(d.Left, d.Top, d.ClientWidth, d.ClientHeight),
      imgBkg(d.imgBkg), btnMakeBin(d.btnMakeBin), btnOpen(d.btnOpen), pbPrubeh(d.pbPrubeh),
      edtPath(d.edtPath, d.Font), stPopis(d.stPopis, d.Font), miGameReading(d.miGameReading),
      caption_(d.Caption)
{
    end();
    label(caption_.c_str());
    // Fixed size, placed where designed.
    size_range(d.ClientWidth, d.ClientHeight, d.ClientWidth, d.ClientHeight);
    position(d.Left, d.Top);
}

int TFltkMainWindow::handle(int event)
{
    if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) {
        miGameReading.Popup();
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

void TFltkMainWindow::AssignApplicationIcon()
{
    // A 32 x 32 picture in the colours of the background, with a dark "V".
    static unsigned char pixels[32 * 32 * 3];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = pixels + 3 * (y * 32 + x);
            const bool stroke = (x - 6 - y / 3 >= 0 && x - 6 - y / 3 < 4 && y > 4 && y < 28) ||
                                (26 - x - y / 3 >= 0 && 26 - x - y / 3 < 4 && y > 4 && y < 28);
            p[0] = stroke ? 0 : static_cast<unsigned char>(255 - x * 8);
            p[1] = stroke ? 0 : 128;
            p[2] = stroke ? 128 : static_cast<unsigned char>(255 - y * 8);
        }
    static Fl_RGB_Image icon(pixels, 32, 32, 3);
    Fl_Window::icon(&icon);
}

// ---- application ------------------------------------------------------------------------

void TFltkApplication::ProcessMessages()
{
    // Fl::check handles what is pending and returns; idle passes happen only in the
    // toolkit's own loop, so the picture stands still.
    Fl::check();
}

void TFltkApplication::SetBusyCursor(bool busy)
{
    if (MainWindow) MainWindow->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    Fl::flush();
}

void TFltkApplication::ShowErrorBox(std::string_view text, std::string_view caption)
{
    const std::string title(caption);
    fl_message_title(title.c_str());
    fl_alert("%s", std::string(text).c_str());
}

void TFltkApplication::ShowTextBox(std::string_view text, std::string_view caption)
{
    fltk::ShowTextBox(text, caption, MainWindow);
}

std::string TFltkApplication::SettingsPath() const
{
    return XdgSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::unique_ptr<TSettingsFile> TFltkApplication::OpenSettings(const std::string& path)
{
    if (path.empty()) return nullptr;
    return std::make_unique<TIniFile>(path);
}

bool TFltkApplication::FileExists(const std::string& path) const
{
    struct stat s;
    return !path.empty() && stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// ---- toolkit ----------------------------------------------------------------------------

TFltkToolkit::TFltkToolkit()
{
    Fl::scheme("none");
    fl_open_display();
}

TFormComponents TFltkToolkit::CreateMainWindow(const TFormDesign& design)
{
    window_ = std::make_unique<TFltkMainWindow>(design);
    application_.MainWindow = window_.get();
    TFltkMainWindow& w = *window_;
    return {w,       w.imgBkg,  w.pbPrubeh, w.edtPath, w.btnMakeBin,
            w.btnOpen, dialog_, w.stPopis, events_,  w.miGameReading};
}

// The application is active while one of its windows has the keyboard focus.
void TFltkToolkit::FollowActivation()
{
    const bool active = Fl::focus() != nullptr;  // FLTK clears it when X focus leaves us
    if (active == active_) return;
    active_ = active;
    if (active && events_.Activate) events_.Activate();
    if (!active && events_.Deactivate) events_.Deactivate();
}

int TFltkToolkit::RunMessageLoop()
{
    window_->show();
    // One idle pass each time the queue has been emptied. While active, the picture that a
    // pass requests is painted before the next pass, paced to about the display's rate.
    constexpr double kFramePeriod = 1.0 / 60.0;
    while (window_->shown()) {
        Fl::wait(active_ ? kFramePeriod : 1e20);
        if (!window_->shown()) break;
        FollowActivation();
        bool done = true;
        if (events_.Idle) events_.Idle(done);
        Fl::flush();
    }
    return 0;
}

} // namespace vantrel::fltk
