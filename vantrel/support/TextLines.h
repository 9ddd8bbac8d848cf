// The lines of a text as people count them: found by number (a line ends at CR, LF or
// CR LF), and their columns in characters where a line is UTF-8, in bytes elsewhere (where a
// byte is a letter of the ANSI code page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel {

struct TTextLine {
    std::string_view Text;  // without its line end
    bool Ascii = true;      // no byte above 0x7F
    bool Utf8 = true;       // valid UTF-8
};

TTextLine ClassifiedLine(std::string_view text);

// The 1-based column a person counts at the 1-based byte column. A place past the line's
// end counts one column per byte beyond.
std::int32_t CharacterColumn(const TTextLine& line, std::int32_t byteColumn);

// Finds lines by number, going on from the line found last: places come mostly in order,
// and no table of every line is kept, only where every 1024th line starts, so that a place
// before the last one, or far after it again, is found from near it.
class TLineFinder {
public:
    explicit TLineFinder(std::string_view bytes) : bytes_(bytes) {}
    // Line `number` (1-based); none when the text has fewer lines.
    std::optional<TTextLine> Line(std::size_t number);

private:
    std::string_view bytes_;
    std::size_t line_ = 1;   // the line found last
    std::size_t start_ = 0;  // and where it starts
    std::optional<TTextLine> found_;
    std::vector<std::pair<std::size_t, std::size_t>> marks_;  // (line, start), every 1024th line
};

} // namespace vantrel
