// vantrelc --base and --show: the configs the game has loaded before a source, and a class
// of a source as the game has it after inheritance.
#pragma once

#include "ErrorReport.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/model/ClassModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vantrelc {

// Reads each --base FILE in order (a .bin as it is, anything else as a source is read) and
// merges them, the later over the earlier. Gives the exit status: 0 read (into merged), 1 a
// source among them has an error, 2 a file cannot be read or is a broken .bin; said on
// standard error.
int LoadBaseConfigs(const std::vector<std::string>& files, const vantrel::TRunOptions& run, const TShowing& showing,
                    std::shared_ptr<const vantrel::model::TClassModel>& merged);

// --show CLASS/PATH: compiles the one source (its warnings and errors on standard error, as
// a conversion gives them; nothing written) and prints the class at the path on standard
// output, over the configs loaded before (base, may be none). Exit status: 0 shown, 1 an
// error of the source or no such class, 2 a file fault.
int ShowClassOf(const std::string& source, const std::string& classPath, const vantrel::TRunOptions& run,
                const std::shared_ptr<const vantrel::model::TClassModel>& base, const TShowing& showing);

} // namespace vantrelc
