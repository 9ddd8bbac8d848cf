#include "LspBench.h"

#include "Timing.h"

#include "Diagnose.h"
#include "Documents.h"
#include "Features.h"

#include <cstdio>
#include <string>

namespace vantrel::bench {

namespace {

constexpr std::size_t kBufferBytes = 1000 * 1000;

// An addon's shape: classes with bases, macros, lists, numbers; a stray ";" now and then
// gives warnings to place, as a buffer being typed has.
std::string AddonBuffer()
{
    std::string text = "#define SPEED 100\n#define ARMOR(x) x\nclass CfgVehicles\n{\n  class Car {};\n";
    for (int i = 0; text.size() < kBufferBytes; ++i) {
        const std::string n = std::to_string(i);
        text += "  class Tank" + n + ": Car\n  {\n    displayName = \"Tank " + n + "\";\n    speed = SPEED;\n"
                "    armor = ARMOR(" + n + ");\n    weight = " + n + ".5;\n    wheels[] = {1, 2, 3, " + n + "};\n" +
                (i % 50 == 0 ? "    ;\n" : "") + "  };\n";
    }
    return text + "};\n";
}

volatile std::size_t gLspSink = 0;

} // namespace

void PrintLanguageServerCost(int reps)
{
    lsp::TDocuments docs;
    const lsp::TDocument& doc = docs.Open("file:///bench/config.cpp", 1, AddonBuffer());
    std::vector<TCase> cases;
    AddCase(cases, "diagnostics", doc.Text.size(), [&] {
        const auto start = TClock::now();
        const lsp::TPublished published = lsp::Diagnose(doc, docs);
        const double s = SecondsSince(start);
        gLspSink = gLspSink + published.begin()->second.size();
        return s;
    });
    AddCase(cases, "document symbols", doc.Text.size(), [&] {
        const auto start = TClock::now();
        const nlohmann::json symbols = lsp::DocumentSymbols(doc);
        const double s = SecondsSince(start);
        gLspSink = gLspSink + symbols.size();
        return s;
    });
    AddCase(cases, "folding ranges", doc.Text.size(), [&] {
        const auto start = TClock::now();
        const nlohmann::json folds = lsp::FoldingRanges(doc);
        const double s = SecondsSince(start);
        gLspSink = gLspSink + folds.size();
        return s;
    });
    // a request at a place in the middle: the outline is made for each one
    const lsp::TPosition middle{static_cast<std::int64_t>(lsp::TTextIndex(doc.Text).LineCount() / 2), 6};
    AddCase(cases, "hover", doc.Text.size(), [&] {
        const auto start = TClock::now();
        const nlohmann::json hover = lsp::Hover(doc, docs, middle);
        const double s = SecondsSince(start);
        gLspSink = gLspSink + hover.size();
        return s;
    });
    RunInterleaved(cases, reps);
    std::printf("\nthe language server on a %.2f MB buffer (medians):\n", doc.Text.size() / 1e6);
    for (const TCase& c : cases) std::printf("  %-24s %9.2f ms\n", c.Name.c_str(), c.MedianSeconds() * 1e3);
    const double check = cases[0].MedianSeconds();
    std::printf("  a check while typing takes %.0f ms   (target < 250 ms: %s)\n", check * 1e3,
                check < 0.25 ? "met" : "NOT MET");
}

} // namespace vantrel::bench
