#include "TextBoxPlace.h"

#include <algorithm>

namespace vantrel {

namespace {

// One axis: the length cut to the room, then the start centred on the owner and kept inside.
void Fit(int wanted, int minimum, int ownerStart, int ownerLength, int workStart, int workLength, int& start,
         int& length)
{
    const int room = std::max(workLength - 2 * kTextBoxScreenMargin, 1);
    length = std::min(std::max(wanted, minimum), room);
    const int first = workStart + (workLength - room) / 2, last = first + room - length;
    start = std::clamp(ownerStart + (ownerLength - length) / 2, first, std::max(first, last));
}

} // namespace

TPlace TextBoxPlace(int wantedWidth, int wantedHeight, const TPlace& owner, const TPlace& work)
{
    TPlace place;
    Fit(wantedWidth, kTextBoxMinWidth, owner.Left, owner.Width, work.Left, work.Width, place.Left, place.Width);
    Fit(wantedHeight, kTextBoxMinHeight, owner.Top, owner.Height, work.Top, work.Height, place.Top, place.Height);
    return place;
}

} // namespace vantrel
