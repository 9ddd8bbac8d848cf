// The command line of vantrelc: what the user asked for, or why it cannot be done.
#pragma once

#include "vantrel/text/Diagnostics.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrelc {

// --color=WHEN
enum class TColourWhen { Auto, Always, Never };

struct TCliOptions {
    std::vector<std::string> Paths;    // sources and folders, in the order given
    std::optional<std::string> Output; // -o FILE: the target of the single source ("-": standard output with -d)
    bool CheckOnly = false;            // --check: compile, write nothing
    bool Quiet = false;                // -q: errors (and warnings) only
    bool Plain = false;                // --plain: read exactly as the window does by default
    bool WarningsAsErrors = false;     // --warnings-as-errors, -Werror: a source with a warning fails
    // The kinds of warnings looked for: -Wno-NAME takes one out, -WNAME puts it back,
    // --no-warnings takes all out.
    vantrel::TWarningSet Warnings = vantrel::kAllWarnings;
    // -Werror=NAME makes one kind fail the source, -Wno-error=NAME keeps it a warning (also
    // with -Werror); the last one given for a kind wins.
    vantrel::TWarningSet ErrorKinds = 0;
    vantrel::TWarningSet NoErrorKinds = 0;
    TColourWhen Colour = TColourWhen::Auto;  // --color=auto|always|never
    unsigned Jobs = 0;                 // -j N; 0 = one per core
    unsigned Threads = 0;              // --threads N for one large source; 0 = one per core for a single source
    bool Decompile = false;            // -d: .bin files back to source text
    bool Force = false;                // --force: -d replaces existing files
    bool Lossy = false;                // --lossy: -d writes inexact entries too
    bool PrintPreprocessed = false;    // -E: print the preprocessed text of the one source
    std::vector<std::string> IncludeDirs;  // -I DIR, in order
    std::vector<std::string> Defines;      // -D NAME[=TEXT]
    bool Snippets = false;             // --snippets: the source line and a caret under each place
    bool Help = false;
    bool Version = false;
};

struct TParseResult {
    TCliOptions Options;
    std::string Error; // non-empty: a usage error, said in one line
};

// Reads the arguments after the program name. "-h", "--help" and on Windows "/?" ask for
// the usage text. "--" ends the options; "-o", "-j" and "--threads" take
// their value from the next argument or from the rest of the same one ("-j4"), and so do
// "-I" and "-D". "-W" takes its name from the same argument only ("-Werror=NAME" too).
TParseResult ParseArguments(const std::vector<std::string>& args);

// The kinds whose warnings fail a source.
vantrel::TWarningSet FailingWarnings(const TCliOptions& options);

// The text of --help.
std::string UsageText();
// The line of --version (without its line end).
std::string VersionText();

} // namespace vantrelc
