// The program's output: per source in input order its diagnostics on standard error and
// one outcome line on standard output, a summary line for a batch, and on a terminal a
// progress line on standard error that never cuts into them.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vantrelc {

// Flushes standard output; false when it or an earlier write to it failed. The reason of the
// first failure is kept for the end of the run (a full disk, a closed pipe).
bool FlushStdout();
// After a write to standard output, with errno as the write left it: true when standard
// output has failed, whose first reason is then kept.
bool NoteStdoutFailure();
// That reason (errno), or 0 when none is known.
int StdoutError();

// How a source counts in the summary line.
enum class TCounted { None, Converted, ConvertedWithWarnings, Failed };

// What one source came to.
struct TOutcome {
    int Severity = 0;      // exit status it stands for: 0 converted, 1 source error, 2 file error
    std::string OutLine;   // the outcome line for standard output (without the line end); not with -q
    std::string ErrText;   // the diagnostics for standard error, whole lines; shown with -q
    TCounted Counted = TCounted::None;
};

class TConsole {
public:
    // weights: one per item, the share of the batch each stands for in the progress line.
    TConsole(std::vector<std::uintmax_t> weights, bool quiet, bool showProgress);
    ~TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    // A worker (slot) begins item index.
    void StartItem(int slot, std::size_t index);
    // The worker's item is permille / 1000 done.
    void SetItemProgress(int slot, int permille);
    // The outcome of item index; printed as soon as every item before it is printed.
    void Finish(int slot, std::size_t index, TOutcome outcome);
    // The worst severity of all items finished.
    int WorstSeverity();
    // "3 sources: 2 converted (1 with warnings), 1 failed" on standard output, when more than
    // one source was counted (not with -q). done: the word for a source that went well.
    void PrintSummary(const char* done);

private:
    void PrintReady();
    void Print(const TOutcome& outcome);
    void DrawProgress();
    void ClearProgress();

    std::mutex mutex_;
    std::vector<std::uintmax_t> weights_;
    std::uintmax_t totalWeight_ = 0;
    std::uintmax_t doneWeight_ = 0;
    std::size_t doneCount_ = 0;
    std::map<int, std::pair<std::size_t, int>> running_; // slot -> item, permille
    std::vector<TOutcome> outcomes_;
    std::vector<bool> finished_;
    std::size_t nextToPrint_ = 0;
    int worst_ = 0;
    std::size_t counted_[4] = {};  // by TCounted
    bool quiet_;
    bool showProgress_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    int drawnPercent_ = -1;
    std::size_t drawnWidth_ = 0;
};

} // namespace vantrelc
