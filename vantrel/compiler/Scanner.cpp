#include "Scanner.h"

namespace vantrel::detail {

bool ReadQuotedString(TCompileState& s, std::string_view& value)
{
    ++s.Pos;  // the opening mark
    bool copied = false;
    std::int32_t start = s.Pos;
    for (;;) {
        const std::int32_t quote = s.Pos < s.Length ? NextSet<&TBlockBits::Quote>(s.Index, s.Text, s.Length, s.Pos) : s.Length;
        if (quote >= s.Length) {
            s.Pos = s.Length;
            return false;
        }
        if (quote + 1 < s.Length && s.Text[quote + 1] == '"') {
            // a doubled mark stands for one mark and never closes the string
            if (!copied) s.Scratch.clear();
            copied = true;
            s.Scratch.append(s.Text + start, static_cast<std::size_t>(quote + 1 - start));
            s.Pos = start = quote + 2;
            continue;
        }
        s.Pos = quote + 1;
        if (copied) {
            s.Scratch.append(s.Text + start, static_cast<std::size_t>(quote - start));
            value = s.Scratch;
        } else {
            value = {s.Text + start, static_cast<std::size_t>(quote - start)};
        }
        return true;
    }
}

} // namespace vantrel::detail
