// The table commands and their dialogs: Insert Table with its remembered defaults and automatic
// cell widths, the dialogs' rules, the structure commands each as one undo group of type 13 that
// Undo gives back byte for byte with a sound grid, enabling and Checked, and the page-break and
// nonprinting-character commands.
#include "commands/table_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/action.h"
#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/item_actions.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/table_dialogs.h"
#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_list.h"
#include "model/rv_types.h"
#include "platform/base/scope_guard.h"
#include "platform/host/headless_window_host.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

// The scripted runner installed for one test.
struct TRunner {
  // The address of R is taken in the constructor body, after R itself has been built, and the
  // destructor clears the global pointer so that no later dialog reaches a runner that is gone.
  // Where a test also makes a document, the TRunner is declared first and therefore outlives it.
  TRunner() { SetDialogRunner(&R); }
  ~TRunner() { SetDialogRunner(nullptr); }
  TRVScriptedDialogRunner R;
};

using TTableActionTest = TCommandTest;

// Counts groups rather than single changes, so a command that alters many cells still has to show
// up here as 1.
int UndoGroups(TCommandDoc& Doc) { return Doc.D().UndoList->Count(); }
TRVUndoGroupType LastGroup(TCommandDoc& Doc) { return Doc.D().UndoList->GetLastGroupType(); }

// Formats after undoing, so that the comparisons that follow see a laid out document. It delivers
// no posted messages; a test whose command leaves a cell editor open has to run the host's loop
// itself between the two steps.
void Undo(TCommandDoc& Doc) {
  Doc.Doc->Undo();
  Doc.Doc->Format();
}

// ---- the Insert Table dialog ----

TEST_F(TTableActionTest, TheInsertDialogShowsAndReturnsWidths) {
  // Widths share one signed number: 0 is automatic, a negative value is a percentage and a
  // positive one is pixels. WidthType is the index in the unit list, 0 for percent and 1 for
  // pixels. Given and Returned are equal in every row, since showing a width and reading it back
  // must not change it.
  struct TCase {
    int32_t Given;
    const char* Radio;
    int32_t Width;
    int WidthType;
    int32_t Returned;
  };
  // Both 0 and -100 show 100 in the width box, so the box alone cannot tell them apart; the radio
  // button decides what GetBestWidth gives back.
  const TCase Cases[] = {
      {0, "rbFitContents", 100, 0, 0},
      {-100, "rbFitWindow", 100, 0, -100},
      {-50, "rbFitManual", 50, 0, -50},
      {300, "rbFitManual", 300, 1, 300},
  };
  for (const TCase& C : Cases) {
    TfrmInsTable F;
    F.FormCreate();
    F.SetBestWidth(C.Given);
    EXPECT_TRUE(F.FindControl(C.Radio)->Checked) << C.Given;
    EXPECT_EQ(F.seWidth->Value, C.Width) << C.Given;
    EXPECT_EQ(F.cmbWidthType->ItemIndex, C.WidthType) << C.Given;
    // The box and its unit list are open for input with the manual choice alone, and the next
    // check ties the two together.
    EXPECT_EQ(F.seWidth->Enabled, std::string(C.Radio) == "rbFitManual") << C.Given;
    EXPECT_EQ(F.cmbWidthType->Enabled, F.seWidth->Enabled);
    EXPECT_EQ(F.GetBestWidth(), C.Returned) << C.Given;
  }
  // Manual percentages above 100 are the whole width; pixels stay as they are.
  TfrmInsTable F;
  F.FormCreate();
  // Setting a value through the runner acts like the user's click and runs the handlers, which is
  // why the width box becomes enabled here.
  TRVScriptedDialogRunner::SetControlValue(F, "rbFitManual", "1");
  EXPECT_TRUE(F.seWidth->Enabled);
  // With percent as the unit, 250 is cut to 100 and returned as -100. After the unit changes to
  // pixels the same 250 comes back whole, so the cut happens on reading and the box keeps what was
  // typed.
  TRVScriptedDialogRunner::SetControlValue(F, "seWidth", "250");
  EXPECT_EQ(F.GetBestWidth(), -100);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbWidthType", "#1");
  EXPECT_EQ(F.GetBestWidth(), 250);
  TRVScriptedDialogRunner::SetControlValue(F, "rbFitContents", "1");
  EXPECT_FALSE(F.seWidth->Enabled);
  EXPECT_EQ(F.seWidth->Value, 250) << "kept while disabled";
  // Checked in code no handler runs; the radio buttons' click handler is a member a caller runs.
  F.CtlSetRadioChecked(*F.rbFitManual, true);
  EXPECT_FALSE(F.seWidth->Enabled);
  F.rbFitManualClick();
  EXPECT_TRUE(F.seWidth->Enabled);
  // The counts stay in their ranges: columns 1 to 100, rows 1 to 500.
  TRVScriptedDialogRunner::SetControlValue(F, "seColumns", "0");
  TRVScriptedDialogRunner::SetControlValue(F, "seRows", "900");
  EXPECT_EQ(F.GetColCount(), 1);
  EXPECT_EQ(F.GetRowCount(), 500);
  TRVScriptedDialogRunner::SetControlValue(F, "seColumns", "101");
  EXPECT_EQ(F.GetColCount(), 100);
  EXPECT_EQ(F.Caption, "Insert Table");
  EXPECT_EQ(F.gbSize->Caption, " Table size ");
}

