// fuzz_lenient: lenient reading against plain reading. A text that compiles plainly gives
// the same bytes leniently, with no lenient warning and the same lints; a text that
// compiles leniently gives a well-formed binarized config; every warning and note points
// into the text; every failure has a reason; and nothing takes more than a few passes over
// the text (a slow input is a hang for the fuzzer).
#include "ConfigShape.h"
#include "FuzzCheck.h"
#include "vantrel/decompile/BinReader.h"
#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/SourceText.h"
#include "vantrel/model/ModelLints.h"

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
    std::string Reason;
    TTextWarnings Warnings;
};

TRun Compile(TConverter& converter, std::string_view text, bool lenient)
{
    TRun run;
    TSilentHost host;
    TCompileReport report;
    run.Ok = converter.CompileText(text, kRootName, host, run.Out, {lenient, kAllWarnings, 1, model::ClassChecks()}, report);
    run.Status = host.GetStatus();
    run.Cursor = report.Fault.Cursor;
    run.Reason = report.Fault.Reason;
    run.Warnings = std::move(report.Warnings);
    return run;
}

std::size_t LenientWarnings(const TTextWarnings& w)
{
    return static_cast<std::size_t>(
        std::count_if(w.Kept.begin(), w.Kept.end(), [](const TTextWarning& t) { return InfoOf(t.Kind).Lenient; }));
}

// The warnings as one text, to compare two readings.
std::string WarningsText(const TTextWarnings& w)
{
    std::string text = std::to_string(w.Count);
    for (const TTextWarning& t : w.Kept) {
        text += "|" + std::to_string(t.Cursor) + " " + t.Text;
        for (const TTextNote& n : t.Notes) text += " (" + std::to_string(n.Cursor) + " " + n.Text + ")";
    }
    return text;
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
        for (const TTextNote& n : warning.Notes)
            Expect(n.Cursor >= 1 && static_cast<std::size_t>(n.Cursor) <= length && !n.Text.empty(),
                   "every note points into the text", std::to_string(n.Cursor));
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
    CheckWarnings(plain.Warnings, text.size());
    CheckWarnings(lenient.Warnings, text.size());
    Expect(LenientWarnings(plain.Warnings) == 0, "plain reading gives no lenient warning");
    if (plain.Ok) {
        Expect(lenient.Ok, "what compiles plainly compiles leniently", lenient.Status);
        Expect(lenient.Out == plain.Out, "what compiles plainly gives the same bytes leniently");
        Expect(LenientWarnings(lenient.Warnings) == 0, "what compiles plainly gives no lenient warning",
               WarningsText(lenient.Warnings));
        Expect(WarningsText(lenient.Warnings) == WarningsText(plain.Warnings),
               "what compiles plainly has the same lints in both readings",
               WarningsText(plain.Warnings) + " / " + WarningsText(lenient.Warnings));
    }
    if (lenient.Ok) {
        CheckOutput(lenient.Out);
        Expect(lenient.Status.empty(), "a lenient success leaves no error on the status line", lenient.Status);
    } else {
        Expect(StartsWith(lenient.Status, "Error on "), "every lenient failure says Error on ", lenient.Status);
        Expect(!lenient.Reason.empty(), "every lenient failure has a reason", lenient.Status);
        Expect(lenient.Cursor >= 1 && static_cast<std::size_t>(lenient.Cursor) <= text.size() + 1,
               "the error position lies in the text", std::to_string(lenient.Cursor));
    }
    // The same converter again: nothing of one lenient run leaks into the next.
    const TRun again = Compile(converter, text, true);
    Expect(again.Ok == lenient.Ok && again.Out == lenient.Out && again.Status == lenient.Status &&
               WarningsText(again.Warnings) == WarningsText(lenient.Warnings),
           "two lenient runs of the same text give the same result");
    return 0;
}
