// The 40-colour palette shown by the colour popup and the dialogs' colour grids and used to name
// colours in hints: 5 rows of 8, each colour with its name. The names follow the command
// language once a popup or a dialog with a colour combo or grid has been localised; before
// that they are the English names (with "Dark blue" for entry 6).
#pragma once

#include <array>
#include <string>

#include "platform/base/colors.h"

namespace quillamy {

constexpr int RVPaletteCount = 40;
constexpr int RVPaletteColumns = 8;
constexpr int RVPaletteRows = 5;
// The message of palette entry 0's name; entry i is named by message RVPaletteFirstMessage + i.
constexpr int RVPaletteFirstMessage = 243;

struct TRVPaletteEntry {
  std::string Name;  // in the command language's code page
  TColor Color;
};

// The process-wide palette (index 0 to 39).
std::array<TRVPaletteEntry, RVPaletteCount>& RVPalette();
// Palette names 1 to 40 become messages 243 to 282 of the current language.
void LocalizeRVPalette();
// Back to the start-up names (tests).
// Test seam: each test starts from the state the program starts in.
void ResetRVPalette();

}  // namespace quillamy
