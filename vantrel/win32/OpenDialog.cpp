#include "vantrel/win32/OpenDialog.h"

#include <commdlg.h>

#include <vector>

namespace vantrel::win32 {

namespace {
// Room for any path the dialog can give back, long folder names included.
constexpr std::size_t kFileBufferSize = 32768;
} // namespace

std::string FilterString(std::string_view description, std::string_view pattern)
{
    std::string filter(description);
    filter += '\0';
    filter += pattern;
    filter += '\0';
    filter += '\0';
    return filter;
}

void TOpenDialogControl::SetFilter(std::string_view description, std::string_view pattern)
{
    filter_ = FilterString(description, pattern);
}

bool TOpenDialogControl::Execute()
{
    std::vector<char> file(kFileBufferSize, '\0');
    fileName_.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter_.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
    // Typed names need not exist; the form decides what a missing file means.
    ofn.Flags = OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameA(&ofn)) return false;
    fileName_ = file.data();
    return true;
}

} // namespace vantrel::win32
