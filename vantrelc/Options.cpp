#include "Options.h"

#include "vantrel/Version.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace vantrelc {

namespace {

// The count of -j or --threads: a plain decimal number from 1 up, into count. The usage
// error otherwise (empty when it is one); a number beyond what the count holds is named as
// too large, with the largest one taken.
std::string ParseCount(std::string_view option, const std::optional<std::string>& text, unsigned& count)
{
    if (text) {
        const char* const last = text->data() + text->size();
        auto [end, ec] = std::from_chars(text->data(), last, count);
        if (end == last && ec == std::errc{} && count > 0)
            return {};
        if (end == last && ec == std::errc::result_out_of_range)
            return "option " + std::string(option) + ": " + *text + " is too large (at most " +
                   std::to_string(std::numeric_limits<unsigned>::max()) + ")";
    }
    return "option " + std::string(option) + " needs a number of at least 1";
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

// The names of the warnings, for --help and for an unknown one.
std::string WarningNames()
{
    std::string names;
    for (const vantrel::TWarningInfo& info : vantrel::kWarningInfo)
        names += (names.empty() ? "" : ", ") + std::string(info.Name);
    return names;
}

// -Werror, -Wno-error, -Werror=NAME, -Wno-error=NAME, -WNAME, -Wno-NAME; false (with the
// error) for an unknown name.
bool WarningSwitch(std::string_view arg, TCliOptions& options, std::string& error)
{
    std::string_view name = arg.substr(2);
    const bool off = name.starts_with("no-");
    if (off) name.remove_prefix(3);
    if (name == "error") {
        options.WarningsAsErrors = !off;
        return true;
    }
    const bool asError = name.starts_with("error=");
    if (asError) name.remove_prefix(6);
    const auto kind = vantrel::WarningKindNamed(name);
    if (!kind) {
        error = "unknown warning " + std::string(arg) + "; the names are: " + WarningNames();
        return false;
    }
    const vantrel::TWarningSet bit = vantrel::BitOf(*kind);
    if (asError && off) {
        options.NoErrorKinds |= bit;
        options.ErrorKinds &= ~bit;
    } else if (asError) {
        // as compilers do, the kind is looked for too
        options.ErrorKinds |= bit;
        options.NoErrorKinds &= ~bit;
        options.Warnings |= bit;
    } else if (off) {
        options.Warnings &= ~bit;
    } else {
        options.Warnings |= bit;
    }
    return true;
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
            options.Warnings = 0;
        } else if (arg.starts_with("-W")) {
            if (!WarningSwitch(arg, options, result.Error))
                return result;
        } else if (arg.starts_with("--color=")) {
            const std::string_view when = std::string_view(arg).substr(8);
            if (when == "auto")
                options.Colour = TColourWhen::Auto;
            else if (when == "always")
                options.Colour = TColourWhen::Always;
            else if (when == "never")
                options.Colour = TColourWhen::Never;
            else {
                result.Error = "option --color takes auto, always or never";
                return result;
            }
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
            if (arg[1] == 'D' && !vantrel::preprocess::IsMacroName(std::string_view(*value).substr(0, value->find('=')))) {
                result.Error = "option -D needs NAME[=TEXT], NAME made of letters, digits and _ and not starting "
                               "with a digit: " + *value;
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
        } else if (arg == "--threads" || arg.starts_with("--threads=")) {
            std::optional<std::string> value;
            if (arg.size() > 9)
                value = arg.substr(10);
            else if (!reader.AtEnd())
                value = reader.Take();
            result.Error = ParseCount("--threads", value, options.Threads);
            if (!result.Error.empty())
                return result;
        } else if (arg.starts_with("-j")) {
            result.Error = ParseCount("-j", OptionValue(reader, arg), options.Jobs);
            if (!result.Error.empty())
                return result;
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

vantrel::TWarningSet FailingWarnings(const TCliOptions& options)
{
    return options.WarningsAsErrors ? vantrel::kAllWarnings & ~options.NoErrorKinds : options.ErrorKinds;
}

std::string UsageText()
{
    std::string text =
        "Usage: vantrelc [options] PATH...\n"
        "Converts source configs into binarized configs (NAME.bin beside them).\n"
        "A PATH that is a file is read whatever its extension (config.cpp,\n"
        "description.ext, a header); a folder stands for every .cpp file below it.\n"
        "\n"
        "Options:\n"
        "  -o FILE     write the binarized config to FILE (one source only);\n"
        "              -o - writes it to standard output (not a terminal); with -E\n"
        "              the preprocessed text\n"
        "  -d          decompile: write each .bin (or every .bin below a folder) back\n"
        "              as source text, NAME.cpp beside it; -o FILE names the text of\n"
        "              a single .bin, -o - writes it to standard output\n"
        "  --force     with -d: replace existing files (never replaced without it)\n"
        "  --lossy     with -d: write a config even where some entry cannot be\n"
        "              written back exactly\n"
        "  --check     compile (with -d: read and check) only; write nothing\n"
        "  -j N        convert up to N files at once (default: one per core)\n"
        "  --threads N compile each large source (2 MB or more) on up to N threads,\n"
        "              at most one per core and 16 (default: one per core for a\n"
        "              single source, else 1); the output is the same\n"
        "  -q          print errors and warnings only (no outcome lines)\n"
        "  --plain     read exactly as the window does by default: no preprocessing,\n"
        "              no lenient reading\n"
        "  -Werror, --warnings-as-errors\n"
        "              a source with a warning fails\n"
        "  -Werror=NAME  a source with a warning NAME fails (and NAME is looked for);\n"
        "              -Wno-error=NAME: NAME stays a warning, also with -Werror\n"
        "  -Wno-NAME   do not look for the warnings NAME (below); -WNAME: do again\n"
        "  --no-warnings\n"
        "              no warnings at all\n"
        "  --color=WHEN  colour the error:, warning: and note: tags: auto (on a\n"
        "              terminal, unless NO_COLOR is set), always or never\n"
        "  -E          print the preprocessed text of the one source and stop\n"
        "  -I DIR      search includes in DIR too (after the folders of the including\n"
        "              files, before the folders above the source)\n"
        "  -D NAME[=TEXT]  define a macro (TEXT defaults to 1)\n"
        "  --snippets  show the source line and a caret under each place (the default\n"
        "              when standard error is a terminal)\n"
#ifdef _WIN32
        "  -h, --help, /?\n"
        "              show this text\n"
#else
        "  -h, --help  show this text\n"
#endif
        "  --version   show the version\n"
        "  --          end of options\n"
        "\n"
        "Messages go to standard error as PATH:LINE:COLUMN: error: TEXT, warning: TEXT\n"
        "[-WNAME] and note: TEXT; standard output has one line per source (PATH: Done.,\n"
        "PATH: Done, N warnings., PATH: failed) and, for several, a summary line.\n"
        "\n"
        "Warnings (-Wno-NAME turns one off). What the game itself reads is read too\n"
        "where plain reading stops, each with a warning:\n";
    for (const vantrel::TWarningInfo& info : vantrel::kWarningInfo) {
        if (info.Lenient) text += "  " + std::string(info.Name) + std::string(24 - std::string_view(info.Name).size(), ' ') + info.Meaning + "\n";
    }
    text += "and remarks on what compiles:\n";
    for (const vantrel::TWarningInfo& info : vantrel::kWarningInfo) {
        if (!info.Lenient) text += "  " + std::string(info.Name) + std::string(24 - std::string_view(info.Name).size(), ' ') + info.Meaning + "\n";
    }
    text +=
        "\n"
        "Exit status: 0 all converted, 1 a source had an error,\n"
        "2 usage error or a file could not be read or written.\n"
        "With -d: 1 a .bin was refused or cannot be written back exactly,\n"
        "2 also for a text that exists when --force is not given.\n";
    return text;
}

std::string VersionText() { return std::string("vantrelc ") + vantrel::kVersion; }

} // namespace vantrelc
