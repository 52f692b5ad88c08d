// The table, rows and cells pages of the properties dialog. The dialog keeps working copies of
// what its sub-dialogs edit (spacings, the two borders, the two background pictures) and
// writes everything back through the table's undoable operations, so that the caller's one
// undo group gives the whole change back. A value on which the selected cells disagree is shown
// undetermined (a grayed check box, an undetermined colour, no choice, a flat side button) and
// is left as each cell has it.
#include <algorithm>
#include <exception>
#include <vector>

#include "commands/action.h"
#include "commands/border_dialogs.h"
#include "commands/four_sides_dialog.h"
#include "commands/item_dialogs.h"
#include "commands/picture_dialog_helpers.h"
#include "commands/table_border_dialogs.h"
#include "editing/rv_editor.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

namespace {

// The picture of a vertical alignment item: a cell with two lines of text at its top, middle
// or bottom; the default one (index 3) shows the lines at the top, dotted.
void DrawVAlignPicture(TCanvas& Canvas, const TRect& R, int Index, bool) {
  // Index picks the height of the two lines: 0 draws them at 3 and 5, 1 at 6 and 8, 2 at 10 and
  // 12. Index 3 falls through to the top position, so the dots alone tell it from item 0.
  std::vector<TStroke> Strokes;
  AddFrameStrokes(Strokes, 1);
  const int Top = Index == 1 ? 6 : Index == 2 ? 10 : 3;
  for (const int Y : {Top, Top + 2}) {
    // A dot is a stroke that ends where it starts. X runs 3, 5, 7, 9, 11, which gives five dots on
    // both lines, while the solid form makes its second line shorter, 3 to 9 instead of 3 to 12.
    if (Index == 3)
      for (int X = 3; X <= 12; X += 2) Strokes.push_back({X, Y, X, Y});
    else
      Strokes.push_back({3, Y, Y == Top ? 12 : 9, Y});
  }
  DrawStrokes(Canvas, R, Strokes, false);
}

// The row alignments of the Rows page, by item.
constexpr TRVCellVAlign RowAlignments[] = {rvcTop, rvcMiddle, rvcBottom};

// Items match the order of RowAlignments. A row with rvcVDefault is shown as item 0, so applying
// the page with that item chosen stores rvcTop in the row.
int RowAlignmentItem(TRVCellVAlign V) { return V == rvcMiddle ? 1 : V == rvcBottom ? 2 : 0; }

// Tells whether a further row fits the item already chosen. Item 0 accepts both rvcTop and
// rvcVDefault, in step with RowAlignmentItem, so a top row followed by a default row still shows
// Top.
bool RowAgrees(int Item, TRVCellVAlign V) {
  switch (Item) {
    case 0:
      return V == rvcTop || V == rvcVDefault;
    case 1:
      return V == rvcMiddle;
    case 2:
      return V == rvcBottom;
    default:
      // An item of -1 means earlier rows already disagreed. Answering true leaves it at -1,
      // because no later row can make the choice determined again.
      return true;
  }
}

// A copy of a picture, or null for none. Copying a picture the document holds cannot fail
// but by a fault of ours, which is not hidden by leaving the picture out.
std::unique_ptr<TGraphic> CopyOrNothing(const TGraphic* G) {
  // CopyGraphic takes a reference, so the null case has to end here.
  if (!G) return nullptr;
  return CopyGraphic(*G);
}

// Fn(Row, Col) for every cell of the table's selection and the edited cell, row by row; then
// RowDone(Row) after each row that had one.
template <class FCell, class FRow>
void ForEachConsideredCell(TRVTableItemInfo& Table, FCell&& Fn, FRow&& RowDone) {
  // Without an edited cell both numbers are -1, which no row or column of the loops equals. They
  // are reset after a failed call so that nothing it may have written can match a cell.
  int EditedRow = -1, EditedCol = -1;
  if (!Table.GetEditedCell(EditedRow, EditedCol)) EditedRow = EditedCol = -1;
  for (int R = 0; R < Table.RowCount(); ++R) {
    bool Any = false;
    for (int C = 0; C < Table.Rows().GetRow(R)->Count(); ++C) {
      // Positions without a cell are passed over, which lets the callbacks dereference GetCell(R,
      // C) without a check of their own.
      if (!Table.GetCell(R, C)) continue;
      // Selection and editing are tested together, so an edited cell that is also selected is
      // visited once.
      if (!Table.IsCellSelected(R, C) && !(R == EditedRow && C == EditedCol)) continue;
      Fn(R, C);
      Any = true;
    }
    // The row callback comes after the row's cells, and a row with no considered cell gets none.
    // Row alignment is therefore read from and written to just the rows the selection or the
    // edited cell touches.
    if (Any) RowDone(R);
  }
}

// A flat side button stands for the sides the cells disagree on: each cell keeps its own.
bool CellSideValue(const TRVDlgControl& Button, bool CellValue) { return Button.Flat ? CellValue : Button.Down; }

}  // namespace

