// Messages about a very long line: each shows a window of the line around its place, so that
// a source's messages stay a few hundred kilobytes in little memory, and a fault at the end
// of a 200 MB line is reported as itself.
#include "LimitsSupport.h"

#include "ErrorReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vantrel::limits {
namespace {

// Each message of a run as vantrelc shows it with --snippets: OutputSize is their length in
// all, Compiled whether every one stayed within `longest` bytes.
TBigRun ReportMeasured(const std::filesystem::path& source, bool lenient, std::size_t longest, std::string& error)
{
    std::string firstError;
    const TBigRun r = Measured([&] {
        TConverter converter;
        TRecordingHost host;
        TRunOptions run;
        run.Lenient = lenient;
        run.Write = false;
        const TRunResult result = converter.ConvertFile(source.string(), (source.parent_path() / "x.bin").string(), host, run);
        vantrelc::TReport report({.Colour = false, .Snippets = true}, source.string(), "long.cpp");
        std::size_t bytes = 0, most = 0;
        auto count = [&](const std::string& message) {
            bytes += message.size();
            most = std::max(most, message.size());
        };
        for (const TDiagnostic& d : result.Warnings) count(report.Warning(d));
        if (!result.Compiled) {
            const std::string message = report.Error(host.GetStatus(), result.ErrorReason, result.ErrorPlace.Location, result.ErrorNotes);
            count(message);
            if (!kWindows) WriteFile(source.parent_path() / "error.txt", message);  // the child's, for the test
            else firstError = message;
        }
        return TBigRun{most <= longest, bytes, 0};
    });
    error = kWindows ? firstError : ReadFile(source.parent_path() / "error.txt");
    return r;
}

TEST(MessageLimits, TwoHundredWarningsOnATwentyMegabyteLineStaySmall)
{
    TTempDir dir;
    const auto source = dir / "long.cpp";
    {
        std::ofstream f(source, std::ios::binary);
        f << "x[] = {" << Repeat("1;", 200) << "1}; s = \"" << std::string(20u << 20, 'a') << "\";\n";
    }
    std::string error;
    const TBigRun r = ReportMeasured(source, true, 1024, error);
    EXPECT_TRUE(r.Compiled) << "a message longer than 1 KB";
    EXPECT_LE(r.OutputSize, std::size_t{200} * 1024);
    EXPECT_TRUE(error.empty());
    if (!kWindows && !kSanitized) {
        EXPECT_LE(r.PeakGrowth, std::size_t{160} << 20) << "peak growth " << (r.PeakGrowth >> 20) << " MB";
        std::printf("[ measured ] 200 warnings on a 20 MB line: %zu bytes of messages, peak resident growth %zu MB\n",
                    r.OutputSize, r.PeakGrowth >> 20);
    }
}

TEST(MessageLimits, AFaultAtTheEndOfAHugeLineIsReportedAsItself)
{
    TTempDir dir;
    const auto source = dir / "long.cpp";
    const std::size_t length = (kWindows ? 50u : 200u) << 20;
    {
        std::ofstream f(source, std::ios::binary);
        f << "a = \"" << std::string(length, 'x') << "\"; b = ;;\n";
    }
    std::string error;
    const TBigRun r = ReportMeasured(source, false, 1024, error);
    EXPECT_TRUE(r.Compiled) << "a message longer than 1 KB";
    const std::string column = std::to_string(length + 14);
    EXPECT_EQ(error, "long.cpp:1:" + column + ": error: Error on property : a stray ';': a statement was expected here\n" +
                         "  \xE2\x80\xA6" + std::string(151, 'x') + "\"; b = ;;\n" + std::string(162, ' ') + "^\n");
    if (!kWindows && !kSanitized)
        std::printf("[ measured ] an error at the end of a %zu MB line: peak resident growth %zu MB\n", length >> 20,
                    r.PeakGrowth >> 20);
}

} // namespace
} // namespace vantrel::limits
