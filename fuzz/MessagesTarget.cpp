// fuzz_messages: any bytes as a source line, the first two as the column. A snippet is two
// lines of bounded length with the caret under its place, a column a person counts lies
// between 1 and the byte column, a bounded text stays bounded, and nothing that drives a
// terminal or reorders a line goes out raw.
#include "FuzzCheck.h"
#include "SourceLine.h"
#include "vantrel/text/Diagnostics.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vantrel::fuzz;

namespace {

bool DrivesTheTerminal(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return true;
        if (c == 0xE2 && next(1) == 0x80 && next(2) >= 0xA8 && next(2) <= 0xAE) return true;
        if (c == 0xE2 && next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::int32_t column = data[0] | (data[1] << 8);
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::replace(text.begin(), text.end(), '\n', ' ');  // one line, as the report cuts it
    std::replace(text.begin(), text.end(), '\r', ' ');
    const vantrelc::TSourceLine line = vantrelc::ClassifiedLine(text);

    const std::string snippet = vantrelc::Snippet(line, column);
    Expect(std::count(snippet.begin(), snippet.end(), '\n') == 2 && snippet.ends_with("^\n"), "a snippet is two lines");
    const std::size_t first = snippet.find('\n');
    // 160 characters, each at most an escape of 9 bytes, and two ellipses
    Expect(first <= 2 + 160 * 9 + 6, "a snippet's line is bounded", snippet);
    Expect(snippet.size() - first - 1 <= first + 2, "the caret stands within the line", snippet);
    Expect(!DrivesTheTerminal(snippet), "a snippet shows nothing that drives the terminal", snippet);

    const std::int32_t shown = vantrelc::CharacterColumn(line, column);
    Expect(column < 1 || (shown >= 1 && shown <= column), "a character column lies between 1 and the byte column");

    const std::string bounded = vantrelc::BoundedText(text + ' ' + text + text + text + text + text);
    Expect(bounded.size() <= 4000 + 3, "a bounded text is bounded");
    Expect(!DrivesTheTerminal(vantrel::EscapeControlBytes(text)), "an escaped text drives nothing");
    return 0;
}
