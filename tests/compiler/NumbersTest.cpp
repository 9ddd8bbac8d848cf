#include "vantrel/compiler/Numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using vantrel::ParseFloatBits;
using vantrel::ParseInteger;

TEST(IntegerConversion, AcceptedForms)
{
    const struct {
        const char* token;
        std::int32_t value;
    } cases[] = {{"0", 0},           {"3", 3},           {"-1", -1},          {"+7", 7},
                 {"-0200", -200},    {"000000000000012", 12}, {"2147483647", 2147483647},
                 {"-2147483648", INT32_MIN}, {"$10", 16}, {"x1F", 31}, {"XA", 10}, {"0x10", 16},
                 {"0Xff", 255},      {"$FFFFFFFF", -1},  {"$FFFFFF38", -200}, {"0x000000001", 1},
                 {"$80000000", INT32_MIN}};
    for (const auto& c : cases) {
        const auto v = ParseInteger(c.token);
        ASSERT_TRUE(v.has_value()) << c.token;
        EXPECT_EQ(*v, c.value) << c.token;
    }
}

TEST(IntegerConversion, RejectedForms)
{
    for (const char* token : {"", "-", "+", "$", "x", "0x", "-$10", "-0x10", "+x1", "2147483648", "-2147483649",
                              "99999999999999999999", "1.0", "1e5", "12a", "$123456789", "0x1G", "1 ", "--1"})
        EXPECT_FALSE(ParseInteger(token).has_value()) << '"' << token << '"';
}

TEST(FloatConversion, SingleBits)
{
    const struct {
        const char* token;
        std::uint32_t bits;
    } cases[] = {
        {"2.5", 0x40200000},
        {".", 0x00000000},
        {"-.", 0x80000000},
        {"0.0", 0x00000000},
        {"-0.0", 0x80000000},
        {"1.0e-50", 0x00000000},
        {"-1.0e-500", 0x80000000},
        {"1.5e", 0x3FC00000},         // exponent letter without digits: exponent 0
        {"1.5E+1", 0x41700000},
        {"+.5", 0x3F000000},
        {"0.1", 0x3DCCCCCD},
        {"3.4028235e38", 0x7F7FFFFF},
        {"340282356779733660456947774740731265024.0", 0x7F7FFFFF},  // below the limit by more than 64 bits hold
        {"1.4e-45", 0x00000001},     // smallest subnormal
        {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
         0x00000000},                // exactly half the smallest subnormal: ties to even
        {"7.0065e-46", 0x00000001},
        {"1.17549435e-38", 0x00800000},
        {"16777217.0", 0x4B800000},  // a tie: to even
        {"16777219.0", 0x4B800002},
        // Just above a midpoint, by less than the 64-bit significand can hold: the first
        // rounding lands on the midpoint and the second goes to even.
        {"1.000000059604644775390625000807793566946316088741610050849573099185363389551639556884765625",
         0x3F800000},
        {"1.000000059604644775390624999192206433053683911258389949150426900814636610448360443115234375",
         0x3F800000},
        {"123456.789e-3", 0x42F6E9E0},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000001e80", 0x3DCCCCCD},
        {"100000000000000000000000000000000000000.0", 0x7E967699},
    };
    for (const auto& c : cases) {
        const auto b = ParseFloatBits(c.token);
        ASSERT_TRUE(b.has_value()) << c.token;
        EXPECT_EQ(*b, c.bits) << c.token << std::hex << " got 0x" << *b;
    }
}

TEST(FloatConversion, RejectedForms)
{
    for (const char* token : {"", "-", "+", "e5", "1.0e39", "3.4028236e38",
                              "340282356779733661637539395458142568448.0",
                              // one below the limit: the 64-bit rounding reaches it
                              "340282356779733661637539395458142568447.0", "1.5.5", "1,5", "0x1.0", "1.0f", "inf.",
                              "1.0e5000", "1.0e4999x", "1.0e-5000", " 1.0", "1.0 "})
        EXPECT_FALSE(ParseFloatBits(token).has_value()) << '"' << token << '"';
    // exponent digits are read while below 500: e4999 fits, e5000 leaves a digit over
    EXPECT_TRUE(ParseFloatBits("1.0e-4999").has_value());
}

// Up to eight digits with a power of ten up to 10^10 either way: the single-precision
// shortcut, with the largest digit strings it takes and the smallest it refuses.
TEST(FloatConversion, SinglePrecisionShortcutAgreesWithExactPath)
{
    std::mt19937 rng(2024);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t mantissa = i % 4 == 0 ? 16777215u - rng() % 3 + (i % 8 == 0 ? 3 : 0) : rng() % 100000000u;
        const std::string digits = std::to_string(mantissa);
        const int point = static_cast<int>(rng() % (digits.size() + 1));
        const std::string token = (point == 0 ? "0" : digits.substr(0, point)) + "." + digits.substr(point) + "e" +
                                  std::to_string(static_cast<int>(rng() % 25) - 12);
        ASSERT_EQ(ParseFloatBits(token), vantrel::ParseFloatBitsExact(token)) << token;
        ASSERT_EQ(ParseFloatBits("-" + token), vantrel::ParseFloatBitsExact("-" + token)) << token;
        // powers beyond 10^22, taken by the digits first while they stay exact
        const std::string large = digits.substr(0, 1) + "." + digits.substr(1) + "e+" + std::to_string(20 + rng() % 19);
        ASSERT_EQ(ParseFloatBits(large), vantrel::ParseFloatBitsExact(large)) << large;
    }
}

// The shortcut for short decimals must agree with the exact path.
TEST(FloatConversion, ShortcutAgreesWithExactPath)
{
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t mantissa = rng() % 100000000ull * (rng() % 1000 + 1);
        const int scale = static_cast<int>(rng() % 30);
        if (i % 2) mantissa = ((std::uint64_t{rng()} << 32) | rng()) % 1000000000000000ull;  // up to the shortcut's 15 digits
        std::string digits = std::to_string(mantissa);
        std::string token = digits.size() > static_cast<std::size_t>(scale)
                                ? digits.substr(0, digits.size() - scale) + "." + digits.substr(digits.size() - scale)
                                : "0." + std::string(scale - digits.size(), '0') + digits;
        const auto quick = ParseFloatBits(token);
        const auto exact = vantrel::ParseFloatBitsExact(token);
        ASSERT_EQ(quick, exact) << token;
        const std::string withExponent = token + "e" + std::to_string(static_cast<int>(rng() % 40) - 20);
        ASSERT_EQ(ParseFloatBits(withExponent), vantrel::ParseFloatBitsExact(withExponent)) << withExponent;
    }
}
