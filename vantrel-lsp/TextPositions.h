// Positions as the protocol counts them: 0-based lines, and columns in UTF-16 code units.
// A text that is valid UTF-8 is counted by its characters; any other (an ANSI code page
// such as cp1252, one byte a letter) by its bytes, each of them one unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel::lsp {

struct TPosition {
    std::int64_t Line = 0;
    std::int64_t Character = 0;
};

bool IsValidUtf8(std::string_view text);

class TTextIndex {
public:
    explicit TTextIndex(std::string_view text);

    std::size_t LineCount() const { return starts_.size(); }
    // The line's bytes without its line end; empty past the end.
    std::string_view Line(std::size_t line) const;
    // The place of a byte offset (clamped to the text).
    TPosition PositionOf(std::size_t offset) const;
    // The byte offset of a place; a line past the end gives the text's end, a column past
    // the line's end the line's end, a column inside a character its first byte.
    std::size_t OffsetOf(TPosition p) const;
    // The UTF-16 column of a 0-based byte column in a line (clamped).
    std::int64_t ColumnOf(std::size_t line, std::size_t byteColumn) const;

private:
    // Where counting may start inside a long line of non-ASCII text: every few hundred bytes,
    // the UTF-16 units from the line's start, so that no look-up walks a whole long line.
    struct TCheckpoint {
        std::size_t Offset;
        std::int64_t Units;
    };
    // The nearest place at or before the offset (in the line) from which to count.
    TCheckpoint FromOffset(std::size_t line, std::size_t offset) const;
    // The nearest place in the line whose units are at most the given ones.
    TCheckpoint FromUnits(std::size_t line, std::int64_t units) const;

    std::string_view text_;
    std::vector<std::size_t> starts_;
    bool utf8_;
    bool ascii_ = true;  // every column is its byte
    std::vector<TCheckpoint> checkpoints_;
};

} // namespace vantrel::lsp
