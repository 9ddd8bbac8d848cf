/*
 * Turns an offset in the preprocessed output, or in one file's text, into a path, line and column
 * with its chain of includes. An output offset is first matched to the map segment that covers it,
 * which gives a file and an offset there. That file's line breaks, indexed on first use and kept
 * with it, then give the line and column.
 */
#include "SourceMap.h"

#include <algorithm>
#include <cstring>

namespace vantrel::preprocess {

std::pair<std::int32_t, std::int32_t> LineColumn(const TMapFile& file, std::size_t offset)
{
    // Every line break of the storage is CR LF, one per line break of the file.
    if (!file.LinesIndexed) {
        const std::string_view s = file.Storage;
        for (const char *p = s.data(), *end = p + s.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
            file.LineBreaks.push_back(static_cast<std::size_t>(p - s.data()));
        file.LinesIndexed = true;
    }
    // Offsets count from Begin but lines from the start of Storage, so text before Begin still
    // counts; an offset past the end is clamped.
    const std::size_t at = std::min(file.Storage.size(), file.Begin + offset);
    const auto line = std::lower_bound(file.LineBreaks.begin(), file.LineBreaks.end(), at) - file.LineBreaks.begin();
    const std::size_t lineStart = line == 0 ? 0 : file.LineBreaks[static_cast<std::size_t>(line - 1)] + 1;
    return {static_cast<std::int32_t>(line + 1), static_cast<std::int32_t>(at - lineStart + 1)};
}

TSourceLocation LocateInFile(const TSourceMap& map, int file, std::size_t offset)
{
    TSourceLocation loc;
    if (file < 0 || file >= static_cast<int>(map.Files.size())) return loc;
    const TMapFile& f = map.Files[static_cast<std::size_t>(file)];
    loc.File = f.Path;
    std::tie(loc.Line, loc.Column) = LineColumn(f, offset);
    // Goes from the innermost include outwards until a file has no parent.
    for (const TMapFile* child = &f; child->Parent >= 0;) {
        const TMapFile& parent = map.Files[static_cast<std::size_t>(child->Parent)];
        loc.Context.push_back("included from " + parent.Path + ":" +
                              std::to_string(LineColumn(parent, child->IncludeOffset).first));
        child = &parent;
    }
    return loc;
}

TSourceLocation LocateOffset(const TSourceMap& map, std::size_t outOffset)
{
    // Needs segments sorted by OutBegin; of several with the same start, the last wins.
    const auto it = std::upper_bound(map.Segments.begin(), map.Segments.end(), outOffset,
                                     [](std::size_t off, const TSegment& s) { return off < s.OutBegin; });
    if (it == map.Segments.begin()) return LocateInFile(map, 0, 0);
    const TSegment& seg = *(it - 1);
    // With OutBegin 100 and Offset 40, output offset 105 gives 45 if the segment advances, else
    // 40.
    const std::size_t offset = seg.Advances ? seg.Offset + (outOffset - seg.OutBegin) : seg.Offset;
    TSourceLocation loc = LocateInFile(map, seg.File, offset);
    if (seg.Macro >= 0) {
        const TMacroUse& use = map.MacroUses[static_cast<std::size_t>(seg.Macro)];
        const std::string text = "in the use of macro " + map.MacroNames[static_cast<std::size_t>(use.Name)];
        // A run that stands for the use itself (an argument, a macro of the command line)
        // points there; one from the macro's body points into it, with the use in a note.
        if (!seg.Advances && seg.File == use.File && seg.Offset == use.Offset)
            loc.Context.insert(loc.Context.begin(), text);
        else
            loc.Notes.push_back({LocateInFile(map, use.File, use.Offset), text});
    }
    return loc;
}

} // namespace vantrel::preprocess
