// The short-number scan inside a longer text, where it reads eight bytes at a time, against
// the full readers on the token it claims to have read.
#include "vantrel/compiler/Numbers.h"
#include "vantrel/compiler/Scanner.h"
#include "vantrel/compiler/ShortNumber.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using vantrel::ParseNumberToken;
using vantrel::ScanShortNumber;
using vantrel::TNumber;

namespace {

std::string Digits(std::mt19937& rng, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// The start of a generated token: a sign by round ("-", none, "+"), then `whole` digits,
// all zeros every fourth round.
std::string SignAndWhole(std::mt19937& rng, int round, int whole)
{
    std::string token = round % 3 == 0 ? "-" : round % 3 == 1 ? "" : "+";
    token += round % 4 == 0 ? std::string(static_cast<std::size_t>(whole), '0') : Digits(rng, whole);
    return token;
}

// Scans token + tail in a buffer with room after it, as the compiler sees a token.
std::size_t ScanInText(const std::string& token, const std::string& tail, TNumber& number)
{
    const std::string text = token + tail + std::string(48, ' ');
    return ScanShortNumber(text.data(), text.data() + text.size(), number);
}

} // namespace

TEST(ShortNumberScan, CommonFormsAreReadWhole)
{
    const struct {
        const char* token;
        bool isFloat;
        std::uint32_t bits;
    } cases[] = {{"0", false, 0},           {"7", false, 7},          {"-5000", false, 0xFFFFEC78},
                 {"12345678", false, 12345678}, {"123456789", false, 123456789},
                 {"2147483647", false, 0x7FFFFFFF}, {"-2147483648", false, 0x80000000},
                 {"0.5", true, 0x3F000000}, {"-.5", true, 0xBF000000}, {"2.5", true, 0x40200000},
                 {"1.5e3", true, 0x44BB8000}, {"12345678.25", true, 0x4B3C614E}, {"0.00000001", true, 0x322BCC77}};
    for (const auto& c : cases) {
        for (const char* tail : {",", "}", ";\r\n", " ", "\t"}) {
            TNumber number{};
            ASSERT_EQ(ScanInText(c.token, tail, number), std::string(c.token).size()) << c.token;
            EXPECT_EQ(number.IsFloat, c.isFloat) << c.token;
            EXPECT_TRUE(number.Ok) << c.token;
            EXPECT_EQ(number.Bits, c.bits) << c.token;
            const TNumber full = ParseNumberToken(c.token);
            EXPECT_EQ(full.Bits, number.Bits) << c.token;
        }
    }
}

// Runs of digits on both sides of the eight- and sixteen-digit steps, with or without a
// fraction, an exponent, a sign and a tail that is no delimiter.
TEST(ShortNumberScan, WhatItReadsTheFullReadersReadAlike)
{
    std::mt19937 rng(1401);
    for (int whole = 0; whole <= 20; ++whole) {
        for (int fraction = -1; fraction <= 20; ++fraction) {
            for (int round = 0; round < 12; ++round) {
                std::string token = SignAndWhole(rng, round, whole);
                if (fraction >= 0) {
                    token += '.';
                    token += Digits(rng, fraction);
                }
                if (round % 5 == 0) {
                    token += round % 2 ? "e-" : "e";
                    token += std::to_string(rng() % 40);
                }
                const std::string tail = round % 6 == 0 ? "x" : round % 6 == 1 ? "." : ",";
                TNumber number{};
                const std::size_t n = ScanInText(token, tail, number);
                ASSERT_LE(n, token.size() + tail.size()) << token;
                if (n == 0) continue;
                const TNumber full = ParseNumberToken(std::string(token + tail).substr(0, n));
                ASSERT_TRUE(full.Ok) << token;
                EXPECT_EQ(full.IsFloat, number.IsFloat) << token;
                EXPECT_EQ(full.Bits, number.Bits) << token;
            }
        }
    }
}

// The quick scan of the loops, told where the token ends (its first delimiter), takes a
// token exactly when the short scan reads it to there, with the same kind and bits.
TEST(ShortNumberScan, QuickScanReadsAsTheShortScan)
{
    int taken = 0;
    const auto check = [&taken](const std::string& token, const std::string& tail) {
        const std::string text = token + tail + std::string(64, ' ');
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const vantrel::TShortNumber shortScan = vantrel::detail::ScanShortNumberAt(begin, end);
        const char* tokenEnd = begin + 1;
        while (!(vantrel::detail::kCharClass[static_cast<unsigned char>(*tokenEnd)] & vantrel::detail::kDelimiter)) ++tokenEnd;
        const bool whole = shortScan.Used == static_cast<std::size_t>(tokenEnd - begin);
        std::uint8_t kind = 0;
        std::uint32_t bits = 0;
        ASSERT_EQ(vantrel::detail::QuickNumberIn(begin, end, tokenEnd, kind, bits), whole) << text;
        if (!whole) return;
        ++taken;
        EXPECT_EQ(kind, shortScan.Number.IsFloat ? 1 : 2) << text;
        EXPECT_EQ(bits, shortScan.Number.Bits) << text;
    };
    for (const char* token : {"2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "99999999",
                              "-12345678", "0000000001", "1234567", "0.5e10", "0.5e11", "9.99999e-10", "1.0e+38",
                              "3.4e38", "1.5e-45", "0.0", "-0.0e1", "0e5", ".5", "5.", "-.5e-1"})
        check(token, ",");
    std::mt19937 rng(2212);
    for (int whole = 0; whole <= 11; ++whole) {
        for (int fraction = -1; fraction <= 9; ++fraction) {
            for (int round = 0; round < 40; ++round) {
                std::string token = SignAndWhole(rng, round, whole);
                if (fraction >= 0)
                    token += '.' + (round % 7 == 0 ? std::string(static_cast<std::size_t>(fraction), '0') : Digits(rng, fraction));
                if (round % 5 == 0) token += (round % 2 ? "e-" : "E+") + std::to_string(rng() % 40);
                if (round % 5 == 2) token += (round % 3 ? "e" : "E-") + std::to_string(rng() % 120);
                const char* const tails[] = {",", "e5", "E", ".5", "x", "}", " "};
                check(token, tails[round % 7]);
            }
        }
    }
    EXPECT_GT(taken, 1500);
}
