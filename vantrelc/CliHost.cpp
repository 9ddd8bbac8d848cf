#include "CliHost.h"

namespace vantrelc {

void TCliHost::RunStarted()
{
    status_.clear();
    max_ = 0;
    permille_ = 0;
}

void TCliHost::SetProgressMax(std::int32_t n)
{
    max_ = n;
}

// Called once per statement: the arithmetic is all it costs unless the value moved.
void TCliHost::SetProgress(std::int32_t n)
{
    if (max_ <= 0 || n < 0)
        return;
    int permille = n >= max_ ? 1000 : static_cast<int>(static_cast<std::int64_t>(n) * 1000 / max_);
    if (permille == permille_)
        return;
    permille_ = permille;
    console_.SetItemProgress(slot_, permille);
}

} // namespace vantrelc
