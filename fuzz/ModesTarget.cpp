// fuzz_modes: the ways of reading a source against plain reading. Whatever a plain reading
// compiles, every other mode must compile to the very same bytes; whatever the input, the
// preprocessing stage ends quickly with a text or an "Error on" fault, and its map points
// into the input.
#include "FuzzCheck.h"
#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/SourceReading.h"
#include "vantrel/compiler/SourceText.h"
#include "vantrel/preprocess/FormatInteger.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vantrel;
using namespace vantrel::fuzz;

namespace {

constexpr std::string_view kRootName = "fuzz.bin";
// A folder that does not exist: no include can reach a real file.
constexpr char kSourcePath[] = "/nonexistent-vantrel-fuzz/fuzz.cpp";

struct TMode {
    const char* Name;
    TRunOptions Options;
};

TRunOptions Reading(bool preprocess, bool lenient)
{
    TRunOptions o;
    o.Write = false;
    o.Preprocess = preprocess;
    o.Lenient = lenient;
    return o;
}

// One line per mode; each is checked against plain reading.
const TMode kModes[] = {
    {"preprocess", Reading(true, false)},
    {"lenient", Reading(false, true)},
    {"preprocess and lenient", Reading(true, true)},
};

std::string Shown(std::string_view s) { return "\"" + std::string(s.substr(0, 300)) + "\""; }

// A line that starts with "#" and is no constant of the format: in a text that compiles
// plainly it is part of an entry (#else = 1;), which only the run's plain-reading guard
// keeps as the compiler reads it.
bool HasDirectiveLine(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t i = at;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] == '#' && preprocess::ConstantLineEnd(text, i, nullptr, nullptr) == std::string_view::npos)
            return true;
        const std::size_t next = text.find('\n', i);
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return false;
}

// The stage itself, without the plain-reading guard of the run: its text must compile to
// the plain bytes as well, unless it stopped at a fault or read a directive.
void CheckStage(const TSourceText& source, const TByty* plain)
{
    const preprocess::TTopFile top{kSourcePath, source.Storage, source.Begin, source.End};
    preprocess::TPreprocessOptions options;
    options.ReadFile = [](const std::string&) -> std::string { throw std::runtime_error("no files"); };
    preprocess::TPreprocessed pre = preprocess::Preprocess(top, options);
    if (!pre.Error.empty()) {
        Expect(StartsWith(pre.Error, "Error on "), "a fault of the stage is an Error on text", Shown(pre.Error));
        Expect(!pre.ErrorReason.empty(), "a fault of the stage has a reason", Shown(pre.Error));
        Expect(pre.ErrorLocation.Line >= 1, "a fault has a place", Shown(pre.Error));
        return;
    }
    const std::string_view text = pre.Unchanged ? source.Text() : pre.Text();
    if (!text.empty())
        Expect(!(std::string_view(" \t\r\n").find(text.front()) != std::string_view::npos) && !(std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos),
               "the stage's text has no blanks at its ends");
    TConverter converter;
    TSilentHost host;
    TByty out;
    TCompileReport report;
    const bool ok = converter.CompileText(text, kRootName, host, out, {false, LenientWarnings()}, report);
    if (!ok) {
        const TSourceLocation where = preprocess::LocateOutput(pre, report.Fault.Cursor);
        Expect(where.Line >= 1 && where.Column >= 1, "an error of the compiled text maps back into the input");
    }
    if (pre.Unchanged) {
        // The quick look must agree with the whole reading, which a macro that is never used forces.
        options.Defines = {"VANTREL_FUZZ_UNUSED"};
        const preprocess::TPreprocessed full = preprocess::Preprocess(top, options);
        Expect(full.Error.empty(), "the whole reading of a text that needs nothing has no fault", Shown(full.Error));
        TSilentHost fullHost;
        TByty fullOut;
        const bool fullOk = converter.CompileText(full.Unchanged ? source.Text() : full.Text(), kRootName, fullHost, fullOut);
        Expect(fullOk == ok && fullOut == out, "the quick look and the whole reading compile alike",
               Shown(full.Text()) + " " + host.GetStatus() + " / " + fullHost.GetStatus());
    }
    if (plain && !HasDirectiveLine(source.Text())) {
        Expect(ok, "a source that compiles plainly compiles after preprocessing", Shown(text) + " " + host.GetStatus());
        Expect(out == *plain, "preprocessing gives the plain bytes", Shown(text));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TSourceText source = PrepareSourceText(bytes);
    if (!source.Error.empty()) return 0;

    TConverter converter;
    TSilentHost host;
    TByty plain;
    const bool plainOk = converter.CompileText(source.Text(), kRootName, host, plain);

    for (const TMode& mode : kModes) {
        TReadSource read = ReadSource(kSourcePath, PrepareSourceText(bytes), mode.Options);
        TSilentHost modeHost;
        TByty out;
        TSourceLocation fault;
        TCompileReport report;
        const bool ok = CompileReadSource(converter, read, kRootName, modeHost, out,
                                          {mode.Options.Lenient, kAllWarnings}, report, &fault);
        const std::int32_t cursor = report.Fault.Cursor;
        if (plainOk) {
            Expect(ok, "a source that compiles plainly compiles in every mode", mode.Name);
            Expect(out == plain, "every mode gives the plain bytes", mode.Name);
            for (const TTextWarning& w : report.Warnings.Kept)
                Expect(!InfoOf(w.Kind).Lenient, "a source that compiles plainly gives no lenient warning (lints may)",
                       std::string(mode.Name) + ": " + w.Text);
        } else if (!ok) {
            Expect(!report.Fault.Reason.empty(), "every failure has a reason", std::string(mode.Name) + ": " + modeHost.GetStatus());
            if (cursor > 0) Expect(LocateCursor(read, cursor).Line >= 1, "an error maps back into the input", mode.Name);
        }
    }
    CheckStage(source, plainOk ? &plain : nullptr);
    return 0;
}
