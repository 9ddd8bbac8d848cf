#include "Paths.h"

#include "vantrel/text/AsciiCase.h"

namespace vantrel {

static std::size_t NameStart(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1])) return i;
    return 0;
}

std::string_view FileNamePart(std::string_view path) { return path.substr(NameStart(path)); }

std::string_view ExtensionOf(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string TargetPathFor(std::string_view sourcePath)
{
    const std::string_view ext = ExtensionOf(sourcePath);
    std::string target(sourcePath.substr(0, sourcePath.size() - ext.size()));
    target += ".bin";
    return target;
}

bool HasSourceExtension(std::string_view path) { return EqualsUpper(ExtensionOf(path), ".CPP"); }

std::string FolderOf(std::string_view path)
{
    const char separator = NativeSeparator();
    std::string folder(path.substr(0, NameStart(path)));
    if (folder.empty() || folder.back() != separator) folder += separator;
    return folder;
}

} // namespace vantrel
