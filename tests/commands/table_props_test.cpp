// The table, rows and cells pages of the properties dialog and the Table Properties command:
// what the pages show for a table and its selected cells (undetermined where the cells
// disagree), the width rules, the sub-dialogs' working copies, automatic border colours, and
// the whole change, printing options and row alignment included, as one undo group that Undo
// gives back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/item_actions.h"
#include "commands/item_dialogs.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/table_actions.h"
#include "commands/table_border_dialogs.h"
#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_rows.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

// These tests drive the properties dialog without a screen: a runner installed for the life of a
// TRunner answers each form the command opens from a queue of scripted values or functions.
// TPropsDoc supplies the document and runs the command, while TLoaded fills a dialog straight from
// a table to look at its controls without running anything. A typical test changes cells, formats,
// selects, queues its answers, executes, and then compares the table or the saved RVF text. The
// order matters, because formatting the whole document drops the selection and answers must be
// queued before the command opens its form.
struct TRunner {
  TRunner() { SetDialogRunner(&R); }
  ~TRunner() { SetDialogRunner(nullptr); }
  TRVScriptedDialogRunner R;
};

using TTablePropsTest = TCommandTest;

// A 3 x 4 table with coloured cell borders whose first row's two left cells are merged.
struct TPropsDoc : TCommandDoc {
  TPropsDoc() {
    // The red one-pixel coloured border matters to later tests: it makes the side buttons visible,
    // and red is what the automatic border colour resolves to.
    TRVTableItemInfo& Raw = Table(3, 4);
    Raw.CellBorderWidth = 1;
    Raw.CellBorderStyle = rvtbColor;
    Raw.CellBorderColor = clRed;
    // The merge covers row 0, columns 0 and 1. The tests select from row 1 down, so their cell
    // coordinates stay clear of it.
    EXPECT_TRUE(Raw.Rows().MergeCells(0, 0, 2, 1, true, false));
    Doc->Format();
  }
  // Looks the table up as item 1 on each call, so a test need not carry a reference across Undo or
  // Redo.
  TRVTableItemInfo& T() { return *static_cast<TRVTableItemInfo*>(D().GetItem(1)); }
  TRVTableCellData& Cell(int R, int C) { return *T().GetCell(R, C); }
  // Table Properties answered with Values (or cancelled); true when it changed the table.
  bool Run(TRunner& Run, const std::vector<std::string>& Values, int Result = mrOk) {
    // The answers are queued before Execute, which opens the form and takes them. A count other
    // than zero afterwards means that the dialog never opened.
    Run.R.PushForm("TfrmRVItemProp", Values, Result);
    TrvActionTableProperties A;
    const bool Done = A.Execute(Doc.get());
    // This drops the selection, so a test that calls Run twice has to select its cells again in
    // between.
    Doc->Format();
    EXPECT_EQ(Run.R.Pending(), 0);
    return Done;
  }
  int Groups() { return D().UndoList->Count(); }
};

// A dialog loaded from the table as the command loads it.
struct TLoaded {
  // The controls are created first, since LoadTable fills them. Nothing is written back to the
  // table, which lets a test inspect the dialog with no runner installed.
  explicit TLoaded(TRVTableItemInfo& T) {
    F.FormCreate();
    F.LoadTable(&T);
  }
  TfrmRVItemProp F;
};