// Builds the controls of the three table pages. The pages tsTable, tsRows and tsCells must exist
// already, as they are the parents. Value boxes start undetermined and LoadTable settles those it
// has a value for, so what it leaves alone shows as having none.
void TfrmRVItemProp::CreateTablePages() {
  // Table.
  gbTableSize = &AddControl(ckGroupBox, "gbTableSize", tsTable, TRect{8, 4, 388, 170});
  lblTableWidth = &AddControl(ckLabel, "lblTableWidth", gbTableSize, TRect{10, 22, 120, 38});
  seTableWidth = &AddSpinEdit(*this, "seTableWidth", gbTableSize, TRect{130, 18, 200, 40}, 1, 1000, 1);
  seTableWidth->Indeterminate = true;
  seTableWidth->OnChange = [this] { seTableWidthChange(); };
  cmbTWType = &AddUnitList(*this, "cmbTWType", gbTableSize, TRect{210, 18, 300, 40});
  lblTableColor = &AddControl(ckLabel, "lblTableColor", gbTableSize, TRect{10, 50, 120, 66});
  cmbTableColor = &AddControl(ckColorCombo, "cmbTableColor", gbTableSize, TRect{130, 46, 300, 68});
  cmbTableColor->Indeterminate = true;
  cmbTableColor->OnChange = [this] { cmbBreakColorColorChange(); };
  lblCellPadding = &AddControl(ckLabel, "lblCellPadding", gbTableSize, TRect{10, 78, 120, 94});
  seCellPadding = &AddSpinEdit(*this, "seCellPadding", gbTableSize, TRect{130, 74, 200, 96}, 0, 30, 0);
  seCellPadding->Indeterminate = true;
  lblCellSpacing = &AddControl(ckLabel, "lblCellSpacing", gbTableSize, TRect{10, 106, 120, 122});
  // The range starts at -1, unlike the padding above it, so a spacing of -1 can be entered here.
  seCellSpacing = &AddSpinEdit(*this, "seCellSpacing", gbTableSize, TRect{130, 102, 200, 124}, -1, 30, 0);
  seCellSpacing->Indeterminate = true;
  seCellSpacing->OnChange = [this] { seCellSpacingChange(); };
  btnSpacing = &AddControl(ckButton, "btnSpacing", gbTableSize, TRect{210, 101, 300, 126});
  btnSpacing->OnClick = [this] { btnSpacingClick(); };
  btnTableBorder = &AddControl(ckButton, "btnTableBorder", gbTableSize, TRect{10, 136, 130, 161});
  btnTableBorder->OnClick = [this] { btnTableBorderClick(); };
  btnCellBorder = &AddControl(ckButton, "btnCellBorder", gbTableSize, TRect{136, 136, 256, 161});
  btnCellBorder->OnClick = [this] { btnCellBordersClick(); };
  btnTableBack = &AddControl(ckButton, "btnTableBack", gbTableSize, TRect{262, 136, 370, 161});
  btnTableBack->OnClick = [this] { btnTableBackClick(); };
  gbTablePrint = &AddControl(ckGroupBox, "gbTablePrint", tsTable, TRect{8, 176, 388, 280});
  cbNoSplit = &AddControl(ckCheckBox, "cbNoSplit", gbTablePrint, TRect{10, 20, 370, 38});
  lblHeadingRows = &AddControl(ckLabel, "lblHeadingRows", gbTablePrint, TRect{10, 48, 230, 64});
  seHRC = &AddSpinEdit(*this, "seHRC", gbTablePrint, TRect{240, 44, 310, 66}, 0, 1000, 0);
  seHRC->Indeterminate = true;
  seHRC->OnChange = [this] { seCellSpacingChange(); };
  lblHeadingRowsTip = &AddControl(ckLabel, "lblHeadingRowsTip", gbTablePrint, TRect{10, 74, 370, 90});

  // Rows.
  rgRowVAlign = &AddControl(ckImageRadioGroup, "rgRowVAlign", tsRows, TRect{8, 4, 388, 80});
  // The three items must keep the order of RowAlignments, since ApplyToTable uses the item index
  // to look the alignment up there.
  rgRowVAlign->Columns = 3;
  rgRowVAlign->Items = {"&Top", "&Center", "&Bottom"};
  rgRowVAlign->OnDrawItem = DrawVAlignPicture;

  // Cells.
  gbCells = &AddControl(ckGroupBox, "gbCells", tsCells, TRect{8, 4, 388, 140});
  cbCellWidth = &AddControl(ckCheckBox, "cbCellWidth", gbCells, TRect{10, 20, 150, 38});
  // The grayed state is what LoadTable sets when the cells' widths differ. ApplyToTable writes the
  // width in the checked state alone, so both grayed and unchecked leave the cells' widths as they
  // are.
  cbCellWidth->AllowGrayed = true;
  // Checked is the starting state because LoadTable never checks the box, it can just gray it. If
  // the cells agree on having no width, the box stays checked beside an undetermined value, and 0
  // is written back.
  CtlSetCheckState(*cbCellWidth, cbChecked);
  seCellBestWidth = &AddSpinEdit(*this, "seCellBestWidth", gbCells, TRect{160, 18, 230, 40}, 1, 2000, 1);
  seCellBestWidth->Indeterminate = true;
  seCellBestWidth->OnChange = [this] { seCellBestWidthChange(); };
  cmbCellBWType = &AddUnitList(*this, "cmbCellBWType", gbCells, TRect{240, 18, 330, 40});
  cbCellHeight = &AddControl(ckCheckBox, "cbCellHeight", gbCells, TRect{10, 48, 150, 66});
  cbCellHeight->AllowGrayed = true;
  CtlSetCheckState(*cbCellHeight, cbChecked);
  seCellBestHeight = &AddSpinEdit(*this, "seCellBestHeight", gbCells, TRect{160, 46, 230, 68}, 1, 2000, 1);
  seCellBestHeight->Indeterminate = true;
  lblPixels = &AddControl(ckLabel, "lblPixels", gbCells, TRect{240, 50, 330, 66});
  lblCellColor = &AddControl(ckLabel, "lblCellColor", gbCells, TRect{10, 78, 150, 94});
  cmbCellColor = &AddControl(ckColorCombo, "cmbCellColor", gbCells, TRect{160, 74, 330, 96});
  cmbCellColor->Indeterminate = true;
  cmbCellColor->OnChange = [this] { cmbBreakColorColorChange(); };
  btnCellBack = &AddControl(ckButton, "btnCellBack", gbCells, TRect{10, 106, 150, 131});
  btnCellBack->OnClick = [this] { btnCellBackClick(); };
  rgCellVAlign = &AddControl(ckImageRadioGroup, "rgCellVAlign", tsCells, TRect{8, 144, 388, 200});
  rgCellVAlign->Columns = 4;
  // The item index is converted directly to and from TRVCellVAlign, so the order of these four
  // items has to follow the values of that enumeration. The translated list in LocalizeTablePages
  // has to keep it too.
  rgCellVAlign->Items = {"&Top", "&Center", "&Bottom", "&Default"};
  rgCellVAlign->OnDrawItem = DrawVAlignPicture;
  gbCellBorder = &AddControl(ckGroupBox, "gbCellBorder", tsCells, TRect{8, 204, 388, 284});
  lblVS = &AddControl(ckLabel, "lblVS", gbCellBorder, TRect{10, 22, 120, 38});
  // Each side toggles on its own and may be up with the others.
  const auto Side = [this](const char* Name, int Index, int32_t Left, int GroupIndex) {
    TRVDlgControl& B = AddControl(ckSpeedButton, Name, gbCellBorder, TRect{Left, 18, Left + 24, 42});
    B.GroupIndex = GroupIndex;
    // B is a reference to the control itself, so the handler stays valid after this lambda
    // returns. Capturing it lets the four buttons share one handler that knows which side was
    // clicked.
    B.OnClick = [this, &B] { btnTopClick(B); };
    B.OnDrawItem = [Index](TCanvas& Canvas, const TRect& R, int, bool) { DrawSideGlyph(Canvas, R, Index); };
    return &B;
  };
  // The second argument selects the side glyph: 0 left, 1 top, 2 right, 3 bottom. The last one
  // gives the button a group of its own, so pressing one side does not release another.
  btnTop = Side("btnTop", 1, 130, 1);
  btnBottom = Side("btnBottom", 3, 158, 2);
  btnLeft = Side("btnLeft", 0, 186, 3);
  btnRight = Side("btnRight", 2, 214, 4);
  lblCellBorderColor = &AddControl(ckLabel, "lblCellBorderColor", gbCellBorder, TRect{10, 52, 95, 68});
  cmbCellBorderColor = &AddControl(ckColorCombo, "cmbCellBorderColor", gbCellBorder, TRect{96, 48, 186, 70});
  // AutoColor is the colour that stands for "no colour of its own". This is a starting value;
  // UpdateCellBorderControls replaces it with the table's cell border colour once a style with
  // colours is in use.
  cmbCellBorderColor->AutoColor = clWindowText;
  cmbCellBorderColor->Color = clWindowText;
  cmbCellBorderColor->Indeterminate = true;
  cmbCellBorderColor->OnChange = [this] { cmbCellBorderColorColorChange(); };
  lblCellBorderLightColor = &AddControl(ckLabel, "lblCellBorderLightColor", gbCellBorder, TRect{194, 52, 280, 68});
  cmbCellBorderLightColor = &AddControl(ckColorCombo, "cmbCellBorderLightColor", gbCellBorder, TRect{282, 48, 372, 70});
  cmbCellBorderLightColor->AutoColor = clBtnFace;
  cmbCellBorderLightColor->Color = clBtnFace;
  cmbCellBorderLightColor->Indeterminate = true;
  cmbCellBorderLightColor->OnChange = [this] { cmbCellBorderLightColorColorChange(); };
}

