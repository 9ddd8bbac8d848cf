// Shared pieces of the limits tests: a private folder, compiling a text in memory, a host
// that remembers the run, and what the test binary runs under.
#pragma once

#include "vantrel/decompile/BinReader.h"
#include "vantrel/compiler/Converter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace vantrel::limits {

// Built with AddressSanitizer: several times slower and with several times the memory.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// A fresh folder of its own for each test, removed with everything in it.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // The names in the folder, for checking that nothing appeared or vanished.
    std::set<std::string> Listing() const;

private:
    std::filesystem::path path_;
};

struct TCompileOutcome {
    bool Ok = false;
    std::string Status;
    TByty Out;
};

// Loads the bytes as a file's contents and compiles them with root name "limits.bin".
TCompileOutcome Compile(std::string bytes);

// Reads compiled bytes back; fails the calling test when they do not read.
TBinConfig ReadBack(const TByty& out);

std::string Repeat(std::string_view piece, std::size_t times);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

struct TBigRun {
    bool Compiled = false;
    std::size_t OutputSize = 0;
    std::size_t PeakGrowth = 0;  // bytes the run added to the process's peak resident size
};

// The work, measured on its own: in a child process where available, whose peak is reset
// first, so nothing the test binary did before counts. Where it is not (Windows), the work
// runs here and PeakGrowth stays 0.
TBigRun Measured(const std::function<TBigRun()>& run);

// Remembers what a run showed, and whether it closed its busy display.
class TRecordingHost final : public TConversionHost {
public:
    void RunStarted() override { ++Started; }
    void SetStatus(std::string_view text) override { Status.assign(text); }
    std::string GetStatus() override { return Status; }
    void SetProgressMax(std::int32_t) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessMessages() override {}
    void RunFinished() override { ++Finished; }

    int Started = 0;
    int Finished = 0;
    std::string Status;
};

} // namespace vantrel::limits
