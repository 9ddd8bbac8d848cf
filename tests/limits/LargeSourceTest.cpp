// Big sources: a 100 MB config converts within a small multiple of its size in memory, its
// output reads back and decompiles as a stream in little memory, a 10 MB line is one line
// like any other, and a 10 MB string that never closes ends the run with its entry's error.
#include "LimitsSupport.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/decompile/Decompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>


namespace vantrel::limits {
namespace {

constexpr std::size_t k10MB = 10u << 20;
constexpr std::size_t k100MB = 100u << 20;

// One class of a made-up vehicle list; about 330 bytes with CR LF line ends.
std::string VehicleClass(std::size_t i)
{
    std::string n = std::to_string(i % 8000);
    return "\tclass Vehicle" + n + ": Vehicle" + std::to_string(i % 8000 / 2) +
           "\r\n\t{\r\n"
           "\t\t// made for the limits test\r\n"
           "\t\tdisplayName = \"Vehicle number " + n + "\";\r\n"
           "\t\tarmor = " + std::to_string(i % 1000) + ";\r\n"
           "\t\tmaxSpeed = " + std::to_string(i % 120) + ".5;\r\n"
           "\t\tweapons[] = {\"Gun\", \"MGun\", " + std::to_string(i % 7) + "};\r\n"
           "\t\thitpoints[] = {{0.25, \"engine\"}, {0.5, \"track\"}, {1, hull}};\r\n"
           "\t\tsound = $FF;\r\n"
           "\t};\r\n";
}

struct TBigSource {
    std::size_t Size = 0;
    std::size_t Groups = 0;  // root classes of up to 8000 classes each
};

// Writes a source of at least `size` bytes, piece by piece so the test itself does not
// hold it in memory.
TBigSource WriteBigSource(const std::filesystem::path& path, std::size_t size)
{
    std::ofstream f(path, std::ios::binary);
    std::size_t written = 0, i = 0;
    auto put = [&](const std::string& s) {
        f.write(s.data(), static_cast<std::streamsize>(s.size()));
        written += s.size();
    };
    put("#define GROUPSIZE 8000\r\n");
    while (written < size) {
        put("class Group" + std::to_string(i / 8000) + "\r\n{\r\n");
        for (std::size_t k = 0; k < 8000 && written < size; ++k) put(VehicleClass(i++));
        put("};\r\n");
    }
    return {written, (i + 7999) / 8000};
}

TBigRun ConvertMeasured(const std::filesystem::path& source, const std::filesystem::path& target)
{
    return Measured([&] {
        TConverter converter;
        TRecordingHost host;
        TRunResult r = converter.ConvertFile(source.string(), target.string(), host);
        return TBigRun{r.Compiled, r.OutputSize, 0};
    });
}

// Decompiles a file into another one, both as streams; OutputSize is the text's length.
TBigRun DecompileMeasured(const std::filesystem::path& bin, const std::filesystem::path& text)
{
    return Measured([&] {
        std::ifstream in(bin, std::ios::binary);
        TReplacingFile out(text.string());
        TDecompileOptions options;
        options.FileName = bin.filename().string();
        const TDecompileResult r = DecompileBinarizedConfig(in, [&](std::string_view s) { out.Write(s); }, options);
        if (r.Ok) out.Commit();
        return TBigRun{r.Ok, static_cast<std::size_t>(r.TextBytes), 0};
    });
}

// The root entry count and the number of records of a file, read as a stream.
std::pair<std::uint32_t, std::size_t> StreamCounts(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    TBinReader reader(in);
    TBinItem item;
    std::size_t records = 0;
    while (reader.Next(item)) records += !item.Closes;
    EXPECT_FALSE(reader.Failed()) << reader.Error() << " at offset " << reader.ErrorOffset();
    return {reader.RootCount(), records};
}

bool SameFiles(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 16), q(1 << 16);
    for (;;) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
        if (x.gcount() == 0) return true;
    }
}

TEST(LargeSource, HundredMegabytesConvertInAFewTimesTheirSize)
{
    TTempDir dir;
    const auto source = dir / "big.cpp";
    const auto target = dir / "big.bin";
    const TBigSource big = WriteBigSource(source, k100MB);
    const std::size_t size = big.Size;

    TBigRun r = ConvertMeasured(source, target);
    ASSERT_TRUE(r.Compiled);
    EXPECT_EQ(r.OutputSize, std::filesystem::file_size(target));

    EXPECT_EQ(ReadFile(target).substr(0, 18), std::string("\0raP\4\0\0\0\0big.bin\0\0", 18));
    // Read as a stream, the 30 MB output reads back in a 32-bit process too.
    EXPECT_EQ(StreamCounts(target).first, big.Groups);
    if (!kWindows && !kSanitized) {
        // Source, text, output and the buffers between them: a handful of copies at most.
        EXPECT_LE(r.PeakGrowth, 4 * size) << "peak growth " << (r.PeakGrowth >> 20) << " MB for "
                                          << (size >> 20) << " MB of source";
        std::printf("[ measured ] 100 MB source: peak resident growth %zu MB, output %zu MB\n",
                    r.PeakGrowth >> 20, r.OutputSize >> 20);
    }
}

