// The last line of a source with many warnings: how many of each kind, so that a mission
// file's hundreds of warnings show what they are and which switch silences them.
#pragma once

#include "ErrorReport.h"

#include "vantrel/compiler/Converter.h"

#include <string>

namespace vantrelc {

// Sources with more warnings than this get the line.
inline constexpr std::size_t kSummedWarnings = 10;

// "60 warnings: loose-number 40, expression 20 (-Wno-NAME silences a kind)", the kinds most
// frequent first; empty for kSummedWarnings warnings or fewer.
std::string WarningSummaryText(const vantrel::TRunResult& result);

// The same as a note line of the source ("PATH: note: ..."), or nothing.
std::string WarningSummary(const TReport& report, const vantrel::TRunResult& result);

} // namespace vantrelc
