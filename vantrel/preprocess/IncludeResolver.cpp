// Where #include finds its file: beside the files of the include chain, in the -I folders,
// then in the folder above the top-level source (the mod's root). "\" is a separator like
// "/", and a name whose letter case differs from the file on disk is still found. A mod
// comes from strangers: what it includes must lie in those folders (judged on the real
// path, after ".." and links), and the folder above the source is never a file system's
// root or a home folder, and gives no hidden file.
#include "PpState.h"

#include "vantrel/support/FsPath.h"
#include "vantrel/support/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <filesystem>
#include <unordered_map>

namespace vantrel::preprocess::detail {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

// Names are UTF-8 (PathFromUtf8), so a folder named in any script is found on Windows too.

// The names in dir by their lower-case form, the first in sorted order for each.
std::unordered_map<std::string, std::string> CaselessNames(const fs::path& dir)
{
    std::unordered_map<std::string, std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = Utf8FromPath(it->path().filename());
        auto [at, added] = names.try_emplace(Lower(name), name);
        if (!added && name < at->second) at->second = std::move(name);
    }
    return names;
}

// One step down from `dir`: the entry named `part`, or the one whose name differs only in
// letter case (the first in sorted order), or an empty path. With a cache, each folder is
// listed once.
fs::path Step(const fs::path& dir, const std::string& part, TFolderCache* cache = nullptr)
{
    std::error_code ec;
    fs::path exact = dir / PathFromUtf8(part);
    if (part == "." || part == ".." || fs::exists(exact, ec)) return exact;
    std::unordered_map<std::string, std::string> listed;
    const std::unordered_map<std::string, std::string>* names = &listed;
    if (cache) {
        const std::string key = Utf8FromPath(dir);
        auto it = cache->CaselessNames.find(key);
        if (it == cache->CaselessNames.end()) it = cache->CaselessNames.emplace(key, CaselessNames(dir)).first;
        names = &it->second;
    } else {
        listed = CaselessNames(dir);
    }
    const auto match = names->find(Lower(part));
    if (match == names->end()) return {};
    return dir / PathFromUtf8(match->second);
}

// The entry the parts lead to from base, whatever kind it is, or an empty path.
fs::path Find(const fs::path& base, const std::vector<std::string>& parts, TFolderCache* cache = nullptr)
{
    fs::path at = base;
    for (const std::string& part : parts) {
        at = Step(at, part, cache);
        if (at.empty()) return {};
    }
    return at;
}

// True for a regular file; for a folder, a pipe or a device found under the name, says so
// in r.NotAFile (the first one only) and gives false.
bool IsFileToInclude(const fs::path& found, TResolvedInclude& r)
{
    if (found.empty()) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(found, ec);
    if (fs::is_regular_file(status)) return true;
    if (r.NotAFile.empty() && !ec && fs::exists(status)) {
        r.Device = !fs::is_directory(status);
        r.NotAFile = Printable(Utf8FromPath(found)) + (r.Device ? " is a pipe or a device" : " is a folder");
    }
    return false;
}

// ---------------------------------------------------------------- the folders a mod may read

// The real path of an entry, one spelling per file (see FilePathKey).
std::string RealKey(const fs::path& path) { return FilePathKey(Utf8FromPath(path)); }

// True when the real path `key` is the folder `folder` or lies below it.
bool Within(std::string_view key, std::string_view folder)
{
    if (folder.empty() || !key.starts_with(folder)) return false;
    return key.size() == folder.size() || IsFolderSeparator(folder.back()) || IsFolderSeparator(key[folder.size()]);
}

// A part that starts with "." (".env", ".git"), other than "." and "..".
bool IsHidden(std::string_view part) { return part.size() > 1 && part[0] == '.' && part != ".."; }

// True when a part of `key` below `folder` (which holds it) is hidden.
bool HiddenBelow(std::string_view key, std::string_view folder)
{
    std::string_view rest = key.substr(std::min(folder.size(), key.size()));
    while (!rest.empty()) {
        std::size_t i = 0;
        while (i < rest.size() && IsFolderSeparator(rest[i])) ++i;
        std::size_t j = i;
        while (j < rest.size() && !IsFolderSeparator(rest[j])) ++j;
        if (IsHidden(rest.substr(i, j - i))) return true;
        rest.remove_prefix(j);
    }
    return false;
}

// The folder above the top-level source's folder, with its real path in key; empty when it
// is a file system's root, a home folder or a folder that holds one (/home, C:\Users).
fs::path FolderAbove(const std::string& top, std::string& key)
{
    key.clear();
    std::error_code ec;
    const fs::path folder = fs::absolute(PathFromUtf8(top), ec).lexically_normal().parent_path();
    if (ec) return {};
    fs::path above = folder.parent_path();
    if (above.empty() || above == folder || !above.has_relative_path()) return {};
    std::string real = RealKey(above);
    if (!PathFromUtf8(real).has_relative_path()) return {};
    for (const fs::path& home : HomeFolders())
        if (Within(RealKey(home), real)) return {};
    key = std::move(real);
    return above;
}

