// The conversion host of the command line: keeps the status text of the current source
// and passes progress on to the console, only when its per-mille value changes.
#pragma once

#include "Console.h"

#include "vantrel/compiler/ConversionHost.h"

#include <string>

namespace vantrelc {

class TCliHost final : public vantrel::TConversionHost {
public:
    TCliHost(TConsole& console, int slot) : console_(console), slot_(slot) {}

    void RunStarted() override;
    void SetStatus(std::string_view text) override { status_.assign(text); }
    std::string GetStatus() override { return status_; }
    void SetProgressMax(std::int32_t n) override;
    void SetProgress(std::int32_t n) override;
    void ProcessMessages() override {}
    void RunFinished() override {}

private:
    TConsole& console_;
    int slot_;
    std::string status_;
    std::int32_t max_ = 0;
    int permille_ = 0;
};

} // namespace vantrelc
