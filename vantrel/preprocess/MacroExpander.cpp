// Macro definitions and their expansion. As in C, a macro is not expanded again inside its
// own expansion; arguments are expanded before they are put in, except beside # and ##.
// "##" removes only itself: what touches it on both sides joins, blanks beside it stay.
#include "PpState.h"

#include <algorithm>
#include <optional>

namespace vantrel::preprocess::detail {

namespace {

constexpr auto npos = std::string_view::npos;

// A run of blanks is only remembered, then written as one space before the next other character,
// so blanks at either end vanish: "  a   b " gives "a b".
std::string Collapsed(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Parameter names count as well as their order, so renaming a parameter makes a different
// definition. In the body the amount of blank space is ignored but not its presence: "a  + b"
// equals "a + b", while "a+b" does not.
bool SameDefinition(const TMacro& a, const TMacro& b)
{
    return a.Function == b.Function && a.Params == b.Params && Collapsed(a.Body) == Collapsed(b.Body);
}

// Macros with more parameters than this look them up in ParamIndexes.
constexpr std::size_t kListedParams = 16;

// Gives the position of the parameter, or -1. The same position indexes the arguments of a use,
// which is why Expansion checks their count before Substituted runs.
int ParamIndex(const TMacro& m, std::string_view name)
{
    if (m.Params.size() > kListedParams) {
        const auto it = m.ParamIndexes.find(name);
        return it == m.ParamIndexes.end() ? -1 : it->second;
    }
    for (std::size_t i = 0; i < m.Params.size(); ++i)
        if (m.Params[i] == name) return static_cast<int>(i);
    return -1;
}

void AddParam(TMacro& m, std::string_view param)
{
    // ParamIndex trusts ParamIndexes alone once the list is long, so parameters have to be added
    // here. The 17th parameter enters all 17 into the index at once; from the 18th on, each enters
    // only itself.
    m.Params.emplace_back(param);
    if (m.Params.size() == kListedParams + 1)
        for (std::size_t i = 0; i < m.Params.size(); ++i) m.ParamIndexes.emplace(m.Params[i], static_cast<int>(i));
    else if (m.Params.size() > kListedParams + 1)
        m.ParamIndexes.emplace(m.Params.back(), static_cast<int>(m.Params.size() - 1));
}

// ---------------------------------------------------------------- arguments

/* arguments -> ( [argument {, argument}] )   with nested parentheses and strings; comments
   count as one blank. Gives the end after ")", or npos when the text ends first. */
std::size_t ReadArguments(std::string_view t, std::size_t open, std::vector<std::string>& args)
{
    // There is one argument from the start, so "()" yields a single empty one. Expansion counts
    // that as none when the macro has no parameters.
    args.assign(1, {});
    int depth = 0;
    for (std::size_t i = open + 1; i < t.size();) {
        const char c = t[i];
        if (c == '"') {
            const std::size_t end = SkipQuoted(t, i);
            // The string goes in whole, marks included, so a comma or parenthesis inside it
            // neither splits nor closes the arguments.
            args.back().append(t.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const std::size_t end = SkipBlockComment(t, i);
            if (end == npos) return npos;
            args.back() += ' ';
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            // The comment is dropped up to its line end; the CR itself is then read as an ordinary
            // character of the argument.
            i = LineEnd(t, i);
            continue;
        }
        if (c == '(') ++depth;
        // The depth is tested before it is lowered: at 0 this is the closing parenthesis of the
        // use, otherwise it closes a nested one and is kept as text. "(a,(b,c))" gives the two
        // arguments "a" and "(b,c)".
        if (c == ')' && depth-- == 0) {
            for (std::string& a : args) a = std::string(Trimmed(a));
            return i + 1;
        }
        if (c == ',' && depth == 0) {
            args.emplace_back();
        } else {
            args.back() += c;
        }
        ++i;
    }
    return npos;
}

// Takes the argument as written, not its expansion. The argument a "b" becomes "a ""b""", which
// SkipQuoted reads back as one string because doubled marks do not end it.
std::string Stringified(std::string_view arg)
{
    std::string out = "\"";
    for (const char c : Collapsed(arg)) {
        out += c;
        if (c == '"') out += '"';  // the format's way to write a quote inside a string
    }
    return out + "\"";
}

// Tells whether the parameter name starting at `at` has ## to its left, blanks between them
// allowed. Substituted then puts the argument in unexpanded.
bool PasteBefore(std::string_view body, std::size_t at)
{
    while (at > 0 && IsBlank(body[at - 1])) --at;
    return at >= 2 && body[at - 1] == '#' && body[at - 2] == '#';
}

// The counterpart for the right side: `at` is the first position after the parameter name.
bool PasteAfter(std::string_view body, std::size_t at)
{
    while (at < body.size() && IsBlank(body[at])) ++at;
    return at + 1 < body.size() && body[at] == '#' && body[at + 1] == '#';
}

// Holds the arguments of a use in the count of open arguments while the use expands.
class TOpenArguments {
public:
    TOpenArguments(TState& s, const std::vector<std::string>& args, std::string_view name, int file, std::size_t offset)
        : s_(s)
    {
        for (const std::string& a : args) bytes_ += a.size();
        // The count is shared through the state, so a use expanded inside another adds to what the
        // outer one still holds. The limit therefore applies to the whole chain of nested uses,
        // not to one of them.
        s_.OpenArgumentBytes += bytes_;
        if (s_.OpenArgumentBytes > kMaxOpenArgumentBytes)
            Fail("Error on macro " + Printable(s.TopUse.empty() ? name : std::string_view(s.TopUse)),
                 "the arguments of macro uses inside one another pass " + std::to_string(kMaxOpenArgumentBytes >> 20) + " MB",
                 file, offset);
    }
    // Gives back exactly what the constructor added, so the object must live until the expansion
    // of its use has returned.
    ~TOpenArguments() { s_.OpenArgumentBytes -= bytes_; }
    // A copy would subtract the same bytes a second time.
    TOpenArguments(const TOpenArguments&) = delete;
    TOpenArguments& operator=(const TOpenArguments&) = delete;

private:
    TState& s_;
    std::size_t bytes_ = 0;
};

// One use of a macro, as handed to Expansion. It owns nothing: the macro, the name and the
// arguments are borrowed and must outlive the call, so the macro table must not change while a use
// expands.
struct TUse {
    const TMacro& Macro;
    std::string_view Name;
    const std::vector<std::string>& Args;
    int File;
    std::size_t Offset;
};

// ---------------------------------------------------------------- mapped text

// Runs kept for one text; beyond them the rest maps to the use. A macro use costs the map
// a bounded number of entries, however long its expansion.
constexpr std::size_t kMaxRuns = 256;

// A run from the end of out: nothing new when it goes on where the last one ends.
void AddRun(TMapped& out, std::size_t at, int file, std::size_t offset, bool advances)
{
    if (!out.Runs.empty()) {
        TRun& last = out.Runs.back();
        // The last run covers no text yet, so it is replaced. This keeps the starts of the runs
        // strictly rising, which the binary search in AppendFrom needs.
        if (last.At == at) {
            last = {at, file, offset, advances};
            return;
        }
        // An advancing run goes on when the distance matches: after a run at 10 with offset 100,
        // one at 14 with offset 104 adds nothing. A run that does not advance goes on when the
        // offset is the same.
        if (last.File == file && last.Advances == advances &&
            (advances ? last.Offset + (at - last.At) == offset : last.Offset == offset))
            return;
        if (out.Runs.size() >= kMaxRuns) return;  // the rest goes with the last run
    }
    out.Runs.push_back({at, file, offset, advances});
}

// Text that stands for the use (an argument, a macro of the command line).
void AppendAtUse(TMapped& out, std::string_view text, int file, std::size_t offset)
{
    if (text.empty()) return;
    // The run does not advance, so each byte of the text maps to the one offset of the use.
    AddRun(out, out.Text.size(), file, offset, false);
    out.Text.append(text);
}

// Body bytes [from, to) of the macro: each maps to where it stands in its #define.
void AppendBody(TMapped& out, const TUse& use, std::size_t from, std::size_t to)
{
    const TMacro& m = use.Macro;
    // Without an origin for each body byte there is no place in a #define to point to. A body from
    // the command line has no origins and so maps to the use.
    if (m.File < 0 || m.BodyOrigin.size() != m.Body.size()) {
        AppendAtUse(out, std::string_view(m.Body).substr(from, to - from), use.File, use.Offset);
        return;
    }
    // A new run starts only where the origins jump, as they do at joined lines and at comments.
    // Origins 50, 51, 52, 70 give two runs, at the first and at the fourth byte.
    for (std::size_t k = from; k < to; ++k)
        if (k == from || m.BodyOrigin[k] != m.BodyOrigin[k - 1] + 1)
            AddRun(out, out.Text.size() + (k - from), m.File, m.BodyOrigin[k], true);
    // Comes after the runs, since their positions are reckoned from the length of out before this
    // text is added.
    out.Text.append(m.Body, from, to - from);
}

// Bytes [from, to) of a mapped text, with their places.
void AppendFrom(TMapped& out, const TMapped& in, std::size_t from, std::size_t to)
{
    if (from >= to) return;
    // Finds the first run that starts after `from`; the one before it is the run that covers
    // `from`.
    auto it = std::upper_bound(in.Runs.begin(), in.Runs.end(), from, [](std::size_t at, const TRun& r) { return at < r.At; });
    if (it != in.Runs.begin()) --it;
    for (; it != in.Runs.end() && it->At < to; ++it) {
        const std::size_t start = std::max(it->At, from);
        // The first run may be entered in its middle. With a run at 10 that advances from offset
        // 200, copying from 14 gives offset 204.
        AddRun(out, out.Text.size() + (start - from), it->File, it->Advances ? it->Offset + (start - it->At) : it->Offset,
               it->Advances);
    }
    out.Text.append(in.Text, from, to - from);
}

void AppendMapped(TMapped& out, const TMapped& in) { AppendFrom(out, in, 0, in.Text.size()); }

/* replacement -> the body with parameters, #parameter and ## put to work */
TMapped Substituted(TState& s, const TUse& use, std::vector<std::string>& active, int depth)
{
    const TMacro& m = use.Macro;
    const std::string_view body = m.Body;
    // Filled at the first plain use of a parameter, so an argument that the body repeats is
    // expanded once and costs its expansion steps once.
    std::vector<std::optional<TMapped>> expanded(m.Params.size());
    TMapped out;
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        // Dropping the mark is all the joining there is: a##b leaves "ab" in out, and the later
        // pass of ExpandText reads it as one word.
        if (c == '#' && i + 1 < body.size() && body[i + 1] == '#') {
            i += 2;
            continue;
        }
        // Only macros with a parameter list know this mark. When no parameter follows, the code
        // falls through and the # is copied like any other character.
        if (c == '#' && m.Function) {
            std::size_t j = i + 1;
            while (j < body.size() && IsSpace(body[j])) ++j;
            std::size_t k = j;
            while (k < body.size() && IsIdentChar(body[k])) ++k;
            const int p = ParamIndex(m, body.substr(j, k - j));
            if (p >= 0 && j < body.size() && IsIdentStart(body[j])) {
                AppendAtUse(out, Stringified(use.Args[static_cast<std::size_t>(p)]), use.File, use.Offset);
                i = k;
                continue;
            }
        }
        // Strings of the body are copied whole, so a parameter name inside one is not replaced.
        if (c == '"') {
            const std::size_t end = SkipQuoted(body, i);
            AppendBody(out, use, i, end);
            i = end;
            continue;
        }
        // Words that start with a digit are taken whole too, so the letters in 2x are not mistaken
        // for a parameter x.
        if (IsIdentStart(c) || IsDigit(c)) {
            std::size_t j = i + 1;
            while (j < body.size() && IsIdentChar(body[j])) ++j;
            const int p = IsIdentStart(c) ? ParamIndex(m, body.substr(i, j - i)) : -1;
            if (p < 0) {
                AppendBody(out, use, i, j);
            } else if (PasteBefore(body, i) || PasteAfter(body, j)) {
                AppendAtUse(out, use.Args[static_cast<std::size_t>(p)], use.File, use.Offset);
            } else {
                auto& e = expanded[static_cast<std::size_t>(p)];
                if (!e) {
                    TMapped arg;
                    AppendAtUse(arg, use.Args[static_cast<std::size_t>(p)], use.File, use.Offset);
                    // The macro being substituted is not yet in `active` on its own account, so in
                    // F(F(1)) the inner F is still expanded.
                    e = ExpandText(s, arg, active, use.File, use.Offset, depth + 1);
                }
                AppendMapped(out, *e);
            }
            i = j;
            continue;
        }
        AppendBody(out, use, i, i + 1);
        ++i;
    }
    return out;
}

// Expands one use in two passes: Substituted fills in the arguments, then ExpandText looks for
// further macros in the result. ExpandText calls back here for each one it finds, with `depth` and
// the step count bounding the recursion.
TMapped Expansion(TState& s, const TUse& use, std::vector<std::string>& active, int depth)
{
    const TMacro& m = use.Macro;
    const std::string shown = "Error on macro " + Printable(s.TopUse.empty() ? use.Name : s.TopUse);
    if (depth > kMaxExpansionDepth) Fail(shown, "macros nested deeper than " + std::to_string(kMaxExpansionDepth), use.File, use.Offset);
    if (++s.ExpansionSteps > kMaxExpansionSteps)
        Fail(shown, "more than " + std::to_string(kMaxExpansionSteps) + " expansions for one use", use.File, use.Offset);
    // F() for a macro without parameters arrives as one empty argument and counts as 0. With one
    // parameter the same F() counts as 1, an empty argument.
    const std::size_t given = (m.Params.empty() && use.Args.size() == 1 && use.Args[0].empty()) ? 0 : use.Args.size();
    if (m.Function && given != m.Params.size())
        Fail(shown, std::to_string(given) + " argument" + (given == 1 ? "" : "s") + " given, " +
                 std::to_string(m.Params.size()) + " expected",
             use.File, use.Offset);
    const TMapped replaced = Substituted(s, use, active, depth);
    // Pushed only after the arguments are in and popped right after the second pass: the name is
    // barred in its own replacement, not in its arguments.
    active.emplace_back(use.Name);
    TMapped out = ExpandText(s, replaced, active, use.File, use.Offset, depth + 1);
    active.pop_back();
    if (out.Text.size() > kMaxExpansionBytes)
        Fail(shown, "its expansion grows beyond " + std::to_string(kMaxExpansionBytes >> 20) + " MB", use.File, use.Offset);
    return out;
}

// The use of the macro `name` in file at offset, for the map: its index in MacroUses.
int MacroUseIndex(TState& s, std::string_view name, int file, std::size_t offset)
{
    auto& names = s.Map.MacroNames;
    auto it = s.MacroNameIndex.find(name);
    if (it == s.MacroNameIndex.end()) {
        // The index is the size of the name list before the name is added, so this line has to
        // come before the one that adds it.
        it = s.MacroNameIndex.emplace(std::string(name), static_cast<int>(names.size())).first;
        names.emplace_back(name);
    }
    // Each use gets its own entry, while its name is stored once and shared by index.
    s.Map.MacroUses.push_back({it->second, file, offset});
    return static_cast<int>(s.Map.MacroUses.size() - 1);
}

} // namespace

// ---------------------------------------------------------------- definitions

void DefineMacro(TState& s, const std::string& name, TMacro macro)
{
    const auto it = s.Macros.find(name);
    // Shipped mods define a macro again with another body; as with C compilers the new
    // body wins.
    if (it != s.Macros.end() && !it->second.Constant && !macro.Constant && !SameDefinition(it->second, macro))
        Warn(s, {TWarningKind::MacroRedefined, "#define " + Printable(name) + " redefined with a different body, the new one is used",
                 macro.File, macro.Offset,
                 it->second.File >= 0 ? Printable(name) + " first defined here" : Printable(name) + " first defined on the command line",
                 it->second.File, it->second.Offset});
    if (!macro.Constant && !name.empty() && IsIdentStart(name[0]) && s.MacroLetters.find(name[0]) == npos)
        s.MacroLetters += name[0];
    if (!name.empty()) {
        s.MacroFirst[static_cast<unsigned char>(name[0])] = true;
        s.MacroLengths |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    }
    s.Macros.insert_or_assign(name, std::move(macro));
}

/* definition -> NAME [ ( [PARAM {, PARAM}] ) ] TEXT */
void DefineFromLine(TState& s, const TLogicalLine& line, std::size_t at, int file)
{
    // `at` is where the name starts in the joined line. Line.Origin has the file offset of each
    // character, which lets the macro and its body be mapped back to the source.
    const std::string_view text = line.Text;
    std::size_t i = at;
    while (i < text.size() && IsIdentChar(text[i])) ++i;
    const std::string name(text.substr(at, i - at));
    TMacro m;
    m.File = file;
    m.Offset = at < line.Origin.size() ? line.Origin[at] : line.End;
    // The parenthesis must touch the name: A(x) has a parameter, while A (x) has none and its body
    // starts with "(x)".
    if (i < text.size() && text[i] == '(') {
        m.Function = true;
        const std::size_t close = text.find(')', i);
        if (close == npos) Fail("Error on #define " + Printable(name), "no ) after its parameters", file, m.Offset);
        std::string_view list = Trimmed(text.substr(i + 1, close - i - 1));
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            const std::string_view param = Trimmed(list.substr(0, comma));
            // Asking ParamIndex before adding catches a name listed twice, which would otherwise
            // leave two positions for one name.
            if (!IsIdentifier(param) || ParamIndex(m, param) >= 0)
                Fail("Error on #define " + Printable(name), "bad parameter " + Printable(param), file, m.Offset);
            AddParam(m, param);
            if (comma == npos) break;
            list.remove_prefix(comma + 1);
            // Tested here because the loop ends on an empty list: without it, (a,) would pass as
            // (a).
            if (Trimmed(list).empty()) Fail("Error on #define " + Printable(name), "a parameter expected after ,", file, m.Offset);
        }
        i = close + 1;
    }
    const std::string_view body = Trimmed(text.substr(i));
    m.Body = std::string(body);
    // Works because body is still a view into text; its distance from the start selects the
    // matching stretch of line.Origin.
    const std::size_t from = static_cast<std::size_t>(body.data() - text.data());
    if (from + body.size() <= line.Origin.size())
        m.BodyOrigin.assign(line.Origin.begin() + static_cast<std::ptrdiff_t>(from),
                            line.Origin.begin() + static_cast<std::ptrdiff_t>(from + body.size()));
    DefineMacro(s, name, std::move(m));
}

// Splits at the first "=": NAME alone gets the body 1, NAME= an empty body, and A=b=c the body
// b=c. The name check also refuses a parameter list, so macros from here take no arguments.
void DefineFromCommandLine(TState& s, std::string_view definition)
{
    const std::size_t eq = definition.find('=');
    const std::string name(definition.substr(0, eq));
    if (!IsMacroName(name)) Fail("Error on -D " + Printable(definition), "the name must be a C identifier", -1, 0);
    TMacro m;
    m.Body = eq == npos ? "1" : std::string(Trimmed(definition.substr(eq + 1)));
    DefineMacro(s, name, std::move(m));
}

// The two filters turn most ordinary words away without a lookup in the table; a false hit costs
// only that lookup. Constants are reported as not found, so they are left unexpanded.
const TMacro* FindExpandable(const TState& s, std::string_view name)
{
    if (name.empty() || !s.MacroFirst[static_cast<unsigned char>(name[0])] ||
        !(s.MacroLengths & (std::uint64_t{1} << std::min<std::size_t>(name.size(), 63))))
        return nullptr;
    const auto it = s.Macros.find(name);
    return it == s.Macros.end() || it->second.Constant ? nullptr : &it->second;
}

// ---------------------------------------------------------------- expansion

TMapped ExpandText(TState& s, const TMapped& in, std::vector<std::string>& active, int file, std::size_t offset,
                   int depth)
{
    // Walks the text word by word and leaves strings alone. What is not expanded is not copied at
    // once but gathered between `copied` and the next use, so it moves in one piece with its runs.
    const std::string_view text = in.Text;
    TMapped out;
    std::size_t copied = 0;  // text before it is copied as it is, with its places
    const auto copyTo = [&](std::size_t to) {
        AppendFrom(out, in, copied, to);
        copied = to;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            i = SkipQuoted(text, i);
            continue;
        }
        if (!IsIdentStart(c) && !IsDigit(c)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && IsIdentChar(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        const TMacro* m = IsIdentStart(c) ? FindExpandable(s, word) : nullptr;
        // A name already being expanded stays as it is: with A defined as A + 1, the use A gives
        // "A + 1" and stops.
        if (!m || std::find(active.begin(), active.end(), word) != active.end()) {
            i = j;
            continue;
        }
        std::vector<std::string> args;
        std::size_t end = j;
        if (m->Function) {
            std::size_t k = j;
            while (k < text.size() && IsBlank(text[k])) ++k;
            // A function macro named without arguments is plain text; the blanks looked over stay
            // in place too.
            if (k >= text.size() || text[k] != '(') {
                i = j;
                continue;
            }
            end = ReadArguments(text, k, args);
            if (end == npos) Fail("Error on macro " + Printable(word), "no ) after its arguments", file, offset);
        }
        // The text before the use has to go out first, or the expansion would land ahead of it.
        copyTo(i);
        const TOpenArguments open(s, args, word, file, offset);
        AppendMapped(out, Expansion(s, {*m, word, args, file, offset}, active, depth));
        if (out.Text.size() > kMaxExpansionBytes)
            Fail("Error on macro " + Printable(s.TopUse.empty() ? word : std::string_view(s.TopUse)),
                 "its expansion grows beyond " + std::to_string(kMaxExpansionBytes >> 20) + " MB", file, offset);
        // Reading resumes after the use. The expansion just added is not read again here, as
        // Expansion has already searched it.
        i = copied = end;
    }
    copyTo(text.size());
    return out;
}

// For callers that need only the text: the input maps to one place and the places of the result
// are dropped.
std::string ExpandText(TState& s, std::string_view text, std::vector<std::string>& active, int file,
                       std::size_t offset, int depth)
{
    TMapped in;
    AppendAtUse(in, text, file, offset);
    return ExpandText(s, in, active, file, offset, depth).Text;
}

std::size_t ExpandUse(TState& s, int file, std::size_t at, std::string_view name)
{
    // The result is used without a test for null, so the caller must pass a name that
    // FindExpandable accepts.
    const TMacro* m = FindExpandable(s, name);
    const std::string_view t = s.Map.Files[static_cast<std::size_t>(file)].Text();
    std::vector<std::string> args;
    std::size_t end = at + name.size();
    if (m->Function) {
        std::size_t k = end;
        while (k < t.size() && IsBlank(t[k])) ++k;
        // Nothing has been written or counted yet, so on npos the caller can treat the name as
        // ordinary text.
        if (k >= t.size() || t[k] != '(') return npos;
        end = ReadArguments(t, k, args);
        if (end == npos) Fail("Error on macro " + Printable(name), "no ) after its arguments", file, at);
    }
    // The step limit holds for one use in the source with everything nested in it, so the count
    // starts anew here. TopUse makes errors from deeper macros name the one that was written in
    // the source.
    s.ExpansionSteps = 0;
    s.TopUse = name;
    std::vector<std::string> active;
    const TOpenArguments open(s, args, name, file, at);
    const TMapped text = Expansion(s, {*m, name, args, file, at}, active, 0);
    s.TopUse.clear();
    // The use is entered in the map even when the expansion is empty and EmitMapped writes
    // nothing.
    EmitMapped(s, text, MacroUseIndex(s, name, file, at));
    return end;
}

} // namespace vantrel::preprocess::detail

namespace vantrel::preprocess {

bool IsMacroName(std::string_view name)
{
    return detail::IsIdentifier(name);
}

} // namespace vantrel::preprocess
