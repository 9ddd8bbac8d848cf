// The class body compiler, entered once per run for the root body.
#pragma once

#include <cstdint>

namespace vantrel::detail {

struct TCompileState;

// Compiles the whole text from the cursor into s.Out; rootCount receives the packed count
// of top-level entries. False after the first error has gone to the status line.
bool CompileBody(TCompileState& s, std::uint32_t& rootCount);

} // namespace vantrel::detail