TEST_F(TTablePropsTest, ThePagesFollowTheSelection) {
  TPropsDoc Doc;
  {
    // With no cells selected, the Table page is the one left showing and the rows and cells pages
    // stay hidden.
    TLoaded L(Doc.T());
    EXPECT_EQ(L.F.HelpContext, 91000);
    EXPECT_EQ(L.F.CtlGetActivePage(*L.F.pc), L.F.tsTable);
    for (TRVDlgControl* P : {L.F.tsImage, L.F.tsImgLayout, L.F.tsBreak, L.F.tsRows, L.F.tsCells})
      EXPECT_FALSE(P->TabVisible) << P->Name;
    EXPECT_TRUE(L.F.tsTable->TabVisible);
    EXPECT_EQ(L.F.seCellSpacing->Value, 2) << "the four spacings are equal";
    EXPECT_FALSE(L.F.seCellSpacing->Indeterminate);
    EXPECT_EQ(L.F.seCellPadding->Value, 1);
    EXPECT_FALSE(L.F.cbNoSplit->Checked);
  }
  // The arguments are start row, start column and then offsets, so this takes row 1, columns 1 and
  // 2.
  Doc.T().Select(1, 1, 0, 1);
  TLoaded L(Doc.T());
  EXPECT_TRUE(L.F.tsRows->TabVisible);
  EXPECT_TRUE(L.F.tsCells->TabVisible);
  EXPECT_EQ(L.F.rgRowVAlign->ItemIndex, 0);
  EXPECT_EQ(L.F.rgCellVAlign->ItemIndex, rvcVDefault);
  EXPECT_EQ(L.F.cbCellWidth->State, cbChecked);
  EXPECT_TRUE(L.F.gbCellBorder->Visible);
  // Down without Flat means that the selected cells agree on showing the side. Flat marks a side
  // on which they disagree.
  for (TRVDlgControl* B : {L.F.btnLeft, L.F.btnTop, L.F.btnRight, L.F.btnBottom}) EXPECT_TRUE(B->Down && !B->Flat);
}

TEST_F(TTablePropsTest, TableWidthsInPixelsAndPercent) {
  // One signed number holds both units: 0 follows the contents, a positive width is in pixels and
  // a negative one is a percentage. Thus 120 typed with percent chosen is capped at 100 and stored
  // as -100, and a cleared box gives 0.
  struct TCase {
    int32_t Width;
    std::vector<std::string> Answers;
    int32_t Stored;
  };
  const TCase Cases[] = {
      {0, {}, 0},                      // follows its contents: stays so
      {0, {"seTableWidth=300"}, 300},  // a typed width chooses pixels
      {0, {"cmbTWType=#0", "seTableWidth=120"}, -100},
      {-50, {}, -50},
      {400, {}, 400},
      {400, {"seTableWidth="}, 0},
  };
  for (const TCase& C : Cases) {
    // A fresh runner and document for each case keep one case's answers and widths out of the
    // next.
    TRunner Run;
    TPropsDoc Doc;
    Doc.T().BestWidth = C.Width;
    Doc.T().Select(1, 1, 0, 0);
    Doc.Run(Run, C.Answers);
    EXPECT_EQ(Doc.T().BestWidth, C.Stored) << C.Width;
  }
  // What the width box shows.
  TPropsDoc Doc;
  // Width 0 has neither number nor unit to show, so the box is undetermined and the unit list has
  // no item chosen.
  TLoaded Blank(Doc.T());
  EXPECT_TRUE(Blank.F.seTableWidth->Indeterminate);
  EXPECT_EQ(Blank.F.cmbTWType->ItemIndex, -1);
  Doc.T().BestWidth = -50;
  TLoaded Percent(Doc.T());
  // The sign moves into the unit list: -50 shows as 50 with item 0, percent.
  EXPECT_EQ(Percent.F.seTableWidth->Value, 50);
  EXPECT_EQ(Percent.F.cmbTWType->ItemIndex, 0);
}

