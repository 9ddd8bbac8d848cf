// The state of one preprocessing run, shared by the stage's parts. Internal to the stage.
#pragma once

#include "Preprocessor.h"
#include "SourceMap.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::preprocess::detail {

// ---------------------------------------------------------------- fixed limits

inline constexpr int kMaxIncludeDepth = 32;
// A longer name is no file anywhere; looked for, it made errors of many MB and was measured
// against every file name near it.
inline constexpr std::size_t kMaxIncludeName = 4096;
inline constexpr std::size_t kMaxConditionDepth = 512;
inline constexpr std::size_t kMaxExpansionBytes = 4u << 20;  // one macro use's text
inline constexpr std::size_t kMaxExpansionSteps = 100000;    // macros expanded for one use
inline constexpr int kMaxExpansionDepth = 200;
// The arguments of the macro uses being expanded at one time: F(F(F(...))) holds each level's
// arguments while it expands the next, and without a bound a few MB of such text took GBs.
inline constexpr std::size_t kMaxOpenArgumentBytes = std::size_t{16} << 20;
// One source's includes, however they nest: the directives taken and the text they bring
// in (each time it is included). Far above real mods; they keep an include tree that
// doubles at every level from running for hours.
inline constexpr std::size_t kMaxIncludes = 100000;
inline constexpr std::size_t kMaxIncludedBytes = std::size_t{256} << 20;
// The text the stage makes; only macro expansions can make it outgrow what was read.
inline constexpr std::size_t kMaxOutputBytes = std::size_t{512} << 20;
// The map back to the files has room for a few thousand entries and one more per so many
// bytes of text read; beyond that a block comment keeps its width in blanks, which needs
// no entry, so that text dense with comments costs no more than its own size.
inline constexpr std::size_t kFreeMapEntries = 4096;
inline constexpr std::size_t kTextPerMapEntry = 256;

// The first fault: thrown from where it is found, caught once at the entry point.
struct TFault {
    std::string Text;    // "Error on ..."
    std::string Reason;  // why, in plain words
    int File;
    std::size_t Offset;
    bool FileAccess = false;  // a file that could not be read: no fault of the text
};

// A warning of the stage, placed once the map is complete, with a note at a place of its
// own (NoteFile -1: none, or the command line).
struct TStageWarning {
    TWarningKind Kind;
    std::string Text;
    int File;
    std::size_t Offset;
    std::string Note;
    int NoteFile = -1;
    std::size_t NoteOffset = 0;
};

// A text made by macro expansion, with the places it came from: each run, from At to the
// next run, maps to a file offset that advances with the text (a macro's body) or stays
// (the use of a macro).
struct TRun {
    std::size_t At;
    int File;
    std::size_t Offset;
    bool Advances;
};
struct TMapped {
    std::string Text;
    std::vector<TRun> Runs;
};

// Macros are looked up by string_view, without making a string of each word.
struct TNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using TNameIndex = std::unordered_map<std::string, int, TNameHash, std::equal_to<>>;

struct TMacro {
    bool Constant = false;  // #define NAME INTEGER: a constant record, never expanded
    std::int64_t Value = 0; // a constant's value
    bool Function = false;
    std::vector<std::string> Params;
    // Each parameter's index, for a macro of many: a body's words are looked up in it.
    TNameIndex ParamIndexes;
    std::string Body;       // blanks at both ends removed, comments replaced by a space
    std::vector<std::size_t> BodyOrigin;  // for each byte of Body, its offset in File
    int File = -1;          // where it was defined (-1: the command line)
    std::size_t Offset = 0;
};

// One open #if group.
struct TCondition {
    bool ParentActive;
    bool Active;      // the current branch is read
    bool Taken;       // some branch was read already
    bool SeenElse;
    int File;
    std::size_t Offset;
};

// What the text just before the cursor means to the compiler, enough to know where it opens
// a quoted string and where a list or a statement begins.
struct TLexContext {
    char LastSignificant = 0;  // the last non-blank character emitted (0: none yet)
    int ListDepth = 0;         // inside name[] = { ... }
};

// The folders an include of a chain is looked for in, worked out once per chain and kept:
// a tree of includes has many includes and few chains. Own: how many of the first folders
// are the mod maker's (the chain's and the -I ones); after them comes the folder above the
// source, when it is searched.
struct TSearchFolders {
    std::vector<std::filesystem::path> Bases;
    std::size_t Own = 0;
};
// What the include search has learnt in one run: the search folders of each chain, and for
// each folder it had to list (a name whose letter case differs from the file's), its names
// by their lower-case form, the first in sorted order for each. A folder of 100,000 files
// is then read once per run, not once per include. What every chain shares is learnt once:
// the real paths (FilePathKey) of the top-level source's folder and the -I folders, where
// any file may be read, and the folder above the source, where any but a hidden one may.
struct TFolderCache {
    std::unordered_map<std::string, TSearchFolders> Chains;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> CaselessNames;
    bool RunKnown = false;
    std::vector<std::string> Trusted;
    std::filesystem::path Above;  // empty: not searched
    std::string AboveKey;
};

