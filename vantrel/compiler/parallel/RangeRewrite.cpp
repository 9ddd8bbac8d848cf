// The walk of a range's output: entries and list elements by their kind bytes, counts
// copied as they are, every name reference written again with its new number. Nested
// classes are walked on an explicit stack, so any depth walks; lists nest one level only.
#include "RangeRewrite.h"

#include <cstring>

namespace vantrel::detail {

namespace {

// An open class body: lists are walked in one go, classes on the stack.
struct TFrame {
    std::uint32_t Left;  // entries still to walk
    std::int32_t Piece;  // the shared piece whose entry names are kept, or -1
};

struct TWalk {
    const std::uint8_t* In;
    std::size_t Size;
    std::size_t At = 0;
    std::uint8_t* Out;
    std::size_t OutAt = 0;
    const std::vector<std::uint32_t>& Map;
    std::uint32_t Seen = 0;  // local strings met so far
    bool Ok = true;
};

inline bool Has(TWalk& w, std::size_t n)
{
    if (w.Size - w.At >= n) return true;
    w.Ok = false;
    return false;
}

inline void Copy(TWalk& w, std::size_t n)
{
    if (!Has(w, n)) return;
    std::memcpy(w.Out + w.OutAt, w.In + w.At, n);
    w.At += n;
    w.OutAt += n;
}

// A compact count, copied as it is; gives its value.
inline std::uint32_t Count(TWalk& w)
{
    if (!Has(w, 1)) return 0;
    const std::uint8_t first = w.In[w.At];
    if (!(first & 0x80)) {
        Copy(w, 1);
        return first;
    }
    if (!Has(w, 2)) return 0;
    const std::uint32_t value = (first & 0x7Fu) | (std::uint32_t{w.In[w.At + 1]} << 7);
    Copy(w, 2);
    return value;
}

// A name reference: its new number, then its inline string where the whole text meets the
// string first. Gives the new number.
[[gnu::always_inline]] inline std::uint32_t Reference(TWalk& w)
{
    if (!Has(w, 1)) return 0;
    std::uint32_t local = w.In[w.At];
    if (local & 0x80) {
        if (!Has(w, 2)) return 0;
        local = (local & 0x7F) | (std::uint32_t{w.In[w.At + 1]} << 7);
        w.At += 2;
    } else {
        w.At += 1;
    }
    if (local == 0 || local > w.Seen + 1 || local >= w.Map.size()) {
        w.Ok = false;
        return 0;
    }
    const std::uint32_t mapped = w.Map[local];
    const std::uint32_t global = mapped & ~kKeepText;
    const std::uint32_t packed = PackIndex(global);
    w.Out[w.OutAt] = static_cast<std::uint8_t>(packed & 0xFF);
    w.Out[w.OutAt + 1] = static_cast<std::uint8_t>(packed >> 8);
    w.OutAt += packed > 255 ? 2 : 1;
    if (local == w.Seen + 1) {
        ++w.Seen;
        const void* zero = std::memchr(w.In + w.At, 0, w.Size - w.At);
        if (!zero) {
            w.Ok = false;
            return 0;
        }
        const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (w.In + w.At)) + 1;
        if (mapped & kKeepText)
            Copy(w, n);
        else
            w.At += n;
    }
    return global;
}

/* elements -> ( 0 reference | 1 float | 2 integer | 3 count scalars )*   (one level of nesting) */
void Elements(TWalk& w, std::uint32_t count, bool nestedAllowed)
{
    for (; count > 0 && w.Ok; --count) {
        if (!Has(w, 1)) return;
        const std::uint8_t kind = w.In[w.At];
        if (kind == 1 || kind == 2) {
            Copy(w, 5);
        } else if (kind == 0) {
            Copy(w, 1);
            Reference(w);
        } else if (kind == 3 && nestedAllowed) {
            Copy(w, 1);
            Elements(w, Count(w), false);
        } else {
            w.Ok = false;
        }
    }
}

struct TRangeWalk {
    TWalk& W;
    const TRangeMarks& Marks;
    TRewritten& Result;
    bool Names;
    std::size_t NextOpen = 0;
    std::vector<TFrame> Stack;
};

void KeepName(TRangeWalk& r, const TFrame& frame, std::uint32_t global)
{
    if (r.Names && frame.Piece >= 0) r.Result.PieceNames[static_cast<std::size_t>(frame.Piece)].push_back(global);
}

/* class -> 0 name base 00 count entries   (the count of a class still open is a reserved byte) */
void ClassEntry(TRangeWalk& r, const TFrame& frame)
{
    TWalk& w = r.W;
    KeepName(r, frame, Reference(w));
    if (!w.Ok) return;
    const void* zero = std::memchr(w.In + w.At, 0, w.Size - w.At);
    if (!zero) {
        w.Ok = false;
        return;
    }
    Copy(w, static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (w.In + w.At)) + 1);
    if (r.NextOpen < r.Marks.Open.size() && w.At == r.Marks.Open[r.NextOpen].Slot) {
        r.Result.OpenSlots.push_back(w.OutAt);
        const std::uint32_t left = UnpackIndex(r.Marks.Open[r.NextOpen].Count);
        const auto piece = static_cast<std::int32_t>(r.Marks.Closes.size() + 1 + r.NextOpen);
        ++r.NextOpen;
        Copy(w, 1);
        r.Stack.push_back({left, piece});
        return;
    }
    const std::uint32_t count = Count(w);
    r.Stack.push_back({count, -1});
}

