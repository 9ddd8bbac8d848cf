// The text a run compiles, read plainly or through the preprocessing stage, and the one way
// back from a position of that text to the user's own files (errors, and warnings later).
#pragma once

#include "Converter.h"
#include "vantrel/text/Diagnostics.h"
#include "SourceText.h"

#include "vantrel/preprocess/Preprocessor.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct TReadSource {
    std::string Path;
    TSourceText Source;  // the prepared top file
    // Set when preprocessing was asked for and changed the text.
    std::optional<preprocess::TPreprocessed> Preprocessed;
    bool MacrosGiven = false;  // -D definitions: the text is meant to change
    std::vector<std::string> FilesRead;  // the top file and every include, as opened

    std::string_view Text() const { return Preprocessed ? Preprocessed->Text() : Source.Text(); }
};

// Runs the preprocessing stage over a prepared source when the options ask for it.
TReadSource ReadSource(std::string path, TSourceText source, const TRunOptions& options);

// Compiles the text read, leniently when warnings is given. A source that compiles plainly
// gives exactly its plain bytes with preprocessing on too, unless macros were defined for
// the run (its preprocessed reading is then dropped); a fault of the preprocessing stage
// ends the compile with its text on the status line.
// The lints of a source that compiles plainly are those of its plain reading.
bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, const TCompileOptions& options, TCompileReport& report,
                       TSourceLocation* faultLocation);
// The same with the lenient warnings only (given warnings: read leniently).
bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, std::int32_t* errorCursor,
                       TSourceLocation* faultLocation, TTextWarnings* warnings = nullptr);

// Where the 1-based cursor of the compiled text stands in the user's files.
TSourceLocation LocateCursor(const TReadSource& source, std::int32_t cursor);
// The same for every warning of a run and its notes, in one pass over the file where it is
// read plainly.
std::vector<TDiagnostic> PlaceWarnings(const TReadSource& source, const std::vector<TTextWarning>& warnings);
// All warnings of a run in reading order: the preprocessing stage's (when its reading was
// used), then the compiler's, placed; the first kKeptWarnings kept, all counted.
void GatherWarnings(const TReadSource& source, const TTextWarnings& compiler, std::vector<TDiagnostic>& kept,
                    std::size_t& count);
// The notes of an error.
std::vector<TNote> PlaceNotes(const TReadSource& source, const std::vector<TTextNote>& notes);

} // namespace vantrel