using TMacroTable = std::unordered_map<std::string, TMacro, TNameHash, std::equal_to<>>;

struct TState;

// The text loop's fast stretch (PlainRuns.cpp): text with nothing the stage changes goes by
// in blocks, its strings and lists followed on the way; it ends where a comment, a
// directive's line or a word that may be a macro (by its first letter) begins.
struct TPlainRuns {
    std::string Letters;  // the first letters of the words looked at
    std::array<bool, 256> Stops{};
    std::size_t HashSeen = std::string_view::npos;  // the last "#" the loop has looked at

    void SetLetters(std::string_view letters);
    // From a token boundary: where the loop must look again (lineStart set when that is a
    // directive's line), with s.Lex as the loop would have left it there.
    std::size_t Skip(TState& s, std::string_view t, std::size_t from, bool& lineStart);
};

struct TState {
    const TPreprocessOptions& Options;
    TSourceMap Map;
    std::string Out;
    TMacroTable Macros;
    // A quick no for most words: the first letters and lengths any macro has had.
    std::array<bool, 256> MacroFirst{};
    std::uint64_t MacroLengths = 0;
    std::vector<TCondition> Conditions;
    std::vector<int> IncludeStack;  // files being read, outermost first
    TLexContext Lex;
    std::size_t ExpansionSteps = 0;
    std::string TopUse;  // the macro use of the text that is being expanded, for its errors
    std::vector<TStageWarning> Warnings;  // the first kKeptWarnings of them
    std::size_t WarningCount = 0;
    std::size_t IncludesTaken = 0;
    std::size_t IncludedBytes = 0;
    std::size_t TextRead = 0;           // of every file, each time it is read: the map's budget
    bool LastSegmentBlank = false;      // the map's last entry stands for blanks alone
    std::unordered_map<std::string, int> FileOfKey;  // an included file read once, by its key
    TFolderCache SearchFolders;
    std::size_t OpenArgumentBytes = 0;  // of the macro uses being expanded now
    TNameIndex MacroNameIndex{};  // each name's place in Map.MacroNames
    std::string MacroLetters{};   // the first letters of the expandable macros defined so far
};

inline bool MapHasRoom(const TState& s)
{
    return s.Map.Segments.size() < kFreeMapEntries + s.TextRead / kTextPerMapEntry;
}

// ---------------------------------------------------------------- character classes