TEST_F(TTablePropsTest, OneUndoGivesBackTheWholeChangePrintingAndRowsIncluded) {
  TRunner Run;
  TPropsDoc Doc;
  // The saved text is taken before any change, so comparing it after Undo also catches properties
  // that the test does not check one by one.
  const std::string Before = Doc.Doc->RVF();
  // Rows 1 and 2 with columns 1 and 2, which leaves row 0 and the outer columns as witnesses that
  // nothing else is touched.
  Doc.T().Select(1, 1, 1, 1);
  ASSERT_TRUE(
      Doc.Run(Run, {"cbNoSplit=1", "seHRC=1", "seCellPadding=4", "seCellSpacing=3", "cmbTableColor=$00FF00",
                    "rgRowVAlign=#1", "rgCellVAlign=#2", "cmbCellColor=$0000FF", "seCellBestHeight=30", "btnTop=0"}));
  TRVTableItemInfo& T = Doc.T();
  // The check box says "no split" while the option bit says "split allowed", so ticking the box
  // clears the bit.
  EXPECT_EQ(T.PrintOptions & rvtoRowsSplit, 0u);
  EXPECT_EQ(T.HeadingRowCount, 1);
  EXPECT_EQ(T.CellPadding, 4);
  // The four spacings were equal on loading, so the single box stands for all of them. One spacing
  // between cells and one at the border are checked here.
  EXPECT_EQ(T.CellHSpacing, 3);
  EXPECT_EQ(T.BorderVSpacing, 3);
  EXPECT_EQ(T.Color, TColor(0x00FF00));
  for (int R : {1, 2}) {
    EXPECT_EQ(T.Rows().GetRow(R)->VAlign, rvcMiddle) << R;
    for (int C : {1, 2}) {
      EXPECT_EQ(Doc.Cell(R, C).VAlign, rvcBottom);
      EXPECT_EQ(Doc.Cell(R, C).Color, TColor(0x0000FF));
      EXPECT_EQ(Doc.Cell(R, C).BestHeight, 30);
      // The top side was switched off and the left was not answered, so the two lines together
      // show that sides are written one at a time.
      EXPECT_FALSE(Doc.Cell(R, C).VisibleBorders.Top);
      EXPECT_TRUE(Doc.Cell(R, C).VisibleBorders.Left);
    }
  }
  EXPECT_EQ(T.Rows().GetRow(0)->VAlign, rvcTop) << "a row without selected cells";
  EXPECT_EQ(Doc.Cell(0, 3).Color, clNone);
  // Table, row, cell and printing changes must share one group, otherwise a single Undo would give
  // back just a part of them.
  EXPECT_EQ(Doc.Groups(), 1);
  EXPECT_EQ(Doc.D().UndoList->GetLastGroupType(), rvugModifyItem);
  Doc.Doc->Undo();
  Doc.Doc->Format();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  EXPECT_NE(Doc.T().PrintOptions & rvtoRowsSplit, 0u);
  EXPECT_EQ(Doc.T().Rows().GetRow(1)->VAlign, rvcTop);
  // Redo brings all of it again.
  Doc.Doc->Redo();
  // Printing options and row alignment are checked after Redo too, since a group could restore
  // them on Undo and still fail to apply them again.
  EXPECT_EQ(Doc.T().PrintOptions & rvtoRowsSplit, 0u);
  EXPECT_EQ(Doc.T().Rows().GetRow(2)->VAlign, rvcMiddle);
}

