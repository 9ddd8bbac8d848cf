#include "DecompileSupport.h"

#include "vantrel/compiler/Converter.h"

#include <fstream>
#include <iterator>

namespace vantrel::test {

TCompiledText CompileAs(const std::string& fileBytes, const std::string& rootName)
{
    TCompiledText c;
    TSourceText src = PrepareSourceText(fileBytes);
    if (!src.Error.empty()) {
        c.Status = src.Error;
        return c;
    }
    TSilentHost host;
    TConverter conv;
    c.Ok = conv.CompileText(src.Text(), rootName, host, c.Bytes);
    c.Status = host.GetStatus();
    return c;
}

TDecompiled Decompile(const TBytes& bin, const TDecompileOptions& options)
{
    TDecompiled d;
    d.Result = DecompileBinarizedConfig(
        bin,
        [&](std::string_view piece) {
            d.Text.append(piece);
            ++d.Pieces;
        },
        options);
    return d;
}

std::string RoundTripProblem(const TBytes& bin, const std::string& rootName)
{
    const TDecompiled d = Decompile(bin, {.FileName = rootName});
    if (!d.Result.Ok) return "refused: " + d.Result.Error;
    if (!d.Result.Notes.empty()) return "note: " + d.Result.Notes.front();
    if (d.Result.TextBytes != d.Text.size()) return "the text length is not what was written";
    const TCompiledText back = CompileAs(d.Text, rootName);
    if (!back.Ok) return "the text does not compile: " + back.Status + "\n" + d.Text.substr(0, 2000);
    if (back.Bytes != bin) {
        std::size_t at = 0;
        while (at < bin.size() && at < back.Bytes.size() && bin[at] == back.Bytes[at]) ++at;
        return "other bytes from offset " + std::to_string(at) + " (" + std::to_string(back.Bytes.size()) + " against " +
               std::to_string(bin.size()) + ")\n" + d.Text.substr(0, 2000);
    }
    return {};
}

TBytes Hex(const std::string& hex)
{
    TBytes bytes;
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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace vantrel::test
