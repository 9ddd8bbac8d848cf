// The quick path of the decompiler, held to the careful one: the same text for every config
// it takes, every other config left to the careful path, and numbers written as
// std::to_string and FloatText write them.
#include "DecompileSupport.h"

#include "bench/SourceGenerator.h"
#include "vantrel/compiler/Numbers.h"
#include "vantrel/decompile/NumberText.h"
#include "vantrel/decompile/QuickDecompile.h"
#include "vantrel/decompile/TextForms.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <streambuf>

namespace vantrel::test {
namespace {

using namespace decompile;

std::string IntText(std::int32_t v)
{
    char buf[kMaxNumberText];
    return std::string(buf, PutInt(buf, v));
}

std::string FloatTextOf(std::uint32_t bits)
{
    char buf[kMaxNumberText];
    return std::string(buf, PutFloat(buf, bits));
}

TEST(NumberText, IntegersAsToString)
{
    std::vector<std::int32_t> values = {0, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1};
    for (std::int64_t p = 1; p <= 1000000000; p *= 10)
        for (std::int64_t v : {p - 1, p, p + 1}) {
            values.push_back(static_cast<std::int32_t>(v));
            values.push_back(static_cast<std::int32_t>(-v));
        }
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i) values.push_back(static_cast<std::int32_t>(random()) >> (random() % 32));
    for (std::int32_t v : values) ASSERT_EQ(IntText(v), std::to_string(v));
}

// Every finite float's text is FloatText's: the quick conversion where it decides, and the
// careful one where it does not. An exhaustive run over all floats (offline) found no
// difference; this holds the boundaries and a sample.
TEST(NumberText, FloatsAsFloatText)
{
    std::vector<std::uint32_t> bits;
    for (std::uint32_t e = 0; e < 255; ++e)
        for (std::uint32_t m : {0u, 1u, 2u, 3u, 0x400000u, 0x7FFFFDu, 0x7FFFFEu, 0x7FFFFFu})
            for (std::uint32_t sign : {0u, 0x80000000u}) bits.push_back(sign | e << 23 | m);
    std::mt19937 random(11);
    for (int i = 0; i < 300000; ++i) {
        const std::uint32_t b = random();
        if (IsFiniteFloat(b)) bits.push_back(b);
    }
    // decimals as configs write them, up to eight digits, with and without exponents
    for (int i = 0; i < 100000; ++i) {
        const auto digits = 1 + random() % 8;
        const std::string whole = std::to_string(random() % 100000000).substr(0, digits);
        const auto dot = random() % (whole.size() + 1);
        std::string text = whole.substr(0, dot);
        text.push_back('.');
        text.append(whole, dot);
        if (random() % 3 == 0) {
            text.push_back('e');
            text.append(std::to_string(static_cast<int>(random() % 60) - 30));
        }
        if (const auto b = ParseFloatBits(text)) bits.push_back(*b);
    }
    for (const float f : {2.5f, 0.1f, 1e10f, 16777216.0f, 16777217.0f, 1e-5f, 3.4028235e38f, 9.99999e9f, 1e19f, 1.5e30f,
                          999999.0f, 999999.5f, 0.999999f, 9.99999e-5f, 123456.7f, 1e16f, 1e17f, 8388607.5f})
        bits.push_back(BitsOf(f));
    for (std::uint32_t b : bits) ASSERT_EQ(FloatTextOf(b), *FloatText(b)) << std::hex << b;

    // the quick conversions decide the common ones themselves
    std::uint64_t d;
    int q;
    for (const float f : {2.5f, 0.123f, -500.25f, 1.234e-6f, 4096.0f, 1e10f, 0.5f, 999999.0f, 12345.6f, 1e-9f})
        EXPECT_TRUE(TypedShortest(BitsOf(f), d, q)) << f;
    EXPECT_TRUE(TypedShortest(BitsOf(-0.125f), d, q) && d == 125 && q == -3);
    EXPECT_FALSE(TypedShortest(BitsOf(0.1234567f), d, q));  // seven digits: the interval decides
    for (const float f : {2.5f, 0.123f, -500.25f, 1.234e-6f, 4096.0f, 1e10f, 0.5f})
        EXPECT_TRUE(QuickShortest(BitsOf(f), d, q)) << f;
    EXPECT_TRUE(QuickShortest(BitsOf(0.123f), d, q) && d == 123 && q == -3);
#if defined(__SIZEOF_INT128__)
    EXPECT_TRUE(QuickShortest(BitsOf(1.2345e30f), d, q) && d == 12345 && q == 26);
#endif
}

// ---------------------------------------------------------------- the whole text

TDecompiled Carefully(const TBytes& bin, const TDecompileOptions& options = {})
{
    TDecompiled d;
    d.Result = DecompileCarefully(bin, [&](std::string_view piece) { d.Text.append(piece); }, options);
    return d;
}

// The same result both ways: text, length, notes, errors, what is inexact.
void ExpectSameAsCareful(const TBytes& bin, const TDecompileOptions& options = {})
{
    const TDecompiled quick = Decompile(bin, options), careful = Carefully(bin, options);
    ASSERT_EQ(quick.Result.Ok, careful.Result.Ok) << careful.Result.Error;
    EXPECT_EQ(quick.Result.Error, careful.Result.Error);
    EXPECT_EQ(quick.Result.ErrorWhere, careful.Result.ErrorWhere);
    EXPECT_EQ(quick.Result.ErrorReason, careful.Result.ErrorReason);
    EXPECT_EQ(quick.Result.Inexact, careful.Result.Inexact);
    EXPECT_EQ(quick.Result.Notes, careful.Result.Notes);
    EXPECT_EQ(quick.Result.TextBytes, careful.Result.TextBytes);
    ASSERT_EQ(quick.Text.size(), careful.Text.size());
    EXPECT_TRUE(quick.Text == careful.Text);
}

TEST(QuickPath, GeneratedConfigsAsCareful)
{
    for (const bench::TShape shape : {bench::TShape::Nested, bench::TShape::Flat})
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("shape " + std::to_string(static_cast<int>(shape)) + " seed " + std::to_string(seed));
            const TCompiledText c = CompileAs(bench::GenerateConfig(seed, 60000 * seed, shape).Source, "g.bin");
            ASSERT_TRUE(c.Ok) << c.Status;
            ExpectSameAsCareful(c.Bytes, {.FileName = "g.bin"});
            ExpectSameAsCareful(c.Bytes, {.FileName = "other.bin"});  // with the note
        }
}

