#include "DeviceNames.h"

#include <array>

namespace vantrel {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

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
        if (SameLetters(name, device)) return std::string(device);
    if (name.size() >= 4 && (SameLetters(name.substr(0, 3), "COM") || SameLetters(name.substr(0, 3), "LPT")) &&
        IsPortNumber(name.substr(3))) {
        std::string device(name);
        for (int i = 0; i < 3; ++i) device[i] = Upper(device[i]);
        return device;
    }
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
