#include "TextPlaces.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

std::vector<TDiagnostic> PlaceWarnings(const TSourceText& source, const std::string& file,
                                       const std::vector<TTextWarning>& warnings)
{
    std::vector<TDiagnostic> placed;
    if (warnings.empty()) return placed;
    // One pass over the file for the line breaks, then a search per warning: a large
    // source with many warnings is not walked once per warning.
    const std::string_view storage = source.Bytes();
    std::vector<std::size_t> breaks;
    for (const char* p = storage.data(), *end = p + storage.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
        breaks.push_back(static_cast<std::size_t>(p - storage.data()));
    placed.reserve(warnings.size());
    for (const TTextWarning& w : warnings) {
        const std::size_t offset = std::min(storage.size(), source.Begin + static_cast<std::size_t>(w.Cursor - 1));
        const auto line = std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin();
        const std::size_t lineStart = line == 0 ? 0 : breaks[static_cast<std::size_t>(line - 1)] + 1;
        TDiagnostic d;
        d.Location.File = file;
        d.Location.Line = static_cast<std::int32_t>(line + 1);
        d.Location.Column = static_cast<std::int32_t>(offset - lineStart + 1);
        d.Text = w.Text;
        placed.push_back(std::move(d));
    }
    return placed;
}

} // namespace vantrel
