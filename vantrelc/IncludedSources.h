// Sources of a folder batch that another source of the batch includes.
#pragma once

#include "Sources.h"

#include "vantrel/compiler/Converter.h"

#include <vector>

namespace vantrelc {

// A .cpp found in a folder that another source of the batch includes is a header of that
// source (config\cfgPatches.cpp included by config.cpp): converted alone it writes a stray
// .bin or fails. Such an item becomes a notice that says so and is not converted. Sources
// named by themselves are always converted; two sources that include each other are both
// converted (and fail there, as the cycle they are). Only with preprocessing (run).
void SkipIncludedSources(std::vector<TSourceItem>& items, const vantrel::TRunOptions& run);

} // namespace vantrelc
