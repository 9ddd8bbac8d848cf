// What the compiler is measured against: two general-purpose JSON DOM parsers on the same
// content, and a plain scan of the source for line feeds (the floor any reader pays).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::bench {

// VANTREL_BENCH_JSON: the JSON parsers are there (not in the 32-bit Windows build).
#if VANTREL_BENCH_JSON
// Each gives the number of members of the root object, and throws std::runtime_error when
// the document does not parse.
std::size_t ParseRapidJsonDom(std::string_view json);
std::size_t ParseRapidJsonInsitu(std::string& json);  // parses in place: json is spoiled
// Reads beyond the end up to JsonPadding() bytes: make json's capacity that much larger.
std::size_t ParseSimdjsonDom(const std::string& json);
std::size_t JsonPadding();
// A copy of json with that padding behind it.
std::string PaddedCopy(const std::string& json);
#endif

std::size_t CountLineFeeds(std::string_view text);

} // namespace vantrel::bench
