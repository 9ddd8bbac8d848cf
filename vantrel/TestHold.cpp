#include "TestHold.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vantrel {

TTestHold TestHoldFromEnvironment()
{
    const char* path = std::getenv("VANTREL_TEST_HOLD_RUN");
    return {path ? path : "", false};
}

void HoldWhileFileExists(const std::string& path, const std::function<void()>& handleEvents)
{
    std::error_code error;
    while (std::filesystem::exists(path, error)) {
        handleEvents();
        // Fifty looks a second keep the window responsive without spinning a core.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace vantrel
