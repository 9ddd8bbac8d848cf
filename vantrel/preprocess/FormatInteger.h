// The integer syntax of the config format, as the compiler reads a constant's name and
// value: decimal with an optional sign, or hexadecimal after $, x, X, 0x or 0X (no sign).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::preprocess {

std::optional<std::int32_t> ParseFormatInteger(std::string_view token);

// The end of "#define NAME INTEGER" (or "#define INTEGER") on the line at `at`, read as the
// compiler reads a constant definition, or npos when the line is no such constant.
std::size_t ConstantDefinitionEnd(std::string_view text, std::size_t at, std::string_view* name,
                                  std::int32_t* value);

} // namespace vantrel::preprocess
