#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "tables/rv_table_layout.h"
#include "tests/tables/table_test_support.h"

namespace quillamy::test {
namespace {

struct TGridStep {
  const char* What;
  std::function<void(TRVTableRows&)> Do;
  const char* Shape;
};

// Each step changes the grid of the step before; after every step the grid must be sound.
TEST(TableGrid, EveryStepOfAnEditingSequenceKeepsTheGridSound) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(3, 3);
  const TGridStep Steps[] = {
      {"merge the top-left 2x2 block", [](TRVTableRows& G) { G.MergeCells(0, 0, 2, 2, false, true); },
       "2x2 - 1 / - - 1 / 1 1 1"},
      {"a column inside the merged cell widens it", [](TRVTableRows& G) { G.InsertCols(1, 1, -1, false); },
       "3x2 - - 1 / - - - 1 / 1 1 1 1"},
      {"a row inside the merged cell lengthens it", [](TRVTableRows& G) { G.InsertRows(1, 1, 0, false); },
       "3x3 - - 1 / - - - 1 / - - - 1 / 1 1 1 1"},
      {"deleting the merged cell's top row leaves the rest below", [](TRVTableRows& G) { G.DeleteRows(0, 1, false); },
       "3x2 - - 1 / - - - 1 / 1 1 1 1"},
      {"deleting a column inside the merged cell narrows it", [](TRVTableRows& G) { G.DeleteCols(1, 1, false); },
       "2x2 - 1 / - - 1 / 1 1 1"},
      {"unmerge by rows and columns", [](TRVTableRows& G) { G.UnmergeCell(0, 0, true, true); },
       "1 1 1 / 1 1 1 / 1 1 1"},
      {"split a cell into 3 columns", [](TRVTableRows& G) { EXPECT_EQ(G.SplitCellVertically(1, 1, 3), 2); },
       "1 3x1 - - 1 / 1 1 1 1 1 / 1 3x1 - - 1"},
      {"split a wide cell into 2 rows", [](TRVTableRows& G) { EXPECT_EQ(G.SplitCellHorizontally(0, 1, 2), 1); },
       "1x2 3x1 - - 1x2 / - 3x1 - - - / 1 1 1 1 1 / 1 3x1 - - 1"},
      {"split the wide cell back into 2 columns", [](TRVTableRows& G) { G.SplitCellVertically(0, 1, 2); },
       "1x2 2x1 - 1 1x2 / - 3x1 - - - / 1 1 1 1 1 / 1 3x1 - - 1"},
      {"merge the whole table", [](TRVTableRows& G) { G.MergeCells(0, 0, 5, 4, true, true); },
       "5x4 - - - - / - - - - - / - - - - - / - - - - -"},
      {"split the single cell into 2 rows", [](TRVTableRows& G) { G.SplitCellHorizontally(0, 0, 2); },
       "5x2 - - - - / - - - - - / 5x2 - - - - / - - - - -"},
      {"unmerge everything", [](TRVTableRows& G) { G.UnmergeCells(0, 0, 5, 4, true, true); },
       "1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1"},
      {"insert 2 rows at the end copying row 0", [](TRVTableRows& G) { G.InsertRows(4, 2, 0, false); },
       "1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1"},
      {"delete rows past the end (clipped)", [](TRVTableRows& G) { G.DeleteRows(3, 100, false); },
       "1 1 1 1 1 / 1 1 1 1 1 / 1 1 1 1 1"},
      {"delete the last 4 columns", [](TRVTableRows& G) { G.DeleteCols(1, 4, false); }, "1 / 1 / 1"},
  };
  for (const TGridStep& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Do(T->Rows());
    EXPECT_EQ(T->Rows().CheckGrid(), "");
    EXPECT_EQ(GridShape(T->Rows()), S.Shape);
  }
}

// Many random operations on one table (a fixed seed, so a failure repeats): the grid stays
// sound after each, whatever merged cells the earlier ones left.
TEST(TableGrid, RandomEditingKeepsTheGridSound) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(4, 4);
  TRVTableRows& G = T->Rows();
  uint32_t State = 12345;
  const auto Next = [&](int N) {
    State = State * 1103515245u + 12345u;
    return static_cast<int>((State >> 8) % static_cast<uint32_t>(N));
  };
  for (int Step = 0; Step < 600; ++Step) {
    const int RC = G.Count(), CC = G.GetColCount();
    const int Op = Next(9), R = Next(RC), C = Next(CC);
    switch (Op) {
      case 0:
        if (CC < 9) G.InsertCols(Next(CC + 1), 1 + Next(2), Next(CC + 1) - 1, Next(2));
        break;
      case 1:
        if (RC < 9) G.InsertRows(Next(RC + 1), 1 + Next(2), Next(RC + 1) - 1, Next(2));
        break;
      case 2:
        if (RC > 2) G.DeleteRows(R, 1 + Next(2), Next(2));
        break;
      case 3:
        if (CC > 2) G.DeleteCols(C, 1 + Next(2), Next(2));
        break;
      case 4:
      case 5:
        G.MergeCells(R, C, 1 + Next(3), 1 + Next(3), Next(2), true);
        break;
      case 6:
        G.UnmergeCell(R, C, Next(2), Next(2));
        break;
      case 7:
        G.SplitCellVertically(R, C, 1 + Next(4));
        break;
      case 8:
        G.SplitCellHorizontally(R, C, 1 + Next(4));
        break;
    }
    const std::string Problem = G.CheckGrid();
    ASSERT_EQ(Problem, "") << "step " << Step << " op " << Op << " at (" << R << ", " << C << ") -> " << GridShape(G);
    ASSERT_GT(G.Count(), 0);
  }
}

