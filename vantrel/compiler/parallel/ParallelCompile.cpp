// The parallel compile: cut the text where a statement starts, compile the ranges side by
// side, renumber the references in the order the whole text meets its strings, and sew
// the classes that cross a cut back together. A cut is only a guess; it holds when the
// range before it stops exactly there on a statement of its own, and everything else is
// checked just as strictly, so that the result is the plain compile's or none.
#include "ParallelCompile.h"

#include "RangeCuts.h"
#include "RangeRewrite.h"

#include "vantrel/compiler/BodyCompiler.h"
#include "vantrel/compiler/Lints.h"
#include "vantrel/compiler/Scanner.h"
#include "vantrel/support/Memory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace vantrel {

using namespace detail;

namespace {

// The range, and the reference there, where the whole text first meets a string.
struct TOrigin {
    std::uint32_t Range;
    std::uint32_t Local;
};

struct TRange {
    std::int32_t Begin = 0;
    std::int32_t Stop = 0;
    TConverter Conv;  // the range's own name table and constants
    TByty Out;
    TRangeMarks Marks;
    std::uint32_t LastCount = 0;  // packed count of the entries of its last level
    std::int32_t End = 0;         // where its compile stopped
    bool Ok = false;
    std::vector<TOrigin> Origin;          // by local reference: where the whole text meets it first
    std::vector<std::uint32_t> NewRank;   // by local reference: 1, 2 ... for the strings new here, else 0
    std::uint32_t NewCount = 0;
    std::uint32_t Base = 0;               // the whole text's strings before this range's new ones
    std::vector<std::uint32_t> Map;  // its references in the whole text's numbers
    std::size_t RoomAt = 0;          // where it is rewritten in the room of all
    TRewritten Rewritten;
};

// ---------------------------------------------------------------- the ranges

// The positions of the range's marks once the wide counts before them are in.
void ShiftMarks(TRangeMarks& marks, const std::vector<TWideCount>& wide)
{
    const auto before = [&](std::size_t offset) {
        return static_cast<std::size_t>(std::lower_bound(wide.begin(), wide.end(), offset,
                                                         [](const TWideCount& w, std::size_t o) { return w.Slot < o; }) -
                                        wide.begin());
    };
    for (TRangeClose& c : marks.Closes) c.At += before(c.At);
    for (TRangeOpen& o : marks.Open) o.Slot += before(o.Slot);
}

// Compiles one range plainly; it holds when nothing failed and nothing was warned of. A
// range that fails tells the others to stop: the plain compile will take the text.
void CompileRange(std::string_view text, std::int32_t length, TRange& r, TWarningSet enabled,
                  std::atomic<bool>& abandoned)
{
    r.Marks.Abandoned = &abandoned;
    TSilentHost host;
    r.Conv.NameTable.Clear();
    r.Conv.ConstCount = 0;
    // as the whole compile does: room for about the text, in large pages where there are any
    r.Out.reserve(static_cast<std::size_t>(r.Stop - r.Begin) + 64);
    AdviseLargePages(r.Out.data(), r.Out.capacity());
    TCompileState s{text.data(), length, r.Begin, r.Conv, host, TOutput(r.Out), {}, {}, -1, {}};
    s.Stop = r.Stop;
    s.Range = &r.Marks;
    TTextWarnings warnings;
    s.Warnings = &warnings;
    s.Enabled = enabled;
    TLintState lint;
    if (enabled & BitOf(TWarningKind::DuplicateName)) s.Lint = &lint;
    TConstantLint constants;
    if (enabled & BitOf(TWarningKind::ConstantRedefined)) s.Constants = &constants;
    const bool ok = CompileBody(s, r.LastCount);
    s.Out.Finish();
    InsertWideCounts(r.Out, s.Wide);
    ShiftMarks(r.Marks, s.Wide);
    r.End = s.Pos;
    r.Ok = ok && warnings.Count == 0;
    if (!r.Ok || r.End != r.Stop) abandoned = true;
}

// Runs work on every range with up to `workers` threads, this one among them, each taking
// the next range left; a thread the system will not start leaves its share to the others.
// A range whose work throws fails.
template <typename TWork>
void ForEachRange(std::vector<TRange>& ranges, unsigned workers, TWork work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < ranges.size(); i = next++) {
            try {
                work(ranges[i]);
            } catch (const std::exception&) {
                ranges[i].Ok = false;
            }
        }
    };
    std::vector<std::jthread> threads;
    for (unsigned k = 1; k < std::min<std::size_t>(workers, ranges.size()); ++k) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
}

