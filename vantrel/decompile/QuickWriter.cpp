// The writing pass of the quick path: the careful path's text, written straight into one
// buffer that goes to the sink in pieces. Each shared string is put into the forms it is
// written in (as a name, and quoted) once, at its inline text; numbers are written in
// place.
#include "QuickDecompile.h"

#include "NumberText.h"
#include "QuickRecords.h"
#include "TextOut.h"

#include <cstring>

namespace vantrel::decompile {

namespace {

constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
static_assert(sizeof kTabs - 1 == kMaxIndent);

// ---------------------------------------------------------------- the text buffer

class TQuickText {
public:
    explicit TQuickText(const TTextSink& sink) : sink_(sink), buffer_(kPiece + kSlack) { at_ = buffer_.data(); }

    // Room for n more bytes: where they go. Write them, then Commit the new end.
    char* Room(std::size_t n)
    {
        if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - at_) < n) Make(n);
        return at_;
    }
    void Commit(char* p)
    {
        at_ = p;
        if (at_ - buffer_.data() >= static_cast<std::ptrdiff_t>(kPiece)) Flush();
    }
    void Flush()
    {
        const auto n = static_cast<std::size_t>(at_ - buffer_.data());
        if (n == 0) return;
        written_ += n;
        sink_(std::string_view(buffer_.data(), n));
        at_ = buffer_.data();
    }
    std::uint64_t Written() const { return written_ + static_cast<std::uint64_t>(at_ - buffer_.data()); }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    static constexpr std::size_t kSlack = 1 << 12;

    void Make(std::size_t n)
    {
        Flush();
        if (buffer_.size() < n) buffer_.resize(n);
        at_ = buffer_.data();
    }

    const TTextSink& sink_;
    std::vector<char> buffer_;
    char* at_;
    std::uint64_t written_ = 0;
};

// The indentation of a line at depth (capped), at p; needs kMaxIndent bytes of room.
inline char* Tabs(char* p, int depth)
{
    std::memcpy(p, kTabs, kMaxIndent);
    return p + (depth < kMaxIndent ? depth : kMaxIndent);
}

