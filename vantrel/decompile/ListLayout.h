// The layout of one array entry while its elements stream in: on one line while the whole
// array stays short, else one element per line; a nested list decides the same way for
// itself. Only what fits on one line is ever held back.
#pragma once

#include "TextOut.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::decompile {

class TListLayout {
public:
    explicit TListLayout(TTextOut& out) : out_(out) {}

    // head: the indentation and "name[] =" (without the blank before the list).
    void OpenArray(int indent, std::string head, std::uint32_t count);
    void OpenNested(std::uint32_t count);
    void Element(std::string text);
    void Close();  // the innermost open list
    bool Open() const { return !lists_.empty(); }

private:
    struct TList {
        int Indent;               // of the line that opens the list
        std::uint32_t Count;
        std::uint32_t Done = 0;   // elements written or held
        bool Multi = false;       // one element per line
        std::vector<std::string> Held;
        std::size_t Width = 0;    // of the held elements with their separators
    };

    std::size_t InlineWidth() const;
    void Check();
    void GoMulti(std::size_t level);
    void Put(std::size_t level, std::string text);  // a finished element of lists_[level]
    static std::string Joined(const TList& list);

    TTextOut& out_;
    std::string head_;
    std::vector<TList> lists_;  // the array, then its open nested list
};

} // namespace vantrel::decompile
