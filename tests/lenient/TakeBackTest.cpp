// The name table taking back its newest entries: afterwards it must answer every lookup as
// a table that never held them, whatever clusters and growth happened in between.
#include "vantrel/compiler/CompactInt.h"
#include "vantrel/compiler/NameTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Every entry of the model is found at its place, the names beyond it are not.
void ExpectSameAs(const TNameTable& table, const std::vector<std::string>& model, const std::vector<std::string>& absent)
{
    ASSERT_EQ(table.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(table.FindName(model[i]), static_cast<std::int32_t>(i)) << model[i];
        ASSERT_EQ(table[i], model[i]);
    }
    for (const std::string& name : absent)
        if (std::find(model.begin(), model.end(), name) == model.end()) {
            ASSERT_EQ(table.FindName(name), -1) << name;
        }
}

} // namespace

TEST(NameTableTakeBack, AcrossGrowthTheTableIsAsIfNeverAdded)
{
    TNameTable table;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back(std::to_string(i).insert(0, 1, 'n'));
    for (const std::string& n : names) table.InternName(n);
    table.TakeBack(1000);
    ExpectSameAs(table, {names.begin(), names.begin() + 1000}, names);
    // Added again in another order, the names take the positions a fresh table gives them.
    TNameTable fresh;
    for (int i = 0; i < 1000; ++i) fresh.InternName(names[static_cast<std::size_t>(i)]);
    for (int i = 2999; i >= 1000; --i) {
        const TInterned a = table.InternName(names[static_cast<std::size_t>(i)]);
        const TInterned b = fresh.InternName(names[static_cast<std::size_t>(i)]);
        ASSERT_EQ(a.Ref, b.Ref);
        ASSERT_TRUE(a.FirstUse);
    }
    table.TakeBack(0);
    ExpectSameAs(table, {}, names);
    EXPECT_EQ(table.InternName("n5").Ref, PackIndex(1));
}

TEST(NameTableTakeBack, InterleavedWithLookupsAndRepeats)
{
    // A fixed pseudo-random walk over a small set of names, so that clusters form and
    // repeated names meet entries that moved back.
    TNameTable table;
    std::vector<std::string> model;
    std::vector<std::string> pool;
    for (int i = 0; i < 700; ++i) {
        std::string name(static_cast<std::size_t>(i % 7), 'x');
        name += std::to_string(i);
        pool.push_back(name);
    }
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int step = 0; step < 4000; ++step) {
        if (next() % 5 == 0) {
            const std::size_t keep = model.empty() ? 0 : next() % (model.size() + 1);
            table.TakeBack(keep);
            model.resize(keep);
        } else {
            const std::string& name = pool[next() % pool.size()];
            const TInterned r = table.InternName(name);
            const auto at = std::find(model.begin(), model.end(), name);
            ASSERT_EQ(r.FirstUse, at == model.end());
            if (r.FirstUse) model.push_back(name);
            const auto position = static_cast<std::uint32_t>(std::find(model.begin(), model.end(), name) - model.begin()) + 1;
            ASSERT_EQ(r.Ref, PackIndex(position));
        }
        if (step % 97 == 0) ExpectSameAs(table, model, pool);
    }
    ExpectSameAs(table, model, pool);
}
