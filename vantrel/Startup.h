// The program's start-up, shared by every backend's entry point.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

namespace vantrel {

// Sets the application title, creates frmMain (FormCreate runs as part of it), runs the
// message loop until the window is closed and returns the exit code.
int RunVantrel(TToolkit& toolkit);

} // namespace vantrel
