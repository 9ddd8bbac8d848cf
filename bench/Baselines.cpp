#include "Baselines.h"

#if VANTREL_BENCH_JSON
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <simdjson.h>
#endif

#include <cstring>
#include <stdexcept>

namespace vantrel::bench {

#if VANTREL_BENCH_JSON

namespace {
std::size_t RootMembers(const rapidjson::Document& doc, const char* what)
{
    if (doc.HasParseError())
        throw std::runtime_error(std::string(what) + ": " + rapidjson::GetParseError_En(doc.GetParseError()) +
                                 " at offset " + std::to_string(doc.GetErrorOffset()));
    if (!doc.IsObject()) throw std::runtime_error(std::string(what) + ": the root is no object");
    return doc.MemberCount();
}
} // namespace

std::size_t ParseRapidJsonDom(std::string_view json)
{
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    return RootMembers(doc, "RapidJSON");
}

std::size_t ParseRapidJsonInsitu(std::string& json)
{
    rapidjson::Document doc;
    doc.ParseInsitu(json.data());
    return RootMembers(doc, "RapidJSON in situ");
}

std::size_t ParseSimdjsonDom(const std::string& json)
{
    if (json.capacity() < json.size() + simdjson::SIMDJSON_PADDING)
        throw std::runtime_error("simdjson: the JSON text has no padding");
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    const auto error = parser.parse(json.data(), json.size(), false).get(root);
    if (error) throw std::runtime_error(std::string("simdjson: ") + simdjson::error_message(error));
    return root.size();
}

std::size_t JsonPadding() { return simdjson::SIMDJSON_PADDING; }

std::string PaddedCopy(const std::string& json)
{
    std::string padded;
    padded.reserve(json.size() + simdjson::SIMDJSON_PADDING);
    padded.append(json);
    return padded;
}
#endif

std::size_t CountLineFeeds(std::string_view text)
{
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
    }
    return count;
}

} // namespace vantrel::bench
