// The round trip: every source of the test suite, the worked example, the reader's corpus
// and generated configs compile, decompile and compile back to the very same bytes.
#include "DecompileSupport.h"

#include "bench/SourceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vantrel::test {
namespace {

std::vector<std::filesystem::path> FilesIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == extension) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RoundTrip, EverySourceOfTheSuite)
{
    std::vector<std::filesystem::path> sources = FilesIn(VANTREL_SOURCE_ROOT "/fuzz/corpus/compile", ".cpp");
    sources.push_back(VANTREL_SOURCE_ROOT "/examples/test.cpp");
    std::size_t compiled = 0;
    for (const auto& path : sources) {
        SCOPED_TRACE(path.filename().string());
        const std::string rootName = path.stem().string() + ".bin";
        const TCompiledText c = CompileAs(ReadText(path.string()), rootName);
        if (!c.Ok) continue;  // sources that show an error
        ++compiled;
        EXPECT_EQ(RoundTripProblem(c.Bytes, rootName), "");
    }
    EXPECT_GT(compiled, 20u);
}

// Binarized configs kept for the reader's fuzzing: each is written back exactly, or
// refused or reported inexact with a reason.
TEST(RoundTrip, TheReadersCorpus)
{
    for (const auto& path : FilesIn(VANTREL_SOURCE_ROOT "/fuzz/corpus/reader", ".bin")) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = ReadText(path.string());
        const TBytes bin(bytes.begin(), bytes.end());
        const TDecompiled d = Decompile(bin);
        if (!d.Result.Ok) {
            EXPECT_NE(d.Result.Error, "");
            continue;
        }
        const std::size_t nameEnd = bytes.find('\0', 9);
        EXPECT_EQ(RoundTripProblem(bin, bytes.substr(9, nameEnd - 9)), "");
    }
}

TEST(RoundTrip, GeneratedConfigs)
{
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const bench::TGeneratedConfig config = bench::GenerateConfig(seed, 150000 * seed);
        const TCompiledText c = CompileAs(config.Source, "generated.bin");
        ASSERT_TRUE(c.Ok) << c.Status;
        EXPECT_EQ(RoundTripProblem(c.Bytes, "generated.bin"), "");
    }
    const TCompiledText deep = CompileAs(bench::GenerateDeepSource(3000), "deep.bin");
    ASSERT_TRUE(deep.Ok);
    EXPECT_EQ(RoundTripProblem(deep.Bytes, "deep.bin"), "");
}

} // namespace
} // namespace vantrel::test
