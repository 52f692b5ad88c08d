/*
 * Turns the caret's text style into what the boxes show, and turns a user's choice into a style
 * change. Showing runs through RichCurTextStyleChanged, which fills the texts, the script list and
 * its index. A choice runs the other way: a handler stores a pending value, then
 * ApplyStyleConversion passes a code through the command layer, which calls back into ConvertStyle
 * to copy that value into a style. UpdatingFontControls separates the two directions, and the
 * version counters tell the boxes when their lists need copying again.
 */
#include "app/font_toolbar_state.h"

#include <algorithm>
#include <cctype>

#include "commands/style_actions.h"
#include "editing/rv_editor.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "platform/base/int_text.h"
#include "platform/fonts/font_lists.h"

namespace quillamy {

namespace {

// Digits with an optional sign: a number, however large.
bool LooksLikeNumber(std::string_view Text) {
  // Only the local view is shortened, and a lone sign leaves nothing, so "+" does not count as a
  // number.
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) Text.remove_prefix(1);
  // The unsigned char parameter matters: isdigit is undefined for negative values, which bytes of
  // non-ASCII text can be as plain char.
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](unsigned char C) { return std::isdigit(C); });
}

}  // namespace

std::optional<int32_t> FontSizeOfText(const std::string& Text) {
  const std::optional<int32_t> Value = TryStrToInt(Text);
  // Text that fails to parse splits two ways: "99999999999" is all digits and is refused, while
  // "abc" becomes 10.
  if (!Value) {
    // A number too large for 32 bits is out of range, not "not a number".
    if (LooksLikeNumber(Text)) return std::nullopt;
    return 10;
  }
  // Both bounds are accepted: 1 and 100 pass, 0 and 101 are refused.
  if (*Value < FontToolbarMinSize || *Value > FontToolbarMaxSize) return std::nullopt;
  return *Value;
}

bool AddRecentFontName(std::vector<std::string>& Names, const std::string& Name) {
  // This check also makes begin() + 5 below a valid position. Adding F to A B C D E gives F A B C
  // D E; E is now sixth, so choosing E next inserts it a second time.
  if (Names.size() <= 4) return false;
  if (std::find(Names.begin(), Names.begin() + 5, Name) != Names.begin() + 5) return false;
  Names.insert(Names.begin(), Name);
  return true;
}

TRect ColorStripRect(const TRect& ImageRect, TPoint ImageOffset) {
  TRect R = ImageRect;
  OffsetRect(R, ImageOffset.X, ImageOffset.Y);
  // Only the top moves. An image from 0 to 16 offset by 3 ends at 19, so its strip runs from 17 to
  // 19.
  R.Top = R.Bottom - 2;
  return R;
}

TFontToolbarState::TFontToolbarState() {
  for (int Size : StandardFontSizes()) FontSizes.push_back(std::to_string(Size));
}

void TFontToolbarState::FillFontNames() {
  FontNames = FontFamilyList();
  ++FontNamesVersion;
}

void TFontToolbarState::FillListsForFont(const std::string& FontName) {
  // The flag covers the first call, when ListsFont_ names no font yet and an empty FontName would
  // otherwise pass as already filled.
  if (ListsFilled_ && FontName == ListsFont_) return;
  auto It = ListsCache_.find(FontName);
  if (It == ListsCache_.end()) {
    TFontLists L;
    // The caption is copied into the cache entry, so a later change of DefaultCharsetCaption does
    // not reach fonts cached before it.
    L.CharsetNames.push_back(DefaultCharsetCaption);
    L.Charsets.push_back(1);
    for (const TFontScript& S : FaceScripts(FontName)) {
      L.CharsetNames.push_back(S.Name);
      L.Charsets.push_back(S.Charset);
    }
    It = ListsCache_.emplace(FontName, std::move(L)).first;
  }
  ListsFont_ = FontName;
  ListsFilled_ = true;
  // Two fonts with the same scripts leave the lists and ListsVersion alone, which spares the boxes
  // a needless copy.
  if (CharsetNames != It->second.CharsetNames || Charsets != It->second.Charsets) {
    CharsetNames = It->second.CharsetNames;
    Charsets = It->second.Charsets;
    // An index past the end of a shorter list is dropped to -1, meaning no selection.
    if (CharsetIndex >= static_cast<int>(Charsets.size())) CharsetIndex = -1;
    ++ListsVersion;
  }
}

void TFontToolbarState::RichCurTextStyleChanged(TCustomViruZoviEdit& Editor) {
  TRVStyle* Style = Editor.GetStyle();
  if (!Style) return;
  const int32_t No = Editor.GetEffectiveCurTextStyleNo();
  if (!Style->TextStyles().IsValidIndex(No)) return;
  const TFontInfo& S = *Style->TextStyles().Items(No);
  // While this is set, the font, size and character-set handlers return early, so filling the
  // boxes cannot convert the document.
  UpdatingFontControls = true;
  FontNameText = S.FontName;
  // Must come before the search below, which looks in the Charsets of this font.
  FillListsForFont(S.FontName);
  FontSizeText = std::to_string(S.Size);
  const auto Found = std::find(Charsets.begin(), Charsets.end(), static_cast<int>(S.Charset));
  // With Charsets 1, 0, 204 a style of charset 204 gives index 2; a charset the font does not list
  // gives -1.
  CharsetIndex = Found == Charsets.end() ? -1 : static_cast<int>(Found - Charsets.begin());
  UpdatingFontControls = false;
}

