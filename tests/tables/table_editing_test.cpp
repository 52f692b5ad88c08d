// Editing a table inside an editable document: every structural or property operation is one
// undo group of type 13 that Undo gives back byte for byte (the document's RVF) and Redo
// repeats exactly, the grid stays sound after every step, and an operation that changes
// nothing leaves no group.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/tables/table_test_support.h"
#include "tools/edit_document.h"

namespace quillamy::test {
namespace {

// A small document with three items, "before", a table and "after", where each cell's text names
// its own slot, such as "r1c2". Later texts therefore show where a cell's content went. Building
// it leaves the undo list empty, so a test's first change is expected to bring the count to 1.
struct TTableEditDoc {
  explicit TTableEditDoc(int Rows = 4, int Cols = 4) {
    RegisterEngine();
    // The tests convert styles with 1 - StyleNo, which needs a style 1 beside style 0. Its
    // different spacing also makes a change of style show in the layout.
    Style.ParaStyles().Add()->SpaceAfter = 6;  // paragraph style 1
    Doc.SetStyle(&Style);
    // The tests compare documents by their RVF text, so a difference that these options keep out
    // of the RVF would go unnoticed there.
    Doc.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
    TRVEditRVData& Data = D();
    Data.AddTextTag("before", 0, 0, 0);
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, &Data);
    T->ParaNo = 0;
    T->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      // Clearing first leaves exactly one item in the cell, which the tests rely on when they read
      // GetItem(0) or count items after a merge.
      Cell.Clear();
      Cell.AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
    });
    Data.AddItem(std::string(), std::move(T));
    Data.AddTextTag("after", 0, 0, 0);
    // Hit tests and resizing read the table's layout, so it has to exist before a test body
    // starts.
    Doc.Format();
  }
  TRVEditRVData& D() { return Doc.EditData(); }
  // The cast is unchecked and holds only while the table is item 1, between the two text items.
  // Looking the item up on each call avoids keeping a reference across Undo and Redo.
  TRVTableItemInfo& T() { return *static_cast<TRVTableItemInfo*>(D().GetItem(1)); }
  std::string RVF() { return Doc.RVF(); }

  // Doc is given the address of Style. Members are destroyed in reverse order, so declaring Style
  // first keeps it alive until Doc is gone.
  TRVStyle Style;
  TEditDocument Doc;
};

// One named operation on the table. Changes is false for a step that must leave both the RVF and
// the number of undo groups as they were.
struct TStep {
  const char* Name;
  std::function<void(TRVTableItemInfo&)> Run;
  bool Changes = true;
};

// A picture for background changes.
std::unique_ptr<TBitmap> Picture(TColor Color) {
  auto B = std::make_unique<TBitmap>(4, 3);
  B->Canvas().Brush().SetColor(Color);
  B->Canvas().FillRect(TRect{0, 0, 4, 3});
  return B;
}

TEST(TableEditing, EveryStepIsOneGroupThatUndoAndRedoGiveBackExactly) {
  TTableEditDoc E;
  // Swaps paragraph styles 0 and 1, so a conversion changes every cell it reaches whichever of the
  // two the cell had.
  E.Doc.CurStyleConversion = [](TCustomViruZoviEdit*, int32_t StyleNo, int, bool, int32_t& NewStyleNo) {
    NewStyleNo = 1 - StyleNo;
  };
  const auto Pic = Picture(clRed);
  // The steps share one document and build on each other, so their order matters: adding, removing
  // or moving one changes the grid that later indexes refer to. The four inserts take the table
  // from 4 x 4 to 7 x 7 (4 + 1 + 2 each way), and only then is a block merged for the next steps
  // to cut through. Select takes an anchor row and column, then row and column offsets, while
  // MergeCells takes the column span before the row span.
  const std::vector<TStep> Steps = {
      {"insert rows above", [](TRVTableItemInfo& T) { T.Select(1, 1, 0, 0), T.InsertRowsAbove(1); }},
      {"insert rows below", [](TRVTableItemInfo& T) { T.Select(1, 1, 1, 0), T.InsertRowsBelow(2); }},
      {"insert cols left", [](TRVTableItemInfo& T) { T.Select(0, 1, 0, 0), T.InsertColsLeft(1); }},
      {"insert cols right", [](TRVTableItemInfo& T) { T.Select(2, 2, 0, 1), T.InsertColsRight(2); }},
      {"merge a block", [](TRVTableItemInfo& T) { T.MergeCells(1, 1, 2, 3, false); }},
      {"insert rows through a merged cell", [](TRVTableItemInfo& T) { T.InsertRows(2, 1, 1, false); }},
      {"insert cols through a merged cell", [](TRVTableItemInfo& T) { T.InsertCols(2, 1, 1, false); }},
      {"delete rows cutting a merged cell", [](TRVTableItemInfo& T) { T.DeleteRows(1, 1, true); }},
      {"delete cols cutting a merged cell", [](TRVTableItemInfo& T) { T.DeleteCols(1, 1, true); }},
      {"unmerge", [](TRVTableItemInfo& T) { T.UnmergeCells(0, 0, T.ColCount(), T.RowCount(), true, true); }},
      {"merge the selection", [](TRVTableItemInfo& T) { T.Select(0, 0, 1, 1), T.MergeSelectedCells(false); }},
      {"split vertically", [](TRVTableItemInfo& T) { T.Select(3, 1, 0, 0), T.SplitSelectedCellsVertically(3); }},
      {"split horizontally", [](TRVTableItemInfo& T) { T.Select(0, 0, 0, 0), T.SplitSelectedCellsHorizontally(3); }},
      {"split a merged cell into fewer",
       [](TRVTableItemInfo& T) { T.Select(4, 0, 0, 0), T.SplitSelectedCellsVertically(1); }, false},
      {"delete selected rows", [](TRVTableItemInfo& T) { T.Select(1, 0, 1, 0), T.DeleteSelectedRows(); }},
      {"delete selected cols", [](TRVTableItemInfo& T) { T.Select(0, 1, 0, 0), T.DeleteSelectedCols(); }},
      {"cell colour", [](TRVTableItemInfo& T) { T.SetColorOfCell(clYellow, 0, 0); }},
      {"the same colour again", [](TRVTableItemInfo& T) { T.SetColorOfCell(clYellow, 0, 0); }, false},
      {"cell borders", [](TRVTableItemInfo& T) { T.SetVisibleBordersOfCell(false, true, false, true, 1, 0); }},
      {"vertical alignment", [](TRVTableItemInfo& T) { T.SetVAlignOfCell(rvcBottom, 1, 0); }},
      {"best width", [](TRVTableItemInfo& T) { T.SetBestWidthOfCell(-30, 0, 0); }},
      {"background picture", [&Pic](TRVTableItemInfo& T) { T.SetBackgroundImageOfCell(Pic.get(), 1, 0); }},
      {"no background picture", [](TRVTableItemInfo& T) { T.SetBackgroundImageOfCell(nullptr, 1, 0); }},
      {"table property", [](TRVTableItemInfo& T) { T.SetTableIntProperty("CellPadding", 5); }},
      {"apply to selected cells",
       [](TRVTableItemInfo& T) { T.Select(0, 0, 1, 1), T.ApplyParaStyleToSubRVData(1, true); }},
      {"convert paragraph styles of selected cells",
       [](TRVTableItemInfo& T) {
         // Offsets 0 and 1 select the first two slots of row 0. The conversion asks the
         // CurStyleConversion handler set above for each new style number.
         T.Select(0, 0, 0, 1), static_cast<TCustomRVItemInfo&>(T).ConvertParaStylesInSubRVData(0, true);
       }},
      {"merge whole columns", [](TRVTableItemInfo& T) { T.MergeCells(0, 0, 2, T.RowCount(), true); }},
      {"delete empty cols", [](TRVTableItemInfo& T) { T.DeleteEmptyCols(); }},
      {"delete empty rows (none)", [](TRVTableItemInfo& T) { T.DeleteEmptyRows(); }, false},
      {"clear selected cells", [](TRVTableItemInfo& T) { T.Select(0, 0, 1, 2), T.DeletePartialSelection(); }},
  };
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    const std::string Before = E.RVF();
    // The list keeps the groups of earlier steps, because each step ends with a Redo. The check is
    // therefore on growth by one, not on a fixed count.
    const int Groups = E.D().UndoList->Count();
    S.Run(E.T());
    E.Doc.Format();
    // CheckGrid describes a problem in words, and an empty result means that the grid is sound.
    // The test stops here on a failure, since later steps would run on a broken grid.
    ASSERT_EQ(E.T().Rows().CheckGrid(), "");
    const std::string After = E.RVF();
    if (!S.Changes) {
      EXPECT_EQ(After, Before);
      EXPECT_EQ(E.D().UndoList->Count(), Groups);
      continue;
    }
    // Without this check a step that silently did nothing would still pass the Undo and Redo
    // comparisons below.
    ASSERT_NE(After, Before);
    ASSERT_EQ(E.D().UndoList->Count(), Groups + 1);
    EXPECT_EQ(E.D().UndoList->GetLastGroupType(), rvugModifyItem);
    E.D().UndoList->Undo(E.D());
    // The undo reformatted what it touched; a whole pass lays the document out the same way.
    const std::string Partial = DumpLayout(E.D());
    E.Doc.Format();
    EXPECT_EQ(DumpLayout(E.D()), Partial);
    ASSERT_EQ(E.T().Rows().CheckGrid(), "");
    ASSERT_EQ(E.RVF(), Before);
    // Redo checks the repeat and also leaves the step applied, so the next step starts from the
    // changed table.
    E.D().RedoList->Redo(E.D());
    E.Doc.Format();
    ASSERT_EQ(E.T().Rows().CheckGrid(), "");
    ASSERT_EQ(E.RVF(), After);
  }
}

