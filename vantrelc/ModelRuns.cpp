#include "ModelRuns.h"

#include "Console.h"
#include "ConsoleText.h"

#include "vantrel/compiler/ConversionHost.h"
#include "vantrel/compiler/Output.h"
#include "vantrel/model/MergeConfigs.h"
#include "vantrel/model/ShowClass.h"
#include "vantrel/support/FileIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vantrelc {

namespace {

bool IsBinarized(std::string_view bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), vantrel::detail::kFileHeader, 4) == 0;
}

// The binarized config of a source, as a conversion makes it (nothing written); its
// warnings and errors go to standard error. Gives the exit status.
int CompileSource(const std::string& path, const vantrel::TRunOptions& run, const TShowing& showing,
                  std::vector<std::uint8_t>& bytes)
{
    TReport report(showing, path, path);
    vantrel::TRunOptions options = run;
    options.WriteOutput = [&](std::span<const std::uint8_t> out) { bytes.assign(out.begin(), out.end()); };
    vantrel::TConverter converter;
    vantrel::TSilentHost host;
    try {
        const vantrel::TRunResult result = converter.ConvertFile(path, path + ".bin", host, options);
        std::string text;
        for (const vantrel::TDiagnostic& d : result.Warnings) text += report.Warning(d);
        if (!result.Compiled) {
            text += report.Error(host.GetStatus(), result.ErrorReason, result.ErrorPlace.Location, result.ErrorNotes);
            WriteText(stderr, text);
            return result.FileFault ? 2 : 1;
        }
        WriteText(stderr, text);
        return 0;
    } catch (const vantrel::TFileError& e) {
        WriteText(stderr, report.About(TSeverity::Error, std::string(e.what()) + ": " + e.Reason));
        return 2;
    }
}

} // namespace

int LoadBaseConfigs(const std::vector<std::string>& files, const vantrel::TRunOptions& run, const TShowing& showing,
                    std::shared_ptr<const vantrel::model::TClassModel>& merged)
{
    auto all = std::make_shared<vantrel::model::TClassModel>();
    std::uint32_t origin = 0;
    for (const std::string& file : files) {
        TReport report(showing, file, file);
        std::string read;
        try {
            read = vantrel::ReadWholeFile(file);
        } catch (const vantrel::TFileError& e) {
            WriteText(stderr, report.About(TSeverity::Error, "--base: " + std::string(e.what()) + ": " + e.Reason));
            return 2;
        }
        std::vector<std::uint8_t> bytes;
        if (IsBinarized(read)) {
            bytes.assign(read.begin(), read.end());
        } else {
            // the game's configs are not the user's to be warned of
            vantrel::TRunOptions options = run;
            options.Warnings = 0;
            options.ErrorWarnings = 0;
            options.Checks = {};
            if (const int status = CompileSource(file, options, showing, bytes); status != 0) return status;
        }
        vantrel::model::TModelBuild build = vantrel::model::BuildModel(bytes, true, ++origin);
        if (!build.Ok) {
            WriteText(stderr, report.About(TSeverity::Error, "--base: not a binarized config that can be read: " + build.Error));
            return 2;
        }
        vantrel::model::MergeInto(*all, build.Model);
    }
    merged = std::move(all);
    return 0;
}

int ShowClassOf(const std::string& source, const std::string& classPath, const vantrel::TRunOptions& run,
                const std::shared_ptr<const vantrel::model::TClassModel>& base, const TShowing& showing)
{
    std::vector<std::uint8_t> bytes;
    if (const int status = CompileSource(source, run, showing, bytes); status != 0) return status;
    vantrel::model::TModelBuild build = vantrel::model::BuildModel(bytes, true);
    TReport report(showing, source, source);
    if (!build.Ok) {  // the compiler's own output always reads back
        WriteText(stderr, report.About(TSeverity::Error, build.Error));
        return 1;
    }
    vantrel::model::TClassModel model;
    if (base) {
        model = *base;
        vantrel::model::MergeInto(model, build.Model);
    } else {
        model = std::move(build.Model);
    }
    const vantrel::model::TPathFound found = vantrel::model::FindClassPath(model, classPath);
    if (found.Class == vantrel::model::kNoClass) {
        WriteText(stderr, report.About(TSeverity::Error, "--show: " + found.Error));
        return 1;
    }
    const std::string text = vantrel::model::ShowClass(model, found.Class);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the text's own CR LF, not doubled
#endif
    if (IsTerminal(stdout))
        WriteText(stdout, text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
    return FlushStdout() ? 0 : 2;
}

} // namespace vantrelc
