// Hostile sources for the preprocessing stage: trees of includes, many empty includes and
// text dense with block comments end in time and in memory that follows the text read.
#include "LimitsSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace vantrel::limits {
namespace {

constexpr std::size_t k100MB = 100u << 20;

TRunOptions Preprocessing()
{
    TRunOptions options;
    options.Write = false;
    options.Preprocess = true;
    options.Lenient = true;
    return options;
}

struct TChecked {
    bool Compiled = false;
    std::string Status;  // with its reason, as vantrelc prints it
    std::size_t PeakGrowth = 0;
};

// Converts the source as vantrelc --check does; where memory can be measured, once more in
// a process of its own.
TChecked Check(const std::filesystem::path& source)
{
    std::string reason;
    const auto run = [&](TRecordingHost& host) {
        TConverter converter;
        const TRunResult result = converter.ConvertFile(source.string(), "limits.bin", host, Preprocessing());
        reason = result.ErrorReason;
        return result.Compiled;
    };
    TChecked r;
    TRecordingHost host;
    r.Compiled = run(host);
    r.Status = reason.empty() ? host.Status : host.Status + ": " + reason;
    if (!kWindows && !kSanitized) {
        r.PeakGrowth = Measured([&] {
            TRecordingHost quiet;
            return TBigRun{run(quiet), 0, 0};
        }).PeakGrowth;
    }
    return r;
}

void ExpectPeakBelow(const TChecked& run, std::size_t bytes, const char* what)
{
    if (kWindows || kSanitized) return;
    EXPECT_LE(run.PeakGrowth, bytes) << what << ": peak growth " << (run.PeakGrowth >> 20) << " MB";
    std::printf("[ measured ] %s: peak resident growth %zu MB\n", what, run.PeakGrowth >> 20);
}

// 30 headers, each including the next one twice, would take a billion includes and grow
// without end; the source stops at 100,000 of them.
TEST(PreprocessLimits, AnIncludeTreeEndsAtTheLimit)
{
    TTempDir dir;
    const auto header = [](int i) { return std::string("h").append(std::to_string(i)).append(".h"); };
    for (int i = 0; i < 30; ++i) {
        const std::string next = std::string("#include \"").append(header(i + 1)).append("\"\r\n");
        WriteFile(dir / header(i), next + next);
    }
    WriteFile(dir / "h30.h", "x = 1;\r\n");
    WriteFile(dir / "tree.cpp", "#include \"h0.h\"\r\n");
    const TChecked r = Check(dir / "tree.cpp");
    EXPECT_EQ(r.Status, "Error on #include \"h30.h\": more than 100000 includes in one source (the limit)");
    ExpectPeakBelow(r, std::size_t{128} << 20, "100,000 includes");
}

// An empty header costs what it holds: 20,000 includes of it once took 1.26 GB.
TEST(PreprocessLimits, ManyEmptyIncludesCostLittle)
{
    TTempDir dir;
    WriteFile(dir / "empty.h", "");
    WriteFile(dir / "many.cpp", Repeat("#include \"empty.h\"\r\n", 20000) + "class A { x = 1; };\r\n");
    const TChecked r = Check(dir / "many.cpp");
    EXPECT_TRUE(r.Compiled) << r.Status;
    ExpectPeakBelow(r, std::size_t{64} << 20, "20,000 empty includes");
}

// Includes written in another letter case than the files, in a folder of 100,000 headers:
// each used to list the whole folder to find its file, and the source ran for hours.
TEST(PreprocessLimits, CaselessIncludesInAHugeFolderReadItOnce)
{
    // There the file system folds the letter case, and wine does it by listing the folder.
    if (kWindows) GTEST_SKIP() << "Windows finds a name in any letter case itself";
    TTempDir dir;
    constexpr int kFiles = 100000;
    std::filesystem::create_directory(dir / "inc");
    std::string source;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "h%06d", i);
        WriteFile(dir / "inc" / (std::string(name) + ".h"), "");
        source.append("#include \"inc\\H").append(name + 1).append(".H\"\r\n");
    }
    WriteFile(dir / "huge.cpp", source + "class A { x = 1; };\r\n");
    const TChecked r = Check(dir / "huge.cpp");
    EXPECT_TRUE(r.Compiled) << r.Status;
    ExpectPeakBelow(r, std::size_t{96} << 20, "100,000 includes in another letter case");
}

