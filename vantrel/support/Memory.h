// Advice to the operating system about large buffers of a run.
#pragma once

#include <cstddef>

namespace vantrel {

// The whole 2 MB pages inside [p, p + n) may be backed by large pages: a buffer written
// from start to end then takes one page fault per 2 MB instead of one per 4 KB. Only a
// hint; nothing happens where the system has no such pages.
void AdviseLargePages(void* p, std::size_t n);

} // namespace vantrel
