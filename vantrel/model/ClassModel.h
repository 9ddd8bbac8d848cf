// The class model: what a config declares, class by class, as the game sees it when it
// loads the config (the names, the bases, the members in order). Made from a binarized
// config, so that every reading of a source (plain, lenient, in ranges) gives the same model,
// and a .bin of the game itself gives one too.
#pragma once

#include "vantrel/compiler/ClassHeaders.h"
#include "vantrel/text/AsciiCase.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::model {

inline constexpr std::uint32_t kNoClass = 0xFFFFFFFFu;

struct TMember {
    enum TKind : std::uint8_t { Value, Array, Class };
    TKind Kind;
    std::string_view Name;
    std::string Text;                // a value or array as source text ("400", "{1, 2}"); kept only when asked for
    std::uint32_t ClassId = kNoClass;  // a class member: its class
};

// The names are views: into the compiled text, or into the Storage of the model read from a
// .bin. A merged model views the models merged into it, which must outlive it.
struct TModelClass {
    std::string_view Name;
    std::string_view Base;
    bool HasBase = false;
    std::uint64_t NameHash = 0;  // FoldedNameHash(Name)
    std::uint64_t BaseHash = 0;  // FoldedNameHash(Base)
    std::uint32_t Parent = kNoClass;  // the class whose body declares it; kNoClass for the root
    // Where it stands among the declarations of the whole model: a class is looked up only
    // among those declared before it (the configs loaded first come first).
    std::uint64_t Seq = 0;
    // Where its base was named: a later config that gives the class again may change it.
    std::uint64_t HeaderSeq = 0;
    // An empty class of an addon stands in for the game's class of that name, whose members
    // the addon does not know.
    bool StandIn = false;
    // Which config gave its header: 0 the config itself, 1 and up the configs loaded before it.
    std::uint32_t Origin = 0;
    // The 0-based number of its header among the class headers of its own config, in file order.
    std::uint32_t Ordinal = 0;
    std::vector<TMember> Members;
};

// Class 0 is the root body (no name, no base).
struct TClassModel {
    std::vector<TModelClass> Classes;
    std::uint64_t NextSeq = 1;
    // The names of the models read from a .bin that it views (its own, those merged into
    // it); shared by its copies.
    std::vector<std::shared_ptr<const std::deque<std::string>>> Storage;
};

struct TModelBuild {
    bool Ok = false;
    std::string Error;  // a .bin that breaks a rule of the format: what and where
    TClassModel Model;
};

// The model of a binarized config. withValues: keep the properties and arrays with their
// text (for showing a class); without it, only the classes, which is all the lookups need.
// origin: 0 for the config being read, 1 and up for configs loaded before it.
TModelBuild BuildModel(std::span<const std::uint8_t> bin, bool withValues, std::uint32_t origin = 0);

// The model of the classes a compile recorded (their headers, in file order) in the text it
// compiled: the classes only, as BuildModel without the values. members: fill each class's
// Members too (a merge needs them, a lookup does not).
TClassModel ModelFromPlaces(std::string_view text, const TClassHeaders& places, bool members);

// A path of names from the root ("CfgVehicles/Tank"), as the class's members say.
std::string PathOf(const TClassModel& model, std::uint32_t id);

// The class member of class id named name (any letter case), the last one; kNoClass if none.
std::uint32_t ClassMember(const TClassModel& model, std::uint32_t id, std::string_view name);

// Lower-case ASCII: names are compared regardless of letter case.
std::string Folded(std::string_view name);

// Two names alike but for the letter case of A-Z, as the game compares class names; most
// are written alike and compare at once.
inline bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a == b || EqualsAsciiCaseless(a, b));
}

} // namespace vantrel::model