// A million macro uses, each the argument of the one around it: every level held the text
// of all it encloses while it expanded the next, 1.2 GB for a source of 3 MB.
TEST(PreprocessLimits, MacroUsesNestedInTheirArgumentsStayNearTheirSize)
{
    TTempDir dir;
    constexpr std::size_t kLevels = 1000000;
    WriteFile(dir / "nested.cpp", "#define F(x) x\r\nclass A { x = " + Repeat("F(", kLevels) + "1" + Repeat(")", kLevels) + "; };\r\n");
    const TChecked r = Check(dir / "nested.cpp");
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(r.Status, "Error on macro F: the arguments of macro uses inside one another pass 16 MB");
    ExpectPeakBelow(r, std::size_t{96} << 20, "a million macro uses nested in their arguments");
}

// A million macros, each used once, and a macro of a million parameters: each use and each
// parameter used to be found by a search through all the others, for hours of work.
TEST(PreprocessLimits, AMillionMacrosOrParametersAreLookedUpNotSearched)
{
    TTempDir dir;
    constexpr int kMany = 1000000;
    constexpr int kPerArray = 25000;  // under the format's 32767 elements
    std::string macros, uses;
    for (int i = 0; i < kMany; ++i) {
        const std::string name = std::string(1, 'M').append(std::to_string(i));
        macros.append("#define ").append(name).append(" 1.5\r\n");  // a float: a macro, not a constant record
        if (i % kPerArray == 0) uses.append("x").append(std::to_string(i / kPerArray)).append("[] = {");
        else uses += ',';
        uses += name;
        if (i % kPerArray == kPerArray - 1) uses += "};\r\n";
    }
    WriteFile(dir / "macros.cpp", macros + "class A {\r\n" + uses + "};\r\n");
    std::string params, args;
    for (int i = 0; i < kMany; ++i) {
        params += i ? ",p" : "p";
        params += std::to_string(i);
        args += i ? ",1" : "1";
    }
    WriteFile(dir / "params.cpp", "#define F(" + params + ") p0 p999999\r\nclass A { x[] = {F(" + args + ")}; };\r\n");
    for (const char* name : {"macros.cpp", "params.cpp"}) {
        SCOPED_TRACE(name);
        const TChecked r = Check(dir / name);
        EXPECT_TRUE(r.Compiled) << r.Status;
        ExpectPeakBelow(r, std::size_t{768} << 20, name);
    }
}

// An include name of a megabyte beside 4,000 headers: each was measured against it for a
// near name, for minutes, and the error repeated it for every folder searched.
TEST(PreprocessLimits, AnIncludeNameLongerThanAnyFileEndsAtOnce)
{
    TTempDir dir;
    for (int i = 0; i < 4000; ++i) WriteFile(dir / std::string(1, 'h').append(std::to_string(i)).append(".h"), "");
    WriteFile(dir / "long.cpp", std::string("#include \"").append(1u << 20, 'a').append("\"\r\nclass A {};\r\n"));
    const TChecked r = Check(dir / "long.cpp");
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(r.Status, std::string("Error on #include \"")
                            .append(60, 'a')
                            .append("...\": the name is longer than 4096 bytes, which no file system takes"));
}

// 100 MB of "/**/" (valid, it compiles to nothing) and of "/*" (an error at its end): the
// map back to the file stays a fraction of the text, in the 32-bit build too.
TEST(PreprocessLimits, TextDenseWithBlockCommentsStaysNearItsSize)
{
    TTempDir dir;
    const struct {
        const char* Name;
        const char* Piece;
        bool Compiles;
    } cases[] = {{"closed.cpp", "/**/", true}, {"open.cpp", "/*", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            std::ofstream f(dir / c.Name, std::ios::binary);
            const std::string chunk = Repeat(c.Piece, (std::size_t{1} << 20) / std::strlen(c.Piece));
            for (std::size_t i = 0; i < k100MB / chunk.size(); ++i) f << chunk;
        }
        const TChecked r = Check(dir / c.Name);
        EXPECT_EQ(r.Compiled, c.Compiles) << r.Status;
        if (!c.Compiles) {
            EXPECT_EQ(r.Status, "Error on comment: /* without */: the comment opened here is not closed");
        }
        // the source (mapped), the text the compiler reads, and a little more
        ExpectPeakBelow(r, k100MB * 9 / 4, c.Name);
        std::filesystem::remove(dir / c.Name);
    }
}

} // namespace
} // namespace vantrel::limits
