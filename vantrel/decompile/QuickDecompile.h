// The quick path of the decompiler, for a config in which every rule holds and every entry
// can be written back exactly: the common case, and every config the compiler wrote. A
// checking pass and a writing pass over the bytes, each keeping one frame per open level,
// the shared strings (the writer keeps them in the forms it writes) and one array's line.
// Anything else goes to the careful path, which says what and where. Internal to the
// decompiler.
#pragma once

#include "ByteWindow.h"
#include "ConstantList.h"
#include "Decompiler.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::decompile {

// What the checking pass learnt for the writing pass.
struct TQuickPlan {
    TConstantList Constants;
    bool GuardFirstLine = false;  // the first entry's name would be cut by the loading of a source
    std::uint32_t RootCount = 0;
    std::string RootName;
    std::size_t Strings = 0;      // shared strings
    std::size_t StringBytes = 0;  // of all of them: the room their forms take
};

// True when every rule holds and every entry can be written exactly as it stands; the plan
// then holds what the writing pass needs.
bool QuickCheck(TByteWindow& in, TQuickPlan& plan);

// The text, in pieces, into the sink: the text the careful path writes. False when the
// input no longer reads as it did in the checking pass (what was written stays written).
bool QuickWrite(TByteWindow& in, const TQuickPlan& plan, const TTextSink& sink, std::uint64_t& written);

// The careful path alone, for every config: what the quick path is held to.
TDecompileResult DecompileCarefully(std::span<const std::uint8_t> bytes, const TTextSink& sink,
                                    const TDecompileOptions& options = {});

} // namespace vantrel::decompile
