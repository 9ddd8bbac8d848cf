#include "Loop.h"

#include "Server.h"
#include "Transport.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace vantrel::lsp {

namespace {

// What the reader may hold ahead of the handling.
constexpr std::size_t kMaxQueuedBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxQueued = 4096;

struct TQueue {
    std::mutex Mutex;
    std::condition_variable Arrived;
    std::condition_variable Room;
    std::deque<TIncoming> Items;
    std::size_t Bytes = 0;

    void Push(TIncoming in)
    {
        std::unique_lock lock(Mutex);
        Room.wait(lock, [&] { return Items.empty() || (Bytes + in.Body.size() <= kMaxQueuedBytes && Items.size() < kMaxQueued); });
        Bytes += in.Body.size();
        Items.push_back(std::move(in));
        Arrived.notify_one();
    }
};

void Log(const std::string& text)
{
    std::fprintf(stderr, "vantrel-lsp: %s\n", text.c_str());
    std::fflush(stderr);
}

} // namespace

int RunServer(std::FILE* in, std::FILE* out)
{
    TWriter writer(out);
    bool outputGone = false;
    TServer server(
        [&](const nlohmann::json& message) {
            if (outputGone) return;
            // a text from a file in another code page is shown with replacement characters
            if (!writer.Write(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) outputGone = true;
        },
        Log);

    // The reader lives as long as the process: at the end the process leaves without
    // waiting for it, blocked as it may be on an input that never ends.
    auto queue = new TQueue;
    std::thread([queue, in] {
        TReader reader(in);
        for (;;) {
            TIncoming next = reader.Next();
            const bool end = next.Kind == TIncoming::End;
            queue->Push(std::move(next));
            if (end) return;
        }
    }).detach();

    // A client that never pauses (requests while typing) still gets its checks this often.
    constexpr auto kLongestWait = std::chrono::milliseconds(1000);
    std::optional<std::chrono::steady_clock::time_point> waitingSince;
    for (;;) {
        if (server.HasPending() && !waitingSince) waitingSince = std::chrono::steady_clock::now();
        if (!server.HasPending()) waitingSince.reset();
        if (waitingSince && std::chrono::steady_clock::now() - *waitingSince > kLongestWait) {
            server.DiagnosePending();
            waitingSince.reset();
        }
        std::unique_lock lock(queue->Mutex);
        if (queue->Items.empty() && server.HasPending()) {
            if (!queue->Arrived.wait_for(lock, TServer::kQuiet, [&] { return !queue->Items.empty(); })) {
                lock.unlock();
                server.DiagnosePending();
                continue;
            }
        }
        queue->Arrived.wait(lock, [&] { return !queue->Items.empty(); });
        TIncoming next = std::move(queue->Items.front());
        queue->Items.pop_front();
        queue->Bytes -= next.Body.size();
        queue->Room.notify_one();
        lock.unlock();

        switch (next.Kind) {
        case TIncoming::End:
            Log("the input has ended: the client is gone");
            return server.ExitCode();
        case TIncoming::TooLarge:
        case TIncoming::Malformed:
            Log(next.Problem + "; skipped");
            break;
        case TIncoming::Message:
            server.Receive(next.Body);
            break;
        }
        if (server.ExitAsked()) return server.ExitCode();
        if (outputGone) {
            Log("the output is gone: the client is gone");
            return 1;
        }
    }
}

} // namespace vantrel::lsp
