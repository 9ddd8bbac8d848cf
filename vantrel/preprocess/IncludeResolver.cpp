// Where #include finds its file: beside the files of the include chain, in the -I folders,
// then in the folders above the top-level source. "\" is a separator like "/", and a name
// whose letter case differs from the file on disk is still found.
#include "PpState.h"

#include "vantrel/compiler/FsPath.h"

#include <algorithm>
#include <filesystem>

namespace vantrel::preprocess::detail {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

// Names are UTF-8 (PathFromUtf8), so a folder named in any script is found on Windows too.

// One step down from `dir`: the entry named `part`, or the one whose name differs only in
// letter case (the first in sorted order), or an empty path.
fs::path Step(const fs::path& dir, const std::string& part)
{
    std::error_code ec;
    fs::path exact = dir / PathFromUtf8(part);
    if (part == "." || part == ".." || fs::exists(exact, ec)) return exact;
    const std::string wanted = Lower(part);
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (Lower(name) == wanted) matches.push_back(name);
    }
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    return dir / PathFromUtf8(matches.front());
}

// The entry the parts lead to from base, whatever kind it is, or an empty path.
fs::path Find(const fs::path& base, const std::vector<std::string>& parts)
{
    fs::path at = base;
    for (const std::string& part : parts) {
        at = Step(at, part);
        if (at.empty()) return {};
    }
    return at;
}

// True for a regular file; for a folder, a pipe or a device found under the name, says so
// in notAFile (the first one only) and gives false.
bool IsFileToInclude(const fs::path& found, std::string& notAFile)
{
    if (found.empty()) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(found, ec);
    if (fs::is_regular_file(status)) return true;
    if (notAFile.empty() && !ec && fs::exists(status))
        notAFile = Printable(Utf8FromPath(found)) +
                   (fs::is_directory(status) ? " is a folder" : " is not a regular file (a pipe or a device)");
    return false;
}

// Where an include is looked for, in order: the folder of the including file and of each
// file above it in the chain (mod makers write paths relative to the file that started
// the chain), the -I folders, then each folder above the top-level source's, nearest
// first (paths relative to the addon's root). A leading "\" skips the chain's folders.
// Each folder once.
std::vector<fs::path> SearchFolders(const std::vector<std::string>& chain,
                                    const std::vector<std::string>& includeDirs, bool rooted)
{
    std::vector<fs::path> bases;
    std::vector<fs::path> keys;
    auto add = [&](fs::path base) {
        std::error_code ec;
        fs::path key = fs::absolute(base.empty() ? fs::path(".") : base, ec).lexically_normal();
        if (!key.empty() && !key.has_filename()) key = key.parent_path();
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
        keys.push_back(std::move(key));
        bases.push_back(std::move(base));
    };
    if (!rooted)
        for (const std::string& file : chain) add(PathFromUtf8(file).parent_path());
    for (const std::string& dir : includeDirs) add(PathFromUtf8(dir));
    if (!chain.empty()) {
        std::error_code ec;
        fs::path top = fs::absolute(PathFromUtf8(chain.back()), ec).lexically_normal().parent_path();
        for (fs::path up = top.parent_path(); !ec && !up.empty() && up != top; top = up, up = up.parent_path())
            add(up);
    }
    return bases;
}

} // namespace

std::string ResolveInclude(std::string_view name, const std::vector<std::string>& chain,
                           const std::vector<std::string>& includeDirs, TFolderCache& folders,
                           std::string& searched, std::string& notAFile)
{
    notAFile.clear();
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool rooted = path.starts_with('/');
    const bool absolute = path.size() > 2 && path[1] == ':' && path[2] == '/';  // a drive letter
    std::vector<std::string> parts;
    for (std::size_t i = 0; i <= path.size();) {
        const std::size_t slash = std::min(path.find('/', i), path.size());
        if (slash > i) parts.push_back(path.substr(i, slash - i));
        i = slash + 1;
    }
    if (parts.empty()) {
        searched = "nowhere (the name is empty)";
        return {};
    }
    if (absolute) {
        const fs::path found = Find(PathFromUtf8(parts[0] + "/"), {parts.begin() + 1, parts.end()});
        searched = "at that absolute path";
        return IsFileToInclude(found, notAFile) ? Utf8FromPath(found) : std::string();
    }
    searched.clear();
    std::string chainKey(rooted ? "\\" : "");
    for (const std::string& file : chain) chainKey.append(file).push_back('\0');
    auto cached = folders.find(chainKey);
    if (cached == folders.end()) cached = folders.emplace(chainKey, SearchFolders(chain, includeDirs, rooted)).first;
    const std::vector<fs::path>& bases = cached->second;
    for (const fs::path& base : bases) {
        const fs::path found = Find(base, parts);
        if (IsFileToInclude(found, notAFile)) return Utf8FromPath(found);
        searched += (searched.empty() ? "in " : ", ") + Printable(base.empty() ? "." : Utf8FromPath(base));
    }
    if (searched.empty()) searched = "nowhere: a leading \\ skips the folders of the including files";
    return {};
}

} // namespace vantrel::preprocess::detail
