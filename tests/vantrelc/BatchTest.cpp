// The batch on its own: how many workers it asks for, and that a worker the system cannot
// start costs nothing but speed.
#include "Batch.h"

#include "../compiler/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>

namespace vantrelc {
namespace {

TEST(Batch, WorkersFollowTheWorkAndTheCores)
{
    const struct {
        unsigned Jobs;
        std::size_t Groups;
        unsigned Cores;
        std::size_t Workers;
    } cases[] = {
        {1000, 1000, 15, 60},  // four per core
        {1000, 3, 15, 3},      // never more than there is work for
        {1000, 1000, 64, kMaxWorkers},
        {2, 1000, 1, 2},
        {8, 1000, 1, 4},
        {8, 1000, 0, 4},       // the core count unknown: one core
        {4, 0, 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkerCount(c.Jobs, c.Groups, c.Cores), c.Workers) << c.Jobs << " " << c.Groups << " " << c.Cores;
}

// A session that may start only so many threads: the batch goes on with the workers it has,
// down to this thread alone, and converts every source.
TEST(Batch, AWorkerThatCannotStartIsNotFatal)
{
    for (const int threadsGiven : {0, 1}) {
        SCOPED_TRACE(threadsGiven);
        vantrel::test::TTempFolder dir;
        for (int i = 0; i < 40; ++i) {
            const std::string n = std::to_string(i);
            dir.Write("s" + n + ".cpp", std::string("x = ").append(n).append(";"));
        }
        TCliOptions cli;
        cli.Paths = {dir.Path.string()};
        const std::vector<TSourceItem> items = CollectSources(cli);
        ASSERT_EQ(items.size(), 40u);

        int asked = 0;
        TBatchOptions options;
        options.Jobs = 8;
        options.StartWorker = [&](std::function<void()> work) {
            if (asked++ >= threadsGiven)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::jthread(std::move(work));
        };
        TConsole console(std::vector<std::uintmax_t>(items.size(), 1), true, false);
        EXPECT_EQ(RunBatch(items, options, console), 0);
        EXPECT_EQ(asked, threadsGiven + 1) << "no further start after the first that failed";
        EXPECT_EQ(dir.Count(), 80u) << "every source converted, no temporary file left";
    }
}

} // namespace
} // namespace vantrelc
