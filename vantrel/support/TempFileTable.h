// The table behind the temporary files a signal removes, the same on every system; the
// systems differ only in the form of a path and in how a file is removed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vantrel::tempfiles {

// A fixed table, so that a signal handler can walk it without taking a lock or touching
// the heap. A slot holds its own copy of the path, in the form the system's call takes
// (UTF-16 on Windows): the saving thread may free its string while the handler runs on
// another thread.
template <typename TPathChar>
class TTable {
public:
    static constexpr int kSlots = 64;
    static constexpr std::size_t kMaxPath = 4096;

    int Register(std::basic_string_view<TPathChar> name)
    {
        if (name.size() >= kMaxPath) return -1;
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (!slots_[i].State.compare_exchange_strong(expected, kFilling)) continue;
            std::memcpy(slots_[i].Path, name.data(), name.size() * sizeof(TPathChar));
            slots_[i].Path[name.size()] = TPathChar{};
            slots_[i].State.store(kArmed);
            return i;
        }
        return -1;
    }

    void Unregister(int slot)
    {
        if (slot >= 0 && slot < kSlots) slots_[slot].State.store(kFree);
    }

    // Safe in a signal handler when remove is.
    template <typename TRemove>
    void RemoveAll(TRemove remove)
    {
        for (TSlot& slot : slots_)
            if (slot.State.load() == kArmed) remove(slot.Path);
    }

private:
    enum : int { kFree = 0, kFilling = 1, kArmed = 2 };
    static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots without a lock");

    struct TSlot {
        std::atomic<int> State{kFree};
        TPathChar Path[kMaxPath];
    };
    TSlot slots_[kSlots];
};

} // namespace vantrel::tempfiles
