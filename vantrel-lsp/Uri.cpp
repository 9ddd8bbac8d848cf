#include "Uri.h"

#include "vantrel/support/FsPath.h"

#include <filesystem>

namespace vantrel::lsp {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

} // namespace

std::optional<std::string> PathOfUri(std::string_view uri)
{
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if ((uri[i] | 0x20) != (kScheme[i] | 0x20) && uri[i] != kScheme[i]) return std::nullopt;
    uri.remove_prefix(kScheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    uri.remove_prefix(slash);
    if (const std::size_t cut = uri.find_first_of("?#"); cut != std::string_view::npos) uri = uri.substr(0, cut);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%') {
            if (i + 2 >= uri.size()) return std::nullopt;
            const int hi = HexValue(uri[i + 1]), lo = HexValue(uri[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            const char c = static_cast<char>(hi * 16 + lo);
            if (c == '\0') return std::nullopt;
            path.push_back(c);
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
#ifdef _WIN32
    // "/C:/dir" is "C:/dir"
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
#endif
    return path;
}

std::string UriOfPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string p(path);
#ifdef _WIN32
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':') p.insert(p.begin(), '/');
#endif
    std::string uri = "file://";
    for (const char ch : p) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) || (c == ':' && uri.size() <= 10)) {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri;
}

std::string AbsolutePath(std::string_view path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(PathFromUtf8(std::string(path)), ec);
    if (ec) p = PathFromUtf8(std::string(path));
    std::string absolute = Utf8FromPath(p.lexically_normal());
#ifdef _WIN32
    for (char& c : absolute)
        if (c == '\\') c = '/';
#endif
    return absolute;
}

std::string PathKey(std::string_view path)
{
    std::string key = AbsolutePath(path);
#ifdef _WIN32
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
#endif
    return key;
}

} // namespace vantrel::lsp