void TfrmRVItemProp::LocalizeTablePages() {
  gbTableSize->Caption = LanguageMessagePadded(401);
  lblTableWidth->Caption = LanguageMessage(402);
  lblTableColor->Caption = LanguageMessage(403);
  lblCellPadding->Caption = LanguageMessage(404);
  lblCellSpacing->Caption = LanguageMessage(405);
  btnSpacing->Caption = LanguageMessage(406);
  btnTableBorder->Caption = LanguageMessage(407);
  btnCellBorder->Caption = LanguageMessage(408);
  btnTableBack->Caption = LanguageMessage(428);
  gbTablePrint->Caption = LanguageMessagePadded(411);
  cbNoSplit->Caption = LanguageMessage(412);
  lblHeadingRows->Caption = LanguageMessage(413);
  lblHeadingRowsTip->Caption = LanguageMessage(414);
  rgRowVAlign->Caption = LanguageMessagePadded(385);
  // Replaces the item texts given at creation. Number and order must stay the same, because items
  // are matched to alignments by index.
  rgRowVAlign->Items = {LanguageMessage(415), LanguageMessage(416), LanguageMessage(417)};
  gbCells->Caption = LanguageMessagePadded(419);
  cbCellWidth->Caption = LanguageMessage(420);
  cbCellHeight->Caption = LanguageMessage(421);
  lblPixels->Caption = LanguageMessage(213);
  lblCellColor->Caption = LanguageMessage(422);
  btnCellBack->Caption = LanguageMessage(428);
  rgCellVAlign->Caption = LanguageMessagePadded(385);
  rgCellVAlign->Items = {LanguageMessage(415), LanguageMessage(416), LanguageMessage(417), LanguageMessage(418)};
  gbCellBorder->Caption = LanguageMessagePadded(423);
  lblVS->Caption = LanguageMessage(424);
  TfrmRVBorderSides::LocalizeSideHints(*btnLeft, *btnTop, *btnRight, *btnBottom);
  // With rvtbColor there is a single border colour and the label takes another text. The same
  // choice is made in UpdateCellBorderControls, so a change of language keeps the label fitting
  // the current style.
  lblCellBorderColor->Caption = LanguageMessage(CellBorder_.Style == rvtbColor ? 427 : 425);
  lblCellBorderLightColor->Caption = LanguageMessage(426);
  for (TRVDlgControl* U : {cmbTWType, cmbCellBWType}) LocalizeUnitList(*this, *U);
}

