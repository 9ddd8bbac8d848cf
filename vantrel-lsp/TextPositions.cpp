#include "TextPositions.h"

#include <algorithm>

namespace vantrel::lsp {

namespace {

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = SequenceLength(c);
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        const auto c1 = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
        if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))) return false;  // overlong, surrogate
        if (n == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))) return false;
        i += n;
    }
    return true;
}

TTextIndex::TTextIndex(std::string_view text) : text_(text), starts_{0}, utf8_(IsValidUtf8(text))
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) ascii_ = false;
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            starts_.push_back(i + 1);
        } else if (text[i] == '\n') {
            starts_.push_back(i + 1);
        }
    }
    if (!utf8_ || ascii_) return;
    constexpr std::size_t kEvery = 512;
    for (std::size_t line = 0; line < starts_.size(); ++line) {
        const std::string_view bytes = Line(line);
        std::int64_t units = 0;
        std::size_t last = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            if (i - last >= kEvery) {
                checkpoints_.push_back({starts_[line] + i, units});
                last = i;
            }
            const std::size_t n = std::max<std::size_t>(1, SequenceLength(static_cast<unsigned char>(bytes[i])));
            units += n == 4 ? 2 : 1;
            i += n;
        }
    }
}

TTextIndex::TCheckpoint TTextIndex::FromOffset(std::size_t line, std::size_t offset) const
{
    const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                                        [](std::size_t at, const TCheckpoint& c) { return at < c.Offset; });
    if (after == checkpoints_.begin() || std::prev(after)->Offset < starts_[line]) return {starts_[line], 0};
    return *std::prev(after);
}

TTextIndex::TCheckpoint TTextIndex::FromUnits(std::size_t line, std::int64_t units) const
{
    const std::size_t begin = starts_[line];
    const std::size_t end = begin + Line(line).size();
    auto first = std::lower_bound(checkpoints_.begin(), checkpoints_.end(), begin,
                                  [](const TCheckpoint& c, std::size_t at) { return c.Offset < at; });
    auto last = std::lower_bound(first, checkpoints_.end(), end + 1,
                                 [](const TCheckpoint& c, std::size_t at) { return c.Offset < at; });
    const auto after = std::partition_point(first, last, [&](const TCheckpoint& c) { return c.Units <= units; });
    if (after == first) return {begin, 0};
    return *std::prev(after);
}

std::string_view TTextIndex::Line(std::size_t line) const
{
    if (line >= starts_.size()) return {};
    std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
    while (end > starts_[line] && (text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
    return text_.substr(starts_[line], end - starts_[line]);
}

std::int64_t TTextIndex::ColumnOf(std::size_t line, std::size_t byteColumn) const
{
    const std::string_view bytes = Line(line);
    byteColumn = std::min(byteColumn, bytes.size());
    if (!utf8_ || ascii_) return static_cast<std::int64_t>(byteColumn);
    const std::size_t target = starts_[line] + byteColumn;
    const TCheckpoint from = FromOffset(line, target);
    std::int64_t units = from.Units;
    for (std::size_t i = from.Offset; i < target;) {
        const std::size_t n = std::max<std::size_t>(1, SequenceLength(static_cast<unsigned char>(text_[i])));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

TPosition TTextIndex::PositionOf(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {static_cast<std::int64_t>(line), ColumnOf(line, offset - starts_[line])};
}

std::size_t TTextIndex::OffsetOf(TPosition p) const
{
    if (p.Line < 0) return 0;
    if (static_cast<std::size_t>(p.Line) >= starts_.size()) return text_.size();
    const std::size_t line = static_cast<std::size_t>(p.Line);
    const std::size_t end = starts_[line] + Line(line).size();
    if (p.Character <= 0) return starts_[line];
    if (!utf8_ || ascii_) return starts_[line] + std::min<std::size_t>(static_cast<std::size_t>(p.Character), end - starts_[line]);
    const TCheckpoint from = FromUnits(line, p.Character);
    std::int64_t units = from.Units;
    std::size_t i = from.Offset;
    while (i < end) {
        const std::size_t n = std::max<std::size_t>(1, SequenceLength(static_cast<unsigned char>(text_[i])));
        const int width = n == 4 ? 2 : 1;
        if (units + width > p.Character) break;
        units += width;
        i += n;
    }
    return std::min(i, end);
}

} // namespace vantrel::lsp
