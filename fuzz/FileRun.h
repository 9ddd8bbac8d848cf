// A whole conversion run through real files in a private folder, checked against the
// in-memory compilation of the same bytes.
#pragma once

#include "vantrel/compiler/ConversionHost.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::fuzz {

inline constexpr std::size_t kUnknownLength = static_cast<std::size_t>(-1);

struct TExpectedRun {
    bool Compiles = false;
    std::string Status;          // the error text when it does not compile
    const TByty* Output = nullptr;  // the compiled bytes when it does
    std::size_t TextLength = kUnknownLength;  // unknown for bytes that are no source text
};

class TFileRun {
public:
    TFileRun();
    ~TFileRun();
    TFileRun(const TFileRun&) = delete;
    TFileRun& operator=(const TFileRun&) = delete;

    // Converts the bytes as a source file beside an existing target. With write off the
    // target must stay as it was; with write on it must hold exactly the expected bytes,
    // or stay as it was after an error. Either way nothing else may appear in the folder.
    void Check(std::string_view fileBytes, const TExpectedRun& expected, bool write);

    static constexpr char kRootName[] = "fuzz.bin";

private:
    std::filesystem::path folder_;
};

} // namespace vantrel::fuzz
