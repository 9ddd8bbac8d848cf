// Where a message of a conversion points: a place in one of the user's own files, and the
// way the text got there (includes, macro uses). Plain data, shared by the conversion run,
// the preprocessing stage and the command-line converter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct TSourceLocation {
    std::string File;                 // the file that holds the place, as it was opened
    std::int32_t Line = 0;            // 1-based; 0 = no place known
    std::int32_t Column = 0;          // 1-based byte column
    // Outermost last, one line each without a line end, for example
    // "included from cfg/config.cpp:12" or "in the use of macro GUN at cfg/config.cpp:30:5".
    std::vector<std::string> Context;
};

// Warnings kept with their text and place per run; the rest are only counted.
inline constexpr std::size_t kKeptWarnings = 1000;

// An error or a warning of one run.
struct TDiagnostic {
    TSourceLocation Location;
    std::string Text;  // "Error on ..." for errors; for warnings the text after "warning: "
};

// A text from a source as messages show it: control bytes and DEL as \xNN, so that a
// source cannot drive the terminal.
inline std::string EscapeControlBytes(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace vantrel