// Fills the table page first, then, if the table has considered cells, the rows and cells pages.
// The first considered cell supplies the values and later ones can just turn them undetermined.
void TfrmRVItemProp::LoadTable(TRVTableItemInfo* Table) {
  Kind_ = ikTable;
  Table_ = Table;
  HelpContext = 91000;
  for (TRVDlgControl* P : {tsImage, tsImgLayout, tsBreak}) CtlHideTab(*P);
  tsTable->TabVisible = true;
  CtlSetActivePage(*pc, *tsTable);
  TRVTableItemInfo& T = *Table;
  // The sign of BestWidth carries the unit: positive values belong to item 1, negative ones to
  // item 0 as a percentage. So -50 is shown as 50 with item 0. Zero means no width, and the box
  // and its unit stay undetermined.
  if (T.BestWidth > 0) {
    CtlSetItemIndex(*cmbTWType, 1);
    SetSpinValue(*seTableWidth, T.BestWidth, false);
  } else if (T.BestWidth < 0) {
    CtlSetItemIndex(*cmbTWType, 0);
    SetSpinValue(*seTableWidth, -T.BestWidth, false);
  }
  // The box states the opposite of the flag: it is checked when rvtoRowsSplit is absent.
  // ApplyToTable turns it round again.
  CtlSetChecked(*cbNoSplit, (T.PrintOptions & rvtoRowsSplit) == 0);
  SetSpinValue(*seHRC, T.HeadingRowCount, false);
  cmbTableColor->Color = T.Color;
  cmbTableColor->Indeterminate = false;
  SetSpinValue(*seCellPadding, T.CellPadding, false);
  // The four spacings are kept apart from the one box on the page, which cannot show them when
  // they differ. ApplyToTable writes these copies and does not read the box.
  CellHSpacing_ = T.CellHSpacing;
  CellVSpacing_ = T.CellVSpacing;
  BorderHSpacing_ = T.BorderHSpacing;
  BorderVSpacing_ = T.BorderVSpacing;
  // One number can stand for all four spacings just when they are equal: 2, 2, 2, 2 shows 2, while
  // 2, 2, 5, 2 leaves the box undetermined and the four copies intact.
  if (CellHSpacing_ == CellVSpacing_ && CellHSpacing_ == BorderHSpacing_ && CellHSpacing_ == BorderVSpacing_)
    SetSpinValue(*seCellSpacing, CellHSpacing_, false);
  TableBorder_ = TBorder{T.BorderStyle, T.BorderColor, T.BorderLightColor, T.BorderWidth};
  CellBorder_ = TBorder{T.CellBorderStyle, T.CellBorderColor, T.CellBorderLightColor, T.CellBorderWidth};
  // The dialog works on its own copy, so editing the background and then cancelling the dialog
  // does not touch the table's picture.
  TableBack_.Picture = CopyOrNothing(T.GetBackgroundImage());
  TableBack_.Style = T.GetBackgroundStyle();
  TableBack_.Changed = false;

  int Top = 0, Left = 0, Cols = 0, Rows = 0;
  // The bounds themselves are not used, just whether there are any. Hiding the Cells tab here is
  // also the signal by which ApplyToTable and FormKeyDown leave the cells alone.
  const bool HasCells = T.GetNormalizedSelectionBounds(true, Top, Left, Cols, Rows);
  tsRows->TabVisible = tsCells->TabVisible = HasCells;
  if (!HasCells) return;
  int EditedRow = -1, EditedCol = -1;
  // The edited cell is asked first so that its background picture takes precedence over those of
  // other selected cells.
  if (T.GetEditedCell(EditedRow, EditedCol)) {
    const TRVTableCellData& Edited = *T.GetCell(EditedRow, EditedCol);
    CellBack_.Style = Edited.GetBackgroundStyle();
    CellBack_.Picture = CopyOrNothing(Edited.GetBackgroundImage());
  }
  CellBorderColorAuto_ = CellBorderLightColorAuto_ = true;
  // Comparing with the first cell is enough: if every later cell equals it, they all agree.
  // Settled values are set for that cell alone, so a disagreement found once is not undone by a
  // later cell.
  const TRVTableCellData* Ref = nullptr;
  bool FirstRow = true;
  TRVDlgControl* const SideButtons[] = {btnLeft, btnTop, btnRight, btnBottom};
  ForEachConsideredCell(
      T,
      [&](int R, int C) {
        const TRVTableCellData& Cell = *T.GetCell(R, C);
        // Until a picture is found, each cell replaces the style as well. The background dialog
        // thus starts from the first cell that has a picture, or, if none has one, with the style
        // of the last cell visited.
        if (!CellBack_.Picture) {
          CellBack_.Style = Cell.GetBackgroundStyle();
          CellBack_.Picture = CopyOrNothing(Cell.GetBackgroundImage());
        }
        const bool Sides[] = {Cell.VisibleBorders.Left, Cell.VisibleBorders.Top, Cell.VisibleBorders.Right,
                              Cell.VisibleBorders.Bottom};
        if (!Ref) {
          Ref = &Cell;
          if (Cell.BestWidth > 0) {
            CtlSetItemIndex(*cmbCellBWType, 1);
            SetSpinValue(*seCellBestWidth, Cell.BestWidth, false);
          } else if (Cell.BestWidth < 0) {
            CtlSetItemIndex(*cmbCellBWType, 0);
            SetSpinValue(*seCellBestWidth, -Cell.BestWidth, false);
          }
          // A height of 0 means none is set, so the box stays undetermined; ApplyToTable turns
          // that back into 0.
          if (Cell.BestHeight > 0) SetSpinValue(*seCellBestHeight, Cell.BestHeight, false);
          cmbCellColor->Color = Cell.Color;
          cmbCellColor->Indeterminate = false;
          CtlSetItemIndex(*rgCellVAlign, Cell.VAlign);
          for (int I = 0; I < 4; ++I) {
            SideButtons[I]->Down = Sides[I];
            SideButtons[I]->Flat = false;
          }
          cmbCellBorderColor->Color = Cell.BorderColor;
          cmbCellBorderColor->Indeterminate = false;
          cmbCellBorderLightColor->Color = Cell.BorderLightColor;
          cmbCellBorderLightColor->Indeterminate = false;
          // clNone marks a cell without a border colour of its own. The flag remembers this,
          // because UpdateCellBorderControls puts the automatic colour in the combo in its place.
          CellBorderColorAuto_ = Cell.BorderColor == clNone;
          CellBorderLightColorAuto_ = Cell.BorderLightColor == clNone;
          return;
        }
        // The box keeps showing the first cell's width. With widths of 100 and -50 it shows 100
        // grayed, and neither cell changes unless the user checks the box, which then gives both
        // the shown width.
        if (Cell.BestWidth != Ref->BestWidth) CtlSetCheckState(*cbCellWidth, cbGrayed);
        if (Cell.BestHeight != Ref->BestHeight) CtlSetCheckState(*cbCellHeight, cbGrayed);
        if (Cell.Color != Ref->Color) cmbCellColor->Indeterminate = true;
        if (Cell.VAlign != Ref->VAlign) CtlSetItemIndex(*rgCellVAlign, -1);
        const bool RefSides[] = {Ref->VisibleBorders.Left, Ref->VisibleBorders.Top, Ref->VisibleBorders.Right,
                                 Ref->VisibleBorders.Bottom};
        // Flat marks a side the cells disagree on; CellSideValue then returns the cell's own side.
        // Down is cleared so that the button does not look pressed.
        for (int I = 0; I < 4; ++I)
          if (Sides[I] != RefSides[I]) {
            SideButtons[I]->Down = false;
            SideButtons[I]->Flat = true;
          }
        if (Cell.BorderColor != Ref->BorderColor) {
          // The combo keeps the first cell's colour underneath, but being undetermined it is not
          // applied. The automatic flag is dropped as well, until a chosen colour makes
          // cmbCellBorderColorColorChange work it out anew.
          cmbCellBorderColor->Indeterminate = true;
          CellBorderColorAuto_ = false;
        }
        if (Cell.BorderLightColor != Ref->BorderLightColor) {
          cmbCellBorderLightColor->Indeterminate = true;
          CellBorderLightColorAuto_ = false;
        }
      },
      [&](int R) {
        const TRVCellVAlign V = T.Rows().GetRow(R)->VAlign;
        // The first row sets the item and later rows are checked against it. Top then middle gives
        // -1, after which RowAgrees accepts the remaining rows.
        if (FirstRow) {
          CtlSetItemIndex(*rgRowVAlign, RowAlignmentItem(V));
          FirstRow = false;
        } else if (!RowAgrees(rgRowVAlign->ItemIndex, V)) {
          CtlSetItemIndex(*rgRowVAlign, -1);
        }
      });
  // Comes last because it relies on CellBorder_, the automatic flags and the undetermined marks
  // set above.
  UpdateCellBorderControls();
}

