// The toolkit layer: the few component kinds the main form uses, as plain interfaces.
//
// The form (vantrel/MainFrm) talks to the platform only through these types, so the same
// form code runs on every backend and, with a fake backend, in unit tests without a display.
//
// How a backend implements it
// ---------------------------
// 1. Implement each component interface below (TImage, TBitmap32, TFlatButton, TProgressBar,
//    TEdit, TStaticText, TOpenDialog, TMenuItem, TApplicationEvents, TFormWindow) and
//    TApplication, usually one small class per kind wrapping the native control.
// 2. Implement TToolkit:
//    - Application(): the one application object (title, pumping, cursor, error box,
//      settings access).
//    - CreateMainWindow(design): build the main window from the design (caption, client
//      size, screen position, the components at design.* places, in design order: the image
//      beneath the two flat buttons, the progress bar, edit and static text above both) and
//      return references to its components. The window is not shown yet. The objects stay
//      owned by the backend and must live until RunMessageLoop() has returned.
//    - RunMessageLoop(): show the main window, dispatch events until it is closed, return the
//      exit code (0).
// 3. The backend's entry point creates its toolkit and returns vantrel::RunVantrel(toolkit,
//    path) (vantrel/Startup.h), which sets the title, creates frmMain (FormCreate runs
//    inside), takes the file named on the command line (its full path, or empty) and runs
//    the loop.
//
// Rules every backend keeps:
// - Events (clicks, menu choices, idle, activate, deactivate) call the callbacks that the form installed,
//   on the GUI thread. The form catches what escapes its handlers itself and calls
//   TApplication::ShowErrorBox, so callbacks never throw into the backend.
// - The idle callback runs once per idle pass of the message loop (the queue has become
//   empty), never inside ProcessMessages().
// - Activate/deactivate follow the application gaining and losing the focus.
// - A click on a disabled button does not call its callback.
// - Strings are UTF-8 on every platform (paths included; a text from a source may hold
//   other bytes and is shown as it is); a Windows backend converts them to and from UTF-16
//   at its calls of the system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// ---- plain data -------------------------------------------------------------------------