// Columns inserted into a table whose cells have preferred widths (an automatic table made to
// the page's width) take their share of the width the columns had: pixel widths and percent
// widths alike keep their row total; cells without a width stay without one. One group that
// Undo gives back exactly.
TEST(TableEditing, InsertedColumnsKeepTheTableWidth) {
  // Widths use the sign convention of BestWidth: positive for pixels, negative for percent and 0
  // for no preferred width.
  struct TCase {
    const char* Name;
    std::vector<int32_t> Widths;  // of the two columns before
    std::function<void(TRVTableItemInfo&)> Run;
    std::vector<int32_t> After;
  };
  // The expected numbers match giving each new column the width of the selected one and then
  // scaling the row back to its old total, rounding down. For {400, 200} with two columns added
  // the row would be 400 * 3 + 200 = 1400, so 400 * 600 / 1400 gives 171 and 200 * 600 / 1400
  // gives 85. Rounding can lose a little: that row adds up to 598, and the percent row to 99.
  const std::vector<TCase> Cases = {
      {"right of the last column",
       {300, 300},
       [](TRVTableItemInfo& T) { T.Select(0, 1, 0, 0), T.InsertColsRight(1); },
       {200, 200, 200}},
      {"left of the first column",
       {300, 300},
       [](TRVTableItemInfo& T) { T.Select(0, 0, 0, 0), T.InsertColsLeft(1); },
       {200, 200, 200}},
      {"two right of unequal columns",
       {400, 200},
       [](TRVTableItemInfo& T) { T.Select(0, 0, 0, 0), T.InsertColsRight(2); },
       {171, 171, 171, 85}},
      {"percent", {-50, -50}, [](TRVTableItemInfo& T) { T.Select(0, 1, 0, 0), T.InsertColsRight(1); }, {-33, -33, -33}},
      {"no widths", {0, 0}, [](TRVTableItemInfo& T) { T.Select(0, 1, 0, 0), T.InsertColsRight(1); }, {0, 0, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTableEditDoc E(2, 2);
    // Written straight to the field, not through SetBestWidthOfCell, so the widths belong to the
    // starting state and the single Undo below takes back just the insertion.
    E.T().Rows().ForEachCell([&](int, int Col, TRVTableCellData& Cell) { Cell.BestWidth = C.Widths[Col]; });
    E.Doc.Format();
    const std::string Before = E.RVF();
    C.Run(E.T());
    E.Doc.Format();
    // Both rows are compared, because a column's width is stored in each of its cells and the rows
    // have to agree.
    for (int R = 0; R < 2; ++R) {
      std::vector<int32_t> Widths;
      for (int Col = 0; Col < E.T().ColCount(); ++Col) Widths.push_back(E.T().GetCell(R, Col)->BestWidth);
      EXPECT_EQ(Widths, C.After) << "row " << R;
    }
    E.D().UndoList->Undo(E.D());
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), Before);
  }
}