void TfrmRVItemProp::ApplyToTable(TCustomViruZoviEdit* Editor, TRVTableItemInfo* Table) {
  TRVTableItemInfo& T = *Table;
  const int ItemNo = T.GetMyItemNo();
  // Taken before the first property is written and handed to ReformatAfterChange at the end, so
  // the two calls must stay around all the changes.
  const int32_t Data = Editor->StartItemModification(ItemNo);
  int32_t BestWidth = T.BestWidth;
  // An undetermined box means no width, stored as 0. Percentages are stored negative and limited
  // to 100: 150 with item 0 becomes -100, with item 1 it stays 150. With no unit chosen the table
  // keeps its present width.
  if (seTableWidth->Indeterminate || seTableWidth->Value == 0)
    BestWidth = 0;
  else if (cmbTWType->ItemIndex == 0)
    BestWidth = seTableWidth->Value > 100 ? -100 : -seTableWidth->Value;
  else if (cmbTWType->ItemIndex == 1)
    BestWidth = seTableWidth->Value;
  T.SetTableIntProperty("BestWidth", BestWidth);
  if (!cmbTableColor->Indeterminate) T.SetTableIntProperty("Color", static_cast<int32_t>(cmbTableColor->Color));
  if (!seCellPadding->Indeterminate) T.SetTableIntProperty("CellPadding", seCellPadding->Value);
  T.SetTableIntProperty("CellHSpacing", CellHSpacing_);
  T.SetTableIntProperty("CellVSpacing", CellVSpacing_);
  T.SetTableIntProperty("BorderHSpacing", BorderHSpacing_);
  T.SetTableIntProperty("BorderVSpacing", BorderVSpacing_);
  T.SetTableIntProperty("BorderWidth", TableBorder_.Width);
  T.SetTableIntProperty("BorderStyle", TableBorder_.Style);
  T.SetTableIntProperty("BorderColor", static_cast<int32_t>(TableBorder_.Color));
  T.SetTableIntProperty("BorderLightColor", static_cast<int32_t>(TableBorder_.LightColor));
  T.SetTableIntProperty("CellBorderWidth", CellBorder_.Width);
  T.SetTableIntProperty("CellBorderColor", static_cast<int32_t>(CellBorder_.Color));
  T.SetTableIntProperty("CellBorderLightColor", static_cast<int32_t>(CellBorder_.LightColor));
  T.SetTableIntProperty("CellBorderStyle", CellBorder_.Style);
  // Written just after the background dialog was accepted. The picture is lent, not given:
  // TableBack_ still owns it after the call.
  if (TableBack_.Changed) {
    T.SetTableIntProperty("BackgroundStyle", TableBack_.Style);
    T.SetBackgroundImage(TableBack_.Picture.get());
  }
  // Recorded like every other property, so that one Undo gives them back with the rest.
  T.SetTableIntProperty("PrintOptions",
                        cbNoSplit->Checked ? T.PrintOptions & ~rvtoRowsSplit : T.PrintOptions | rvtoRowsSplit);
  T.SetTableIntProperty("HeadingRowCount", seHRC->Value);
  // LoadTable showed this tab if the table had cells to consider. Otherwise the controls of the
  // rows and cells pages hold no loaded values and must not be written.
  if (tsCells->TabVisible) {
    ForEachConsideredCell(
        T,
        [&](int R, int C) {
          const TRVTableCellData& Cell = *T.GetCell(R, C);
          // The same picture, still owned by CellBack_, is passed for each considered cell.
          if (CellBack_.Changed) {
            T.SetBackgroundStyleOfCell(CellBack_.Style, R, C, ItemNo);
            T.SetBackgroundImageOfCell(CellBack_.Picture.get(), R, C, ItemNo);
          }
          // Same sign rule as for the table: 40 with item 0 gives -40, and 150 gives -100. Here a
          // value without a unit counts as item 1, and an undetermined one removes the width.
          if (cbCellWidth->State == cbChecked) {
            int32_t W = seCellBestWidth->Value;
            if (seCellBestWidth->Indeterminate)
              W = 0;
            else if (cmbCellBWType->ItemIndex == 0)
              W = std::max(-W, -100);
            T.SetBestWidthOfCell(W, R, C, ItemNo);
          }
          if (cbCellHeight->State == cbChecked)
            T.SetBestHeightOfCell(seCellBestHeight->Indeterminate ? 0 : seCellBestHeight->Value, R, C, ItemNo);
          if (!cmbCellColor->Indeterminate) T.SetColorOfCell(cmbCellColor->Color, R, C, ItemNo);
          // An index of -1 means the cells disagree and none was chosen, so the cells keep their
          // alignments.
          if (rgCellVAlign->ItemIndex >= 0)
            T.SetVAlignOfCell(static_cast<TRVCellVAlign>(rgCellVAlign->ItemIndex), R, C, ItemNo);
          // Leaves the callback for this cell, skipping the border settings below. Settings that
          // do not depend on a visible cell border have to be applied above this line.
          if (!gbCellBorder->Visible) return;
          // The cell's present sides are needed because a flat button returns them unchanged
          // through CellSideValue.
          const TRVBooleanRect& V = Cell.VisibleBorders;
          T.SetVisibleBordersOfCell(CellSideValue(*btnLeft, V.Left), CellSideValue(*btnTop, V.Top),
                                    CellSideValue(*btnRight, V.Right), CellSideValue(*btnBottom, V.Bottom), R, C,
                                    ItemNo);
          // A combo hidden for the current border style leaves the cell's colour as it was. An
          // automatic colour is stored as clNone, not as the colour shown, so the cell does not
          // get a fixed colour of its own.
          if (cmbCellBorderColor->Visible && !cmbCellBorderColor->Indeterminate)
            T.SetBorderColorOfCell(CellBorderColorAuto_ ? clNone : cmbCellBorderColor->Color, R, C, ItemNo);
          if (cmbCellBorderLightColor->Visible && !cmbCellBorderLightColor->Indeterminate)
            T.SetBorderLightColorOfCell(CellBorderLightColorAuto_ ? clNone : cmbCellBorderLightColor->Color, R, C,
                                        ItemNo);
        },
        [&](int R) {
          // Recorded too: the rows' alignment goes back with the rest of the change.
          if (rgRowVAlign->ItemIndex >= 0 && rgRowVAlign->ItemIndex < 3)
            T.SetVAlignOfRow(RowAlignments[rgRowVAlign->ItemIndex], R, ItemNo);
        });
  }
  // Layout is redone once, after all table, row and cell changes are in, and then the editor
  // reports the change.
  Editor->ReformatAfterChange(TRVItemsChange::Item(ItemNo, Data));
  Editor->Change();
}

