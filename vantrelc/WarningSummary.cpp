#include "WarningSummary.h"

#include <algorithm>
#include <array>

namespace vantrelc {

std::string WarningSummaryText(const vantrel::TRunResult& result)
{
    if (result.WarningCount <= kSummedWarnings) return {};
    std::array<std::size_t, vantrel::kWarningKinds> order;
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // the most frequent first; equal counts in the order of the table
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return result.WarningsOfKind[a] > result.WarningsOfKind[b]; });
    std::string text = std::to_string(result.WarningCount) + " warnings:";
    const char* separator = " ";
    for (const std::size_t k : order) {
        if (result.WarningsOfKind[k] == 0) break;
        text += separator + std::string(vantrel::kWarningInfo[k].Name) + " " + std::to_string(result.WarningsOfKind[k]);
        separator = ", ";
    }
    return text + " (-Wno-NAME silences a kind)";
}

std::string WarningSummary(const TReport& report, const vantrel::TRunResult& result)
{
    const std::string text = WarningSummaryText(result);
    return text.empty() ? text : report.About(TSeverity::Note, text);
}

} // namespace vantrelc