TEST(TableEditing, MergedContentGoesToTheTopLeftCellAndComesBack) {
  TTableEditDoc E(2, 2);
  E.T().Select(0, 0, 1, 1);
  E.T().MergeSelectedCells(true);
  // This pointer is used only until the Undo; after it the cells are fetched again, as the grid
  // has been rebuilt to its earlier shape.
  TRVTableCellData* M = E.T().GetCell(0, 0);
  // Four cells with one item each give four items. They are gathered row by row, so the last one
  // is the text of the bottom right cell.
  ASSERT_EQ(M->GetItemCount(), 4);
  EXPECT_EQ(M->Items().Text(3), "r1c1");
  // GridShape writes a merged cell as columns x rows, a plain cell as 1 and a covered slot as "-".
  EXPECT_EQ(GridShape(E.T().Rows()), "2x2 - / - -");
  E.D().UndoList->Undo(E.D());
  EXPECT_EQ(GridShape(E.T().Rows()), "1 1 / 1 1");
  EXPECT_EQ(E.T().GetCell(1, 1)->Items().Text(0), "r1c1");
  EXPECT_EQ(E.T().GetCell(0, 0)->GetItemCount(), 1);
}

// Each slot's items as text ("" for an empty line, "-" for a covered slot), row by row.
std::string CellTexts(TRVTableItemInfo& T) {
  std::string S;
  for (int R = 0; R < T.RowCount(); ++R) {
    if (R > 0) S += " / ";
    for (int C = 0; C < T.Rows().GetRow(R)->Count(); ++C) {
      if (C > 0) S += " ";
      // GetCell gives null for a slot that a merged cell covers, so such a slot has to be handled
      // before its items are read.
      const TRVTableCellData* Cell = T.GetCell(R, C);
      if (!Cell) {
        S += "-";
        continue;
      }
      S += "[";
      // Items are joined with "|", so an empty first item stays visible: "[|r0c1]" is an empty
      // line followed by "r0c1", while "[r0c1]" has no such line.
      for (int I = 0; I < Cell->GetItemCount(); ++I) S += (I ? "|" : "") + Cell->Items().Text(I);
      S += "]";
    }
  }
  return S;
}

// Splitting a cell widens (or heightens) the cells of the other rows (columns) by merging them
// with the new cells beside them; their content stays as it was, without an empty line first.
TEST(TableEditing, SplittingACellKeepsTheOtherCellsContent) {
  struct TCase {
    const char* Name;
    std::function<void(TRVTableItemInfo&)> Run;
    const char* Texts;
  };
  // Splitting one cell leaves its text in the last part, to the right or at the bottom, and the
  // parts before it are empty. Splitting (1, 1) in two adds a column: row 1 becomes "[r1c0] []
  // [r1c1] [r1c2]", while in rows 0 and 2 the old cell now spans both columns and shows as text
  // followed by "-". The block case covers rows 0 and 1 of column 2, so only row 2 is widened
  // there.
  const TCase Cases[] = {
      {"vertically in two", [](TRVTableItemInfo& T) { T.Select(1, 1, 0, 0), T.SplitSelectedCellsVertically(2); },
       "[r0c0] [r0c1] - [r0c2] / [r1c0] [] [r1c1] [r1c2] / [r2c0] [r2c1] - [r2c2]"},
      {"vertically in three", [](TRVTableItemInfo& T) { T.Select(0, 0, 0, 0), T.SplitSelectedCellsVertically(3); },
       "[] [] [r0c0] [r0c1] [r0c2] / [r1c0] - - [r1c1] [r1c2] / [r2c0] - - [r2c1] [r2c2]"},
      {"horizontally in two", [](TRVTableItemInfo& T) { T.Select(1, 1, 0, 0), T.SplitSelectedCellsHorizontally(2); },
       "[r0c0] [r0c1] [r0c2] / [r1c0] [] [r1c2] / - [r1c1] - / [r2c0] [r2c1] [r2c2]"},
      {"a block vertically", [](TRVTableItemInfo& T) { T.Select(0, 2, 1, 0), T.SplitSelectedCellsVertically(2); },
       "[r0c0] [r0c1] [] [r0c2] / [r1c0] [r1c1] [r1c2] [] / [r2c0] [r2c1] [r2c2] -"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTableEditDoc E(3, 3);
    const std::string Before = E.RVF();
    K.Run(E.T());
    E.Doc.Format();
    ASSERT_EQ(E.T().Rows().CheckGrid(), "");
    EXPECT_EQ(CellTexts(E.T()), K.Texts);
    const std::string After = E.RVF();
    // The split and the merges it causes in the other rows or columns must all fall into one
    // group, or a single Undo would give back only part of them.
    ASSERT_EQ(E.D().UndoList->Count(), 1);
    E.D().UndoList->Undo(E.D());
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), Before);
    E.D().RedoList->Redo(E.D());
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), After);
    // The RVF is compared before this; the texts are compared as well, so a failure shows which
    // cell is wrong.
    EXPECT_EQ(CellTexts(E.T()), K.Texts);
  }
}

// A plain merge keeps every line of the top-left cell, its empty one too.
TEST(TableEditing, APlainMergeKeepsAnEmptyFirstLine) {
  TTableEditDoc E(2, 2);
  E.T().GetCell(0, 0)->Clear();
  // One item with empty text is not the same as no items: this line counts as content that the
  // merge has to keep.
  E.T().GetCell(0, 0)->AddTextTag("", 0, 0, 0);
  // Spans two columns and one row, so only (0, 1) is merged into (0, 0) and row 1 stays as it is.
  E.T().MergeCells(0, 0, 2, 1, false);
  EXPECT_EQ(CellTexts(E.T()), "[|r0c1] - / [r1c0] [r1c1]");
}

