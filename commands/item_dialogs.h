// The dialogs that edit the object at the caret and the document's background. Unlike most
// dialogs they read the editor themselves and apply their own changes through its undoable
// operations: the item properties as one undo group of type 13, the background by assignment
// with the change notification the saved document needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/dialog_base.h"
#include "model/rv_background.h"

namespace quillamy {

class TCustomViruZoviEdit;
class TGraphic;
class TRVColorDialog;
class TrvAction;

class TfrmRVItemProp : public TfrmRVBase {
 public:
  TfrmRVItemProp();
  ~TfrmRVItemProp() override;
  std::string ClassName() const override { return "TfrmRVItemProp"; }
  void Localize() override;

  // Set by the opener: the colour dialog of the colour boxes, the open-picture filter.
  TRVColorDialog* ExternalColorDialog = nullptr;
  std::string GraphicFilter;

  // Fills the dialog from the caret item of the editor's innermost editor: true for a picture
  // (hypertext pictures too) or a horizontal line; false for anything else (nothing is shown).
  bool LoadFromEditor(TCustomViruZoviEdit* Editor);
  // Applies the answers to the caret item of the innermost editor as one undo group of type 13.
  void ApplyToEditor(TCustomViruZoviEdit* Editor);

  // The published handlers.
  void btnChangeImageClick();
  void cmbColorColorChange();
  void cmbVShiftTypeClick();
  void cmbWTypeClick();
  void cmbHTypeClick();
  // The preview's picture, the dialog's own copy until it is applied.
  const TGraphic* PreviewPicture() const { return Picture_.get(); }

  TRVDlgControl *pc, *tsImage, *tsImgLayout, *tsBreak, *tsTable, *tsRows, *tsCells;
  TRVDlgControl *lblPreview, *Panel1, *img, *btnChangeImage, *gbTransp, *cbTransp, *lblTrColor, *cmbColor;
  TRVDlgControl *gbVAlign, *lblAlignTo, *cmbAlignTo, *lblVShift, *seVShift, *cmbVShiftType;
  TRVDlgControl *gbSize, *lblWidth, *seWidth, *cmbWType, *lblHeight, *seHeight, *cmbHType, *lblDefSize;
  TRVDlgControl *gbSpacing, *lblSpacing, *seSpacing, *gbWeb, *lblAlt, *txtAlt;
  TRVDlgControl *gbBreak, *lblBreakColor, *cmbBreakColor, *lblBreakWidth, *cmbWidth;
  TRVDlgControl *btnOk, *btnCancel;

 private:
  enum TKind { ikNone, ikPicture, ikBreak };
  TKind Kind_ = ikNone;
  std::unique_ptr<TGraphic> Picture_;
  // The units the three boxes showed before a unit list changed.
  int VShiftUnit_ = 0, WidthUnit_ = 1, HeightUnit_ = 1;
  // The labels and groups that follow the preview's picture.
  void PictureChanged();
  void ConvertUnit(TRVDlgControl& Box, TRVDlgControl& Units, int& OldUnit, int32_t Measure, bool SkipUndetermined);
};

class TfrmRVBack : public TfrmRVBase {
 public:
  TfrmRVBack();
  ~TfrmRVBack() override;
  std::string ClassName() const override { return "TfrmRVBack"; }
  void Localize() override;

  // Takes the editor's colour, background picture and position and margins into the preview.
  void Init(TCustomViruZoviEdit* Editor, TRVColorDialog* ColorDialog, TrvAction* Command);
  // Writes the preview's colour, picture, position and (when they changed) margins to Editor.
  void Apply(TCustomViruZoviEdit* Editor);

  void btnOpenClick();
  void btnSaveClick();
  void btnClearClick();
  void rgClick();
  void cmbColorColorChange();

  // The preview's working state: what Apply writes.
  TColor PreviewColor = clWindow;
  TBackgroundStyle PreviewStyle = bsNoBitmap;
  std::unique_ptr<TGraphic> PreviewBitmap;
  int32_t PreviewLeftMargin = 5, PreviewTopMargin = 5, PreviewRightMargin = 5, PreviewBottomMargin = 5;

  TRVDlgControl *lblColor, *cmbColor, *rg, *gbBack, *rv, *btnOpen, *btnSave, *btnClear, *btnMargins, *btnOk,
      *btnCancel;

 private:
  TrvAction* Command_ = nullptr;
  std::string SampleText_;
  void UpdateButtons();
  void PaintPreview(TCanvas& Canvas, const TRect& Rect) const;
};

}  // namespace quillamy
