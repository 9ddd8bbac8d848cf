#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using test::Hex;

TEST(BinReader, RejectsBrokenFiles)
{
    const std::string head = "00726150 0400000000 742E62696E 0000";
    const struct {
        const char* tail;
        const char* error;
    } cases[] = {
        {"", "unexpected end of file"},
        {"00 00000000 00", "bytes after the constants"},
        {"01 0102 027800 01000000 00000000", "name reference before its inline string"},
        {"01 0102 007800 01000000 00000000", "name reference 0"},
        {"01 0103 017800 01000000 00000000", "unknown value kind"},
        {"01 07", "unknown entry kind"},
        {"01 02 016100 01 03 01 03 00", "list nested more than one level"},
        {"8000", "two-byte compact integer below 128"},
        {"01 0100 017800 0278", "string without its zero byte"},
        {"00 FFFFFFFF", "negative constant count"},
    };
    for (const auto& c : cases) {
        const TBinReadResult r = ReadBinarizedConfig(Hex(head + c.tail));
        EXPECT_FALSE(r.Ok) << c.tail;
        EXPECT_EQ(r.Error, c.error) << c.tail;
    }
    EXPECT_FALSE(ReadBinarizedConfig(Hex("00726151 0400000000 00 00 00 00000000")).Ok);
    EXPECT_TRUE(ReadBinarizedConfig(Hex(head + "00 00000000")).Ok);
}

TEST(BinReader, RebuildsTheStringTable)
{
    const test::TCompiled c = test::CompileSource("class A: B { a = \"A\"; n[] = {\"a\", A, {1, 2.5}}; };\r\n#define K 3");
    ASSERT_TRUE(c.Ok);
    const TBinReadResult r = ReadBinarizedConfig(c.Bytes);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Config.Strings, (std::vector<std::string>{"A", "a", "n"}));
    EXPECT_EQ(DumpBinarizedConfig(r.Config), "root t.bin (1)\n"
                                             "  class A : B (2)\n"
                                             "    a = \"A\"\n"
                                             "    n[] (3)\n"
                                             "      \"a\"\n"
                                             "      \"A\"\n"
                                             "      {} (2)\n"
                                             "        1\n"
                                             "        float 2.500000\n"
                                             "  #define K 3\n");
}
