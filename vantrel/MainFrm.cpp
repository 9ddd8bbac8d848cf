#include "MainFrm.h"

#include "Background.h"
#include "FormDesign.h"
#include "GameReadingReport.h"
#include "Settings.h"
#include "vantrel/support/Paths.h"

#include <exception>
#include <new>

namespace vantrel {

TfrmMain* frmMain = nullptr;

std::string ErrorReportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

// ---- creation and dispatch --------------------------------------------------------------

TfrmMain::TfrmMain(TApplication& application, const TFormComponents& components)
    : TFormComponents(components), Application(application)
{
    // The component settings of the form description that the handlers rely on.
    const TFormDesign design = MainFormDesign();
    pbPrubeh.SetMin(0);
    pbPrubeh.SetMax(100);
    pbPrubeh.SetPosition(0);
    edtPath.SetText("");
    stPopis.SetCaption("");
    odlgCPP.SetFilter(design.FilterDescription, design.FilterPattern);

    btnOpen.SetOnClick([this] { Dispatch([this] { btnOpenClick(); }); });
    btnMakeBin.SetOnClick([this] { Dispatch([this] { btnMakeBinClick(); }); });
    App.SetOnIdle([this](bool& done) { Dispatch([this, &done] { AppIdle(done); }); });
    App.SetOnActivate([this] { Dispatch([this] { AppActivate(); }); });
    App.SetOnDeactivate([this] { Dispatch([this] { AppDeactivate(); }); });
    miGameReading.SetOnClick([this] { Dispatch([this] { miGameReadingClick(); }); });
    stPopis.SetOnClick([this] { Dispatch([this] { stPopisClick(); }); });
}

void TfrmMain::Create()
{
    Dispatch([this] { FormCreate(); });
}

void TfrmMain::OpenFromCommandLine(const std::string& path)
{
    Dispatch([this, &path] {
        if (!Application.FileExists(path)) return;
        edtPath.SetText(path);
        ChooseSource(path);
    });
    // The first picture showed Make BIN greyed, and a window that opens without being made
    // active (a desktop that keeps the focus elsewhere) paints no other until it is; also
    // when the settings could not be written, since the choice stands then too.
    if (btnMakeBin.Enabled()) Dispatch([this] { PaintBackground(); });
}

template <class Handler>
void TfrmMain::Dispatch(Handler&& handler)
{
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowException("Out of memory");
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
}

void TfrmMain::ShowException(std::string_view message)
{
    Application.ShowErrorBox(ErrorReportText(message), Application.Title());
}

// ---- handlers ---------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    ShadeStep = 1;
    Window.AssignApplicationIcon();
    btnMakeBin.SetEnabled(false);
    SourcePath.clear();
    TargetPath.clear();
    if (auto settings = Application.OpenSettings(Application.SettingsPath())) {
        odlgCPP.SetInitialDir(settings->ReadString(kSettingsSection, kSettingsLastPath, ""));
        GameReading = settings->ReadString(kSettingsSection, kSettingsGameReading, "") == "1";
    }
    miGameReading.SetChecked(GameReading);
    ShadePhase = 0;
    ResizeBackground();
}

void TfrmMain::btnOpenClick()
{
    stPopis.SetCaption("");
    WarningsText.clear();
    odlgCPP.SetFileName("");
    if (odlgCPP.Execute()) edtPath.SetText(odlgCPP.FileName());
    ChooseSource(edtPath.Text());
}

// The dialog's choice (or the command line's) once it is in edtPath.
void TfrmMain::ChooseSource(const std::string& path)
{
    SourcePath = path;
    if (!Application.FileExists(SourcePath)) return;
    btnMakeBin.SetEnabled(true);
    TargetPath = TargetPathFor(SourcePath);
    auto settings = Application.OpenSettings(Application.SettingsPath());
    if (!settings) return;
    settings->WriteString(kSettingsSection, kSettingsLastPath, FolderOf(TargetPath));
}

