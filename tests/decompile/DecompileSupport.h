// Compiling and decompiling in memory for the decompiler's tests.
#pragma once

#include "../compiler/TestSupport.h"
#include "vantrel/decompile/Decompiler.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

using TBytes = std::vector<std::uint8_t>;

struct TCompiledText {
    bool Ok = false;
    std::string Status;
    TBytes Bytes;
};

// File bytes loaded as a source and compiled under the root name.
TCompiledText CompileAs(const std::string& fileBytes, const std::string& rootName);

struct TDecompiled {
    TDecompileResult Result;
    std::string Text;
    std::size_t Pieces = 0;  // calls of the sink
};

TDecompiled Decompile(const TBytes& bin, const TDecompileOptions& options = {});

// Empty when the bytes decompile and the text compiles back, under rootName, to the very
// same bytes; otherwise what went wrong.
std::string RoundTripProblem(const TBytes& bin, const std::string& rootName);

std::string ReadText(const std::string& path);

// The 32 bits of a float.
inline std::uint32_t BitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

} // namespace vantrel::test
