#include "OpenDialog.h"

#include "vantrel/support/Utf8.h"

#include <commdlg.h>

#include <vector>

namespace vantrel::win32 {

namespace {
// Room for any path the dialog can give back, long folder names included.
constexpr std::size_t kFileBufferSize = 32768;
} // namespace

std::string FilterString(const std::vector<TFileFilter>& entries)
{
    std::string filter;
    for (const TFileFilter& entry : entries) {
        filter += entry.Description;
        filter += '\0';
        filter += entry.Pattern;
        filter += '\0';
    }
    if (filter.empty()) filter += '\0';
    filter += '\0';
    return filter;
}

void TOpenDialogControl::SetFilter(const std::vector<TFileFilter>& entries) { filter_ = FilterString(entries); }

bool TOpenDialogControl::Execute()
{
    // The wide dialog: a folder may be named in any letters Windows allows.
    std::vector<wchar_t> file(kFileBufferSize, L'\0');
    WidenUtf8(fileName_).copy(file.data(), file.size() - 1);
    const std::wstring filter = WidenUtf8(filter_), initialDir = WidenUtf8(initialDir_);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    // Typed names need not exist; the form decides what a missing file means.
    ofn.Flags = OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameW(&ofn)) return false;
    fileName_ = Utf8FromWide(file.data());
    return true;
}

} // namespace vantrel::win32
