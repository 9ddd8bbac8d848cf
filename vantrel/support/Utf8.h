// Text between UTF-8, the form of every narrow path and message inside the programs, and
// UTF-16, the form of Windows' wide functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// The length (1 to 4) of the UTF-8 sequence that starts at text[i], or 0 where the bytes
// there are no UTF-8. Encoded surrogates (ED A0..BF ..) count as sequences, so that a
// Windows file name holding a lone surrogate goes through UTF-8 and back unchanged.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i);

#ifdef _WIN32
// UTF-8 to UTF-16. A byte that starts no UTF-8 sequence is read in the ANSI code page, as
// the system's narrow functions read it: a name written in that code page (an #include in
// an old config, a path from an ANSI dialog) still finds its file.
std::wstring WidenUtf8(std::string_view text);
// UTF-16 to UTF-8; a lone surrogate is kept as its three-byte form.
std::string Utf8FromWide(std::wstring_view text);
#endif

} // namespace vantrel
