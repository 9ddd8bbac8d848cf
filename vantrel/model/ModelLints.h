// The lints on the class model: what the game checks when it loads a config, said before
// the game says it. Run as a check of the compile (ClassChecks) on what it made; the class
// headers are asked for only when there is something to say.
//   undefined-base  a base class that the game's lookup does not find.
#pragma once

#include "ClassModel.h"

#include "vantrel/compiler/Converter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vantrel::model {

// The kinds these lints look for.
inline constexpr TWarningSet kModelWarnings = BitOf(TWarningKind::UndefinedBase);

// Adds the model's warnings of the enabled kinds to warnings, each in its reading order.
// own: the model of the config compiled; places gives every class header of the compile, in
// file order (asked for only when there is something to say). base: the configs loaded
// before this one, merged (none: an addon on its own).
void CheckModel(const TClassModel& own, TWarningSet enabled, const TClassModel* base,
                const std::function<TClassHeaders()>& places, TTextWarnings& warnings);

// The lints as a check for TRunOptions/TCompileOptions::Checks. base: the configs the game
// has loaded before (--base), merged, which fill the stand-ins; none: an addon on its own.
TCompileCheck ClassChecks(std::shared_ptr<const TClassModel> base = nullptr);

} // namespace vantrel::model
