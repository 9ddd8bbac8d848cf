// Steps shared by the body compiler and the array reader: errors, names, counts, numbers.
#include "Scanner.h"

namespace vantrel::detail {

bool Fail(TCompileState& s, std::string status, std::string reason, std::int32_t pos)
{
    s.ErrorPos = pos;
    s.Host.SetStatus(status);
    s.Fault.Reason = std::move(reason);
    s.Fault.Notes.clear();
    return false;
}

void FailNote(TCompileState& s, std::int32_t pos, std::string text)
{
    s.Fault.Notes.push_back({pos + 1, std::move(text)});
}

static bool CheckTableSize(TCompileState& s, const TInterned& r)
{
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

bool InternEntryName(TCompileState& s, std::string_view name, TInterned& ref)
{
    ref = s.Conv.NameTable.InternName(name);
    return CheckTableSize(s, ref);
}

void FillCount(TCompileState& s, std::size_t slot, std::uint32_t packed)
{
    s.Out[slot] = static_cast<std::uint8_t>(packed & 0xFF);
    if (packed > 255) s.Wide.push_back({slot, static_cast<std::uint8_t>(packed >> 8)});
}


} // namespace vantrel::detail