// ---- Insert Table ----

TEST_F(TTableActionTest, AutomaticCellWidthsAndTheirClamp) {
  TrvActionInsertTable A;
  // Three cells of 158 take 474 of the 500 pixels; the other 26 are not given to cell widths.
  EXPECT_EQ(A.AutoCellWidth(500, 3), 158);
  // 100 columns in 90 pixels would give -3, a percentage: the cells stay automatic.
  EXPECT_EQ(A.AutoCellWidth(90, 100), 0);
  // No width to share out also gives 0, the automatic width, and not a negative number that would
  // be read as a percentage.
  EXPECT_EQ(A.AutoCellWidth(0, 1), 0);
}

TEST_F(TTableActionTest, ANewAutomaticTableIsNoWiderThanThePrintablePage) {
  // The window is wider than the page the document is published on: the page decides; a
  // narrower window or a page that is not known leaves the window's width.
  struct TCase {
    // Page is the printable width the handler reports, with 0 standing for a page that is not
    // known; Cell is the width expected in each of the three cells.
    int32_t Window, Page;
    int32_t Cell;
  };
  // A window of 510 gives 500 pixels to the document and one of 1410 gives 1400. The smaller of
  // that and the page counts: 500 in the first two rows, hence 158. With no page, 1400 gives 458,
  // and 1400 - 3 * 458 leaves the same 26 pixels as 500 - 3 * 158.
  const TCase Cases[] = {{1410, 500, 158}, {510, 1400, 158}, {510, 0, 158}, {1410, 0, 458}};
  for (const TCase& C : Cases) {
    TRunner Run;
    TCommandDoc Doc;
    Doc.Doc->SetBounds(0, 0, C.Window, 800);
    Doc.Text({"before"});
    // Offsets in a text item start at 1, so 7 is the place after the six letters of "before". The
    // table therefore follows the text and is item 1 below.
    Doc.D().SetSelectionBounds(0, 7, 0, 7);
    TrvActionInsertTable A;
    // For an unknown page the handler is left unset, so these rows cover a command that has nobody
    // to ask.
    if (C.Page)
      A.OnGetPrintableWidth = [&](TCustomViruZoviEdit& E) {
        EXPECT_EQ(&E, Doc.Doc.get());
        return C.Page;
      };
    Run.R.PushForm("TfrmInsTable", {"seColumns=3", "seRows=1"});
    ASSERT_TRUE(A.Execute(Doc.Doc.get()));
    auto* T = dynamic_cast<TRVTableItemInfo*>(Doc.D().GetItem(1));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->GetCell(0, 2)->BestWidth, C.Cell) << C.Window << " " << C.Page;
    // Insertion leaves the first cell open for editing; its editor is closed before the document
    // is destroyed at the end of the round.
    T->CloseInplaceEditor(true);
  }
}

TEST_F(TTableActionTest, InsertTableFiresOnInsertingAndEditsTheFirstCell) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Doc->SetBounds(0, 0, 510, 800);
  Doc.Text({"before"});
  // The expected cell width of 158 rests on this: the 510 pixel window must leave exactly 500 for
  // the document, the figure used with AutoCellWidth above.
  ASSERT_EQ(Doc.D().DocumentWidth, 500);
  Doc.D().SetSelectionBounds(0, 7, 0, 7);
  TrvActionInsertTable A;
  TRVTableItemInfo* Seen = nullptr;
  // The handler receives the very table that ends up in the document, not a copy, as the
  // comparison with Seen shows. Changes a handler makes to it therefore reach the inserted table.
  A.OnInserting = [&](TrvActionInsertTable* Sender, TRVTableItemInfo* T) {
    EXPECT_EQ(Sender, &A);
    Seen = T;
  };
  Run.R.PushForm("TfrmInsTable", {"seColumns=3", "seRows=4"});
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  ASSERT_NE(Seen, nullptr);
  ASSERT_EQ(Doc.D().GetItemCount(), 2);
  auto* T = dynamic_cast<TRVTableItemInfo*>(Doc.D().GetItem(1));
  ASSERT_EQ(T, Seen);
  EXPECT_EQ(T->RowCount(), 4);
  EXPECT_EQ(T->ColCount(), 3);
  // The table's own width stays automatic while its cells get 158 each: the computed width is
  // stored in the cells.
  EXPECT_EQ(T->BestWidth, 0);
  EXPECT_EQ(T->GetCell(3, 2)->BestWidth, 158);
  EXPECT_EQ(T->BorderWidth, 1);
  EXPECT_EQ(T->CellBorderStyle, rvtbColor);
  EXPECT_EQ(T->Color, clNone);
  EXPECT_EQ(LastGroup(Doc), rvugInsert);
  // Both start at -1, a value no cell has, so the zeros checked below must have been written by
  // GetEditedCell.
  int Row = -1, Col = -1;
  EXPECT_NE(T->GetEditedCell(Row, Col), nullptr);
  EXPECT_EQ(Row, 0);
  EXPECT_EQ(Col, 0);
  // Not remembered: the defaults stay.
  EXPECT_EQ(A.ColCount, 2);
  EXPECT_EQ(A.RowCount, 2);
  // A table command measures the table while its empty first cell is edited.
  TrvActionTableCellVAlignBottom Bottom;
  ASSERT_TRUE(Bottom.Execute(Doc.Doc.get()));
  EXPECT_EQ(T->GetCell(0, 0)->VAlign, rvcBottom);
  T->CloseInplaceEditor(true);
}