inline bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
inline bool IsIdentifier(std::string_view name)
{
    if (name.empty() || !IsIdentStart(name[0])) return false;
    for (const char c : name)
        if (!IsIdentChar(c)) return false;
    return true;
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSpace(char c) { return c == ' ' || c == '\t'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The compiler's token delimiters: a bare token ends before one of these.
inline bool IsCompilerDelimiter(char c)
{
    switch (c) {
    case ' ': case '\t': case '\r': case '\n': case '=': case '[': case ':':
    case '{': case ',': case ';': case '}': case '/':
        return true;
    default:
        return false;
    }
}

inline std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The one place faults are raised: the status text and the reason beside it.
[[noreturn]] inline void Fail(std::string text, std::string reason, int file, std::size_t offset)
{
    throw TFault{std::move(text), std::move(reason), file, offset};
}
[[noreturn]] inline void FailFileAccess(std::string text, std::string reason, int file, std::size_t offset)
{
    throw TFault{std::move(text), std::move(reason), file, offset, true};
}

// Records a warning of an enabled kind.
inline void Warn(TState& s, TStageWarning w)
{
    if (!(s.Options.Warnings & BitOf(w.Kind))) return;
    if (s.Warnings.size() < kKeptWarnings) s.Warnings.push_back(std::move(w));
    ++s.WarningCount;
}

// Control bytes of a name or text from the source, written so that they cannot drive a terminal.
std::string Printable(std::string_view text);

// ---------------------------------------------------------------- output

// Appends text copied from file `file` at `offset`; the caller keeps the lexical context.
void EmitCopy(TState& s, int file, std::size_t offset, std::string_view text);
// The same with every byte but the line breaks made a blank: a block comment that keeps its
// width, so the copy around it goes on in the same entry of the map.
void EmitBlanked(TState& s, int file, std::size_t offset, std::string_view text);
// Appends text that stands for one place (a macro use, a removed comment, a generated line).
// Blanks right after blanks from the same file share their entry of the map.
void EmitAt(TState& s, int file, std::size_t offset, std::string_view text, int macro = -1);
// Appends a macro use's expansion with its runs; use: index into the map's MacroUses.
void EmitMapped(TState& s, const TMapped& text, int use);
// Notes what the compiler will make of emitted text (strings, lists, statement starts).
void NoteEmitted(TState& s, std::string_view text);

// ---------------------------------------------------------------- lexing helpers (Lexer.cpp)

// From a quoted string's opening mark: the offset after its closing mark, doubled marks
// staying inside; the text's size when it is not closed.
std::size_t SkipQuoted(std::string_view text, std::size_t at);
// From "/*": the offset after "*/", or npos when the comment is not closed.
std::size_t SkipBlockComment(std::string_view text, std::size_t at);
// The end of the line that holds `at`: the offset of its CR, or the text's size.
std::size_t LineEnd(std::string_view text, std::size_t at);
// After "= // comment" ending at lineEnd: true when a value follows on a later line (a list,
// a string, a number or a word that starts no statement), so the comment hides nothing but
// its own words. False when the value is empty: a statement, "}" or the end comes next.
bool ValueOnNextLine(std::string_view text, std::size_t lineEnd);

// A directive's logical line: continued lines joined, comments replaced by a space, and for
// each character the file offset it came from.
struct TLogicalLine {
    std::string Text;
    std::vector<std::size_t> Origin;
    std::size_t End = 0;  // file offset where the directive ends (the CR of its last line)
};
TLogicalLine ReadLogicalLine(std::string_view text, std::size_t from, int file);

// ---------------------------------------------------------------- the parts

// Reads one file's text into the output (Preprocessor.cpp).
void ProcessFile(TState& s, int file);

// At a "#" that starts a line: handles the directive and gives the offset where its line
// ends, or npos when the line is no directive (Directives.cpp).
std::size_t Directive(TState& s, int file, std::size_t at, bool active);

// Macros (MacroExpander.cpp).
void DefineMacro(TState& s, const std::string& name, TMacro macro);
void DefineFromCommandLine(TState& s, std::string_view definition);
// Reads a macro definition after "#define" from a logical line.
void DefineFromLine(TState& s, const TLogicalLine& line, std::size_t at, int file);
// The expandable macro named `name`, or null.
const TMacro* FindExpandable(const TState& s, std::string_view name);
// Expands every macro use in text; active names are not expanded again.
TMapped ExpandText(TState& s, const TMapped& text, std::vector<std::string>& active, int file, std::size_t offset,
                   int depth);
// The same for a text of one place (an #if expression at file, offset), without the map.
std::string ExpandText(TState& s, std::string_view text, std::vector<std::string>& active, int file,
                       std::size_t offset, int depth);
// A macro use in a file at `at` (the name's offset): emits the expansion and gives the
// offset after the use (after its arguments for a function-like macro). npos: not a use.
std::size_t ExpandUse(TState& s, int file, std::size_t at, std::string_view name);

// #if expressions and enum values (ConditionExpr.cpp).
// shown: the text of its errors ("Error on #if", "Error on enum member a").
std::int64_t EvaluateCondition(TState& s, std::string_view text, int file, std::size_t offset,
                               std::string_view shown = "Error on #if");

// Enum blocks (EnumBlocks.cpp): at the word enum at a statement start; npos when no block.
std::size_t EnumBlock(TState& s, int file, std::size_t at);

// Includes (IncludeResolver.cpp): the file that `#include name` means. chain: the paths of
// the including file and of the files above it, the top-level source last.
struct TResolvedInclude {
    std::string Path;      // the file found; empty when none is taken
    std::string Key;       // its FilePathKey
    // Not found: where it was looked for (and the near name); refused: why.
    std::string Searched;
    std::string NotAFile;  // a folder, pipe or device found under the name, if any
    bool Device = false;   // NotAFile is a pipe or a device: no fault of the text
    bool Outside = false;  // found, but it lies outside the folders of the search
};
TResolvedInclude ResolveInclude(std::string_view name, const std::vector<std::string>& chain,
                                const std::vector<std::string>& includeDirs, TFolderCache& folders);

// The file bytes made into the text the compiler reads (FileText.cpp): lines joined with
// CR LF, blanks trimmed. Zero bytes and byte-order marks are faults.
void PrepareFile(TMapFile& file, int index, std::string bytes);

} // namespace vantrel::preprocess::detail
