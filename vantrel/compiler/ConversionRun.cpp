// The conversion run: read the source, compile it, save the binarized config in one piece.
#include "BodyCompiler.h"
#include "Converter.h"
#include "Lenient.h"
#include "Lints.h"
#include "vantrel/support/Memory.h"
#include "vantrel/compiler/parallel/ParallelCompile.h"
#include "vantrel/support/Paths.h"
#include "Scanner.h"
#include "SourceReading.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace vantrel {

namespace {

// The run's last steps, on every outcome.
struct TClosing {
    TConverter& Conv;
    TConversionHost& Host;
    std::int32_t ProgressMax = 0;
    // Runs on each way out of ConvertFile after closing is declared, exceptions included.
    // RunFinished comes last, so the host turns idle only when the tables are empty and a new run
    // can use them. ProgressMax is still 0 if reading the source failed, which leaves the progress
    // at its start.
    ~TClosing()
    {
        Host.SetProgress(ProgressMax);
        Conv.ConstTable.clear();
        Conv.ConstTable.shrink_to_fit();
        Conv.NameTable.Clear();
        Host.RunFinished();
    }
};

// Writing a file the run has read would destroy what the output was made from.
void RefuseReadTarget(const std::string& targetPath, const std::vector<std::string>& filesRead)
{
    // Relies on the source being the first name in filesRead; later ones are reported as its
    // includes. The exception is not caught in ConvertFile, so it reaches the caller instead of a
    // TRunResult.
    for (std::size_t i = 0; i < filesRead.size(); ++i) {
        if (!IsSameFile(filesRead[i], targetPath)) continue;
        throw TFileError("Cannot create file " + targetPath, targetPath,
                         i == 0 ? "it is the source itself"
                                : "it is " + filesRead[i] + ", which this source includes");
    }
}

// The one place where a run's error is placed: its line and column in the source file
// itself only when it is there and reached directly.
TErrorPlace PlaceRunError(std::int32_t cursor, TSourceLocation location, const std::string& sourcePath)
{
    TErrorPlace place{cursor, std::move(location), {}};
    if (place.Location.File == sourcePath && place.Location.Context.empty() && place.Location.Notes.empty())
        place.InSource = {place.Location.Line, place.Location.Column};
    return place;
}

// The warnings of a run by kind: the preprocessing stage's and the compiler's.
void CountWarningsOfKind(const TReadSource& source, const TTextWarnings& compiler, TRunResult& result)
{
    std::copy(compiler.OfKind.begin(), compiler.OfKind.end(), result.WarningsOfKind.begin());
    if (!source.Preprocessed) return;
    const preprocess::TPreprocessed& stage = *source.Preprocessed;
    for (const TDiagnostic& d : stage.Warnings) ++result.WarningsOfKind[static_cast<std::size_t>(d.Kind)];
    // The stage keeps its first kKeptWarnings; the ones past them redefine macros, its one kind.
    result.WarningsOfKind[static_cast<std::size_t>(TWarningKind::MacroRedefined)] +=
        stage.WarningCount - stage.Warnings.size();
}

// Warnings of the kinds that fail the source: each kept one is marked, and the error points
// at the first of them. False when there are none.
bool FailOnWarnings(const TReadSource& source, const TTextWarnings& compiler, TWarningSet failing,
                    TConversionHost& host, TRunResult& result)
{
    std::size_t count = 0;
    for (std::size_t k = 0; k < kWarningKinds; ++k)
        if (failing & BitOf(static_cast<TWarningKind>(k))) count += result.WarningsOfKind[k];
    if (count == 0) return false;
    host.SetStatus("Error on warnings: " + std::to_string(count) + (count == 1 ? " warning" : " warnings") +
                   " taken as errors");
    // The stage's warnings come first and have no place in the compiled text.
    const std::size_t stageKept = source.Preprocessed ? source.Preprocessed->Warnings.size() : 0;
    bool located = false;
    for (std::size_t i = 0; i < result.Warnings.size(); ++i) {
        TDiagnostic& d = result.Warnings[i];
        if (!(failing & BitOf(d.Kind))) continue;
        d.AsError = true;
        if (std::exchange(located, true)) continue;
        result.ErrorReason = "the first is here";
        result.ErrorPlace =
            PlaceRunError(i < stageKept ? 0 : compiler.Kept[i - stageKept].Cursor, d.Location, source.Path);
    }
    return true;
}

} // namespace

