// Whether the tags of messages on standard error are coloured.
#pragma once

#include "Options.h"

namespace vantrelc {

// never: no; always: yes (on a Windows console the escape sequences are switched on where
// the console knows them); auto: when standard error is a terminal that takes them, unless
// the NO_COLOR environment variable is set and not empty (no-color.org) or TERM is "dumb".
bool UseColour(TColourWhen when);

} // namespace vantrelc
