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
    // The base class of class id (None for a class without a base, Unknown where the
    // lookup cannot tell, or the chain loops).
    TLookupResult BaseOf(std::uint32_t id);
    // The first class named `name` in the body of class scope or of a class around it,
    // whenever declared: for a base that a lookup does not find because it comes later.
    std::uint32_t DeclaredLater(std::string_view name, std::uint32_t scope);
    // The classes a lookup of a base named in class scope's body at seq can see, by name
    // (each once): for the nearest spelling of a name not found.
    std::vector<std::string> NamesInView(std::uint32_t scope, std::uint64_t seq);

private:
    struct TKey {
        std::uint32_t Parent;
        std::string Name;  // folded
        std::uint64_t Seq;
        std::uint32_t Class;
    };
    // The last class named `folded` in the body of class `parent` declared before seq.
    std::uint32_t InBody(std::uint32_t parent, const std::string& folded, std::uint64_t seq) const;

    const TClassModel& model_;
    std::vector<TKey> keys_;  // sorted by parent, name, seq
    enum : std::int64_t { kNotDone = -2, kBusy = -3, kUnknown = -4, kNone = -1 };
    std::vector<std::int64_t> bases_;  // per class: kNotDone, kBusy, kUnknown, kNone or the base
    // Steps left for the whole model: a hostile nesting costs a bounded time, and whatever
    // is beyond it has no answer.
    std::int64_t budget_;
    unsigned depth_ = 0;
};

} // namespace vantrel::model
