// The records of a binarized config one at a time, for the quick passes: the same rules as
// TBinReader, with nothing kept but one small frame per open level and no text of its own.
// Whatever breaks a rule only ends the walk (Failed); the careful path says what and
// where. Internal to the decompiler.
#pragma once

#include "ByteWindow.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::decompile {

struct TQuickItem {
    enum Kind : std::uint8_t {
        Class,          // Name, Base, Count
        ClassEnd,
        StringValue,    // Name, Text
        FloatValue,     // Name, Bits
        IntValue,       // Name, Bits
        Array,          // Name, Count
        ArrayEnd,
        Nested,         // Count
        NestedEnd,
        StringElement,  // Text
        FloatElement,   // Bits
        IntElement,     // Bits
    };
    Kind RecordKind = Class;
    int Depth = 0;              // of the entry: 0 in the root body
    std::uint32_t Name = 0;     // 1-based references into the shared-string table
    std::uint32_t Text = 0;
    std::uint32_t Bits = 0;
    std::uint32_t Count = 0;
    std::string_view Base;      // valid until the next record
};

// A reference met for the first time comes with its inline string: the table's next one.
// The reader hands it to the pass before the record, in file order.
class TQuickRecords {
public:
    explicit TQuickRecords(TByteWindow& w) : w_(w) {}

    // The header; the root name stays in RootName.
    bool Header()
    {
        static constexpr std::uint8_t kHeader[] = {0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00};
        if (!w_.Need(sizeof kHeader) || std::memcmp(w_.p, kHeader, sizeof kHeader) != 0) return Fail();
        w_.p += sizeof kHeader;
        std::size_t n;
        if (!w_.StringAt(n)) return Fail();
        RootName.assign(reinterpret_cast<const char*>(w_.p), n);
        w_.p += n + 1;
        std::uint8_t second;
        if (!Byte(second) || second != 0 || !Compact(RootCount)) return Fail();
        frames_.push_back({RootCount, kBody});
        return true;
    }

    // The next record into it; false at the end of the entries or on a broken rule
    // (Failed). onString(ref, text) sees each inline string, the text valid only then.
    template <typename TOnString>
    bool Next(TQuickItem& it, TOnString&& onString)
    {
        TFrame& top = frames_.back();
        if (top.Remaining == 0) {
            if (frames_.size() == 1) return false;
            const std::uint8_t level = top.Level;
            frames_.pop_back();
            it.RecordKind = level == kBody ? TQuickItem::ClassEnd : level == kArray ? TQuickItem::ArrayEnd : TQuickItem::NestedEnd;
            it.Depth = static_cast<int>(frames_.size()) - 1;
            return true;
        }
        --top.Remaining;
        const std::uint8_t level = top.Level;
        it.Depth = static_cast<int>(frames_.size()) - 1;
        std::uint8_t kind;
        if (!Byte(kind)) return Fail();
        if (level == kBody) return Entry(it, kind, onString);
        return Element(it, kind, level == kArray, onString);
    }

    // The common records at the front of the open level, each to a callback instead of a
    // record of its own, up to anything else, the level's end or the bytes in hand: in a
    // list, numbers (onNumber(kind, bits): 1 a float, 2 an integer) and strings met
    // before (onString(ref)); in a body, value entries whose strings were met before
    // (onValue(depth, valueKind, nameRef, textRef or bits)). The long runs of a config go
    // this way.
    template <typename TOnNumber, typename TOnKnownString, typename TOnValue>
    void Runs(TOnNumber&& onNumber, TOnKnownString&& onString, TOnValue&& onValue)
    {
        TFrame& top = frames_.back();
        std::uint32_t left = top.Remaining;
        const std::uint8_t* p = w_.p;
        const std::uint8_t* const end = w_.end;
        const std::uint32_t known = Strings;
        if (top.Level != kBody) {
            while (left != 0 && end - p >= 5) {
                const std::uint8_t kind = p[0];
                if (kind == 1 || kind == 2) {
                    onNumber(kind, p[1] | (p[2] << 8) | (p[3] << 16) | (static_cast<std::uint32_t>(p[4]) << 24));
                    p += 5;
                } else if (kind == 0) {
                    std::uint32_t ref;
                    const std::uint8_t* q = KnownRef(p + 1, known, ref);
                    if (!q) break;
                    onString(ref);
                    p = q;
                } else {
                    break;
                }
                --left;
            }
        } else {
            const int depth = static_cast<int>(frames_.size()) - 1;
            // kind 1, value kind, name: six bytes at least before the value's end is known
            while (left != 0 && end - p >= 10 && p[0] == 1 && p[1] <= 2) {
                std::uint32_t name;
                const std::uint8_t* q = KnownRef(p + 2, known, name);
                if (!q) break;
                if (p[1] == 0) {
                    std::uint32_t text;
                    q = KnownRef(q, known, text);
                    if (!q) break;
                    onValue(depth, 0, name, text);
                    p = q;
                } else {
                    onValue(depth, p[1], name, q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<std::uint32_t>(q[3]) << 24));
                    p = q + 4;
                }
                --left;
            }
        }
        w_.p = p;
        top.Remaining = left;
    }

    // After the entries: the constant count, then each constant's name and value.
    bool ConstantCount(std::uint32_t& count) { return Word(count) && count <= 0x7FFFFFFFu ? true : Fail(); }
    bool Constant(std::string_view& name, std::uint32_t& value)
    {
        std::size_t n;
        if (!w_.StringAt(n)) return Fail();
        name = {reinterpret_cast<const char*>(w_.p), n};
        w_.p += n + 1;
        // the name stays in hand while the value is read: copy it first if the window moves
        if (static_cast<std::size_t>(w_.end - w_.p) < 4) {
            scratch_.assign(name);
            name = scratch_;
        }
        return Word(value) ? true : Fail();
    }
    bool AtEnd() { return w_.AtEnd(); }

    bool Failed() const { return failed_; }
    std::string RootName;
    std::uint32_t RootCount = 0;
    std::uint32_t Strings = 0;  // inline strings met

