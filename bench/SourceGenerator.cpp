#include "SourceGenerator.h"

#include "Random.h"
#include "TwinText.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace vantrel::bench {
namespace {

// ---------------------------------------------------------------- vocabulary

struct TVocabulary {
    std::vector<std::string> Words;       // also the bare-word values
    std::vector<std::string> PropNames;   // lowerCamel property and array names
    std::vector<std::string> ClassNames;  // Capitalized class names
    std::vector<TToken> Strings;          // quoted string values

    explicit TVocabulary(TRandom& rng)
    {
        Words = MakeWords(rng, 3000);
        PropNames = MakeDistinct(2500, [&] {
            std::string n = rng.Pick(Words);
            if (rng.Percent(60)) n += Capitalized(rng.Pick(Words));
            if (rng.Percent(10)) n += std::to_string(rng.Range(0, 9));
            return n;
        });
        ClassNames = MakeDistinct(6000, [&] {
            std::string n = Capitalized(rng.Pick(Words));
            if (rng.Percent(40)) {
                n += '_';
                n += Capitalized(rng.Pick(Words));
            }
            if (rng.Percent(30)) n += std::to_string(rng.Range(1, 99));
            return n;
        });
        const auto texts = MakeDistinct(12000, [&] { return StringText(rng); });
        for (const auto& t : texts) Strings.push_back({SourceQuoted(t), JsonEscaped(t)});
    }

    // Display names (some with quotes inside), model and sound paths, the empty string.
    std::string StringText(TRandom& rng) const
    {
        const auto kind = rng.Range(0, 99);
        if (kind < 1) return "";
        if (kind < 45) {
            std::string s = Capitalized(rng.Pick(Words));
            for (auto n = rng.Range(0, 2); n > 0; --n) {
                s += ' ';
                s += Capitalized(rng.Pick(Words));
            }
            return s;
        }
        if (kind < 60)
            return Concat({Capitalized(rng.Pick(Words)), " \"", Capitalized(rng.Pick(Words)), "\" ",
                           std::to_string(rng.Range(1, 999))});
        if (kind < 85)
            return Concat({"\\", rng.Pick(Words), "\\", rng.Pick(Words), "\\", rng.Pick(Words), ".p3d"});
        return Concat({rng.Pick(Words), "\\", rng.Pick(Words), ".wss"});
    }
};

// ---------------------------------------------------------------- emitting both texts

class TGenerator {
public:
    TGenerator(std::uint64_t seed, TShape shape, TGeneratedConfig& out)
        : rng_(seed), vocab_(rng_), shape_(shape), out_(out), twin_(out.Source, out.Json), src_(out.Source),
          json_(out.Json)
    {
    }

    void Run(std::size_t targetBytes)
    {
        src_.reserve(targetBytes + targetBytes / 16);
        json_.reserve(targetBytes + targetBytes / 4);
        src_ += "// Generated configuration for the compiler benchmark\r\n";
        twin_.OpenObject();
        BeginMember(0, "\"#define\"");
        twin_.OpenObject();
        std::vector<std::size_t> used;
        for (int i = 0; i < 8; ++i) Define(used);
        EndObject(1);
        int wrapper = 0;
        while (src_.size() < targetBytes) {
            if (shape_ == TShape::Flat) FlatWrapper(wrapper++, targetBytes);
            else Wrapper(wrapper++, targetBytes);
        }
        EndObject(0);
        json_ += "\r\n";
        src_ += "// end\r\n";
        out_.DistinctStringsBound = vocab_.Words.size() + vocab_.PropNames.size() +
                                    vocab_.ClassNames.size() + vocab_.Strings.size() +
                                    static_cast<std::size_t>(wrapper);
    }

private:
    static constexpr std::size_t kWrapperEntries = 1500;

    static void Indent(std::string& s, int depth) { TTwinText::Indent(s, depth); }
    void BeginMember(int depth, std::string_view quotedKey) { twin_.BeginMember(depth, quotedKey); }
    void EndObject(int depth) { twin_.EndObject(depth); }

