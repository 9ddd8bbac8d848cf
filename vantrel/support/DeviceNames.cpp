#include "DeviceNames.h"

#include "vantrel/text/AsciiCase.h"

#include <array>

namespace vantrel {

namespace {

// COM and LPT take a digit, or one of the superscripts one to three (UTF-8).
bool IsPortNumber(std::string_view rest)
{
    if (rest.size() == 1) return rest[0] >= '0' && rest[0] <= '9';
    return rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3";
}

} // namespace

std::string ReservedDeviceName(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Windows reads only the part before the first dot, and drops trailing spaces from it.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);

    static constexpr std::array<std::string_view, 6> plain{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : plain)
        if (EqualsUpper(name, device)) return std::string(device);
    for (std::string_view port : {"COM", "LPT"})
        if (StartsWithUpper(name, 0, port) && IsPortNumber(name.substr(3))) return std::string(port) + std::string(name.substr(3));
    return {};
}

std::string DeviceNameHere(std::string_view path)
{
#ifdef _WIN32
    return ReservedDeviceName(path);
#else
    (void)path;
    return {};
#endif
}

std::string ReservedDeviceReason(std::string_view device)
{
    return "its name is " + std::string(device) +
           ", a reserved device name of Windows (with any extension it means the device, not a file); rename the file";
}

} // namespace vantrel
