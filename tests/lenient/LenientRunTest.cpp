// Lenient reading in the conversion run: warnings placed in the user's file, the option
// that makes them errors, and a realistic addon config with every construct.
#include "../compiler/TempFolder.h"
#include "LenientSupport.h"

#include "vantrel/model/ModelLints.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

using namespace vantrel;
using test::TTempFolder;

namespace {

// Runs TConverter::ConvertFile on real files and checks what the caller gets back: the compiled
// flag, the placed warnings, the host's status text and the files left in a temporary folder.
// Small sources are written on the spot, while the addon is read from the fixtures under this path
// and compared with a version corrected by hand. TRunOptions selects lenient reading,
// preprocessing and warnings as errors for each run. The host keeps the status between runs, so it
// has to be read before the next conversion.
const std::string kFixtures = std::string(VANTREL_TEST_DATA) + "/fixtures/addon/";

// Gives one "line:column: text" per warning, joined by line breaks with none at the end. File
// names are left out, so tests that care about them check Location.File themselves.
std::string Placed(const TRunResult& r)
{
    std::string list;
    for (const TDiagnostic& d : r.Warnings) {
        if (!list.empty()) list += "\n";
        list += std::to_string(d.Location.Line) + ":" + std::to_string(d.Location.Column) + ": " + d.Text;
    }
    return list;
}

} // namespace

TEST(LenientRun, TheAddonCompilesWithOneWarningPerConstruct)
{
    const std::string source = kFixtures + "config.cpp";
    TTempFolder dir;
    TConverter conv;
    TSilentHost host;
    TRunOptions plainOptions;
    plainOptions.Write = false;
    const TRunResult plain = conv.ConvertFile(source, dir.File("config.bin"), host, plainOptions);
    EXPECT_FALSE(plain.Compiled);
    EXPECT_EQ(host.GetStatus(), "Error on property maxSpeed - hvrd_122mm_HE: Default - CfgAmmo");

    TRunOptions options;
    options.Lenient = true;
    const TRunResult r = conv.ConvertFile(source, dir.File("config.bin"), host, options);
    ASSERT_TRUE(r.Compiled) << host.GetStatus();
    EXPECT_EQ(Placed(r),
              "23:14: read 10000000000 as the float 1e+10\n"
              "24:16: read 1e+010 as a float\n"
              "25:10: read 4294967271 as the float 4294967296\n"
              "26:38: read \";\" as \",\"\n"
              "36:17: read \"122mm HE (0080m/s)\" as one string\n"
              "37:26: read 6G30 as a string\n"
              "38:4: read 50calW_xj400 as a string\n"
              "39:3: read recoil = {...} as an array\n"
              "40:12: read \"-2 * 3.141592654\" as a string (an expression: the game works it out where it reads a number)\n"
              "43:43: skipped a stray \";\"\n"
              "59:17: read \"local this && alive player\" as one string\n"
              "60:17: read \"(_this select 0) exec {\\hvrd\\scripts\\hatch.sqs}\" as one string");
    EXPECT_EQ(r.WarningCount, 12u);
    for (const TDiagnostic& d : r.Warnings) EXPECT_EQ(d.Location.File, source);

    // The bytes are those of the config written out for plain reading.
    const auto lenient = test::Compile(TTempFolder::Read(source), true);
    const auto expected = test::Compile(TTempFolder::Read(kFixtures + "config_plain.cpp"), false);
    ASSERT_TRUE(expected.Ok) << expected.Status;
    EXPECT_EQ(lenient.Bytes, expected.Bytes);
    // written under its own root name, config.bin instead of t.bin
    EXPECT_EQ(TTempFolder::Read(dir.File("config.bin")).size(), expected.Bytes.size() + 5);
}

TEST(LenientRun, WarningsPointIntoTheFileAsItIs)
{
    // LF line ends and blank lines before the text: the place in the file, not in the text.
    TTempFolder dir;
    const std::string source = dir.Write("a.cpp", "\n\n  a = 6G30;\n\tb[] = {1; 2};\n");
    TConverter conv;
    TSilentHost host;
    TRunOptions options;
    options.Lenient = true;
    const TRunResult r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    ASSERT_TRUE(r.Compiled) << host.GetStatus();
    EXPECT_EQ(Placed(r), "3:7: read 6G30 as a string\n4:10: read \";\" as \",\"");
}

// The class lints of a source read leniently past where plain reading stopped: each once,
// whatever plain reading had read of it before.
TEST(LenientRun, ClassLintsBeforeTheLenientPlaceAreGivenOnce)
{
    TTempFolder dir;
    const std::string source =
        dir.Write("a.cpp", "class Cfg {\r\n class B: Z { y = 1; };\r\n class Z {};\r\n};\r\nx = {1, 2};\r\n");
    TConverter conv;
    TSilentHost host;
    TRunOptions options;
    options.Lenient = true;
    options.Checks = model::ClassChecks();
    const TRunResult r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    ASSERT_TRUE(r.Compiled) << host.GetStatus();
    EXPECT_EQ(Placed(r), "2:11: base class Z of class B is not defined before it\n5:1: read x = {...} as an array");
}

