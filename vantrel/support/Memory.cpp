#include "Memory.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vantrel {

void AdviseLargePages(void* p, std::size_t n)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p, (void)n;
#endif
}

} // namespace vantrel
