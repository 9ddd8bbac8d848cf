// The names Windows keeps for its devices (NUL, CON, AUX, COM1, LPT1...): a file of such a
// name, with any extension, opens the device instead, so a read hangs on the console or
// gives nothing and a write vanishes.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The device a path's last part names ("NUL" for "mods\NUL.cpp"), or empty when none.
std::string ReservedDeviceName(std::string_view path);

// The same on Windows; elsewhere such names are ordinary files and this is always empty.
std::string DeviceNameHere(std::string_view path);

// The reason given when such a path is refused.
std::string ReservedDeviceReason(std::string_view device);

} // namespace vantrel