    // A skewed index into `pool` that no other member of this body has taken.
    std::size_t FreshIndex(std::size_t pool, std::vector<std::size_t>& used, int skew)
    {
        for (;;) {
            const std::size_t i = rng_.Skewed(pool, skew);
            if (std::find(used.begin(), used.end(), i) == used.end()) {
                used.push_back(i);
                return i;
            }
        }
    }

    void Define(std::vector<std::size_t>& used)
    {
        std::string name = vocab_.Words[FreshIndex(vocab_.Words.size(), used, 1)];
        for (char& c : name) c = static_cast<char>(c - 32);
        const auto value = std::to_string(rng_.Range(0, 5000));
        src_ += "#define " + name + " " + value + "\r\n";
        BeginMember(1, "\"" + name + "\"");
        json_ += value;
        ++out_.Constants;
    }

    void Wrapper(int index, std::size_t targetBytes)
    {
        const std::string name = "Cfg" + Capitalized(vocab_.Words[static_cast<std::size_t>(index) % vocab_.Words.size()]) +
                                 (index >= static_cast<int>(vocab_.Words.size()) ? std::to_string(index) : "");
        src_ += "class " + name + "\r\n{\r\n";
        BeginMember(0, "\"" + name + "\"");
        twin_.OpenObject();
        ++out_.Classes;
        out_.MaxDepth = std::max(out_.MaxDepth, 1);
        std::vector<std::size_t> used;
        std::string previous;
        for (std::size_t n = 0; n < kWrapperEntries && src_.size() < targetBytes; ++n) {
            const auto maxDepth = static_cast<int>(rng_.Range(2, 6));
            previous = Class(2, maxDepth, used, previous);
            if (rng_.Percent(3)) src_ += "\r\n";
        }
        src_ += "};\r\n";
        EndObject(1);
    }

    // ------------------------------------------------------------ the flat shape

    static constexpr std::size_t kFlatClasses = 40;

    // class CfgName { class Part { many properties }; ... }: two levels only.
    void FlatWrapper(int index, std::size_t targetBytes)
    {
        const std::string name = "CfgFlat" + std::to_string(index);
        src_ += "class " + name + "\r\n{\r\n";
        BeginMember(0, "\"" + name + "\"");
        twin_.OpenObject();
        ++out_.Classes;
        out_.MaxDepth = std::max(out_.MaxDepth, 2);
        std::vector<std::size_t> used;
        for (std::size_t n = 0; n < kFlatClasses && src_.size() < targetBytes; ++n) {
            const std::string& part = vocab_.ClassNames[FreshIndex(vocab_.ClassNames.size(), used, 1)];
            src_ += "\tclass " + part + "\r\n\t{\r\n";
            BeginMember(1, "\"" + part + "\"");
            twin_.OpenObject();
            ++out_.Classes;
            std::vector<std::size_t> names;
            for (auto k = rng_.Range(100, 300); k > 0; --k) FlatProperty(names);
            src_ += "\t};\r\n";
            EndObject(2);
        }
        src_ += "};\r\n";
        EndObject(1);
    }

    // Long lists of numbers, long strings, lists of strings.
    void FlatProperty(std::vector<std::size_t>& used)
    {
        const std::string& name = vocab_.PropNames[FreshIndex(vocab_.PropNames.size(), used, 1)];
        ++out_.Properties;
        src_ += "\t\t";
        BeginMember(2, "\"" + name + "\"");
        const auto kind = rng_.Range(0, 99);
        if (kind < 35) {
            src_ += name + "[] = ";
            LongList(kind < 20 ? 2 : 1, rng_.Range(50, 400));
        } else if (kind < 50) {
            src_ += name + "[] = ";
            LongList(0, rng_.Range(5, 40));
        } else {
            const TToken t = String();
            src_ += name + " = " + t.Source;
            json_ += t.Json;
        }
        src_ += ";\r\n";
    }

