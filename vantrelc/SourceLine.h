// One line of a source as a message shows it: the column a person counts, the window of
// the line around a place with a caret under it, and texts cut to a bounded length, so that
// no line of any length makes a message long.
#pragma once

#include "vantrel/support/TextLines.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrelc {

using TSourceLine = vantrel::TTextLine;
using vantrel::CharacterColumn;
using vantrel::ClassifiedLine;

// Characters of the line a snippet shows at most, and of them before the caret.
inline constexpr std::size_t kSnippetWidth = 160;
inline constexpr std::size_t kSnippetBeforeCaret = 80;

// Two lines: up to kSnippetWidth characters of the line around the byte column (an
// ellipsis where the line is cut) and a caret under the column; both end in a line end.
std::string Snippet(const TSourceLine& line, std::int32_t byteColumn);

// A message text cut to a bounded length: a word (a name, a token) longer than 400 bytes
// shows its first bytes and an ellipsis, and the whole text at most 4,000 bytes.
std::string BoundedText(std::string_view text);

} // namespace vantrelc