void TfrmRVItemProp::seTableWidthChange() {
  // A table without a width loads with no unit chosen. Picking item 1 on the first entry matters,
  // because ApplyToTable ignores a width whose unit is not chosen.
  if (!seTableWidth->Indeterminate && cmbTWType->ItemIndex < 0) CtlSetItemIndex(*cmbTWType, 1);
}

void TfrmRVItemProp::seCellBestWidthChange() {
  // Makes the unit list show what ApplyToTable assumes for a cell width without a unit.
  if (!seCellBestWidth->Indeterminate && cmbCellBWType->ItemIndex < 0) CtlSetItemIndex(*cmbCellBWType, 1);
}

void TfrmRVItemProp::seCellSpacingChange() {
  // An undetermined box stands for four different spacings; going on would overwrite them all with
  // one value. A determined one replaces the spacing between cells and that to the table's border
  // alike.
  if (seCellSpacing->Indeterminate) return;
  CellHSpacing_ = CellVSpacing_ = BorderHSpacing_ = BorderVSpacing_ = seCellSpacing->Value;
}

void TfrmRVItemProp::btnSpacingClick() {
  // Left and right: from the table's border; top and bottom: between the cells.
  TfrmRVSpacing Form;
  // The values go in as left, top, right, bottom and are changed in place. If the dialog is not
  // accepted, the box on the page needs no update.
  if (!EditFourValues(Form, BorderHSpacing_, CellHSpacing_, BorderVSpacing_, CellVSpacing_)) return;
  if (CellHSpacing_ == CellVSpacing_ && CellHSpacing_ == BorderHSpacing_ && CellHSpacing_ == BorderVSpacing_) {
    SetSpinValue(*seCellSpacing, CellHSpacing_, false);
  } else {
    // Marking the box undetermined keeps seCellSpacingChange from copying its old number over the
    // four values just entered.
    seCellSpacing->Indeterminate = true;
    seCellSpacing->Text.clear();
  }
}

