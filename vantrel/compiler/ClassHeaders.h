// A class header as the compiler read it, for the checks run on a compile (the class
// model's lints): the compiler records one per header, in file order, when asked to.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {

inline constexpr unsigned char FoldedNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

namespace detail {

// Per byte, the bit of NameLetters it sets: a-z (either case), then 0-9, the rest shared.
inline constexpr auto kLetterBits = [] {
    std::array<std::uint8_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned u = FoldedNameChar(static_cast<char>(b));
        bits[b] = static_cast<std::uint8_t>(u >= 'a' && u <= 'z' ? u - 'a' : u >= '0' && u <= '9' ? 26 + (u - '0') : 36 + (u % 28));
    }
    return bits;
}();

// Eight bytes with A-Z made a-z, all at once.
inline constexpr std::uint64_t FoldedWord(std::uint64_t x)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
    return x | ((atLeastA & ~pastZ & ~x & kHigh) >> 2);
}

inline constexpr std::uint64_t MixWord(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace detail

// The hash of a name with the letter case of A-Z folded, eight bytes a step: the names of a
// large config are hashed as they are read.
inline constexpr std::uint64_t FoldedNameHash(std::string_view name)
{
    std::uint64_t h = 0x243F6A8885A308D3ull ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 8; ++k) word |= std::uint64_t{static_cast<unsigned char>(name[i + k])} << (8 * k);
        h = detail::MixWord(h, detail::FoldedWord(word));
    }
    if (i < name.size()) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; i + k < name.size(); ++k) word |= std::uint64_t{static_cast<unsigned char>(name[i + k])} << (8 * k);
        h = detail::MixWord(h, detail::FoldedWord(word));
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

// One bit per character a name holds (letters in either case, digits, the rest shared): a
// quick test before comparing spellings. Taken only for the few names a note needs.
inline constexpr std::uint64_t NameLetters(std::string_view name)
{
    std::uint64_t letters = 0;
    for (const char c : name) letters |= std::uint64_t{1} << detail::kLetterBits[static_cast<unsigned char>(c)];
    return letters;
}

// 0-based positions in the compiled text.
struct TClassHeader {
    std::int32_t Name = 0;
    std::int32_t NameLength = 0;
    std::int32_t Base = -1;  // -1: no base
    std::int32_t BaseLength = 0;
    std::int32_t Parent = -1;  // the header of the class whose body holds it; -1: the top level
    bool Empty = false;        // its body has no entries
    // FoldedNameHash of the name and of the base (with no base, of ""), taken while the
    // compile has them at hand: a lookup over a large text does not read them again
    std::uint64_t NameHash = 0;
    std::uint64_t BaseHash = 0;
};

using TClassHeaders = std::vector<TClassHeader>;

} // namespace vantrel
