// Runs the conversions of a batch, several at once, and reports each to the console.
#pragma once

#include "Console.h"
#include "ErrorReport.h"
#include "Sources.h"

#include "vantrel/compiler/Converter.h"

#include <vector>

namespace vantrelc {

struct TBatchOptions {
    bool CheckOnly = false; // compile only, write nothing
    unsigned Jobs = 1;      // conversions at once, at least 1
    vantrel::TRunOptions Run; // reading: preprocessing, include folders, macros, warnings
    TShowing Showing;       // colour, source lines and carets
};

// Converts every item, then prints the summary line; gives the worst exit status of them
// all.
int RunBatch(const std::vector<TSourceItem>& items, const TBatchOptions& options,
             TConsole& console);

} // namespace vantrelc