TEST(TableGrid, EveryCoveredSlotFindsItsMergedCell) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(2, 2);
  // A whole-table merge leaves columns and rows without cells of their own.
  EXPECT_FALSE(T->Rows().MergeCells(0, 0, 2, 2, false, true));
  ASSERT_TRUE(T->Rows().MergeCells(0, 0, 2, 2, true, true));
  for (int R = 0; R < 2; ++R)
    for (int C = 0; C < 2; ++C) {
      int MR = -1, MC = -1;
      EXPECT_EQ(T->Rows().GetMainCell(R, C, MR, MC), T->GetCell(0, 0));
      EXPECT_EQ(MR, 0);
      EXPECT_EQ(MC, 0);
    }
}

// A grid broken by hand (its first slot emptied) answers null instead of walking above row 0.
TEST(TableGrid, FindingTheMainCellNeverWalksAboveTheFirstRow) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(2, 2);
  T->Rows().GetRow(0)->ReleaseCell(0);
  T->Rows().GetRow(1)->ReleaseCell(0);
  int MR = 5, MC = 5;
  EXPECT_EQ(T->Rows().GetMainCell(1, 0, MR, MC), nullptr);
  EXPECT_EQ(MR, -1);
  EXPECT_NE(T->Rows().CheckGrid(), "");
}

TEST(TableGrid, MergingNeedsEveryRowToKeepACellUnlessAllowed) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(2, 1);
  EXPECT_FALSE(T->Rows().MergeCells(0, 0, 1, 2, false, true));
  EXPECT_EQ(GridShape(T->Rows()), "1 / 1");
  EXPECT_TRUE(T->Rows().MergeCells(0, 0, 1, 2, true, true));
  EXPECT_EQ(GridShape(T->Rows()), "1x2 / -");
  EXPECT_THROW(T->Rows().MergeCells(0, 5, 2, 2, true, true), EViruZoviError);
}

TEST(TableGrid, MergingAppendsTheContentOfEveryNonEmptyCellInRowOrder) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(2, 2);
  T->GetCell(0, 1)->Clear();
  T->GetCell(0, 1)->AddText("b", 0, 0);
  T->GetCell(1, 0)->Clear();
  T->GetCell(1, 0)->AddText("c", 0, 0);
  ASSERT_TRUE(T->Rows().MergeCells(0, 0, 2, 2, true, true));
  const TRVTableCellData* M = T->GetCell(0, 0);
  ASSERT_EQ(M->GetItemCount(), 3);
  EXPECT_EQ(M->Items().Text(1), "b");
  EXPECT_EQ(M->Items().Text(2), "c");
}

