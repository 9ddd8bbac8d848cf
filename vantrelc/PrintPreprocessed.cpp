#include "PrintPreprocessed.h"

#include "Console.h"
#include "ConsoleText.h"
#include "ErrorReport.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/support/Process.h"
#include "vantrel/compiler/SourceReading.h"

#include <cstdio>
#include <filesystem>


namespace vantrelc {

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(vantrel::PathFromUtf8(a), vantrel::PathFromUtf8(b), ec) && !ec;
}

// The text, then a line end, to standard output or into the file.
int Write(std::string_view text, const std::optional<std::string>& output, TReport& report)
{
    if (output && *output != "-") {
        try {
            vantrel::TReplacingFile file(*output);
            file.Write(text);
            file.Write("\r\n");
            file.Commit();
        } catch (const vantrel::TFileError& e) {
            WriteText(stderr, report.About(TSeverity::Error, std::string(e.what()) + ": " + e.Reason));
            return 2;
        }
        return 0;
    }
    vantrel::SetStdoutBinary();  // the text's own CR LF, not doubled
    // A console shows characters: the text read as UTF-8 (or in the ANSI code page where it is
    // none), as the names of the messages are; a file or a pipe gets the bytes as they are.
    if (IsTerminal(stdout)) {
        WriteText(stdout, std::string(text) + "\r\n");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputs("\r\n", stdout);
    }
    return FlushStdout() ? 0 : 2;
}

} // namespace

int PrintPreprocessed(const std::string& path, const vantrel::TRunOptions& run, const TShowing& showing,
                      const std::optional<std::string>& output)
{
    TReport report(showing, path, path);
    std::string bytes;
    try {
        bytes = vantrel::ReadWholeFile(path);
    } catch (const vantrel::TFileError& e) {
        WriteText(stderr, report.About(TSeverity::Error, std::string(e.what()) + ": " + e.Reason));
        return 2;
    }
    vantrel::TRunOptions options = run;
    options.Preprocess = true;
    vantrel::TSourceText prepared = vantrel::PrepareSourceText(std::move(bytes));
    if (!prepared.Error.empty()) {
        const vantrel::TSourcePosition p = vantrel::LocateFileOffset(prepared.Storage, prepared.ErrorOffset);
        WriteText(stderr, report.Error(prepared.Error, prepared.ErrorReason, {path, p.Line, p.Column, {}, {}}, {}));
        return 1;
    }
    vantrel::TReadSource source = vantrel::ReadSource(path, std::move(prepared), options);
    // The text must not replace a file it was read from.
    if (output && *output != "-") {
        bool read = SameFile(*output, path);
        if (source.Preprocessed)
            for (const auto& file : source.Preprocessed->Map.Files) read = read || SameFile(*output, file.Path);
        if (read) {
            WriteText(stderr, report.About(TSeverity::Error, "-o " + *output + " is a file this run reads; nothing written"));
            return 2;
        }
    }
    if (source.Preprocessed && !source.MacrosGiven) {
        // What compiles plainly is compiled plainly: that text is the one to show.
        vantrel::TConverter converter;
        vantrel::TSilentHost quiet;
        vantrel::TByty out;
        if (converter.CompileText(source.Source.Text(), "e.bin", quiet, out)) source.Preprocessed.reset();
    }
    if (source.Preprocessed) {
        std::string warnings;
        for (const vantrel::TDiagnostic& d : source.Preprocessed->Warnings) warnings += report.Warning(d);
        WriteText(stderr, warnings);
    }
    if (source.Preprocessed && !source.Preprocessed->Error.empty()) {
        WriteText(stderr, report.Error(source.Preprocessed->Error, source.Preprocessed->ErrorReason,
                                       source.Preprocessed->ErrorLocation, {}));
        return source.Preprocessed->FileFault ? 2 : 1;
    }
    return Write(source.Text(), output, report);
}

} // namespace vantrelc
