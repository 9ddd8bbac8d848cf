// A toolkit without a display: components that remember what the form did to them, and
// hooks for the tests to act as the user and the message loop.
#pragma once

#include "vantrel/Settings.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/toolkit/Toolkit.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::fake {

// One TextOut call as the bitmap saw it.
struct TTextOp {
    int X = 0, Y = 0;
    std::string Text;
    TFont Font;
    bool Transparent = false;
};

// Text extent of the fake font: 6 pixels per byte, 13 pixels high.
inline constexpr int kCharWidth = 6;
inline constexpr int kTextHeight = 13;

class TFakeBitmap : public TBitmap32 {
public:
    TFakeBitmap(int w, int h) : width_(w), height_(h), pixels_(std::size_t(w) * h, 0xDEADBEEF) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::uint32_t* Row(int y) override { return pixels_.data() + std::size_t(y) * width_; }
    void SetTransparentText() override { transparent_ = true; }
    void SetFont(const TFont& font) override { font_ = font; }
    int TextWidth(std::string_view t) override { return kCharWidth * int(t.size()); }
    int TextHeight(std::string_view) override { return kTextHeight; }
    void TextOut(int x, int y, std::string_view t) override
    {
        Texts.push_back({x, y, std::string(t), font_, transparent_});
    }
    std::uint32_t Pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

    std::vector<TTextOp> Texts;

private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    TFont font_;
    bool transparent_ = false;
};

class TFakeImage : public TImage {
public:
    int Width() const override { return 369; }
    int Height() const override { return 156; }
    int PictureWidth() const override { return pictureWidth; }
    int PictureHeight() const override { return pictureHeight; }
    void SetPictureSize(int w, int h) override { pictureWidth = w, pictureHeight = h; }
    std::unique_ptr<TBitmap32> NewBitmap(int w, int h) override
    {
        return std::make_unique<TFakeBitmap>(w, h);
    }
    void Assign(TBitmap32& bitmap) override
    {
        Shown = std::make_unique<TFakeBitmap>(static_cast<TFakeBitmap&>(bitmap));
        ++Assigns;
    }

    int pictureWidth = 0, pictureHeight = 0;
    std::unique_ptr<TFakeBitmap> Shown;
    int Assigns = 0;
};

class TFakeButton : public TFlatButton {
public:
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }
    void SetOnClick(std::function<void()> h) override { handler = std::move(h); }
    // A user's click: a disabled button ignores it.
    void Click()
    {
        if (enabled && handler) handler();
    }
    bool enabled = true;
    std::function<void()> handler;
};

class TFakeProgress : public TProgressBar {
public:
    int Min() const override { return min; }
    int Max() const override { return max; }
    int Position() const override { return position; }
    void SetMin(int v) override { min = v; }
    void SetMax(int v) override { max = v; }
    void SetPosition(int v) override { position = v; }
    int min = -1, max = -1, position = -1;
};

class TFakeEdit : public TEdit {
public:
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    std::string text = "(unset)";
};

class TFakeStatic : public TStaticText {
public:
    std::string Caption() const override { return caption; }
    void SetCaption(std::string_view t) override { caption = t; }
    // The fake font's width against the room inside the sunken border.
    bool Fits(std::string_view t) const override { return kCharWidth * int(t.size()) <= kStatusRoom; }
    void SetOnClick(std::function<void()> h) override { handler = std::move(h); }
    void Click()
    {
        if (handler) handler();
    }
    static constexpr int kStatusRoom = 364;
    std::string caption = "(unset)";
    std::function<void()> handler;
};

class TFakeMenuItem : public TMenuItem {
public:
    bool Checked() const override { return checked; }
    void SetChecked(bool c) override { checked = c; }
    void SetOnClick(std::function<void()> h) override { handler = std::move(h); }
    // The user picks the item.
    void Click()
    {
        if (handler) handler();
    }
    bool checked = false;
    std::function<void()> handler;
};

