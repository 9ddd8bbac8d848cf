// What the language server costs while one types: the check of a 1 MB buffer (read as the
// command-line converter reads it, turned into the protocol's diagnostics) and its outline.
#pragma once

namespace vantrel::bench {

void PrintLanguageServerCost(int reps);

} // namespace vantrel::bench
