#include "vantrel/win32/IniSettings.h"

#include "vantrel/compiler/Paths.h"
#include "vantrel/win32/GdiHandles.h"

#include <stdexcept>
#include <vector>

namespace vantrel::win32 {

std::string SettingsPathFor(std::string_view programPath)
{
    std::string path(programPath.substr(0, programPath.size() - ExtensionOf(programPath).size()));
    return path + ".ini";
}

std::string TProfileIniFile::ReadString(std::string_view section, std::string_view key,
                                        std::string_view def)
{
    const std::string sectionZ(section), keyZ(key), defZ(def);
    // The call cuts a long value to the buffer and says so by filling it to the last byte
    // but one; grow until the value fits.
    std::vector<char> buffer(2048);
    for (;;) {
        const DWORD length =
            GetPrivateProfileStringA(sectionZ.c_str(), keyZ.c_str(), defZ.c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer.size()), path_.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20))
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

void TProfileIniFile::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value)
{
    const std::string sectionZ(section), keyZ(key), valueZ(value);
    if (!WritePrivateProfileStringA(sectionZ.c_str(), keyZ.c_str(), valueZ.c_str(), path_.c_str()))
        throw std::runtime_error("Unable to write to " + path_);
}

} // namespace vantrel::win32
