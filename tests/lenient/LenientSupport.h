// Compiling sources in memory with lenient reading, for the tests.
#pragma once

#include "../compiler/TestSupport.h"

#include <string>
#include <vector>

namespace vantrel::test {

struct TLenientCompiled {
    bool Ok = false;
    std::string Status;
    std::vector<std::uint8_t> Bytes;
    TTextWarnings Warnings;
};

// Prepares raw file bytes as the run does and compiles them with root name "t.bin",
// leniently or plainly.
inline TLenientCompiled Compile(const std::string& fileBytes, bool lenient)
{
    TLenientCompiled c;
    const TCompiled compiled = CompileSource(fileBytes, "t.bin", lenient ? &c.Warnings : nullptr);
    c.Ok = compiled.Ok;
    c.Status = compiled.Status;
    c.Bytes = compiled.Bytes;
    return c;
}

// The warnings as "CURSOR: TEXT" lines joined by " | ".
inline std::string WarningList(const TTextWarnings& w)
{
    std::string list;
    for (const TTextWarning& warning : w.Kept) {
        if (!list.empty()) list += " | ";
        list += std::to_string(warning.Cursor) + ": " + warning.Text;
    }
    return list;
}

} // namespace vantrel::test
