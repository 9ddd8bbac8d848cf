// The one channel through which a conversion run reports to its user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The growable byte buffer every writer of the compiler appends to.
using TByty = std::vector<std::uint8_t>;

// Implemented by the window and by the command-line converter. Every call returns only
// once its effect has been made; all calls come from the thread that started the run.
class TConversionHost {
public:
    virtual void RunStarted() = 0;                    // busy: no second run, no new source
    virtual void SetStatus(std::string_view text) = 0; // the one-line status
    virtual std::string GetStatus() = 0;               // exactly the text last set
    virtual void SetProgressMax(std::int32_t n) = 0;   // progress range 0 .. n
    virtual void SetProgress(std::int32_t n) = 0;      // progress position
    virtual void ProcessMessages() = 0;                // handle pending events, never wait
    virtual void RunFinished() = 0;                    // idle again

protected:
    ~TConversionHost() = default;
};

// A host that shows nothing: for compiling in memory (benchmarks, fuzzing, --check).
class TSilentHost : public TConversionHost {
public:
    void RunStarted() override {}
    void SetStatus(std::string_view text) override { status_.assign(text); }
    std::string GetStatus() override { return status_; }
    void SetProgressMax(std::int32_t) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessMessages() override {}
    void RunFinished() override {}

private:
    std::string status_;
};

} // namespace vantrel
