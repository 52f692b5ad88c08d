// The border dialogs: a base with a live sample framed by four side buttons (left, top, right,
// bottom), a border colour and a width list; and on it the paragraph border and background
// dialog, in which every value may be undetermined (the paragraphs disagree) and stays so
// unless the user touches it.
#pragma once

#include <string>

#include "commands/color_dialog.h"
#include "commands/dialog_base.h"
#include "commands/dialog_sample.h"
#include "commands/fill_color_dialog.h"
#include "model/rv_para_parts.h"

namespace quillamy {

// The picture of a side button (0 left, 1 top, 2 right, 3 bottom): the outline dotted, the
// button's side drawn solid.
void DrawSideGlyph(TCanvas& Canvas, const TRect& R, int Side);

class TfrmRVBorderSides : public TfrmRVBase {
 public:
  TfrmRVBorderSides();
  std::string ClassName() const override { return "TfrmRVBorderSides"; }

  TRVDialogSample Sample;
  TRVDlgControl *PageControl1, *ts1, *ts2, *gbSample, *btnLeft, *btnTop, *btnRight, *btnBottom, *rv, *gbSettings,
      *lblColor, *cmbColor, *lblWidth, *cmbWidth, *btnOk, *btnCancel;

  void Localize() override;
  // A side button clicked (its Down already toggled): it becomes determined.
  virtual void btnClick(TRVDlgControl& Button);
  virtual void cmbColorColorChange() {}
  // Width item Index as a line of that width in the border colour, framed when selected.
  void cmbWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const;
  // Ctrl+L, Ctrl+T, Ctrl+R, Ctrl+B toggle the sides. True when handled.
  bool FormKeyDown(uint16_t Key, bool Ctrl);
  // Presses or releases a side button as a click would (any dialog's side buttons).
  static void ToggleSideButton(TRVDlgControl& Button);
  // The four side buttons' hints with their keys, in the current language.
  static void LocalizeSideHints(TRVDlgControl& Left, TRVDlgControl& Top, TRVDlgControl& Right, TRVDlgControl& Bottom);
};

class TfrmRVParaBrdr : public TfrmRVBorderSides {
 public:
  TfrmRVParaBrdr();
  std::string ClassName() const override { return "TfrmRVParaBrdr"; }

  TColor BackColor() const { return Choice.Color; }
  bool BackColorIndeterminate = true;
  TRVColorDialog* ExternalColorDialog = nullptr;
  TRVColorDialog ColorDialog1;
  TRVGridColorChoice Choice;
  TRVTableItemInfo* SampleTable = nullptr;
  TRVDlgControl *seIW, *lblIW, *btnOffsets, *rgBorderType, *gbFillColor, *rvcg, *lblBackColor, *btnColor, *btnPadding;

  void FormCreate() override;
  void Localize() override;
  void FormActivate();
  TRVColorDialog& GetColorDialog() { return ExternalColorDialog ? *ExternalColorDialog : ColorDialog1; }
  void UpdateSample();
  void rgBorderTypeClick();
  void cmbColorColorChange() override;
  void btnClick(TRVDlgControl& Button) override;
  void cmbWidthClick();
  void btnOffsetsClick();
  void btnPaddingClick();
  void SetBackColor(TColor C);
  void rvcgColorChange();
  void btnColorClick();
  void PageControl1Change();
  void SetBorderOffsets(const TRVRect& Rect, const TRVBooleanRect& Defined);
  void GetBorderOffsets(TRVRect& Rect, TRVBooleanRect& Defined) const;
  void SetPadding(const TRVRect& Rect, const TRVBooleanRect& Defined);
  void GetPadding(TRVRect& Rect, TRVBooleanRect& Defined) const;

 private:
  void SwitchNoneToSingle();
  bool Active_ = false;
  TRVRect Offsets_, Padding_;
  TRVBooleanRect OffsetsDefined_{false}, PaddingDefined_{false};
};

}  // namespace quillamy
