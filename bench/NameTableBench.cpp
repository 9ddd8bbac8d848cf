#include "NameTableBench.h"

#include "Timing.h"
#include "Verify.h"

#include "vantrel/compiler/NameTable.h"
#include "vantrel/decompile/BinReader.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::bench {
namespace {

// Every name and string a compile looks up, each a copy of its own in one text as in the
// source, so that the table is read as the compile reads it and the looked-up bytes stream.
struct TLookups {
    std::string Text;
    std::vector<std::string_view> Names;
    std::size_t SourceBytes = 0;
};

TLookups CollectLookups(const TPart& p)
{
    TLookups l;
    l.SourceBytes = p.Prepared.size();
    std::vector<std::size_t> starts, sizes;
    const TByty bin = CompileOrThrow(p.Prepared, "bench");
    TBinReader reader(bin);
    TBinItem it;
    const auto add = [&](std::string_view s) {
        starts.push_back(l.Text.size());
        sizes.push_back(s.size());
        l.Text.append(s);
        l.Text.append(" = ");
    };
    while (reader.Next(it)) {
        if (it.Closes) continue;
        if (it.NameRef) add(it.Name);
        if (it.TextRef) add(it.Text);
    }
    if (reader.Failed()) throw std::runtime_error("the output does not walk back: " + reader.Error());
    for (std::size_t i = 0; i < starts.size(); ++i) l.Names.push_back(std::string_view(l.Text).substr(starts[i], sizes[i]));
    return l;
}

volatile std::size_t gTableSink = 0;

double TimeLookups(const TLookups& l, TNameTable& table)
{
    const auto start = TClock::now();
    table.Clear(l.SourceBytes);
    std::uint32_t sum = 0;
    for (std::string_view s : l.Names) sum += table.InternName(s).Ref;
    const double seconds = SecondsSince(start);
    gTableSink = gTableSink + sum;
    return seconds;
}

} // namespace

void PrintNameTableCost(const TParts& parts, int reps, double compileSeconds)
{
    std::vector<TLookups> lookups;
    std::size_t count = 0;
    for (const TPart& p : parts) {
        lookups.push_back(CollectLookups(p));
        count += lookups.back().Names.size();
    }
    TNameTable table;
    std::vector<double> seconds;
    for (int r = 0; r < reps; ++r) {
        double s = 0;
        for (const TLookups& l : lookups) s += TimeLookups(l, table);
        seconds.push_back(s);
    }
    const double median = Median(seconds);
    std::printf("the name table alone, the compile's %zu lookups in its order: %.2f ms, %.1f ns a lookup, %.0f %% of the "
                "compile's time\n",
                count, median * 1e3, median * 1e9 / static_cast<double>(count), 100 * median / compileSeconds);
}

} // namespace vantrel::bench
