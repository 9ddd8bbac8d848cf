#include "Console.h"

#include "ConsoleText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <numeric>

namespace vantrelc {

namespace {

std::atomic<int> firstStdoutError{0};

using Clock = std::chrono::steady_clock;
// Quick runs show no progress at all; after that the line is redrawn at most this often.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

void WriteLine(std::FILE* stream, const std::string& line)
{
    errno = 0;
    WriteText(stream, line + '\n');
    if (stream == stdout)
        NoteStdoutFailure();
}

} // namespace

bool NoteStdoutFailure()
{
    if (!std::ferror(stdout))
        return false;
    int none = 0;
    firstStdoutError.compare_exchange_strong(none, errno);
    return true;
}

bool FlushStdout()
{
    errno = 0;
    std::fflush(stdout);
    return !NoteStdoutFailure();
}

int StdoutError()
{
    return firstStdoutError.load();
}

TConsole::TConsole(std::vector<std::uintmax_t> weights, bool quiet, bool showProgress)
    : weights_(std::move(weights)),
      totalWeight_(std::accumulate(weights_.begin(), weights_.end(), std::uintmax_t{0})),
      outcomes_(weights_.size()),
      finished_(weights_.size(), false),
      quiet_(quiet),
      showProgress_(showProgress),
      start_(Clock::now())
{
}

TConsole::~TConsole()
{
    std::lock_guard lock(mutex_);
    ClearProgress();
}

void TConsole::StartItem(int slot, std::size_t index)
{
    std::lock_guard lock(mutex_);
    running_[slot] = {index, 0};
}

void TConsole::SetItemProgress(int slot, int permille)
{
    if (!showProgress_)
        return;
    std::lock_guard lock(mutex_);
    auto it = running_.find(slot);
    if (it == running_.end())
        return;
    it->second.second = permille;
    DrawProgress();
}

void TConsole::Finish(int slot, std::size_t index, TOutcome outcome)
{
    std::lock_guard lock(mutex_);
    running_.erase(slot);
    doneWeight_ += weights_[index];
    ++doneCount_;
    if (outcome.Severity > worst_)
        worst_ = outcome.Severity;
    ++counted_[static_cast<int>(outcome.Counted)];
    outcomes_[index] = std::move(outcome);
    finished_[index] = true;
    PrintReady();
    DrawProgress();
}

int TConsole::WorstSeverity()
{
    std::lock_guard lock(mutex_);
    return worst_;
}

// Prints the finished outcomes that no unfinished item stands before.
void TConsole::PrintReady()
{
    while (nextToPrint_ < outcomes_.size() && finished_[nextToPrint_]) {
        Print(outcomes_[nextToPrint_]);
        outcomes_[nextToPrint_] = {};
        ++nextToPrint_;
    }
}

void TConsole::Print(const TOutcome& outcome)
{
    if (!outcome.ErrText.empty()) {
        ClearProgress();
        WriteText(stderr, outcome.ErrText);
    }
    if (quiet_ || outcome.OutLine.empty())
        return;
    ClearProgress();
    WriteLine(stdout, outcome.OutLine);
}

void TConsole::PrintSummary(const char* done)
{
    std::lock_guard lock(mutex_);
    const std::size_t ok = counted_[static_cast<int>(TCounted::Converted)];
    const std::size_t warned = counted_[static_cast<int>(TCounted::ConvertedWithWarnings)];
    const std::size_t failed = counted_[static_cast<int>(TCounted::Failed)];
    const std::size_t sources = ok + warned + failed;
    if (quiet_ || sources < 2)
        return;
    ClearProgress();
    std::string line = std::to_string(sources) + " sources: " + std::to_string(ok + warned) + " " + done;
    if (warned)
        line += " (" + std::to_string(warned) + " with warnings)";
    if (failed)
        line += ", " + std::to_string(failed) + " failed";
    WriteLine(stdout, line);
}

void TConsole::DrawProgress()
{
    if (!showProgress_ || doneCount_ == weights_.size())
        return;
    auto now = Clock::now();
    if (now - start_ < kProgressDelay || now - lastDraw_ < kRedrawInterval)
        return;
    // Weighted by file size, so one large file moves the line as smoothly as many small.
    double done = static_cast<double>(doneWeight_);
    for (const auto& [slot, state] : running_)
        done += static_cast<double>(weights_[state.first]) * state.second / 1000.0;
    int percent = totalWeight_ ? static_cast<int>(done * 100.0 / totalWeight_) : 0;
    if (percent > 99)
        percent = 99;
    if (percent == drawnPercent_)
        return;
    std::string line = "\rConverting ... " + std::to_string(percent) + "%";
    if (weights_.size() > 1)
        line += "  (" + std::to_string(doneCount_) + " of " + std::to_string(weights_.size()) +
                " files done)";
    WriteText(stderr, line);
    drawnPercent_ = percent;
    drawnWidth_ = line.size();
    lastDraw_ = now;
}

void TConsole::ClearProgress()
{
    if (drawnWidth_ == 0)
        return;
    // Blanks rather than a terminal escape: works on every console.
    std::string blank = '\r' + std::string(drawnWidth_, ' ') + '\r';
    WriteText(stderr, blank);
    drawnWidth_ = 0;
    drawnPercent_ = -1;
}

} // namespace vantrelc
