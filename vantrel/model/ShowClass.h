// A class as the game has it after inheritance, as source text (vantrelc --show): its own
// members first, then each inherited one it does not override, with a comment naming the
// class it comes from; classes among them shown the same way.
#pragma once

#include "ClassModel.h"

#include <string>
#include <string_view>

namespace vantrel::model {

struct TPathFound {
    std::uint32_t Class = kNoClass;  // kNoClass: not there (Error says what is)
    std::string Error;
};

// The class at a slash-separated path of names ("CfgVehicles/Tank", any letter case); for
// an unknown one, an error naming the nearest path there is.
TPathFound FindClassPath(const TClassModel& model, std::string_view path);

// The text of class id, lines ending in CR LF. The model must hold the values (BuildModel
// withValues).
std::string ShowClass(const TClassModel& model, std::uint32_t id);

} // namespace vantrel::model