// Where each string of range j is met first in the whole text: in the first earlier range
// whose table holds it, or in range j itself, where it then gets the next new number.
// Reads the earlier ranges' tables only, so all ranges are looked at side by side.
void FindOrigins(std::vector<TRange>& ranges, std::size_t j)
{
    TRange& r = ranges[j];
    const TNameTable& own = r.Conv.NameTable;
    r.Origin.assign(own.size() + 1, {0, 0});
    r.NewRank.assign(own.size() + 1, 0);
    r.NewCount = 0;
    for (std::uint32_t k = 1; k <= own.size(); ++k) {
        const std::string_view s = own[k - 1];
        TOrigin origin{static_cast<std::uint32_t>(j), k};
        for (std::size_t i = 0; i < j; ++i) {
            const std::int32_t at = ranges[i].Conv.NameTable.FindName(s);
            if (at >= 0) {
                origin = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(at) + 1};
                break;
            }
        }
        if (origin.Range == j) r.NewRank[k] = ++r.NewCount;
        r.Origin[k] = origin;
    }
}

// The first number of each range's new strings; false beyond the format's 32767 strings.
bool NumberNewStrings(std::vector<TRange>& ranges, std::size_t& strings)
{
    strings = 0;
    for (TRange& r : ranges) {
        r.Base = static_cast<std::uint32_t>(strings);
        strings += r.NewCount;
    }
    return strings <= kMaxCompact;
}

// Range j's references in the whole text's numbers, kKeepText where it meets a string first.
void MapReferences(std::vector<TRange>& ranges, std::size_t j)
{
    TRange& r = ranges[j];
    r.Map.assign(r.Origin.size(), 0);
    for (std::size_t k = 1; k < r.Origin.size(); ++k) {
        const TOrigin o = r.Origin[k];
        const TRange& first = ranges[o.Range];
        r.Map[k] = (first.Base + first.NewRank[o.Local]) | (o.Range == j ? kKeepText : 0);
    }
}

// The whole text's string table, as the plain compile leaves it: every range's new strings
// in order.
void FillWholeTable(const std::vector<TRange>& ranges, TNameTable& whole)
{
    whole.Clear();
    for (const TRange& r : ranges)
        for (std::size_t k = 1; k < r.NewRank.size(); ++k)
            if (r.NewRank[k]) whole.InternName(r.Conv.NameTable[k - 1]);
}

// ---------------------------------------------------------------- sewing

struct TOpenClass {
    std::size_t Slot;     // its count byte in the whole output
    std::uint32_t Count;  // entries so far, plain
    std::uint32_t Serial; // tells classes apart for the duplicate-name check
    std::size_t Shadowed = 0;  // Sewing::Shadowed's size when it opened
};

struct TSewing {
    TByty& Out;
    std::vector<TOpenClass> Open;
    std::vector<TWideCount> Wide;
    std::vector<std::uint32_t> NameUses;  // by reference: the class that used it last
    // (reference, class) uses an inner class took over, given back when it closes
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Shadowed;
    std::uint32_t Serials = 1;
    bool Lint = false;
};

bool AddEntries(TSewing& w, std::uint32_t packed)
{
    w.Open.back().Count += UnpackIndex(packed);
    return w.Open.back().Count <= kMaxCompact;
}

void FillSlot(TSewing& w, const TOpenClass& c)
{
    const std::uint32_t packed = PackIndex(c.Count);
    w.Out[c.Slot] = static_cast<std::uint8_t>(packed & 0xFF);
    if (packed > 255) w.Wide.push_back({c.Slot, static_cast<std::uint8_t>(packed >> 8)});
}

