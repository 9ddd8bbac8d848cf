// An included file made into the text the compiler reads, as the conversion run prepares the
// top file: a zero byte followed by more data or a UTF-8 byte-order mark refuses the file,
// lines are joined with CR LF, blanks at both ends are left out.
#include "PpState.h"

#include <algorithm>

namespace vantrel::preprocess::detail {

void PrepareFile(TMapFile& file, int index)
{
    std::string& bytes = *file.Owned;
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(zero), bytes.end(), [](char c) { return c == 0; })) {
            file.Storage = bytes;
            file.Begin = 0;
            file.End = bytes.size();
            Fail("Error on zero byte: the file is no plain text (UTF-16 or binary?)", index, zero);
        }
        bytes.resize(zero);
    }
    std::string joined;
    joined.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            joined += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            joined += c;
        }
    }
    bytes = std::move(joined);
    file.Storage = bytes;
    std::size_t begin = 0, end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20) --end;
    file.Begin = begin;
    file.End = end;
    if (file.Text().starts_with("\xEF\xBB\xBF")) Fail("Error on byte-order mark: save the file without it", index, 0);
}

} // namespace vantrel::preprocess::detail