void TFontToolbarState::cmbFontItemClick(TCustomViruZoviEdit* Editor, const std::string& Text) {
  if (!Editor || UpdatingFontControls) return;
  // Stored before the conversion, because ConvertStyle reads the pending value while the
  // conversion runs.
  PendingFontName = Text;
  ApplyStyleConversion(*Editor, ftcFontName);
  FillListsForFont(PendingFontName);
  if (AddRecentFontName(FontNames, Text)) ++FontNamesVersion;
}

bool TFontToolbarState::cmbFontSizeItemClick(TCustomViruZoviEdit* Editor, const std::string& Text) {
  // True here means that nothing was refused, not that a size was applied.
  if (!Editor || Text.empty() || UpdatingFontControls) return true;
  const std::optional<int32_t> Size = FontSizeOfText(Text);
  if (!Size) {
    // The current size again, as the caret's style has it.
    RichCurTextStyleChanged(*Editor);
    return false;
  }
  PendingFontSize = *Size;
  ApplyStyleConversion(*Editor, ftcFontSize);
  return true;
}

void TFontToolbarState::FontCharsetComboTBItemClick(TCustomViruZoviEdit* Editor, int Index) {
  if (!Editor) return;
  if (Index < 0 || Index >= static_cast<int>(Charsets.size()) || UpdatingFontControls) return;
  CharsetIndex = Index;
  PendingCharset = static_cast<uint8_t>(Charsets[static_cast<size_t>(Index)]);
  ApplyStyleConversion(*Editor, ftcCharset);
}

void TFontToolbarState::FontColorBoxClick(TCustomViruZoviEdit* Editor) {
  // Stored even without an editor, so the pending colour follows the palette while no document is
  // active.
  PendingTextColor = FontColorPaletteColor;
  if (Editor) ApplyStyleConversion(*Editor, ftcTextColor);
}

void TFontToolbarState::FontColorPaletteChange(TCustomViruZoviEdit* Editor, TColor Color) {
  FontColorPaletteColor = Color;
  FontColorBoxClick(Editor);
}

void TFontToolbarState::mitTextAutoColorClick(TCustomViruZoviEdit* Editor) {
  FontColorPaletteChange(Editor, clWindowText);
}

void TFontToolbarState::BackColorBoxClick(TCustomViruZoviEdit* Editor) {
  PendingBackColor = BackColorPaletteColor;
  if (Editor) ApplyStyleConversion(*Editor, ftcBackColor);
}

void TFontToolbarState::BackColorPaletteChange(TCustomViruZoviEdit* Editor, TColor Color) {
  BackColorPaletteColor = Color;
  BackColorBoxClick(Editor);
}

void TFontToolbarState::mitBackAutoColorClick(TCustomViruZoviEdit* Editor) { BackColorPaletteChange(Editor, clNone); }

// Sets just the one attribute the code names and keeps the rest of the style; an unknown code
// changes nothing. A new code needs a case here and a pending field set before the conversion
// starts.
void TFontToolbarState::ConvertStyle(TFontInfo& StyleInfo, int UserData) const {
  switch (UserData) {
    case ftcFontName:
      StyleInfo.FontName = PendingFontName;
      break;
    case ftcFontSize:
      StyleInfo.Size = PendingFontSize;
      break;
    case ftcTextColor:
      StyleInfo.Color = PendingTextColor;
      break;
    case ftcBackColor:
      StyleInfo.BackColor = PendingBackColor;
      break;
    case ftcCharset:
      StyleInfo.Charset = PendingCharset;
      break;
    default:
      break;
  }
}

void TFontToolbarState::ApplyStyleConversion(TCustomViruZoviEdit& Editor, int Code) const {
  // Through the commands' protocol: the answer reaches the open cell editors too, and the
  // editor's own handler is back afterwards.
  ApplyTextStyleConversion(nullptr, &Editor, Code,
                           [this](TCustomViruZoviEdit*, TFontInfo& F, int32_t, int Data) { ConvertStyle(F, Data); });
}

void RichStyleConversion(const TFontToolbarState& State, TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                         bool AppliedToText, int32_t& NewStyleNo) {
  // Uses the same ConvertStyle as the toolbar's own conversions, so both routes give a style the
  // same change for a code.
  HandleTextStyleConversion(
      nullptr, Sender, StyleNo, UserData, AppliedToText, NewStyleNo,
      [&State](TCustomViruZoviEdit*, TFontInfo& F, int32_t, int Data) { State.ConvertStyle(F, Data); });
}

}  // namespace quillamy