TEST_F(TTablePropsTest, CellsThatDisagreeStayUndeterminedAndKeepTheirValues) {
  TRunner Run;
  TPropsDoc Doc;
  // Within the block of rows 1 and 2, columns 0 and 1, one cell or row is made to differ for each
  // property under test. Heights and top sides are left equal to serve as the determined cases.
  Doc.Cell(1, 0).BestWidth = 100;
  Doc.Cell(1, 1).BestWidth = 200;
  Doc.Cell(2, 0).BestWidth = 100;
  Doc.Cell(2, 1).BestWidth = 100;
  Doc.Cell(1, 0).Color = clYellow;
  Doc.Cell(2, 1).VAlign = rvcMiddle;
  Doc.Cell(2, 1).VisibleBorders.Left = false;
  Doc.Cell(2, 1).BorderColor = clBlue;
  Doc.T().Rows().GetRow(2)->VAlign = rvcBottom;
  // Formatting has to come before Select, because it would drop the selection.
  Doc.Doc->Format();
  Doc.T().Select(1, 0, 1, 1);
  // The function runs while the dialog is open, so it sees the controls as loaded, before any
  // answer. Its return value closes the dialog.
  Run.R.PushForm([](TfrmRVBase& Form) {
    auto& F = dynamic_cast<TfrmRVItemProp&>(Form);
    EXPECT_EQ(F.cbCellWidth->State, cbGrayed);
    EXPECT_EQ(F.seCellBestWidth->Value, 100) << "the first cell's";
    // The heights agree, all being unset, so this box is checked while the one for the differing
    // widths is grayed.
    EXPECT_EQ(F.cbCellHeight->State, cbChecked);
    EXPECT_TRUE(F.cmbCellColor->Indeterminate);
    EXPECT_EQ(F.rgCellVAlign->ItemIndex, -1);
    EXPECT_EQ(F.rgRowVAlign->ItemIndex, -1);
    EXPECT_TRUE(F.btnLeft->Flat);
    EXPECT_FALSE(F.btnLeft->Down);
    EXPECT_TRUE(F.btnTop->Down && !F.btnTop->Flat);
    EXPECT_TRUE(F.cmbCellBorderColor->Indeterminate);
    // Height is the one value answered. Each undetermined control is left alone and must write
    // nothing back on OK.
    TRVScriptedDialogRunner::SetControlValue(F, "seCellBestHeight", "25");
    return static_cast<int>(mrOk);
  });
  TrvActionTableProperties A;
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  // Were the shown 100 written to the whole selection, cell (1, 1) would lose its 200.
  EXPECT_EQ(Doc.Cell(1, 0).BestWidth, 100);
  EXPECT_EQ(Doc.Cell(1, 1).BestWidth, 200);
  EXPECT_EQ(Doc.Cell(1, 0).Color, clYellow);
  EXPECT_EQ(Doc.Cell(1, 1).Color, clNone);
  EXPECT_EQ(Doc.Cell(2, 1).VAlign, rvcMiddle);
  EXPECT_EQ(Doc.Cell(1, 1).VAlign, rvcVDefault);
  EXPECT_FALSE(Doc.Cell(2, 1).VisibleBorders.Left);
  EXPECT_TRUE(Doc.Cell(1, 1).VisibleBorders.Left);
  EXPECT_EQ(Doc.Cell(2, 1).BorderColor, clBlue);
  EXPECT_EQ(Doc.Cell(1, 1).BorderColor, clNone);
  EXPECT_EQ(Doc.T().Rows().GetRow(1)->VAlign, rvcTop);
  EXPECT_EQ(Doc.T().Rows().GetRow(2)->VAlign, rvcBottom);
  // The typed height reaches all four selected cells, although their other properties differ.
  for (int R : {1, 2})
    for (int C : {0, 1}) EXPECT_EQ(Doc.Cell(R, C).BestHeight, 25) << R << "," << C;
}

TEST_F(TTablePropsTest, CellWidthsKeepTheirUnit) {
  struct TCase {
    // Signed as for the table's width: a cell at -30 percent with 40 typed becomes -40, 150 is
    // capped to -100, and an empty box turns 80 pixels into 0.
    int32_t Width;
    const char* Typed;
    int32_t Stored;
  };
  // Typing with percent chosen keeps percent; with no unit chosen it chooses pixels.
  for (const TCase& C : {TCase{-30, "40", -40}, TCase{0, "40", 40}, TCase{-30, "150", -100}, TCase{80, "", 0}}) {
    TRunner Run;
    TPropsDoc Doc;
    Doc.Cell(1, 1).BestWidth = C.Width;
    Doc.T().Select(1, 1, 0, 0);
    Doc.Run(Run, {std::string("seCellBestWidth=") + C.Typed});
    EXPECT_EQ(Doc.Cell(1, 1).BestWidth, C.Stored) << C.Width << " " << C.Typed;
  }
  // Unchecked: the width stays.
  TRunner Run;
  TPropsDoc Doc;
  Doc.Cell(1, 1).BestWidth = 80;
  Doc.T().Select(1, 1, 0, 0);
  // A new number and an unchecked box are answered together. The check box decides, so the 40 is
  // dropped and the stored 80 survives.
  Doc.Run(Run, {"seCellBestWidth=40", "cbCellWidth=0"});
  EXPECT_EQ(Doc.Cell(1, 1).BestWidth, 80);
}

