// The colour popup: a borderless palette dropped under a colour combo or a colour command's
// toolbar button (or at the mouse), with one full-width automatic/transparent button, the 40
// palette cells in 5 rows of 8 and "More Colors...". It is modeless; it closes when a colour is
// chosen, on Esc and when it loses activation. Its result goes once to OnResult when it closes;
// callers hold it through a TNotifiedRef (it may be gone) and drop a result whose target is gone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "commands/color_dialog.h"
#include "commands/dialog_base.h"

namespace quillamy {

class TfrmColor : public TfrmRVBase {
 public:
  TfrmColor();
  std::string ClassName() const override { return "TfrmColor"; }

  // The popup's own colour dialog, used when the caller gives none.
  TRVColorDialog cd;
  TRVColorDialog* ColorDialog = nullptr;
  TColor ChosenColor = clNone;
  bool Chosen = false;
  int SelectedIndex = -1;
  // 0: the automatic/transparent button, 1-40 the palette cells row by row.
  std::array<TRVDlgControl*, 41> Buttons{};
  TRVDlgControl* MoreButton = nullptr;
  std::string AutoButtonCaption;
  bool NoSound = false;
  // The height of the full-width buttons.
  static constexpr int32_t ButtonHeight = 22;

  void FormCreate() override;
  void Localize() override;
  void Init(TColor AutoColor, TRVColorDialog* AColorDialog, TColor CurrentColor);
  void BuildButtons(int Rows, int Columns, TColor AutoColor);

  // Where the popup goes for a control at Rect (screen coordinates) on a screen of that size:
  // under it, else right-aligned with it, else above it; never at a negative coordinate.
  TPoint PopupAtRectPosition(const TRect& Rect, int32_t ScreenWidth, int32_t ScreenHeight) const;
  // At the mouse, moved left or up to stay on the screen.
  TPoint PopupAtCursorPosition(TPoint Cursor, int32_t ScreenWidth, int32_t ScreenHeight) const;

  void ColorButtonClick(int Index);
  void MoreColorsClick();
  // Enter, Esc and the arrow keys; other keys do nothing. True when handled.
  bool FormKeyDown(uint16_t Key);
  // The popup is showing: the desktop's "MenuPopup" sound, unless NoSound.
  void FormShow();
  // Losing activation closes the popup (nothing chosen unless already).
  void FormDeactivate() { Close(); }
  // Closes once: OnResult runs with the answer, then OnClosed (the view frees the window).
  void Close();
  bool Closed() const { return Closed_; }
  std::function<void(TfrmColor& Sender)> OnResult;
  std::function<void(TfrmColor& Sender)> OnClosed;
  // Whether the frame is the themed one-pixel rectangle (else a raised edge).
  bool ThemedFrame() const;

 private:
  void UpdateSelection();
  bool Closed_ = false;
};

}  // namespace quillamy
