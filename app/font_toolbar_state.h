// The Font toolbar's window-free core: what its font-name, size and character-set boxes show for
// the text style at the caret, and the pending values its boxes and colour drop-downs ask the
// active editor to apply. A choice stores the pending value and converts the selection's text
// styles (or the caret's typing style) with the choice's code; each style's answer is an equal
// existing style or one appended copy, in one undo step. The main window owns one; the Qt boxes
// only show what it holds and pass the user's choices to it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TCustomViruZoviEdit;
class TFontInfo;

// The conversion codes of the boxes (the UserData of the editor's style conversion).
enum TFontToolbarCode : int {
  ftcFontName = 4,
  ftcFontSize = 6,
  ftcTextColor = 7,
  ftcBackColor = 8,
  ftcCharset = 14,
};

// The sizes the size box accepts, as the font dialog does.
constexpr int32_t FontToolbarMinSize = 1;
constexpr int32_t FontToolbarMaxSize = 100;

// The size box's text as a size: 10 for text that is not a number, nullopt for a number outside
// FontToolbarMinSize..FontToolbarMaxSize (refused: the box shows the current size again).
std::optional<int32_t> FontSizeOfText(const std::string& Text);

// The recent names at the top of the font-name box: with more than 4 names, Name goes on top
// unless it is among the first five (exact comparison). Nothing is removed. Answers whether it
// was inserted.
bool AddRecentFontName(std::vector<std::string>& Names, const std::string& Name);

// The colour strip under a colour drop-down's image: ImageRect moved by ImageOffset, 2 pixels
// high at its bottom.
TRect ColorStripRect(const TRect& ImageRect, TPoint ImageOffset);

class TFontToolbarState {
 public:
  TFontToolbarState();

  // The pending values of the boxes, one per code.
  std::string PendingFontName;
  int32_t PendingFontSize = 10;
  TColor PendingTextColor = clWindowText;
  TColor PendingBackColor = clNone;
  uint8_t PendingCharset = 1;
  // True while the boxes are filled from the caret's style: their own events convert nothing.
  bool UpdatingFontControls = false;

  // The colours of the two palettes (what the drop-downs' strips show).
  TColor FontColorPaletteColor = clWindowText;
  TColor BackColorPaletteColor = clNone;

  // What the boxes hold. FontNames: the recent names on top of every screen font.
  std::vector<std::string> FontNames;
  std::string FontNameText;
  std::string FontSizeText;
  // The hidden lists, filled for the shown font name: sizes, and the scripts with "(Default)"
  // first (Charsets holds each entry's character set).
  std::vector<std::string> FontSizes;
  std::vector<std::string> CharsetNames;
  std::vector<int> Charsets;
  int CharsetIndex = -1;
  // The caption of the character-set list's first entry.
  std::string DefaultCharsetCaption = "(Default)";
  // Bumped whenever FontNames or the hidden lists change (the Qt boxes copy items only then).
  uint64_t FontNamesVersion = 0;
  uint64_t ListsVersion = 0;

  // Fills FontNames with the screen fonts (the recent names are lost).
  void FillFontNames();
  // The boxes from the text style Editor types with (the innermost cell editor's).
  void RichCurTextStyleChanged(TCustomViruZoviEdit& Editor);
  // The hidden lists for a font name (kept per name: a caret move through text of a few fonts
  // does not ask the font layer again).
  void FillListsForFont(const std::string& FontName);

  // The boxes' handlers. Editor: the active document window's editor; null when none is active.
  void cmbFontItemClick(TCustomViruZoviEdit* Editor, const std::string& Text);
  // False when the size was refused (FontSizeText is the current size again).
  bool cmbFontSizeItemClick(TCustomViruZoviEdit* Editor, const std::string& Text);
  void FontCharsetComboTBItemClick(TCustomViruZoviEdit* Editor, int Index);
  // Text colour: the button part applies the palette's colour; a palette choice (also the one
  // "More colors" makes) becomes the palette's colour and is applied; "Auto" is window text.
  void FontColorBoxClick(TCustomViruZoviEdit* Editor);
  void FontColorPaletteChange(TCustomViruZoviEdit* Editor, TColor Color);
  void mitTextAutoColorClick(TCustomViruZoviEdit* Editor);
  // Background colour: the same, with "Auto" no colour.
  void BackColorBoxClick(TCustomViruZoviEdit* Editor);
  void BackColorPaletteChange(TCustomViruZoviEdit* Editor, TColor Color);
  void mitBackAutoColorClick(TCustomViruZoviEdit* Editor);

  // The change a code makes to a copy of a text style.
  void ConvertStyle(TFontInfo& StyleInfo, int UserData) const;
  // Converts the selection's text styles (or the caret's) with Code, in one undo step.
  void ApplyStyleConversion(TCustomViruZoviEdit& Editor, int Code) const;

 private:
  struct TFontLists {
    std::vector<std::string> CharsetNames;
    std::vector<int> Charsets;
  };
  std::map<std::string, TFontLists> ListsCache_;
  std::string ListsFont_;
  bool ListsFilled_ = false;
};

// The document window's style conversion: the answer for text style StyleNo with the pending
// value of UserData (an equal existing style, else one appended copy that is not standard).
void RichStyleConversion(const TFontToolbarState& State, TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                         bool AppliedToText, int32_t& NewStyleNo);

}  // namespace quillamy