// The folders every chain of the run shares, worked out at its first include: the real paths
// of the top-level source's folder and of the -I folders, and the folder above the source.
void LearnRunFolders(const std::string& top, const std::vector<std::string>& includeDirs, TFolderCache& cache)
{
    if (cache.RunKnown) return;
    const fs::path folder = PathFromUtf8(top).parent_path();
    cache.Trusted.push_back(RealKey(folder.empty() ? fs::path(".") : folder));
    for (const std::string& dir : includeDirs) cache.Trusted.push_back(RealKey(PathFromUtf8(dir)));
    cache.Above = FolderAbove(top, cache.AboveKey);
    cache.RunKnown = true;
}

// Where an include is looked for, in order: the folder of the including file and of each
// file above it in the chain (mod makers write paths relative to the file that started
// the chain), the -I folders, then the folder above the top-level source (paths relative
// to the addon's root). A leading "\" skips the chain's folders. Each folder once.
TSearchFolders SearchFolders(const std::vector<std::string>& chain, const std::vector<std::string>& includeDirs,
                             bool rooted, const TFolderCache& cache)
{
    TSearchFolders found;
    std::vector<fs::path>& bases = found.Bases;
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
    found.Own = bases.size();
    if (!cache.Above.empty()) add(cache.Above);
    return found;
}

// True when the real path `key` of a file found lies in a folder the run may read: the
// top-level source's or an -I one, wherever they are, or the folder above the source
// outside its hidden parts. (Every folder of a chain lies in one of them.)
bool MayRead(const std::string& key, const TFolderCache& cache)
{
    for (const std::string& folder : cache.Trusted)
        if (Within(key, folder)) return true;
    return Within(key, cache.AboveKey) && !HiddenBelow(key, cache.AboveKey);
}

// Why a file found outside the folders of the search is not taken, and how to allow it.
std::string OutsideReason(const fs::path& found)
{
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(found, ec);
    if (ec || folder.empty()) folder = fs::absolute(found, ec).lexically_normal();
    std::string shown = Printable(Utf8FromPath(folder.parent_path()));
    const std::string option = shown.find(' ') == std::string::npos ? shown : "\"" + shown + "\"";
    return "leads to " + shown + ", outside the folders searched; -I " + option + " allows it";
}

// ---------------------------------------------------------------- near names

std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // Levenshtein with a swap of two neighbours as one edit, on three rows.
    std::vector<std::size_t> before(b.size() + 1), row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) next[j] = std::min(next[j], before[j - 2] + 1);
        }
        std::swap(before, row);
        std::swap(row, next);
    }
    return row[b.size()];
}

