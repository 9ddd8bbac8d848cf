// vantrelc: converts source configs into binarized configs from the command line.
#include "Arguments.h"
#include "Batch.h"
#include "Colour.h"
#include "DecompileBatch.h"
#include "Console.h"
#include "ConsoleText.h"
#include "ErrorReport.h"
#include "IncludedSources.h"
#include "ModelRuns.h"
#include "Options.h"
#include "PrintPreprocessed.h"
#include "Sources.h"

#include "vantrel/model/ModelLints.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/compiler/parallel/ParallelCompile.h"
#include "vantrel/support/Process.h"
#include "vantrel/support/TempFiles.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>


namespace {

constexpr int kExitUsage = 2;

int UsageError(const std::string& message)
{
    vantrelc::WriteText(stderr, "vantrelc: " + vantrelc::Tag(vantrelc::TSeverity::Error, vantrelc::UseColour(vantrelc::TColourWhen::Auto)) +
                                    " " + vantrelc::Escaped(message) + "\nTry 'vantrelc --help' for more information.\n");
    return kExitUsage;
}

// An -I folder that is not there finds nothing: most likely a typing error.
void WarnAboutIncludeDirs(const std::vector<std::string>& dirs)
{
    for (const std::string& dir : dirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(vantrel::PathFromUtf8(vantrelc::NativePath(dir)), ec))
            vantrelc::WriteText(stderr, "vantrelc: warning: -I " + vantrelc::Escaped(dir) + ": no such folder\n");
    }
}

// What was printed must have arrived: a full disk or a closed pipe behind standard output
// is an error of the run.
int FinishOutput(int status)
{
    if (vantrelc::FlushStdout())
        return status;
    const int error = vantrelc::StdoutError();
    vantrelc::WriteText(stderr, "vantrelc: " + vantrelc::Tag(vantrelc::TSeverity::Error, false) + " cannot write to standard output: " +
                                    (error ? std::strerror(error) : "write error") + "\n");
    return std::max(status, kExitUsage);
}

unsigned DefaultJobs()
{
    unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

int Run(int argc, char** argv)
{
    using namespace vantrelc;
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    // Double-clicked: no command line was typed, so a hint at one would not help.
    if (arguments.empty() && InConsoleOfItsOwn()) {
        WriteText(stderr, "vantrelc converts source configs (.cpp) into binarized configs (.bin).\n"
                          "To convert, drop a config or an addon folder on vantrelc.exe.\n"
                          "In a command window, vantrelc.exe /? shows every option.\n");
        return kExitUsage;
    }
    TParseResult parsed = ParseArguments(arguments);
    if (!parsed.Error.empty())
        return UsageError(parsed.Error);
    const TCliOptions& options = parsed.Options;
    if (options.Help) {
        WriteText(stdout, UsageText());
        return FinishOutput(0);
    }
    if (options.Version) {
        WriteText(stdout, VersionText() + "\n");
        return FinishOutput(0);
    }
    const bool binaryToStdout = options.Output && *options.Output == "-" && !options.Decompile && !options.CheckOnly;
    if (binaryToStdout && IsTerminal(stdout))
        return UsageError("-o - writes the binarized config to standard output, which is a terminal here; "
                          "redirect it to a file or a pipe");
    vantrel::InstallTempFileCleanup();
    vantrel::IgnoreBrokenPipe();
    WarnAboutIncludeDirs(options.IncludeDirs);

    const bool terminal = IsTerminal(stderr);
    const TShowing showing{.Colour = UseColour(options.Colour),
                           .Snippets = options.Snippets || terminal,
                           .Plain = options.Plain};
    vantrel::TRunOptions run;
    run.Preprocess = !options.Plain;
    run.Lenient = !options.Plain;
    run.ErrorWarnings = FailingWarnings(options);
    run.Warnings = options.Warnings;
    run.IncludeDirs = options.IncludeDirs;
    run.Defines = options.Defines;
    if (options.PrintPreprocessed)
        return FinishOutput(PrintPreprocessed(options.Paths.front(), run, showing, options.Output));
    std::shared_ptr<const vantrel::model::TClassModel> base;
    if (!options.BaseFiles.empty())
        if (const int status = LoadBaseConfigs(options.BaseFiles, run, showing, base); status != 0)
            return FinishOutput(std::max(status, kExitUsage));
    run.Checks = vantrel::model::ClassChecks(base);
    if (options.Show)
        return FinishOutput(ShowClassOf(NativePath(options.Paths.front()), *options.Show, run, base, showing));

    std::vector<TSourceItem> items = CollectSources(options);
    // A single source gets the cores; several are already converted side by side.
    const unsigned cores = vantrel::UsableCores();
    run.Threads = std::min(options.Threads ? options.Threads : (items.size() == 1 ? cores : 1u), cores);
    if (options.Decompile)
        return FinishOutput(RunDecompileBatch(items, options, showing));
    SkipIncludedSources(items, run);
    if (binaryToStdout)
        vantrel::SetStdoutBinary();
    std::vector<std::uintmax_t> weights;
    for (const TSourceItem& item : items)
        weights.push_back(item.Weight);
    // Progress only for a person watching: never into a pipe or a file.
    bool showProgress = !options.Quiet && terminal;
    TConsole console(std::move(weights), options.Quiet, showProgress);

    TBatchOptions batch{.CheckOnly = options.CheckOnly,
                        .Jobs = options.Jobs ? options.Jobs : DefaultJobs(),
                        .Run = run,
                        .Showing = showing,
                        .ToStdout = binaryToStdout,
                        .StartWorker = {}};
    return FinishOutput(RunBatch(items, batch, console));
}

} // namespace

int main(int argc, char** argv)
{
    int status = 2;
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Past every conversion's own handling (the bookkeeping of the run itself): said
        // without taking memory, never an abort.
        std::fputs("vantrelc: error: out of memory\n", stderr);
    }
    vantrelc::WaitIfConsoleClosesWithUs();
    return status;
}
