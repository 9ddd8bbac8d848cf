// Lints: remarks on a source that compiles, recorded as warnings. They read what the
// compiler has at hand anyway and never change a byte of the output. Internal to the
// compiler.
//   unclosed-class  a class still open at the end of the text (its "}" missing);
//   duplicate-name  the same name twice in one class body;
//   constant-redefined  an integer constant defined again with another value;
//   split-element   list elements on one line with no "," between them (sin 30), which
//                   the format reads as one element per word;
//   empty-name      an entry without a name, which the game can never find.
#pragma once

#include "CompactInt.h"
#include "Scanner.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel::detail {

// ---------------------------------------------------------------- warnings

// Records a warning of an enabled kind: counts every one, keeps the first ones; the text
// is made only for those.
template <class TText>
void Warn(TCompileState& s, TWarningKind kind, std::int32_t pos, TText text, std::vector<TTextNote> notes = {})
{
    if (!(s.Enabled & BitOf(kind))) return;
    TTextWarnings& w = *s.Warnings;
    ++w.OfKind[static_cast<std::size_t>(kind)];
    if (w.Count++ < kKeptWarnings) w.Kept.push_back({pos + 1, text(), kind, std::move(notes)});
}

// ---------------------------------------------------------------- duplicate names

// The last class body that used a name as an entry name, and where.
struct TNameUse {
    std::uint32_t Body;  // serial of the body; 0: none
    std::int32_t Pos;
};

struct TLintUndo {
    std::uint32_t Ref;
    TNameUse Was;
};

struct TLintState {
    // Indexed by the packed name reference (below 65536): O(1) per entry, no hashing.
    std::unique_ptr<TNameUse[]> Uses;
    std::uint32_t UsesSize = 0;
    std::uint32_t Serials = 1;  // bodies opened so far; the root body is 1
    // By serial: 1 while the body is open. A use by a closed body is never given back, as
    // no entry can be checked against it again: most names were last used by a sibling
    // class, and they are not logged at all.
    std::vector<std::uint8_t> Open{0, 1};
    // Lenient reading takes text back and reads it again: each change is logged so that the
    // take back can undo it.
    std::vector<TLintUndo> Undo;
    // The uses an inner body took over from the bodies around it (or from closed ones):
    // given back when the inner body closes, so that the outer one still knows its names.
    std::vector<TLintUndo> Shadowed;
};

// Room for the reference ref (kept out of line: the check itself is a few instructions).
[[gnu::cold, gnu::noinline]] void GrowNameUses(TLintState& l, std::uint32_t ref);

// The entry name with packed reference ref, at pos, in the body with serial `body`. True,
// with the first one's position, when this body has used the name before. kLog: lenient
// reading, which logs the change.
template <bool kLog>
inline bool RepeatsInBody(TLintState& l, std::uint32_t ref, std::uint32_t body, std::int32_t pos, std::int32_t& first)
{
    if (ref >= l.UsesSize) [[unlikely]]
        GrowNameUses(l, ref);
    TNameUse& use = l.Uses[ref];
    if (use.Body == body) [[unlikely]] {
        first = use.Pos;
        return true;
    }
    if (l.Open[use.Body]) l.Shadowed.push_back({ref, use});
    if constexpr (kLog) l.Undo.push_back({ref, use});
    use = {body, pos};
    return false;
}

// A new body: its serial.
inline std::uint32_t OpenBody(TLintState& l)
{
    l.Open.push_back(1);
    return ++l.Serials;
}

inline void CloseBody(TLintState& l, std::uint32_t serial) { l.Open[serial] = 0; }

// Puts back the uses that log holds past its first `size` entries, the latest first.
inline void UndoNameUses(TLintState& l, std::vector<TLintUndo>& log, std::size_t size)
{
    while (log.size() > size) {
        l.Uses[log.back().Ref] = log.back().Was;
        log.pop_back();
    }
}

// The duplicate-name warning for the name at pos, first used at first, in the body titled
// title (empty title and root: the top level).
[[gnu::cold]] void WarnDuplicateName(TCompileState& s, std::string_view name, std::int32_t pos, std::int32_t first,
                                     const std::string& where);

// The empty-name warning for an entry of this kind ("property", "array", "class") at pos.
[[gnu::cold, gnu::noinline]] void WarnEmptyName(TCompileState& s, const char* kind, std::int32_t pos);

// The unclosed-class warning for a class whose entry starts at classPos.
void WarnUnclosedClass(TCompileState& s, const std::string& title, std::int32_t classPos);

// ---------------------------------------------------------------- constants defined again

// The first definition of each named constant: its value and where its name stands. A
// definition read again after lenient reading took text back is known by its position.
struct TConstantLint {
    struct TFirst {
        std::uint32_t Value;
        std::int32_t Pos;
    };
    std::unordered_map<std::string, TFirst> First;
};

// The constant `name` (at pos in the text) defined with value: warns when the name had
// another value before. Both records stay in the output, as they always were.
void CheckConstant(TCompileState& s, std::string_view name, std::int32_t pos, std::uint32_t value);

// True when the constant tables (the records of a .bin, one after the other) give one name
// two values: the ranges of a parallel compile then leave it to the whole compile, which
// places the warning.
bool ConstantsDisagree(std::span<const std::vector<std::uint8_t>* const> tables);
// ---------------------------------------------------------------- split elements

// The elements of one list as they are read: a run of them on one line with no "," between
// them is one warning, given when the run ends.
struct TElementRun {
    std::int32_t Start = -1;         // the run's first element; -1: no run of two or more
    std::uint32_t CountAtStart = 0;  // plain count of the elements before it
    std::int32_t Last = -1;          // the element read last; -1: none yet
    bool Comma = true;               // a "," after it (leniently a ";" too)
};

// The split-element warning for the run, which ends before `end` (count: the list's packed
// element count past the run).
[[gnu::cold]] void WarnSplitElement(TCompileState& s, TElementRun& run, std::uint32_t count, std::int32_t end);

inline void EndElementRun(TCompileState& s, TElementRun& run, std::uint32_t count, std::int32_t end)
{
    if (run.Start >= 0) [[unlikely]]
        WarnSplitElement(s, run, count, end);
}

// An element starts at the cursor; count is the list's packed count before it.
inline void AtElement(TCompileState& s, TElementRun& run, std::uint32_t count)
{
    if (!(s.Enabled & BitOf(TWarningKind::SplitElement))) return;
    if (!run.Comma && run.Last >= 0) [[unlikely]] {
        // on the line where the element before it ends?
        std::int32_t p = s.Pos;
        while (p > 0 && (s.Text[p - 1] == ' ' || s.Text[p - 1] == '\t')) --p;
        if (p > 0 && s.Text[p - 1] != '\n' && s.Text[p - 1] != '\r') {
            if (run.Start < 0) run = {run.Last, UnpackIndex(count) - 1, run.Last, false};
        } else {
            EndElementRun(s, run, count, p);
        }
    }
    run.Last = s.Pos;
}

} // namespace vantrel::detail