TEST_F(TTablePropsTest, AutomaticBorderColoursFollowTheDefaultCellBorder) {
  struct TCase {
    TRVTableBorderStyle Style;
    // Whether the main and the light colour box show. The plain coloured style needs one colour,
    // the raised one needs two and relabels the first as the shadow, and the lowered style takes
    // none.
    bool Dark, Light;
    const char* Label;
  };
  for (const TCase& C : {TCase{rvtbColor, true, false, "C&olor:"}, TCase{rvtbRaisedColor, true, true, "Shadow c&olor:"},
                         TCase{rvtbLowered, false, false, nullptr}}) {
    TPropsDoc Doc;
    Doc.T().CellBorderStyle = C.Style;
    // Lime differs from the red main colour, so a dialog that mixed up the two automatic entries
    // would be caught.
    Doc.T().CellBorderLightColor = clLime;
    Doc.T().Select(1, 1, 0, 0);
    TLoaded L(Doc.T());
    EXPECT_EQ(L.F.cmbCellBorderColor->Visible, C.Dark) << C.Style;
    EXPECT_EQ(L.F.lblCellBorderColor->Visible, C.Dark) << C.Style;
    EXPECT_EQ(L.F.cmbCellBorderLightColor->Visible, C.Light) << C.Style;
    // A style without colour boxes has no caption to compare, which the null label stands for.
    if (C.Label) {
      EXPECT_EQ(L.F.lblCellBorderColor->Caption, C.Label);
    }
    if (C.Dark) {
      EXPECT_EQ(L.F.cmbCellBorderColor->Color, clRed) << "the automatic entry: the table's";
    }
    if (C.Light) {
      EXPECT_EQ(L.F.cmbCellBorderLightColor->Color, clLime);
    }
  }
  // Untouched, the cells keep their automatic colour; a chosen one is stored.
  TRunner Run;
  TPropsDoc Doc;
  // A dialog closed with OK but no answers has to leave the saved text identical, automatic
  // colours included.
  const std::string Before = Doc.Doc->RVF();
  Doc.T().Select(1, 1, 0, 1);
  Doc.Run(Run, {});
  EXPECT_EQ(Doc.Cell(1, 1).BorderColor, clNone);
  EXPECT_EQ(Doc.Doc->RVF(), Before) << "nothing touched, nothing changed";
  // (Formatting the whole document drops the selection.)
  Doc.T().Select(1, 1, 0, 1);
  Doc.Run(Run, {"cmbCellBorderColor=$00FF00"});
  EXPECT_EQ(Doc.Cell(1, 1).BorderColor, TColor(0x00FF00));
  EXPECT_EQ(Doc.Cell(1, 2).BorderColor, TColor(0x00FF00));
  // Choosing the automatic entry again stores none.
  Doc.T().Select(1, 1, 0, 1);
  // $0000FF is red, the table's own cell border colour. The dialog takes that as the automatic
  // entry, so clNone is stored and not a fixed red.
  Doc.Run(Run, {"cmbCellBorderColor=$0000FF"});
  EXPECT_EQ(Doc.Cell(1, 1).BorderColor, clNone);
}

TEST_F(TTablePropsTest, WithoutCellBordersTheSidesAreNotWritten) {
  TRunner Run;
  TPropsDoc Doc;
  // With width 0 there are no cell borders to switch, so the group with the side buttons is
  // hidden.
  Doc.T().CellBorderWidth = 0;
  Doc.T().Select(1, 1, 0, 0);
  {
    TLoaded L(Doc.T());
    EXPECT_FALSE(L.F.gbCellBorder->Visible);
  }
  // The hidden buttons are answered all the same, and both sides must still be visible in the cell
  // afterwards.
  Doc.Run(Run, {"btnLeft=0", "btnTop=0"});
  EXPECT_TRUE(Doc.Cell(1, 1).VisibleBorders.Left);
  EXPECT_TRUE(Doc.Cell(1, 1).VisibleBorders.Top);
}