// The files (or folders) in dir, sorted; each entry looked at spends one of budget, so that
// a missing include next to a huge folder costs no more than a moment.
std::vector<std::string> Names(const fs::path& dir, bool folders, std::size_t& budget)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end && budget > 0;
         it.increment(ec), --budget) {
        std::error_code kind;
        if (folders ? it->is_directory(kind) : it->is_regular_file(kind)) names.push_back(Utf8FromPath(it->path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file name in dir that differs from `name` by a letter or two (not in letter case alone,
// which the search itself takes) and that the include may read, or empty.
template <typename TMayRead>
std::string NearFile(const fs::path& dir, const std::string& name, std::size_t& budget, const TMayRead& mayRead)
{
    const std::string wanted = Lower(name);
    const std::size_t most = wanted.size() <= 4 ? 1 : 2;
    std::string best;
    std::size_t bestDistance = most + 1;
    for (const std::string& candidate : Names(dir, false, budget)) {
        // Lengths further apart than that are further apart in edits too; and a name of a
        // megabyte is not measured against each of thousands of files.
        if (candidate.size() + most < wanted.size() || wanted.size() + most < candidate.size()) continue;
        const std::size_t d = EditDistance(Lower(candidate), wanted);
        if (d > 0 && d < bestDistance && mayRead(dir / PathFromUtf8(candidate))) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

// What a name that was not found most likely meant. In the mod maker's own folders (the
// first `own` bases: the chain's and the -I ones), in the search's order: a file beside the
// one looked for whose name differs by a letter or two, else the same file name in another
// folder (a search folder itself or one folder below it). Only then the folder above the
// source, where other mods lie and a look-alike is chance: it is only asked for a near file
// in the folders the name spells out (the addon root's "inc\..."). Never a file the include
// may not read (mayRead). Written as the name was, with its separator; empty when none.
template <typename TMayRead>
std::string NearName(std::span<const fs::path> bases, std::size_t own, const std::vector<std::string>& parts,
                     char separator, const TMayRead& mayRead)
{
    const std::vector<std::string> folders(parts.begin(), parts.end() - 1);
    std::size_t budget = 4096;
    const auto written = [&](const std::vector<std::string>& path) {
        std::string text;
        for (const std::string& part : path) text += (text.empty() ? "" : std::string(1, separator)) + part;
        return text;
    };
    const auto nearIn = [&](std::span<const fs::path> searched) -> std::string {
        for (const fs::path& base : searched) {
            fs::path dir = base;
            bool there = true;
            for (const std::string& folder : folders) {
                std::error_code ec;
                dir = Step(dir, folder);
                there = !dir.empty() && fs::is_directory(dir, ec);
                if (!there) break;
            }
            if (!there) continue;
            const std::string near = NearFile(dir, parts.back(), budget, mayRead);
            if (!near.empty()) {
                std::vector<std::string> path = folders;
                path.push_back(near);
                return written(path);
            }
        }
        return {};
    };
    const auto isFile = [&](const fs::path& found) {
        std::error_code ec;
        return !found.empty() && fs::is_regular_file(found, ec) && mayRead(found);
    };
    const std::span<const fs::path> mine = bases.first(std::min(own, bases.size()));
    if (std::string near = nearIn(mine); !near.empty()) return near;
    for (const fs::path& base : mine) {
        if (!folders.empty() && isFile(Find(base, {parts.back()}))) return parts.back();
        for (const std::string& sub : Names(base, true, budget))
            if (isFile(Find(base / PathFromUtf8(sub), {parts.back()})) && std::vector<std::string>{sub} != folders)
                return written({sub, parts.back()});
    }
    return folders.empty() ? std::string() : nearIn(bases.subspan(mine.size()));
}

} // namespace

TResolvedInclude ResolveInclude(std::string_view name, const std::vector<std::string>& chain,
                                const std::vector<std::string>& includeDirs, TFolderCache& folders)
{
    TResolvedInclude r;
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
        r.Searched = "the name is empty";
        return r;
    }
    if (!chain.empty()) LearnRunFolders(chain.back(), includeDirs, folders);
    std::string chainKey(rooted ? "\\" : "");
    for (const std::string& file : chain) chainKey.append(file).push_back('\0');
    auto cached = folders.Chains.find(chainKey);
    if (cached == folders.Chains.end())
        cached = folders.Chains.emplace(chainKey, SearchFolders(chain, includeDirs, rooted, folders)).first;
    const TSearchFolders& search = cached->second;
    // The file found, if the include may read it; else why not.
    const auto take = [&](const fs::path& found) {
        r.Key = RealKey(found);
        if (MayRead(r.Key, folders)) {
            r.Path = Utf8FromPath(found);
        } else {
            r.Key.clear();
            r.Outside = true;
            r.Searched = OutsideReason(found);
        }
        return r;
    };
    if (absolute) {
        const fs::path found = Find(PathFromUtf8(parts[0] + "/"), {parts.begin() + 1, parts.end()}, &folders);
        r.Searched = "tried the absolute path " + Printable(path);
        return IsFileToInclude(found, r) ? take(found) : r;
    }
    // The folder above the source gives no hidden file (.env, .git\config).
    const bool hidden = std::any_of(parts.begin(), parts.end(), [](const std::string& part) { return IsHidden(part); });
    const std::span<const fs::path> bases =
        std::span(search.Bases).first(hidden ? std::min(search.Own, search.Bases.size()) : search.Bases.size());
    fs::path relative;
    for (const std::string& part : parts) relative /= PathFromUtf8(part);
    for (const fs::path& base : bases) {
        const fs::path found = Find(base, parts, &folders);
        if (IsFileToInclude(found, r)) return take(found);
        r.Searched += (r.Searched.empty() ? "tried " : ", ") + Printable(Utf8FromPath((base / relative).lexically_normal()));
    }
    if (r.Searched.empty()) r.Searched = "looked nowhere: a leading \\ skips the folders of the including files";
    if (bases.size() < search.Bases.size())
        r.Searched += "; the folder above the source (" + Printable(Utf8FromPath(search.Bases.back())) + ") gives no hidden file";
    // Mod makers write "\\"; a name written with "/" gets its near name so too.
    const auto mayRead = [&](const fs::path& candidate) { return MayRead(RealKey(candidate), folders); };
    const std::string near =
        NearName(bases, search.Own, parts, name.find('/') != std::string_view::npos ? '/' : '\\', mayRead);
    if (!near.empty()) r.Searched += "; did you mean \"" + Printable(near) + "\"?";
    return r;
}

} // namespace vantrel::preprocess::detail

namespace vantrel::preprocess {

std::string IncludeFolderAbove(const std::string& topPath)
{
    std::string key;
    return Utf8FromPath(detail::FolderAbove(topPath, key));
}

std::string FindInclude(std::string_view name, const std::string& includingFile,
                        const std::vector<std::string>& includeDirs)
{
    detail::TFolderCache folders;
    return detail::ResolveInclude(name, {includingFile}, includeDirs, folders).Path;
}

std::vector<std::string> OwnIncludeFolders(const std::string& includingFile, const std::vector<std::string>& includeDirs)
{
    const detail::TSearchFolders found = detail::SearchFolders({includingFile}, includeDirs, false, {});
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < found.Own; ++i) folders.push_back(Utf8FromPath(found.Bases[i]));
    return folders;
}

} // namespace vantrel::preprocess
