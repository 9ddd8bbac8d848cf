// The compile of one large text on several cores: ranges of the text compiled side by side,
// each with a name table of its own, then joined into exactly the bytes of the plain
// compile. Whatever the ranges cannot give for certain (an error, a warning, a lenient
// reading, a limit of the format) is left to the plain compile.
#pragma once

#include "vantrel/compiler/Converter.h"
#include "vantrel/support/Cores.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {

// Below this size a text is compiled on one thread: the threads and the join cost about
// what they save (measured: no gain at 1.1 MB, 2.5 times as fast at 2 MB on 7 threads).
inline constexpr std::size_t kParallelMinText = std::size_t{2} << 20;
// Each range is at least this long.
inline constexpr std::size_t kParallelMinRange = std::size_t{256} << 10;
// Never more threads than this for one text: each range holds an output of its own.
inline constexpr unsigned kParallelMaxThreads = 16;

// The threads a compile with `asked` threads uses for a text of `length` bytes on `cores`
// cores: 1 below kParallelMinText, never more than the cores, kParallelMaxThreads or one
// per kParallelMinRange.
unsigned ParallelThreads(unsigned asked, std::size_t length, unsigned cores);

// The plain compile of text (TConverter::CompileText) on up to `threads` threads. True
// with out, the converter's tables and report exactly as the plain compile leaves them on
// success; false, with out empty and nothing reported, where the plain compile has to
// decide: on an error, a warning, a limit of the format, or text the ranges could not be
// cut in. The host hears nothing but the progress range and its end.
bool CompileInRanges(TConverter& converter, std::string_view text, std::string_view rootName,
                     TConversionHost& host, TByty& out, const TCompileOptions& options, TCompileReport& report,
                     unsigned threads);

// The same with the ranges starting at the given cuts (0 first, rising, below the text's
// length), whatever the text's size, on up to `threads` threads: cuts anywhere give the
// plain bytes or false.
bool CompileAtCuts(TConverter& converter, std::string_view text, std::string_view rootName, TConversionHost& host,
                   TByty& out, const TCompileOptions& options, TCompileReport& report,
                   const std::vector<std::int32_t>& cuts, unsigned threads);
// Where CompileInRanges cuts a text into at most `ranges` ranges.
std::vector<std::int32_t> ParallelCuts(std::string_view text, unsigned ranges);

} // namespace vantrel
