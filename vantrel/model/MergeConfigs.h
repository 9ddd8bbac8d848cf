// Configs loaded one after the other, as the game loads its own config and then each addon:
// a class of the same path (names in any letter case) is one class, to which the later
// config adds members and whose members of the same name it replaces; a later base name
// replaces the earlier one, and a header without one keeps it.
#pragma once

#include "ClassModel.h"

namespace vantrel::model {

// Merges later into merged, which holds the configs loaded before it (empty: none yet).
void MergeInto(TClassModel& merged, const TClassModel& later);

} // namespace vantrel::model
