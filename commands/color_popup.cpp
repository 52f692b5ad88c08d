/*
 * The popup builds its buttons around the current colour, and mouse and keyboard both work on
 * ChosenColor. Chosen tells a confirmed colour from one merely highlighted. Every way out goes
 * through Close, which reports once; Init must run before the popup is used, since it creates the
 * buttons.
 */
#include "commands/color_popup.h"

#include <algorithm>

#include "commands/color_palette.h"
#include "commands/control_panel.h"
#include "platform/host/message_beep.h"
#include "platform/host/window_host.h"

namespace quillamy {

TfrmColor::TfrmColor() {
  Caption.clear();
  ColorDialog = &cd;
}

void TfrmColor::FormCreate() {
  TfrmRVBase::FormCreate();
  // Cleared again so that nothing the base class put there remains.
  Caption.clear();
  if (RVASettings().UseXPThemes) Color = clMenu;
}

void TfrmColor::Localize() {
  TfrmRVBase::Localize();
  LocalizeRVPalette();
  // The cells' hints follow the names.
  for (int I = 1; I <= RVPaletteCount; ++I)
    if (Buttons[static_cast<size_t>(I)])
      Buttons[static_cast<size_t>(I)]->Hint = RVPalette()[static_cast<size_t>(I - 1)].Name;
}

void TfrmColor::Init(TColor AutoColor, TRVColorDialog* AColorDialog, TColor CurrentColor) {
  ColorDialog = AColorDialog ? AColorDialog : &cd;
  // Set before the buttons are built, as BuildButtons compares each one with it to find the
  // selected cell.
  ChosenColor = CurrentColor;
  Chosen = false;
  BuildButtons(RVPaletteRows, RVPaletteColumns, AutoColor);
}

// With 5 rows of 8 the automatic button spans y 6 to 28, the cells start at 32 and the last button
// at 126, which makes the client area 156 by 156.
void TfrmColor::BuildButtons(int Rows, int Columns, TColor AutoColor) {
  SelectedIndex = -1;
  const int32_t H = ButtonHeight;
  TRVDlgControl& Auto = AddControl(ckSpeedButton, "btnAuto", nullptr, TRect{6, 6, 6 + Columns * 18, 6 + H});
  Auto.Caption = LanguageMessage(AutoColor == clNone ? 283 : 284);
  // A caption set by the caller replaces the message, so it has to be set before Init.
  if (!AutoButtonCaption.empty()) Auto.Caption = AutoButtonCaption;
  Auto.Tag = AutoColor;
  Auto.Color = AutoColor;  // the swatch (none for transparent)
  Auto.GroupIndex = 1;
  Auto.Flat = true;
  Auto.OnClick = [this] { ColorButtonClick(0); };
  Buttons[0] = &Auto;
  if (Auto.Tag == ChosenColor) {
    SelectedIndex = 0;
    Auto.Down = true;
  }
  const int32_t Y = 6 + H + 4;
  const int Count = Rows * Columns;
  for (int J = 0; J < Count && J < RVPaletteCount; ++J) {
    const int Row = J / Columns, Col = J % Columns;
    TRVDlgControl& B = AddControl(ckSpeedButton, "btnColor" + std::to_string(J + 1), nullptr,
                                  TRect{6 + 18 * Col, Y + 18 * Row, 6 + 18 * Col + 18, Y + 18 * Row + 18});
    const TRVPaletteEntry& E = RVPalette()[static_cast<size_t>(J)];
    B.Color = E.Color;
    B.Tag = E.Color;
    B.Hint = E.Name;
    B.GroupIndex = 1;
    B.Flat = true;
    B.OnClick = [this, J] { ColorButtonClick(J + 1); };
    Buttons[static_cast<size_t>(J + 1)] = &B;
    // The last matching cell wins.
    if (B.Tag == ChosenColor) {
      // Releases an earlier match. If the automatic colour and the current one are both 0xFFFFFF,
      // button 0 is pressed first and then gives way to cell 40, White.
      if (SelectedIndex >= 0) Buttons[static_cast<size_t>(SelectedIndex)]->Down = false;
      SelectedIndex = J + 1;
      B.Down = true;
    }
  }
  const int32_t MoreTop = Y + 5 * 18 + 4;
  TRVDlgControl& More = AddControl(ckSpeedButton, "btnMore", nullptr, TRect{6, MoreTop, 6 + Columns * 18, MoreTop + H},
                                   LanguageMessage(285));
  More.Flat = true;
  More.OnClick = [this] { MoreColorsClick(); };
  MoreButton = &More;
  ClientWidth = Columns * 18 + 12;
  ClientHeight = MoreTop + H + 8;
}

// For a popup 156 wide on a 1920 wide screen, a control from 1880 to 1915 would push it to 2036,
// so its left edge becomes 1915 - 156 = 1759.
TPoint TfrmColor::PopupAtRectPosition(const TRect& Rect, int32_t ScreenWidth, int32_t ScreenHeight) const {
  int32_t Left = Rect.Left, Top = Rect.Bottom;
  if (Left + ClientWidth > ScreenWidth) Left = Rect.Right - ClientWidth;
  if (Top + ClientHeight > ScreenHeight) Top = Rect.Top - ClientHeight;
  return TPoint{std::max(Left, 0), std::max(Top, 0)};
}

TPoint TfrmColor::PopupAtCursorPosition(TPoint Cursor, int32_t ScreenWidth, int32_t ScreenHeight) const {
  int32_t Left = Cursor.X, Top = Cursor.Y;
  if (Left + ClientWidth > ScreenWidth) Left = ScreenWidth - ClientWidth;
  if (Top + ClientHeight > ScreenHeight) Top = ScreenHeight - ClientHeight;
  return TPoint{Left, Top};
}

void TfrmColor::ColorButtonClick(int Index) {
  if (Index < 0 || Index > RVPaletteCount || !Buttons[static_cast<size_t>(Index)]) return;
  ChosenColor = Buttons[static_cast<size_t>(Index)]->Tag;
  Chosen = true;
  Close();
}

void TfrmColor::MoreColorsClick() {
  // The dialog cannot start on clNone, so 0x00FFFF stands in for it.
  ColorDialog->Color = ChosenColor == clNone ? TColor(0x00FFFF) : ChosenColor;
  if (!ColorDialog->Execute()) return;  // cancelled: the popup stays open
  ChosenColor = ColorDialog->Color;
  Chosen = true;
  Close();
}

// The arrows treat the buttons as a ring of 41 stops, 0 being the automatic one; with nothing
// selected, any arrow goes to 0. Moving only highlights: Enter sets Chosen, while Esc closes
// without it, so callers that test Chosen ignore the highlighted colour.
bool TfrmColor::FormKeyDown(uint16_t Key) {
  const int Last = RVPaletteCount;
  int I = SelectedIndex;
  switch (Key) {
    case VK_RETURN:
      Chosen = true;
      Close();
      return true;
    case VK_ESCAPE:
      Close();
      return true;
    case VK_LEFT:
      I = I < 0 ? 0 : (I == 0 ? Last : I - 1);
      break;
    case VK_RIGHT:
      I = I < 0 ? 0 : (I == Last ? 0 : I + 1);
      break;
    case VK_DOWN:
      // Down from 33 gives 33 - 32 + 1 = 2, and from 39 gives 8; only 40 leads back to the
      // automatic button.
      if (I < 0)
        I = 0;
      else if (I == 0)
        I = 1;
      else if (I == Last)
        I = 0;
      else if (I <= Last - RVPaletteColumns)
        I += RVPaletteColumns;
      else
        I = I - (Last - RVPaletteColumns) + 1;  // bottom row, column c -> top row, column c + 1
      break;
    case VK_UP:
      // The reverse of Down: 2 goes to 1 + 32 = 33, 8 to 39, and 1 to the automatic button.
      if (I < 0)
        I = 0;
      else if (I == 0)
        I = Last;
      else if (I == 1)
        I = 0;
      else if (I > RVPaletteColumns)
        I -= RVPaletteColumns;
      else
        I = I - 1 + (Last - RVPaletteColumns);  // top row, column c -> bottom row, column c - 1
      break;
    default:
      return false;
  }
  SelectedIndex = I;
  UpdateSelection();
  return true;
}

void TfrmColor::UpdateSelection() {
  for (int I = 0; I <= RVPaletteCount; ++I)
    if (TRVDlgControl* B = Buttons[static_cast<size_t>(I)]) B->Down = I == SelectedIndex;
  // Keeps ChosenColor in step with the highlight, so Enter has only to confirm it.
  if (SelectedIndex >= 0) ChosenColor = Buttons[static_cast<size_t>(SelectedIndex)]->Tag;
}

void TfrmColor::FormShow() {
  if (!NoSound) PlaySoundEvent("MenuPopup", SND_ASYNC | SND_NODEFAULT | SND_APPLICATION);
}

void TfrmColor::Close() {
  if (Closed_) return;
  // Set before the handlers run, so a Close arriving from within them, or from losing activation,
  // returns at once and nothing is reported twice.
  Closed_ = true;
  // Copies: the handlers may let the popup go.
  const auto Result = OnResult;
  const auto AfterClose = OnClosed;
  if (Result) Result(*this);
  if (AfterClose) AfterClose(*this);
}

bool TfrmColor::ThemedFrame() const { return RVASettings().UseXPThemes && IsAppThemed() && IsThemeActive(); }

}  // namespace quillamy
