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

std::optional<TTextLine> TLineFinder::Line(std::size_t number)
{
    if (number < 1) return std::nullopt;
    if (number < line_) {
        line_ = 1;
        start_ = 0;
        found_.reset();
    }
    while (line_ < number) {
        const std::size_t end = bytes_.find_first_of("\r\n", start_);
        if (end == std::string_view::npos) return std::nullopt;
        start_ = end + (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n' ? 2 : 1);
        ++line_;
        found_.reset();
    }
    if (!found_) {
        const std::size_t end = std::min(bytes_.find_first_of("\r\n", start_), bytes_.size());
        found_ = ClassifiedLine(bytes_.substr(start_, end - start_));
    }
    return found_;
}

} // namespace vantrel