// Checkpoints travel with their items when cells merge and come back with them on Undo; the
// cells' checkpoint lists stay whole (the RVF lists each one once, at its item).
TEST(TableEditing, CheckpointsMoveWithMergedContent) {
  TTableEditDoc E(2, 2);
  const auto Mark = [&](int R, int C, const std::string& Name, bool Persistent) {
    TRVTableCellData* Cell = E.T().GetCell(R, C);
    Cell->Clear();
    // The checkpoint has to be added before the text, because it attaches to the next item added.
    // That is what gives item 0 the Checkpoint used two lines further down.
    Cell->AddCheckpoint(Name, false, TRVTag());
    Cell->AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
    Cell->GetItem(0)->Checkpoint->Persistent = Persistent;
  };
  // One checkpoint is persistent and the other is not, so the test also sees whether the flag
  // survives the move.
  Mark(0, 1, "right", true);
  Mark(1, 0, "below", false);
  E.Doc.Format();
  const std::string Before = E.RVF();
  // Lists the checkpoints in link order, with "!" after a persistent one, and ends with the stored
  // count. A merge of both cells gives "right! below 2", so a broken link and a wrong count both
  // show.
  const auto Names = [](const TCustomRVData& D) {
    std::string S;
    for (const TRVCPInfo* CP = D.FirstCheckpoint(); CP; CP = CP->Next)
      S += CP->Name + (CP->Persistent ? "!" : "") + " ";
    return S + std::to_string(D.CheckpointCount());
  };
  struct TCase {
    const char* Name;
    std::function<void(TRVTableItemInfo&)> Run;
    const char* TopLeft;  // the checkpoints of cell (0, 0) afterwards
  };
  // In "merge all" the order follows the cells row by row: (0, 1) comes before (1, 0). The split
  // leaves (0, 0) without checkpoints, since its row's checkpoint sits in (0, 1), and it widens
  // (1, 0), which must keep "below".
  const TCase Cases[] = {
      {"merge all", [](TRVTableItemInfo& T) { T.MergeCells(0, 0, 2, 2, true); }, "right! below 2"},
      {"merge the first row", [](TRVTableItemInfo& T) { T.MergeCells(0, 0, 2, 1, true); }, "right! 1"},
      {"split a column through them",
       [](TRVTableItemInfo& T) { T.Select(0, 0, 0, 0), T.SplitSelectedCellsVertically(2); }, "0"},
      {"clear the cells", [](TRVTableItemInfo& T) { T.Select(0, 0, 1, 1), T.DeletePartialSelection(); }, "0"},
  };
  // All cases run on the same document, so each one has to end with the state it started from.
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    K.Run(E.T());
    E.Doc.Format();
    EXPECT_EQ(Names(*E.T().GetCell(0, 0)), K.TopLeft);
    E.T().Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) {
      // Counts the links by walking them and compares the result with the stored count, in every
      // cell and not only the top left one.
      int Linked = 0;
      for (const TRVCPInfo* CP = Cell.FirstCheckpoint(); CP; CP = CP->Next) ++Linked;
      EXPECT_EQ(Linked, Cell.CheckpointCount());
    });
    const std::string After = E.RVF();
    E.D().UndoList->Undo(E.D());
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), Before);
    // The RVF is equal already; this also checks that the checkpoints are back in the lists of the
    // cells they came from.
    EXPECT_EQ(Names(*E.T().GetCell(0, 1)), "right! 1");
    EXPECT_EQ(Names(*E.T().GetCell(1, 0)), "below 1");
    E.D().RedoList->Redo(E.D());
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), After);
    // A second Undo after the Redo prepares the next case. It also shows that a redone group can
    // be undone again.
    E.D().UndoList->Undo(E.D());
    E.Doc.Format();
    ASSERT_EQ(E.RVF(), Before);
  }
}

// Random operations with valid and invalid arguments; undoing all of them gives back the
// first document byte for byte.
TEST(TableEditing, RandomSequencesUndoToTheFirstDocument) {
  // Fixed seeds let a failing sequence be run again, and the trace names the seed.
  for (unsigned Seed : {1u, 7u, 42u, 2026u}) {
    SCOPED_TRACE(Seed);
    TTableEditDoc E(3, 4);
    const std::string First = E.RVF();
    std::mt19937 Rng(Seed);
    // Gives 0 to N - 1, and 0 when N is not positive, which keeps the remainder from dividing by
    // zero.
    const auto Pick = [&](int N) { return N <= 0 ? 0 : static_cast<int>(Rng() % static_cast<unsigned>(N)); };
    for (int Step = 0; Step < 40; ++Step) {
      TRVTableItemInfo& T = E.T();
      // Deletions can empty the table. No row or column is left to pick then, so the sequence ends
      // early and goes on to the undo phase.
      if (T.RowCount() == 0 || T.ColCount() == 0) break;
      const int R = Pick(T.RowCount()), C = Pick(T.ColCount());
      try {
        switch (Pick(12)) {
          case 0:
            // Pick(RowCount + 1) can give RowCount itself, which inserts after the last row. The
            // row given as the third argument has to exist, so its range is one smaller.
            T.InsertRows(Pick(T.RowCount() + 1), 1 + Pick(2), Pick(T.RowCount()), false);
            break;
          case 1:
            T.InsertCols(Pick(T.ColCount() + 1), 1 + Pick(2), Pick(T.ColCount()), false);
            break;
          case 2:
            // R may be the last row while the count is 2, which asks for a row beyond the grid.
            // The exception this raises is part of the test and is caught below.
            if (T.RowCount() > 1) T.DeleteRows(R, 1 + Pick(2), Pick(2) == 0);
            break;
          case 3:
            if (T.ColCount() > 1) T.DeleteCols(C, 1 + Pick(2), Pick(2) == 0);
            break;
          case 4:
            T.MergeCells(R, C, 1 + Pick(3), 1 + Pick(3), Pick(2) == 0);
            break;
          case 5:
            T.UnmergeCells(0, 0, T.ColCount(), T.RowCount(), Pick(2) == 0, true);
            break;
          case 6:
            T.Select(R, C, 0, 0), T.SplitSelectedCellsVertically(2 + Pick(2));
            break;
          case 7:
            T.Select(R, C, 0, 0), T.SplitSelectedCellsHorizontally(2 + Pick(2));
            break;
          case 8:
            // (R, C) may be a slot covered by a merged cell, where GetCell gives null, so the
            // property cases skip it.
            if (T.GetCell(R, C)) T.SetColorOfCell(static_cast<TColor>(Rng() & 0xFFFFFF), R, C);
            break;
          case 9:
            // The range is -50 to 149, so percent widths, no width and pixel widths all occur.
            if (T.GetCell(R, C)) T.SetBestWidthOfCell(Pick(200) - 50, R, C);
            break;
          case 10:
            T.Select(R, C, 0, 0), T.DeletePartialSelection();
            break;
          default:
            T.DeleteEmptyCols(), T.DeleteEmptyRows();
            break;
        }
      } catch (const EViruZoviError&) {
        // Indexes outside the grid are refused before anything changes.
      }
      E.Doc.Format();
      // Checked after refused operations too, so an exception thrown halfway through a change
      // would show as a broken grid.
      ASSERT_EQ(E.T().Rows().CheckGrid(), "") << "step " << Step;
    }
    // A step may leave no group or more than one, so the loop runs until the list is empty instead
    // of counting steps. Reaching the first document needs every group to be still in the list.
    while (E.D().UndoList->Count() > 0) {
      E.D().UndoList->Undo(E.D());
      // The grid is checked after each single Undo, without formatting first, so a group that
      // restores the wrong shape is found at once and not at the end.
      ASSERT_EQ(E.T().Rows().CheckGrid(), "");
    }
    E.Doc.Format();
    EXPECT_EQ(E.RVF(), First);
  }
}

