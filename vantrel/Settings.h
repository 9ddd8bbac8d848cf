// The settings file: a small INI reader/writer of our own, and where the file lives on Linux.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <memory>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr char kSettingsSection[] = "STARTUP";
inline constexpr char kSettingsLastPath[] = "LastPath";
inline constexpr char kSettingsGameReading[] = "GameReading";  // "1": game reading on

// An INI file read and written one value at a time. Reading is tolerant (missing file,
// section or key give the default; stray lines are ignored); writing replaces or adds one
// key and leaves every other line as it was, then replaces the file in one step.
class TIniFile : public TSettingsFile {
public:
    explicit TIniFile(std::string path) : path_(std::move(path)) {}
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) override;
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The pure text step of WriteString: the file's text with the one key replaced or added.
std::string IniWithValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);
// The pure text step of ReadString.
std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view def);

// $XDG_CONFIG_HOME/vantrel/vantrel.ini, or ~/.config/vantrel/vantrel.ini when that is unset
// or not absolute; empty when neither variable gives a folder.
std::string XdgSettingsPath(const char* xdgConfigHome, const char* home);

} // namespace vantrel
