// Where a text is cut for the parallel compile: a guess at line starts that begin an entry,
// checked later by the ranges themselves.
#include "RangeCuts.h"

#include <algorithm>
#include <cstring>

namespace vantrel::detail {

namespace {

// Where a line holds the start of an entry after a line that ended a statement: a ";"
// right before the line break, no comment and no open string on that line. Gives the
// entry's first byte, or -1.
std::int32_t EntryStartAt(std::string_view text, std::size_t line)
{
    if (line < 3 || text[line - 1] != '\n' || text[line - 2] != '\r' || text[line - 3] != ';') return -1;
    std::size_t before = line - 3;
    unsigned quotes = 0;
    while (before > 0 && text[before - 1] != '\n') {
        --before;
        if (text[before] == '"') ++quotes;
        if (text[before] == '/' && before + 1 < line && text[before + 1] == '/') return -1;
    }
    if (quotes % 2) return -1;
    std::size_t at = line;
    while (at < text.size() && (text[at] == '\t' || text[at] == ' ')) ++at;
    if (at >= text.size()) return -1;
    const char c = text[at];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return -1;
    return static_cast<std::int32_t>(at);
}

// The first likely entry start in [from, limit), or -1.
std::int32_t CutIn(std::string_view text, std::size_t from, std::size_t limit)
{
    while (from < limit) {
        const void* nl = std::memchr(text.data() + from, '\n', limit - from);
        if (!nl) return -1;
        const auto line = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        const std::int32_t at = EntryStartAt(text, line);
        if (at >= 0) return at;
        from = line;
    }
    return -1;
}

} // namespace

std::vector<std::int32_t> CutPoints(std::string_view text, unsigned ranges)
{
    std::vector<std::int32_t> cuts{0};
    for (unsigned k = 1; k < ranges; ++k) {
        const std::size_t target = text.size() / ranges * k;
        const std::size_t limit = text.size() / ranges * (k + 1);
        const std::size_t from = std::max(target, static_cast<std::size_t>(cuts.back()) + 1);
        if (from >= limit) continue;
        const std::int32_t at = CutIn(text, from, limit);
        if (at >= 0) cuts.push_back(at);
    }
    return cuts;
}

} // namespace vantrel::detail
