// The source text that file bytes must turn into, written out plainly from the loading
// rules, so the library's faster preparation has something to be compared with.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::fuzz {

struct TExpectedText {
    bool Refused = false;  // a zero byte with other bytes after it, or a text that begins
                           // with a UTF-8 byte-order mark: no source text
    std::string Text;
};

// Drops trailing zero bytes (refusing a zero byte followed by anything else), splits
// lines at CR, LF or CR LF, joins them with CR LF and trims bytes of 0x20 or less; a text
// that then begins with a UTF-8 byte-order mark is refused.
TExpectedText ExpectedSourceText(std::string_view bytes);

// The same bytes with every line end written as lineEnd ("\n" or "\r\n").
std::string WithLineEnds(std::string_view bytes, std::string_view lineEnd);

} // namespace vantrel::fuzz
