// vantrelc: converts source configs into binarized configs from the command line.
#include "Arguments.h"
#include "Batch.h"
#include "DecompileBatch.h"
#include "Console.h"
#include "ConsoleText.h"
#include "Options.h"
#include "PrintPreprocessed.h"
#include "Sources.h"

#include <cstdio>
#include <thread>

namespace {

constexpr int kExitUsage = 2;

int UsageError(const std::string& message)
{
    vantrelc::WriteText(stderr, "vantrelc: " + message + "\nTry 'vantrelc --help' for more information.\n");
    return kExitUsage;
}

unsigned DefaultJobs()
{
    unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

int Run(int argc, char** argv)
{
    using namespace vantrelc;
    TParseResult parsed = ParseArguments(ProgramArguments(argc, argv));
    if (!parsed.Error.empty())
        return UsageError(parsed.Error);
    const TCliOptions& options = parsed.Options;
    if (options.Help) {
        WriteText(stdout, UsageText());
        return 0;
    }
    if (options.Version) {
        WriteText(stdout, VersionText() + "\n");
        return 0;
    }

    const bool snippets = options.Snippets || IsTerminal(stderr);
    vantrel::TRunOptions run;
    run.Preprocess = !options.Plain;
    run.Lenient = !options.Plain;
    run.WarningsAsErrors = options.WarningsAsErrors;
    run.IncludeDirs = options.IncludeDirs;
    run.Defines = options.Defines;
    if (options.PrintPreprocessed)
        return PrintPreprocessed(options.Paths.front(), run, snippets, !options.NoWarnings);

    std::vector<TSourceItem> items = CollectSources(options);
    if (options.Decompile)
        return RunDecompileBatch(items, options);
    std::vector<std::uintmax_t> weights;
    for (const TSourceItem& item : items)
        weights.push_back(item.Weight);
    // Progress only for a person watching: never into a pipe or a file.
    bool showProgress = !options.Quiet && IsTerminal(stderr);
    TConsole console(std::move(weights), options.Quiet, showProgress);

    TBatchOptions batch{.CheckOnly = options.CheckOnly,
                        .Jobs = options.Jobs ? options.Jobs : DefaultJobs(),
                        .Run = run,
                        .Snippets = snippets,
                        .ShowWarnings = !options.NoWarnings};
    return RunBatch(items, batch, console);
}

} // namespace

int main(int argc, char** argv)
{
    const int status = Run(argc, argv);
    vantrelc::WaitIfConsoleClosesWithUs();
    return status;
}
