// The macros a buffer sees: its own #define lines and those of the files it includes
// (open buffers first, then the disk), and what a use of one expands to.
#pragma once

#include "Documents.h"
#include "Outline.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::lsp {

struct TMacroDef {
    TDefine Define;
    std::string Uri;   // where the #define is
    std::string Text;  // that file's text, for its positions
};

// The buffer's macros and its includes' in reading order (a later one of a name wins).
std::vector<TMacroDef> VisibleMacros(const TDocument& doc, const TOutline& outline, const TDocuments& open);

const TMacroDef* FindMacro(const std::vector<TMacroDef>& macros, std::string_view name);

// What the preprocessing stage makes of a use of the macro (args for one with parameters)
// after the macros in view; nullopt when it refuses the use.
std::optional<std::string> ExpandUse(const std::vector<TMacroDef>& macros, const TMacroDef& macro,
                                     const std::vector<std::string>& args);

// The arguments of a use whose name ends at `at`: "(a, b)" read from there; false when
// the use has none.
bool UseArguments(std::string_view text, std::size_t at, std::vector<std::string>& args);

} // namespace vantrel::lsp