TEST_F(TTableActionTest, AFixedWidthLeavesCellsAutomaticAndRememberKeepsTheAnswers) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Text({"x"});
  TrvActionInsertTable A;
  // Two answers are queued with the same contents and are used in order: the first Execute gets
  // the cancelled one, the second the accepted one. The difference in the results comes from the
  // button alone.
  Run.R.PushForm("TfrmInsTable", {"seColumns=5", "rbFitManual=1", "seWidth=40", "cbRemember=1"}, mrCancel);
  Run.R.PushForm("TfrmInsTable", {"seColumns=5", "rbFitManual=1", "seWidth=40", "cbRemember=1"});
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(A.ColCount, 2) << "Cancel remembers nothing";
  EXPECT_EQ(Doc.D().GetItemCount(), 1);
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(A.ColCount, 5);
  EXPECT_EQ(A.RowCount, 2);
  // The 40 typed with the percent unit is remembered in the signed form, -40, the same number the
  // table gets.
  EXPECT_EQ(A.BestWidth, -40);
  TRVTableItemInfo* T = nullptr;
  // The caret has not been placed in this test, so the table is searched for and no item index is
  // assumed.
  for (int I = 0; I < Doc.D().GetItemCount() && !T; ++I) T = dynamic_cast<TRVTableItemInfo*>(Doc.D().GetItem(I));
  ASSERT_NE(T, nullptr);
  T->CloseInplaceEditor(true);
  EXPECT_EQ(T->BestWidth, -40);
  // A table with a width of its own does not get computed cell widths; 0 leaves the division to
  // the layout.
  EXPECT_EQ(T->GetCell(0, 0)->BestWidth, 0);
  // The next dialog opens with the remembered answers.
  Run.R.PushForm([](TfrmRVBase& F) {
    auto& I = dynamic_cast<TfrmInsTable&>(F);
    EXPECT_EQ(I.GetColCount(), 5);
    EXPECT_TRUE(I.rbFitManual->Checked);
    EXPECT_EQ(I.GetBestWidth(), -40);
    return static_cast<int>(mrCancel);
  });
  // The checks on the remembered answers run inside this call, when the command shows the queued
  // form. The form returns mrCancel, so no second table is inserted.
  A.Execute(Doc.Doc.get());
}

TEST_F(TTableActionTest, ARefusedInsertionFreesTheTableAndChangesNothing) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Text({"x"});
  // Set after the text has gone in, so that the command's insertion is what the document refuses.
  Doc.Doc->SetReadOnly(true);
  const std::string Before = Doc.Doc->RVF();
  TrvActionInsertTable A;
  bool Fired = false;
  A.OnInserting = [&](TrvActionInsertTable*, TRVTableItemInfo*) { Fired = true; };
  // An empty answer accepts the dialog with its defaults. The table is built and offered to
  // OnInserting before the document refuses it, so the event alone does not mean that a table was
  // inserted.
  Run.R.PushForm("TfrmInsTable", {});
  A.Execute(Doc.Doc.get());
  EXPECT_TRUE(Fired);
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  EXPECT_EQ(UndoGroups(Doc), 0);
}

TEST_F(TTableActionTest, InsertTableIsDisabledWithCellsSelected) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(2, 2);
  TrvActionInsertTable A;
  A.Update(Doc.Doc.get());
  EXPECT_TRUE(A.Enabled);
  // The last two arguments of Select are offsets from the first cell, not a size: 1 and 1 from
  // cell (0, 0) select all four cells of the 2 x 2 table.
  T.Select(0, 0, 1, 1);
  A.Update(Doc.Doc.get());
  EXPECT_FALSE(A.Enabled);
}

// ---- the structure commands ----

