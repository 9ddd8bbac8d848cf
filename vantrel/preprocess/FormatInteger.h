// The integer syntax of the config format, as the compiler reads a constant's name and
// value: decimal with an optional sign, or hexadecimal after $, x, X, 0x or 0X (no sign).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::preprocess {

std::optional<std::int32_t> ParseFormatInteger(std::string_view token);

// The end of "#define NAME INTEGER" (or "#define INTEGER") at `at`, read exactly as the
// compiler reads a constant definition (blanks between the parts may include line breaks),
// or npos when the compiler would not read a constant there.
std::size_t ConstantDefinitionEnd(std::string_view text, std::size_t at, std::string_view* name,
                                  std::int32_t* value);

// The same, when nothing but an optional ";" and a "//" comment follows on the line of the
// value: only then is the line a constant to the stage too ("#define A 1 + 1" is a macro).
std::size_t ConstantLineEnd(std::string_view text, std::size_t at, std::string_view* name,
                            std::int32_t* value);

} // namespace vantrel::preprocess
