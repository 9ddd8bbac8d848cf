#include "DecompileBatch.h"

#include "Console.h"
#include "ConsoleText.h"
#include "ErrorReport.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/support/Paths.h"
#include "vantrel/support/Process.h"
#include "vantrel/decompile/Decompiler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>


namespace vantrelc {

namespace {

// What one .bin came to.
struct TDecompiled {
    int Severity = 0;
    std::string Err;   // diagnostics for standard error, whole lines
    std::string Out;   // the outcome line for standard output, if any
    bool Counted = false;  // a config, counted in the summary (as failed when Severity > 0)
};

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(vantrel::PathFromUtf8(path), ec));
}

void AddResultLines(const vantrel::TDecompileResult& r, bool lossy, TReport& report, TDecompiled& d)
{
    for (const std::string& note : r.Notes) d.Err += report.About(TSeverity::Note, note);
    if (!r.Ok && r.Inexact.empty()) {
        d.Severity = 1;
        d.Err += report.About(TSeverity::Error, r.Error);
        return;
    }
    if (!r.Ok) {
        d.Severity = 1;
        d.Err += report.About(TSeverity::Error, "no text gives these bytes back; nothing written (--lossy writes it anyway)");
    }
    for (const std::string& entry : r.Inexact)
        d.Err += lossy ? report.About(TSeverity::Warning, "not written back exactly: " + entry)
                       : report.About(TSeverity::Note, "not exact: " + entry);
}

TDecompiled Failure(TReport& report, int severity, const std::string& text)
{
    return {severity, report.About(TSeverity::Error, text), {}, true};
}

TDecompiled DecompileOne(const TSourceItem& item, const TCliOptions& options, const TShowing& showing)
{
    TReport report(showing, item.Source, item.Display);
    if (!item.Problem.empty()) {
        if (item.ProblemSeverity == 0) return {0, report.About(TSeverity::Note, item.Problem), {}, false};
        return Failure(report, item.ProblemSeverity, item.Problem);
    }
    const bool toStdout = item.Target == "-";
    const bool writes = !options.CheckOnly;
    if (writes && !toStdout && !options.Force && Exists(item.Target))
        return Failure(report, 2, item.Target + " exists; not replaced (--force replaces it)");
    std::ifstream in(vantrel::PathFromUtf8(item.Source), std::ios::binary);
    if (!in) return Failure(report, 2, "Cannot open file " + item.Source);
    vantrel::TDecompileOptions decompile;
    decompile.FileName = std::string(vantrel::FileNamePart(item.Source));
    decompile.Lossy = options.Lossy;
    decompile.CheckOnly = !writes;
    TDecompiled d;
    d.Counted = true;
    try {
        vantrel::TDecompileResult r;
        if (!writes) {
            r = vantrel::DecompileBinarizedConfig(in, [](std::string_view) {}, decompile);
        } else if (toStdout && IsTerminal(stdout)) {
            // A console shows characters: the whole text at once, so that no letter is cut
            // between two pieces, read as the messages are read (UTF-8, else the ANSI code page).
            std::string text;
            r = vantrel::DecompileBinarizedConfig(in, [&](std::string_view piece) { text += piece; }, decompile);
            WriteText(stdout, text);
        } else if (toStdout) {
            r = vantrel::DecompileBinarizedConfig(
                in, [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }, decompile);
            if (!FlushStdout()) throw vantrel::TFileError("Cannot write to standard output", "-", "");
        } else {
            vantrel::TReplacingFile out(item.Target);
            r = vantrel::DecompileBinarizedConfig(in, [&](std::string_view piece) { out.Write(piece); }, decompile);
            if (r.Ok) out.Commit(options.Force);
        }
        AddResultLines(r, options.Lossy, report, d);
        // Standard output holds the text itself with -o -.
        if (!toStdout || !writes)
            d.Out = Escaped(item.Display) + (!r.Ok ? std::string(": failed")
                                             : writes ? ": written to " + Escaped(item.Target)
                                                      : std::string(": valid"));
    } catch (const vantrel::TFileError& e) {
        return Failure(report, 2, std::string(e.what()) + (e.Reason.empty() ? "" : ": " + e.Reason));
    } catch (const std::bad_alloc&) {
        return Failure(report, 2, "out of memory");
    }
    return d;
}

} // namespace

int RunDecompileBatch(const std::vector<TSourceItem>& items, const TCliOptions& options, const TShowing& showing)
{
    vantrel::SetStdoutBinary();  // the text has its own CR LF line ends
    int worst = 0;
    std::size_t configs = 0, failed = 0;
    const bool toStdout = options.Output && *options.Output == "-" && !options.CheckOnly;
    for (const TSourceItem& item : items) {
        TDecompiled d = DecompileOne(item, options, showing);
        worst = std::max(worst, d.Severity);
        configs += d.Counted;
        failed += d.Counted && d.Severity > 0;
        if (d.Counted && d.Severity > 0 && d.Out.empty() && !toStdout) d.Out = Escaped(item.Display) + ": failed";
        WriteText(stderr, d.Err);
        if (!d.Out.empty() && !options.Quiet) {
            errno = 0;
            WriteText(stdout, d.Out + '\n');
            NoteStdoutFailure();
        }
    }
    if (configs > 1 && !options.Quiet) {
        std::string line = std::to_string(configs) + " configs: " + std::to_string(configs - failed) +
                           (options.CheckOnly ? " valid" : " written");
        if (failed) line += ", " + std::to_string(failed) + " failed";
        errno = 0;
        WriteText(stdout, line + '\n');
        NoteStdoutFailure();
    }
    return worst;
}

} // namespace vantrelc