    // {e, e, ...} of one scalar kind, wrapped every sixteen elements.
    void LongList(int scalarKind, std::int64_t elements)
    {
        ++out_.Arrays;
        out_.ArrayElements += static_cast<std::size_t>(elements);
        src_ += "{";
        json_ += "[";
        for (std::int64_t i = 0; i < elements; ++i) {
            if (i > 0) {
                src_ += i % 16 ? ", " : ",\r\n\t\t\t";
                json_ += ", ";
            }
            const TToken t = Scalar(scalarKind);
            src_ += t.Source;
            json_ += t.Json;
        }
        src_ += "}";
        json_ += "]";
    }

    // ------------------------------------------------------------ the nested shape

    // class Name: Base { properties and nested classes }; gives the name it used.
    std::string Class(int depth, int maxDepth, std::vector<std::size_t>& siblings, const std::string& previous)
    {
        const std::string& name = vocab_.ClassNames[FreshIndex(vocab_.ClassNames.size(), siblings, 2)];
        std::string base;
        const auto baseKind = rng_.Range(0, 99);
        if (baseKind < 65 && !previous.empty()) base = previous;
        else if (baseKind < 90) base = vocab_.ClassNames[rng_.Skewed(vocab_.ClassNames.size(), 2)];
        ++out_.Classes;
        out_.MaxDepth = std::max(out_.MaxDepth, depth);

        Indent(src_, depth - 1);
        src_ += "class " + name;
        if (!base.empty()) src_ += ": " + base;
        BeginMember(depth - 1, "\"" + name + "\"");
        twin_.OpenObject();
        if (!base.empty()) {
            BeginMember(depth, "\"@base\"");
            json_ += "\"" + base + "\"";
        }
        if (rng_.Percent(4) && depth == maxDepth) {  // an empty body written on one line
            src_ += " {};\r\n";
            EndObject(depth);
            return name;
        }
        src_ += "\r\n";
        Indent(src_, depth - 1);
        src_ += "{\r\n";
        Body(depth, maxDepth);
        Indent(src_, depth - 1);
        src_ += "};\r\n";
        EndObject(depth);
        return name;
    }

    void Body(int depth, int maxDepth)
    {
        auto properties = rng_.Range(5, 30);
        auto children = depth < maxDepth ? rng_.Range(1, 3) : 0;
        std::vector<std::size_t> usedNames, usedClasses;
        std::string previous;
        while (properties + children > 0) {
            if (children > 0 && rng_.Range(0, properties + children - 1) < children) {
                previous = Class(depth + 1, maxDepth, usedClasses, previous);
                --children;
            } else {
                Property(depth, usedNames);
                --properties;
            }
        }
    }

    // ------------------------------------------------------------ properties

    TToken Integer()
    {
        const auto kind = rng_.Range(0, 99);
        std::int64_t v;
        if (kind < 60) v = rng_.Range(0, 100);
        else if (kind < 85) v = rng_.Range(-5000, 100000);
        else v = rng_.Range(-2147483647, 2147483647);
        if (kind >= 97 && v >= 0) {  // a few hexadecimal constants, as flags are written
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(v));
            return {hex, std::to_string(v)};
        }
        return {std::to_string(v), std::to_string(v)};
    }

    TToken Float()
    {
        const auto kind = rng_.Range(0, 99);
        std::string t;
        auto number = [&](std::int64_t lo, std::int64_t hi) { return std::to_string(rng_.Range(lo, hi)); };
        if (kind < 50) t = Concat({"0.", number(0, 999)});
        else if (kind < 80) t = Concat({number(-500, 5000), ".", number(0, 99)});
        else if (kind < 95) t = Concat({number(1, 9), ".", number(0, 999), "e-", number(1, 6)});
        else t = Concat({number(1, 9), ".", number(0, 9999), "e+", number(1, 30)});
        return {t, t};
    }

    TToken String() { return vocab_.Strings[rng_.Skewed(vocab_.Strings.size(), 2)]; }

    TToken BareWord()
    {
        const std::string& w = vocab_.Words[rng_.Skewed(vocab_.Words.size(), 2)];
        return {w, "\"" + w + "\""};
    }

