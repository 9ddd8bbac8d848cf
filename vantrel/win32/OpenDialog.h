// The common open-file dialog with its filter entries.
#pragma once

#include "vantrel/toolkit/Toolkit.h"
#include "GdiHandles.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::win32 {

// The dialog's filter: each entry's description and pattern, each ended by a zero byte,
// then one more.
std::string FilterString(const std::vector<TFileFilter>& entries);

class TOpenDialogControl final : public TOpenDialog {
public:
    explicit TOpenDialogControl(HWND owner) : owner_(owner) {}
    void SetFilter(const std::vector<TFileFilter>& entries) override;
    std::string InitialDir() const override { return initialDir_; }
    void SetInitialDir(std::string_view folder) override { initialDir_.assign(folder); }
    std::string FileName() const override { return fileName_; }
    void SetFileName(std::string_view name) override { fileName_.assign(name); }
    bool Execute() override;

private:
    HWND owner_;
    std::string filter_ = std::string(2, '\0');  // UTF-8, widened for the dialog
    std::string initialDir_;
    std::string fileName_;
};

} // namespace vantrel::win32
