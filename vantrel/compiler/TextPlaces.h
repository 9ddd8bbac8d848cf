// Where the warnings of a run point: each text position as a place in the user's file.
#pragma once

#include "Converter.h"
#include "Diagnostics.h"
#include "SourceText.h"

#include <string>
#include <vector>

namespace vantrel {

// The one place that turns the text positions of warnings into places in files: the
// source file's line and column, as LocateInSource gives them for an error.
std::vector<TDiagnostic> PlaceWarnings(const TSourceText& source, const std::string& file,
                                       const std::vector<TTextWarning>& warnings);

} // namespace vantrel
