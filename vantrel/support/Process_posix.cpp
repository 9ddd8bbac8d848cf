#include "Process.h"

#include <csignal>

namespace vantrel {

void SetStdoutBinary() {}

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

} // namespace vantrel