// Splitting every cell of a block: each cell becomes the number of parts asked for, cells the
// earlier splits of its column (row) widened are split over their whole new span.
TEST(TableGrid, SplittingTheCellsOfABlock) {
  const struct {
    const char* What;
    int Rows, Cols;
    std::function<int(TRVTableRows&)> Do;
    int Added;
    const char* Shape;
  } Cases[] = {
      {"one column of two rows into 2", 2, 2, [](TRVTableRows& G) { return G.SplitCellsVertically(0, 0, 1, 2, 2); }, 1,
       "1 1 1 / 1 1 1"},
      {"a 2x2 block into 3 columns", 2, 2, [](TRVTableRows& G) { return G.SplitCellsVertically(0, 0, 2, 2, 3); }, 4,
       "1 1 1 1 1 1 / 1 1 1 1 1 1"},
      {"the first row only into 2 columns", 2, 2, [](TRVTableRows& G) { return G.SplitCellsVertically(0, 0, 2, 1, 2); },
       2, "1 1 1 1 / 2x1 - 2x1 -"},
      {"one row of two columns into 2 rows", 2, 2,
       [](TRVTableRows& G) { return G.SplitCellsHorizontally(0, 0, 2, 1, 2); }, 1, "1 1 / 1 1 / 1 1"},
      {"the first column only into 3 rows", 2, 2,
       [](TRVTableRows& G) { return G.SplitCellsHorizontally(0, 0, 1, 2, 3); }, 4,
       "1 1x3 / 1 - / 1 - / 1 1x3 / 1 - / 1 -"},
      {"a block of one merged cell into 2 rows", 2, 2,
       [](TRVTableRows& G) {
         G.MergeCells(0, 0, 2, 2, true, true);
         return G.SplitCellsHorizontally(0, 0, 2, 2, 2);
       },
       0, "2x1 - / 2x1 -"},
      {"parts of 1 change nothing", 2, 2, [](TRVTableRows& G) { return G.SplitCellsVertically(0, 0, 2, 2, 1); }, 0,
       "1 1 / 1 1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableDoc Doc;
    TRVTableItemInfo* T = Doc.AddTable(C.Rows, C.Cols);
    EXPECT_EQ(C.Do(T->Rows()), C.Added);
    EXPECT_EQ(T->Rows().CheckGrid(), "");
    EXPECT_EQ(GridShape(T->Rows()), C.Shape);
  }
}

// Clearing cells leaves one empty text item; with a list, the old cells go into it and new
// cells of the same attributes and spans take their slots.
TEST(TableGrid, ClearingCells) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(2, 2);
  T->Rows().MergeCells(0, 0, 2, 1, true, true);
  for (auto [R, C] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
    T->GetCell(R, C)->Clear();
    T->GetCell(R, C)->AddText("text", 0, 0);
    T->GetCell(R, C)->AddText("more", 0, 0);
  }
  T->GetCell(0, 0)->Color = 0x00FF00;
  T->GetCell(0, 0)->BestWidth = 80;
  T->Rows().ClearCells(nullptr, {1}, {0});
  ASSERT_EQ(T->GetCell(1, 0)->GetItemCount(), 1);
  EXPECT_EQ(T->GetCell(1, 0)->Items().Text(0), "");
  EXPECT_EQ(T->GetCell(1, 0)->GetItem(0)->StyleNo, 0);
  EXPECT_FALSE(T->GetCell(1, 0)->HasData(true));

  std::vector<std::unique_ptr<TRVTableCellData>> Kept;
  const TRVTableCellData* Old = T->GetCell(0, 0);
  T->Rows().ClearCells(&Kept, {0, 1}, {0, 1});
  ASSERT_EQ(Kept.size(), 2u);
  EXPECT_EQ(Kept[0].get(), Old);
  EXPECT_EQ(Kept[0]->GetItemCount(), 2);
  const TRVTableCellData* New = T->GetCell(0, 0);
  EXPECT_NE(New, Old);
  EXPECT_EQ(New->Color, static_cast<TColor>(0x00FF00));
  EXPECT_EQ(New->BestWidth, 80);
  EXPECT_EQ(New->SpannedCols, 2);
  EXPECT_FALSE(New->HasData(true));
  EXPECT_EQ(GridShape(T->Rows()), "2x1 - / 1 1");
  EXPECT_EQ(T->Rows().CheckGrid(), "");
  EXPECT_THROW(T->Rows().ClearCells(nullptr, {2}, {0}), EViruZoviError);
}

