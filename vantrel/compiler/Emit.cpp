// Steps shared by the body compiler and the array reader: errors, names, counts, numbers.
#include "Scanner.h"

namespace vantrel::detail {

bool Fail(TCompileState& s, std::string text, std::int32_t pos)
{
    s.ErrorPos = pos;
    s.Host.SetStatus(text);
    return false;
}

static bool CheckTableSize(TCompileState& s, const TInterned& r)
{
    if (r.FirstUse && s.Conv.NameTable.size() > kMaxCompact)
        return Fail(s, "Error on string table: more than 32767 different names and strings", s.Pos);
    return true;
}

bool AppendNameRef(TCompileState& s, std::string_view text, bool copied)
{
    const TInterned r = s.Conv.NameTable.InternName(text, copied);
    if (!CheckTableSize(s, r)) return false;
    WriteNameRef(s, text, r);
    return true;
}

bool InternEntryName(TCompileState& s, std::string_view name, TInterned& ref)
{
    ref = s.Conv.NameTable.InternName(name, false);
    return CheckTableSize(s, ref);
}

void WriteNameRef(TCompileState& s, std::string_view name, const TInterned& ref)
{
    AppendCompact(s.Out, ref.Ref);
    if (ref.FirstUse) {
        s.Out.insert(s.Out.end(), name.begin(), name.end());
        s.Out.push_back(0);
    }
}

void FillCount(TCompileState& s, std::size_t slot, std::uint32_t packed)
{
    s.Out[slot] = static_cast<std::uint8_t>(packed & 0xFF);
    if (packed > 255) s.Wide.push_back({slot, static_cast<std::uint8_t>(packed >> 8)});
}

void AppendInt32(TByty& out, std::uint32_t v)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

std::string_view TrimControls(std::string_view token)
{
    while (!token.empty() && static_cast<unsigned char>(token.front()) <= 32) token.remove_prefix(1);
    while (!token.empty() && static_cast<unsigned char>(token.back()) <= 32) token.remove_suffix(1);
    return token;
}

bool HasDot(std::string_view token) { return token.find('.') != std::string_view::npos; }

// After a value entry, an array entry or a constant definition: one optional ";".
void StatementEnd(TCompileState& s)
{
    SkipBlanks(s);
    if (Peek(s) == ';') ++s.Pos;
}

} // namespace vantrel::detail
