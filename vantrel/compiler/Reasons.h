// Why an error is one, in plain words: what was expected where, and what stood there
// instead. Everything here runs only once a compile has failed. Internal to the compiler.
#pragma once

#include "Scanner.h"

#include <string>
#include <string_view>

namespace vantrel::detail {

// A text from the source as a message shows it: control bytes escaped, long texts cut.
std::string Shown(std::string_view text);

// What stands at pos: "the end of the text", "a comment", "';'", "a quoted string", or the
// bare token there.
std::string FoundAt(const TCompileState& s, std::int32_t pos);

// Why a number token fails its conversion (a '.' in it makes it a float). inValue: the
// token stands where a value may also be a bare word.
std::string NumberReason(std::string_view token, bool inValue);

// A value entry: no "=" at pos after the name starting at namePos.
std::string ValueEntryReason(const TCompileState& s, std::string_view name, std::int32_t namePos, std::int32_t pos);

// A constant definition whose name or value (the token from pos) is no integer.
std::string ConstantReason(const TCompileState& s, std::string_view name, std::int32_t pos);

// A class header (name, base) not followed by "{" at pos.
std::string ClassHeaderReason(const TCompileState& s, std::string_view name, bool hasBase, std::string_view base,
                              std::int32_t pos);

// A list position at pos that reads no element (c is the character there).
std::string ElementReason(const TCompileState& s, std::string_view name, std::int32_t pos, bool nestedAllowed);

} // namespace vantrel::detail