struct TColor {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clGray{128, 128, 128};
inline constexpr TColor clNavy{0, 0, 128};

struct TFont {
    std::string Face;       // e.g. "MS Sans Serif"; a backend maps it to a face it has
    int PointSize = 8;      // points at 96 pixels per inch (8 pt = 11-pixel character height)
    bool Bold = false;
    TColor Color = clBlack;
};

struct TPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The form description of the main window: everything a backend needs to build it.
struct TFormDesign {
    std::string Caption;
    int ClientWidth = 0, ClientHeight = 0;
    int Left = 0, Top = 0;          // position on the screen, not centred
    TFont Font;                     // the window's font (edit, static text)
    TPlace imgBkg, btnMakeBin, btnOpen, pbPrubeh, edtPath, stPopis;
    TFont ButtonFont;               // the flat buttons' font (they show no caption)
    std::string FilterDescription;  // the open dialog's one filter entry
    std::string FilterPattern;      // "*.cpp"
    std::string miGameReading;      // the caption of the window menu's checkable item
};

// ---- components -------------------------------------------------------------------------

// A 32-bit work bitmap with direct row access and text drawing on it.
// Pixel words are little-endian: bytes in memory blue, green, red, fourth byte.
class TBitmap32 {
public:
    virtual ~TBitmap32() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Width() words of row y, rows top-down (row 0 is the top row).
    virtual std::uint32_t* Row(int y) = 0;
    // Following text is drawn without a filled box behind it.
    virtual void SetTransparentText() = 0;
    virtual void SetFont(const TFont& font) = 0;
    // Extent of the text in the current font, in pixels.
    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
    // Draws the text with its top-left corner at (x, y) in the current font and colour.
    // Parts outside the bitmap are clipped; x may be negative.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
};

// The image control behind the other controls; it shows its own picture and repaints from it.
class TImage {
public:
    virtual int Width() const = 0;    // the control's size
    virtual int Height() const = 0;
    virtual int PictureWidth() const = 0;   // the size of the control's own picture
    virtual int PictureHeight() const = 0;
    virtual void SetPictureSize(int width, int height) = 0;
    // A new work bitmap (contents undefined); released by its owner.
    virtual std::unique_ptr<TBitmap32> NewBitmap(int width, int height) = 0;
    // Copies the bitmap into the control's picture and requests a repaint.
    virtual void Assign(TBitmap32& bitmap) = 0;

protected:
    ~TImage() = default;
};

// A flat, transparent button without caption or glyph.
class TFlatButton {
public:
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetOnClick(std::function<void()> handler) = 0;

protected:
    ~TFlatButton() = default;
};

// A smooth (continuous) progress bar.
class TProgressBar {
public:
    virtual int Min() const = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    virtual void SetMin(int value) = 0;
    virtual void SetMax(int value) = 0;
    virtual void SetPosition(int value) = 0;

protected:
    ~TProgressBar() = default;
};

// A read-only one-line edit.
class TEdit {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;

protected:
    ~TEdit() = default;
};

// A static text with a sunken border.
class TStaticText {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(std::string_view text) = 0;
    // True when the text shows whole on the control's one line, in its font.
    virtual bool Fits(std::string_view text) const = 0;
    // A click with the main mouse button on the text.
    virtual void SetOnClick(std::function<void()> handler) = 0;

protected:
    ~TStaticText() = default;
};

// One entry of the open-file dialog's filter: "OFP files (*.CPP)" and "*.cpp"; several
// patterns are separated by ';' ("*.cpp;*.ext"), and "*.*" stands for every file.
struct TFileFilter {
    std::string Description;
    std::string Pattern;  // backends match it in any letter case
};

// A modal open-file dialog with its filter entries, the first one selected. It accepts typed
// names that do not exist.
class TOpenDialog {
public:
    virtual void SetFilter(const std::vector<TFileFilter>& entries) = 0;
    virtual std::string InitialDir() const = 0;
    virtual void SetInitialDir(std::string_view folder) = 0;  // empty: the platform's default
    virtual std::string FileName() const = 0;                 // full path after Execute()
    virtual void SetFileName(std::string_view name) = 0;
    // Shows the dialog; true when the user confirmed a name.
    virtual bool Execute() = 0;

protected:
    ~TOpenDialog() = default;
};

// A checkable item of the window's own menu: on Windows the title bar's system menu, on
// Linux the menu that a right click anywhere in the window opens. It starts unchecked; a
// choice of it calls the handler and leaves the check mark to the handler.
class TMenuItem {
public:
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual void SetOnClick(std::function<void()> handler) = 0;

protected:
    ~TMenuItem() = default;
};

// The application's idle, activate and deactivate events.
class TApplicationEvents {
public:
    // done starts true; a handler that leaves it true lets the loop wait for the next event.
    virtual void SetOnIdle(std::function<void(bool& done)> handler) = 0;
    virtual void SetOnActivate(std::function<void()> handler) = 0;
    virtual void SetOnDeactivate(std::function<void()> handler) = 0;

protected:
    ~TApplicationEvents() = default;
};

// The main window itself.
class TFormWindow {
public:
    // Gives the window the application's icon.
    virtual void AssignApplicationIcon() = 0;

protected:
    ~TFormWindow() = default;
};

// Access to one INI settings file, open for the life of this object.
class TSettingsFile {
public:
    virtual ~TSettingsFile() = default;
    // The value, or def when the file, the section or the key is missing.
    virtual std::string ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) = 0;
    // Replaces or adds the one key, creating file and section when missing, leaving the
    // rest of the file as it was. Throws std::runtime_error("Unable to write to PATH")
    // when the file cannot be written.
    virtual void WriteString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
};

class TApplication {
public:
    virtual std::string Title() const = 0;
    virtual void SetTitle(std::string_view title) = 0;
    // Handles every pending event, then returns at once: no waiting, no idle pass.
    virtual void ProcessMessages() = 0;
    // The hourglass over the whole application while on.
    virtual void SetBusyCursor(bool busy) = 0;
    // The standard error report: a modal box with the text, the caption, an error icon and
    // an OK button.
    virtual void ShowErrorBox(std::string_view text, std::string_view caption) = 0;
    // A modal, resizable box that fits the work area of the main window's screen: the text
    // (lines joined by '\n') in a read-only field that scrolls both ways, a Copy button that
    // puts the whole text on the clipboard, and a button that closes the box, as Esc and
    // Enter do.
    virtual void ShowTextBox(std::string_view text, std::string_view caption) = 0;
    // Where the settings file lives on this platform (full path).
    virtual std::string SettingsPath() const = 0;
    // Sets up access to the settings file; nullptr when that cannot be done.
    virtual std::unique_ptr<TSettingsFile> OpenSettings(const std::string& path) = 0;
    // True when a file (not a folder) exists at the path.
    virtual bool FileExists(const std::string& path) const = 0;

protected:
    ~TApplication() = default;
};

// The components of the main window, owned by the backend.
struct TFormComponents {
    TFormWindow& Window;
    TImage& imgBkg;
    TProgressBar& pbPrubeh;
    TEdit& edtPath;
    TFlatButton& btnMakeBin;
    TFlatButton& btnOpen;
    TOpenDialog& odlgCPP;
    TStaticText& stPopis;
    TApplicationEvents& App;
    TMenuItem& miGameReading;
};

class TToolkit {
public:
    virtual TApplication& Application() = 0;
    // Builds the (hidden) main window; see the comment at the top.
    virtual TFormComponents CreateMainWindow(const TFormDesign& design) = 0;
    // Shows the main window and runs the message loop until it is closed.
    virtual int RunMessageLoop() = 0;

protected:
    ~TToolkit() = default;
};

} // namespace vantrel
