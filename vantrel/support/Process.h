// The command-line programs' standard streams and signals, as each system has them.
#pragma once

namespace vantrel {

// Standard output takes bytes as they are: on Windows no LF becomes CR LF (a .bin, or a
// text that has its own CR LF line ends). Nothing to do elsewhere.
void SetStdoutBinary();

// A reader that has gone (vantrelc mod | head -1) is a write error to report, like a full
// disk, not a signal that ends the run in the middle of a save. Nothing to do on Windows.
void IgnoreBrokenPipe();

} // namespace vantrel