void TfrmMain::btnMakeBinClick()
{
    if (!HasSourceExtension(SourcePath)) return;
    // The decimal separator needs no setting here: the compiler's number conversions
    // never consult the locale, so '.' is the decimal point whatever the user's settings.
    Converter.SourcePath = SourcePath;
    Converter.TargetPath = TargetPath;
    WarningsText.clear();
    if (!GameReading) {
        // No one sees a warning here: none is looked for, so the lints cost nothing.
        Converter.ConvertFile(SourcePath, TargetPath, *this, TRunOptions{.Warnings = 0});
        return;
    }
    // Exactly what vantrelc does with no options; its lints are its own.
    const TRunResult result = Converter.ConvertFile(
        SourcePath, TargetPath, *this,
        TRunOptions{.Preprocess = true, .Lenient = true,
                    .Warnings = LenientWarnings() | BitOf(TWarningKind::MacroRedefined) |
                                BitOf(TWarningKind::ConstantRedefined)});
    SetStatus(GameReadingStatus(result, GetStatus(), SourcePath));
    if (result.Compiled && result.WarningCount > 0) WarningsText = WarningsBoxText(result, SourcePath);
}

void TfrmMain::AppIdle(bool& /*Done: stays true, the loop waits for the next event*/)
{
    if (!Animating) return;
    ShadePhase = static_cast<std::uint8_t>(ShadePhase + static_cast<std::uint8_t>(ShadeStep));
    if (ShadePhase == 255) ShadeStep = -1;
    if (ShadePhase == 0) ShadeStep = 1;
    PaintBackground();
}

void TfrmMain::AppActivate() { Animating = true; }

void TfrmMain::AppDeactivate() { Animating = false; }

// The setting is written only here, so a user who never changes the mode never has it.
void TfrmMain::miGameReadingClick()
{
    GameReading = !GameReading;
    miGameReading.SetChecked(GameReading);
    auto settings = Application.OpenSettings(Application.SettingsPath());
    if (!settings) return;
    settings->WriteString(kSettingsSection, kSettingsGameReading, GameReading ? "1" : "0");
}

void TfrmMain::stPopisClick()
{
    if (WarningsText.empty()) return;
    Application.ShowInfoBox(WarningsText, Application.Title());
}

// ---- background -------------------------------------------------------------------------

void TfrmMain::ResizeBackground()
{
    imgBkg.SetPictureSize(imgBkg.Width(), imgBkg.Height());
    PaintBackground();
}

void TfrmMain::PaintBackground()
{
    const auto work = imgBkg.NewBitmap(imgBkg.PictureWidth(), imgBkg.PictureHeight());
    FillGradient(*work, imgBkg.Width(), imgBkg.Height(), ShadePhase);
    DrawBackgroundTexts(*work, btnOpen.Enabled(), btnMakeBin.Enabled());
    imgBkg.Assign(*work);
}

// ---- the window as host of a run --------------------------------------------------------

void TfrmMain::RunStarted()
{
    btnMakeBin.SetEnabled(false);
    btnOpen.SetEnabled(false);
    Application.SetBusyCursor(true);
    TestHold.Pending = !TestHold.Path.empty();
}

void TfrmMain::SetStatus(std::string_view text) { stPopis.SetCaption(text); }

std::string TfrmMain::GetStatus() { return stPopis.Caption(); }

void TfrmMain::SetProgressMax(std::int32_t n) { pbPrubeh.SetMax(n); }

void TfrmMain::SetProgress(std::int32_t n) { pbPrubeh.SetPosition(n); }

void TfrmMain::ProcessMessages()
{
    Application.ProcessMessages();
    if (!TestHold.Pending) return;
    TestHold.Pending = false;
    HoldWhileFileExists(TestHold.Path, [this] { Application.ProcessMessages(); });
}

void TfrmMain::RunFinished()
{
    Application.SetBusyCursor(false);
    btnMakeBin.SetEnabled(true);
    btnOpen.SetEnabled(true);
}

} // namespace vantrel
