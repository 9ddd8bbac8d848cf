// The lints on names and the class model: what they find, that they change no byte, and
// that they find nothing in the real-looking addon configs of the tests, which the game reads.
#include "ModelSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vantrel;
using vantrel::test::Lint;

TEST(EmptyName, EveryKindOfEntryWithoutAName)
{
    const struct {
        std::string source, warnings;
    } cases[] = {
        {"class A { = 5; };", "11: [empty-name] property without a name: it compiles, but the game can never find it\n"},
        {"class A { [] = {1}; };", "11: [empty-name] array without a name: it compiles, but the game can never find it\n"},
        {"class A { class {}; };", "11: [empty-name] class without a name: it compiles, but the game can never find it\n"},
        // two of them: one warning each, no duplicate-name besides
        {"= 1; = 2;", "1: [empty-name] property without a name: it compiles, but the game can never find it\n"
                      "6: [empty-name] property without a name: it compiles, but the game can never find it\n"},
        {"class A { maxSpeed = = 90; };",
         "22: [empty-name] property without a name: it compiles, but the game can never find it "
         "(20: this '=' gives the entry before an empty value: one '=' too many?)\n"},
        {"class A { x = 1; y[] = {}; class B {}; };", ""},
    };
    for (const auto& c : cases) {
        const test::TLinted l = Lint(c.source);
        EXPECT_TRUE(l.Ok) << c.source;
        EXPECT_EQ(l.Warnings, c.warnings) << c.source;
    }
}

TEST(ModelLints, NeverChangeAByteAndFindNothingInWorkingAddons)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> sources{fs::path(VANTREL_SOURCE_ROOT) / "examples" / "test.cpp"};
    for (const char* folder : {"tests", "examples"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VANTREL_SOURCE_ROOT) / folder))
            if (entry.path().filename() == "config.cpp") sources.push_back(entry.path());
    ASSERT_GE(sources.size(), 8u);
    const TWarningSet model = BitOf(TWarningKind::UndefinedBase) | BitOf(TWarningKind::EmptyName);
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.string());
        const auto convert = [&](TWarningSet warnings, TRunResult& result) {
            TConverter converter;
            TSilentHost host;
            std::vector<std::uint8_t> bytes;
            TRunOptions options{.Preprocess = true, .Lenient = true, .Warnings = warnings, .Checks = vantrel::model::ClassChecks()};
            options.WriteOutput = [&](std::span<const std::uint8_t> out) { bytes.assign(out.begin(), out.end()); };
            result = converter.ConvertFile(source.string(), (source.parent_path() / "config.bin").string(), host, options);
            return bytes;
        };
        TRunResult on, off;
        const std::vector<std::uint8_t> with = convert(kAllWarnings, on), without = convert(kAllWarnings & ~model, off);
        if (!on.Compiled) continue;  // a fixture of an error
        EXPECT_EQ(with, without);
        for (const TDiagnostic& d : on.Warnings)
            EXPECT_FALSE(model & BitOf(d.Kind)) << d.Text;
    }
}
