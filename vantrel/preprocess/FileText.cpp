// An included file made into the text the compiler reads, as the conversion run prepares the
// top file: a zero byte followed by more data or a UTF-8 byte-order mark refuses the file,
// lines are joined with CR LF, blanks at both ends are left out.
#include "PpState.h"

#include "vantrel/text/TextRules.h"

namespace vantrel::preprocess::detail {

void PrepareFile(TMapFile& file, int index, std::string bytes)
{
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        if (!OnlyZerosFrom(bytes, zero)) {
            file.Owned = std::make_shared<const std::string>(std::move(bytes));
            file.Storage = *file.Owned;
            file.Begin = 0;
            file.End = file.Storage.size();
            Fail(kZeroByteError, kZeroByteReason, index, zero);
        }
        bytes.resize(zero);
    }
    file.Owned = std::make_shared<const std::string>(JoinWithCrLf(bytes));
    file.Storage = *file.Owned;
    TrimBlanks(file.Storage, file.Begin, file.End);
    if (StartsWithByteOrderMark(file.Text())) Fail(kByteOrderMarkError, kByteOrderMarkReason, index, 0);
}

} // namespace vantrel::preprocess::detail
