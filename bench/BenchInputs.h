// The sources of one shape, ready to be timed: each with its files, its prepared text and
// its JSON. Nested and flat are one source each; the real shape is several.
#pragma once

#include "SourceGenerator.h"

#include "vantrel/compiler/Converter.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::bench {

struct TPart {
    const TGeneratedConfig* Config = nullptr;
    std::string SourcePath, TargetPath;  // the .bin is there once the source is checked
    std::string PreparedStorage;         // keeps the prepared text alive
    std::string_view Prepared;
    std::string PaddedJson;
    TByty Output;                        // the binarized config, as ConvertFile saves it
};

using TParts = std::vector<TPart>;

inline std::size_t SourceBytes(const TParts& parts)
{
    std::size_t n = 0;
    for (const TPart& p : parts) n += p.Config->Source.size();
    return n;
}

} // namespace vantrel::bench
