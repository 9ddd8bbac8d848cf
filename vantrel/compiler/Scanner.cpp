/*
 * Finishes a quoted string that contains doubled marks, joining its pieces in s.Scratch, so value
 * holds only until Scratch is next changed.
 */
#include "Scanner.h"

namespace vantrel::detail {

bool ReadDoubledString(TCompileState& s, std::int32_t start, std::int32_t quote, std::string_view& value)
{
    s.Scratch.clear();
    for (;;) {
        if (quote >= s.Length) {
            s.Pos = s.Length;
            return false;
        }
        if (quote + 1 < s.Length && s.Text[quote + 1] == '"') {
            // a doubled mark stands for one mark and never closes the string
            s.Scratch.append(s.Text + start, static_cast<std::size_t>(quote + 1 - start));
            // For "a""b" the first pass appends a" and resumes at b; the closing mark then adds b,
            // giving a"b.
            start = quote + 2;
            quote = start < s.Length ? NextSet<&TBlockBits::Quote>(s.Index, s.Text, s.Length, start) : s.Length;
            continue;
        }
        s.Pos = quote + 1;
        s.Scratch.append(s.Text + start, static_cast<std::size_t>(quote - start));
        value = s.Scratch;
        return true;
    }
}

} // namespace vantrel::detail
