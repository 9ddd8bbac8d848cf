// Where #include finds its file: next to the including file, then in each -I folder in
// order. "\" is a separator like "/", a leading one means the root of each -I folder, and
// a name whose letter case differs from the file on disk is still found.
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

fs::path Find(const fs::path& base, const std::vector<std::string>& parts)
{
    fs::path at = base;
    for (const std::string& part : parts) {
        at = Step(at, part);
        if (at.empty()) return {};
    }
    std::error_code ec;
    return fs::is_regular_file(at, ec) ? at : fs::path();
}

} // namespace

std::string ResolveInclude(std::string_view name, const std::string& includingPath,
                           const std::vector<std::string>& includeDirs, std::string& searched)
{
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
        return Utf8FromPath(found);
    }
    std::vector<fs::path> bases;
    if (!rooted) bases.push_back(PathFromUtf8(includingPath).parent_path());
    for (const std::string& dir : includeDirs) bases.push_back(PathFromUtf8(dir));
    searched.clear();
    for (const fs::path& base : bases) {
        const fs::path found = Find(base, parts);
        if (!found.empty()) return Utf8FromPath(found);
        searched += (searched.empty() ? "in " : ", ") + Printable(base.empty() ? "." : Utf8FromPath(base));
    }
    if (bases.empty()) searched = "nowhere: a leading \\ means the root of each -I folder, and none was given";
    return {};
}

} // namespace vantrel::preprocess::detail
