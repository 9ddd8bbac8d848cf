// Walks a binarized config back, checking every rule of the format. Iterative, so any
// nesting depth is safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// One field group of the file, in file order. Depth 0 is the root body.
struct TBinRecord {
    enum Kind : std::uint8_t {
        Class,         // Name, Base, Count = entry count
        StringValue,   // Name, Text
        FloatValue,    // Name, Bits
        IntValue,      // Name, Int
        Array,         // Name, Count = element count
        StringElement, // Text
        FloatElement,  // Bits
        IntElement,    // Int
        NestedArray,   // Count
        Constant       // Name (may be empty), Int
    };
    Kind RecordKind;
    std::int32_t Depth = 0;
    std::string Name;
    std::string Base;
    std::string Text;
    std::uint32_t Bits = 0;
    std::int32_t Int = 0;
    std::uint32_t Count = 0;
};

struct TBinConfig {
    std::string RootName;
    std::uint32_t RootCount = 0;
    std::vector<TBinRecord> Records;  // entries and elements, then the constants
    std::vector<std::string> Strings; // the shared-string table rebuilt
};

struct TBinReadResult {
    bool Ok = false;
    std::string Error;       // what rule broke
    std::size_t Offset = 0;  // where
    TBinConfig Config;
};

TBinReadResult ReadBinarizedConfig(std::span<const std::uint8_t> bytes);

// A readable text form of a config, one line per record, for tests and diagnostics.
std::string DumpBinarizedConfig(const TBinConfig& config);

} // namespace vantrel