TEST_F(TTablePropsTest, TheSubDialogsEditWorkingCopiesThatCancelKeeps) {
  {
    TRunner Run;
    TPropsDoc Doc;
    Doc.T().Select(1, 1, 0, 0);
    // An entry with "!" clicks a control. The three clicks open the sub-dialogs queued below, so
    // the forms are pushed in the order in which they open, the outer one first.
    Run.R.PushForm("TfrmRVItemProp", {"!btnSpacing", "!btnTableBorder", "!btnCellBorder"});
    // Unticking "equal" separates the four spacings, so the 5 goes to one of them and the others
    // stay at 2.
    Run.R.PushForm("TfrmRVSpacing", {"cbEqual=0", "seTop=5"});
    // List items count from zero: the third width item stands for a width of 3.
    Run.R.PushForm("TfrmRVTableBrdr", {"rgBorderType=#3", "cmbBorderWidth=#2"});
    Run.R.PushForm("TfrmRVTableBrdr", {"rgBorderType=#2"});
    TrvActionTableProperties A;
    ASSERT_TRUE(A.Execute(Doc.Doc.get()));
    EXPECT_EQ(Run.R.Pending(), 0);
    const std::vector<std::string> Log = Run.R.Log();
    // The log is indexed below, so a wrong size has to end the test here.
    ASSERT_EQ(Log.size(), 4u);
    // Each sub-dialog ends before the dialog that opened it.
    EXPECT_EQ(Log[0], "dialog TfrmRVSpacing \"Cell Spacing\" -> ok");
    EXPECT_EQ(Log[1], "dialog TfrmRVTableBrdr \"Table Border\" -> ok");
    EXPECT_EQ(Log[2], "dialog TfrmRVTableBrdr \"Default Cells Borders\" -> ok");
    EXPECT_EQ(Log[3], "dialog TfrmRVItemProp \"Properties\" -> ok");
    TRVTableItemInfo& T = Doc.T();
    EXPECT_EQ(T.CellHSpacing, 5) << "top is the horizontal spacing between cells";
    EXPECT_EQ(T.CellVSpacing, 2);
    EXPECT_EQ(T.BorderHSpacing, 2);
    EXPECT_EQ(T.BorderStyle, rvtbColor);
    EXPECT_EQ(T.BorderWidth, 3);
    EXPECT_EQ(T.CellBorderStyle, rvtbRaisedColor) << "raised in the cells' own colours";
    EXPECT_EQ(T.CellBorderColor, clRed);
    EXPECT_EQ(T.CellBorderWidth, 1);
  }
  // Cancelled sub-dialogs change nothing; a border wider than the list keeps its width.
  TRunner Run;
  TPropsDoc Doc;
  // A width that the border dialog's list does not offer, which shows whether an unmatched value
  // survives an OK.
  Doc.T().BorderWidth = 12;
  Doc.T().BorderStyle = rvtbLowered;
  Doc.Doc->Format();
  const std::string Before = Doc.Doc->RVF();
  Doc.T().Select(1, 1, 0, 0);
  // The table border button is clicked twice. The first dialog is cancelled, and the second shows
  // whether the cancelled choice leaked into the working copy.
  Run.R.PushForm("TfrmRVItemProp",
                 {"!btnSpacing", "!btnTableBorder", "!btnCellBorder", "!btnTableBack", "!btnTableBorder"});
  Run.R.PushForm("TfrmRVSpacing", {"seTop=5"}, mrCancel);
  Run.R.PushForm("TfrmRVTableBrdr", {"rgBorderType=#3"}, mrCancel);
  Run.R.PushForm("TfrmRVTableBrdr", {"rgBorderType=#0"}, mrCancel);
  Run.R.PushForm("TfrmRVTableBack", {}, mrCancel);
  Run.R.PushForm([](TfrmRVBase& Form) {
    auto& B = dynamic_cast<TfrmRVTableBrdr&>(Form);
    EXPECT_EQ(B.cmbBorderWidth->ItemIndex, -1) << "width 12 is on no item";
    EXPECT_EQ(B.rgBorderType->ItemIndex, TfrmRVTableBrdr::btSunken);
    // This OK comes with no width item chosen, so the dialog has to leave 12 alone and not take a
    // width from index -1.
    return static_cast<int>(mrOk);
  });
  TrvActionTableProperties A;
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  Doc.Doc->Format();
  EXPECT_EQ(Run.R.Pending(), 0);
  EXPECT_EQ(Doc.T().BorderWidth, 12);
  EXPECT_EQ(Doc.T().BorderStyle, rvtbLowered);
  // The outer dialog was answered with OK, so an unchanged text shows that it wrote back exactly
  // what it had loaded.
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(TTablePropsTest, BackgroundPicturesOfTheTableAndItsCells) {
  const testing::TTestFolder Temp;
  const std::filesystem::path File = Temp / "quillamy_table_props_back.bmp";
  {
    TPicture P;
    P.TakeGraphic(std::make_unique<TBitmap>(6, 5));
    P.SaveToFile(File);
  }
  TRunner Run;
  TPropsDoc Doc;
  const std::string Before = Doc.Doc->RVF();
  Doc.T().Select(1, 1, 0, 1);
  Run.R.PushForm("TfrmRVItemProp", {"!btnTableBack", "!btnCellBack"});
  // No style is answered here, and the table ends up tiled. The cells' dialog below picks item 3
  // and ends up stretched.
  Run.R.PushForm("TfrmRVTableBack", {"!btnOpen"});
  // Answers the file dialog that the open button brings up. Each background dialog opens one, so
  // the file is pushed twice.
  Run.R.PushFile(File.string());
  Run.R.PushForm("TfrmRVTableBack", {"!!img", "rg=#3"});  // a double click on the picture opens one too
  Run.R.PushFile(File.string());
  TrvActionTableProperties A;
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  Doc.Doc->Format();
  EXPECT_EQ(Run.R.Pending(), 0);
  ASSERT_NE(Doc.T().GetBackgroundImage(), nullptr);
  EXPECT_EQ(Doc.T().GetBackgroundImage()->GetWidth(), 6);
  EXPECT_EQ(Doc.T().GetBackgroundStyle(), rvbsTiled);
  for (int C : {1, 2}) {
    ASSERT_NE(Doc.Cell(1, C).GetBackgroundImage(), nullptr);
    EXPECT_EQ(Doc.Cell(1, C).GetBackgroundStyle(), rvbsStretched);
  }
  // The cell to the left of the selection gets no picture, so the change went to the selected
  // cells and not to the row.
  EXPECT_EQ(Doc.Cell(1, 0).GetBackgroundImage(), nullptr);
  EXPECT_EQ(Doc.Groups(), 1);
  Doc.Doc->Undo();
  Doc.Doc->Format();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  EXPECT_EQ(Doc.T().GetBackgroundImage(), nullptr);
  std::filesystem::remove(File);
}

// The cell being edited counts as selected: its page shows it and the change reaches it.
TEST_F(TTablePropsTest, TheEditedCellIsTheSelection) {
  TRunner Run;
  TPropsDoc Doc;
  Doc.Cell(1, 2).BestHeight = 44;
  // No selection is made here. The open cell editor alone has to make the cells page appear and
  // direct the change to cell (1, 2).
  Doc.T().EditCell(1, 2);
  Run.R.PushForm([](TfrmRVBase& Form) {
    auto& F = dynamic_cast<TfrmRVItemProp&>(Form);
    EXPECT_TRUE(F.tsCells->TabVisible);
    EXPECT_EQ(F.seCellBestHeight->Value, 44);
    TRVScriptedDialogRunner::SetControlValue(F, "seCellBestHeight", "");
    TRVScriptedDialogRunner::SetControlValue(F, "rgCellVAlign", "#1");
    return static_cast<int>(mrOk);
  });
  TrvActionTableProperties A;
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Cell(1, 2).VAlign, rvcMiddle);
  EXPECT_EQ(Doc.Cell(1, 2).BestHeight, 0) << "a blank height is no height";
  EXPECT_EQ(Doc.Cell(1, 1).VAlign, rvcVDefault);
  // The cell editor is closed first, so that Undo runs on the document with no cell being edited.
  Doc.T().CloseInplaceEditor(true);
  Doc.Doc->Undo();
  Doc.Doc->Format();
  EXPECT_EQ(Doc.Cell(1, 2).VAlign, rvcVDefault);
  EXPECT_EQ(Doc.Cell(1, 2).BestHeight, 44);
}

