// fuzz_lenient: lenient reading against plain reading. A text that compiles plainly gives
// the same bytes leniently, with no warning; a text that compiles leniently gives a
// well-formed binarized config; every warning points into the text; and nothing takes
// more than a few passes over the text (a slow input is a hang for the fuzzer).
#include "ConfigShape.h"
#include "FuzzCheck.h"
#include "vantrel/compiler/BinReader.h"
#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/SourceText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vantrel;
using namespace vantrel::fuzz;

namespace {

constexpr std::string_view kRootName = "fuzz.bin";

struct TRun {
    bool Ok = false;
    std::string Status;
    TByty Out;
    std::int32_t Cursor = 0;
    TTextWarnings Warnings;
};

TRun Compile(TConverter& converter, std::string_view text, bool lenient)
{
    TRun run;
    TSilentHost host;
    run.Ok = converter.CompileText(text, kRootName, host, run.Out, &run.Cursor, lenient ? &run.Warnings : nullptr);
    run.Status = host.GetStatus();
    return run;
}

void CheckWarnings(const TTextWarnings& w, std::size_t length)
{
    Expect(w.Kept.size() == std::min(w.Count, kKeptWarnings), "the first warnings are kept, all are counted");
    std::int32_t last = 0;
    for (const TTextWarning& warning : w.Kept) {
        Expect(warning.Cursor >= 1 && static_cast<std::size_t>(warning.Cursor) <= length,
               "every warning points into the text", std::to_string(warning.Cursor));
        Expect(warning.Cursor >= last, "warnings come in reading order");
        last = warning.Cursor;
        Expect(!warning.Text.empty() && std::none_of(warning.Text.begin(), warning.Text.end(),
                                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               "a warning is one line without control bytes", warning.Text);
    }
}

void CheckOutput(const TByty& out)
{
    const TBinReadResult read = ReadBinarizedConfig(out);
    Expect(read.Ok, "lenient output reads back", read.Error + " at offset " + std::to_string(read.Offset));
    const std::string shape = ShapeError(read.Config, true);
    Expect(shape.empty(), "lenient output has the compiler's shape", shape);
    Expect(EncodeConfig(read.Config) == out, "lenient output is canonical");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TSourceText source = PrepareSourceText(std::string(reinterpret_cast<const char*>(data), size));
    if (!source.Error.empty()) return 0;
    const std::string_view text = source.Text();
    TConverter converter;
    const TRun plain = Compile(converter, text, false);
    const TRun lenient = Compile(converter, text, true);
    CheckWarnings(lenient.Warnings, text.size());
    if (plain.Ok) {
        Expect(lenient.Ok, "what compiles plainly compiles leniently", lenient.Status);
        Expect(lenient.Out == plain.Out, "what compiles plainly gives the same bytes leniently");
        Expect(lenient.Warnings.Count == 0, "what compiles plainly gives no warning",
               lenient.Warnings.Kept.empty() ? std::string() : lenient.Warnings.Kept[0].Text);
    }
    if (lenient.Ok) {
        CheckOutput(lenient.Out);
        Expect(lenient.Status.empty(), "a lenient success leaves no error on the status line", lenient.Status);
    } else {
        Expect(StartsWith(lenient.Status, "Error on "), "every lenient failure says Error on ", lenient.Status);
        Expect(lenient.Cursor >= 1 && static_cast<std::size_t>(lenient.Cursor) <= text.size() + 1,
               "the error position lies in the text", std::to_string(lenient.Cursor));
    }
    // The same converter again: nothing of one lenient run leaks into the next.
    const TRun again = Compile(converter, text, true);
    Expect(again.Ok == lenient.Ok && again.Out == lenient.Out && again.Status == lenient.Status &&
               again.Warnings.Count == lenient.Warnings.Count,
           "two lenient runs of the same text give the same result");
    return 0;
}
