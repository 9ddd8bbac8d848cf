// fuzz_lsp: any bytes as an editor's buffer and as a protocol message. The outline and every
// request on it must end without fault, every range must lie inside the text and start
// before it ends, and a message of any shape is answered or dropped, never a crash.
#include "FuzzCheck.h"

#include "Documents.h"
#include "Features.h"
#include "Server.h"
#include "TextPositions.h"

#include <cstdint>
#include <string>

using namespace vantrel;
using namespace vantrel::lsp;
using nlohmann::json;

namespace {

void CheckRange(const TTextIndex& index, const json& range)
{
    const std::int64_t sl = range["start"]["line"], sc = range["start"]["character"];
    const std::int64_t el = range["end"]["line"], ec = range["end"]["character"];
    fuzz::Expect(sl >= 0 && el < static_cast<std::int64_t>(index.LineCount()), "a range's lines lie in the text");
    fuzz::Expect(sl < el || (sl == el && sc <= ec), "a range starts before it ends");
}

void CheckSymbols(const TTextIndex& index, const json& symbols)
{
    for (const json& s : symbols) {
        CheckRange(index, s["range"]);
        CheckRange(index, s["selectionRange"]);
        // editors refuse a symbol whose name lies outside its range
        auto before = [](const json& a, const json& b) {
            return a["line"] < b["line"] || (a["line"] == b["line"] && a["character"] <= b["character"]);
        };
        fuzz::Expect(before(s["range"]["start"], s["selectionRange"]["start"]) &&
                         before(s["selectionRange"]["end"], s["range"]["end"]),
                     "a symbol's name lies inside its range");
        if (s.contains("children")) CheckSymbols(index, s["children"]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TDocuments docs;
    const TDocument& doc = docs.Open("file:///fuzz/config.cpp", 1, bytes);
    const TTextIndex index(doc.Text);
    CheckSymbols(index, DocumentSymbols(doc));
    for (const json& f : FoldingRanges(doc)) fuzz::Expect(f["startLine"] <= f["endLine"], "a fold ends after it starts");
    // the requests at a few places, chosen by the text's own bytes
    for (std::size_t k = 0; k < 4 && size > 0; ++k) {
        const std::size_t offset = (static_cast<std::size_t>(data[k % size]) * 131 + k * 977) % (size + 1);
        const TPosition at = index.PositionOf(offset);
        Definition(doc, docs, at);
        const json hover = Hover(doc, docs, at);
        if (hover.is_object() && hover.contains("range")) CheckRange(index, hover["range"]);
        Completion(doc, docs, at);
    }
    // the same bytes as a message
    TServer server([](const json& reply) { reply.dump(-1, ' ', false, json::error_handler_t::replace); },
                   [](const std::string&) {});
    server.Receive(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    server.Receive(bytes);
    return 0;
}
