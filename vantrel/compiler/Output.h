// The output of one compile, written through a cursor. Room is made ahead in large steps,
// so that writing a group of bytes is one check of the room left, the stores and one move
// of the cursor, instead of a capacity check and a size update per byte. Internal to the
// compiler.
#pragma once

#include "CompactInt.h"
#include "ConversionHost.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantrel::detail {

// The signature and the fixed header bytes every binarized config begins with.
inline constexpr std::uint8_t kFileHeader[] = {0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00};

class TOutput {
public:
    explicit TOutput(TByty& bytes) : bytes_(bytes) { Rebase(bytes.size()); }

    std::size_t Size() const { return static_cast<std::size_t>(at_ - bytes_.data()); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }

    // Room for n more bytes; every writer below makes its own.
    void Room(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
    }

    void Put(std::uint8_t b)
    {
        Room(1);
        *at_++ = b;
    }
    void Put2(std::uint8_t a, std::uint8_t b)
    {
        Room(2);
        std::uint8_t* p = at_;
        p[0] = a;
        p[1] = b;
        at_ = p + 2;
    }
    // A kind byte and a little-endian 32-bit value: a number.
    void PutKind32(std::uint8_t kind, std::uint32_t v)
    {
        Room(8);
        std::uint8_t* p = at_;
        if constexpr (std::endian::native == std::endian::little) {
            // one store; the three bytes past the value are room made, written over later
            const std::uint64_t both = kind | (std::uint64_t{v} << 8);
            std::memcpy(p, &both, 8);
        } else {
            p[0] = kind;
            Store32(p + 1, v);
        }
        at_ = p + 5;
    }
    void Put32(std::uint32_t v)
    {
        Room(4);
        std::uint8_t* p = at_;
        Store32(p, v);
        at_ = p + 4;
    }
    void PutBytes(std::string_view t)
    {
        Room(t.size());
        if (!t.empty()) std::memcpy(at_, t.data(), t.size());
        at_ += t.size();
    }
    // A packed compact reference, then, when given, a text and its zero byte.
    void PutRef(std::uint32_t packed, bool withText, std::string_view text)
    {
        Room(3 + text.size());
        PutRefAt(at_, packed, withText, text);
    }
    // The same after a kind byte: a string element.
    void PutKindRef(std::uint8_t kind, std::uint32_t packed, bool withText, std::string_view text)
    {
        Room(4 + text.size());
        std::uint8_t* p = at_;
        *p = kind;
        PutRefAt(p + 1, packed, withText, text);
    }

    // A whole value entry in one step, one check of the room: 1, its kind, the name's
    // reference (and the name on first use), then a 32-bit number...
    void PutNumberEntry(std::uint8_t kind, std::uint32_t packed, bool withText, std::string_view name, std::uint32_t bits)
    {
        Room(9 + name.size());
        std::uint8_t* p = PutEntryStart(at_, kind, packed, withText, name);
        Store32(p, bits);
        at_ = p + 4;
    }
    // ...or a string's reference (and the string on first use).
    void PutStringEntry(std::uint32_t packed, bool withText, std::string_view name, std::uint32_t valuePacked,
                        bool valueWithText, std::string_view value)
    {
        Room(8 + name.size() + value.size());
        PutRefAt(PutEntryStart(at_, 0, packed, withText, name), valuePacked, valueWithText, value);
    }

    // Takes back everything written after the first n bytes.
    void Truncate(std::size_t n) { at_ = bytes_.data() + n; }
    // The buffer holds exactly the bytes written; the cursor is done with.
    void Finish() { bytes_.resize(Size()); }

private:
    void PutRefAt(std::uint8_t* p, std::uint32_t packed, bool withText, std::string_view text)
    {
        at_ = WriteRef(p, packed, withText, text);
    }
    // A packed compact reference and, when given, its text and zero byte, at p; gives where
    // it ends.
    static std::uint8_t* WriteRef(std::uint8_t* p, std::uint32_t packed, bool withText, std::string_view text)
    {
        p[0] = static_cast<std::uint8_t>(packed & 0xFF);
        p[1] = static_cast<std::uint8_t>(packed >> 8);
        p += packed > 255 ? 2 : 1;
        if (withText) {
            if (!text.empty()) std::memcpy(p, text.data(), text.size());
            p += text.size();
            *p++ = 0;
        }
        return p;
    }
    // 1, the kind and a reference with its text, at p: the start of a value entry; gives
    // where it ends.
    static std::uint8_t* PutEntryStart(std::uint8_t* p, std::uint8_t kind, std::uint32_t packed, bool withText,
                                       std::string_view text)
    {
        p[0] = 1;
        p[1] = kind;
        return WriteRef(p + 2, packed, withText, text);
    }
    static void Store32(std::uint8_t* p, std::uint32_t v)
    {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
    }
    void Rebase(std::size_t written)
    {
        at_ = bytes_.data() + written;
        end_ = bytes_.data() + bytes_.size();
    }
    // The room is made in steps of at least 256 KB: the zeroing of a step stays in the
    // second-level cache until the bytes are written over it.
    void Grow(std::size_t n)
    {
        const std::size_t written = Size();
        constexpr std::size_t kStep = std::size_t{256} << 10;
        bytes_.resize(written + (n > kStep ? n : kStep));
        Rebase(written);
    }

    TByty& bytes_;
    std::uint8_t* at_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

} // namespace vantrel::detail