// A 3 x 4 table whose first row's two left cells are merged, the caret at the table.
struct TMergedDoc : TCommandDoc {
  // The cells are merged directly in the rows, not through a command, so the undo list stays empty
  // and a test can expect exactly one group after one command. Cell borders are given a width
  // because the border commands are disabled at width 0.
  TMergedDoc() {
    TRVTableItemInfo& Raw = Table(3, 4);
    Raw.CellBorderWidth = 1;
    EXPECT_TRUE(Raw.Rows().MergeCells(0, 0, 2, 1, true, false));
    Doc->Format();
  }
  // Looks the item up on each call, so it gives whatever stands there after a command or an Undo.
  // The cast is unchecked: item 1 must be a table, which no longer holds once the table has been
  // deleted.
  TRVTableItemInfo& T() { return *static_cast<TRVTableItemInfo*>(D().GetItem(1)); }
};

// One command to run and the grid it must leave. Answer starts with the dialog's class name,
// followed by control=value pairs. Offsets are added to the first cell, so 1, 1, 1, 1 is the 2 x 2
// block from (1, 1) to (2, 2).
struct TStep {
  const char* Class;
  int Row, Col, RowOffs, ColOffs;   // the block selected first
  std::vector<std::string> Answer;  // the dialog's answer (none when empty)
  int Rows, Cols;                   // the grid afterwards
};

// A command that deletes rows or columns goes on editing a cell near them; Undo then closes
// that cell's editor through a posted message, which the window's loop delivers.
TEST_F(TTableActionTest, EachStructureCommandIsOneGroupThatUndoGivesBack) {
  // The commands are created from their class names further down, which depends on the standard
  // classes being registered.
  RegisterStandardActions();
  // The grid starts as 3 x 4. Splitting one cell into 2 columns and 3 rows adds 1 column and 2
  // rows, giving 5 x 5. Deleting columns 2 and 3 leaves 3 x 2, for the lower rows still keep the
  // first two columns apart. Merging and unmerging leave the counts alone, since a covered cell
  // keeps its place in the grid.
  const TStep Steps[] = {
      {"TrvActionTableInsertRowsAbove", 1, 1, 0, 0, {}, 4, 4},
      {"TrvActionTableInsertRowsBelow", 1, 1, 0, 0, {}, 4, 4},
      {"TrvActionTableInsertRowsBelow", 2, 1, 0, 0, {"TfrmInteger", "se=3"}, 6, 4},
      {"TrvActionTableInsertColLeft", 1, 1, 0, 0, {}, 3, 5},
      {"TrvActionTableInsertColRight", 1, 3, 0, 0, {}, 3, 5},
      // The merged cell left alone in its row takes its covered column along.
      {"TrvActionTableDeleteRows", 1, 0, 1, 0, {}, 1, 3},
      {"TrvActionTableDeleteCols", 1, 2, 0, 1, {}, 3, 2},
      {"TrvActionTableMergeCells", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableSplitCells", 1, 1, 0, 0, {"TfrmRVSplit", "seColumns=2", "seRows=3"}, 5, 5},
      {"TrvActionTableSplitCells", 1, 1, 1, 1, {"TfrmRVSplit", "cbMerge=1", "seColumns=1", "seRows=1"}, 3, 4},
      {"TrvActionTableSplitCells", 0, 0, 0, 0, {"TfrmRVSplit", "rbUnmerge=1"}, 3, 4},
      {"TrvActionTableCellVAlignTop", 0, 0, 2, 3, {}, 3, 4},
      {"TrvActionTableCellVAlignMiddle", 1, 1, 0, 0, {}, 3, 4},
      {"TrvActionTableCellVAlignBottom", 1, 1, 0, 0, {}, 3, 4},
      {"TrvActionTableCellLeftBorder", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableCellRightBorder", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableCellTopBorder", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableCellBottomBorder", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableCellAllBorders", 1, 1, 1, 1, {}, 3, 4},
      {"TrvActionTableCellNoBorders", 1, 1, 1, 1, {}, 3, 4},
  };
  for (const TStep& S : Steps) {
    TRunner Run;
    // A new document for each step keeps the undo count at one and gives every command the same
    // starting grid.
    TMergedDoc Doc;
    THeadlessWindowHost Host(600, 400);
    Host.Attach(Doc.Doc.get());
    // Declared after the host and the document, so it runs before either is destroyed, also when
    // an ASSERT leaves the test early.
    TScopeGuard Detach([&] { Host.Attach(nullptr); });
    const std::string Before = Doc.Doc->RVF();
    Doc.T().Select(S.Row, S.Col, S.RowOffs, S.ColOffs);
    // Queued before Execute, because the command shows its dialog inside that call and takes the
    // answer from the queue.
    if (!S.Answer.empty()) Run.R.PushForm(S.Answer[0], {S.Answer.begin() + 1, S.Answer.end()});
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(S.Class);
    ASSERT_TRUE(A) << S.Class;
    ASSERT_TRUE(A->Execute(Doc.Doc.get())) << S.Class << " is disabled";
    Doc.Doc->Format();
    // An answer still waiting would mean that the dialog was never shown. For steps without an
    // answer this holds from the start.
    EXPECT_EQ(Run.R.Pending(), 0) << S.Class;
    // CheckGrid describes what is wrong with the merged and covered cells and gives an empty
    // string for a sound grid.
    EXPECT_EQ(Doc.T().Rows().CheckGrid(), "") << S.Class;
    EXPECT_EQ(Doc.T().RowCount(), S.Rows) << S.Class;
    EXPECT_EQ(Doc.T().ColCount(), S.Cols) << S.Class;
    // Without this a command that did nothing would pass the comparison after Undo.
    EXPECT_NE(Doc.Doc->RVF(), Before) << S.Class << " changed nothing";
    EXPECT_EQ(UndoGroups(Doc), 1) << S.Class;
    EXPECT_EQ(LastGroup(Doc), rvugModifyItem) << S.Class;
    Doc.Doc->Undo();
    // Has to come between Undo and the comparison: until the posted message is delivered, the
    // cell's editor is still open.
    Host.DispatchDeferredEvents();
    Doc.Doc->Format();
    EXPECT_EQ(Doc.Doc->RVF(), Before) << S.Class << " undone";
  }
}

TEST_F(TTableActionTest, DeletingEveryRowOrTheTableIsOneOrdinaryDeletion) {
  for (const char* Class : {"TrvActionTableDeleteRows", "TrvActionTableDeleteCols", "TrvActionTableDeleteTable"}) {
    RegisterStandardActions();
    TMergedDoc Doc;
    const std::string Before = Doc.Doc->RVF();
    // Offsets 2 and 3 from the first cell reach the last row and column, so the whole 3 x 4 grid
    // is selected. With nothing left of the grid, the row and column commands must delete the
    // table item itself, and the group is rvugDelete where a partial deletion gives
    // rvugModifyItem.
    Doc.T().Select(0, 0, 2, 3);
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(Class);
    ASSERT_TRUE(A->Execute(Doc.Doc.get())) << Class;
    Doc.Doc->Format();
    // Goes through the items instead of calling T(), whose unchecked cast needs a table at item 1.
    for (int I = 0; I < Doc.D().GetItemCount(); ++I)
      EXPECT_EQ(dynamic_cast<TRVTableItemInfo*>(Doc.D().GetItem(I)), nullptr) << Class;
    EXPECT_EQ(UndoGroups(Doc), 1) << Class;
    EXPECT_EQ(LastGroup(Doc), rvugDelete) << Class;
    Undo(Doc);
    EXPECT_EQ(Doc.Doc->RVF(), Before) << Class;
  }
}

TEST_F(TTableActionTest, InsertRowsBelowAsksOnlyInTheLastRow) {
  TRunner Run;
  TMergedDoc Doc;
  TrvActionTableInsertRowsBelow A;
  // Row 1 of 3 is not the last row, so one row is added without a question and the table has 4.
  // Row 3 is then the last one, which the next selection uses.
  Doc.T().Select(1, 1, 0, 0);
  A.Execute(Doc.Doc.get());
  EXPECT_TRUE(Run.R.Log().empty());
  EXPECT_EQ(Doc.T().RowCount(), 4);
  // In the last row: asked with 1 preset; Cancel adds nothing.
  Doc.T().Select(3, 1, 0, 0);
  Run.R.PushForm([](TfrmRVBase& F) {
    auto& I = dynamic_cast<TfrmInteger&>(F);
    EXPECT_EQ(I.GetValue(), 1);
    EXPECT_EQ(I.Caption, "Add Rows");
    EXPECT_EQ(I.lbl->Caption, "Row &count:");
    return static_cast<int>(mrCancel);
  });
  // Remembered because the first insertion has already made a group; the cancelled one must not
  // add another.
  const int Groups = UndoGroups(Doc);
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.T().RowCount(), 4);
  EXPECT_EQ(UndoGroups(Doc), Groups);
  // Without AllowMultiple it never asks.
  A.AllowMultiple = false;
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.T().RowCount(), 5);
  // The single entry is the cancelled dialog from before; the insertion that brought the table to
  // 5 rows added none.
  EXPECT_EQ(Run.R.Log().size(), 1u);
}

