// Where the parallel compile cuts a text into ranges. Internal to the compiler.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel::detail {

// The ranges' starts, the first at 0, about evenly apart, at most `ranges` of them: each a
// line start that looks like the start of an entry after a line that ended a statement
// with ";" (no comment and no open string on that line). Only a guess: the ranges check it.
std::vector<std::int32_t> CutPoints(std::string_view text, unsigned ranges);

} // namespace vantrel::detail
