// Loading a source file into the text the scanner walks: lines joined with CR LF,
// leading and trailing bytes of 0x20 or less removed.
#pragma once

#include "vantrel/support/FileIO.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

struct TSourcePosition {
    std::int32_t Line = 0;    // 1-based line of the original file
    std::int32_t Column = 0;  // 1-based byte column of the original file
};

struct TSourceText {
    std::string Storage;          // holds the text (and possibly trimmed bytes around it)
    TFileBytes File;              // or, when mapped and usable as they are, the file's bytes
    std::size_t Begin = 0;        // the text is Bytes()[Begin, End)
    std::size_t End = 0;
    std::string Error;            // non-empty: the bytes are no source text (status text)
    std::string ErrorReason;      // why, in plain words
    std::size_t ErrorOffset = 0;  // offset in Bytes() of what made Error

    std::string_view Bytes() const { return File.Mapped() ? File.View() : std::string_view(Storage); }
    std::string_view Text() const { return Bytes().substr(Begin, End - Begin); }
};

// Prepares file bytes. A zero byte followed only by zero bytes ends the text; a zero byte
// followed by anything else, or a text that begins with a UTF-8 byte-order mark, makes
// Error.
TSourceText PrepareSourceText(std::string bytes);
// The same for a whole file; mapped bytes that need no change are used where they lie.
TSourceText PrepareSourceFile(TFileBytes file);

// Where the 1-based cursor position of the text stood in the original file.
TSourcePosition LocateInSource(const TSourceText& source, std::int32_t cursor);
// The same for a byte offset of the original file bytes.
TSourcePosition LocateFileOffset(std::string_view fileBytes, std::size_t offset);

} // namespace vantrel
