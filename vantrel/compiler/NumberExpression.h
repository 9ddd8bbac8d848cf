// Whether an unquoted value is an arithmetic expression of numbers, which the game works out
// where it reads a number: the values of dialogs and mission files (0.5+3*0.048). Pure:
// text in, answer out. Internal to the compiler.
#pragma once

#include <string_view>
#include <vector>

namespace vantrel::detail {

// numbers (decimal with "." and exponent, 0x and $ hexadecimal) and names, joined by
// + - * / % ^, with a sign before any operand, parentheses and blanks; at least one operator
// or parenthesis. The names are given in `names`, for the caller to judge: an expression
// of numbers holds only names that stand for numbers.
bool IsArithmeticExpression(std::string_view text, std::vector<std::string_view>& names);

} // namespace vantrel::detail
