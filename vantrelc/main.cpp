// vantrelc: converts source configs into binarized configs from the command line.
#include "Batch.h"
#include "DecompileBatch.h"
#include "Console.h"
#include "ErrorReport.h"
#include "NarrowPath.h"
#include "Options.h"
#include "PrintPreprocessed.h"
#include "Sources.h"

#include "vantrel/compiler/TempFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define VANTRELC_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
#define VANTRELC_ISATTY(f) isatty(fileno(f))
#endif

namespace {

constexpr int kExitUsage = 2;

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "vantrelc: %s\nTry 'vantrelc --help' for more information.\n",
                 vantrelc::Escaped(message).c_str());
    return kExitUsage;
}

// An -I folder that is not there finds nothing: most likely a typing error.
void WarnAboutIncludeDirs(const std::vector<std::string>& dirs)
{
    for (const std::string& dir : dirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(vantrelc::ToFsPath(vantrelc::NativePath(dir)), ec))
            std::fprintf(stderr, "vantrelc: warning: -I %s: no such folder\n", vantrelc::Escaped(dir).c_str());
    }
}

// What was printed must have arrived: a full disk or a closed pipe behind standard output
// is an error of the run.
int FinishOutput(int status)
{
    if (vantrelc::FlushStdout())
        return status;
    const int error = vantrelc::StdoutError();
    std::fprintf(stderr, "vantrelc: cannot write to standard output: %s\n",
                 error ? std::strerror(error) : "write error");
    return std::max(status, kExitUsage);
}

unsigned DefaultJobs()
{
    unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace vantrelc;
    TParseResult parsed = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty())
        return UsageError(parsed.Error);
    const TCliOptions& options = parsed.Options;
    if (options.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return FinishOutput(0);
    }
    if (options.Version) {
        std::printf("%s\n", kVersionText);
        return FinishOutput(0);
    }
    const bool binaryToStdout = options.Output && *options.Output == "-" && !options.Decompile && !options.CheckOnly;
    if (binaryToStdout && VANTRELC_ISATTY(stdout))
        return UsageError("-o - writes the binarized config to standard output, which is a terminal here; "
                          "redirect it to a file or a pipe");
    vantrel::InstallTempFileCleanup();
    WarnAboutIncludeDirs(options.IncludeDirs);

    const bool snippets = options.Snippets || VANTRELC_ISATTY(stderr);
    vantrel::TRunOptions run;
    run.Preprocess = !options.Plain;
    run.Lenient = !options.Plain;
    run.WarningsAsErrors = options.WarningsAsErrors;
    run.IncludeDirs = options.IncludeDirs;
    run.Defines = options.Defines;
    if (options.PrintPreprocessed)
        return FinishOutput(PrintPreprocessed(options.Paths.front(), run, snippets, !options.NoWarnings));

    std::vector<TSourceItem> items = CollectSources(options);
    if (options.Decompile)
        return FinishOutput(RunDecompileBatch(items, options));
#ifdef _WIN32
    if (binaryToStdout)
        _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::uintmax_t> weights;
    for (const TSourceItem& item : items)
        weights.push_back(item.Weight);
    // Progress only for a person watching: never into a pipe or a file.
    bool showProgress = !options.Quiet && VANTRELC_ISATTY(stderr);
    TConsole console(std::move(weights), options.Quiet, showProgress);

    TBatchOptions batch{.CheckOnly = options.CheckOnly,
                        .Jobs = options.Jobs ? options.Jobs : DefaultJobs(),
                        .Run = run,
                        .Snippets = snippets,
                        .ShowWarnings = !options.NoWarnings,
                        .ToStdout = binaryToStdout,
                        .StartWorker = {}};
    return FinishOutput(RunBatch(items, batch, console));
}
