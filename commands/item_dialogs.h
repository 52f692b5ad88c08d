// The dialogs that edit the object at the caret and the document's background. Unlike most
// dialogs they read the editor themselves and apply their own changes through its undoable
// operations: the item properties as one undo group of type 13, the background by assignment
// with the change notification the saved document needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/dialog_base.h"
#include "commands/dialog_sample.h"
#include "model/rv_background.h"
#include "tables/rv_table_item.h"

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
  // The colour combos take ExternalColorDialog.
  void FormActivate();
  std::string GraphicFilter;

  // Fills the dialog from the caret item of the editor's innermost editor: true for a picture
  // (hypertext pictures too), a horizontal line or a table; false for anything else (nothing
  // is shown).
  [[nodiscard]] bool LoadFromEditor(TCustomViruZoviEdit* Editor);
  // Applies the answers to the caret item of the innermost editor as one undo group of type 13.
  void ApplyToEditor(TCustomViruZoviEdit* Editor);

  // The table pages: the table, and the rows and cells of its selection (the edited cell
  // counts as selected) when it has one. Values the cells disagree on stay undetermined.
  void LoadTable(TRVTableItemInfo* Table);
  // Writes the table pages back through the table's undoable operations; the caller has opened
  // an undo group of type 13 in group mode. Undetermined values are left as they are.
  void ApplyToTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table);

  // The published handlers.
  void btnChangeImageClick();
  void cmbColorColorChange();
  // The line colour, the table's or the cells' colour changed: the width list shows its lines in
  // the line colour (the view repaints every control after a change, so nothing more is needed).
  void cmbBreakColorColorChange() {}
  // Width list item Index: a line Index + 1 pixels wide in the line colour.
  void cmbWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const;
  void cmbVShiftTypeClick();
  void cmbWTypeClick();
  void cmbHTypeClick();
  // The preview's picture, the dialog's own copy until it is applied.
  // Test seam: the tests read state that the program keeps for its own use.
  const TGraphic* PreviewPicture() const { return Picture_.get(); }

  // The handlers of the table pages.
  void seTableWidthChange();
  void seCellBestWidthChange();
  void seCellSpacingChange();
  void btnSpacingClick();
  void btnTableBorderClick();
  void btnCellBordersClick();
  void btnTableBackClick();
  void btnCellBackClick();
  void UpdateCellBorderControls();
  void cmbCellBorderColorColorChange();
  void cmbCellBorderLightColorColorChange();
  void btnTopClick(TRVDlgControl& Button);
  // Ctrl+T, Ctrl+B, Ctrl+L, Ctrl+R toggle the cells' sides, from any page, while the Cells
  // tab and the cell border group show. True when handled.
  bool FormKeyDown(uint16_t Key, bool Ctrl);

  TRVDlgControl *pc, *tsImage, *tsImgLayout, *tsBreak, *tsTable, *tsRows, *tsCells;
  TRVDlgControl *lblPreview, *Panel1, *img, *btnChangeImage, *gbTransp, *cbTransp, *lblTrColor, *cmbColor;
  TRVDlgControl *gbVAlign, *lblAlignTo, *cmbAlignTo, *lblVShift, *seVShift, *cmbVShiftType;
  TRVDlgControl *gbSize, *lblWidth, *seWidth, *cmbWType, *lblHeight, *seHeight, *cmbHType, *lblDefSize;
  TRVDlgControl *gbSpacing, *lblSpacing, *seSpacing, *gbWeb, *lblAlt, *txtAlt;
  TRVDlgControl *gbBreak, *lblBreakColor, *cmbBreakColor, *lblBreakWidth, *cmbWidth;
  TRVDlgControl *gbTableSize, *lblTableWidth, *seTableWidth, *cmbTWType, *lblTableColor, *cmbTableColor;
  TRVDlgControl *lblCellPadding, *seCellPadding, *lblCellSpacing, *seCellSpacing, *btnSpacing, *btnTableBorder;
  TRVDlgControl *btnCellBorder, *btnTableBack, *gbTablePrint, *cbNoSplit, *lblHeadingRows, *seHRC, *lblHeadingRowsTip;
  TRVDlgControl* rgRowVAlign;
  TRVDlgControl *gbCells, *cbCellWidth, *seCellBestWidth, *cmbCellBWType, *cbCellHeight, *seCellBestHeight, *lblPixels;
  TRVDlgControl *lblCellColor, *cmbCellColor, *btnCellBack, *rgCellVAlign, *gbCellBorder, *lblVS;
  TRVDlgControl *btnTop, *btnBottom, *btnLeft, *btnRight, *lblCellBorderColor, *cmbCellBorderColor;
  TRVDlgControl *lblCellBorderLightColor, *cmbCellBorderLightColor;
  TRVDlgControl *btnOk, *btnCancel;

 private:
  enum TKind { ikNone, ikPicture, ikBreak, ikTable };
  TKind Kind_ = ikNone;
  std::unique_ptr<TGraphic> Picture_;
  // The units the three boxes showed before a unit list changed.
  int VShiftUnit_ = 0, WidthUnit_ = 1, HeightUnit_ = 1;
  // The labels and groups that follow the preview's picture.
  void PictureChanged();
  void ConvertUnit(TRVDlgControl& Box, TRVDlgControl& Units, int& OldUnit, int32_t Measure, bool SkipUndetermined);

  // The table pages (item_table_pages.cpp).
  void CreateTablePages();
  void LocalizeTablePages();

  // Between the sub-dialogs and ApplyToTable.
  TRVTableItemInfo* Table_ = nullptr;
  int32_t CellHSpacing_ = 0, CellVSpacing_ = 0, BorderHSpacing_ = 0, BorderVSpacing_ = 0;
  struct TBorder {
    TRVTableBorderStyle Style = rvtbRaised;
    TColor Color = clWindowText, LightColor = clBtnHighlight;
    int Width = 0;
  };
  TBorder TableBorder_, CellBorder_;
  struct TBack {
    TRVItemBackgroundStyle Style = rvbsColor;
    std::unique_ptr<TGraphic> Picture;
    bool Changed = false;
  };
  TBack TableBack_, CellBack_;
  bool CellBorderColorAuto_ = true, CellBorderLightColorAuto_ = true;
  void EditBorder(TBorder& Border, TRVAMessageID Caption);
  void EditBack(TBack& Back, TColor Color);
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
  // The four margins in the four-sides dialog; each determined answer replaces its margin.
  void btnMarginsClick();

  // The preview's working state: what Apply writes.
  TColor PreviewColor = clWindow;
  TBackgroundStyle PreviewStyle = bsNoBitmap;
  std::unique_ptr<TGraphic> PreviewBitmap;
  int32_t PreviewLeftMargin = 5, PreviewTopMargin = 5, PreviewRightMargin = 5, PreviewBottomMargin = 5;

  TRVDlgControl *lblColor, *cmbColor, *rg, *gbBack, *rv, *btnOpen, *btnSave, *btnClear, *btnMargins, *btnOk, *btnCancel;
  // The preview: sample text in the editor's own styles on the working background.
  TRVDialogSample Sample;

 private:
  TrvAction* Command_ = nullptr;
  const TGraphic* PreviewShown_ = nullptr;
  bool Inited_ = false;
  void UpdateButtons();
  // 51 sample paragraphs in text style StyleNo, in the language's script.
  void FillSample(int32_t StyleNo);
  // The preview takes the working colour, picture, position and margins.
  void UpdatePreview();
  void PaintPreview(TCanvas& Canvas, const TRect& Rect);
};

}  // namespace quillamy