TEST(TableEditing, ReadOnlyDocumentsAndDisabledUndo) {
  {
    TTableEditDoc E;
    const std::string Before = E.RVF();
    // In a read-only document the calls below are expected to return quietly: none throws, changes
    // the RVF or leaves a group.
    E.Doc.SetReadOnly(true);
    E.T().SetColorOfCell(clYellow, 0, 0);
    E.T().SetTableIntProperty("CellPadding", 9);
    E.T().InsertRows(0, 1, 0, false);
    E.T().MergeCells(0, 0, 2, 2, true);
    E.T().Select(0, 0, 1, 1);
    E.T().DeletePartialSelection();
    EXPECT_EQ(E.RVF(), Before);
    EXPECT_EQ(E.D().UndoList->Count(), 0);
  }
  {
    TTableEditDoc E;
    // A limit of 0 switches recording off. The operations still have to do their work, only
    // without leaving anything in the undo list.
    E.D().UndoList->SetGroupLimit(0);
    E.T().MergeCells(0, 0, 2, 2, true);
    E.T().InsertRows(0, 1, 0, false);
    E.T().SetColorOfCell(clYellow, 1, 0);
    // The new row 0 copies the column span of the row it was modelled on but not its row span,
    // hence "2x1". The merged 2 x 2 cell moves down to row 1, which is why the colour is then set
    // at (1, 0).
    EXPECT_EQ(GridShape(E.T().Rows()), "2x1 - 1 1 / 2x2 - 1 1 / - - 1 1 / 1 1 1 1 / 1 1 1 1");
    EXPECT_EQ(E.T().GetCell(1, 0)->Color, clYellow);
    EXPECT_EQ(E.D().UndoList->Count(), 0);
  }
}

TEST(TableEditing, TwoPropertiesInOneBracketUndoTogether) {
  TTableEditDoc E;
  const std::string Before = E.RVF();
  // Between Begin and End the two changes, one on the table and one on a cell, collect in one
  // group instead of forming one each.
  E.T().BeginTableUndoGroup();
  E.T().SetTableIntProperty("CellVSpacing", 7);
  E.T().SetColorOfCell(clAqua, 2, 2);
  E.T().EndTableUndoGroup();
  ASSERT_EQ(E.D().UndoList->Count(), 1);
  E.T().SetTableIntProperty("BorderWidth", 2);
  // Sets the value that is already there, so it adds no group and the count stays at 2: one for
  // the bracket and one for the border width.
  E.T().SetTableIntProperty("BorderWidth", 2);
  ASSERT_EQ(E.D().UndoList->Count(), 2);
  E.D().UndoList->Undo(E.D());
  E.D().UndoList->Undo(E.D());
  EXPECT_EQ(E.RVF(), Before);
}

TEST(TableEditing, UndoGivesTheVeryBackgroundPictureBack) {
  TTableEditDoc E;
  const auto Red = Picture(clRed), Blue = Picture(clBlue);
  E.T().SetBackgroundImageOfCell(Red.get(), 0, 0);
  // Kept only to compare addresses later. The cell must get this same object back, not an equal
  // copy, so the undo record has to hold on to the picture while the blue one is shown.
  TGraphic* Own = E.T().GetCell(0, 0)->GetBackgroundImage();
  ASSERT_NE(Own, nullptr);
  EXPECT_NE(Own, Red.get());  // the cell keeps a copy
  E.T().SetBackgroundImageOfCell(Blue.get(), 0, 0);
  const int Groups = E.D().UndoList->Count();
  // Giving a cell the picture it already owns is no change. It must leave no group, or the Undo
  // below would take back this call instead of the blue picture.
  E.T().SetBackgroundImageOfCell(E.T().GetCell(0, 0)->GetBackgroundImage(), 0, 0);
  EXPECT_EQ(E.D().UndoList->Count(), Groups);
  E.D().UndoList->Undo(E.D());
  EXPECT_EQ(E.T().GetCell(0, 0)->GetBackgroundImage(), Own);
}

