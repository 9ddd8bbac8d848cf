// The directives, one function each, dispatched from one table. A line that starts with "#"
// but is no directive of the table, or whose form is not one of them, is left to the compiler.
#include "FormatInteger.h"
#include "PpState.h"

#include "vantrel/text/AsciiCase.h"
#include "vantrel/support/FsPath.h"

#include <filesystem>
#include <new>

namespace vantrel::preprocess::detail {

namespace {

constexpr auto npos = std::string_view::npos;

// What a directive function sees: its logical line and where its argument starts.
struct TDirectiveLine {
    int File;
    std::size_t At;  // the "#" in the file
    // Refers to a local of Directive, so neither this struct nor a view taken from Line.Text may
    // be kept after the directive function returns.
    const TLogicalLine& Line;
    std::size_t Arg; // index in Line.Text after the directive's name
};

std::size_t SkipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

std::size_t OriginOf(const TDirectiveLine& d, std::size_t index)
{
    // An index past the last character, as when the argument is missing, maps to the end of the
    // line, so an error still gets a place.
    return index < d.Line.Origin.size() ? d.Line.Origin[index] : d.Line.End;
}

// The identifier at the argument, alone on the line (blanks around it allowed).
std::string_view LoneName(const TDirectiveLine& d)
{
    const std::string_view text = d.Line.Text;
    const std::size_t i = SkipSpaces(text, d.Arg);
    std::size_t j = i;
    if (j < text.size() && IsIdentStart(text[j]))
        while (j < text.size() && IsIdentChar(text[j])) ++j;
    // Empty stands for both a missing name and extra text after it; the callers then return false
    // and the line is left alone.
    if (j == i || SkipSpaces(text, j) != text.size()) return {};
    return text.substr(i, j - i);
}

TCondition* OpenCondition(TState& s, const TDirectiveLine& d, std::string_view directive)
{
    // File is the index of one inclusion, so an included file can neither continue nor close a
    // group of the file that includes it. The pointer is not to be kept across a push or pop of
    // Conditions.
    if (s.Conditions.empty() || s.Conditions.back().File != d.File)
        Fail("Error on " + std::string(directive), std::string(directive) + " without an #if before it in this file",
             d.File, d.At);
    return &s.Conditions.back();
}

void PushCondition(TState& s, const TDirectiveLine& d, bool parentActive, bool value)
{
    if (s.Conditions.size() >= kMaxConditionDepth)
        Fail("Error on #if", "#if groups nested deeper than " + std::to_string(kMaxConditionDepth), d.File, d.At);
    // A group inside a skipped one starts inactive whatever its value; the stored parentActive
    // keeps its later #elif and #else inactive too.
    s.Conditions.push_back({parentActive, parentActive && value, parentActive && value, false, d.File, d.At});
}

// ---------------------------------------------------------------- the directives

/* define -> #define NAME [(PARAMS)] TEXT */
bool DefineDirective(TState& s, const TDirectiveLine& d, bool)
{
    const std::size_t i = SkipSpaces(d.Line.Text, d.Arg);
    if (i >= d.Line.Text.size() || !IsIdentStart(d.Line.Text[i])) return false;
    DefineFromLine(s, d.Line, i, d.File);
    return true;
}

/* undef -> #undef NAME */
bool UndefDirective(TState& s, const TDirectiveLine& d, bool)
{
    const std::string_view name = LoneName(d);
    if (name.empty()) return false;
    // Constants are in the same table, so their names go as well, but the text already emitted for
    // them stays. Erasing an unknown name does nothing.
    s.Macros.erase(std::string(name));
    return true;
}

[[noreturn]] void FailIncludedText(const TDirectiveLine& d, const std::string& shown)
{
    Fail(shown, "the included text of one source passes " + std::to_string(kMaxIncludedBytes >> 20) + " MB (the limit)",
         d.File, d.At);
}

// The bytes of a file to include; a file too large for what is left of the limit is not
// read at all. A file that cannot be read is a fault of file access, with the reason.
std::string ReadIncluded(TState& s, const TDirectiveLine& d, const std::string& shown, const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    // Comparing with what is left avoids a sum that could overflow: with a limit of 100 and 70
    // used, a file of 40 fails as 40 > 30. This relies on IncludedBytes staying within the limit,
    // which IncludeDirective checks after each addition. If the size is unknown, ReadFile gets to
    // report the reason.
    if (!ec && size > kMaxIncludedBytes - s.IncludedBytes) FailIncludedText(d, shown);
    try {
        return s.Options.ReadFile(path);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        FailFileAccess(shown, "cannot read " + Printable(path) + ": " + Printable(e.what()), d.File, d.At);
    }
}

/* include -> #include "NAME" | #include <NAME> */
bool IncludeDirective(TState& s, const TDirectiveLine& d, bool)
{
    const std::string_view text = d.Line.Text;
    const std::size_t i = SkipSpaces(text, d.Arg);
    if (i >= text.size() || (text[i] != '"' && text[i] != '<')) return false;
    const char close = text[i] == '"' ? '"' : '>';
    const std::size_t end = text.find(close, i + 1);
    if (end == npos || SkipSpaces(text, end + 1) != text.size()) return false;
    const std::string name(text.substr(i + 1, end - i - 1));
    if (name.size() > kMaxIncludeName)
        Fail("Error on #include \"" + Printable(name.substr(0, 60)) + "...\"",
             "the name is longer than " + std::to_string(kMaxIncludeName) + " bytes, which no file system takes", d.File,
             OriginOf(d, i));
    const std::string shown = "Error on #include \"" + Printable(name) + "\"";
    if (static_cast<int>(s.IncludeStack.size()) > kMaxIncludeDepth)
        Fail(shown, "includes nested deeper than " + std::to_string(kMaxIncludeDepth), d.File, d.At);
    if (++s.IncludesTaken > kMaxIncludes)
        Fail(shown, "more than " + std::to_string(kMaxIncludes) + " includes in one source (the limit)", d.File, d.At);
    std::vector<std::string> chain;
    for (int f = d.File; f >= 0; f = s.Map.Files[static_cast<std::size_t>(f)].Parent)
        chain.push_back(s.Map.Files[static_cast<std::size_t>(f)].Path);
    const TResolvedInclude found = ResolveInclude(name, chain, s.Options.IncludeDirs, s.SearchFolders);
    // at the quoted name; a pipe or a device is no fault of the text, as a file that cannot be read
    if (found.Outside) Fail(shown, found.Searched, d.File, OriginOf(d, i));
    if (found.Path.empty() && found.Device)
        FailFileAccess(shown, found.NotAFile + ", not a file; " + found.Searched, d.File, OriginOf(d, i));
    if (found.Path.empty() && !found.NotAFile.empty())
        Fail(shown, found.NotAFile + ", not a file; " + found.Searched, d.File, OriginOf(d, i));
    if (found.Path.empty()) Fail(shown, "not found; " + found.Searched, d.File, OriginOf(d, i));
    const std::string& path = found.Path;
    const std::string& key = found.Key;
    for (const int open : s.IncludeStack) {
        TMapFile& f = s.Map.Files[static_cast<std::size_t>(open)];
        if (f.Key.empty()) f.Key = FilePathKey(f.Path);
        if (f.Key == key) Fail(shown, "include cycle: " + Printable(f.Path) + " is already being read", d.File, d.At);
    }
    TMapFile file;
    file.Path = path;
    file.Key = key;
    file.Parent = d.File;
    file.IncludeOffset = d.At;
    const int index = static_cast<int>(s.Map.Files.size());
    if (const auto read = s.FileOfKey.find(key); read != s.FileOfKey.end()) {
        // Included before: the same prepared text serves again, in no more memory.
        const TMapFile& first = s.Map.Files[static_cast<std::size_t>(read->second)];
        file.Owned = first.Owned;
        file.Storage = first.Storage;
        file.Begin = first.Begin;
        file.End = first.End;
        s.Map.Files.push_back(std::move(file));
    } else {
        std::string bytes = ReadIncluded(s, d, shown, path);
        s.Map.Files.push_back(std::move(file));
        PrepareFile(s.Map.Files.back(), index, std::move(bytes));
        s.FileOfKey.emplace(key, index);
    }
    const std::size_t size = s.Map.Files.back().Storage.size();
    s.IncludedBytes += size;
    s.TextRead += size;
    if (s.IncludedBytes > kMaxIncludedBytes) FailIncludedText(d, shown);
    ProcessFile(s, index);
    return true;
}

/* ifdef -> #ifdef NAME      ifndef -> #ifndef NAME */
bool IfdefDirective(TState& s, const TDirectiveLine& d, bool active, bool wanted)
{
    const std::string_view name = LoneName(d);
    if (name.empty()) return false;
    // A bad form has returned before this point, so it opens no group. In a skipped group the
    // lookup still happens, but PushCondition ignores its result.
    PushCondition(s, d, active, s.Macros.contains(std::string(name)) == wanted);
    return true;
}
// The table holds functions of three parameters; these two fix the fourth, and the table's type
// picks this overload.
bool IfdefDirective(TState& s, const TDirectiveLine& d, bool active) { return IfdefDirective(s, d, active, true); }
bool IfndefDirective(TState& s, const TDirectiveLine& d, bool active) { return IfdefDirective(s, d, active, false); }

std::int64_t ConditionValue(TState& s, const TDirectiveLine& d)
{
    // The offset passed on is that of the first character after the blanks, so an error points at
    // the expression itself.
    const std::size_t at = SkipSpaces(d.Line.Text, d.Arg);
    return EvaluateCondition(s, std::string_view(d.Line.Text).substr(d.Arg), d.File, OriginOf(d, at));
}

/* if -> #if EXPRESSION */
bool IfDirective(TState& s, const TDirectiveLine& d, bool active)
{
    // In a skipped group the expression is not evaluated, so a fault in it raises no error, yet
    // the group is still pushed so that its #endif finds a match.
    PushCondition(s, d, active, active && ConditionValue(s, d) != 0);
    return true;
}

/* elif -> #elif EXPRESSION */
bool ElifDirective(TState& s, const TDirectiveLine& d, bool)
{
    TCondition* c = OpenCondition(s, d, "#elif");
    if (c->SeenElse) Fail("Error on #elif", "#elif after the #else of its group", d.File, d.At);
    // Once a branch was taken, or when the whole group is skipped, the expression is not
    // evaluated: after "#if 1", "#elif 1/0" raises no error.
    if (!c->ParentActive || c->Taken) {
        c->Active = false;
        return true;
    }
    c->Active = ConditionValue(s, d) != 0;
    c->Taken = c->Active;
    return true;
}

/* else -> #else */
bool ElseDirective(TState& s, const TDirectiveLine& d, bool)
{
    TCondition* c = OpenCondition(s, d, "#else");
    if (c->SeenElse) Fail("Error on #else", "a second #else in one group", d.File, d.At);
    // Taken is true if an earlier branch was active, so at most one branch of a group is read.
    c->Active = c->ParentActive && !c->Taken;
    c->Taken = true;
    c->SeenElse = true;
    return true;
}

/* endif -> #endif */
bool EndifDirective(TState& s, const TDirectiveLine& d, bool)
{
    // Called for its check alone: it fails when this file has no open group, so pop_back has an
    // entry to remove.
    OpenCondition(s, d, "#endif");
    s.Conditions.pop_back();
    return true;
}

struct TDirectiveEntry {
    std::string_view Name;
    // Returning false means that the form is not the directive's own; the function must then have
    // changed nothing, since the line is left as it stands.
    bool (*Read)(TState&, const TDirectiveLine&, bool active);
    bool Conditional;  // read in groups that are skipped too
};

// "define" has to stay first: Directive takes entry 0 for "#DEFINE" without a search.
constexpr TDirectiveEntry kDirectives[] = {
    {"define", DefineDirective, false},  {"undef", UndefDirective, false},
    {"include", IncludeDirective, false}, {"ifdef", IfdefDirective, true},
    {"ifndef", IfndefDirective, true},   {"if", IfDirective, true},
    {"elif", ElifDirective, true},       {"else", ElseDirective, true},
    {"endif", EndifDirective, true},
};

} // namespace

std::size_t Directive(TState& s, int file, std::size_t at, bool active)
{
    const std::string_view t = s.Map.Files[static_cast<std::size_t>(file)].Text();
    if (active) {
        // The format's own constant stays in the text, for the compiler to record.
        std::string_view name;
        std::int32_t value = 0;
        const std::size_t end = ConstantLineEnd(t, at, &name, &value);
        if (end != npos) {
            EmitCopy(s, file, at, t.substr(at, end - at));
            s.Lex.LastSignificant = ';';
            if (IsIdentifier(name)) {
                TMacro m;
                m.Constant = true;
                m.Value = value;
                m.File = file;
                m.Offset = at;
                DefineMacro(s, std::string(name), std::move(m));
            }
            return end;
        }
    }
    const TDirectiveEntry* entry = nullptr;
    std::size_t nameLength = 0;
    if (StartsWithUpper(t, at, "#DEFINE")) {
        entry = &kDirectives[0];  // any letter case, the name may follow directly, as the format reads it
        nameLength = 7;
    } else {
        const std::size_t i = SkipSpaces(t, at + 1);
        std::size_t j = i;
        while (j < t.size() && IsIdentChar(t[j])) ++j;
        for (const TDirectiveEntry& e : kDirectives)
            if (e.Name == t.substr(i, j - i)) entry = &e;
        nameLength = j - at;
    }
    if (!entry || (!active && !entry->Conditional)) return npos;
    const TLogicalLine line = ReadLogicalLine(t, at, file);
    std::size_t arg = 0;
    while (arg < line.Origin.size() && line.Origin[arg] < at + nameLength) ++arg;
    const TDirectiveLine d{file, at, line, arg};
    if (!entry->Read(s, d, active)) return npos;
    return line.End;
}

} // namespace vantrel::preprocess::detail
