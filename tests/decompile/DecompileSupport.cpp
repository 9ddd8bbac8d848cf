#include "DecompileSupport.h"

#include "../compiler/TempFolder.h"
#include "../compiler/TestSupport.h"

namespace vantrel::test {

TCompiledText CompileAs(const std::string& fileBytes, const std::string& rootName)
{
    const TCompiled c = CompileSource(fileBytes, rootName);
    return {c.Ok, c.Status, c.Bytes};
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

std::string ReadText(const std::string& path) { return TTempFolder::Read(path); }

} // namespace vantrel::test
