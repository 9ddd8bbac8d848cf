// fuzz_ranges: any bytes as a source config, compiled in ranges cut in many ways (where the
// parallel compile would cut, at line starts, anywhere). Whenever the ranges give a result
// it must be the one-thread compile's bytes, constants and strings, of a source that
// compiles without a warning; otherwise they give nothing.
#include "FuzzCheck.h"
#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/parallel/ParallelCompile.h"
#include "vantrel/compiler/SourceText.h"
#include "vantrel/model/ModelLints.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;
using namespace vantrel::fuzz;

namespace {

constexpr std::string_view kRootName = "fuzz.bin";

struct TPlain {
    bool Ok = false;
    std::size_t Warnings = 0;
    TByty Out;
    std::int32_t ConstCount = 0;
    TByty ConstTable;
    std::size_t Strings = 0;
};

TPlain CompilePlain(std::string_view text, TWarningSet warnings)
{
    TPlain p;
    TSilentHost host;
    TConverter converter;
    TCompileReport report;
    p.Ok = converter.CompileText(text, kRootName, host, p.Out, {false, warnings, 1}, report);
    p.Warnings = report.Warnings.Count;
    p.ConstCount = converter.ConstCount;
    p.ConstTable = converter.ConstTable;
    p.Strings = converter.NameTable.size();
    return p;
}

void CheckCuts(std::string_view text, std::vector<std::int32_t> cuts, TWarningSet warnings, const TPlain& plain,
               unsigned threads = 1)
{
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    if (cuts.size() < 2) return;
    TSilentHost host;
    TConverter converter;
    TByty out;
    TCompileReport report;
    if (!CompileAtCuts(converter, text, kRootName, host, out, {false, warnings, 1}, report, cuts, threads)) {
        Expect(out.empty(), "ranges that give no result leave no output");
        return;
    }
    Expect(plain.Ok && plain.Warnings == 0, "the ranges give a result only where one thread compiles without a warning");
    Expect(out == plain.Out, "the ranges give the bytes of one thread");
    Expect(converter.ConstCount == plain.ConstCount && converter.ConstTable == plain.ConstTable &&
               converter.NameTable.size() == plain.Strings,
           "the ranges leave the converter's tables as one thread does");
    Expect(report.Warnings.Count == 0 && report.Fault.Cursor == 0, "a result of the ranges reports nothing");
}

std::uint64_t Mix(std::uint64_t& state)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TSourceText source = PrepareSourceText(std::string(bytes));
    if (!source.Error.empty()) return 0;
    const std::string_view text = source.Text();
    const auto length = static_cast<std::int32_t>(text.size());
    if (length < 2) return 0;

    // The first non-blank byte of every line but the first: where statements mostly start.
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 1; i < length; ++i) {
        if (text[static_cast<std::size_t>(i - 1)] != '\n') continue;
        std::int32_t at = i;
        while (at < length && (text[static_cast<std::size_t>(at)] == '\t' || text[static_cast<std::size_t>(at)] == ' ')) ++at;
        if (at < length) lines.push_back(at);
    }
    std::uint64_t state = size;
    for (unsigned char c : bytes) state = (state ^ c) * 1099511628211ull;

    // The class model's lints run after either compile, on what it recorded: not the ranges' part.
    for (const TWarningSet warnings : {kAllWarnings & ~model::kModelWarnings, LenientWarnings() & ~model::kModelWarnings}) {
        const TPlain plain = CompilePlain(text, warnings);
        // the ranges of one cut on threads of their own, the others one after another
        CheckCuts(text, ParallelCuts(text, 3), warnings, plain, 3);
        CheckCuts(text, ParallelCuts(text, 7), warnings, plain);
        // up to 15 line starts at once, and two at random
        std::vector<std::int32_t> some{0};
        const std::size_t step = lines.size() / 15 + 1;
        for (std::size_t k = Mix(state) % step; k < lines.size(); k += step) some.push_back(lines[k]);
        CheckCuts(text, some, warnings, plain);
        if (!lines.empty())
            CheckCuts(text, {0, lines[Mix(state) % lines.size()], lines[Mix(state) % lines.size()]}, warnings, plain);
        // anywhere at all
        CheckCuts(text, {0, static_cast<std::int32_t>(Mix(state) % static_cast<std::uint64_t>(length))}, warnings, plain);
    }
    return 0;
}
