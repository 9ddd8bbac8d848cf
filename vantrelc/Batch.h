// Runs the conversions of a batch, several at once, and reports each to the console.
#pragma once

#include "Console.h"
#include "Sources.h"

#include <vector>

namespace vantrelc {

struct TBatchOptions {
    bool CheckOnly = false; // compile only, write nothing
    unsigned Jobs = 1;      // conversions at once, at least 1
    bool Lenient = true;    // read what the game reads, with a warning each
    bool WarningsAsErrors = false;
    bool ShowWarnings = true;
};

// Converts every item; gives the worst exit status of them all.
int RunBatch(const std::vector<TSourceItem>& items, const TBatchOptions& options,
             TConsole& console);

} // namespace vantrelc
