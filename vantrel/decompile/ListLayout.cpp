#include "ListLayout.h"

namespace vantrel::decompile {

namespace {

// A line longer than this, counting a TAB as four columns, is split one element per line.
constexpr std::size_t kMaxWidth = 100;
constexpr std::size_t kTabWidth = 4;

std::size_t Columns(int indent) { return static_cast<std::size_t>(indent < kMaxIndent ? indent : kMaxIndent) * kTabWidth; }

} // namespace

std::string TListLayout::Joined(const TList& list)
{
    std::string s;
    for (std::size_t i = 0; i < list.Held.size(); ++i) {
        if (i) s += ", ";
        s += list.Held[i];
    }
    return s;
}

void TListLayout::OpenArray(int indent, std::string head, std::uint32_t count)
{
    head_ = std::move(head);
    lists_.clear();
    lists_.push_back(TList{indent, count, 0, false, {}, 0});
}

void TListLayout::OpenNested(std::uint32_t count)
{
    lists_.push_back(TList{lists_[0].Indent + 1, count, 0, false, {}, 0});
    Check();
}

void TListLayout::Element(std::string text) { Put(lists_.size() - 1, std::move(text)); }

// The width of the line that the lists still held inline would make, or more than the
// limit when a held element holds a line break.
std::size_t TListLayout::InlineWidth() const
{
    for (const TList& list : lists_)
        for (const std::string& s : list.Held)
            if (s.find('\n') != std::string::npos) return kMaxWidth + 1;
    const TList& array = lists_[0];
    if (!array.Multi) {
        std::size_t width = Columns(array.Indent) + head_.size() + 2 + array.Width + 2;  // " {" ... "};"
        if (lists_.size() > 1) width += (array.Held.empty() ? 0 : 2) + 2 + lists_[1].Width;
        return width;
    }
    if (lists_.size() > 1 && !lists_[1].Multi) return Columns(lists_[1].Indent) + 1 + lists_[1].Width + 2;
    return 0;
}

void TListLayout::Check()
{
    while (InlineWidth() > kMaxWidth) GoMulti(lists_[0].Multi ? 1 : 0);
}

// Writes the opening of the list and what it holds, one element per line from now on.
void TListLayout::GoMulti(std::size_t level)
{
    TList& list = lists_[level];
    if (level == 0) {
        out_.Line(list.Indent, head_);
        out_.Line(list.Indent, "{");
    } else {
        out_.Line(list.Indent, "{");
    }
    for (std::size_t k = 0; k < list.Held.size(); ++k) {
        out_.Indent(list.Indent + 1);
        out_.Append(list.Held[k]);
        if (k + 1 < list.Count) out_.Append(",");
        out_.EndLine();
    }
    list.Held.clear();
    list.Width = 0;
    list.Multi = true;
}

void TListLayout::Put(std::size_t level, std::string text)
{
    TList& list = lists_[level];
    const std::uint32_t k = list.Done++;
    if (list.Multi) {
        out_.Indent(list.Indent + 1);
        out_.Append(text);
        if (k + 1 < list.Count) out_.Append(",");
        out_.EndLine();
        return;
    }
    list.Width += (list.Held.empty() ? 0 : 2) + text.size();
    list.Held.push_back(std::move(text));
    Check();
}

void TListLayout::Close()
{
    TList list = std::move(lists_.back());
    lists_.pop_back();
    if (!lists_.empty()) {
        if (!list.Multi) {
            std::string text = "{";
            text.append(Joined(list)).append("}");
            Put(0, std::move(text));
            return;
        }
        TList& array = lists_[0];
        const std::uint32_t k = array.Done++;
        out_.Line(list.Indent, k + 1 < array.Count ? "}," : "}");
        return;
    }
    if (list.Multi) {
        out_.Line(list.Indent, "};");
        return;
    }
    out_.Indent(list.Indent);
    out_.Append(head_);
    out_.Append(" {");
    out_.Append(Joined(list));
    out_.Append("};");
    out_.EndLine();
}

} // namespace vantrel::decompile
