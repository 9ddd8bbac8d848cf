#include "IniSettings.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/Paths.h"
#include "vantrel/support/Utf8.h"
#include "GdiHandles.h"

#include <stdexcept>
#include <vector>

namespace vantrel::win32 {

namespace {

// True when the system's narrow functions could store the text: every character has its
// own byte in the ANSI code page.
bool FitsAnsiCodePage(const std::wstring& text)
{
    if (text.empty() || GetACP() == CP_UTF8) return true;
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &lossy);
    return length > 0 && !lossy;
}

// The file is already in UTF-16 (little-endian, with its mark), in which the profile
// functions keep any character.
bool IsUtf16File(const std::string& path)
{
    try {
        const std::string bytes = ReadWholeFile(path);
        return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    } catch (const TFileError&) {
        return false;
    }
}

// Rewrites the file (an ANSI one, or none) in UTF-16 with its mark, keeping every line.
void ConvertToUtf16(const std::string& path)
{
    std::string ansi;
    try {
        ansi = ReadWholeFile(path);
    } catch (const TFileError&) {
        // no file yet: it starts empty
    }
    std::wstring text(static_cast<std::size_t>(
                          MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), text.data(),
                        static_cast<int>(text.size()));
    std::vector<unsigned char> bytes{0xFF, 0xFE};
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(c) >> 8));
    }
    SaveReplacing(path, bytes);
}

} // namespace

std::string SettingsPathFor(std::string_view programPath)
{
    std::string path(programPath.substr(0, programPath.size() - ExtensionOf(programPath).size()));
    return path + ".ini";
}

std::string TProfileIniFile::ReadString(std::string_view section, std::string_view key,
                                        std::string_view def)
{
    const std::wstring sectionW = WidenUtf8(section), keyW = WidenUtf8(key), defW = WidenUtf8(def),
                       pathW = WidenUtf8(path_);
    // The call cuts a long value to the buffer and says so by filling it to the last
    // character but one; grow until the value fits.
    std::vector<wchar_t> buffer(2048);
    for (;;) {
        const DWORD length =
            GetPrivateProfileStringW(sectionW.c_str(), keyW.c_str(), defW.c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer.size()), pathW.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20))
            return Utf8FromWide({buffer.data(), length});
        buffer.resize(buffer.size() * 2);
    }
}

// A value the ANSI code page holds is written just as the narrow functions wrote it, so such
// a settings file stays byte for byte what it was. Any other value needs the file in UTF-16
// first: the profile functions write an ANSI file in ANSI and keep a UTF-16 one in UTF-16.
void TProfileIniFile::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value)
{
    const std::wstring sectionW = WidenUtf8(section), keyW = WidenUtf8(key), valueW = WidenUtf8(value),
                       pathW = WidenUtf8(path_);
    try {
        if (!FitsAnsiCodePage(valueW) && !IsUtf16File(path_)) ConvertToUtf16(path_);
    } catch (const TFileError&) {
        throw std::runtime_error("Unable to write to " + path_);
    }
    if (!WritePrivateProfileStringW(sectionW.c_str(), keyW.c_str(), valueW.c_str(), pathW.c_str()))
        throw std::runtime_error("Unable to write to " + path_);
}

} // namespace vantrel::win32
