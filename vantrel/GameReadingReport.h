// What the window shows of a run in game reading: the place before an error, the count of
// warnings on the status line, and the lines of the warnings box.
#pragma once

#include "vantrel/compiler/Converter.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// The warnings box shows at most this many lines; the last one then counts the rest.
inline constexpr std::size_t kWarningsBoxLines = 100;

// The path as seen from the folder: "inc/ammo.hpp", "../common/sounds.hpp" (with the
// platform's separator); the path itself when the two have no folder in common.
std::string RelativeToFolder(std::string_view path, std::string_view folder);

// The status line after a run of the source at sourcePath: "Done." or
// "Done, N warnings (click here)" when it compiled, else the run's error text with its place
// before it ("config.cpp:12: Error on property speed - Tank"), or alone when it has none.
std::string GameReadingStatus(const TRunResult& result, std::string_view errorText,
                              std::string_view sourcePath);

// The warnings box: "FILE:LINE:COLUMN: text" a line, paths relative to the source's folder;
// the columns count characters where the line is UTF-8 (the files are read again for them).
std::string WarningsBoxText(const TRunResult& result, std::string_view sourcePath);

} // namespace vantrel
