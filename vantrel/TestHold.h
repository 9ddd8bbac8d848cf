// A hold for the window's end-to-end tests, inert in normal use.
//
// A test that looks at the window during a run cannot rely on the run lasting long enough:
// a fast machine converts any source it can write in a moment. With the environment variable
// VANTREL_TEST_HOLD_RUN naming a file, each run stops at its first look at the event queue
// and keeps handling events, and nothing else, for as long as that file exists. The test
// creates the file, starts a run, makes its checks and removes the file.
#pragma once

#include <functional>
#include <string>

namespace vantrel {

struct TTestHold {
    std::string Path;      // the file named by VANTREL_TEST_HOLD_RUN; empty: never hold
    bool Pending = false;  // the current run has not reached its hold yet
};

TTestHold TestHoldFromEnvironment();

// Calls handleEvents, with short pauses, until the file at path is gone.
void HoldWhileFileExists(const std::string& path, const std::function<void()>& handleEvents);

} // namespace vantrel
