// Compact integers: the 1- or 2-byte unsigned numbers (0..32767) of the binarized config,
// and their packed in-memory form (low byte = first stored byte).
#pragma once

#include "ConversionHost.h"

#include <cstdint>

namespace vantrel {

inline constexpr std::uint32_t kMaxCompact = 32767;

// Packed value of v (v <= 32767).
constexpr std::uint32_t PackIndex(std::uint32_t v)
{
    if (v < 128) return v;
    if (v < 256) return v + 256;
    return ((v >> 7) << 8) + 128 + (v & 127);
}

// Adds one to the value packed in p, without unpacking.
constexpr void NextCount(std::uint32_t& p)
{
    if (p < 256)
        p += (p & 0x7F) == 0x7F ? 257 : 1;
    else
        p += (p & 0xFF) == 0xFF ? 129 : 1;
}

// The plain value of a packed value.
constexpr std::uint32_t UnpackIndex(std::uint32_t p)
{
    return p < 256 ? p : (p & 0x7F) + ((p >> 8) << 7);
}

inline void AppendCompact(TByty& buffer, std::uint32_t p)
{
    if (p > 255) {
        buffer.push_back(static_cast<std::uint8_t>(p & 0xFF));
        buffer.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
    } else {
        buffer.push_back(static_cast<std::uint8_t>(p));
    }
}

} // namespace vantrel
