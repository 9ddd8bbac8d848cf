// What the preprocessing stage adds to a compile of the generated source (directive-free
// but for integer #defines, comment-light), and its peak memory.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::bench {

void PrintPreprocessCost(int reps, std::string_view prepared, const std::string& exe, const std::string& sourcePath,
                         const std::string& targetPath);

} // namespace vantrel::bench
