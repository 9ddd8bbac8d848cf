// The program's start-up, shared by every backend's entry point.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <string>

namespace vantrel {

// Sets the application title, creates frmMain (FormCreate runs as part of it), takes the
// file named on the command line (its full path; empty when none was named), runs the
// message loop until the window is closed and returns the exit code.
int RunVantrel(TToolkit& toolkit, const std::string& commandLinePath = {});

} // namespace vantrel
