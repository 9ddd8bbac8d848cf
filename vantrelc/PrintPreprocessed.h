// vantrelc -E: the preprocessed text of one source on standard output; for a source that
// compiles plainly (and no -D), its own text, since that is what a conversion compiles.
#pragma once

#include "vantrel/compiler/Converter.h"

#include <string>

namespace vantrelc {

// Gives the exit status: 0 printed, 1 a fault of the source (said on standard error), 2 the
// file could not be read. The stage's warnings go to standard error unless showWarnings is
// false.
int PrintPreprocessed(const std::string& path, const vantrel::TRunOptions& run, bool snippets, bool showWarnings);

} // namespace vantrelc