TEST_F(TTableActionTest, AskIntegerKeepsTheValueOnCancelAndItsRange) {
  TRunner Run;
  // Value goes in as the preset and comes out as the answer. Cancel drops the typed 12 and leaves
  // 7; accepted answers are brought into 1 to 100, so 500 becomes 100 and -4 becomes 1.
  int Value = 7;
  Run.R.PushForm("TfrmInteger", {"se=12"}, mrCancel);
  EXPECT_FALSE(AskInteger("C", "L", Value));
  EXPECT_EQ(Value, 7);
  Run.R.PushForm("TfrmInteger", {"se=500"});
  EXPECT_TRUE(AskInteger("C", "L", Value));
  EXPECT_EQ(Value, 100);
  Run.R.PushForm("TfrmInteger", {"se=-4"});
  EXPECT_TRUE(AskInteger("C", "L", Value));
  EXPECT_EQ(Value, 1);
}

TEST_F(TTableActionTest, TheSplitDialogOffersWhatTheSelectionHas) {
  TRunner Run;
  TMergedDoc Doc;
  TrvActionTableSplitCells A;
  // The first four numbers are the selection; the flags say which of the dialog's choices must be
  // enabled.
  struct TCase {
    int Row, Col, RowOffs, ColOffs;
    bool Rows, Cols, Unmerge, Merge;
  };
  // The merged cell spans two columns and one row, so it can be unmerged by columns but not by
  // rows. A single cell has nothing to merge before splitting, while the plain block has nothing
  // to unmerge.
  const TCase Cases[] = {
      {0, 0, 0, 1, false, true, true, false},   // the merged cell alone
      {1, 1, 1, 1, false, false, false, true},  // four plain cells
  };
  for (const TCase& C : Cases) {
    Doc.T().Select(C.Row, C.Col, C.RowOffs, C.ColOffs);
    Run.R.PushForm([&](TfrmRVBase& F) {
      auto& S = dynamic_cast<TfrmRVSplit&>(F);
      // An unmerge box that can be used also starts out ticked, so one flag serves for both
      // checks.
      EXPECT_EQ(S.cbUnmergeRows->Enabled, C.Rows);
      EXPECT_EQ(S.cbUnmergeRows->Checked, C.Rows);
      EXPECT_EQ(S.cbUnmergeCols->Enabled, C.Cols);
      EXPECT_EQ(S.cbUnmergeCols->Checked, C.Cols);
      EXPECT_EQ(S.rbUnmerge->Enabled, C.Unmerge);
      EXPECT_EQ(S.cbMerge->Enabled, C.Merge);
      // Choosing the original cells shows their boxes in place of the counts.
      TRVScriptedDialogRunner::SetControlValue(S, "rbUnmerge", "1");
      EXPECT_FALSE(S.panSplit->Visible);
      EXPECT_TRUE(S.panUnmerge->Visible);
      TRVScriptedDialogRunner::SetControlValue(S, "rbSplit", "1");
      EXPECT_TRUE(S.panSplit->Visible);
      EXPECT_FALSE(S.panUnmerge->Visible);
      return static_cast<int>(mrCancel);
    });
    A.Execute(Doc.Doc.get());
  }
  // Both dialogs were cancelled after their radio buttons had been switched, and switching alone
  // must not touch the document.
  EXPECT_EQ(UndoGroups(Doc), 0);
}