// Small sources with lists of every width around the line limit, nested lists at every
// place, long names, strings with line breaks and quotes, deep classes.
std::string RandomSource(std::mt19937& random)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto name = [&] { return std::string(static_cast<std::size_t>(1 + pick(pick(4) == 0 ? 60 : 8)), 'a' + static_cast<char>(pick(26))); };
    auto scalar = [&]() -> std::string {
        std::string t;
        switch (pick(5)) {
        case 0: return std::to_string(static_cast<int>(random()) >> pick(31));
        case 1:
            t.append(std::to_string(pick(1000))).append(".").append(std::to_string(pick(100)));
            if (pick(3) == 0) t.append("e").append(std::to_string(pick(70) - 35));
            return t;
        case 2:
            t.assign(1, '"').append(static_cast<std::size_t>(pick(pick(3) ? 12 : 120)), 'x');
            if (pick(6) == 0) t.append("\r\n");
            if (pick(6) == 0) t.append("\"\"");
            return t.append(1, '"');
        case 3: return name();
        default: return t.assign(1, '"').append(name()).append(1, '"');
        }
    };
    std::string s;
    int depth = 0;
    for (int statements = 8 + pick(40); statements > 0; --statements) {
        const int what = pick(10);
        if (what == 0 && depth < 40) {
            s += "class " + name() + (pick(3) ? "" : ": " + name()) + " {\r\n";
            ++depth;
        } else if (what == 1 && depth > 0) {
            s += "};\r\n";
            --depth;
        } else if (what < 6) {
            s += name() + "[] = {";
            for (int k = pick(pick(4) ? 12 : 60); k > 0; --k) {
                if (pick(6) == 0) {
                    s += "{";
                    for (int j = pick(pick(3) ? 5 : 40); j > 0; --j) s += scalar() + (j > 1 ? ", " : "");
                    s += "}";
                } else {
                    s += scalar();
                }
                if (k > 1) s += ", ";
            }
            s += "};\r\n";
        } else {
            s += name() + " = " + scalar() + ";\r\n";
        }
    }
    return s;
}

TEST(QuickPath, ListLayoutsAsCareful)
{
    std::mt19937 random(2024);
    int compiled = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string source = RandomSource(random);
        const TCompiledText c = CompileAs(source, "r.bin");
        if (!c.Ok) continue;
        ++compiled;
        SCOPED_TRACE(source);
        ExpectSameAsCareful(c.Bytes);
        if (HasFailure()) return;
    }
    EXPECT_GT(compiled, 1000);
}

