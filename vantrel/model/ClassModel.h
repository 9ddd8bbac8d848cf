// The class model: what a config declares, class by class, as the game sees it when it
// loads the config (the names, the bases, the members in order). Made from a binarized
// config, so that every reading of a source (plain, lenient, in ranges) gives the same model,
// and a .bin of the game itself gives one too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel::model {

inline constexpr std::uint32_t kNoClass = 0xFFFFFFFFu;

struct TMember {
    enum TKind : std::uint8_t { Value, Array, Class };
    TKind Kind;
    std::string Name;
    std::string Text;                // a value or array as source text ("400", "{1, 2}"); kept only when asked for
    std::uint32_t ClassId = kNoClass;  // a class member: its class
};

struct TModelClass {
    std::string Name;
    std::string Base;
    bool HasBase = false;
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

// A path of names from the root ("CfgVehicles/Tank"), as the class's members say.
std::string PathOf(const TClassModel& model, std::uint32_t id);

// The class member of class id named name (any letter case), the last one; kNoClass if none.
std::uint32_t ClassMember(const TClassModel& model, std::uint32_t id, std::string_view name);

// Lower-case ASCII: names are compared regardless of letter case.
std::string Folded(std::string_view name);

} // namespace vantrel::model
