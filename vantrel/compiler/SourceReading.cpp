#include "SourceReading.h"

#include "vantrel/support/FileIO.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vantrel {

namespace {

// An include read by the run's own reader; a failure tells the stage the system's reason.
std::string ReadIncludedFile(const std::string& path)
{
    try {
        return ReadWholeFile(path);
    } catch (const TFileError& e) {
        throw std::runtime_error(e.Reason);
    }
}

} // namespace

TReadSource ReadSource(std::string path, TSourceText source, const TRunOptions& options)
{
    TReadSource read{std::move(path), std::move(source), std::nullopt, !options.Defines.empty(), {}};
    read.FilesRead.push_back(read.Path);
    if (!options.Preprocess || !read.Source.Error.empty()) return read;
    preprocess::TPreprocessOptions pp{options.IncludeDirs, options.Defines,
                                      options.ReadInclude ? options.ReadInclude : ReadIncludedFile, options.Warnings};
    const preprocess::TTopFile top{read.Path, read.Source.Bytes(), read.Source.Begin, read.Source.End};
    preprocess::TPreprocessed result = preprocess::Preprocess(top, pp);
    for (std::size_t i = 1; i < result.Map.Files.size(); ++i) read.FilesRead.push_back(result.Map.Files[i].Path);
    if (!result.Unchanged) read.Preprocessed = std::move(result);
    return read;
}

bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, const TCompileOptions& options, TCompileReport& report,
                       TSourceLocation* faultLocation)
{
    if (source.Preprocessed && !source.MacrosGiven) {
        // Plain reading first: whatever it compiles must come out byte for byte the same
        // (unless macros were given on purpose), with no lenient warning and the lints of
        // that reading.
        TSilentHost quiet;
        TCompileOptions plain = options;
        plain.Lenient = false;
        if (converter.CompileText(source.Source.Text(), rootName, quiet, out, plain, report)) {
            source.Preprocessed.reset();
            return true;
        }
    }
    if (source.Preprocessed && !source.Preprocessed->Error.empty()) {
        host.SetStatus(source.Preprocessed->Error);
        report = {};
        report.Fault.Reason = source.Preprocessed->ErrorReason;
        if (faultLocation) *faultLocation = source.Preprocessed->ErrorLocation;
        return false;
    }
    // The preprocessed reading is compiled on one thread: its errors are placed through
    // the stage's map, and one thread keeps that road exactly as it was.
    TCompileOptions reading = options;
    if (source.Preprocessed) reading.Threads = 1;
    return converter.CompileText(source.Text(), rootName, host, out, reading, report);
}

bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, std::int32_t* errorCursor,
                       TSourceLocation* faultLocation, TTextWarnings* warnings)
{
    const TCompileOptions options{warnings != nullptr, LenientWarnings()};
    TCompileReport report;
    const bool ok = CompileReadSource(converter, source, rootName, host, out, options, report, faultLocation);
    if (errorCursor && !ok) *errorCursor = report.Fault.Cursor;
    if (warnings) *warnings = std::move(report.Warnings);
    return ok;
}

TSourceLocation LocateCursor(const TReadSource& source, std::int32_t cursor)
{
    if (source.Preprocessed) return preprocess::LocateOutput(*source.Preprocessed, cursor);
    const TSourcePosition p = LocateInSource(source.Source, cursor);
    return {source.Path, p.Line, p.Column, {}, {}};
}

namespace {

// Places cursors of the text in the user's files; read plainly, through one table of the
// file's line breaks, so that many warnings do not walk a large file once each.
class TPlacer {
public:
    explicit TPlacer(const TReadSource& source) : source_(source) {}

    TSourceLocation Place(std::int32_t cursor)
    {
        if (source_.Preprocessed) return preprocess::LocateOutput(*source_.Preprocessed, cursor);
        const std::string_view bytes = source_.Source.Bytes();
        if (!indexed_) {
            for (const char *p = bytes.data(), *end = p + bytes.size();
                 (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
                breaks_.push_back(static_cast<std::size_t>(p - bytes.data()));
            indexed_ = true;
        }
        const std::size_t offset =
            std::min(bytes.size(), source_.Source.Begin + static_cast<std::size_t>(std::max(cursor, 1) - 1));
        const auto line = std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin();
        const std::size_t lineStart = line == 0 ? 0 : breaks_[static_cast<std::size_t>(line - 1)] + 1;
        return {source_.Path, static_cast<std::int32_t>(line + 1), static_cast<std::int32_t>(offset - lineStart + 1), {}, {}};
    }

    std::vector<TNote> Notes(const std::vector<TTextNote>& notes)
    {
        std::vector<TNote> placed;
        placed.reserve(notes.size());
        for (const TTextNote& n : notes) placed.push_back({Place(n.Cursor), n.Text});
        return placed;
    }

private:
    const TReadSource& source_;
    std::vector<std::size_t> breaks_;
    bool indexed_ = false;
};

} // namespace

std::vector<TDiagnostic> PlaceWarnings(const TReadSource& source, const std::vector<TTextWarning>& warnings)
{
    std::vector<TDiagnostic> placed;
    placed.reserve(warnings.size());
    TPlacer placer(source);
    for (const TTextWarning& w : warnings) placed.push_back({placer.Place(w.Cursor), w.Text, w.Kind, placer.Notes(w.Notes)});
    return placed;
}

void GatherWarnings(const TReadSource& source, const TTextWarnings& compiler, std::vector<TDiagnostic>& kept,
                    std::size_t& count)
{
    kept.clear();
    count = compiler.Count;
    if (source.Preprocessed) {
        kept = source.Preprocessed->Warnings;
        count += source.Preprocessed->WarningCount;
    }
    std::vector<TDiagnostic> placed = PlaceWarnings(source, compiler.Kept);
    for (TDiagnostic& d : placed) {
        if (kept.size() == kKeptWarnings) break;
        kept.push_back(std::move(d));
    }
}

std::vector<TNote> PlaceNotes(const TReadSource& source, const std::vector<TTextNote>& notes)
{
    return TPlacer(source).Notes(notes);
}

} // namespace vantrel
