// How many cores this process may use.
#pragma once

namespace vantrel {

// The cores this process may run on (its affinity, as taskset or start /affinity set
// it), at least 1.
unsigned UsableCores();

} // namespace vantrel
