// The character-level moves of the stage: quoted strings, block comments, and the logical
// line of a directive.
#include "PpState.h"

#include "vantrel/text/AsciiCase.h"

#include <cstring>

namespace vantrel::preprocess::detail {

std::size_t SkipQuoted(std::string_view text, std::size_t at)
{
    for (std::size_t i = at + 1;;) {
        const std::size_t q = text.find('"', i);
        if (q == std::string_view::npos) return text.size();
        if (q + 1 < text.size() && text[q + 1] == '"') {
            i = q + 2;  // a doubled mark stays inside
            continue;
        }
        return q + 1;
    }
}

std::size_t SkipBlockComment(std::string_view text, std::size_t at)
{
    const std::size_t end = text.find("*/", at + 2);
    return end == std::string_view::npos ? std::string_view::npos : end + 2;
}

std::size_t LineEnd(std::string_view text, std::size_t at)
{
    const void* cr = std::memchr(text.data() + at, '\r', text.size() - at);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) : text.size();
}

/* logical line -> physical lines joined at "\" CR LF, up to the first line end outside a
   block comment */
TLogicalLine ReadLogicalLine(std::string_view text, std::size_t from, int file)
{
    TLogicalLine line;
    auto put = [&](char c, std::size_t origin) {
        line.Text += c;
        line.Origin.push_back(origin);
    };
    std::size_t i = from;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r') {
            if (!line.Text.empty() && line.Text.back() == '\\' && i > 0 && text[i - 1] == '\\') {
                line.Text.pop_back();
                line.Origin.pop_back();
                i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                continue;
            }
            break;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = SkipBlockComment(text, i);
            if (end == std::string_view::npos) Fail("Error on comment", "/* without */: the comment opened here is not closed", file, i);
            put(' ', i);
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = LineEnd(text, i);
            break;
        }
        if (c == '"') {
            // A string of the directive ends at its mark or at the line end.
            put(c, i++);
            while (i < text.size() && text[i] != '\r') {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        put('"', i);
                        put('"', i + 1);
                        i += 2;
                        continue;
                    }
                    put('"', i++);
                    break;
                }
                put(text[i], i);
                ++i;
            }
            continue;
        }
        put(c, i++);
    }
    line.End = i;
    return line;
}

bool ValueOnNextLine(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '{') return true;  // a list
    if (IsCompilerDelimiter(text[i])) return false;
    // A token then "=" or "[" (across line breaks, as the compiler reads them) starts the
    // next entry, and so does the keyword class: the value before it was empty.
    std::size_t j = i;
    while (j < text.size() && !IsCompilerDelimiter(text[j])) ++j;
    if (EqualsUpper(text.substr(i, j - i), "CLASS") || text[i] == '#') return false;
    while (j < text.size() && IsBlank(text[j])) ++j;
    return j >= text.size() || (text[j] != '=' && text[j] != '[');
}

std::string Printable(std::string_view text) { return EscapeControlBytes(text); }

// ---------------------------------------------------------------- output

namespace {

// The entry of the map for a copy from file `file` at `offset`: the last one when the copy
// goes on where it ended.
void CopySegment(TState& s, int file, std::size_t offset)
{
    auto& segs = s.Map.Segments;
    const bool continues = !segs.empty() && segs.back().Advances && segs.back().File == file &&
                           segs.back().Macro < 0 &&
                           segs.back().Offset + (s.Out.size() - segs.back().OutBegin) == offset;
    if (continues) return;
    segs.push_back({s.Out.size(), file, offset, true, -1});
    s.LastSegmentBlank = false;
}

} // namespace

void EmitCopy(TState& s, int file, std::size_t offset, std::string_view text)
{
    if (text.empty()) return;
    CopySegment(s, file, offset);
    // Not noted: the text loop has read every copied character and knows better what it
    // leaves (a kept line comment is no statement's end, nor its last character).
    s.Out.append(text);
}

void EmitMapped(TState& s, const TMapped& text, int use)
{
    if (text.Text.empty()) return;
    if (s.Out.size() + text.Text.size() > kMaxOutputBytes)
        Fail("Error on the preprocessed text", "it would grow beyond " + std::to_string(kMaxOutputBytes >> 20) + " MB",
             text.Runs.front().File, text.Runs.front().Offset);
    const std::size_t base = s.Out.size();
    for (const TRun& r : text.Runs) s.Map.Segments.push_back({base + r.At, r.File, r.Offset, r.Advances, use});
    s.LastSegmentBlank = false;
    s.Out.append(text.Text);
    NoteEmitted(s, text.Text);
}

void EmitBlanked(TState& s, int file, std::size_t offset, std::string_view text)
{
    if (text.empty()) return;
    CopySegment(s, file, offset);
    const std::size_t at = s.Out.size();
    s.Out.append(text);
    for (std::size_t i = at; i < s.Out.size(); ++i)
        if (s.Out[i] != '\r' && s.Out[i] != '\n') s.Out[i] = ' ';
}

void EmitAt(TState& s, int file, std::size_t offset, std::string_view text, int macro)
{
    if (text.empty()) return;
    if (s.Out.size() + text.size() > kMaxOutputBytes)
        Fail("Error on the preprocessed text", "it would grow beyond " + std::to_string(kMaxOutputBytes >> 20) + " MB",
             file, offset);
    const bool blank = macro < 0 && text.find_first_not_of(" \r\n") == std::string_view::npos;
    auto& segs = s.Map.Segments;
    if (!(blank && s.LastSegmentBlank && segs.back().File == file)) {
        segs.push_back({s.Out.size(), file, offset, false, macro});
        s.LastSegmentBlank = blank;
    }
    s.Out.append(text);
    NoteEmitted(s, text);
}

void NoteEmitted(TState& s, std::string_view text)
{
    for (std::size_t i = text.size(); i > 0; --i) {
        const char c = text[i - 1];
        if (!IsBlank(c)) {
            s.Lex.LastSignificant = c;
            return;
        }
    }
}

} // namespace vantrel::preprocess::detail
