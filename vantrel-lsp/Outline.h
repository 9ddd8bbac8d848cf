// The outline of one buffer for the editor's features: its classes (with bases and bodies),
// properties, arrays, #define and #include lines, as byte ranges. A quick, forgiving walk
// that never fails: it shapes what the editor shows and never decides what compiles (the
// conversion run alone does).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::lsp {

struct TSpan {
    std::size_t Begin = 0;
    std::size_t End = 0;  // one past
    bool Contains(std::size_t at) const { return at >= Begin && at <= End; }
};

enum class TEntryKind { Class, Property, Array, Define };

struct TEntry {
    TEntryKind Kind = TEntryKind::Property;
    std::string Name;
    TSpan NameSpan;
    TSpan Whole;            // keyword or name to the closing "}" / ";" / line end
    std::string Base;       // a class's base, empty without one
    TSpan BaseSpan;
    bool HasBody = false;   // a class with "{...}" (not "class X;")
    TSpan Body;             // inside the braces
    std::string Value;      // a property's value token; a #define's body
    TSpan ValueSpan;
    int Parent = -1;        // the enclosing class, -1 at the top
    std::vector<int> Children;
};

struct TInclude {
    std::string Name;  // as written between the quotes or brackets
    TSpan NameSpan;
    TSpan Line;
};

struct TDefine {
    std::string Name;
    std::vector<std::string> Params;
    bool FunctionLike = false;
    std::string Body;
    TSpan NameSpan;
    TSpan Line;
};

struct TOutline {
    std::vector<TEntry> Entries;  // in text order
    std::vector<int> Top;         // entries of the top body
    std::vector<TInclude> Includes;
    std::vector<TDefine> Defines;
    std::vector<TSpan> Comments;  // block comments, for folding
};

TOutline MakeOutline(std::string_view text);

// A word of letters, digits and "_" at the offset (or ending there): its span, or an empty one.
TSpan WordAt(std::string_view text, std::size_t offset);

} // namespace vantrel::lsp
