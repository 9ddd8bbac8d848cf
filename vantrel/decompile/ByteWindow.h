// The bytes of a binarized config in hand for the quick passes: all of them when they lie
// in memory, or a window over a stream that moves on as they are used. Internal to the
// decompiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <span>
#include <vector>

namespace vantrel::decompile {

class TByteWindow {
public:
    explicit TByteWindow(std::span<const std::uint8_t> bytes) : p(bytes.data()), end(bytes.data() + bytes.size()) {}
    explicit TByteWindow(std::istream& in) : in_(&in) {}
    TByteWindow(const TByteWindow&) = delete;
    TByteWindow& operator=(const TByteWindow&) = delete;

    const std::uint8_t* p = nullptr;    // the next byte
    const std::uint8_t* end = nullptr;  // past the bytes in hand

    // At least n bytes at p, unless the input ends sooner. The bytes before p may go.
    bool Need(std::size_t n) { return static_cast<std::size_t>(end - p) >= n || Refill(n); }
    // A zero-terminated string at p: its length, with the zero in hand; false when the
    // input ends before its zero.
    bool StringAt(std::size_t& length)
    {
        std::size_t from = 0;
        for (;;) {
            const std::size_t have = static_cast<std::size_t>(end - p);
            if (const void* z = have > from ? std::memchr(p + from, 0, have - from) : nullptr) {
                length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - p);
                return true;
            }
            from = have;
            if (!Refill(have + 1)) return false;
        }
    }
    // Everything has been read and nothing is left.
    bool AtEnd() { return p == end && !Refill(1); }
    bool ReadFailed() const { return readFailed_; }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 18;

    bool Refill(std::size_t n)
    {
        if (!in_ || readFailed_) return false;
        const std::size_t held = static_cast<std::size_t>(end - p);
        // Read at least as much as is held, so that a long string costs linear time.
        std::size_t want = n > kPiece ? n : kPiece;
        if (want < held * 2) want = held * 2;
        if (buffer_.size() < want) {
            std::vector<std::uint8_t> bigger(want);
            if (held) std::memcpy(bigger.data(), p, held);
            buffer_.swap(bigger);
        } else if (held) {
            std::memmove(buffer_.data(), p, held);
        }
        std::size_t got = held;
        while (got < n && *in_) {
            in_->read(reinterpret_cast<char*>(buffer_.data() + got), static_cast<std::streamsize>(buffer_.size() - got));
            got += static_cast<std::size_t>(in_->gcount());
        }
        if (in_->bad()) readFailed_ = true;
        p = buffer_.data();
        end = p + got;
        return got >= n;
    }

    std::istream* in_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    bool readFailed_ = false;
};

} // namespace vantrel::decompile
