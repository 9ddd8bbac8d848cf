// What the window shows of a run in game reading: the status line, fitted to its one line,
// and the box that tells everything vantrelc tells of the run.
#pragma once

#include "vantrel/compiler/Converter.h"
#include "vantrel/model/ModelLints.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel {

// The run of vantrelc with no options: preprocessing, lenient reading and every kind of
// warning (kinds added later among them), the class model's lints too.
inline TRunOptions GameReadingOptions()
{
    return TRunOptions{.Preprocess = true, .Lenient = true, .Checks = model::ClassChecks()};
}

// Warnings the box shows with their notes, as vantrelc does; a note then counts the rest.
inline constexpr std::size_t kWarningsShown = 100;

// The status line's tail when the box has something to tell.
inline constexpr char kClickHere[] = " (click here)";

// The path as seen from the folder: "inc/ammo.hpp", "../common/sounds.hpp" (with the
// platform's separator); the path itself when the two have no folder in common.
std::string RelativeToFolder(std::string_view path, std::string_view folder);

// The status line after a run of the source at sourcePath, before it is fitted: "Done." or
// "Done, N warnings" when it compiled, else the run's error text with its place before it
// ("config.cpp:12: Error on property speed - Tank"), or alone when it has none.
std::string GameReadingStatus(const TRunResult& result, std::string_view errorText, std::string_view sourcePath);

// The box after a run: each warning as "FILE:LINE:COLUMN: warning: TEXT [-WNAME]" with the
// includes it came through and its notes ("FILE:LINE:COLUMN: note: TEXT") indented below
// it; after kWarningsShown warnings a note with the count of the rest; then the error with
// its reason and notes. Paths are relative to the source's folder; empty when the run had
// nothing to tell.
std::string RunReportText(const TRunResult& result, std::string_view errorText, std::string_view sourcePath);

// A failure that ended a run before its outcome, in the words of the status line and of
// the box.
struct TFaultReport {
    std::string Status;
    std::string Box;
};
// A file that could not be read or written, with the system's reason:
// "Cannot open file config.cpp: the file is larger than 2 GB".
TFaultReport FileFaultReport(const TFileError& error, std::string_view sourcePath);
// Any other failure that ended the run ("Out of memory"), in its own words.
TFaultReport RunFaultReport(std::string_view text, std::string_view sourcePath);
// A source whose binarized config would be the source itself (a .bin).
TFaultReport SelfTargetReport(std::string_view sourcePath);

// The status that shows whole on the line: the text and the tail when both fit, else as
// much of the text as fits (cut between characters) with "…" before the tail.
std::string FittedStatus(std::string_view text, std::string_view tail,
                         const std::function<bool(std::string_view)>& fits);

} // namespace vantrel
