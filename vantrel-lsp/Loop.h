// The server's run over two streams: a reader thread takes framed messages off the input
// (holding a bounded amount ahead), the calling thread handles them in order and runs the
// waiting checks once no message has come for a moment.
#pragma once

#include <cstdio>

namespace vantrel::lsp {

// Returns the exit code: 0 after shutdown and exit, 1 when the client went away or sent
// exit without shutdown.
int RunServer(std::FILE* in, std::FILE* out);

} // namespace vantrel::lsp
