#include "Cores.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

#include <windows.h>

namespace vantrel {

unsigned UsableCores()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace vantrel
