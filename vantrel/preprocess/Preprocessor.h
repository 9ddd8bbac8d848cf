// The preprocessing stage: turns a source config written for a C-style preprocessor
// (comments anywhere, includes, macros, conditionals, enum blocks) into the plain text the
// config compiler reads, with a map from every output character back to the user's files.
#pragma once

#include "SourceMap.h"

#include "vantrel/text/Diagnostics.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::preprocess {

struct TPreprocessOptions {
    std::vector<std::string> IncludeDirs;  // searched in order after the including file's folder
    std::vector<std::string> Defines;      // NAME or NAME=TEXT: macros only, no constant record
    // Reads a whole file; throws on failure, what() telling why.
    std::function<std::string(const std::string&)> ReadFile;
    TWarningSet Warnings = kAllWarnings;  // the kinds recorded
};

// The top file as the conversion run prepared it: Storage holds the file's lines joined
// with CR LF, the text is Storage[Begin, End).
struct TTopFile {
    std::string Path;
    std::string_view Storage;
    std::size_t Begin = 0;
    std::size_t End = 0;
};

struct TPreprocessed {
    // True: the text is the top file's text as it was (nothing in it needs preprocessing);
    // Text is then empty and the map is not needed.
    bool Unchanged = false;
    std::string Output;        // the text is Output[Lead, Output.size())
    std::size_t Lead = 0;      // blanks at the start that the compiler never sees
    TSourceMap Map;
    std::string Error;         // non-empty: "Error on ..." of the first fault
    std::string ErrorReason;   // why, in plain words
    bool FileFault = false;    // the fault is an include that could not be read
    TSourceLocation ErrorLocation;
    std::vector<TDiagnostic> Warnings;  // in reading order, the first kKeptWarnings
    std::size_t WarningCount = 0;       // all of them

    std::string_view Text() const { return std::string_view(Output).substr(Lead); }
};

// Preprocesses the top file. Faults of the source end in Error (never thrown); file reading
// failures of an include are faults too.
TPreprocessed Preprocess(const TTopFile& top, const TPreprocessOptions& options);

// The folder above the source's folder that includes are searched in last (the mod's root),
// or empty when there is none: a file system's root, a home folder ($HOME, USERPROFILE) or
// a folder that holds one is never searched.
std::string IncludeFolderAbove(const std::string& topPath);

// A name a macro can have: letters, digits and _, not starting with a digit.
bool IsMacroName(std::string_view name);

// Where the 1-based cursor of the preprocessed text stands in the user's files.
TSourceLocation LocateOutput(const TPreprocessed& result, std::int32_t cursor);

} // namespace vantrel::preprocess
