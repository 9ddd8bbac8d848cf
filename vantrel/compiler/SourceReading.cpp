#include "SourceReading.h"

#include "FileIO.h"

namespace vantrel {

TReadSource ReadSource(std::string path, TSourceText source, const TRunOptions& options)
{
    TReadSource read{std::move(path), std::move(source), std::nullopt, !options.Defines.empty()};
    if (!options.Preprocess || !read.Source.Error.empty()) return read;
    preprocess::TPreprocessOptions pp{options.IncludeDirs, options.Defines, ReadWholeFile};
    const preprocess::TTopFile top{read.Path, read.Source.Storage, read.Source.Begin, read.Source.End};
    preprocess::TPreprocessed result = preprocess::Preprocess(top, pp);
    if (!result.Unchanged) read.Preprocessed = std::move(result);
    return read;
}

bool CompileReadSource(TConverter& converter, TReadSource& source, std::string_view rootName,
                       TConversionHost& host, TByty& out, std::int32_t* errorCursor,
                       TSourceLocation* faultLocation)
{
    if (source.Preprocessed && !source.MacrosGiven) {
        // Plain reading first: whatever it compiles must come out byte for byte the same
        // (unless macros were given on purpose).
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
    return converter.CompileText(source.Text(), rootName, host, out, errorCursor);
}

TSourceLocation LocateCursor(const TReadSource& source, std::int32_t cursor)
{
    if (source.Preprocessed) return preprocess::LocateOutput(*source.Preprocessed, cursor);
    const TSourcePosition p = LocateInSource(source.Source, cursor);
    return {source.Path, p.Line, p.Column, {}};
}

} // namespace vantrel
