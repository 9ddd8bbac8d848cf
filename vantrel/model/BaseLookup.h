// Base lookup as the game does it. For `class C: B` in the body of class P, B is looked for
// (in any letter case) among the classes declared in P's body before C, then in the bodies of
// P's base chain, nearest first, then the same for the class around P, and so outward to the
// top level. A stand-in on a base chain has members nobody here knows: a lookup that has to
// look inside one has no answer.
#pragma once

#include "ClassModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

enum class TFound : std::uint8_t { Class, None, Unknown };

struct TLookupResult {
    TFound Found = TFound::Unknown;
    std::uint32_t Class = kNoClass;  // with TFound::Class
};

class TBaseLookup {
public:
    explicit TBaseLookup(const TClassModel& model);

    // The class that `name` names as a base in the body of class `scope`, for a header
    // declared at seq.
    TLookupResult Find(std::string_view name, std::uint32_t scope, std::uint64_t seq);
    // The same with the name's FoldedNameHash at hand.
    TLookupResult Find(std::string_view name, std::uint64_t hash, std::uint32_t scope, std::uint64_t seq);
    // The base class of class id (None for a class without a base, Unknown where the
    // lookup cannot tell, or the chain loops).
    TLookupResult BaseOf(std::uint32_t id);
    // The first class named `name` in the body of class scope or of a class around it,
    // whenever declared: for a base that a lookup does not find because it comes later.
    std::uint32_t DeclaredLater(std::string_view name, std::uint32_t scope);
    // The class whose name is nearest to `name` (within a letter or two, one for short
    // names, none for one or two letters; in any letter case) among those a lookup in
    // class scope's body at seq can see; kNoClass when none is that near.
    std::uint32_t NearestInView(std::string_view name, std::uint32_t scope, std::uint64_t seq);
    // Every class a lookup in class scope's body at seq can see, in the order Find looks
    // (nearest first), the first of each name only: the one Find would give for it.
    std::vector<std::uint32_t> ClassesInView(std::uint32_t scope, std::uint64_t seq);

private:
    // The newest class named `name` (of that hash) in the body of class `parent`, the head
    // of its chain of classes of that name; kNoClass if none.
    std::uint32_t Named(std::uint32_t parent, std::string_view name, std::uint64_t hash) const;
    // The first class from id up its base chain (id itself first) that holds classes or
    // stands in for the game's: the others cannot answer a lookup.
    TLookupResult NextHolding(std::uint32_t id);
    // The last class named `name` in the body of class `parent` declared before seq.
    std::uint32_t InBody(std::uint32_t parent, std::string_view name, std::uint64_t hash, std::uint64_t seq) const;
    // Fills childStart_ and children_ once.
    void ListBodies();

    const TClassModel& model_;
    std::vector<std::uint32_t> table_;     // open addressing on (parent, folded name): a class id or kNoClass
    std::vector<std::uint64_t> hashes_;    // per class, the hash of (parent, folded name)
    std::vector<std::uint32_t> sameName_;  // per class, the one before it of its name in its body
    enum : std::int64_t { kNotDone = -2, kBusy = -3, kUnknown = -4, kNone = -1 };
    std::vector<std::int64_t> bases_;  // per class: kNotDone, kBusy, kUnknown, kNone or the base
    std::vector<std::int64_t> next_;   // per class: NextHolding's answer, in the same form
    std::vector<bool> holds_;          // per class: its body holds classes
    // Steps left for the whole model: a hostile nesting costs a bounded time, and whatever
    // is beyond it has no answer.
    std::int64_t budget_;
    unsigned depth_ = 0;
    // Names compared for the nearest spellings of the whole model: a few notes on a huge
    // config cost a moment, and past it a note is left out.
    std::int64_t nearBudget_ = 50'000;
    // Made for the first note: the classes of each body (those of class p at
    // children_[childStart_[p] .. childStart_[p + 1])).
    std::vector<std::uint32_t> childStart_, children_;
};

} // namespace vantrel::model