// The user's answer to the next showing of the dialog.
struct TDialogAnswer {
    bool Confirm = false;
    std::string FileName;
};

class TFakeDialog : public TOpenDialog {
public:
    void SetFilter(const std::vector<TFileFilter>& entries) override
    {
        filters = entries;
        description = entries.empty() ? "" : entries[0].Description;
        pattern = entries.empty() ? "" : entries[0].Pattern;
    }
    std::string InitialDir() const override { return initialDir; }
    void SetInitialDir(std::string_view f) override { initialDir = f; }
    std::string FileName() const override { return fileName; }
    void SetFileName(std::string_view n) override { fileName = n; }
    bool Execute() override
    {
        ++shown;
        namesAtOpen.push_back(fileName);
        if (next.Confirm) fileName = next.FileName;
        return next.Confirm;
    }
    std::vector<TFileFilter> filters;
    std::string description, pattern, initialDir, fileName;  // of the first entry
    TDialogAnswer next;
    int shown = 0;
    std::vector<std::string> namesAtOpen;
};

class TFakeEvents : public TApplicationEvents {
public:
    void SetOnIdle(std::function<void(bool&)> h) override { idle = std::move(h); }
    void SetOnActivate(std::function<void()> h) override { activate = std::move(h); }
    void SetOnDeactivate(std::function<void()> h) override { deactivate = std::move(h); }
    // One idle pass; gives the Done flag the handler left.
    bool Idle()
    {
        bool done = true;
        if (idle) idle(done);
        return done;
    }
    std::function<void(bool&)> idle;
    std::function<void()> activate, deactivate;
};

class TFakeWindow : public TFormWindow {
public:
    void AssignApplicationIcon() override { iconAssigned = true; }
    bool iconAssigned = false;
};

// An error box or a text box as the form asked for it.
struct TErrorBox {
    std::string Text, Caption;
};

class TFakeApplication : public TApplication {
public:
    std::string Title() const override { return title; }
    void SetTitle(std::string_view t) override { title = t; }
    void ProcessMessages() override
    {
        ++pumps;
        if (onPump) onPump();
    }
    void SetBusyCursor(bool b) override
    {
        busy = b;
        cursorChanges.push_back(b);
    }
    void ShowErrorBox(std::string_view text, std::string_view caption) override
    {
        errors.push_back({std::string(text), std::string(caption)});
    }
    void ShowTextBox(std::string_view text, std::string_view caption) override
    {
        boxes.push_back({std::string(text), std::string(caption)});
    }
    std::string SettingsPath() const override { return settingsPath; }
    std::unique_ptr<TSettingsFile> OpenSettings(const std::string& path) override
    {
        ++settingsOpened;
        if (settingsUnavailable) return nullptr;
        return std::make_unique<TIniFile>(path);
    }
    bool FileExists(const std::string& path) const override
    {
        std::error_code ec;
        return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
    }

    std::string title, settingsPath;
    bool busy = false, settingsUnavailable = false;
    std::vector<bool> cursorChanges;
    std::vector<TErrorBox> errors, boxes;
    std::function<void()> onPump;
    int pumps = 0, settingsOpened = 0;
};

class TFakeToolkit : public TToolkit {
public:
    TApplication& Application() override { return app; }
    TFormComponents CreateMainWindow(const TFormDesign& d) override
    {
        design = d;
        return {window, imgBkg, pbPrubeh, edtPath, btnMakeBin, btnOpen, odlgCPP, stPopis, App, miGameReading};
    }
    int RunMessageLoop() override
    {
        if (loop) loop();
        return 0;
    }

    TFakeApplication app;
    TFakeWindow window;
    TFakeImage imgBkg;
    TFakeProgress pbPrubeh;
    TFakeEdit edtPath;
    TFakeButton btnMakeBin, btnOpen;
    TFakeDialog odlgCPP;
    TFakeStatic stPopis;
    TFakeEvents App;
    TFakeMenuItem miGameReading;
    TFormDesign design;
    std::function<void()> loop;
};

} // namespace vantrel::fake