private:
    enum : std::uint8_t { kBody, kArray, kNested };
    struct TFrame {
        std::uint32_t Remaining;
        std::uint8_t Level;
    };

    bool Fail()
    {
        failed_ = true;
        return false;
    }
    // A reference to a string met before at p (two bytes readable): where it ends, or
    // null for anything else (a new string, a broken rule: the record's own way finds it).
    static const std::uint8_t* KnownRef(const std::uint8_t* p, std::uint32_t known, std::uint32_t& ref)
    {
        const std::uint8_t first = p[0];
        if (!(first & 0x80)) {
            ref = first;
            return ref != 0 && ref <= known ? p + 1 : nullptr;
        }
        ref = (first & 0x7Fu) + p[1] * 128u;
        return p[1] != 0 && ref <= known ? p + 2 : nullptr;
    }
    bool Byte(std::uint8_t& b)
    {
        if (!w_.Need(1)) return false;
        b = *w_.p++;
        return true;
    }
    bool Compact(std::uint32_t& v)
    {
        if (!w_.Need(1)) return false;
        const std::uint8_t first = w_.p[0];
        if (!(first & 0x80)) {
            v = first;
            ++w_.p;
            return true;
        }
        if (!w_.Need(2) || w_.p[1] == 0) return false;
        v = (first & 0x7Fu) + w_.p[1] * 128u;
        w_.p += 2;
        return true;
    }
    bool Word(std::uint32_t& v)
    {
        if (!w_.Need(4)) return false;
        const std::uint8_t* b = w_.p;
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        w_.p += 4;
        return true;
    }
    template <typename TOnString>
    bool Ref(std::uint32_t& ref, TOnString& onString)
    {
        if (!Compact(ref) || ref == 0 || ref > Strings + 1) return false;
        if (ref <= Strings) return true;
        std::size_t n;
        if (!w_.StringAt(n)) return false;
        ++Strings;
        onString(ref, std::string_view(reinterpret_cast<const char*>(w_.p), n));
        w_.p += n + 1;
        return true;
    }
    template <typename TOnString>
    bool Entry(TQuickItem& it, std::uint8_t kind, TOnString& onString)
    {
        switch (kind) {
        case 0: {
            it.RecordKind = TQuickItem::Class;
            if (!Ref(it.Name, onString)) return Fail();
            std::size_t n;
            if (!w_.StringAt(n)) return Fail();
            const char* base = reinterpret_cast<const char*>(w_.p);
            w_.p += n + 1;
            it.Base = {base, n};
            // the base stays in hand while the count is read: copy it first if the window moves
            if (static_cast<std::size_t>(w_.end - w_.p) < 2) {
                scratch_.assign(base, n);
                it.Base = scratch_;
            }
            if (!Compact(it.Count)) return Fail();
            frames_.push_back({it.Count, kBody});
            return true;
        }
        case 1: {
            std::uint8_t valueKind;
            if (!Byte(valueKind) || valueKind > 2 || !Ref(it.Name, onString)) return Fail();
            if (valueKind == 0) {
                it.RecordKind = TQuickItem::StringValue;
                return Ref(it.Text, onString) ? true : Fail();
            }
            it.RecordKind = valueKind == 1 ? TQuickItem::FloatValue : TQuickItem::IntValue;
            return Word(it.Bits) ? true : Fail();
        }
        case 2:
            it.RecordKind = TQuickItem::Array;
            if (!Ref(it.Name, onString) || !Compact(it.Count)) return Fail();
            frames_.push_back({it.Count, kArray});
            return true;
        default: return Fail();
        }
    }
    template <typename TOnString>
    bool Element(TQuickItem& it, std::uint8_t kind, bool nestedAllowed, TOnString& onString)
    {
        switch (kind) {
        case 0: it.RecordKind = TQuickItem::StringElement; return Ref(it.Text, onString) ? true : Fail();
        case 1: it.RecordKind = TQuickItem::FloatElement; return Word(it.Bits) ? true : Fail();
        case 2: it.RecordKind = TQuickItem::IntElement; return Word(it.Bits) ? true : Fail();
        case 3:
            if (!nestedAllowed) return Fail();
            it.RecordKind = TQuickItem::Nested;
            if (!Compact(it.Count)) return Fail();
            frames_.push_back({it.Count, kNested});
            return true;
        default: return Fail();
        }
    }

    TByteWindow& w_;
    std::vector<TFrame> frames_;
    std::string scratch_;
    bool failed_ = false;
};

} // namespace vantrel::decompile
