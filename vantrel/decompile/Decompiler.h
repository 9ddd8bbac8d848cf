// From a binarized config back to a source text that compiles to the very same bytes.
// The text streams out in pieces: memory grows with the nesting depth and the shared-string
// table, never with the file.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct TDecompileOptions {
    // The file name the config should carry as its root name (e.g. "Test.bin"); a config
    // with another root name is decompiled with a note. Empty: not checked.
    std::string FileName;
    // Write a text even where some entry cannot be written back exactly (it then compiles
    // to a config the game reads the same, or the entry is left out with a comment).
    bool Lossy = false;
    // Read and check only; write nothing.
    bool CheckOnly = false;
};

struct TDecompileResult {
    bool Ok = false;                  // the text was written (or, checking only, would be)
    std::string Error;                // when not Ok: "where: what is wrong"
    std::string ErrorWhere;           // the entry's path ("CfgVehicles/Tank/speed"), "header", or empty
    std::string ErrorReason;          // what is wrong, in plain words
    std::vector<std::string> Inexact; // entries that cannot be written back exactly (none when refused)
    std::vector<std::string> Notes;   // things worth saying that change nothing
    std::uint64_t TextBytes = 0;      // the length of the text written
};

// Receives the text in pieces, in order.
using TTextSink = std::function<void(std::string_view)>;

// Two passes over the bytes: the first checks everything, so that nothing reaches the sink
// for a config that is refused; the second writes.
TDecompileResult DecompileBinarizedConfig(std::span<const std::uint8_t> bytes, const TTextSink& sink,
                                          const TDecompileOptions& options = {});
// The same from a stream that can be read twice (it is rewound for the second pass).
TDecompileResult DecompileBinarizedConfig(std::istream& in, const TTextSink& sink,
                                          const TDecompileOptions& options = {});

} // namespace vantrel