TEST(TableGrid, BestWidthsOfBlocksAndUnmergedCells) {
  struct TCase {
    std::vector<std::vector<int32_t>> Widths;
    int32_t Expected;
  };
  const TCase Cases[] = {
      {{{50, 30, -20}}, -20}, {{{100, 0}, {60, 60}}, 120}, {{{-10, -20}, {-40, 5}}, -40}, {{{0, 0}}, 0}};
  for (const TCase& C : Cases) {
    TTableDoc Doc;
    const int Rows = static_cast<int>(C.Widths.size()), Cols = static_cast<int>(C.Widths[0].size());
    TRVTableItemInfo* T = Doc.AddTable(Rows, Cols);
    for (int R = 0; R < Rows; ++R)
      for (int Col = 0; Col < Cols; ++Col) T->GetCell(R, Col)->BestWidth = C.Widths[R][Col];
    EXPECT_EQ(T->Rows().GetBlockBestWidth(0, 0, Cols, Rows), C.Expected);
  }
  for (const auto& [Width, Part] : {std::pair{2, 1}, std::pair{-2, -1}, std::pair{90, 30}}) {
    TTableDoc Doc;
    TRVTableItemInfo* T = Doc.AddTable(1, 3);
    T->Rows().MergeCells(0, 0, 3, 1, true, false);
    T->GetCell(0, 0)->BestWidth = Width;
    T->Rows().UnmergeCell(0, 0, false, true);
    for (int C = 0; C < 3; ++C) EXPECT_EQ(T->GetCell(0, C)->BestWidth, Part) << Width;
  }
}

TEST(TableGrid, BadIndexesRaiseBeforeAnythingChanges) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(3, 2);
  const std::function<void()> Bad[] = {
      [&] { T->Rows().DeleteRows(0, 4, false); }, [&] { T->Rows().DeleteRows(3, 1, false); },
      [&] { T->Rows().DeleteCols(-1, 1, false); }, [&] { T->Rows().InsertCols(3, 1, -1, false); },
      [&] { T->Rows().InsertRows(0, 1, 3, false); }};
  for (const auto& F : Bad) {
    EXPECT_THROW(F(), EViruZoviError);
    EXPECT_EQ(GridShape(T->Rows()), "1 1 / 1 1 / 1 1");
  }
}

// The last (Down) or first row of the group of rows that merged cells bind together, found by
// walking the grid slot by slot from the row asked about, as a pagination defines them.
int WalkedEndOfGroup(const TRVTableRows& G, int Row, bool Down) {
  int End = Row;
  for (bool Grew = true; Grew;) {
    Grew = false;
    for (int C = 0; C < G.GetColCount(); ++C) {
      int MR = 0, MC = 0;
      const TRVTableCellData* M = G.GetMainCell(End, C, MR, MC);
      const int To = !M ? End : Down ? std::min(MR + M->SpannedRows - 1, G.Count() - 1) : MR;
      if (Down ? To > End : To >= 0 && To < End) {
        End = To;
        Grew = true;
      }
    }
  }
  return End;
}

bool WalkedStandsAlone(const TRVTableRows& G, int Row) {
  for (int C = 0; C < G.GetColCount(); ++C) {
    int MR = 0, MC = 0;
    if (const TRVTableCellData* M = G.GetMainCell(Row, C, MR, MC); M && (MR != Row || M->SpannedRows > 1)) return false;
  }
  return true;
}

// Every row's group as "first-last" (with "!" for a row no cell binds to another), from the
// groups found at once; fails where they, or the cells continued into a row from above, differ
// from the walk.
std::string GroupsOf(const TRVTableRows& G) {
  const TRVTableRowGroups Groups(G);
  std::string Out;
  for (int R = 0; R < G.Count(); ++R) {
    EXPECT_EQ(Groups.GetLastRowOfGroup(R), WalkedEndOfGroup(G, R, true)) << "row " << R << ": " << GridShape(G);
    EXPECT_EQ(Groups.GetFirstRowOfGroup(R), WalkedEndOfGroup(G, R, false)) << "row " << R << ": " << GridShape(G);
    EXPECT_EQ(Groups.StandsAlone(R), WalkedStandsAlone(G, R)) << "row " << R << ": " << GridShape(G);
    EXPECT_EQ(Groups.CellsContinuedInto(R), CellsContinuedInto(G, R)) << "row " << R << ": " << GridShape(G);
    Out += (Out.empty() ? "" : " ") + std::to_string(Groups.GetFirstRowOfGroup(R)) + "-" +
           std::to_string(Groups.GetLastRowOfGroup(R)) + (Groups.StandsAlone(R) ? "!" : "");
  }
  return Out;
}

