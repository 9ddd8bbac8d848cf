/*
 * Checks the compact one- or two-byte form of counts and name references, and the name table that
 * hands those references out. A packed counter has to step exactly as packing the next plain value
 * would. References are packed positions, so the table tests rely on the packing tests.
 */
#include "TestSupport.h"
#include "vantrel/compiler/CompactInt.h"
#include "vantrel/compiler/NameTable.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(CompactInt, PackedValuesAndStoredBytes)
{
    // The low byte holds seven bits, plus 0x80 when a second byte follows with the bits above. 300
    // gives 0x2C + 0x80 = 0xAC and 300 / 128 = 2, stored low byte first.
    const struct {
        std::uint32_t value, packed;
        const char* bytes;
    } cases[] = {{0, 0x0000, "00"},      {127, 0x007F, "7F"},    {128, 0x0180, "80 01"},
                 {255, 0x01FF, "FF 01"}, {256, 0x0280, "80 02"}, {300, 0x02AC, "AC 02"},
                 {16384, 0x8080, "80 80"}, {32767, 0xFFFF, "FF FF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PackIndex(c.value), c.packed) << c.value;
        EXPECT_EQ(UnpackIndex(c.packed), c.value) << c.value;
        TByty out;
        AppendCompact(out, c.packed);
        EXPECT_EQ(out, test::Hex(c.bytes)) << c.value;
    }
}

TEST(CompactInt, NextCountStaysInStepWithPackIndex)
{
    std::uint32_t p = 0;
    for (std::uint32_t v = 0; v < 32767; ++v) {
        ASSERT_EQ(p, PackIndex(v));
        NextCount(p);
    }
    EXPECT_EQ(p, PackIndex(32767));
    // 0x80FF stands for 128 * 128 + 127 = 16511, so this step must carry into the high byte.
    std::uint32_t q = 0x80FF;
    NextCount(q);
    EXPECT_EQ(q, 0x8180u);
}

TEST(NameTable, ReferencesAreFirstUsePositions)
{
    TNameTable t;
    TByty out;
    t.AppendNameRef(out, "Speed");
    t.AppendNameRef(out, "speed");
    t.AppendNameRef(out, "Speed");
    t.AppendNameRef(out, "");
    t.AppendNameRef(out, "");
    // Stored references start at 1 while FindName counts from 0. Case matters, and the empty
    // string takes a position like other names.
    EXPECT_EQ(out, test::Hex("01 53 70 65 65 64 00 02 73 70 65 65 64 00 01 03 00 03"));
    EXPECT_EQ(t.FindName("speed"), 1);
    EXPECT_EQ(t.FindName("nothing"), -1);

    // the hashed index must keep positions through its growth
    for (int i = 0; i < 5000; ++i) t.InternName(std::to_string(i));
    EXPECT_EQ(t.FindName("0"), 3);
    EXPECT_EQ(t.FindName("4999"), 5002);
    const TInterned again = t.InternName("124");
    EXPECT_FALSE(again.FirstUse);
    EXPECT_EQ(again.Ref, PackIndex(128));  // the 128th string: stored 80 01
}
