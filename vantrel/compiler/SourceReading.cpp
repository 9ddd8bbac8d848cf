#include "SourceReading.h"

#include "FileIO.h"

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
    preprocess::TPreprocessOptions pp{options.IncludeDirs, options.Defines, ReadIncludedFile};
    const preprocess::TTopFile top{read.Path, read.Source.Bytes(), read.Source.Begin, read.Source.End};
    preprocess::TPreprocessed result = preprocess::Preprocess(top, pp);
    for (std::size_t i = 1; i < result.Map.Files.size(); ++i) read.FilesRead.push_back(result.Map.Files[i].Path);
    if (!result.Unchanged) read.Preprocessed = std::move(result);
    return read;
}

bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, std::int32_t* errorCursor,
                       TSourceLocation* faultLocation, TTextWarnings* warnings)
{
    if (source.Preprocessed && !source.MacrosGiven) {
        // Plain reading first: whatever it compiles must come out byte for byte the same
        // (unless macros were given on purpose), and with no warning.
        TSilentHost quiet;
        if (converter.CompileText(source.Source.Text(), rootName, quiet, out)) {
            source.Preprocessed.reset();
            return true;
        }
    }
    if (source.Preprocessed && !source.Preprocessed->Error.empty()) {
        host.SetStatus(source.Preprocessed->Error);
        if (faultLocation) *faultLocation = source.Preprocessed->ErrorLocation;
        return false;
    }
    return converter.CompileText(source.Text(), rootName, host, out, errorCursor, warnings);
}

TSourceLocation LocateCursor(const TReadSource& source, std::int32_t cursor)
{
    if (source.Preprocessed) return preprocess::LocateOutput(*source.Preprocessed, cursor);
    const TSourcePosition p = LocateInSource(source.Source, cursor);
    return {source.Path, p.Line, p.Column, {}};
}

std::vector<TDiagnostic> PlaceWarnings(const TReadSource& source, const std::vector<TTextWarning>& warnings)
{
    std::vector<TDiagnostic> placed;
    placed.reserve(warnings.size());
    if (source.Preprocessed) {
        for (const TTextWarning& w : warnings)
            placed.push_back({preprocess::LocateOutput(*source.Preprocessed, w.Cursor), w.Text});
        return placed;
    }
    if (warnings.empty()) return placed;
    // One pass over the file for its line breaks, then a search per warning: a large source
    // with many warnings is not walked once per warning.
    const std::string_view bytes = source.Source.Bytes();
    std::vector<std::size_t> breaks;
    for (const char *p = bytes.data(), *end = p + bytes.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
        breaks.push_back(static_cast<std::size_t>(p - bytes.data()));
    for (const TTextWarning& w : warnings) {
        const std::size_t offset =
            std::min(bytes.size(), source.Source.Begin + static_cast<std::size_t>(w.Cursor - 1));
        const auto line = std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin();
        const std::size_t lineStart = line == 0 ? 0 : breaks[static_cast<std::size_t>(line - 1)] + 1;
        placed.push_back({{source.Path, static_cast<std::int32_t>(line + 1),
                           static_cast<std::int32_t>(offset - lineStart + 1), {}},
                          w.Text});
    }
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

} // namespace vantrel
