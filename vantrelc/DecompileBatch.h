// vantrelc -d: each binarized config written back as source text, one after the other; its
// messages on standard error, its outcome line on standard output, and for several a
// summary line.
#pragma once

#include "ErrorReport.h"
#include "Options.h"
#include "Sources.h"

#include <vector>

namespace vantrelc {

// Decompiles every item; gives the worst exit status: 0 all written (or valid with
// --check), 1 a config was refused or cannot be written back exactly, 2 a file could not
// be read or written, or exists and --force was not given.
int RunDecompileBatch(const std::vector<TSourceItem>& items, const TCliOptions& options, const TShowing& showing);

} // namespace vantrelc
