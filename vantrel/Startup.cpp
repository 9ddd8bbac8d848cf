#include "Startup.h"

#include "FormDesign.h"
#include "MainFrm.h"

namespace vantrel {

int RunVantrel(TToolkit& toolkit, const std::string& commandLinePath)
{
    TApplication& application = toolkit.Application();
    application.SetTitle(kAppTitle);
    const TFormComponents components = toolkit.CreateMainWindow(MainFormDesign());
    TfrmMain form(application, components);
    frmMain = &form;
    form.Create();
    if (!commandLinePath.empty()) form.OpenFromCommandLine(commandLinePath);
    const int exitCode = toolkit.RunMessageLoop();
    frmMain = nullptr;
    return exitCode;
}

} // namespace vantrel
