// Compiling sources in memory for the tests.
#pragma once

#include "vantrel/decompile/BinReader.h"
#include "vantrel/compiler/Converter.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test {

struct TCompiled {
    bool Ok = false;
    std::string Status;
    std::vector<std::uint8_t> Bytes;
    std::int32_t ErrorCursor = 0;
};

// Prepares raw file bytes as the run does and compiles them under the root name, leniently
// when warnings is given.
inline TCompiled CompileSource(const std::string& fileBytes, std::string_view rootName = "t.bin",
                               TTextWarnings* warnings = nullptr)
{
    TCompiled c;
    TSourceText src = PrepareSourceText(fileBytes);
    TSilentHost host;
    if (!src.Error.empty()) {
        c.Status = src.Error;
        return c;
    }
    TConverter conv;
    // The warnings of lenient readings only, no lints.
    TCompileReport report;
    c.Ok = conv.CompileText(src.Text(), rootName, host, c.Bytes, {warnings != nullptr, LenientWarnings()}, report);
    if (!c.Ok) c.ErrorCursor = report.Fault.Cursor;
    if (warnings) *warnings = std::move(report.Warnings);
    c.Status = host.GetStatus();
    return c;
}

// The readable form of a compiled source, without the root line; "" when it failed.
inline std::string DumpOf(const std::string& fileBytes)
{
    const TCompiled c = CompileSource(fileBytes);
    if (!c.Ok) return "";
    const TBinReadResult r = ReadBinarizedConfig(c.Bytes);
    if (!r.Ok) return "unreadable: " + r.Error;
    std::string dump = DumpBinarizedConfig(r.Config);
    return dump.substr(dump.find('\n') + 1);
}

inline std::vector<std::uint8_t> Hex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

} // namespace vantrel::test
