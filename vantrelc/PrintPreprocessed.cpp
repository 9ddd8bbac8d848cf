#include "PrintPreprocessed.h"

#include "Console.h"
#include "ConsoleText.h"
#include "ErrorReport.h"

#include "vantrel/compiler/FileIO.h"
#include "vantrel/compiler/SourceReading.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vantrelc {

namespace {

int SourceFault(const std::string& path, std::string_view status, const vantrel::TSourceLocation& where, bool snippets)
{
    std::string text = ErrorLines(status, where, path, path) + "\n";
    if (snippets && where.Line > 0) {
        bool ok = false;
        const std::string line = ReadSourceLine(where.File.empty() ? path : where.File, where.Line, ok);
        if (ok) text += Snippet(status, line, where.Column, false);
    }
    WriteText(stderr, text);
    return 1;
}

} // namespace

int PrintPreprocessed(const std::string& path, const vantrel::TRunOptions& run, bool snippets, bool showWarnings)
{
    std::string bytes;
    try {
        bytes = vantrel::ReadWholeFile(path);
    } catch (const vantrel::TFileError& e) {
        WriteText(stderr, Escaped(path + ": " + e.what() + ": " + e.Reason) + "\n");
        return 2;
    }
    vantrel::TRunOptions options = run;
    options.Preprocess = true;
    vantrel::TSourceText prepared = vantrel::PrepareSourceText(std::move(bytes));
    if (!prepared.Error.empty()) {
        const vantrel::TSourcePosition p = vantrel::LocateFileOffset(prepared.Storage, prepared.ErrorOffset);
        return SourceFault(path, prepared.Error, {path, p.Line, p.Column, {}}, snippets);
    }
    vantrel::TReadSource source = vantrel::ReadSource(path, std::move(prepared), options);
    if (source.Preprocessed && !source.MacrosGiven) {
        // What compiles plainly is compiled plainly: that text is the one to show.
        vantrel::TConverter converter;
        vantrel::TSilentHost quiet;
        vantrel::TByty out;
        if (converter.CompileText(source.Source.Text(), "e.bin", quiet, out)) source.Preprocessed.reset();
    }
    if (source.Preprocessed && showWarnings) {
        for (const vantrel::TDiagnostic& d : source.Preprocessed->Warnings)
            std::fputs((ErrorLines("warning: " + d.Text, d.Location, path, path) + "\n").c_str(), stderr);
    }
    if (source.Preprocessed && !source.Preprocessed->Error.empty()) {
        const int status = SourceFault(path, source.Preprocessed->Error, source.Preprocessed->ErrorLocation, snippets);
        return source.Preprocessed->FileFault ? 2 : status;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the text's own CR LF, not doubled
#endif
    const std::string_view text = source.Text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputs("\r\n", stdout);
    return FlushStdout() ? 0 : 2;
}

} // namespace vantrelc
