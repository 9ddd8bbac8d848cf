#include "TwinText.h"

#include <array>

namespace vantrel::bench {

bool IsClassKeyword(std::string_view w)
{
    if (w.size() != 5) return false;
    std::string up(w);
    for (char& c : up) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return up == "CLASS";
}

std::string Concat(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
}

std::string Capitalized(std::string w)
{
    if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
    return w;
}

namespace {

// Syllables put together at random can make words nobody wants to read in a config.
bool Unseemly(std::string_view w)
{
    static constexpr std::string_view kAvoided[] = {"fuck", "shit", "cunt", "cock", "dick", "piss", "tit", "fag",
                                                    "nig",  "rape", "bitch", "cum", "porn", "sex", "anal", "anus",
                                                    "arse", "slut", "homo", "jiz"};
    for (std::string_view a : kAvoided)
        if (w.find(a) != std::string_view::npos) return true;
    return false;
}

} // namespace

std::vector<std::string> MakeWords(TRandom& rng, std::size_t count)
{
    static constexpr std::array<std::string_view, 26> onsets = {
        "b", "c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s",
        "t", "v", "w", "z", "br", "dr", "gr", "kr", "st", "tr", "sh", "ch", "th"};
    static constexpr std::array<std::string_view, 8> vowels = {"a", "e", "i", "o", "u", "ai", "ou", "ea"};
    static constexpr std::array<std::string_view, 9> codas = {"", "n", "r", "s", "t", "l", "m", "x", "ck"};
    std::unordered_set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string w;
        const auto syllables = rng.Range(1, 3);
        for (int i = 0; i < syllables; ++i) {
            w += rng.Pick(onsets);
            w += rng.Pick(vowels);
            w += rng.Pick(codas);
        }
        if (IsClassKeyword(w) || Unseemly(w) || !seen.insert(w).second) continue;
        words.push_back(std::move(w));
    }
    return words;
}

std::string JsonEscaped(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string SourceQuoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

void TTwinText::BeginMember(int depth, std::string_view quotedKey)
{
    json += firsts_.back() ? "\r\n" : ",\r\n";
    firsts_.back() = false;
    Indent(json, depth + 1);
    json += quotedKey;
    json += ": ";
}

void TTwinText::OpenObject()
{
    json += "{";
    firsts_.push_back(true);
}

void TTwinText::EndObject(int depth)
{
    firsts_.pop_back();
    json += "\r\n";
    Indent(json, depth);
    json += "}";
}

} // namespace vantrel::bench
