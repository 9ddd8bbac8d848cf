#include "Utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantrel {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::size_t Utf8SequenceAt(std::string_view text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const std::size_t left = text.size() - i;
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    // the range the second byte must lie in: the first byte alone cannot rule out overlong
    // forms and code points beyond U+10FFFF
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    if (length == 0 || left < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!IsContinuation(at(k))) return 0;
    return length;
}

#ifdef _WIN32

namespace {

// The bytes at text[i] that are no UTF-8, up to the next UTF-8 sequence (a double-byte
// code page's pair kept whole), read in the ANSI code page.
std::size_t AppendAnsi(std::string_view text, std::size_t i, std::wstring& out)
{
    std::size_t end = i;
    while (end < text.size() && Utf8SequenceAt(text, end) == 0)
        end += IsDBCSLeadByte(static_cast<BYTE>(text[end])) && end + 1 < text.size() ? 2 : 1;
    const int n = static_cast<int>(end - i);
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data() + i, n, nullptr, 0);
    if (wide > 0) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(wide));
        MultiByteToWideChar(CP_ACP, 0, text.data() + i, n, out.data() + at, wide);
    } else {
        out.append(static_cast<std::size_t>(n), L'\uFFFD');
    }
    return end;
}

} // namespace

std::wstring WidenUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            i = AppendAnsi(text, i, out);
            continue;
        }
        const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
        char32_t c = length == 1 ? byte(0) : byte(0) & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return out;
}

std::string Utf8FromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

#endif

} // namespace vantrel
