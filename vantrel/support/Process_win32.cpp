#include "Process.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace vantrel {

void SetStdoutBinary() { _setmode(_fileno(stdout), _O_BINARY); }

void IgnoreBrokenPipe() {}

} // namespace vantrel
