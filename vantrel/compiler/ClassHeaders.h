// A class header as the compiler read it, for the checks run on a compile (the class
// model's lints): the compiler records one per header, in file order, when asked to.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {

// What a lookup of a class by its name needs of the name, taken while the compile has the
// name at hand, so that a lookup over a large text does not read it again: the hash of
// the name with the letter case of A-Z folded, and one bit per character it holds (letters,
// digits, the rest shared), for the nearest spellings.
struct TNameKey {
    std::uint64_t Hash = 0;
    std::uint64_t Letters = 0;
};

inline constexpr unsigned char FoldedNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// FNV-1a of the folded name.
inline constexpr std::uint64_t FoldedNameHash(std::string_view name)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) h = (h ^ FoldedNameChar(c)) * 1099511628211ull;
    return h;
}

inline constexpr TNameKey KeyOfName(std::string_view name)
{
    TNameKey key{14695981039346656037ull, 0};
    for (const char c : name) {
        const unsigned u = FoldedNameChar(c);
        key.Hash = (key.Hash ^ u) * 1099511628211ull;
        const unsigned bit = u >= 'a' && u <= 'z' ? u - 'a' : u >= '0' && u <= '9' ? 26 + (u - '0') : 36 + (u % 28);
        key.Letters |= std::uint64_t{1} << bit;
    }
    return key;
}

// 0-based positions in the compiled text.
struct TClassHeader {
    std::int32_t Name = 0;
    std::int32_t NameLength = 0;
    std::int32_t Base = -1;  // -1: no base
    std::int32_t BaseLength = 0;
    std::int32_t Parent = -1;  // the header of the class whose body holds it; -1: the top level
    bool Empty = false;        // its body has no entries
    TNameKey NameKey{};
    std::uint64_t BaseHash = 0;  // FoldedNameHash of the base; with no base, of ""
};

using TClassHeaders = std::vector<TClassHeader>;

} // namespace vantrel
