// The converter window on Linux. `vantrel FILE` opens with FILE chosen.
#include "vantrel/Startup.h"
#include "vantrel/support/TempFiles.h"
#include "FltkToolkit.h"

#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    vantrel::InstallTempFileCleanup();  // a Ctrl+C in the terminal leaves no half-saved file
    std::string path;
    if (argc > 1 && argv[1][0] != '\0') {
        // A full path, as the dialog would give it.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(argv[1], ec);
        path = ec ? std::string(argv[1]) : full.lexically_normal().string();
    }
    vantrel::fltk::TFltkToolkit toolkit;
    return vantrel::RunVantrel(toolkit, path);
}