void TfrmRVItemProp::EditBorder(TBorder& Border, TRVAMessageID CaptionId) {
  TfrmRVTableBrdr Form;
  Form.FormCreate();
  Form.Caption = LanguageMessage(CaptionId);
  Form.ExternalColorDialog = ExternalColorDialog;
  // The light colour comes before the main one here, the reverse of the order in TBorder. Both are
  // TColor, so swapping them would compile and exchange the two colours. The working copy changes
  // just on mrOk.
  Form.SetBorder(Border.Style, Border.LightColor, Border.Color, Border.Width);
  if (ShowModal(Form) == mrOk) Form.GetBorder(Border.Style, Border.LightColor, Border.Color, Border.Width);
}

void TfrmRVItemProp::btnTableBorderClick() { EditBorder(TableBorder_, 409); }

void TfrmRVItemProp::btnCellBordersClick() {
  EditBorder(CellBorder_, 410);
  // The new border may have no width, another style or other colours, and these decide which cell
  // border controls show and what their automatic colours are.
  UpdateCellBorderControls();
}

void TfrmRVItemProp::EditBack(TBack& Back, TColor Color) {
  TfrmRVTableBack Form;
  Form.FormCreate();
  // Color goes into the dialog but is not read back; style and picture are the answers. After a
  // cancel, Changed keeps its value, so an earlier accepted edit is still applied.
  Form.SetBackground(Color, Back.Style, Back.Picture.get());
  if (ShowModal(Form) != mrOk) return;
  Form.GetBackground(Back.Style, Back.Picture);
  Back.Changed = true;
}

