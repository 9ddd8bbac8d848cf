#include "FileRun.h"

#include "FuzzCheck.h"
#include "vantrel/compiler/Converter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <unistd.h>

namespace vantrel::fuzz {
namespace {

constexpr std::string_view kOldTarget = "the previous target\n";

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Expect(f.good(), "the harness can write its source file", path.string());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Records the calls of one run and checks their order as they come.
class TCheckingHost final : public TConversionHost {
public:
    void RunStarted() override
    {
        Expect(started_ == 0 && !finished_, "RunStarted comes once, first");
        ++started_;
    }
    void SetStatus(std::string_view text) override
    {
        Running("SetStatus");
        status_.assign(text);
    }
    std::string GetStatus() override { return status_; }
    void SetProgressMax(std::int32_t n) override
    {
        Running("SetProgressMax");
        Expect(max_ < 0, "SetProgressMax comes once");
        Expect(n >= 0, "the progress range is not negative");
        max_ = n;
    }
    void SetProgress(std::int32_t n) override
    {
        Running("SetProgress");
        Expect(n >= progress_, "progress never goes back",
               std::to_string(progress_) + " then " + std::to_string(n));
        Expect(max_ < 0 || n <= max_, "progress stays within its range",
               std::to_string(n) + " of " + std::to_string(max_));
        progress_ = n;
    }
    void ProcessMessages() override { Running("ProcessMessages"); }
    void RunFinished() override
    {
        Running("RunFinished");
        finished_ = true;
    }

    void ExpectEnded(std::size_t textLength) const
    {
        Expect(finished_, "RunFinished comes at the end of every run");
        Expect(max_ < 0 || textLength == kUnknownLength ||
                   max_ == static_cast<std::int32_t>(textLength),
               "the progress range is the text length");
        Expect(max_ < 0 || progress_ == max_, "progress stands at its end after the run");
    }
    const std::string& Status() const { return status_; }

private:
    void Running(const char* call) const
    {
        Expect(started_ == 1 && !finished_, "host calls come between RunStarted and RunFinished",
               call);
    }
    int started_ = 0;
    bool finished_ = false;
    std::int32_t max_ = -1;
    std::int32_t progress_ = -1;
    std::string status_;
};

} // namespace

TFileRun::TFileRun()
{
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "vantrel-fuzz-XXXXXX").string();
    Expect(mkdtemp(pattern.data()) != nullptr, "the harness can make its folder", pattern);
    folder_ = pattern;
}

TFileRun::~TFileRun()
{
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void TFileRun::Check(std::string_view fileBytes, const TExpectedRun& expected, bool write)
{
    const auto source = folder_ / "fuzz.cpp";
    const auto target = folder_ / kRootName;
    WriteFile(source, fileBytes);
    WriteFile(target, kOldTarget);
    const std::set<std::string> before = Listing(folder_);

    TConverter converter;
    TCheckingHost host;
    TRunResult result;
    try {
        result = converter.ConvertFile(source.string(), target.string(), host,
                                       TRunOptions{.Write = write});
    } catch (const std::exception& e) {
        Fail("a run on a readable source and a writable target throws nothing", e.what());
    }
    host.ExpectEnded(expected.TextLength);

    Expect(result.Compiled == expected.Compiles, "the file run and the in-memory compile agree",
           host.Status());
    Expect(Listing(folder_) == before, "a run leaves no other file in the target's folder");
    const std::string after = ReadFile(target);
    if (!expected.Compiles) {
        Expect(host.Status() == expected.Status, "the file run reports the same error",
               host.Status() + " | " + expected.Status);
        Expect(after == kOldTarget, "a failed run leaves the target as it was");
        return;
    }
    Expect(!StartsWith(host.Status(), "Error on "), "a compiled run shows no error", host.Status());
    Expect(result.SourceLength == expected.TextLength, "the run reports the prepared text length");
    Expect(result.OutputSize == expected.Output->size(), "the run reports the output size");
    if (!write) {
        Expect(after == kOldTarget, "a check run leaves the target as it was");
        return;
    }
    Expect(host.Status() == kStatusDone, "a saved run ends with Done.", host.Status());
    Expect(TByty(after.begin(), after.end()) == *expected.Output,
           "the saved file holds exactly the compiled bytes");
}

} // namespace vantrel::fuzz