    TToken Scalar(int kind)
    {
        switch (kind) {
        case 0: return String();
        case 1: return Float();
        default: return Integer();
        }
    }

    // {a, b, {c, d}}: homogeneous lists mostly, some mixed with nested lists.
    void Array()
    {
        const auto elements = rng_.Range(3, 20);
        const auto kind = rng_.Range(0, 99);
        ++out_.Arrays;
        out_.ArrayElements += static_cast<std::size_t>(elements);
        src_ += "{";
        json_ += "[";
        for (std::int64_t i = 0; i < elements; ++i) {
            if (i > 0) {
                src_ += ", ";
                json_ += ", ";
            }
            if (kind >= 85 && rng_.Percent(35)) {
                NestedList();
                continue;
            }
            const int scalarKind = kind < 40 ? 0 : kind < 70 ? 1 : kind < 85 ? 2 : static_cast<int>(rng_.Range(0, 2));
            const TToken t = Scalar(scalarKind);
            src_ += t.Source;
            json_ += t.Json;
        }
        src_ += "}";
        json_ += "]";
    }

    void NestedList()
    {
        const auto elements = rng_.Range(2, 6);
        out_.ArrayElements += static_cast<std::size_t>(elements);
        src_ += "{";
        json_ += "[";
        for (std::int64_t i = 0; i < elements; ++i) {
            if (i > 0) {
                src_ += ", ";
                json_ += ", ";
            }
            const TToken t = Scalar(static_cast<int>(rng_.Range(0, 2)));
            src_ += t.Source;
            json_ += t.Json;
        }
        src_ += "}";
        json_ += "]";
    }

    void Comment(int depth)
    {
        Indent(src_, depth);
        src_ += "//";
        for (auto n = rng_.Range(1, 8); n > 0; --n) {
            src_ += ' ';
            src_ += rng_.Pick(vocab_.Words);
        }
        src_ += "\r\n";
    }

    void Property(int depth, std::vector<std::size_t>& used)
    {
        if (rng_.Percent(5)) Comment(depth);
        const std::string& name = vocab_.PropNames[FreshIndex(vocab_.PropNames.size(), used, 3)];
        ++out_.Properties;
        Indent(src_, depth);
        BeginMember(depth, "\"" + name + "\"");
        const auto kind = rng_.Range(0, 99);
        if (kind < 20) {
            src_ += name + "[] = ";
            Array();
        } else {
            const TToken t = kind < 50 ? String() : kind < 55 ? BareWord() : kind < 80 ? Integer() : Float();
            src_ += name + " = " + t.Source;
            json_ += t.Json;
        }
        src_ += ";";
        if (rng_.Percent(4)) {
            src_ += " // ";
            src_ += rng_.Pick(vocab_.Words);
        }
        src_ += "\r\n";
    }

    TRandom rng_;
    TVocabulary vocab_;
    TShape shape_;
    TGeneratedConfig& out_;
    TTwinText twin_;
    std::string& src_;
    std::string& json_;
};

} // namespace

std::vector<TGeneratedConfig> GenerateParts(std::uint64_t seed, std::size_t targetBytes, TShape shape)
{
    if (shape == TShape::Real) return GenerateRealParts(seed, targetBytes);
    std::vector<TGeneratedConfig> one;
    one.push_back(GenerateConfig(seed, targetBytes, shape));
    return one;
}

TGeneratedConfig GenerateConfig(std::uint64_t seed, std::size_t targetBytes, TShape shape)
{
    TGeneratedConfig config;
    TGenerator(seed, shape, config).Run(targetBytes);
    return config;
}

std::string GenerateDeepSource(int levels)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(levels) * 24);
    for (int i = 0; i < levels; ++i) s += "class Level\r\n{\r\n\tdepth = " + std::to_string(i) + ";\r\n";
    for (int i = 0; i < levels; ++i) s += "};\r\n";
    return s;
}

} // namespace vantrel::bench