TEST(LenientRun, WarningsAsErrorsWriteNothing)
{
    TTempFolder dir;
    const std::string source = dir.Write("a.cpp", "a = 1;\r\nb = 6G30;;\r\n");
    TConverter conv;
    TSilentHost host;
    TRunOptions options;
    options.Lenient = true;
    options.ErrorWarnings = kAllWarnings;
    TRunResult r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(host.GetStatus(), "Error on warnings: 2 warnings taken as errors");
    EXPECT_EQ(r.ErrorPlace.InSource.Line, 2);
    EXPECT_EQ(r.ErrorPlace.InSource.Column, 5);
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_TRUE(r.Warnings[0].AsError && r.Warnings[1].AsError);
    EXPECT_EQ(dir.Count(), 1u) << "no target written";

    // One kind: only its warnings count, and the error points at the first of them.
    options.ErrorWarnings = BitOf(TWarningKind::StraySemicolon);
    r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(host.GetStatus(), "Error on warnings: 1 warning taken as errors");
    EXPECT_EQ(r.ErrorPlace.InSource.Column, 10);
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_FALSE(r.Warnings[0].AsError);
    EXPECT_TRUE(r.Warnings[1].AsError);
    EXPECT_EQ(dir.Count(), 1u);
    options.ErrorWarnings = BitOf(TWarningKind::DuplicateName);
    r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    EXPECT_TRUE(r.Compiled) << "no warning of that kind";
    EXPECT_FALSE(r.Warnings[0].AsError || r.Warnings[1].AsError);
    EXPECT_EQ(dir.Count(), 2u);

    // Without a warning the option changes nothing.
    options.ErrorWarnings = kAllWarnings;
    dir.Write("a.cpp", "a = 1;");
    EXPECT_TRUE(conv.ConvertFile(source, dir.File("a.bin"), host, options).Compiled);
    EXPECT_EQ(dir.Count(), 2u);
}

TEST(LenientRun, AFailedLenientRunKeepsItsWarnings)
{
    TTempFolder dir;
    const std::string source = dir.Write("a.cpp", "a = 6G30;\r\nb c;\r\n");
    TConverter conv;
    TSilentHost host;
    TRunOptions options;
    options.Lenient = true;
    const TRunResult r = conv.ConvertFile(source, dir.File("a.bin"), host, options);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(host.GetStatus(), "Error on property b");
    EXPECT_EQ(r.ErrorPlace.InSource.Line, 2);
    EXPECT_EQ(Placed(r), "1:5: read 6G30 as a string");
    EXPECT_EQ(dir.Count(), 1u);
}

// The same addon split into a header (found through a backslash path in another letter case)
// and a macro: with preprocessing each warning points into the file that holds the construct.
TEST(LenientRun, TheAddonThroughAnIncludeAndAMacroWarnsInTheRightFiles)
{
    const std::string folder = std::string(VANTREL_TEST_DATA) + "/fixtures/addon_pp/hvrd_tanks/";
    const std::string source = folder + "config.cpp";
    TTempFolder dir;
    TConverter conv;
    TSilentHost host;
    TRunOptions options;
    options.Preprocess = true;
    options.Lenient = true;
    const TRunResult r = conv.ConvertFile(source, dir.File("config.bin"), host, options);
    ASSERT_TRUE(r.Compiled) << host.GetStatus();
    std::string list;
    for (const TDiagnostic& d : r.Warnings) {
        // The header's path as it was opened differs between systems; its name does not.
        std::string file = d.Location.File == source ? "config.cpp" : d.Location.File;
        std::string lower = file;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.ends_with("ammo.hpp")) file = "ammo.hpp";
        list += file + ":" + std::to_string(d.Location.Line) + ":" + std::to_string(d.Location.Column) + ": " + d.Text;
        for (const std::string& c : d.Location.Context) list += " (" + c + ")";
        list += "\n";
    }
    EXPECT_EQ(list,
              "ammo.hpp:9:14: read 10000000000 as the float 1e+10 (included from " + source + ":15)\n"
              "ammo.hpp:10:16: read 1e+010 as a float (included from " + source + ":15)\n"
              "ammo.hpp:11:10: read 4294967271 as the float 4294967296 (included from " + source + ":15)\n"
              "ammo.hpp:12:38: read \";\" as \",\" (included from " + source + ":15)\n"
              "config.cpp:22:17: read \"122mm HE (0080m/s)\" as one string\n"
              "config.cpp:23:26: read 6G30 as a string\n"
              "config.cpp:24:4: read 50calW_xj400 as a string\n"
              "config.cpp:25:3: read recoil = {...} as an array\n"
              "config.cpp:26:12: read \"-2 * 3.141592654\" as a string (an expression: the game works it out where it reads a number)\n"
              "config.cpp:28:20: skipped a stray \";\"\n"
              "config.cpp:43:17: read \"local this && alive player\" as one string\n"
              "config.cpp:44:17: read \"(_this select 0) exec {\\hvrd\\scripts\\hatch.sqs}\" as one string\n");

    // The bytes are those of the whole config written out for plain reading.
    TRunOptions plain;
    std::filesystem::create_directories(dir.Path / "plain");
    const std::string plainTarget = (dir.Path / "plain" / "config.bin").string();
    const TRunResult p = conv.ConvertFile(kFixtures + "config_plain.cpp", plainTarget, host, plain);
    ASSERT_TRUE(p.Compiled) << host.GetStatus();
    EXPECT_EQ(TTempFolder::Read(dir.File("config.bin")), TTempFolder::Read(plainTarget));
}
