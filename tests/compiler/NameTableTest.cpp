// The name table's comparison of stored and looked-up bytes, at every length its short
// paths cover and beyond.
#include "vantrel/compiler/NameTable.h"

#include <gtest/gtest.h>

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