/* entry -> class | 1 kind name value | 2 name count elements */
void BodyEntry(TRangeWalk& r, const TFrame& frame)
{
    TWalk& w = r.W;
    if (!Has(w, 1)) return;
    const std::uint8_t kind = w.In[w.At];
    Copy(w, 1);
    if (kind == 0) return ClassEntry(r, frame);
    if (kind == 1) {
        if (!Has(w, 1)) return;
        const std::uint8_t valueKind = w.In[w.At];
        Copy(w, 1);
        KeepName(r, frame, Reference(w));
        if (valueKind == 0)
            Reference(w);
        else if (valueKind == 1 || valueKind == 2)
            Copy(w, 4);
        else
            w.Ok = false;
        return;
    }
    if (kind == 2) {
        KeepName(r, frame, Reference(w));
        Elements(w, Count(w), true);
        return;
    }
    w.Ok = false;
}

// One piece of the range's own level and everything inside it.
void WalkPiece(TRangeWalk& r, std::uint32_t count, std::int32_t piece)
{
    r.Stack.push_back({count, piece});
    while (!r.Stack.empty() && r.W.Ok) {
        TFrame& top = r.Stack.back();
        if (top.Left == 0) {
            r.Stack.pop_back();
            continue;
        }
        --top.Left;
        const TFrame frame = top;  // the push below may move the stack
        BodyEntry(r, frame);
    }
}

} // namespace

TRewritten RewriteRange(const TByty& in, const TRangeMarks& marks, std::uint32_t lastCount,
                        const std::vector<std::uint32_t>& map, bool names, std::uint8_t* room)
{
    TRewritten result;
    result.Bytes = room;
    TWalk w{in.data(), in.size(), 0, room, 0, map};
    if (names) result.PieceNames.resize(marks.Closes.size() + 1 + marks.Open.size());
    TRangeWalk r{w, marks, result, names, 0, {}};
    for (std::size_t k = 0; k <= marks.Closes.size() && w.Ok; ++k) {
        const bool last = k == marks.Closes.size();
        WalkPiece(r, UnpackIndex(last ? lastCount : marks.Closes[k].Count), static_cast<std::int32_t>(k));
        if (!last) {
            if (w.At != marks.Closes[k].At) w.Ok = false;
            result.Closes.push_back(w.OutAt);
        }
    }
    result.Ok = w.Ok && w.At == w.Size && r.NextOpen == marks.Open.size();
    result.Size = w.OutAt;
    return result;
}

} // namespace vantrel::detail
