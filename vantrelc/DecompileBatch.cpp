#include "DecompileBatch.h"

#include "Console.h"
#include "ConsoleText.h"
#include "ErrorReport.h"

#include "vantrel/compiler/FileIO.h"
#include "vantrel/compiler/FsPath.h"
#include "vantrel/compiler/Paths.h"
#include "vantrel/decompile/Decompiler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vantrelc {

namespace {

struct TReport {
    int Severity = 0;
    std::vector<std::string> Err;  // lines for standard error
    std::string Out;               // the line for standard output, if any
};

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(vantrel::PathFromUtf8(path), ec));
}

void AddResultLines(const TSourceItem& item, const vantrel::TDecompileResult& r, bool lossy, TReport& report)
{
    for (const std::string& note : r.Notes) report.Err.push_back(item.Display + ": note: " + note);
    if (!r.Ok && r.Inexact.empty()) {
        report.Severity = 1;
        report.Err.push_back(item.Display + ": " + r.Error);
        return;
    }
    for (const std::string& entry : r.Inexact)
        report.Err.push_back(item.Display + (lossy ? ": warning: not written back exactly: " : ": not exact: ") + entry);
    if (!r.Ok) {
        report.Severity = 1;
        report.Err.push_back(item.Display + ": no text gives these bytes back; nothing written (--lossy writes it anyway)");
    }
}

TReport DecompileOne(const TSourceItem& item, const TCliOptions& options)
{
    TReport report;
    if (!item.Problem.empty()) {
        report.Severity = item.ProblemSeverity;
        report.Err.push_back(item.Display + ": " + item.Problem);
        return report;
    }
    const bool toStdout = item.Target == "-";
    const bool writes = !options.CheckOnly;
    if (writes && !toStdout && !options.Force && Exists(item.Target)) {
        report.Severity = 2;
        report.Err.push_back(item.Display + ": " + item.Target + " exists; not replaced (--force replaces it)");
        return report;
    }
    std::ifstream in(vantrel::PathFromUtf8(item.Source), std::ios::binary);
    if (!in) {
        report.Severity = 2;
        report.Err.push_back(item.Display + ": Cannot open file " + item.Source);
        return report;
    }
    vantrel::TDecompileOptions decompile;
    decompile.FileName = std::string(vantrel::FileNamePart(item.Source));
    decompile.Lossy = options.Lossy;
    decompile.CheckOnly = !writes;
    try {
        vantrel::TDecompileResult r;
        if (!writes) {
            r = vantrel::DecompileBinarizedConfig(in, [](std::string_view) {}, decompile);
        } else if (toStdout) {
            r = vantrel::DecompileBinarizedConfig(
                in, [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }, decompile);
            if (!FlushStdout()) throw vantrel::TFileError("Cannot write to standard output", "-", "");
        } else {
            vantrel::TReplacingFile out(item.Target);
            r = vantrel::DecompileBinarizedConfig(in, [&](std::string_view piece) { out.Write(piece); }, decompile);
            if (r.Ok) out.Commit(options.Force);
        }
        AddResultLines(item, r, options.Lossy, report);
        if (r.Ok && (!toStdout || !writes))
            report.Out = item.Display + (writes ? ": written to " + item.Target : std::string(": valid"));
    } catch (const vantrel::TFileError& e) {
        report.Severity = 2;
        report.Err.push_back(item.Display + ": " + e.what() + (e.Reason.empty() ? "" : ": " + e.Reason));
    } catch (const std::bad_alloc&) {
        report.Severity = 2;
        report.Err.push_back(item.Display + ": out of memory");
    }
    return report;
}

} // namespace

int RunDecompileBatch(const std::vector<TSourceItem>& items, const TCliOptions& options)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the text has its own CR LF line ends
#endif
    int worst = 0;
    for (const TSourceItem& item : items) {
        const TReport report = DecompileOne(item, options);
        worst = std::max(worst, report.Severity);
        // Each line is one line: control bytes of a name are shown, never sent to the terminal.
        if (!report.Out.empty() && !options.Quiet) {
            errno = 0;
            WriteText(stdout, Escaped(report.Out) + '\n');
            NoteStdoutFailure();
        }
        for (const std::string& line : report.Err) WriteText(stderr, Escaped(line) + '\n');
    }
    return worst;
}

} // namespace vantrelc
