#include "Options.h"

#include "vantrel/Version.h"

#include <charconv>
#include <string_view>

namespace vantrelc {

namespace {

// A job count: a plain decimal number from 1 up.
std::optional<unsigned> ParseJobs(std::string_view text)
{
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

// Cursor over the argument list, so an option can take its value from the next one.
struct TArgReader {
    const std::vector<std::string>& args;
    std::size_t next = 0;

    bool AtEnd() const { return next >= args.size(); }
    const std::string& Take() { return args[next++]; }
};

// The value of a short option: the rest of the argument ("-j4") or the next argument.
std::optional<std::string> OptionValue(TArgReader& reader, std::string_view arg)
{
    if (arg.size() > 2)
        return std::string(arg.substr(2));
    if (reader.AtEnd())
        return std::nullopt;
    return reader.Take();
}

// "/?", the help switch of Windows programs; elsewhere a path like any other.
bool IsWindowsHelp(std::string_view arg)
{
#ifdef _WIN32
    return arg == "/?";
#else
    (void)arg;
    return false;
#endif
}

} // namespace

TParseResult ParseArguments(const std::vector<std::string>& args)
{
    TParseResult result;
    TCliOptions& options = result.Options;
    TArgReader reader{args};
    bool optionsEnded = false;

    while (!reader.AtEnd()) {
        const std::string& arg = reader.Take();
        if (optionsEnded || arg.size() < 2 || (arg[0] != '-' && !IsWindowsHelp(arg))) {
            options.Paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h" || IsWindowsHelp(arg)) {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else if (arg == "--check") {
            options.CheckOnly = true;
        } else if (arg == "-d") {
            options.Decompile = true;
        } else if (arg == "--force") {
            options.Force = true;
        } else if (arg == "--lossy") {
            options.Lossy = true;
        } else if (arg == "-q") {
            options.Quiet = true;
        } else if (arg == "--plain") {
            options.Plain = true;
        } else if (arg == "--warnings-as-errors") {
            options.WarningsAsErrors = true;
        } else if (arg == "--no-warnings") {
            options.NoWarnings = true;
        } else if (arg == "--snippets") {
            options.Snippets = true;
        } else if (arg == "-E") {
            options.PrintPreprocessed = true;
        } else if (arg.starts_with("-I") || arg.starts_with("-D")) {
            auto value = OptionValue(reader, arg);
            if (!value || value->empty()) {
                result.Error = "option " + arg.substr(0, 2) + (arg[1] == 'I' ? " needs a folder" : " needs NAME[=TEXT]");
                return result;
            }
            (arg[1] == 'I' ? options.IncludeDirs : options.Defines).push_back(*value);
        } else if (arg.starts_with("-o")) {
            auto value = OptionValue(reader, arg);
            if (!value || value->empty()) {
                result.Error = "option -o needs a file name";
                return result;
            }
            if (options.Output) {
                result.Error = "option -o given more than once";
                return result;
            }
            options.Output = *value;
        } else if (arg.starts_with("-j")) {
            auto value = OptionValue(reader, arg);
            auto jobs = value ? ParseJobs(*value) : std::nullopt;
            if (!jobs) {
                result.Error = "option -j needs a number of at least 1";
                return result;
            }
            options.Jobs = *jobs;
        } else {
            result.Error = "unknown option " + arg;
            return result;
        }
    }

    if (options.Help || options.Version)
        return result;
    if (options.Paths.empty())
        result.Error = "no source given";
    else if (options.Output && options.Paths.size() != 1)
        result.Error = "option -o takes a single source";
    else if ((options.Force || options.Lossy) && !options.Decompile)
        result.Error = std::string("option ") + (options.Force ? "--force" : "--lossy") + " goes with -d";
    else if (options.PrintPreprocessed && options.Paths.size() != 1)
        result.Error = "option -E takes a single source";
    else if (options.PrintPreprocessed && options.Plain)
        result.Error = "options -E and --plain exclude each other";
    return result;
}

std::string UsageText()
{
    return "Usage: vantrelc [options] PATH...\n"
           "Converts source configs into binarized configs (NAME.bin beside them).\n"
           "A PATH that is a file is read whatever its extension (config.cpp,\n"
           "description.ext, a header); a folder stands for every .cpp file below it.\n"
           "\n"
           "Options:\n"
           "  -o FILE     write the binarized config to FILE (one source only);\n"
           "              -o - writes it to standard output (not a terminal)\n"
           "  -d          decompile: write each .bin (or every .bin below a folder) back\n"
           "              as source text, NAME.cpp beside it; -o FILE names the text of\n"
           "              a single .bin, -o - writes it to standard output\n"
           "  --force     with -d: replace existing files (never replaced without it)\n"
           "  --lossy     with -d: write a config even where some entry cannot be\n"
           "              written back exactly\n"
           "  --check     compile (with -d: read and check) only; write nothing\n"
           "  -j N        convert up to N files at once (default: one per core)\n"
           "  -q          print errors and warnings only\n"
           "  --plain     read exactly as the window does: no preprocessing, no lenient\n"
           "              reading\n"
           "  --warnings-as-errors\n"
           "              a source that needs a lenient reading fails\n"
           "  --no-warnings\n"
           "              do not show the warnings of lenient readings\n"
           "  -E          print the preprocessed text of the one source and stop\n"
           "  -I DIR      search includes in DIR too (after the folders of the including\n"
           "              files, before the folders above the source)\n"
           "  -D NAME[=TEXT]  define a macro (TEXT defaults to 1)\n"
           "  --snippets  show the source line and hints of an error on standard error\n"
           "              (the default when standard error is a terminal)\n"
#ifdef _WIN32
           "  -h, --help, /?\n"
           "              show this text\n"
#else
           "  -h, --help  show this text\n"
#endif
           "  --version   show the version\n"
           "  --          end of options\n"
           "\n"
           "By default what the game itself reads is read too where plain reading stops:\n"
           "a float without a dot, an integer beyond 32 bits, an unquoted text of several\n"
           "words, \";\" in lists, a stray \";\", a list without \"[]\"; each with a warning.\n"
           "\n"
           "Exit status: 0 all converted, 1 a source had an error,\n"
           "2 usage error or a file could not be read or written.\n"
           "With -d: 1 a .bin was refused or cannot be written back exactly,\n"
           "2 also for a text that exists when --force is not given.\n";
}

std::string VersionText() { return std::string("vantrelc ") + vantrel::kVersion; }

} // namespace vantrelc
