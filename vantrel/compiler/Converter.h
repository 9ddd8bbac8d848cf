// The converter object: the state of one conversion run and its operations.
#pragma once

#include "ClassHeaders.h"
#include "CompactInt.h"
#include "ConversionHost.h"
#include "vantrel/text/Diagnostics.h"
#include "vantrel/support/FileIO.h"
#include "NameTable.h"
#include "SourceText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

inline constexpr char kStatusInProgress[] = "Conversion in progress ...";
inline constexpr char kStatusDone[] = "Done.";

struct TTextWarnings;

// What a compile made, for a check run on it afterwards.
struct TCompiledText {
    std::string_view Text;                  // the text compiled
    std::span<const std::uint8_t> Output;   // the binarized config
    // The compile recorded its class headers on the way: Headers gives them at no cost.
    // Otherwise (a text compiled in ranges) Headers compiles the text once more for them.
    bool HeadersRecorded = false;
    std::function<TClassHeaders()> Headers;  // every class header, in file order; call once
};

// A check run after each successful compile that has one of its kinds enabled; it adds its
// warnings of the enabled kinds in reading order. The class model's lints are one (the
// model provides them): the compiler knows only this shape.
struct TCompileCheck {
    TWarningSet Kinds = 0;  // the kinds it can add: none enabled, it is not run
    std::function<void(const TCompiledText&, TWarningSet enabled, TTextWarnings&)> Run{};
};

struct TRunOptions {
    bool Write = true;  // false: compile only, touch no file but the source
    // Read the source through the preprocessing stage first (comments, includes, macros,
    // conditionals, enum blocks). Off: the text is read exactly as the window reads it.
    bool Preprocess = false;
    std::vector<std::string> IncludeDirs{};  // -I DIR, searched in order after the source's folder
    std::vector<std::string> Defines{};    // -D NAME[=TEXT], macros only
    // Read what the game's own reader accepts where plain reading stops, with a warning
    // each. Off: plain reading.
    bool Lenient = false;
    // A source with a warning of one of these kinds fails (nothing is written); every kind:
    // all warnings are errors.
    TWarningSet ErrorWarnings = 0;
    // The kinds of warnings recorded (and counted by ErrorWarnings); the others are not
    // looked for. A lenient reading happens whether its warning is enabled or not.
    TWarningSet Warnings = kAllWarnings;
    // Threads for the compile of one large source (ParallelThreads tells how many it
    // uses); the bytes, errors and warnings are the same whatever the number.
    unsigned Threads = 1;
    // Set: the binarized config goes here instead of into the target file, whose name still
    // gives the root name (standard output). May throw TFileError.
    std::function<void(std::span<const std::uint8_t>)> WriteOutput{};
    // ToDisk always, but for measuring the save (the bench): with Skip the target is replaced
    // before its bytes reach the disk, and a power cut may lose it.
    TSaveFlush Flush = TSaveFlush::ToDisk;
    // Set: an include's bytes come from here (an editor's unsaved buffer, else the disk);
    // throws std::runtime_error, what() telling why, when the file cannot be read.
    std::function<std::string(const std::string&)> ReadInclude{};
    // Run on the compiled text when it compiles (the class model's lints); none: only the
    // compiler's own lints.
    TCompileCheck Checks{};
};

// Where a run's error is, filled once (PlaceRunError).
struct TErrorPlace {
    std::int32_t Cursor = 0;    // 1-based position in the compiled text, 0 = none there
    TSourceLocation Location;   // the place in the user's own files
    // Line and column in the source file itself; 0 when the place is elsewhere (an
    // include) or reached through a macro.
    TSourcePosition InSource;
};