struct TGroupCase {
  const char* What;
  int Rows, Cols;
  // Blocks merged in turn: top row, left column, columns, rows.
  std::vector<std::array<int, 4>> Merges;
  const char* Groups;
};

TEST(TableGrid, RowGroupsAreFoundForEveryRowAtOnce) {
  const TGroupCase Cases[] = {
      {"rows without merged cells", 3, 3, {}, "0-0! 1-1! 2-2!"},
      {"one cell over the whole grid", 2, 5, {{0, 0, 5, 2}}, "0-1 0-1"},
      {"cells side by side over the same two rows", 3, 4, {{0, 0, 1, 2}, {0, 1, 1, 2}, {0, 3, 1, 2}}, "0-1 0-1 2-2!"},
      {"a cell over one row and two columns binds no rows", 2, 3, {{0, 0, 2, 1}}, "0-0! 1-1!"},
      {"a staircase of two-row cells binds every row",
       5,
       2,
       {{0, 0, 1, 2}, {1, 1, 1, 2}, {2, 0, 1, 2}, {3, 1, 1, 2}},
       "0-4 0-4 0-4 0-4 0-4"},
      {"a tall cell with shorter ones beside it", 6, 2, {{1, 0, 1, 4}, {2, 1, 1, 2}}, "0-0! 1-4 1-4 1-4 1-4 5-5!"},
      {"groups one after another", 6, 1, {{0, 0, 1, 2}, {2, 0, 1, 3}}, "0-1 0-1 2-4 2-4 2-4 5-5!"},
  };
  for (const TGroupCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TTableDoc Doc;
    TRVTableRows& G = Doc.AddTable(Case.Rows, Case.Cols)->Rows();
    for (const auto& [Top, Left, Cols, Rows] : Case.Merges)
      ASSERT_TRUE(G.MergeCells(Top, Left, Cols, Rows, true, false));
    ASSERT_EQ(G.CheckGrid(), "");
    EXPECT_EQ(GroupsOf(G), Case.Groups);
  }
}

// A part beginning at a row draws first the cells that begin above it and reach into it, each
// once, left to right, at their own row and column.
TEST(TableGrid, CellsContinuedIntoARowFromAbove) {
  TTableDoc Doc;
  TRVTableRows& G = Doc.AddTable(5, 4)->Rows();
  ASSERT_TRUE(G.MergeCells(0, 0, 2, 4, true, false));
  ASSERT_TRUE(G.MergeCells(2, 2, 1, 2, true, false));
  ASSERT_TRUE(G.MergeCells(1, 3, 1, 3, true, false));
  const TRVTableRowGroups Groups(G);
  using TCells = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Groups.CellsContinuedInto(0), TCells{});
  EXPECT_EQ(Groups.CellsContinuedInto(2), (TCells{{0, 0}, {1, 3}}));
  EXPECT_EQ(Groups.CellsContinuedInto(3), (TCells{{0, 0}, {2, 2}, {1, 3}}));
  EXPECT_EQ(Groups.CellsContinuedInto(4), TCells{});
}

// Grids that random editing leaves (a fixed seed), and a grid broken by hand: the groups are
// those of the walk over the grid.
TEST(TableGrid, RowGroupsAreThoseOfTheWalkOverTheGrid) {
  TTableDoc Doc;
  TRVTableRows& G = Doc.AddTable(6, 4)->Rows();
  uint32_t State = 777;
  const auto Next = [&](int N) {
    State = State * 1103515245u + 12345u;
    return static_cast<int>((State >> 8) % static_cast<uint32_t>(N));
  };
  for (int Step = 0; Step < 300; ++Step) {
    const int R = Next(G.Count()), C = Next(G.GetColCount());
    switch (Next(4)) {
      case 0:
        if (G.Count() < 12) G.InsertRows(Next(G.Count() + 1), 1, Next(G.Count() + 1) - 1, false);
        break;
      case 1:
        G.UnmergeCell(R, C, Next(2), Next(2));
        break;
      default:
        G.MergeCells(R, C, 1 + Next(2), 1 + Next(4), true, false);
        break;
    }
    ASSERT_EQ(G.CheckGrid(), "");
    GroupsOf(G);
    if (HasFailure()) return;
  }
  TTableDoc Broken;
  TRVTableRows& B = Broken.AddTable(3, 2)->Rows();
  ASSERT_TRUE(B.MergeCells(0, 1, 1, 2, true, false));
  B.GetRow(1)->ReleaseCell(0);
  ASSERT_NE(B.CheckGrid(), "");
  EXPECT_EQ(GroupsOf(B), "0-1 0-1 2-2!");
}

