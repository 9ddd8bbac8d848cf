// Steps shared by the body compiler and the array reader: errors, names, counts, numbers.
#include "Scanner.h"

#include <algorithm>

namespace vantrel::detail {

// Returns false in every case, so a caller can record the error and leave in one statement, as
// CheckTableSize does.
bool Fail(TCompileState& s, std::string status, std::string reason, std::int32_t pos)
{
    s.ErrorPos = pos;
    s.Host.SetStatus(status);
    s.Fault.Reason = std::move(reason);
    s.Fault.Notes.clear();
    return false;
}

// Call it after Fail, which clears the notes. pos counts from 0 and the stored cursor from 1, so
// pos 0 becomes 1.
void FailNote(TCompileState& s, std::int32_t pos, std::string text)
{
    s.Fault.Notes.push_back({pos + 1, std::move(text)});
}

static bool CheckTableSize(TCompileState& s, const TInterned& r)
{
    // Only a first use can have grown the table, so a name already in it passes even when the
    // table is full.
    if (r.FirstUse && s.Conv.NameTable.size() > kMaxCompact)
        return Fail(s, "Error on string table: more than 32767 different names and strings",
                    "a binarized config holds at most 32767 different names and strings; split the file", s.Pos);
    return true;
}

bool AppendNameRef(TCompileState& s, std::string_view text)
{
    const TInterned r = s.Conv.NameTable.InternName(text);
    if (!CheckTableSize(s, r)) return false;
    WriteNameRef(s, text, r);
    return true;
}

// Interns without writing a reference; ref is set even when the size check fails.
bool InternEntryName(TCompileState& s, std::string_view name, TInterned& ref)
{
    ref = s.Conv.NameTable.InternName(name);
    return CheckTableSize(s, ref);
}

// The high byte waits in Wide, so that offsets into Out stay valid meanwhile. 300 (0x12C) puts
// 0x2C in the slot and queues 1; packed must fit 16 bits.
void FillCount(TCompileState& s, std::size_t slot, std::uint32_t packed)
{
    s.Out[slot] = static_cast<std::uint8_t>(packed & 0xFF);
    if (packed > 255) s.Wide.push_back({slot, static_cast<std::uint8_t>(packed >> 8)});
}

// Each byte of the output moves at most once.
void InsertWideCounts(TByty& out, std::vector<TWideCount>& wide)
{
    if (wide.empty()) return;
    std::sort(wide.begin(), wide.end(), [](const auto& a, const auto& b) { return a.Slot < b.Slot; });
    std::size_t end = out.size();
    out.resize(out.size() + wide.size());
    std::size_t shift = wide.size();
    // Back to front, so no move overwrites bytes still to be moved. With 10 bytes and slots 2 and
    // 5, bytes 6-9 go to 8-11 and a high byte to 7, then bytes 3-5 go to 4-6 and a high byte to 3.
    for (std::size_t k = wide.size(); k > 0; --k) {
        const TWideCount& w = wide[k - 1];
        const std::size_t from = w.Slot + 1;  // the bytes after the count's first byte
        std::memmove(out.data() + from + shift, out.data() + from, end - from);
        out[from + shift - 1] = w.High;
        --shift;
        end = from;
    }
}

} // namespace vantrel::detail