bool TConverter::CompileText(std::string_view text, std::string_view rootName, TConversionHost& host, TByty& out)
{
    // No lints: nothing here would read them.
    TCompileReport report;
    return CompileText(text, rootName, host, out, {false, LenientWarnings()}, report);
}

bool TConverter::CompileText(std::string_view text, std::string_view rootName, TConversionHost& host, TByty& out,
                             const TCompileOptions& options, TCompileReport& report)
{
    const bool checked = (options.Warnings & options.Checks.Kinds) != 0 && options.Checks.Run;
    // the class headers for the checks: recorded on the way on one thread (a push per class),
    // read again only when the ranges compiled it and a check asks for them
    TClassHeaders headers;
    bool recorded = false;
    bool compiled;
    // never more threads than cores: on fewer, the ranges only add their join to the work
    if (options.Threads > 1 && text.size() >= kParallelMinText &&
        CompileInRanges(*this, text, rootName, host, out, options, report, std::min(options.Threads, UsableCores()))) {
        compiled = true;
    } else {
        compiled = CompileOnOneThread(text, rootName, host, out, options, report, checked ? &headers : nullptr);
        recorded = true;
    }
    if (compiled && checked) {
        const auto headersOf = [&] {
            if (!recorded) {
                TSilentHost quiet;
                TByty again;
                TCompileReport ignored;
                CompileOnOneThread(text, rootName, quiet, again, {options.Lenient, 0, 1, {}}, ignored, &headers);
            }
            return std::move(headers);
        };
        options.Checks.Run({text, out, recorded, headersOf}, options.Warnings, report.Warnings);
    }
    return compiled;
}

bool TConverter::CompileOnOneThread(std::string_view text, std::string_view rootName, TConversionHost& host,
                                    TByty& out, const TCompileOptions& options, TCompileReport& report,
                                    TClassHeaders* headers)
{
    if (options.Lenient) {
        // Plain reading first: every lenient rule acts only where plain reading stops, so a
        // source it reads comes out the same, and without the marks lenient reading keeps
        // for taking text back it reads several times faster. Only a source it refuses is
        // read again leniently, from the start.
        const std::string status = host.GetStatus();
        const std::size_t placed = headers ? headers->size() : 0;
        TCompileOptions plain = options;
        plain.Lenient = false;
        if (CompileOnOneThread(text, rootName, host, out, plain, report, headers)) return true;
        host.SetStatus(status);
        if (headers) headers->resize(placed);
    }
    NameTable.Clear(text.size());
    const std::int32_t length = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max() - 1));
    host.SetProgressMax(length);
    ConstCount = 0;
    out.clear();
    out.reserve(text.size() + rootName.size() + 32);
    AdviseLargePages(out.data(), out.capacity());
    out.resize(sizeof detail::kFileHeader + rootName.size() + 2);
    std::memcpy(out.data(), detail::kFileHeader, sizeof detail::kFileHeader);
    std::memcpy(out.data() + sizeof detail::kFileHeader, rootName.data(), rootName.size());
    out[sizeof detail::kFileHeader + rootName.size()] = 0;
    out[sizeof detail::kFileHeader + rootName.size() + 1] = 0;
    ConstTable.clear();
    Cursor = 1;

    detail::TCompileState s{text.data(), length, 0, *this, host, detail::TOutput(out), {}, {}, -1, {}};
    s.Stop = length;
    detail::TLenientState lenient;
    if (options.Lenient) s.Lenient = &lenient;
    // The warnings of a failed compile are given too: they tell how far the reading went.
    report = {};
    s.Warnings = &report.Warnings;
    s.Enabled = options.Warnings;
    detail::TLintState lint;
    if (options.Warnings & BitOf(TWarningKind::DuplicateName)) s.Lint = &lint;
    s.Places = headers;
    detail::TConstantLint constants;
    if (options.Warnings & BitOf(TWarningKind::ConstantRedefined)) s.Constants = &constants;
    if (text.size() > static_cast<std::size_t>(length)) {
        detail::Fail(s, "Error on source size: the text is larger than 2 GB",
                     "positions in a text are 32-bit; split the file", length);
    } else {
        const std::size_t rootSlot = detail::ReserveCount(s);
        std::uint32_t rootCount = 0;
        if (detail::CompileBody(s, rootCount)) {
            detail::FillCount(s, rootSlot, rootCount);
            s.Out.Finish();
            detail::AppendInt32(out, static_cast<std::uint32_t>(ConstCount));
            out.insert(out.end(), ConstTable.begin(), ConstTable.end());
            detail::InsertWideCounts(out, s.Wide);
            return true;
        }
    }
    report.Fault = std::move(s.Fault);
    report.Fault.Cursor = s.ErrorPos + 1;
    out.clear();
    return false;
}