// Configs the compiler never writes (a string stored twice, names no source can hold, a
// float that is not a number, constants no #define gives, broken bytes) go to the careful
// path, which says why.
TEST(QuickPath, LeavesTheRestToTheCareful)
{
    const std::string head = std::string("\0raP\4\0\0\0\0t.bin\0\0", 16);
    auto bin = [&](std::string body) {
        const std::string s = head + body;
        return TBytes(s.begin(), s.end());
    };
    const std::string noConstants(4, '\0');
    const std::vector<TBytes> cases = {
        bin(std::string("\x02\x01\x02\x01" "a\0\x02\0\0\0\x01\x02\x02" "a\0\x02\0\0\0", 19) + noConstants),  // "a" twice
        bin(std::string("\x01\x01\x02\x01" "a b\0\x02\0\0\0", 12) + noConstants),  // a blank in a name
        bin(std::string("\x01\x01\x01\x01" "class\0\x02\0\0\0\0", 12) + noConstants),  // the keyword
        bin(std::string("\x01\x01\x01\x01" "f\0\x00\x00\xC0\x7F", 10) + noConstants),  // NaN
        bin(std::string("\x01\x01\x00\x01" "s\0\x02" "a\rb\0", 11) + noConstants),  // a lone CR
        bin(std::string("\x00", 1) + std::string("\x01\0\0\0", 4) + std::string("5\0\x03\0\0\0", 6)),  // #define 5 3
        bin(std::string("\x01\x01\x02", 3)),  // cut short
        bin(std::string("\x00", 1) + noConstants + "x"),  // bytes after the end
    };
    for (const TBytes& b : cases) {
        SCOPED_TRACE(std::string(b.begin() + 16, b.end()));
        TQuickPlan plan;
        TByteWindow window(b);
        EXPECT_FALSE(QuickCheck(window, plan));
        ExpectSameAsCareful(b);
        ExpectSameAsCareful(b, {.FileName = {}, .Lossy = true, .CheckOnly = false});
    }
}

// ---------------------------------------------------------------- streams

// Hands out its bytes a few at a time; with `changed`, the second reading gives those.
class TTrickleBuffer : public std::streambuf {
public:
    TTrickleBuffer(std::string bytes, std::size_t step, std::string changed = {})
        : bytes_(std::move(bytes)), changed_(std::move(changed)), step_(step)
    {
    }

protected:
    int_type underflow() override
    {
        const std::string& b = readings_ > 1 && !changed_.empty() ? changed_ : bytes_;
        if (at_ >= b.size()) return traits_type::eof();
        const std::size_t n = std::min(step_, b.size() - at_);
        char* p = const_cast<char*>(b.data()) + at_;
        setg(p, p, p + n);
        at_ += n;
        return traits_type::to_int_type(*p);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        if (dir != std::ios_base::beg) return at_ - static_cast<std::size_t>(egptr() - gptr());
        return seekpos(off, std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        if (pos == 0) ++readings_;
        at_ = static_cast<std::size_t>(pos);
        setg(nullptr, nullptr, nullptr);
        return pos;
    }

private:
    std::string bytes_, changed_;
    std::size_t step_, at_ = 0;
    int readings_ = 0;
};

TEST(QuickPath, StreamsInSmallPieces)
{
    // a string longer than the window's piece, strings and numbers across every seam
    std::string source = bench::GenerateConfig(5, 100000).Source;
    source += "long = \"" + std::string(600000, 'q') + "\";\r\n";
    const TCompiledText c = CompileAs(source, "s.bin");
    ASSERT_TRUE(c.Ok) << c.Status;
    const TDecompiled whole = Decompile(c.Bytes);
    ASSERT_TRUE(whole.Result.Ok);
    for (std::size_t step : {1u, 7u, 4096u}) {
        TTrickleBuffer buffer(std::string(c.Bytes.begin(), c.Bytes.end()), step);
        std::istream in(&buffer);
        std::string text;
        const TDecompileResult r = DecompileBinarizedConfig(in, [&](std::string_view s) { text.append(s); });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(text == whole.Text) << step;
    }
}

TEST(QuickPath, InputChangedBetweenTheReadings)
{
    const TCompiledText c = CompileAs(bench::GenerateConfig(6, 30000).Source, "c.bin");
    ASSERT_TRUE(c.Ok);
    const std::string bytes(c.Bytes.begin(), c.Bytes.end());
    for (const std::string& changed : {bytes.substr(0, bytes.size() / 2), bytes + "x"}) {
        TTrickleBuffer buffer(bytes, 1000, changed);
        std::istream in(&buffer);
        const TDecompileResult r = DecompileBinarizedConfig(in, [](std::string_view) {});
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Error.find("the input changed between the two readings"), std::string::npos) << r.Error;
    }
}

} // namespace
} // namespace vantrel::test