// The duplicate-name lint over the pieces of the classes that cross cuts, as the plain
// compile checks them: true when it would warn (or might).
bool RepeatsName(TSewing& w, const std::vector<std::vector<std::uint32_t>>& names, std::size_t piece)
{
    if (!w.Lint) return false;
    const std::uint32_t serial = w.Open.back().Serial;
    for (const std::uint32_t ref : names[piece]) {
        if (w.NameUses[ref] == serial) return true;
        if (w.NameUses[ref]) w.Shadowed.emplace_back(ref, w.NameUses[ref]);
        w.NameUses[ref] = serial;
    }
    return false;
}

// The innermost open class closes: the uses it took over go back to the classes around it.
void CloseClass(TSewing& w)
{
    FillSlot(w, w.Open.back());
    for (std::size_t k = w.Shadowed.size(); k > w.Open.back().Shadowed; --k)
        w.NameUses[w.Shadowed[k - 1].first] = w.Shadowed[k - 1].second;
    w.Shadowed.resize(std::min(w.Shadowed.size(), w.Open.back().Shadowed));
    w.Open.pop_back();
}

// One range's pieces into the classes open before it; false where the plain compile would
// stop or warn: a count beyond the format, the "}" of the top level, a duplicate name.
bool SewRange(TSewing& w, const TRange& r, std::size_t base)
{
    const TRewritten& re = r.Rewritten;
    for (std::size_t k = 0; k <= r.Marks.Closes.size(); ++k) {
        const bool last = k == r.Marks.Closes.size();
        if (!AddEntries(w, last ? r.LastCount : r.Marks.Closes[k].Count)) return false;
        if (RepeatsName(w, re.PieceNames, k)) return false;
        if (last) break;
        CloseClass(w);
        if (w.Open.empty()) return false;
    }
    for (std::size_t j = 0; j < r.Marks.Open.size(); ++j) {
        w.Open.push_back({base + re.OpenSlots[j], UnpackIndex(r.Marks.Open[j].Count), ++w.Serials, w.Shadowed.size()});
        if (RepeatsName(w, re.PieceNames, r.Marks.Closes.size() + 1 + j)) return false;
    }
    return true;
}

bool Sew(std::vector<TRange>& ranges, std::string_view rootName, TByty& out, bool lint, std::size_t strings)
{
    std::size_t size = sizeof kFileHeader + rootName.size() + 3 + 4;
    for (const TRange& r : ranges) size += r.Rewritten.Size + r.Conv.ConstTable.size();
    out.clear();
    out.reserve(size + 64);
    AdviseLargePages(out.data(), out.capacity());
    out.resize(sizeof kFileHeader + rootName.size() + 3);
    std::memcpy(out.data(), kFileHeader, sizeof kFileHeader);
    if (!rootName.empty()) std::memcpy(out.data() + sizeof kFileHeader, rootName.data(), rootName.size());
    TSewing w{out, {{out.size() - 1, 0, 1, 0}}, {}, {}, {}, 1, lint};
    if (lint) w.NameUses.assign(strings + 1, 0);
    for (TRange& r : ranges) {
        const std::size_t base = out.size();
        out.insert(out.end(), r.Rewritten.Bytes, r.Rewritten.Bytes + r.Rewritten.Size);
        if (!SewRange(w, r, base)) return false;
    }
    // a class still open at the end is the plain compile's (and its warning's) business
    if (w.Open.size() != 1) return false;
    FillSlot(w, w.Open.back());
    std::int32_t constants = 0;
    for (const TRange& r : ranges) constants += r.Conv.ConstCount;
    AppendInt32(out, static_cast<std::uint32_t>(constants));
    for (const TRange& r : ranges) out.insert(out.end(), r.Conv.ConstTable.begin(), r.Conv.ConstTable.end());
    InsertWideCounts(out, w.Wide);
    return true;
}

} // namespace

unsigned ParallelThreads(unsigned asked, std::size_t length, unsigned cores)
{
    if (length < kParallelMinText) return 1;
    const std::size_t byLength = length / kParallelMinRange;
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>({asked, std::max(cores, 1u), kParallelMaxThreads, byLength})));
}

