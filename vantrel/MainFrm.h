// The main form: the window's state, its event handlers, the background painting and the
// window's side of a conversion run.
#pragma once

#include "TestHold.h"
#include "vantrel/compiler/Converter.h"
#include "vantrel/toolkit/Toolkit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

// The components (TFormComponents, listed once in the toolkit layer) are the form's own
// members, as the backend made them.
class TfrmMain final : public TConversionHost, public TFormComponents {
public:
    // Takes the components the backend made from the form description and installs the
    // handlers; FormCreate is not called yet (see Create).
    TfrmMain(TApplication& application, const TFormComponents& components);
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // The form's creation: FormCreate, with an escaping error shown by the error report.
    void Create();
    // A file named on the command line, taken as if it had been chosen in the dialog; a
    // name that is no existing file leaves the window as it is.
    void OpenFromCommandLine(const std::string& path);

    // Animation state.
    bool Animating = false;
    std::uint8_t ShadePhase = 0;
    std::int32_t ShadeStep = 0;

    // The chosen source and its output.
    std::string SourcePath;
    std::string TargetPath;

    // The compiler's state for a run.
    TConverter Converter;

    // Game reading: "Make BIN" reads any file as vantrelc does with no options, and the
    // status line, fitted to its one line, leads to a box with all that vantrelc tells.
    bool GameReading = false;
    // The box of the last run in game reading: its warnings, notes and error; empty when it
    // had none.
    std::string ReportText;

    // Event handlers.
    void FormCreate();
    void btnOpenClick();
    void btnMakeBinClick();
    void AppIdle(bool& Done);
    void AppActivate();
    void AppDeactivate();
    void miGameReadingClick();
    void stPopisClick();

    void ResizeBackground();
    void PaintBackground();

    // TConversionHost.
    void RunStarted() override;
    void SetStatus(std::string_view text) override;
    std::string GetStatus() override;
    void SetProgressMax(std::int32_t n) override;
    void SetProgress(std::int32_t n) override;
    void ProcessMessages() override;
    void RunFinished() override;

    // The standard error report for an error that escaped a handler.
    void ShowException(std::string_view message);

private:
    // Runs a handler the way the application does: an escaping error goes to the report.
    template <class Handler>
    void Dispatch(Handler&& handler);
    void ChooseSource(const std::string& path);
    void UseDialogFilter();
    void MakeBinAsTheGameReads();
    void ShowOutcome(const std::string& status, std::string box);

    TApplication& Application;
    TTestHold TestHold = TestHoldFromEnvironment();  // end-to-end tests only, see TestHold.h
};

// The one main form, while the program runs.
extern TfrmMain* frmMain;

// The text of the error report: a '.' is added when the last byte sorts above '.'.
std::string ErrorReportText(std::string_view message);

} // namespace vantrel
