#include "Transport.h"

#include <charconv>
#include <vector>

namespace vantrel::lsp {

namespace {

constexpr std::size_t kMaxHeaderLine = 4096;
constexpr std::size_t kMaxHeaderLines = 32;

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool CaselessEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

// A header line up to LF; an overlong one is read to its end and reported as too long.
bool TReader::ReadLine(std::string& line)
{
    line.clear();
    bool overlong = false;
    for (;;) {
        const int c = std::fgetc(in_);
        if (c == EOF) return false;
        if (c == '\n') break;
        if (line.size() < kMaxHeaderLine)
            line.push_back(static_cast<char>(c));
        else
            overlong = true;
    }
    if (overlong) line.assign(1, '\x01');  // matches no header
    return true;
}

TIncoming TReader::Next()
{
    for (;;) {
        std::string line;
        std::optional<std::size_t> length;
        bool badLength = false;
        std::size_t lines = 0;
        bool any = false;
        for (;;) {
            if (!ReadLine(line)) return {TIncoming::End, {}, {}};
            const std::string_view text = Trimmed(line);
            if (text.empty()) {
                if (any) break;
                continue;  // blank lines between messages
            }
            any = true;
            if (++lines > kMaxHeaderLines) return {TIncoming::Malformed, {}, "too many header lines"};
            const std::size_t colon = text.find(':');
            if (colon == std::string_view::npos) continue;
            if (!CaselessEqual(Trimmed(text.substr(0, colon)), "Content-Length")) continue;
            const std::string_view value = Trimmed(text.substr(colon + 1));
            std::size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc{} || end != value.data() + value.size())
                badLength = true;
            else
                length = n;
        }
        if (badLength || !length) return {TIncoming::Malformed, {}, "a message without a valid Content-Length"};
        if (*length > kMaxMessageBytes) {
            // read past it in pieces, holding none of it
            std::vector<char> sink(1 << 16);
            std::size_t left = *length;
            while (left > 0) {
                const std::size_t got = std::fread(sink.data(), 1, std::min(left, sink.size()), in_);
                if (got == 0) return {TIncoming::End, {}, {}};
                left -= got;
            }
            return {TIncoming::TooLarge, {}, "a message of " + std::to_string(*length) + " bytes, above the limit of " +
                                                 std::to_string(kMaxMessageBytes >> 20) + " MB"};
        }
        TIncoming in{TIncoming::Message, std::string(*length, '\0'), {}};
        std::size_t got = 0;
        while (got < *length) {
            const std::size_t n = std::fread(in.Body.data() + got, 1, *length - got, in_);
            if (n == 0) return {TIncoming::End, {}, {}};
            got += n;
        }
        return in;
    }
}

bool TWriter::Write(std::string_view json)
{
    const std::string header = "Content-Length: " + std::to_string(json.size()) + "\r\n\r\n";
    return std::fwrite(header.data(), 1, header.size(), out_) == header.size() &&
           std::fwrite(json.data(), 1, json.size(), out_) == json.size() && std::fflush(out_) == 0;
}

} // namespace vantrel::lsp
