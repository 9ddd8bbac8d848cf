// Compiling sources in memory with the model's lints, for the tests.
#pragma once

#include "vantrel/compiler/Converter.h"
#include "vantrel/model/ClassModel.h"
#include "vantrel/model/MergeConfigs.h"
#include "vantrel/model/ModelLints.h"

#include <memory>
#include <string>
#include <vector>

namespace vantrel::test {

struct TLinted {
    bool Ok = false;
    TByty Bytes;
    std::string Warnings;  // "cursor: [kind] text (note cursor: text)", one a line
};

inline TLinted Lint(const std::string& source, TWarningSet enabled = kAllWarnings,
                    std::shared_ptr<const model::TClassModel> base = {}, bool lenient = false)
{
    TSourceText src = PrepareSourceText(source);
    TConverter conv;
    TSilentHost host;
    TCompileReport report;
    TLinted l;
    l.Ok = conv.CompileText(src.Text(), "t.bin", host, l.Bytes, {lenient, enabled, 1, model::ClassChecks(std::move(base))}, report);
    for (const TTextWarning& w : report.Warnings.Kept) {
        l.Warnings += std::to_string(w.Cursor) + ": [" + InfoOf(w.Kind).Name + "] " + w.Text;
        for (const TTextNote& n : w.Notes) l.Warnings += " (" + std::to_string(n.Cursor) + ": " + n.Text + ")";
        l.Warnings += "\n";
    }
    return l;
}

// The configs loaded before, from sources, each merged over the ones before it.
inline std::shared_ptr<const model::TClassModel> BaseOf(const std::vector<std::string>& sources)
{
    auto merged = std::make_shared<model::TClassModel>();
    std::uint32_t origin = 0;
    for (const std::string& source : sources) {
        const TLinted compiled = Lint(source, 0);
        if (!compiled.Ok) return {};
        model::TModelBuild build = model::BuildModel(compiled.Bytes, true, ++origin);
        if (!build.Ok) return {};
        model::MergeInto(*merged, build.Model);
    }
    return merged;
}

} // namespace vantrel::test
