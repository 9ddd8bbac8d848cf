// vantrelc -E: the preprocessed text of one source on standard output or into a file; for a
// source that compiles plainly (and no -D), its own text, since that is what a conversion
// compiles.
#pragma once

#include "ErrorReport.h"

#include "vantrel/compiler/Converter.h"

#include <optional>
#include <string>

namespace vantrelc {

// Gives the exit status: 0 printed, 1 a fault of the source (said on standard error), 2 a
// file could not be read or written, or output names a file the run read. output: -o FILE,
// written in one piece ("-": standard output, as without it). The stage's warnings go to
// standard error as the run's options enable them.
int PrintPreprocessed(const std::string& path, const vantrel::TRunOptions& run, const TShowing& showing,
                      const std::optional<std::string>& output);

} // namespace vantrelc
