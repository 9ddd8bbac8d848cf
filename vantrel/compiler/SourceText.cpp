#include "SourceText.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

static bool AllZero(const char* p, std::size_t n)
{
    return std::all_of(p, p + n, [](char c) { return c == 0; });
}

// True when every line break already is CR LF, so the bytes can be used as they are.
static bool OnlyCrLf(std::string_view s)
{
    std::size_t lf = 0, cr = 0;
    for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, '\n', s.data() + s.size() - p)));
         ++p, ++lf)
        if (p == s.data() || p[-1] != '\r') return false;
    for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, '\r', s.data() + s.size() - p)));
         ++p)
        ++cr;
    return cr == lf;
}

// A line ends at CR, LF or CR LF; every line is joined again with CR LF.
static std::string JoinWithCrLf(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16 + 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

TSourceText PrepareSourceText(std::string bytes)
{
    TSourceText src;
    if (const void* z = std::memchr(bytes.data(), 0, bytes.size())) {
        const std::size_t at = static_cast<const char*>(z) - bytes.data();
        if (!AllZero(bytes.data() + at, bytes.size() - at)) {
            src.Error = "Error on zero byte: the file is no plain text (UTF-16 or binary?)";
            src.ErrorOffset = at;
            src.Storage = std::move(bytes);  // kept so that the offset can be located
            return src;
        }
        bytes.resize(at);  // zero padding at the end of a file ends the text
    }
    src.Storage = OnlyCrLf(bytes) ? std::move(bytes) : JoinWithCrLf(bytes);
    std::string_view s = src.Storage;
    std::size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
    src.Begin = begin;
    src.End = end;
    // A UTF-8 byte-order mark would silently become part of the first name; the game
    // would not find that class or property, so such a file is refused with a clear text.
    if (s.substr(begin, end - begin).starts_with("\xEF\xBB\xBF")) {
        src.Error = "Error on byte-order mark: save the file without it";
        src.ErrorOffset = begin;
        return src;
    }
    return src;
}

TSourcePosition LocateInSource(const TSourceText& source, std::int32_t cursor)
{
    // Line breaks in the storage are all CR LF, one per line break of the file.
    const std::size_t offset = std::min(source.Storage.size(), source.Begin + static_cast<std::size_t>(cursor - 1));
    const std::string_view before = std::string_view(source.Storage).substr(0, offset);
    const auto lines = std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return {static_cast<std::int32_t>(lines + 1), static_cast<std::int32_t>(offset - lineStart + 1)};
}

TSourcePosition LocateFileOffset(std::string_view fileBytes, std::size_t offset)
{
    offset = std::min(offset, fileBytes.size());
    std::int32_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = fileBytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < offset && fileBytes[i + 1] == '\n') ++i;
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<std::int32_t>(offset - lineStart + 1)};
}

} // namespace vantrel
