// A .bin that no source text can produce is refused, with the entry's path and what is
// wrong, and nothing is written.
#include "DecompileSupport.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

// Signature, header, root name t.bin, two zero bytes.
const std::string kHead = "00726150 0400000000 742E62696E 0000 ";

TEST(Refusal, EachWithItsPlaceAndReason)
{
    const struct {
        std::string Hex;
        const char* Error;
    } cases[] = {
        {"00726151 0400000000 742E62696E 0000 00 00000000", "header: no signature and header (offset 0)"},
        {"00726150 0400000100 742E62696E 0000 00 00000000", "header: no signature and header (offset 0)"},
        {"00726150 0400000000 742E62696E 0001 00 00000000", "header: root name not followed by two zero bytes (offset 15)"},
        // Cut short: in a class name, in a 4-byte number, before the constants.
        {kHead + "01 00", "entry 1: unexpected end of file (offset 18)"},
        {kHead + "01 00 014300 00 01 0102 027800 0100", "C/x: unexpected end of file in a 4-byte number (offset 30)"},
        {kHead + "00", "constant count: unexpected end of file in a 4-byte number (offset 17)"},
        {kHead + "00 00000000 00", "end: bytes after the constants (offset 21)"},
        // Counts and references out of range.
        {kHead + "02 0102 016100 01000000", "entry 2: unexpected end of file (offset 26)"},
        {kHead + "01 0102 037800 01000000 00000000", "entry 1: name reference before its inline string (offset 20)"},
        {kHead + "01 0102 007800 01000000 00000000", "entry 1: name reference 0 (offset 20)"},
        {kHead + "8000 00000000", "header: two-byte compact integer below 128 (offset 18)"},
        {kHead + "00 FFFFFFFF", "constant count: negative constant count (offset 21)"},
        // Unknown kind bytes.
        {kHead + "01 07", "entry 1: unknown entry kind (offset 18)"},
        {kHead + "01 0103 017800", "entry 1: unknown value kind (offset 19)"},
        {kHead + "01 02 016100 01 04", "a[0]: unknown element kind (offset 23)"},
        // Lists nested deeper than the compiler makes them.
        {kHead + "01 02 016100 01 03 01 03 00 00000000", "a[0][0]: list nested more than one level (offset 25)"},
        // Strings no source text holds.
        {kHead + "01 0100 016100 02610D6200 00000000", "a: the string holds a lone CR"},
        {kHead + "01 02 016100 01 00 02610A00 00000000", "a[0]: the string holds a lone LF"},
        // Names the grammar cannot write.
        {kHead + "01 0102 0161206200 01000000 00000000", "\"a b\": the name \"a b\" holds a blank, which no source name can hold"},
        {kHead + "01 00 01617B00 00 00 00000000", "\"a{\": the name \"a{\" holds '{', which no source name can hold"},
        {kHead + "01 00 014300 613A6200 00 00000000", "C: base class: the name \"a:b\" holds ':', which no source name can hold"},
        {kHead + "01 0102 01436C61737300 01000000 00000000", "Class: a property named \"Class\" would be read as the class keyword"},
        {kHead + "01 02 0123444546494E454D00 00 00000000", "#DEFINEM: a property named \"#DEFINEM\" would be read as a #define line"},
        {kHead + "00 01000000 4D2F3200 01000000", "#define M/2: the name \"M/2\" holds '/', which no source name can hold"},
        // Floats no source text holds, with the path through a class and an array.
        {kHead + "01 00 014300 00 01 02 027700 03 02 01000000 02 02000000 01 0000C07F 00000000",
         "C/w[2]: the float is not a number or infinite"},
        {kHead + "01 0101 016600 0000807F 00000000", "f: the float is not a number or infinite"},
        // A refusal after an entry that is only inexact: the refusal alone counts.
        {kHead + "02 0100 016100 026100 07", "entry 2: unknown entry kind (offset 26)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hex);
        for (bool lossy : {false, true}) {
            const TDecompiled d = Decompile(Hex(c.Hex), {.FileName = {}, .Lossy = lossy});
            EXPECT_FALSE(d.Result.Ok);
            EXPECT_EQ(d.Result.Error, c.Error);
            // the entry's path and the reason, also apart
            EXPECT_FALSE(d.Result.ErrorReason.empty());
            EXPECT_EQ(d.Result.ErrorWhere + ": " + d.Result.ErrorReason, c.Error);
            EXPECT_EQ(d.Pieces, 0u);
            EXPECT_TRUE(d.Result.Inexact.empty());
        }
    }
}

} // namespace
} // namespace vantrel::test
