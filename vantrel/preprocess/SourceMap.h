// The map from the preprocessed text back to the user's files: each run of output
// characters knows the file and offset it came from, or the macro use that made it.
#pragma once

#include "vantrel/text/Diagnostics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::preprocess {

// One file read during a run, kept until the map is no longer needed.
struct TMapFile {
    std::string Path;
    std::string Key;            // the path made canonical, to find include cycles
    // The joined lines of an included file, shared by every inclusion of the same file.
    std::shared_ptr<const std::string> Owned;
    std::string_view Storage;   // the joined lines (CR LF) of the file
    std::size_t Begin = 0;      // the file's text is Storage[Begin, End)
    std::size_t End = 0;
    int Parent = -1;            // the including file, -1 for the top file
    std::size_t IncludeOffset = 0;  // offset of the #include in the parent's text
    // Offsets of the line breaks in Storage, made on the first look-up of a line: a run
    // with many warnings does not count the lines of a large file once per warning.
    mutable std::vector<std::size_t> LineBreaks;
    mutable bool LinesIndexed = false;

    std::string_view Text() const { return Storage.substr(Begin, End - Begin); }
};

struct TSegment {
    std::size_t OutBegin;    // first output offset of the run
    int File;                // where it came from
    std::size_t Offset;      // offset in that file's text of the run's first character
    bool Advances;           // true: a copy, later characters follow in the file too
    int Macro = -1;          // index into MacroUses when the run is a macro's expansion
};

// A use of a macro in a file: a run of its expansion maps to the place in the macro's body
// it came from, and the use is said in a note.
struct TMacroUse {
    int Name;                // index into MacroNames
    int File;
    std::size_t Offset;      // the macro's name at the use
};

struct TSourceMap {
    std::vector<TMapFile> Files;
    std::vector<TSegment> Segments;  // sorted by OutBegin
    std::vector<std::string> MacroNames;
    std::vector<TMacroUse> MacroUses;
};

// Line and column (1-based) of an offset of a file's text.
std::pair<std::int32_t, std::int32_t> LineColumn(const TMapFile& file, std::size_t offset);

// The place of a file offset, with the chain of includes that brought the file in.
TSourceLocation LocateInFile(const TSourceMap& map, int file, std::size_t offset);

// The place of an output offset.
TSourceLocation LocateOffset(const TSourceMap& map, std::size_t outOffset);

} // namespace vantrel::preprocess
