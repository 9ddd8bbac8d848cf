#include "MainFrm.h"

#include "Background.h"
#include "FormDesign.h"
#include "GameReadingReport.h"
#include "Settings.h"
#include "vantrel/support/FileIO.h"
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
    odlgCPP.SetFilter({{design.FilterDescription, design.FilterPattern}});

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
    if (GameReading) UseDialogFilter();
    ShadePhase = 0;
    ResizeBackground();
}

void TfrmMain::btnOpenClick()
{
    stPopis.SetCaption("");
    ReportText.clear();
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
    if (GameReading) {
        MakeBinAsTheGameReads();
        return;
    }
    if (!HasSourceExtension(SourcePath)) return;
    // The decimal separator needs no setting here: the compiler's number conversions
    // never consult the locale, so '.' is the decimal point whatever the user's settings.
    Converter.SourcePath = SourcePath;
    Converter.TargetPath = TargetPath;
    ReportText.clear();
    // No one sees a warning here: none is looked for, so the lints cost nothing.
    Converter.ConvertFile(SourcePath, TargetPath, *this, TRunOptions{.Warnings = 0});
}

// Any file, as vantrelc converts it (description.ext to description.bin); a file that
// cannot be read or written, or any other failure of the run, is told on the status line,
// as vantrelc tells it.
void TfrmMain::MakeBinAsTheGameReads()
{
    Converter.SourcePath = SourcePath;
    Converter.TargetPath = TargetPath;
    ReportText.clear();
    if (Application.FileExists(SourcePath) && IsSameFile(SourcePath, TargetPath)) {
        const TFaultReport refusal = SelfTargetReport(SourcePath);
        ShowOutcome(refusal.Status, refusal.Box);
        return;
    }
    TRunResult result;
    try {
        result = Converter.ConvertFile(SourcePath, TargetPath, *this, GameReadingOptions());
    } catch (const TFileError& e) {
        const TFaultReport fault = FileFaultReport(e, SourcePath);
        ShowOutcome(fault.Status, fault.Box);
        return;
    } catch (const std::bad_alloc&) {
        const TFaultReport fault = RunFaultReport("Out of memory", SourcePath);
        ShowOutcome(fault.Status, fault.Box);
        return;
    } catch (const std::exception& e) {
        const TFaultReport fault = RunFaultReport(e.what(), SourcePath);
        ShowOutcome(fault.Status, fault.Box);
        return;
    }
    ShowOutcome(GameReadingStatus(result, GetStatus(), SourcePath), RunReportText(result, GetStatus(), SourcePath));
}

// The status line of game reading: when there is more to tell, it shows what fits of the
// status and leads to the box.
void TfrmMain::ShowOutcome(const std::string& status, std::string box)
{
    ReportText = std::move(box);
    if (ReportText.empty()) {
        SetStatus(status);
        return;
    }
    SetStatus(FittedStatus(status, kClickHere, [this](std::string_view text) { return stPopis.Fits(text); }));
}

// The dialog offers what each reading converts.
void TfrmMain::UseDialogFilter()
{
    const TFormDesign design = MainFormDesign();
    odlgCPP.SetFilter(GameReading ? GameReadingFilters() : std::vector<TFileFilter>{{design.FilterDescription, design.FilterPattern}});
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
    UseDialogFilter();
    auto settings = Application.OpenSettings(Application.SettingsPath());
    if (!settings) return;
    settings->WriteString(kSettingsSection, kSettingsGameReading, GameReading ? "1" : "0");
}

void TfrmMain::stPopisClick()
{
    if (ReportText.empty()) return;
    Application.ShowTextBox(ReportText, Application.Title());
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
