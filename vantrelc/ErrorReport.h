// How vantrelc shows what it has to say about a source, in the form editors and people
// expect: "PATH:LINE:COLUMN: error: ...", "... warning: ... [-WNAME]", "... note: ...", each
// with the chain of includes, on request the source line with a caret, and the notes that
// belong to it.
#pragma once

#include "SourceLine.h"

#include "vantrel/compiler/ClassPath.h"
#include "vantrel/text/Diagnostics.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrelc {

// Bytes below 0x20 (other than none) and DEL as \xNN, so a source cannot drive the terminal.
std::string Escaped(std::string_view text);

using vantrel::ShortenedClassPath;

enum class TSeverity { Error, Warning, Note };

// "error:", "warning:" or "note:", in bold red, magenta or cyan when colour is on.
std::string Tag(TSeverity severity, bool colour);

// The text of an error line: the status (the window's text) and its reason.
std::string ErrorText(std::string_view status, std::string_view reason);

struct TShowing {
    bool Colour = false;    // the tags in colour
    bool Snippets = false;  // the source line and a caret under each place
    bool Plain = false;     // the source was read plainly: notes on what only preprocessing reads
};

// The diagnostics of one source. Keeps the file it read last, so that many warnings do not
// read a large file once each. Columns count characters where the line is UTF-8.
class TReport {
public:
    // topSource, topDisplay: the top file's path as the run opened it and as the user wrote it.
    TReport(const TShowing& showing, std::string topSource, std::string topDisplay);
    TReport(const TReport&) = delete;  // the line finder looks into the bytes kept here
    TReport& operator=(const TReport&) = delete;

    // Each gives whole lines, every one ending in a line end.
    std::string Error(std::string_view status, std::string_view reason, const vantrel::TSourceLocation& where,
                      const std::vector<vantrel::TNote>& notes);
    std::string Warning(const vantrel::TDiagnostic& warning);
    // "PATH: SEVERITY: text" for what has no place in a file (the top file's path).
    std::string About(TSeverity severity, std::string_view text) const;

private:
    std::string Diagnostic(TSeverity severity, const vantrel::TSourceLocation& where, std::string_view text);
    std::string PathOf(const vantrel::TSourceLocation& where) const;
    bool LineOf(const vantrel::TSourceLocation& where, TSourceLine& line);

    TShowing showing_;
    std::string topSource_, topDisplay_;
    std::string cachedPath_;
    std::string cachedBytes_;
    bool cachedOk_ = false;
    vantrel::TLineFinder lines_{cachedBytes_};
};

} // namespace vantrelc
