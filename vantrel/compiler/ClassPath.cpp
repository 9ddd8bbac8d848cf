#include "ClassPath.h"

#include <vector>

namespace vantrel {

std::string ShortenedClassPath(std::string_view status)
{
    // Each enclosing class adds " - " and its title; names hold no blanks, so the separators
    // are known.
    constexpr std::size_t kShownAtEachEnd = 5;
    std::vector<std::size_t> separators;
    for (std::size_t at = status.find(" - "); at != std::string_view::npos; at = status.find(" - ", at + 3))
        separators.push_back(at);
    if (separators.size() <= 2 * kShownAtEachEnd + 1) return std::string(status);
    return std::string(status.substr(0, separators[kShownAtEachEnd])) + " - ..." +
           std::string(status.substr(separators[separators.size() - kShownAtEachEnd]));
}

} // namespace vantrel