TEST_F(TTablePropsTest, CancelAndReadOnlyChangeNothing) {
  TRunner Run;
  TPropsDoc Doc;
  const std::string Before = Doc.Doc->RVF();
  Doc.T().Select(1, 1, 0, 0);
  // A value is answered and then cancelled, so the heading count of 0 and the empty undo list show
  // that the answer was discarded.
  Doc.Run(Run, {"seHRC=2"}, mrCancel);
  EXPECT_EQ(Doc.T().HeadingRowCount, 0);
  EXPECT_EQ(Doc.Groups(), 0);
  Doc.Doc->SetReadOnly(true);
  TrvActionTableProperties A;
  // No form is queued for this call. The log still holds just the cancelled dialog, which shows
  // that the command stopped before opening another.
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(Run.R.Log().size(), 1u) << "a read-only document opens no dialog";
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(TTablePropsTest, ObjectPropertiesEditTheTableAtTheCaret) {
  TRunner Run;
  TPropsDoc Doc;
  const std::string Before = Doc.Doc->RVF();
  // Puts the caret at the table itself, item 1, without selecting or editing a cell. That is why
  // the cells page stays hidden below.
  Doc.D().SetCaretAtItem(1, 1, false, false);
  TrvActionItemProperties A;
  // Enabled is worked out by Update, so it has to be called before the flag is read.
  A.Update(Doc.Doc.get());
  ASSERT_TRUE(A.Enabled);
  Run.R.PushForm([](TfrmRVBase& Form) {
    auto& F = dynamic_cast<TfrmRVItemProp&>(Form);
    EXPECT_TRUE(F.tsTable->TabVisible);
    EXPECT_FALSE(F.tsCells->TabVisible) << "no cells selected";
    EXPECT_FALSE(F.tsImage->TabVisible);
    TRVScriptedDialogRunner::SetControlValue(F, "seHRC", "2");
    TRVScriptedDialogRunner::SetControlValue(F, "cbNoSplit", "1");
    return static_cast<int>(mrOk);
  });
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  Doc.Doc->Format();
  EXPECT_EQ(Doc.T().HeadingRowCount, 2);
  EXPECT_EQ(Doc.T().PrintOptions & rvtoRowsSplit, 0u);
  EXPECT_EQ(Doc.Groups(), 1);
  EXPECT_EQ(Doc.D().UndoList->GetLastGroupType(), rvugModifyItem);
  Doc.Doc->Undo();
  Doc.Doc->Format();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(TTablePropsTest, SideKeysWorkWhileTheCellsTabShows) {
  {
    TPropsDoc Doc;
    TLoaded L(Doc.T());
    EXPECT_FALSE(L.F.FormKeyDown('T', true)) << "no cells are edited: no Cells tab";
  }
  TPropsDoc Doc;
  Doc.T().Select(1, 1, 0, 0);
  TLoaded L(Doc.T());
  EXPECT_TRUE(L.F.FormKeyDown('T', true)) << "the Table page is showing, the Cells tab too";
  EXPECT_FALSE(L.F.btnTop->Flat);
  // A second press toggles the side back, so the buttons are all down again when the loop below
  // starts.
  EXPECT_TRUE(L.F.FormKeyDown('T', true));  // the side as it was
  L.F.CtlSetActivePage(*L.F.pc, *L.F.tsCells);
  // The same key is not taken when the second argument is false, even with the cells page in
  // front.
  EXPECT_FALSE(L.F.FormKeyDown('T', false));
  struct TKey {
    char Key;
    TRVDlgControl* Button;
  };
  for (const TKey K :
       {TKey{'T', L.F.btnTop}, TKey{'B', L.F.btnBottom}, TKey{'L', L.F.btnLeft}, TKey{'R', L.F.btnRight}}) {
    // Makes the side look undetermined while the button is still down. One key press must then
    // both raise it and clear the undetermined mark.
    K.Button->Flat = true;
    EXPECT_TRUE(L.F.FormKeyDown(static_cast<uint16_t>(K.Key), true));
    EXPECT_FALSE(K.Button->Down) << K.Key;
    EXPECT_FALSE(K.Button->Flat) << "a toggled side is determined";
  }
  // Hiding the border group has to switch the keys off as well, as for a table without cell
  // borders.
  L.F.gbCellBorder->Visible = false;
  EXPECT_FALSE(L.F.FormKeyDown('T', true));
}

}  // namespace
}  // namespace quillamy::test