struct TRunResult {
    bool Compiled = false;           // the source compiled (and was saved when writing)
    TErrorPlace ErrorPlace;          // the first error's place
    std::size_t SourceLength = 0;    // length of the prepared text
    std::size_t OutputSize = 0;      // bytes of the binarized config
    // Why the error is one, in plain words (what was expected where); the status line
    // keeps its own text.
    std::string ErrorReason;
    std::vector<TNote> ErrorNotes;      // places that belong to the error (where a list opened)
    bool FileFault = false;          // the error is an include that could not be read
    std::vector<TDiagnostic> Warnings;  // lenient readings and lints, in reading order
    std::size_t WarningCount = 0;       // all of them; Warnings keeps the first kKeptWarnings
    std::array<std::size_t, kWarningKinds> WarningsOfKind{};  // all of them by kind
};

// A remark at a 1-based position of the compiled text.
struct TTextNote {
    std::int32_t Cursor;
    std::string Text;
};

// What a lenient reading read and how, or what a lint found: the 1-based text position,
// the text and its kind.
struct TTextWarning {
    std::int32_t Cursor;
    std::string Text;
    TWarningKind Kind;
    std::vector<TTextNote> Notes{};
};
struct TTextWarnings {
    std::vector<TTextWarning> Kept;  // the first kKeptWarnings, in reading order
    std::size_t Count = 0;           // all of them
    std::array<std::uint32_t, kWarningKinds> OfKind{};  // all of them by kind (a text has < 2^31)
};

// The first error of a compile beside its status text: where, why, and the places that
// belong to it.
struct TTextFault {
    std::int32_t Cursor = 0;  // 1-based; 0 = no error
    std::string Reason;
    std::vector<TTextNote> Notes;
};

struct TCompileOptions {
    bool Lenient = false;                // read what plain reading refuses, with a warning each
    TWarningSet Warnings = kAllWarnings; // the kinds recorded; lints cost nothing when off
    unsigned Threads = 1;                // above 1: a large text is compiled in ranges side by side,
                                         // on no more threads than the usable cores
    TCompileCheck Checks{};              // run on what compiled (TRunOptions::Checks)
};

struct TCompileReport {
    TTextFault Fault;
    TTextWarnings Warnings;
};

class TConverter {
public:
    std::string SourcePath;
    std::string TargetPath;
    TNameTable NameTable;
    TByty ConstTable;
    std::int32_t ConstCount = 0;
    std::int32_t Cursor = 1;

    // One whole run: read, compile, save. Source errors end on the status line; failures
    // of file access or memory are thrown (TFileError, std::bad_alloc) after the closing
    // steps have run. A target that is the source or a file the run has read (an include)
    // is refused (TFileError) and nothing is written.
    TRunResult ConvertFile(const std::string& sourcePath, const std::string& targetPath,
                           TConversionHost& host, const TRunOptions& options = {});
    // The same run over bytes already in memory (an editor's buffer of the file at
    // sourcePath): read and compiled exactly so, and nothing is written.
    TRunResult CheckBytes(const std::string& sourcePath, std::string bytes, TConversionHost& host,
                          const TRunOptions& options = {});

    // The run without the disk: the whole binarized config of a prepared text in out, read
    // plainly. Returns false after the error text has gone to the host's status line.
    bool CompileText(std::string_view text, std::string_view rootName, TConversionHost& host, TByty& out);
    // The same, reading as the options say, with the place and reason of an error and the
    // warnings (lints among them) in report.
    bool CompileText(std::string_view text, std::string_view rootName, TConversionHost& host, TByty& out,
                     const TCompileOptions& options, TCompileReport& report);

private:
    TRunResult Run(const std::string& sourcePath, const std::function<TSourceText()>& prepare,
                   const std::string& targetPath, TConversionHost& host, const TRunOptions& options);
    // The compile without the ranges and the checks; headers set: every class header is
    // recorded there.
    bool CompileOnOneThread(std::string_view text, std::string_view rootName, TConversionHost& host, TByty& out,
                            const TCompileOptions& options, TCompileReport& report, TClassHeaders* headers);
};

} // namespace vantrel