TEST_F(TTableActionTest, BordersAreCheckedWhereEveryCellShowsThem) {
  TMergedDoc Doc;
  TrvActionTableCellLeftBorder Left;
  TrvActionTableCellAllBorders All;
  TrvActionTableCellNoBorders None;
  // The 2 x 2 block of plain cells, clear of the merged cell in the first row.
  Doc.T().Select(1, 1, 1, 1);
  Left.Update(Doc.Doc.get());
  EXPECT_TRUE(Left.Enabled);
  EXPECT_TRUE(Left.Checked);
  // The command acts on its state: sides shown in every selected cell are hidden, otherwise they
  // are shown. Cell (2, 2), the far corner of the block, proves that the whole selection is
  // changed and the top sides are left alone.
  Left.Execute(Doc.Doc.get());  // hides the left sides
  EXPECT_FALSE(Doc.T().GetCell(2, 2)->VisibleBorders.Left);
  EXPECT_TRUE(Doc.T().GetCell(2, 2)->VisibleBorders.Top);
  Left.Update(Doc.Doc.get());
  EXPECT_FALSE(Left.Checked);
  // All Borders needs the four sides in every cell, so hiding the left ones is enough to clear its
  // mark.
  All.Update(Doc.Doc.get());
  EXPECT_FALSE(All.Checked);
  Left.Execute(Doc.Doc.get());  // shows them again
  EXPECT_TRUE(Doc.T().GetCell(1, 1)->VisibleBorders.Left);
  All.Update(Doc.Doc.get());
  EXPECT_TRUE(All.Checked);
  // Without cell borders only No Borders is offered.
  Doc.T().CellBorderWidth = 0;
  Left.Update(Doc.Doc.get());
  All.Update(Doc.Doc.get());
  None.Update(Doc.Doc.get());
  EXPECT_FALSE(Left.Enabled);
  EXPECT_FALSE(Left.Checked);
  EXPECT_FALSE(All.Enabled);
  EXPECT_TRUE(None.Enabled);
  EXPECT_FALSE(None.Checked);
}

TEST_F(TTableActionTest, VerticalAlignmentIsCheckedWhenEveryCellHasIt) {
  TMergedDoc Doc;
  TrvActionTableCellVAlignBottom Bottom;
  TrvActionTableCellVAlignDefault Default;
  // Rows 1 and 2 in full width. Row 0 stays outside, and its cell (0, 3) shows at the end that the
  // alignment did not spread past the selection.
  Doc.T().Select(1, 0, 1, 3);
  Default.Update(Doc.Doc.get());
  EXPECT_TRUE(Default.Checked);
  Bottom.Update(Doc.Doc.get());
  EXPECT_FALSE(Bottom.Checked);
  Bottom.Execute(Doc.Doc.get());
  Bottom.Update(Doc.Doc.get());
  EXPECT_TRUE(Bottom.Checked);
  EXPECT_EQ(Doc.T().GetCell(2, 3)->VAlign, rvcBottom);
  EXPECT_EQ(Doc.T().GetCell(0, 3)->VAlign, rvcVDefault);
}

