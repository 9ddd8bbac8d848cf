#include "TextLines.h"

#include "Utf8.h"

#include <algorithm>

namespace vantrel {

TTextLine ClassifiedLine(std::string_view text)
{
    TTextLine line{text, true, true};
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        line.Ascii = false;
        const std::size_t n = Utf8SequenceAt(text, i);
        if (n == 0) {
            line.Utf8 = false;
            break;
        }
        i += n;
    }
    return line;
}

std::int32_t CharacterColumn(const TTextLine& line, std::int32_t byteColumn)
{
    if (line.Ascii || !line.Utf8 || byteColumn <= 1) return byteColumn;
    const auto at = static_cast<std::size_t>(byteColumn - 1);
    const std::string_view before = line.Text.substr(0, std::min(at, line.Text.size()));
    const auto characters = static_cast<std::size_t>(
        std::count_if(before.begin(), before.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return static_cast<std::int32_t>(characters + (at - before.size()) + 1);
}

namespace {

// The first CR or LF from `from`, or the text's size.
std::size_t LineBreakFrom(std::string_view bytes, std::size_t from)
{
    const char* const d = bytes.data();
    std::size_t i = from;
    while (i < bytes.size() && d[i] != '\r' && d[i] != '\n') ++i;
    return i;
}

constexpr std::size_t kLinesPerMark = 1024;

} // namespace

std::optional<TTextLine> TLineFinder::Line(std::size_t number)
{
    if (number < 1) return std::nullopt;
    // From the last mark at or before it when that is nearer (back, or far ahead again).
    const auto mark = std::upper_bound(marks_.begin(), marks_.end(), number,
                                       [](std::size_t n, const std::pair<std::size_t, std::size_t>& m) { return n < m.first; });
    const std::size_t markLine = mark == marks_.begin() ? 1 : std::prev(mark)->first;
    if (number < line_ || markLine > line_) {
        line_ = markLine;
        start_ = mark == marks_.begin() ? 0 : std::prev(mark)->second;
        found_.reset();
    }
    while (line_ < number) {
        const std::size_t end = LineBreakFrom(bytes_, start_);
        if (end == bytes_.size()) return std::nullopt;
        start_ = end + (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n' ? 2 : 1);
        ++line_;
        found_.reset();
        if (line_ % kLinesPerMark == 0 && (marks_.empty() || marks_.back().first < line_)) marks_.emplace_back(line_, start_);
    }
    if (!found_) found_ = ClassifiedLine(bytes_.substr(start_, LineBreakFrom(bytes_, start_) - start_));
    return found_;
}

} // namespace vantrel
