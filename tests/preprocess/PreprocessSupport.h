// Preprocessing sources in memory and through files for the tests.
#pragma once

#include "vantrel/compiler/SourceReading.h"
#include "vantrel/compiler/SourceText.h"

#include "../compiler/TestSupport.h"

#include <filesystem>
#include <string>

namespace vantrel::test {

inline TRunOptions Preprocessing(std::vector<std::string> includeDirs = {}, std::vector<std::string> defines = {})
{
    TRunOptions o;
    o.Write = false;
    o.Preprocess = true;
    o.IncludeDirs = std::move(includeDirs);
    o.Defines = std::move(defines);
    return o;
}

// ", ABOVE/name": name in the folder above `folder` (absolute), the mod's root, as a missing
// include's error lists it after the paths of its own search. For folders whose parent is
// searched: no file system's root, no home folder.
inline std::string TriedAbove(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path at = std::filesystem::absolute(folder).lexically_normal();
    if (!at.has_filename()) at = at.parent_path();
    return ", " + (at.parent_path() / name).lexically_normal().string();
}

// A status and its reason as vantrelc prints them.
inline std::string Message(const std::string& status, const std::string& reason)
{
    return reason.empty() ? status : status + ": " + reason;
}

struct TPreprocessedSource {
    std::string Text;   // what the compiler reads
    std::string Error;  // a fault of the stage, with its reason
    TSourceLocation Where;
    std::vector<TDiagnostic> Warnings;
};

// Preprocesses file bytes as the run does, the top file named path.
inline TPreprocessedSource PreprocessSource(const std::string& fileBytes, const TRunOptions& options = Preprocessing(),
                                            const std::string& path = "top.cpp")
{
    TReadSource read = ReadSource(path, PrepareSourceText(fileBytes), options);
    TPreprocessedSource r;
    r.Text = std::string(read.Text());
    if (read.Preprocessed) {
        r.Error = Message(read.Preprocessed->Error, read.Preprocessed->ErrorReason);
        r.Where = read.Preprocessed->ErrorLocation;
        r.Warnings = read.Preprocessed->Warnings;
    }
    return r;
}

// A whole run in memory: the status and the place of an error, or the bytes.
struct TModeRun {
    bool Ok = false;
    std::string Status;
    std::string Reason;
    TSourceLocation Where;
    std::string Message() const { return test::Message(Status, Reason); }
    std::vector<std::uint8_t> Bytes;
};

inline TModeRun RunSource(const std::string& fileBytes, const TRunOptions& options = Preprocessing(),
                          const std::string& path = "top.cpp")
{
    TReadSource read = ReadSource(path, PrepareSourceText(fileBytes), options);
    TConverter conv;
    TSilentHost host;
    TModeRun r;
    TCompileReport report;
    r.Ok = CompileReadSource(conv, read, "t.bin", host, r.Bytes, {options.Lenient, options.Warnings}, report, &r.Where);
    r.Status = host.GetStatus();
    r.Reason = report.Fault.Reason;
    if (!r.Ok && report.Fault.Cursor > 0) r.Where = LocateCursor(read, report.Fault.Cursor);
    return r;
}

} // namespace vantrel::test
