// The main window's form description: caption, sizes, places, fonts and the dialog filter.
#pragma once

#include "vantrel/toolkit/Toolkit.h"

#include <vector>

namespace vantrel {

inline constexpr char kAppTitle[] = "Vantrel v1.2";

inline TFormDesign MainFormDesign()
{
    TFormDesign d;
    d.Caption = kAppTitle;
    d.ClientWidth = 369;
    d.ClientHeight = 173;
    d.Left = 235;
    d.Top = 116;
    d.Font = TFont{"MS Sans Serif", 8, false, clBlack};
    d.imgBkg = {0, 0, 369, 156};
    d.btnMakeBin = {140, 99, 75, 22};
    d.btnOpen = {280, 58, 67, 22};
    d.pbPrubeh = {0, 156, 369, 17};
    d.edtPath = {7, 59, 265, 21};
    d.stPopis = {0, 133, 370, 20};
    d.ButtonFont = TFont{"MS Sans Serif", 8, true, clBlack};
    d.FilterDescription = "OFP files (*.CPP)";
    d.FilterPattern = "*.cpp";
    d.miGameReading = "Read as the game does";
    return d;
}

// The dialog's filter in game reading, which converts any file the user names.
inline std::vector<TFileFilter> GameReadingFilters()
{
    return {{"Config files (*.cpp;*.ext;*.hpp;*.h)", "*.cpp;*.ext;*.hpp;*.h"}, {"All files (*.*)", "*.*"}};
}

} // namespace vantrel