void TfrmRVItemProp::btnTableBackClick() {
  // An undetermined table colour is passed on as clNone.
  EditBack(TableBack_, cmbTableColor->Indeterminate ? clNone : cmbTableColor->Color);
}

void TfrmRVItemProp::btnCellBackClick() { EditBack(CellBack_, clNone); }

void TfrmRVItemProp::UpdateCellBorderControls() {
  // Without a cell border there are no sides or colours to set. Hiding the group also stops
  // ApplyToTable from writing them and FormKeyDown from toggling them.
  if (CellBorder_.Width == 0) {
    gbCellBorder->Visible = false;
    return;
  }
  gbCellBorder->Visible = true;
  bool Dark = false, Light = false;
  // rvtbColor uses one colour, the raised and lowered colour styles use two, and the remaining
  // styles none, which hides both combos and leaves just the side buttons.
  switch (CellBorder_.Style) {
    case rvtbColor:
      Dark = true;
      lblCellBorderColor->Caption = LanguageMessage(427);
      cmbCellBorderColor->AutoColor = CellBorder_.Color;
      break;
    case rvtbRaisedColor:
    case rvtbLoweredColor:
      Dark = Light = true;
      lblCellBorderColor->Caption = LanguageMessage(425);
      cmbCellBorderColor->AutoColor = CellBorder_.Color;
      cmbCellBorderLightColor->AutoColor = CellBorder_.LightColor;
      break;
    default:
      break;
  }
  lblCellBorderColor->Visible = cmbCellBorderColor->Visible = Dark;
  lblCellBorderLightColor->Visible = cmbCellBorderLightColor->Visible = Light;
  // A combo on automatic follows the new automatic colour, while a colour the user or the cell
  // chose stays. An undetermined combo is not filled in, as that would suggest the cells agree.
  if (Dark && CellBorderColorAuto_ && !cmbCellBorderColor->Indeterminate)
    cmbCellBorderColor->Color = cmbCellBorderColor->AutoColor;
  if (Light && CellBorderLightColorAuto_ && !cmbCellBorderLightColor->Indeterminate)
    cmbCellBorderLightColor->Color = cmbCellBorderLightColor->AutoColor;
}

void TfrmRVItemProp::cmbCellBorderColorColorChange() {
  // Choosing the very colour that is automatic counts as automatic, so it is stored as clNone. An
  // undetermined combo has no colour to compare.
  if (!cmbCellBorderColor->Indeterminate)
    CellBorderColorAuto_ = cmbCellBorderColor->Color == cmbCellBorderColor->AutoColor;
}

void TfrmRVItemProp::cmbCellBorderLightColorColorChange() {
  if (!cmbCellBorderLightColor->Indeterminate)
    CellBorderLightColorAuto_ = cmbCellBorderLightColor->Color == cmbCellBorderLightColor->AutoColor;
}

// Clicking settles a side the cells disagreed on: once the button is not flat, CellSideValue gives
// its Down state to all considered cells.
void TfrmRVItemProp::btnTopClick(TRVDlgControl& Button) { Button.Flat = false; }

bool TfrmRVItemProp::FormKeyDown(uint16_t Key, bool Ctrl) {
  // The cell sides answer their keys from every page while the cells are edited at all.
  if (!Ctrl || !tsCells->TabVisible || !gbCellBorder->Visible) return false;
  // Keys are compared with capital letters, the form in which Windows key codes give letter keys.
  TRVDlgControl* B = Key == 'T'   ? btnTop
                     : Key == 'B' ? btnBottom
                     : Key == 'L' ? btnLeft
                     : Key == 'R' ? btnRight
                                  : nullptr;
  // Other Ctrl combinations are reported as not handled, so the caller can still act on them.
  if (!B) return false;
  TfrmRVBorderSides::ToggleSideButton(*B);
  return true;
}

}  // namespace quillamy