TRunResult TConverter::ConvertFile(const std::string& sourcePath, const std::string& targetPath,
                                   TConversionHost& host, const TRunOptions& options)
{
    return Run(sourcePath, [&] { return PrepareSourceFile(MapWholeFile(sourcePath)); }, targetPath, host, options);
}

TRunResult TConverter::CheckBytes(const std::string& sourcePath, std::string bytes, TConversionHost& host,
                                  const TRunOptions& options)
{
    TRunOptions checking = options;
    checking.Write = false;
    checking.WriteOutput = {};
    return Run(sourcePath, [&] { return PrepareSourceText(std::move(bytes)); }, sourcePath, host, checking);
}

TRunResult TConverter::Run(const std::string& sourcePath, const std::function<TSourceText()>& prepare,
                           const std::string& targetPath, TConversionHost& host, const TRunOptions& options)
{
    TRunResult result;
    host.RunStarted();
    TClosing closing{*this, host};
    host.SetStatus(kStatusInProgress);
    host.SetProgress(0);

    TReadSource source = ReadSource(sourcePath, prepare(), options);
    if (!source.Source.Error.empty()) {
        host.SetStatus(source.Source.Error);
        result.ErrorReason = source.Source.ErrorReason;
        const TSourcePosition at = LocateFileOffset(source.Source.Bytes(), source.Source.ErrorOffset);
        result.ErrorPlace = PlaceRunError(0, {sourcePath, at.Line, at.Column, {}, {}}, sourcePath);
        return result;
    }
    const std::string_view text = source.Text();
    result.SourceLength = text.size();
    closing.ProgressMax = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 0x7FFFFFFE));

    TByty out;
    TSourceLocation fault;
    TCompileReport report;
    const bool compiled = CompileReadSource(*this, source, FileNamePart(targetPath), host, out,
                                            {options.Lenient, options.Warnings, options.Threads, options.Checks}, report, &fault);
    const TTextWarnings& warnings = report.Warnings;
    GatherWarnings(source, warnings, result.Warnings, result.WarningCount);
    CountWarningsOfKind(source, warnings, result);
    if (!compiled) {
        const std::int32_t errorCursor = report.Fault.Cursor;
        result.FileFault = source.Preprocessed && source.Preprocessed->FileFault;
        result.ErrorPlace = PlaceRunError(errorCursor, errorCursor > 0 ? LocateCursor(source, errorCursor) : fault,
                                          sourcePath);
        result.ErrorReason = std::move(report.Fault.Reason);
        result.ErrorNotes = PlaceNotes(source, report.Fault.Notes);
        return result;
    }
    if (FailOnWarnings(source, warnings, options.ErrorWarnings, host, result)) return result;
    NameTable.Clear();  // it points into the text, which is no longer needed
    const std::vector<std::string> filesRead = std::move(source.FilesRead);
    source = {};
    if (options.WriteOutput) {
        options.WriteOutput(out);
    } else if (options.Write) {
        RefuseReadTarget(targetPath, filesRead);
        SaveReplacing(targetPath, out, options.Flush);
    }
    host.SetStatus(kStatusDone);
    result.Compiled = true;
    result.OutputSize = out.size();
    return result;
}

} // namespace vantrel
