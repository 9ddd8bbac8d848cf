// Numbers written straight into a text buffer, for the quick writer: the same texts as
// std::to_string and FloatText give, without a string per number.
#pragma once

#include <cstdint>

namespace vantrel::decompile {

// Room a number's text may take while it is written (the text itself is at most 15 bytes;
// the writing moves eight bytes at a time).
inline constexpr int kMaxNumberText = 48;

// The decimal text of v at p; gives the end.
char* PutInt(char* p, std::int32_t v);

// The shortest text of a float that reads back, where it can be found with integer
// arithmetic alone and the compiler's reading is known to round correctly: digits d (no
// trailing zeros) times 10^q. False where FloatText has to decide.
bool QuickShortest(std::uint32_t bits, std::uint64_t& d, int& q);

// The same for a float typed as a decimal of up to six digits, found without the interval
// (PutFloat tries this first).
bool TypedShortest(std::uint32_t bits, std::uint64_t& d, int& q);

// FloatText of finite bits at p; gives the end.
char* PutFloat(char* p, std::uint32_t bits);

} // namespace vantrel::decompile