// While the table holds the mouse (a column border being dragged) the editor refuses typing, but
// not a table command: it changes the table as it does at any other time.
TEST_F(TTableActionTest, ATableCommandWorksWhileTheTableHoldsTheMouse) {
  RegisterStandardActions();
  const char* const Classes[] = {"TrvActionTableCellVAlignBottom", "TrvActionTableCellLeftBorder",
                                 "TrvActionTableMergeCells", "TrvActionTableInsertRowsAbove"};
  for (const char* Class : Classes) {
    TMergedDoc Doc;
    Doc.T().Select(1, 1, 1, 1);
    const std::string Before = Doc.Doc->RVF();
    Doc.D().CaptureMouseItem = &Doc.T();
    // Clears the pointer to the table before the document that owns the table is destroyed, on an
    // early exit as well.
    TScopeGuard Release([&] { Doc.D().CaptureMouseItem = nullptr; });
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(Class);
    ASSERT_TRUE(A) << Class;
    ASSERT_TRUE(A->Execute(Doc.Doc.get())) << Class << " is disabled";
    EXPECT_NE(Doc.Doc->RVF(), Before) << Class << " changed nothing";
    EXPECT_EQ(UndoGroups(Doc), 1) << Class;
  }
}

TEST_F(TTableActionTest, SelectionCommandsChangeNoDocument) {
  TMergedDoc Doc;
  struct TCase {
    const char* Class;
    // Listed in the order GetNormalizedSelectionBounds fills its results: the column count comes
    // before the row count.
    int Top, Left, Cols, Rows;
  };
  const TCase Cases[] = {
      {"TrvActionTableSelectTable", 0, 0, 4, 3},
      {"TrvActionTableSelectRows", 1, 0, 4, 1},
      {"TrvActionTableSelectCols", 0, 2, 1, 3},
  };
  RegisterStandardActions();
  for (const TCase& C : Cases) {
    // Each command starts from the single cell (1, 2), so Select Rows widens it to row 1 with 4
    // columns and Select Cols to column 2 with 3 rows.
    Doc.T().Select(1, 2, 0, 0);
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(C.Class);
    ASSERT_TRUE(A->Execute(Doc.Doc.get())) << C.Class;
    int Top, Left, Cols, Rows;
    ASSERT_TRUE(Doc.T().GetNormalizedSelectionBounds(false, Top, Left, Cols, Rows)) << C.Class;
    EXPECT_EQ(Top, C.Top) << C.Class;
    EXPECT_EQ(Left, C.Left) << C.Class;
    EXPECT_EQ(Cols, C.Cols) << C.Class;
    EXPECT_EQ(Rows, C.Rows) << C.Class;
  }
  EXPECT_EQ(UndoGroups(Doc), 0);
  EXPECT_FALSE(Doc.Doc->GetModified());
  // Cells are selected here but none has an editor open, and Select Cell needs the one being
  // edited.
  TrvActionTableSelectCell Cell;
  Cell.Update(Doc.Doc.get());
  EXPECT_FALSE(Cell.Enabled) << "no cell is edited";
}

TEST_F(TTableActionTest, CommandsWithoutATableAtTheCaretAreDisabled) {
  RegisterStandardActions();
  TCommandDoc Doc;
  Doc.Text({"no table"});
  for (const char* Class : {"TrvActionTableInsertRowsAbove", "TrvActionTableDeleteTable", "TrvActionTableMergeCells",
                            "TrvActionTableSelectTable", "TrvActionTableCellNoBorders"}) {
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(Class);
    A->Update(Doc.Doc.get());
    EXPECT_FALSE(A->Enabled) << Class;
  }
}

TEST_F(TTableActionTest, GridLinesToggleEvenWithCommandsSwitchedOff) {
  TrvActionTableGrid A;
  int Repaints = 0;
  // The listener captures a local counter by reference, so it has to be removed before the test
  // ends.
  const int Id = AddInvalidateAllListener([&] { ++Repaints; });
  RVASettings().ActionsEnabled = false;
  // No editor is passed: the grid style is one global value and the command needs no document.
  A.Update(nullptr);
  EXPECT_TRUE(A.Enabled);
  EXPECT_TRUE(A.Checked);
  A.Execute(nullptr);
  EXPECT_EQ(RVTableGridStyleEditing, psClear);
  A.Update(nullptr);
  EXPECT_FALSE(A.Checked);
  // The style from the settings is read when the lines are switched on again, so a change made
  // while they are hidden takes effect at the next Execute.
  RVASettings().TableGridStyle = psSolid;
  A.Execute(nullptr);
  EXPECT_EQ(RVTableGridStyleEditing, psSolid);
  EXPECT_EQ(Repaints, 2);
  RemoveInvalidateAllListener(Id);
  // Toggles a third time; the count stays at 2 because the listener is gone.
  A.Execute(nullptr);
  EXPECT_EQ(Repaints, 2);
  // The command's own Disabled flag still counts, unlike the general ActionsEnabled switch turned
  // off above.
  A.Disabled = true;
  A.Update(nullptr);
  EXPECT_FALSE(A.Enabled);
}