// Most names and values are short: copied in two overlapping moves, without a call.
inline char* Put(char* p, std::string_view s)
{
    const char* from = s.data();
    const std::size_t n = s.size();
    if (n > 32) {
        std::memcpy(p, from, n);
    } else if (n > 16) {
        char a[16], b[16];
        std::memcpy(a, from, 16);
        std::memcpy(b, from + n - 16, 16);
        std::memcpy(p, a, 16);
        std::memcpy(p + n - 16, b, 16);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(p, &a, 8);
        std::memcpy(p + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(p, &a, 4);
        std::memcpy(p + n - 4, &b, 4);
    } else if (n > 0) {
        p[0] = from[0];
        p[n / 2] = from[n / 2];
        p[n - 1] = from[n - 1];
    }
    return p + n;
}

inline char* PutLineEnd(char* p)
{
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

// ---------------------------------------------------------------- the shared strings

// Each string quoted, which holds it as a name too unless it holds a quotation mark (then
// the name follows). Kept small: the table is read once per reference. The checking pass
// leaves strings of 2^29 bytes and more to the careful path.
class TStringForms {
public:
    // strings and bytes: as the checking pass found them, only for the room
    TStringForms(std::size_t strings, std::size_t bytes) : entries_(1, {0, 0})
    {
        entries_.reserve(strings + 1);
        forms_.reserve(bytes + bytes / 4 + 3 * strings);
    }

    void Add(std::string_view s)
    {
        std::uint32_t quotes = 0;
        if (std::memchr(s.data(), '"', s.size()))
            for (char c : s) quotes += c == '"';
        const bool lineBreak = std::memchr(s.data(), '\n', s.size()) != nullptr;
        const auto n = static_cast<std::uint32_t>(s.size());
        const std::uint32_t quoted = n + 2 + quotes;
        const auto from = static_cast<std::uint32_t>(forms_.size());
        entries_.push_back({from, quoted | (quotes ? kHasQuotes : 0) | (lineBreak ? kHasLineBreak : 0)});
        forms_.resize(from + quoted + (quotes ? 4 + n : 0));
        char* p = forms_.data() + from;
        *p++ = '"';
        if (quotes == 0) {
            std::memcpy(p, s.data(), s.size());
            p += s.size();
        } else {
            for (char c : s) {
                *p++ = c;
                if (c == '"') *p++ = '"';
            }
        }
        *p++ = '"';
        if (quotes) {
            std::memcpy(p, &n, 4);
            std::memcpy(p + 4, s.data(), n);
        }
    }
    std::string_view Name(std::uint32_t ref) const
    {
        const TEntry e = entries_[ref];
        const char* p = forms_.data() + e.At;
        const std::uint32_t quoted = e.Quoted & kLength;
        if (!(e.Quoted & kHasQuotes)) return {p + 1, quoted - 2};
        std::uint32_t n;
        std::memcpy(&n, p + quoted, 4);
        return {p + quoted + 4, n};
    }
    // The quoted form; lineBreak: it holds an LF.
    std::string_view Quoted(std::uint32_t ref, bool& lineBreak) const
    {
        const TEntry e = entries_[ref];
        lineBreak = (e.Quoted & kHasLineBreak) != 0;
        return {forms_.data() + e.At, e.Quoted & kLength};
    }

private:
    static constexpr std::uint32_t kHasQuotes = 0x80000000u, kHasLineBreak = 0x40000000u, kLength = 0x3FFFFFFFu;
    struct TEntry {
        std::uint32_t At;
        std::uint32_t Quoted;  // its length and the flags
    };
    std::vector<TEntry> entries_;  // by reference
    std::vector<char> forms_;
};

// ---------------------------------------------------------------- arrays

// The layout of one array entry while its elements come in, as TListLayout lays it out:
// on one line while the whole array stays short, else one element per line; a nested list
// decides the same way for itself. Only what fits on one line is held back.
class TQuickLists {
public:
    TQuickLists(TQuickText& out, const TStringForms& forms) : out_(out), forms_(forms) {}

    void OpenArray(int indent, std::uint32_t name, std::uint32_t count)
    {
        name_ = name;
        nestedOpen_ = false;
        Start(lists_[0], indent, count);
    }
    void OpenNested(std::uint32_t count)
    {
        nestedOpen_ = true;
        Start(lists_[1], lists_[0].Indent + 1, count);
        Check();
    }
    void Element(std::string_view text, bool lineBreak) { Put(nestedOpen_ ? 1 : 0, text, lineBreak); }
    // A number element, written where it goes.
    template <typename TWrite>
    void Number(TWrite write)
    {
        TList& list = lists_[nestedOpen_ ? 1 : 0];
        if (list.Multi) {
            const std::uint32_t k = list.Done++;
            char* p = Tabs(out_.Room(kMaxIndent + kMaxNumberText + 3), list.Indent + 1);
            p = write(p);
            if (k + 1 < list.Count) *p++ = ',';
            out_.Commit(PutLineEnd(p));
            return;
        }
        char text[kMaxNumberText];
        Put(nestedOpen_ ? 1 : 0, std::string_view(text, static_cast<std::size_t>(write(text) - text)), false);
    }
    void Close()
    {
        if (nestedOpen_) {
            nestedOpen_ = false;
            TList& nested = lists_[1];
            if (!nested.Multi) {
                joined_.assign(1, '{');
                joined_ += nested.Held;
                joined_ += '}';
                Put(0, joined_, nested.LineBreak);
                return;
            }
            const std::uint32_t k = lists_[0].Done++;
            Line(nested.Indent, k + 1 < lists_[0].Count ? "}," : "}");
            return;
        }
        TList& array = lists_[0];
        if (array.Multi) {
            Line(array.Indent, "};");
            return;
        }
        const std::string_view name = forms_.Name(name_);
        char* p = Tabs(out_.Room(kMaxIndent + name.size() + array.Held.size() + 12), array.Indent);
        p = Put(p, name);
        p = Put(p, "[] = {");
        p = Put(p, array.Held);
        p = Put(p, "};");
        out_.Commit(PutLineEnd(p));
    }

private:
    // A line longer than this, counting a TAB as four columns, is split one element per line.
    static constexpr std::size_t kMaxWidth = 100;
    static constexpr std::size_t kTabWidth = 4;

    struct TList {
        int Indent = 0;  // of the line that opens the list
        std::uint32_t Count = 0;
        std::uint32_t Done = 0;  // elements written or held
        bool Multi = false;      // one element per line
        bool LineBreak = false;  // a held element holds an LF
        std::string Held;        // the held elements, joined by ", "
        std::vector<std::uint32_t> Starts;  // where each begins in Held
    };

    static std::size_t Columns(int indent) { return static_cast<std::size_t>(indent < kMaxIndent ? indent : kMaxIndent) * kTabWidth; }

    static void Start(TList& list, int indent, std::uint32_t count)
    {
        list.Indent = indent;
        list.Count = count;
        list.Done = 0;
        list.Multi = false;
        list.LineBreak = false;
        list.Held.clear();
        list.Starts.clear();
    }

    void Line(int indent, std::string_view s)
    {
        char* p = Tabs(out_.Room(kMaxIndent + s.size() + 2), indent);
        out_.Commit(PutLineEnd(Put(p, s)));
    }

    // The width of the line the lists still held inline would make; more than the limit
    // when a held element holds a line break.
    std::size_t InlineWidth() const
    {
        const TList& array = lists_[0];
        const TList& nested = lists_[1];
        if (array.LineBreak || (nestedOpen_ && nested.LineBreak)) return kMaxWidth + 1;
        if (!array.Multi) {
            std::size_t width = Columns(array.Indent) + forms_.Name(name_).size() + 4 + 2 + array.Held.size() + 2;  // "[] =" " {" "};"
            if (nestedOpen_) width += (array.Starts.empty() ? 0 : 2) + 2 + nested.Held.size();
            return width;
        }
        if (nestedOpen_ && !nested.Multi) return Columns(nested.Indent) + 1 + nested.Held.size() + 2;
        return 0;
    }

    void Check()
    {
        while (InlineWidth() > kMaxWidth) GoMulti(lists_[0].Multi ? 1 : 0);
    }

    // Writes the opening of the list and what it holds, one element per line from now on.
    void GoMulti(int level)
    {
        TList& list = lists_[level];
        if (level == 0) {
            const std::string_view name = forms_.Name(name_);
            char* p = Tabs(out_.Room(kMaxIndent + name.size() + 6), list.Indent);
            p = Put(p, name);
            out_.Commit(PutLineEnd(Put(p, "[] =")));
        }
        Line(list.Indent, "{");
        const std::size_t held = list.Starts.size();
        for (std::size_t k = 0; k < held; ++k) {
            const std::size_t from = list.Starts[k];
            const std::size_t to = k + 1 < held ? list.Starts[k + 1] - 2 : list.Held.size();
            char* p = Tabs(out_.Room(kMaxIndent + (to - from) + 3), list.Indent + 1);
            p = Put(p, std::string_view(list.Held).substr(from, to - from));
            if (k + 1 < list.Count) *p++ = ',';
            out_.Commit(PutLineEnd(p));
        }
        list.Held.clear();
        list.Starts.clear();
        list.Multi = true;
        list.LineBreak = false;
    }

    void Put(int level, std::string_view text, bool lineBreak)
    {
        TList& list = lists_[level];
        const std::uint32_t k = list.Done++;
        if (list.Multi) {
            char* p = Tabs(out_.Room(kMaxIndent + text.size() + 3), list.Indent + 1);
            p = Put(p, text);
            if (k + 1 < list.Count) *p++ = ',';
            out_.Commit(PutLineEnd(p));
            return;
        }
        if (!list.Starts.empty()) list.Held += ", ";
        list.Starts.push_back(static_cast<std::uint32_t>(list.Held.size()));
        list.Held += text;
        list.LineBreak = list.LineBreak || lineBreak;
        Check();
    }

    static char* Put(char* p, std::string_view s) { return decompile::Put(p, s); }

    TQuickText& out_;
    const TStringForms& forms_;
    std::uint32_t name_ = 0;  // the array's, by reference (the forms grow while it is open)
    bool nestedOpen_ = false;
    TList lists_[2];  // the array, then its open nested list
    std::string joined_;
};

// ---------------------------------------------------------------- entries

void WriteConstants(const TQuickPlan& plan, TQuickText& out)
{
    for (std::size_t i = 0; i < plan.Constants.size(); ++i) {
        const std::string_view name = plan.Constants.Name(i);
        const std::int32_t value = plan.Constants.Value(i);
        char* p = Put(out.Room(name.size() + 32), "#define ");
        if (!name.empty()) {
            p = Put(p, name);
            *p++ = ' ';
        }
        p = PutInt(p, value);
        // The last character of a source never belongs to a token.
        if (i + 1 == plan.Constants.size() && plan.RootCount == 0) *p++ = ';';
        out.Commit(PutLineEnd(p));
    }
    if (!plan.Constants.empty() && plan.RootCount > 0) out.Commit(PutLineEnd(out.Room(2)));
    if (plan.GuardFirstLine) out.Commit(PutLineEnd(Put(out.Room(4), "//")));
}

// depth, the name and "= ": the start of a value entry's line, with room for `more`.
char* ValueHead(TQuickText& out, int depth, std::string_view name, std::size_t more)
{
    char* p = Tabs(out.Room(kMaxIndent + name.size() + 3 + more), depth);
    if (!name.empty()) {
        p = Put(p, name);
        *p++ = ' ';
    }
    p[0] = '=';
    p[1] = ' ';
    return p + 2;
}

// A value entry's line: kind 0 a string (value is its reference), 1 a float, 2 an integer.
void ValueLine(TQuickText& out, const TStringForms& forms, int depth, std::uint8_t kind, std::uint32_t name,
               std::uint32_t value)
{
    char* p;
    if (kind == 0) {
        bool lineBreak;
        const std::string_view text = forms.Quoted(value, lineBreak);
        p = Put(ValueHead(out, depth, forms.Name(name), text.size() + 3), text);
    } else {
        p = ValueHead(out, depth, forms.Name(name), kMaxNumberText + 3);
        p = kind == 2 ? PutInt(p, static_cast<std::int32_t>(value)) : PutFloat(p, value);
    }
    *p++ = ';';
    out.Commit(PutLineEnd(p));
}

void ClassHead(TQuickText& out, const TQuickItem& it, std::string_view name)
{
    char* p = Tabs(out.Room(2 * kMaxIndent + name.size() + it.Base.size() + 16), it.Depth);
    p = Put(p, "class");
    if (!name.empty()) {
        *p++ = ' ';
        p = Put(p, name);
    }
    if (!it.Base.empty()) {
        p = Put(p, name.empty() ? " : " : ": ");
        p = Put(p, it.Base);
    }
    p = Tabs(PutLineEnd(p), it.Depth);
    *p++ = '{';
    out.Commit(PutLineEnd(p));
}

} // namespace

bool QuickWrite(TByteWindow& in, const TQuickPlan& plan, const TTextSink& sink, std::uint64_t& written)
{
    TQuickText out(sink);
    WriteConstants(plan, out);
    TQuickRecords r(in);
    TStringForms forms(plan.Strings, plan.StringBytes);
    TQuickLists lists(out, forms);
    auto onString = [&](std::uint32_t, std::string_view s) { forms.Add(s); };
    auto number = [&](std::uint8_t kind, std::uint32_t bits) {
        if (kind == 1)
            lists.Number([&](char* p) { return PutFloat(p, bits); });
        else
            lists.Number([&](char* p) { return PutInt(p, static_cast<std::int32_t>(bits)); });
    };
    auto element = [&](std::uint32_t text) {
        bool lineBreak;
        const std::string_view quoted = forms.Quoted(text, lineBreak);
        lists.Element(quoted, lineBreak);
    };
    bool ok = r.Header();
    TQuickItem it;
    while (ok && r.Next(it, onString)) {
        switch (it.RecordKind) {
        case TQuickItem::Class: ClassHead(out, it, forms.Name(it.Name)); break;
        case TQuickItem::ClassEnd: {
            char* p = Tabs(out.Room(kMaxIndent + 4), it.Depth);
            out.Commit(PutLineEnd(Put(p, "};")));
            break;
        }
        case TQuickItem::StringValue: ValueLine(out, forms, it.Depth, 0, it.Name, it.Text); break;
        case TQuickItem::FloatValue: ValueLine(out, forms, it.Depth, 1, it.Name, it.Bits); break;
        case TQuickItem::IntValue: ValueLine(out, forms, it.Depth, 2, it.Name, it.Bits); break;
        case TQuickItem::Array: lists.OpenArray(it.Depth, it.Name, it.Count); break;
        case TQuickItem::Nested: lists.OpenNested(it.Count); break;
        case TQuickItem::ArrayEnd:
        case TQuickItem::NestedEnd: lists.Close(); break;
        case TQuickItem::StringElement: element(it.Text); break;
        case TQuickItem::FloatElement:
        case TQuickItem::IntElement: number(it.RecordKind == TQuickItem::FloatElement ? 1 : 2, it.Bits); break;
        }
        r.Runs(number, element,
               [&](int depth, std::uint8_t kind, std::uint32_t name, std::uint32_t value) {
                   ValueLine(out, forms, depth, kind, name, value);
               });
    }
    // The constants and the end, as the checking pass read them.
    std::uint32_t count = 0;
    ok = ok && !r.Failed() && r.ConstantCount(count) && count == plan.Constants.size();
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::string_view name;
        std::uint32_t value;
        ok = r.Constant(name, value) && name == plan.Constants.Name(i) &&
             static_cast<std::int32_t>(value) == plan.Constants.Value(i);
    }
    ok = ok && r.AtEnd() && !in.ReadFailed();
    out.Flush();
    written = out.Written();
    return ok;
}

} // namespace vantrel::decompile