// Ten million constant records (48 MB, one #define each) are written before the entries,
// so they are kept until then: in about their size, not a string object each (2.6 GB for
// forty million once, out of memory in the 32-bit build).
TEST(LargeSource, TenMillionConstantsDecompileNearTheirSize)
{
    TTempDir dir;
    constexpr std::uint32_t kCount = 10000000;
    const auto target = dir / "consts.bin";
    {
        std::ofstream f(target, std::ios::binary);
        f << std::string("\0raP\x04\0\0\0\0", 9) << "consts.bin" << std::string(3, '\0');
        const char count[4] = {static_cast<char>(kCount & 0xFF), static_cast<char>(kCount >> 8 & 0xFF),
                               static_cast<char>(kCount >> 16 & 0xFF), static_cast<char>(kCount >> 24)};
        f.write(count, 4);
        const std::string records = Repeat(std::string("\0\x07\0\0\0", 5), 1000000);  // #define 7, unnamed
        for (int i = 0; i < 10; ++i) f << records;
    }
    const auto text = dir / "back" / "consts.cpp";
    std::filesystem::create_directory(dir / "back");
    const TBigRun d = DecompileMeasured(target, text);
    ASSERT_TRUE(d.Compiled);
    if (!kWindows && !kSanitized) {
        EXPECT_LE(d.PeakGrowth, std::size_t{256} << 20) << "peak growth " << (d.PeakGrowth >> 20) << " MB";
        std::printf("[ measured ] decompiling 10,000,000 constants: peak resident growth %zu MB\n", d.PeakGrowth >> 20);
    }
    ASSERT_TRUE(ConvertMeasured(text, dir / "back" / "consts.bin").Compiled);
    EXPECT_TRUE(SameFiles(target, dir / "back" / "consts.bin"));
}

// The output of a 100 MB source decompiles as a stream, in memory that does not grow with
// the file, and its text compiles back to the very same bytes.
TEST(LargeSource, HundredMegabyteOutputDecompilesAndCompilesBack)
{
    TTempDir dir;
    const auto source = dir / "big.cpp";
    const auto target = dir / "big.bin";
    WriteBigSource(source, k100MB);
    ASSERT_TRUE(ConvertMeasured(source, target).Compiled);
    std::filesystem::remove(source);

    const auto text = dir / "back" / "big.cpp";
    std::filesystem::create_directory(dir / "back");
    const TBigRun d = DecompileMeasured(target, text);
    ASSERT_TRUE(d.Compiled);
    EXPECT_EQ(d.OutputSize, std::filesystem::file_size(text));
    if (!kWindows && !kSanitized) {
        EXPECT_LE(d.PeakGrowth, std::size_t{32} << 20) << "peak growth " << (d.PeakGrowth >> 20) << " MB";
        std::printf("[ measured ] decompiling %zu MB into %zu MB of text: peak resident growth %zu MB\n",
                    static_cast<std::size_t>(std::filesystem::file_size(target) >> 20), d.OutputSize >> 20,
                    d.PeakGrowth >> 20);
    }
    ASSERT_TRUE(ConvertMeasured(text, dir / "back" / "big.bin").Compiled);
    EXPECT_TRUE(SameFiles(target, dir / "back" / "big.bin"));
}

TEST(LargeSource, TenMegabyteLinesCompile)
{
    // One string value of 10 MB on one line.
    std::string text = "s = \"" + std::string(k10MB, 'x') + "\";";
    TCompileOutcome r = Compile(std::move(text));
    ASSERT_TRUE(r.Ok) << r.Status;
    TBinConfig config = ReadBack(r.Out);
    ASSERT_EQ(config.Records.size(), 1u);
    EXPECT_EQ(config.Records[0].Text.size(), k10MB);

    // 10 MB of statements without one line break.
    std::string line;
    std::size_t classes = 0;
    while (line.size() < k10MB) {
        line += "class G" + std::to_string(classes++) + "{";
        for (int i = 0; i < 1000; ++i) line += "a=1;b=2.5;c[]={1,x};class d{e=f;};";
        line += "};";
    }
    r = Compile(std::move(line));
    ASSERT_TRUE(r.Ok) << r.Status;
    EXPECT_EQ(ReadBack(r.Out).RootCount, classes);
}

TEST(LargeSource, TenMegabyteUnclosedStringFailsWithItsEntry)
{
    const std::string open = "\"" + std::string(k10MB, 'x') + "\r\nmore = 1;\r\n";
    const struct {
        std::string Text;
        std::string Status;
    } cases[] = {
        {"s = " + open, "Error on property s"},
        {"class C { s = " + open, "Error on property s - C"},
        {"a[] = {1, " + open, "Error on array a"},
    };
    for (const auto& c : cases) {
        TCompileOutcome r = Compile(c.Text);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Status, c.Status);
    }
}

} // namespace
} // namespace vantrel::limits