// ---- page breaks and nonprinting characters ----

TEST_F(TTableActionTest, PageBreaksGoInAndOut) {
  TCommandDoc Doc;
  Doc.Text({"one", "two"});
  // The caret stands at the start of the second paragraph, so the break is set before item 1.
  Doc.D().SetCaretAtItem(1, 1, false, false);
  TrvActionInsertPageBreak Insert;
  TrvActionRemovePageBreak Remove;
  Remove.Update(Doc.Doc.get());
  EXPECT_FALSE(Remove.Enabled);
  ASSERT_TRUE(Insert.Execute(Doc.Doc.get()));
  EXPECT_TRUE(Doc.Doc->GetPageBreakBefore(1));
  EXPECT_EQ(LastGroup(Doc), rvugInsertPageBreak);
  Remove.Update(Doc.Doc.get());
  EXPECT_TRUE(Remove.Enabled);
  ASSERT_TRUE(Remove.Execute(Doc.Doc.get()));
  EXPECT_FALSE(Doc.Doc->GetPageBreakBefore(1));
  EXPECT_EQ(LastGroup(Doc), rvugRemovePageBreak);
}

TEST_F(TTableActionTest, NonprintingCharactersToggle) {
  TCommandDoc Doc;
  Doc.Text({"one"});
  TrvActionShowSpecialCharacters A;
  A.Update(Doc.Doc.get());
  EXPECT_FALSE(A.Checked);
  A.Execute(Doc.Doc.get());
  // The state is one bit among the document's options, so it is masked out and the other options
  // do not matter.
  EXPECT_NE(Doc.Doc->GetOptions() & rvoShowSpecialCharacters, 0u);
  A.Update(Doc.Doc.get());
  EXPECT_TRUE(A.Checked);
  A.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->GetOptions() & rvoShowSpecialCharacters, 0u);
}

}  // namespace
}  // namespace quillamy::test

namespace quillamy::test {
namespace {

// With a cell being edited: no page breaks go in; one in the cell's paragraph can go out; the
// nonprinting characters switch in the document and the cell at once.
TEST_F(TTableActionTest, PageBreaksAndMarksWhileACellIsEdited) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(2, 2);
  T.EditCell(0, 1);
  TCustomViruZoviEdit* Cell = Doc.Doc->GetInnermostEditor();
  // If the cell had not opened, the innermost editor would be the document's own and the checks
  // below would test the wrong one.
  ASSERT_NE(Cell, Doc.Doc.get());
  TrvActionInsertPageBreak Insert;
  Insert.Update(Doc.Doc.get());
  EXPECT_FALSE(Insert.Enabled);
  TrvActionRemovePageBreak Remove;
  Remove.Update(Doc.Doc.get());
  EXPECT_FALSE(Remove.Enabled);
  // Set directly on the cell's item, since the insert command is disabled here. Remove must then
  // find the break through the cell's caret, not the outer document's.
  Cell->EditData().GetItem(0)->SetPageBreakBefore(true);
  Remove.Update(Doc.Doc.get());
  EXPECT_TRUE(Remove.Enabled);
  ASSERT_TRUE(Remove.Execute(Doc.Doc.get()));
  EXPECT_FALSE(Cell->EditData().GetItem(0)->GetPageBreakBefore());
  TrvActionShowSpecialCharacters Marks;
  Marks.Execute(Doc.Doc.get());
  EXPECT_NE(Doc.Doc->GetOptions() & rvoShowSpecialCharacters, 0u);
  EXPECT_NE(Cell->GetOptions() & rvoShowSpecialCharacters, 0u);
  Marks.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->GetOptions() & rvoShowSpecialCharacters, 0u);
  EXPECT_EQ(Cell->GetOptions() & rvoShowSpecialCharacters, 0u);
  // The cell commands work on the table of the edited cell: Select Cell is offered.
  TrvActionTableSelectCell SelectCell;
  SelectCell.Update(Doc.Doc.get());
  EXPECT_TRUE(SelectCell.Enabled);
  ASSERT_TRUE(SelectCell.Execute(Doc.Doc.get()));
  // Cell (0, 1) was the one being edited; its neighbour is checked too, so that selecting the
  // whole row would not pass.
  EXPECT_TRUE(T.IsCellSelected(0, 1));
  EXPECT_FALSE(T.IsCellSelected(0, 0));
  T.CloseInplaceEditor(true);
}

}  // namespace
}  // namespace quillamy::test
