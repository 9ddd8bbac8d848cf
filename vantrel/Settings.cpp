#include "Settings.h"

#include "vantrel/text/AsciiCase.h"
#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vantrel {

namespace {

// ---- reading the text -------------------------------------------------------------------

// One line of the file, without its line end.
struct TLine {
    std::string_view Text;
    std::size_t Begin = 0;  // offset of the line in the file text
    std::size_t End = 0;    // offset just after its line end
};

std::vector<TLine> SplitLines(std::string_view text)
{
    std::vector<TLine> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({line, pos, next});
        pos = next;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Section and key names compare without regard to ASCII letter case, as Windows does.
bool SameName(std::string_view a, std::string_view b) { return EqualsAsciiCaseless(a, b); }

// The name of a section line "[name]", or false for any other line.
bool SectionName(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// The key and value of a line "key=value"; false for comments and lines without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string_view WithoutBom(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// ---- the file ---------------------------------------------------------------------------

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes the text beside the file and moves it over the file in one step (the safe save).
bool ReplaceFile(const std::string& path, std::string_view text)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = PathFromUtf8(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    try {
        TReplacingFile file(path);
        file.Write(text);
        file.Commit();
    } catch (const TFileError&) {
        return false;
    }
    return true;
}

} // namespace

// ---- the text steps ---------------------------------------------------------------------

std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view def)
{
    bool inSection = false;
    for (const TLine& line : SplitLines(WithoutBom(text))) {
        std::string_view name, k, v;
        if (SectionName(line.Text, name))
            inSection = SameName(name, section);
        else if (inSection && KeyValue(line.Text, k, v) && SameName(k, key))
            return std::string(v);
    }
    return std::string(def);
}

std::string IniWithValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value)
{
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::vector<TLine> lines = SplitLines(text);
    // Where the section's last key line ends, if the section is there.
    bool inSection = false, found = false;
    std::size_t insertAt = 0;
    for (const TLine& line : lines) {
        std::string_view name, k, v;
        if (SectionName(line.Text, name)) {
            if (found) break;  // only the first section of that name is used
            inSection = SameName(name, section);
            if (inSection) {
                found = true;
                insertAt = line.End;
            }
        } else if (inSection && KeyValue(line.Text, k, v)) {
            if (SameName(k, key)) {
                std::string out(text.substr(0, line.Begin));
                out += entry;
                out += text.substr(line.Begin + line.Text.size());
                return out;
            }
            insertAt = line.End;
        }
    }
    std::string out;
    if (found) {
        out.assign(text.substr(0, insertAt));
        if (!out.empty() && out.back() != '\n') out += eol;
        out += entry;
        out += eol;
        out += text.substr(insertAt);
        return out;
    }
    out.assign(text);
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty()) out += eol;
    out += "[";
    out += section;
    out += "]";
    out += eol;
    out += entry;
    out += eol;
    return out;
}

// ---- TIniFile ---------------------------------------------------------------------------

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def)
{
    std::string text;
    if (!ReadText(path_, text)) return std::string(def);
    return IniValue(text, section, key, def);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break in the value would split it into lines of their own (a folder name may
    // hold one on Linux), so such a value is refused rather than written wrongly.
    const bool storable = value.find_first_of("\r\n") == std::string_view::npos;
    std::string text;
    std::error_code ec;
    const bool exists = std::filesystem::exists(PathFromUtf8(path_), ec);
    if (!storable || (exists && !ReadText(path_, text)) ||
        !ReplaceFile(path_, IniWithValue(text, section, key, value)))
        throw std::runtime_error("Unable to write to " + path_);
}

std::string XdgSettingsPath(const char* xdgConfigHome, const char* home)
{
    std::string folder;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        folder = xdgConfigHome;
    else if (home && home[0] != '\0')
        folder = std::string(home) + "/.config";
    else
        return {};
    if (folder.back() != '/') folder += '/';
    return folder + "vantrel/vantrel.ini";
}

} // namespace vantrel