bool CompileInRanges(TConverter& converter, std::string_view text, std::string_view rootName,
                     TConversionHost& host, TByty& out, const TCompileOptions& options, TCompileReport& report,
                     unsigned threads)
{
    if (text.size() < kParallelMinText) return false;
    threads = static_cast<unsigned>(std::min<std::size_t>({threads, kParallelMaxThreads, text.size() / kParallelMinRange}));
    if (threads < 2) return false;
    return CompileAtCuts(converter, text, rootName, host, out, options, report, CutPoints(text, threads), threads);
}

bool CompileAtCuts(TConverter& converter, std::string_view text, std::string_view rootName, TConversionHost& host,
                   TByty& out, const TCompileOptions& options, TCompileReport& report,
                   const std::vector<std::int32_t>& cuts, unsigned threads)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) return false;
    const auto length = static_cast<std::int32_t>(text.size());
    if (cuts.size() < 2 || cuts.front() != 0 || cuts.back() >= length) return false;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        if (cuts[i] <= cuts[i - 1]) return false;
    host.SetProgressMax(length);

    std::vector<TRange> ranges(cuts.size());
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        ranges[i].Begin = cuts[i];
        ranges[i].Stop = i + 1 < cuts.size() ? cuts[i + 1] : length;
    }
    // A source that compiles plainly reads the same leniently, with no lenient warning.
    std::atomic<bool> abandoned{false};
    ForEachRange(ranges, threads, [&](TRange& r) { CompileRange(text, length, r, options.Warnings, abandoned); });
    for (const TRange& r : ranges)
        if (!r.Ok || r.End != r.Stop) return false;
    // a constant that one range defines and another defines again: the whole compile warns
    if (options.Warnings & BitOf(TWarningKind::ConstantRedefined)) {
        std::vector<const TByty*> tables;
        for (const TRange& r : ranges) tables.push_back(&r.Conv.ConstTable);
        if (ConstantsDisagree(tables)) return false;
    }

    ForEachRange(ranges, threads, [&](TRange& r) { FindOrigins(ranges, static_cast<std::size_t>(&r - ranges.data())); });
    for (const TRange& r : ranges)
        if (!r.Ok) return false;
    std::size_t strings = 0;
    if (!NumberNewStrings(ranges, strings)) return false;
    // the converter's table is filled beside the rewriting, which does not need it
    std::atomic<bool> tableFilled{false};
    const auto fill = [&] {
        try {
            FillWholeTable(ranges, converter.NameTable);
            tableFilled = true;
        } catch (const std::exception&) {
        }
    };
    std::optional<std::jthread> table;
    try {
        table.emplace(fill);
    } catch (const std::system_error&) {
        fill();
    }
    const bool lint = options.Warnings & BitOf(TWarningKind::DuplicateName);
    // one room for all the rewritten ranges, touched only where written
    std::size_t room = 0;
    for (TRange& r : ranges) {
        r.RoomAt = room;
        room += RewriteRoom(r.Out.size());
    }
    const auto rewritten = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    AdviseLargePages(rewritten.get(), room);
    ForEachRange(ranges, threads, [&](TRange& r) {
        r.Ok = false;
        MapReferences(ranges, static_cast<std::size_t>(&r - ranges.data()));
        r.Rewritten = RewriteRange(r.Out, r.Marks, r.LastCount, r.Map, lint, rewritten.get() + r.RoomAt);
        r.Out = {};
        r.Ok = r.Rewritten.Ok;
    });
    for (const TRange& r : ranges)
        if (!r.Ok) return false;
    if (!Sew(ranges, rootName, out, lint, strings)) {
        out.clear();
        return false;
    }
    table.reset();
    if (!tableFilled) {
        out.clear();
        return false;
    }

    converter.ConstCount = 0;
    converter.ConstTable.clear();
    for (const TRange& r : ranges) {
        converter.ConstCount += r.Conv.ConstCount;
        converter.ConstTable.insert(converter.ConstTable.end(), r.Conv.ConstTable.begin(), r.Conv.ConstTable.end());
    }
    converter.Cursor = length + 1;
    report = {};
    host.SetProgress(length);
    return true;
}

std::vector<std::int32_t> ParallelCuts(std::string_view text, unsigned ranges) { return CutPoints(text, ranges); }

} // namespace vantrel
