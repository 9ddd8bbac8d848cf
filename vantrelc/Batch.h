// Runs the conversions of a batch, several at once, and reports each to the console.
#pragma once

#include "Console.h"
#include "ErrorReport.h"
#include "Sources.h"

#include "vantrel/compiler/Converter.h"

#include <functional>
#include <thread>
#include <vector>

namespace vantrelc {

// Starts one more worker thread running work; throws std::system_error when the system
// gives no more threads (the batch then goes on with the workers it has).
using TStartWorker = std::function<std::jthread(std::function<void()> work)>;

struct TBatchOptions {
    bool CheckOnly = false; // compile only, write nothing
    unsigned Jobs = 1;      // conversions at once, at least 1
    vantrel::TRunOptions Run; // reading: preprocessing, include folders, macros, warnings
    TShowing Showing;       // colour, source lines and carets
    bool ToStdout = false;  // -o -: the binarized config goes to standard output
    TStartWorker StartWorker; // empty: a plain std::jthread
};

// How many workers a batch of `groups` groups gets for -j jobs: never more than there is
// work for, nor more than four per core, nor more than kMaxWorkers.
inline constexpr unsigned kMaxWorkers = 64;
std::size_t WorkerCount(unsigned jobs, std::size_t groups, unsigned cores);

// Converts every item, then prints the summary line; gives the worst exit status of them
// all.
int RunBatch(const std::vector<TSourceItem>& items, const TBatchOptions& options,
             TConsole& console);

} // namespace vantrelc
