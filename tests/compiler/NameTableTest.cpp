// The name table's comparison of stored and looked-up bytes, at every length its short
// paths cover and beyond, and its index sized for the text.
#include "vantrel/compiler/NameTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using vantrel::TNameTable;

// Strings that differ from a base in one byte only, at every place, are all different
// names; each is found again at its own position.
TEST(NameTable, OneByteDifferencesAtEveryLength)
{
    TNameTable t;
    std::vector<std::string> added;
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string base(length, 'a');
        added.push_back(base);
        for (std::size_t at = 0; at < length; ++at) {
            std::string s = base;
            s[at] = 'b';
            added.push_back(s);
        }
    }
    for (std::size_t i = 0; i < added.size(); ++i) ASSERT_TRUE(t.InternName(added[i]).FirstUse) << added[i];
    ASSERT_EQ(t.size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(t.FindName(added[i]), static_cast<std::int32_t>(i)) << added[i];
        EXPECT_FALSE(t.InternName(added[i]).FirstUse) << added[i];
        EXPECT_EQ(t[i], added[i]);
    }
}

// Strings of 64 KB and more and positions beyond 65535, past any 16-bit field, mix with
// short ones in one table and are taken back alike.
TEST(NameTable, LongStringsAndManyEntries)
{
    TNameTable t;
    const std::string longA(70000, 'x'), longB = std::string(65534, 'y'), longC = std::string(65535, 'z');
    for (const std::string* s : {&longA, &longB, &longC}) ASSERT_TRUE(t.InternName(*s).FirstUse);
    for (int i = 0; i < 70000; ++i) t.InternName(std::string("n").append(std::to_string(i)));
    const std::string late(70001, 'w');
    ASSERT_TRUE(t.InternName(late).FirstUse);
    EXPECT_EQ(t.FindName(longA), 0);
    EXPECT_EQ(t.FindName(longB), 1);
    EXPECT_EQ(t.FindName(longC), 2);
    EXPECT_EQ(t.FindName("n0"), 3);
    EXPECT_EQ(t.FindName("n65531"), 65534);  // the last short position
    EXPECT_EQ(t.FindName("n65532"), 65535);  // the first long one
    EXPECT_EQ(t.FindName("n69999"), 70002);
    EXPECT_EQ(t.FindName(late), 70003);
    EXPECT_EQ(t[2], longC);
    EXPECT_EQ(t[65535], "n65532");
    EXPECT_EQ(t.InternName("n65532").Ref, t.InternName("n65532").Ref);
    t.TakeBack(65534);
    EXPECT_EQ(t.FindName("n65532"), -1);
    EXPECT_EQ(t.FindName("n65531"), -1);
    EXPECT_EQ(t.FindName("n65530"), 65533);
    EXPECT_TRUE(t.InternName("n65531").FirstUse);
    EXPECT_EQ(t.FindName("n65531"), 65534);
}

// A table sized for a text, whether far too large or far too small for what it then holds,
// gives the positions of a linear scan, and is sized anew by the next Clear.
TEST(NameTable, SizedForTheTextWhateverItHolds)
{
    TNameTable t;
    for (const std::size_t textBytes : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 20, std::numeric_limits<std::size_t>::max()}) {
        t.Clear(textBytes);
        for (int i = 0; i < 60000; ++i) ASSERT_TRUE(t.InternName(std::string("s").append(std::to_string(i))).FirstUse);
        ASSERT_EQ(t.size(), 60000u);
        for (int i = 0; i < 60000; i += 7) ASSERT_EQ(t.FindName(std::string("s").append(std::to_string(i))), i);
        t.TakeBack(100);
        EXPECT_EQ(t.FindName("s100"), -1);
        EXPECT_EQ(t.FindName("s99"), 99);
        EXPECT_EQ(t[42], "s42");
    }
}
