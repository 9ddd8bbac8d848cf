#include "Sources.h"

#include "vantrel/support/DeviceNames.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/support/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace vantrelc {

namespace {

const char kNativeSeparator = vantrel::NativeSeparator();

TSourceItem ProblemItem(std::string display, std::string problem, int severity = 2)
{
    TSourceItem item;
    item.Display = std::move(display);
    item.Problem = std::move(problem);
    item.ProblemSeverity = severity;
    return item;
}

// True when the extension is that of the inputs: ".cpp", or ".bin" for decompiling, in any
// letter case.
bool IsInput(std::string_view path, bool decompile)
{
    if (!decompile) return vantrel::HasSourceExtension(path);
    std::string ext(vantrel::ExtensionOf(path));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bin";
}

// Where an input's output goes by default: the same path with ".bin", or ".cpp" for decompiling.
std::string TargetFor(const std::string& input, bool decompile)
{
    if (!decompile) return vantrel::TargetPathFor(input);
    const std::string_view ext = vantrel::ExtensionOf(input);
    return input.substr(0, input.size() - ext.size()) + ".cpp";
}

TSourceItem SourceItem(std::string display, std::string source, std::uintmax_t size, bool decompile)
{
    TSourceItem item;
    item.Display = std::move(display);
    item.Target = TargetFor(source, decompile);
    item.Source = std::move(source);
    item.Weight = size + 1;
    return item;
}

// A file found below a folder, before sorting: its path relative to the folder in '/'
// form (the sort key) and what became of it.
struct TFound {
    std::string Relative;
    TSourceItem Item;
};

// True when a path ends in a folder separator ('/' anywhere; '\' and "C:" on Windows),
// so a name can follow without one.
bool EndsInSeparator(const std::string& path)
{
    if (path.empty())
        return true;
    char last = path.back();
    return vantrel::IsPathSeparator(last) || vantrel::IsFolderSeparator(last);
}

// Display form of a path below a folder the user named: the folder as given, then the
// relative part written with the separator the user's own text uses.
std::string BelowFolder(const std::string& given, const std::string& relative)
{
    char separator = kNativeSeparator;
    if (given.find('/') != std::string::npos && given.find('\\') == std::string::npos)
        separator = '/';
    std::string display = given;
    if (!EndsInSeparator(display))
        display += separator;
    for (char c : relative)
        display += c == '/' ? separator : c;
    return display;
}

// The path of an entry named name inside folder, both UTF-8.
std::string JoinNarrow(const std::string& folder, const std::string& name)
{
    return EndsInSeparator(folder) ? folder + name : folder + kNativeSeparator + name;
}

// Why an entry of a folder cannot be looked at, or empty for one that vanished meanwhile.
std::string UnreadableEntry(const std::error_code& ec)
{
    if (ec == std::errc::no_such_file_or_directory) return {};
    return "Cannot read: " + ec.message();
}

// Collects the source files below folder (recursively). Folders reached through a link are
// not entered, so a link loop cannot make the walk endless; a folder that cannot be read
// is reported and the walk goes on with the rest.
void WalkFolder(const std::string& folder, const std::string& relative, const std::string& given,
                bool decompile, std::vector<TFound>& found)
{
    if (vantrel::TooLongToList(folder)) {
        found.push_back({relative, ProblemItem(relative.empty() ? given : BelowFolder(given, relative),
                                               "Cannot read folder: its path is longer than the 259 characters Windows lists")});
        return;
    }
    std::error_code ec;
    fs::directory_iterator it(vantrel::PathFromUtf8(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = vantrel::Utf8FromPath(entry.path().filename());
        std::string childRelative = relative.empty() ? name : relative + '/' + name;
        std::string child = JoinNarrow(folder, name);
        std::error_code statEc;
        const bool isLink = entry.is_symlink(statEc);
        if (statEc) {
            // Passed over, it could hide a whole folder of sources behind "no sources".
            if (const std::string problem = UnreadableEntry(statEc); !problem.empty())
                found.push_back({childRelative, ProblemItem(BelowFolder(given, childRelative), problem)});
            continue;
        }
        bool isFolder = !isLink && entry.is_directory(statEc);
        bool isSource = !isFolder && entry.is_regular_file(statEc) && IsInput(name, decompile);
        if (!isFolder && !isSource)
            continue;
        if (isFolder) {
            WalkFolder(child, childRelative, given, decompile, found);
        } else {
            std::uintmax_t size = entry.file_size(statEc);
            found.push_back({childRelative, SourceItem(BelowFolder(given, childRelative), child,
                                                       statEc ? 0 : size, decompile)});
            found.back().Item.FoundInFolder = true;
        }
    }
    if (ec) {
        std::string display = relative.empty() ? given : BelowFolder(given, relative);
        found.push_back({relative, ProblemItem(display, "Cannot read folder: " + ec.message())});
    }
}

void AddFolder(const std::string& given, const std::string& native, bool hasOutput, bool decompile,
               std::vector<TSourceItem>& items)
{
    if (hasOutput) {
        items.push_back(ProblemItem(given, "is a folder; -o takes a single source file"));
        return;
    }
    std::vector<TFound> found;
    WalkFolder(native, "", given, decompile, found);
    std::stable_sort(found.begin(), found.end(),
                     [](const TFound& a, const TFound& b) { return a.Relative < b.Relative; });
    if (found.empty())
        items.push_back(ProblemItem(given, decompile ? "no binarized configs (.bin) below this folder"
                                                     : "no source configs (.cpp) below this folder", 0));
    for (TFound& f : found)
        items.push_back(std::move(f.Item));
}

// True when target names the same existing file as source: writing it would destroy the
// source.
bool SameFile(const std::string& source, const std::string& target)
{
    std::error_code ec;
    return fs::equivalent(vantrel::PathFromUtf8(source), vantrel::PathFromUtf8(target), ec) && !ec;
}

void AddFile(const std::string& given, const std::string& native, const fs::file_status& status,
             const TCliOptions& options, std::vector<TSourceItem>& items)
{
    // A pipe would wait for a writer, a device could give bytes without end.
    if (!fs::is_regular_file(status)) {
        items.push_back(ProblemItem(given, "not a regular file (a pipe or a device); only files are read"));
        return;
    }
    // A source named by itself is read whatever its extension (description.ext, .hpp):
    // only folders stand for their .cpp files alone.
    if (options.Decompile && !IsInput(native, true)) {
        items.push_back(ProblemItem(given, "not a binarized config (the name must end in .bin)"));
        return;
    }
    std::error_code ec;
    std::uintmax_t size = fs::file_size(vantrel::PathFromUtf8(native), ec);
    TSourceItem item = SourceItem(given, native, ec ? 0 : size, options.Decompile);
    if (!options.Output && !options.Decompile && SameFile(item.Source, item.Target)) {
        items.push_back(ProblemItem(given, "its binarized config would replace the file itself (a .bin is decompiled with -d)"));
        return;
    }
    if (options.Output && (*options.Output != "-" || options.Decompile)) {
        item.Target = *options.Output == "-" ? "-" : NativePath(*options.Output);
        if (item.Target != "-" && SameFile(item.Source, item.Target)) {
            items.push_back(ProblemItem(given, "-o " + *options.Output + " is the source itself"));
            return;
        }
    }
    items.push_back(std::move(item));
}

// Two different sources that write one target: whichever ran last would win without a word.
// Every item of such a target is refused, naming another one; one source given twice is no
// collision (the batch converts it twice, in order).
void RefuseSharedTargets(std::vector<TSourceItem>& items)
{
    std::map<std::string, std::vector<std::size_t>> byTarget;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Problem.empty() && items[i].Target != "-") byTarget[TargetKey(items[i].Target)].push_back(i);
    for (const auto& [key, indexes] : byTarget) {
        const std::size_t first = indexes.front();
        const bool oneSource = std::all_of(indexes.begin(), indexes.end(),
                                           [&](std::size_t i) { return SameFile(items[first].Source, items[i].Source); });
        if (oneSource) continue;
        for (std::size_t i : indexes) {
            const TSourceItem& other = items[i == first ? indexes[1] : first];
            items[i].Problem = "writes " + items[i].Target + ", as " + other.Display +
                               " does; neither is converted";
            items[i].ProblemSeverity = 2;
        }
    }
}

} // namespace

std::string TargetKey(const std::string& target)
{
    return vantrel::FilePathKey(target);
}

std::string NativePath(std::string path)
{
    return vantrel::WithNativeSeparators(std::move(path));
}

std::vector<TSourceItem> CollectSources(const TCliOptions& options)
{
    std::vector<TSourceItem> items;
    for (const std::string& given : options.Paths) {
        std::string native = NativePath(given);
        // Asked about such a name, Windows answers for the device, not the file.
        if (std::string device = vantrel::DeviceNameHere(native); !device.empty()) {
            items.push_back(ProblemItem(given, vantrel::ReservedDeviceReason(device)));
            continue;
        }
        std::error_code ec;
        fs::file_status status = fs::status(vantrel::PathFromUtf8(native), ec);
        if (ec || !fs::exists(status)) {
            std::string reason = ec ? ec.message()
                                    : std::make_error_code(std::errc::no_such_file_or_directory)
                                          .message();
            items.push_back(ProblemItem(given, reason));
        } else if (fs::is_directory(status)) {
            AddFolder(given, native, options.Output.has_value(), options.Decompile, items);
        } else {
            AddFile(given, native, status, options, items);
        }
    }
    RefuseSharedTargets(items);
    return items;
}

} // namespace vantrelc