TEST(TableEditing, StylesAppliedToCellsSkipRefusedCellsAndUndoInOneStep) {
  TTableEditDoc E(2, 2);
  const std::string Before = E.RVF();
  // Refuses one cell of the four. Automatic is expected to be true, as the cells are reached
  // through an operation on the selection.
  E.T().OnCellEditing = [](TRVTableItemInfo*, int Row, int Col, bool Automatic, bool& AllowEdit) {
    EXPECT_TRUE(Automatic);
    AllowEdit = !(Row == 0 && Col == 1);
  };
  E.T().Select(0, 0, 1, 1);
  E.T().ApplyParaStyleToSubRVData(1, true);
  const auto ParaOf = [&](int R, int C) { return E.T().GetCell(R, C)->GetItem(0)->ParaNo; };
  // The extra parentheses keep the commas inside the braces from being read as separators of the
  // macro's arguments.
  EXPECT_EQ((std::vector<int>{ParaOf(0, 0), ParaOf(0, 1), ParaOf(1, 0), ParaOf(1, 1)}), (std::vector<int>{1, 0, 1, 1}));
  ASSERT_EQ(E.D().UndoList->Count(), 1);
  const TRVUndoInfos* G = E.D().UndoList->LastGroup();
  ASSERT_EQ(G->Count(), 1);
  const auto* R = dynamic_cast<const TRVUndoMultiCellsModify*>(G->Items(0));
  ASSERT_NE(R, nullptr);
  // CellRows and CellCols run in parallel: together they name (0, 0), (1, 0) and (1, 1). The
  // refused cell (0, 1) is left out of the record, so Undo has no reason to touch it.
  EXPECT_EQ(R->CellRows, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(R->CellCols, (std::vector<int>{0, 0, 1}));
  const std::string After = E.RVF();
  E.D().UndoList->Undo(E.D());
  EXPECT_EQ(E.RVF(), Before);
  E.D().RedoList->Redo(E.D());
  EXPECT_EQ(E.RVF(), After);
}

TEST(TableEditing, ParagraphStyleConversionOverSelectedCells) {
  TTableEditDoc E(2, 2);
  // Set directly, before the first RVF is taken, so one cell starts with style 1 and no group is
  // made for it.
  E.T().GetCell(1, 1)->GetItem(0)->ParaNo = 1;
  E.Doc.Format();
  const std::string Before = E.RVF();
  std::vector<std::string> Asked;
  int32_t Target = -1;  // -1: swap 0 and 1
  E.Doc.CurStyleConversion = [&](TCustomViruZoviEdit*, int32_t StyleNo, int UserData, bool AppliedToText,
                                 int32_t& NewStyleNo) {
    // Logs each question as old style, user data and "t" or "p" for the AppliedToText flag, for
    // example "0/7p".
    Asked.push_back(std::to_string(StyleNo) + "/" + std::to_string(UserData) + (AppliedToText ? "t" : "p"));
    NewStyleNo = Target >= 0 ? Target : 1 - StyleNo;
  };
  const auto Paras = [&] {
    std::vector<int> V;
    E.T().Rows().ForEachCell([&](int, int, TRVTableCellData& C) { V.push_back(C.GetItem(0)->ParaNo); });
    return V;
  };
  // A style the sheet does not have, or the same style, changes nothing and leaves no group.
  for (int32_t T : {99, 0}) {
    SCOPED_TRACE(T);
    Target = T;
    // Selects only column 0, whose cells both have style 0. That makes target 0 the same style for
    // each of them; cell (1, 1) with style 1 would have changed.
    E.T().Select(0, 0, 1, 0);
    static_cast<TCustomRVItemInfo&>(E.T()).ConvertParaStylesInSubRVData(7, true);
    EXPECT_EQ(E.RVF(), Before);
    EXPECT_EQ(E.D().UndoList->Count(), 0);
  }
  // Back to swapping, with the log emptied, since the two passes above have asked the handler as
  // well.
  Target = -1;
  Asked.clear();
  E.T().Select(0, 0, 1, 1);
  static_cast<TCustomRVItemInfo&>(E.T()).ConvertParaStylesInSubRVData(7, true);
  // The handler is asked once for each cell, row by row, with the style the cell had before. The
  // user data 7 is passed on unchanged.
  EXPECT_EQ(Asked, (std::vector<std::string>{"0/7p", "0/7p", "0/7p", "1/7p"}));
  EXPECT_EQ(Paras(), (std::vector<int>{1, 1, 1, 0}));
  ASSERT_EQ(E.D().UndoList->Count(), 1);
  EXPECT_EQ(E.D().UndoList->GetLastGroupType(), rvugModifyItem);
  const auto* R = dynamic_cast<const TRVUndoMultiCellsModify*>(E.D().UndoList->LastGroup()->Items(0));
  ASSERT_NE(R, nullptr);
  // All four cells changed, so all four are in the record, listed row by row as row and column
  // pairs.
  EXPECT_EQ(R->CellRows, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(R->CellCols, (std::vector<int>{0, 1, 0, 1}));
  E.Doc.Format();
  const std::string After = E.RVF();
  E.D().UndoList->Undo(E.D());
  E.Doc.Format();
  EXPECT_EQ(E.RVF(), Before);
  E.D().RedoList->Redo(E.D());
  E.Doc.Format();
  EXPECT_EQ(E.RVF(), After);
}

// The document's own conversion over a selection that holds the whole table converts every
// cell within the document's group.
TEST(TableEditing, ParagraphStyleConversionOfTheDocumentReachesTheCells) {
  TTableEditDoc E(2, 2);
  const std::string Before = E.RVF();
  E.Doc.CurStyleConversion = [](TCustomViruZoviEdit*, int32_t StyleNo, int, bool, int32_t& NewStyleNo) {
    NewStyleNo = 1 - StyleNo;
  };
  // Runs from before the first item to after the last one, so the table lies wholly inside the
  // selection.
  E.D().SetSelectionBounds(0, E.D().GetOffsBeforeItem(0), 2, E.D().GetOffsAfterItem(2));
  E.D().BeginUndoGroup(rvugParaStyle, true);
  // The cells end up with style 1, which comes from the handler (1 - 0), not with the 3 passed
  // here.
  E.D().ApplyParaStyle(3, true);
  // The cells are converted inside the group opened above. A group of their own for the table
  // would make the count 2.
  ASSERT_EQ(E.D().UndoList->Count(), 1);
  std::vector<int> V;
  E.T().Rows().ForEachCell([&](int, int, TRVTableCellData& C) { V.push_back(C.GetItem(0)->ParaNo); });
  EXPECT_EQ(V, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(E.D().GetItem(0)->ParaNo, 1);
  E.D().UndoList->Undo(E.D());
  E.Doc.Format();
  EXPECT_EQ(E.RVF(), Before);
}

// ---- selection model ----

TEST(TableSelection, NormalizedBoundsWidenOnlyByTheCornerCells) {
  // AR and AC are the anchor, RO and CO the offsets passed to Select, and the rest is the expected
  // block. From (0, 0) with offsets 1, 1 the far corner is (1, 1), the merged cell that reaches
  // row and column 2, so the block grows from 2 x 2 to 3 x 3. From (3, 3) with offsets -1, -1 the
  // corner is the covered slot (2, 2), which pulls the block back to (1, 1), again 3 x 3.
  struct TCase {
    int AR, AC, RO, CO;
    int Top, Left, Cols, Rows;
  };
  // A 4 x 4 table whose slots (1..2, 1..2) are one merged cell.
  const TCase Cases[] = {
      {0, 0, 1, 1, 0, 0, 3, 3},    // the corner is the merged cell
      {2, 2, -2, -2, 0, 0, 3, 3},  // the anchor is a covered slot of it
      {0, 1, 3, 0, 0, 1, 1, 4},    // plain corners: the merged cell inside does not widen the block
      {3, 3, -1, -1, 1, 1, 3, 3}, {1, 1, 0, 0, 1, 1, 2, 2},
  };
  for (const TCase& K : Cases) {
    TTableEditDoc E;
    E.T().MergeCells(1, 1, 2, 2, false);
    E.T().Select(K.AR, K.AC, K.RO, K.CO);
    int T, L, CC, RC;
    // The results come as top, left, column count and row count, in that order. The call returns
    // false when nothing is selected.
    ASSERT_TRUE(E.T().GetNormalizedSelectionBounds(false, T, L, CC, RC));
    EXPECT_EQ((std::vector<int>{T, L, CC, RC}), (std::vector<int>{K.Top, K.Left, K.Cols, K.Rows}))
        << K.AR << "," << K.AC << " " << K.RO << "," << K.CO;
  }
}

TEST(TableSelection, SelectRowsAndColsAndWhichCellsAreSelected) {
  TTableEditDoc E;
  E.T().MergeCells(1, 1, 2, 2, false);
  E.T().SelectRows(1, 1);
  // Selecting whole rows sets the anchor in column 0 and a column offset of 3, the last of the
  // four columns.
  EXPECT_EQ((std::vector<int>{E.T().SelAnchorRow, E.T().SelAnchorCol, E.T().SelRowOffs, E.T().SelColOffs}),
            (std::vector<int>{1, 0, 0, 3}));
  EXPECT_TRUE(E.T().IsCellSelected(2, 2));  // the merged cell intersects row 1
  EXPECT_FALSE(E.T().IsCellSelected(3, 0));
  E.T().SelectCols(3, 1);
  EXPECT_TRUE(E.T().IsCellSelected(0, 3));
  // The merged cell spans columns 1 and 2 only, so selecting column 3 does not reach it.
  EXPECT_FALSE(E.T().IsCellSelected(1, 1));
  // The cell also carries the selection in its own state flags, which have to be set and cleared
  // together with the table's selection.
  EXPECT_TRUE(E.T().GetCell(3, 3)->StateFlags & rvstCompletelySelected);
  E.T().DeselectCells();
  EXPECT_FALSE(E.T().IsCellSelected(0, 3));
  EXPECT_FALSE(E.T().GetCell(3, 3)->StateFlags & rvstCompletelySelected);
  int T, L, CC, RC;
  EXPECT_FALSE(E.T().GetNormalizedSelectionBounds(false, T, L, CC, RC));
}

TEST(TableSelection, OperationsWithoutATargetChangeNothing) {
  TTableEditDoc E;
  const std::string Before = E.RVF();
  // Nothing is selected here, so the operations that work on the selection have no target and
  // return without an error.
  E.T().InsertRowsAbove(1);
  E.T().DeleteSelectedCols();
  E.T().MergeSelectedCells(true);
  EXPECT_FALSE(E.T().CanMergeSelectedCells(true));
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_EQ(E.D().UndoList->Count(), 0);
  // Explicit indexes are treated differently from a missing selection: they throw. The column to
  // copy from is ColCount, one past the last, and the next call asks for five rows of a table with
  // four.
  EXPECT_THROW(E.T().InsertCols(0, 1, E.T().ColCount(), false), EViruZoviError);
  EXPECT_THROW(E.T().DeleteRows(0, 5, false), EViruZoviError);
}

TEST(TableSelection, ABlockAcrossEveryRowOrColumnIsNotDeleted) {
  TTableEditDoc E;
  const std::string Before = E.RVF();
  // An offset of RowCount - 1 from row 0 reaches the last row. Deleting the selected rows would
  // leave a table without any, so the call must do nothing.
  E.T().Select(0, 0, E.T().RowCount() - 1, 0);
  E.T().DeleteSelectedRows();
  E.T().Select(0, 0, 0, E.T().ColCount() - 1);
  E.T().DeleteSelectedCols();
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_GT(E.T().RowCount(), 0);
}

// ---- hit tests ----

TEST(TableHitTests, GridLinesWithTheirTolerance) {
  TTableEditDoc E(2, 3);
  const TRVTableItemFormattingInfo& F = E.T().FormattingInfo();
  // The cases index ColumnLefts up to 2, so a wrong size has to stop the test first.
  ASSERT_EQ(F.ColumnLefts.size(), 3u);
  // Default spacing: gap 2 and outer 2, so the tolerance is 2 pixels.
  const int Line1 = F.ColumnLefts[1] - 1, Line2 = F.ColumnLefts[2] - 1;
  struct TCase {
    int X, Index, LineStart, LinePos;
  };
  const TCase Cases[] = {
      {-1, -1, -1, -1},
      {0, 0, -1, 1},
      {3, 0, -1, 1},
      {Line1, 1, F.ColumnLefts[0], F.ColumnLefts[1] - 1},
      {Line1 + 2, 1, F.ColumnLefts[0], F.ColumnLefts[1] - 1},
      {Line1 - 2, 1, F.ColumnLefts[0], F.ColumnLefts[1] - 1},
      {Line1 + 3, -1, -1, -1},
      {Line2, 2, F.ColumnLefts[1], F.ColumnLefts[2] - 1},
      {F.Width - 1, 3, F.ColumnLefts[2], F.Width - 1},
      {F.Width + 1, -1, -1, -1},
  };
  // With a tolerance of 2, Line1 - 2 and Line1 + 2 still hit while Line1 + 3 misses. The positions
  // -1 and Width + 1 are also 2 pixels from an outer line but lie outside the table, and they
  // miss.
  for (const TCase& K : Cases) {
    int LS = 0, LP = 0;
    EXPECT_EQ(E.T().GetColBorderAt(K.X, LS, LP), K.Index) << K.X;
    // On a miss only the index is checked; the two output values are compared just for hits.
    if (K.Index >= 0) {
      EXPECT_EQ((std::vector<int>{LS, LP}), (std::vector<int>{K.LineStart, K.LinePos})) << K.X;
    }
  }
  int LS, LP;
  EXPECT_EQ(E.T().GetRowBorderAt(F.RowTops[1] - 1, LS, LP), 1);
  EXPECT_EQ(E.T().GetColAt(F.ColumnLefts[1] + 1), 1);
  // A point on the grid line lies in the gap between two columns, so it belongs to neither and
  // gives -1.
  EXPECT_EQ(E.T().GetColAt(Line1 + 0), -1);
  EXPECT_EQ(E.T().GetRowAt(F.RowTops[1] + 1), 1);
}

TEST(TableHitTests, OneColumnTableHasOnlyItsOuterLines) {
  TTableEditDoc E(2, 1);
  const TRVTableItemFormattingInfo& F = E.T().FormattingInfo();
  int LS, LP;
  // One column has two lines: 0 on the left and 1 on the right. The middle must not count as a
  // line.
  EXPECT_EQ(E.T().GetColBorderAt(1, LS, LP), 0);
  EXPECT_EQ(E.T().GetColBorderAt(F.Width / 2, LS, LP), -1);
  EXPECT_EQ(E.T().GetColBorderAt(F.Width - 1, LS, LP), 1);
}

// ---- resizing ----

TEST(TableResizing, ColumnsInPixelsAndPercentAndRowsWithTheirLowerBounds) {
  TTableEditDoc E(2, 3);
  TRVTableItemInfo& T = E.T();
  // Padding 1, spacing 2, no borders: a line at N leaves N - 2 - 0 - 1 for the content.
  T.ResizeColumn(0, 100, true);
  EXPECT_EQ(T.GetCell(0, 0)->BestWidth, 97);
  EXPECT_EQ(T.GetCell(1, 0)->BestWidth, 97);
  EXPECT_EQ(T.GetCell(0, 1)->BestWidth, 0);  // Shift held: the next column stays
  EXPECT_EQ(E.D().UndoList->Count(), 1);
  E.Doc.Format();
  const TRVTableItemFormattingInfo& F = T.FormattingInfo();
  // The right line of the second column, taken before the resize, since that line is expected to
  // stay where it is. 3 / 2 is an integer division and gives 1.
  const int RightOf1 = F.ColumnLefts[2] - 0 - 3 / 2;
  T.ResizeColumn(0, 80, false);  // the next column takes what the first gives up
  EXPECT_EQ(T.GetCell(0, 0)->BestWidth, 77);
  // The second column gets what lies between the moved line and its own right line, less half the
  // gap, spacing, borders and padding. Only the line between the two columns moves, so their outer
  // edges stay in place.
  EXPECT_EQ(T.GetCell(0, 1)->BestWidth, RightOf1 - (F.ColumnLefts[0] + 80) - 3 / 2 - 0 - 2 - 0 - 1);
  E.Doc.Format();
  // The formula would give a negative width here. It is held at 1, because 0 would mean no
  // preferred width and a negative number would be read as percent.
  T.ResizeColumn(0, 0, true);
  EXPECT_EQ(T.GetCell(0, 0)->BestWidth, 1);
  T.ResizeRow(0, 40);
  EXPECT_EQ(T.GetCell(0, 0)->BestHeight, 40 - 2 - 1);
  T.ResizeRow(1, 0);
  // A height may go down to 0, unlike a width, whose lower bound is 1.
  EXPECT_EQ(T.GetCell(1, 0)->BestHeight, 0);

  TTableEditDoc P(1, 2);
  P.T().SetBestWidthOfCell(-30, 0, 0);
  P.Doc.Format();
  // Percent widths refer to the table's width without spacing and borders.
  const int Base = P.T().FormattingInfo().Width - P.T().GetHorzExtraWidth();
  P.T().ResizeColumn(0, 200, false);
  // A column that already has a percent width stays in percent. If Base were 400, (200 - 0 - 1) *
  // 100 / 400 would give 49, stored as -49.
  EXPECT_EQ(P.T().GetCell(0, 0)->BestWidth, -((200 - 0 - 1) * 100 / Base));
  EXPECT_EQ(P.T().GetCell(0, 1)->BestWidth, 0);  // the next column is not touched in percent
  P.T().ResizeColumn(0, 1, false);
  // The content width comes to 0 here, so the result is held at 1 percent; 0 would drop the
  // preferred width altogether.
  EXPECT_EQ(P.T().GetCell(0, 0)->BestWidth, -1);
}

TEST(TableResizing, PercentRuleOnATableWithNoRoomChangesNothing) {
  TTableEditDoc P(1, 2);
  P.T().SetBestWidthOfCell(-30, 0, 0);
  P.Doc.Format();
  const int Groups = P.D().UndoList->Count();
  // A layout whose width is all spacing and borders (the percent base is 0).
  const_cast<TRVTableItemFormattingInfo&>(P.T().FormattingInfo()).Width = P.T().GetHorzExtraWidth();
  P.T().ResizeColumn(0, 50, false);
  // The base is the divisor of the percent rule, so with 0 the resize has to give up: the old -30
  // stays and no group appears.
  EXPECT_EQ(P.T().GetCell(0, 0)->BestWidth, -30);
  EXPECT_EQ(P.D().UndoList->Count(), Groups);
}

// A document that starts with a list paragraph and holds a table goes in where the caret is
// (before, inside or after a paragraph's text): the list paragraph's text continues the text
// before the caret, and the whole insertion is one step that Undo and Redo give back exactly.
TEST(TableEditing, ADocumentStartingWithAListGoesInAtTheCaretAsOneStep) {
  RegisterEngine();
  TRVStyle Style;
  Style.ListStyles().Add()->Levels().Add();
  // Both documents use the same style object, so style and list numbers in the fragment mean the
  // same in the target.
  const auto Prepare = [&Style](TEditDocument& Doc) {
    Doc.SetStyle(&Style);
    Doc.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
  };
  TEditDocument Source;
  Prepare(Source);
  TRVEditRVData& S = Source.EditData();
  for (const char* Point : {"one", "two"}) {
    S.AddItem("", TRVMarkerItemInfo::CreateEx(&S, 0, 0, 1, false));
    // Paragraph number -1 continues the current paragraph, so the text stands on the marker's line
    // instead of starting a new one.
    S.AddText(Point, 0, -1);
  }
  auto Table = TRVTableItemInfo::CreateSized(1, 2, &S);
  Table->ParaNo = 0;
  Table->Rows().ForEachCell([](int, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddTextTag(C == 0 ? "x" : "y", 0, 0, 0);
  });
  S.AddItem(std::string(), std::move(Table));
  S.AddText("end", 0, 0);
  Source.Format();
  const std::string Fragment = Source.RVF();

  // "|" starts a paragraph; text in quotes, other items by kind.
  const auto Items = [](TRVEditRVData& D) {
    std::string Out;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      const TCustomRVItemInfo* It = D.GetItem(I);
      Out += It->StartsParagraph() ? "|" : "";
      if (It->StyleNo >= 0)
        Out += "'" + D.GetItemTextA(I) + "'";
      else
        Out += It->StyleNo == rvsListMarker ? "[marker]" : It->StyleNo == rvsTable ? "[table]" : "[?]";
    }
    return Out;
  };
  struct TCase {
    int CaretOffs;
    const char* After;
  };
  // Caret offsets count from 1: 7 is after the sixth letter and 1 before the first. In each case
  // the first marker is gone, as "one" joins the text before the caret. The text after the caret
  // moves behind the fragment's last paragraph: at offset 4 "abcdef" splits into "abc" and "def",
  // which gives "abcone" at the start and "enddef" at the end.
  const TCase Cases[] = {
      {7, "|'abcdefone'|[marker]'two'|[table]|'end'"},
      {4, "|'abcone'|[marker]'two'|[table]|'enddef'"},
      {1, "|'one'|[marker]'two'|[table]|'endabcdef'"},
  };
  for (const TCase& K : Cases) {
    TEditDocument Doc;
    Prepare(Doc);
    Doc.EditData().AddText("abcdef", 0, 0);
    Doc.Format();
    Doc.EditData().SetCaretAtItem(0, K.CaretOffs, false, true);
    const std::string Before = Doc.RVF();
    // Made anew for each case, since reading moves the stream's position on.
    TMemoryStream M(Fragment);
    ASSERT_TRUE(Doc.InsertRVFFromStream(M)) << K.CaretOffs;
    EXPECT_EQ(Items(Doc.EditData()), K.After) << K.CaretOffs;
    // Joining the texts, adding the items and moving the rest of the paragraph must share one
    // group, so that the single Undo below takes back all of it.
    EXPECT_EQ(Doc.EditData().UndoList->Count(), 1) << K.CaretOffs;
    const std::string Inserted = Doc.RVF();
    Doc.Undo();
    EXPECT_EQ(Doc.RVF(), Before) << K.CaretOffs;
    Doc.Redo();
    EXPECT_EQ(Doc.RVF(), Inserted) << K.CaretOffs;
  }
}

}  // namespace
}  // namespace quillamy::test
