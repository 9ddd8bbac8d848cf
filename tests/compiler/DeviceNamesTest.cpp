// The device names of Windows, which a file name may not take with any extension.
#include "vantrel/support/DeviceNames.h"

#include <gtest/gtest.h>

namespace {

struct TDeviceCase {
    const char* path;
    const char* device; // empty: an ordinary name
};

TEST(DeviceNames, ReservedNamesInAnyCaseWithAnyExtension)
{
    const TDeviceCase cases[] = {
        {"NUL.cpp", "NUL"},          {"nul", "NUL"},
        {"CON.cpp", "CON"},          {"mods\\addon\\Aux.h", "AUX"},
        {"/home/me/prn.bin", "PRN"}, {"COM1.cpp", "COM1"},
        {"lpt9.tar.gz", "LPT9"},     {"COM0.cpp", "COM0"},
        {"NUL .cpp", "NUL"},         {"com\xC2\xB9.cpp", "COM\xC2\xB9"},
        {"conin$.cpp", "CONIN$"},    {"C:NUL.cpp", "NUL"},
        {"NULL.cpp", ""},            {"console.cpp", ""},
        {"COM10.cpp", ""},           {"LPT.cpp", ""},
        {"nul\\config.cpp", ""},     {"config.cpp", ""},
        {"xCON.cpp", ""},            {"", ""},
    };
    for (const TDeviceCase& c : cases)
        EXPECT_EQ(vantrel::ReservedDeviceName(c.path), c.device) << c.path;
}

} // namespace
