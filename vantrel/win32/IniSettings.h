// The settings file through the system's profile-string functions (the wide ones: paths
// and values are UTF-8 here and may hold any character).
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <string>
#include <string_view>

namespace vantrel::win32 {

class TProfileIniFile final : public TSettingsFile {
public:
    explicit TProfileIniFile(std::string path) : path_(std::move(path)) {}
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) override;
    // Throws std::runtime_error("Unable to write to PATH") when the system refuses.
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;

private:
    std::string path_;
};

// The program file's path with its extension replaced by ".ini".
std::string SettingsPathFor(std::string_view programPath);

} // namespace vantrel::win32
