// The Fill Color dialog: one background colour (or none yet), the target that receives it
// (text, paragraph, cell, table) and, for paragraphs, the padding around the coloured
// background. The fill-colour command fills the list and applies the answer.
#pragma once

#include <string>

#include "commands/color_dialog.h"
#include "commands/dialog_base.h"
#include "model/rv_para_parts.h"

namespace quillamy {

// A colour chosen in a palette grid with its name label and a "More Colors..." button; the
// choice may be undetermined. Shared by the fill-colour and paragraph-border dialogs.
class TRVGridColorChoice {
 public:
  TRVDlgControl* Grid = nullptr;
  TRVDlgControl* Label = nullptr;
  TColor Color = clNone;
  bool Indeterminate = true;
  // Undetermined: the grid without selection and an empty label. Else the colour (system
  // colours resolved), selected in the grid when it is one of its cells, named in the label.
  void SetColor(TColor C);
  // The grid's change (the record holds the clicked colour, or Indeterminate).
  void GridChange();
  // The colour dialog from the chosen colour (yellow for none); true when confirmed.
  bool MoreColors(TRVColorDialog& Dialog);

 private:
  bool InSet_ = false;
};

// The apply-to targets' codes.
enum TRVFillColorTarget : int32_t { rvfctTable = 1, rvfctCell = 2, rvfctParagraph = 3, rvfctText = 4 };

class TfrmRVFillColor : public TfrmRVBase {
 public:
  TfrmRVFillColor();
  std::string ClassName() const override { return "TfrmRVFillColor"; }

  TColor ChosenColor() const { return Choice.Color; }
  bool ColorIndeterminate() const { return Choice.Indeterminate; }
  void SetColorIndeterminate(bool Value) { Choice.Indeterminate = Value; }
  TRVColorDialog* ExternalColorDialog = nullptr;
  TRVColorDialog ColorDialog1;
  TRVGridColorChoice Choice;
  // The targets' codes, item by item of cmb.
  std::vector<int32_t> Targets;

  TRVDlgControl *gb, *rvcg, *lblColor, *btnColor, *lbl, *cmb, *btnPadding, *btnOk, *btnCancel;

  void FormCreate() override;
  void Localize() override;
  TRVDlgControl* FindOkButton() override { return btnOk; }
  void FormActivate() { cmbClick(); }
  TRVColorDialog& GetColorDialog() { return ExternalColorDialog ? *ExternalColorDialog : ColorDialog1; }
  void SetColor(TColor C) { Choice.SetColor(C); }
  // Adds a target (its message and code).
  void AddTarget(TRVAMessageID Message, int32_t Code);
  // The chosen item's code, 0 when none.
  int32_t ChosenTarget() const;
  void btnColorClick();
  // The grid's colour changed; nothing while the dialog is not on the screen.
  void rvcgColorChange() {
    if (Visible) Choice.GridChange();
  }
  void btnOkClick();
  void cmbClick();
  void btnPaddingClick();
  void SetPadding(const TRVRect& Rect, const TRVBooleanRect& Defined);
  void GetPadding(TRVRect& Rect, TRVBooleanRect& Defined) const;

 private:
  TRVRect Padding_;
  TRVBooleanRect PaddingDefined_{false};
};

}  // namespace quillamy