// Whether the columns decide the table's width, asked of the main cell of every slot.
bool WalkedAllColumnsFixed(const TRVTableRows& G) {
  for (int C = 0; C < G.GetColCount(); ++C) {
    bool Own = false, Percent = false, Ends = false;
    for (int R = 0; R < G.Count(); ++R) {
      int MR = 0, MC = 0;
      Own = Own || G.GetCell(R, C) != nullptr;
      const TRVTableCellData* M = G.GetMainCell(R, C, MR, MC);
      if (!M) continue;
      Percent = Percent || TableLen(M->BestWidth) < 0;
      Ends = Ends || (TableLen(M->BestWidth) > 0 && MC + M->SpannedCols - 1 == C);
    }
    if (!Own || Percent || !Ends) return false;
  }
  return true;
}

// Row Row holds a cell of its own ending at or above Last, asked of every slot of the row.
bool WalkedCellEndingWithin(const TRVTableRows& G, int Row, int Last) {
  for (int C = 0; C < G.GetRow(Row)->Count(); ++C)
    if (const TRVTableCellData* Cell = G.GetCell(Row, C); Cell && Row + Cell->SpannedRows - 1 <= Last) return true;
  return false;
}

// What the layout reads of the grid, found in one pass over the cells, against the walk over
// every slot: on grids that random editing leaves with random wished widths, and on a grid
// broken by hand.
TEST(TableGrid, LayoutQuestionsAreAnsweredAsTheWalkOverTheGrid) {
  uint32_t State = 4242;
  const auto Next = [&](int N) {
    State = State * 1103515245u + 12345u;
    return static_cast<int>((State >> 8) % static_cast<uint32_t>(N));
  };
  const auto Check = [](const TRVTableRows& G) {
    EXPECT_EQ(AllColumnsFixed(G), WalkedAllColumnsFixed(G)) << GridShape(G);
    const std::vector<int64_t> Ends = FirstCellEnds(G);
    ASSERT_EQ(Ends.size(), static_cast<size_t>(G.Count()));
    for (int R = 0; R < G.Count(); ++R)
      for (int Last = R; Last < G.Count(); ++Last)
        EXPECT_EQ(Ends[static_cast<size_t>(R)] <= Last, WalkedCellEndingWithin(G, R, Last))
            << "row " << R << " to " << Last << ": " << GridShape(G);
  };
  int Fixed = 0;
  for (int Table = 0; Table < 60; ++Table) {
    TTableDoc Doc;
    TRVTableRows& G = Doc.AddTable(1 + Next(5), 1 + Next(4))->Rows();
    for (int Step = 0; Step < 8; ++Step) {
      if (Next(2) == 0) G.MergeCells(Next(G.Count()), Next(G.GetColCount()), 1 + Next(3), 1 + Next(3), true, false);
      // Mostly pixel widths, so that some tables have their widths decided by the columns.
      G.ForEachCell([&](int, int, TRVTableCellData& Cell) {
        const int Kind = Next(12);
        Cell.BestWidth = Kind == 0 ? -30 : Kind == 1 ? 0 : 20 + Kind;
      });
      ASSERT_EQ(G.CheckGrid(), "");
      Check(G);
      Fixed += WalkedAllColumnsFixed(G) ? 1 : 0;
      if (HasFailure()) return;
    }
  }
  // Both answers occur among the grids.
  EXPECT_GT(Fixed, 0);
  EXPECT_LT(Fixed, 480);
  TTableDoc Broken;
  TRVTableRows& B = Broken.AddTable(3, 2)->Rows();
  ASSERT_TRUE(B.MergeCells(0, 1, 1, 2, true, false));
  B.ForEachCell([](int, int, TRVTableCellData& Cell) { Cell.BestWidth = 40; });
  B.GetRow(1)->ReleaseCell(0);
  ASSERT_NE(B.CheckGrid(), "");
  Check(B);
}

}  // namespace
}  // namespace quillamy::test
