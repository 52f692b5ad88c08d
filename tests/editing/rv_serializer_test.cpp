// The spell checker's view of a document with tables: one serial per item, depth first.
#include "editing/rv_serializer.h"

#include <gtest/gtest.h>

#include "tests/model/test_rv_data.h"

namespace quillamy {
namespace {

using test::TFakeKinds;
using test::TTestRVData;
using test::TTestTableItem;

// A table of cells holding the given texts (one item each), appended to D.
TTestTableItem* AddTable(TTestRVData& D, const std::vector<std::vector<std::string>>& Cells) {
  auto Table = std::make_unique<TTestTableItem>(&D);
  for (const auto& Texts : Cells) {
    auto Cell = std::make_unique<TTestRVData>();
    for (const std::string& T : Texts) Cell->AddText(T, 0, 0);
    Table->Cells.push_back(std::move(Cell));
  }
  Table->Adopt(&D);
  TTestTableItem* Result = Table.get();
  D.AddItem("", std::move(Table));
  return Result;
}

// "text:serial" of the position, "T:serial" on a table item.
std::string Where(TRVSerializer& S) {
  TCustomRVData* D = nullptr;
  int I = -1;
  S.GetCurrentPosition(D, I);
  if (I < 0) return "-:" + std::to_string(S.GetCurrentSerial());
  const std::string Name = dynamic_cast<TTestTableItem*>(D->GetItem(I)) ? "T" : D->GetItemTextA(I);
  return Name + ":" + std::to_string(S.GetCurrentSerial());
}

std::string Walk(TRVSerializer& S, bool Forward) {
  std::string R;
  while (Forward ? S.Next() : S.Prev()) R += (R.empty() ? "" : " ") + Where(S);
  return R;
}

// A, T(x, y | z), B.
struct TDoc {
  TDoc() {
    D.AddText("A", 0, 0);
    T = AddTable(D, {{"x", "y"}, {"z"}});
    D.AddText("B", 0, 0);
  }
  TFakeKinds Kinds;
  TTestRVData D;
  TTestTableItem* T;
};

TEST(Serializer, NumbersItemsDepthFirstForwardAndBack) {
  TDoc Doc;
  TRVSerializer S(&Doc.D);
  EXPECT_EQ(S.GetCurrentSerial(), -1);
  EXPECT_EQ(Walk(S, true), "A:0 x:2 y:3 z:4 B:5");
  EXPECT_TRUE(S.AtEnd());
  // Right after the end, Prev stays on the last item.
  EXPECT_TRUE(S.Prev());
  EXPECT_EQ(Where(S), "B:5");
  EXPECT_EQ(Walk(S, false), "z:4 y:3 x:2 T:1 A:0");
  EXPECT_EQ(S.GetCurrentSerial(), -1);
}

TEST(Serializer, PositionsBySerialAndByItem) {
  TDoc Doc;
  TRVSerializer S(&Doc.D);
  struct TCase {
    int Serial;
    bool Found;
    std::string Where;
  };
  // A table's own serial (1) lands on its first cell's first item once the walk passed it.
  const TCase Cases[] = {{5, true, "B:5"}, {1, true, "x:2"},  {0, true, "A:0"}, {4, true, "z:4"},
                         {3, true, "y:3"}, {9, false, "B:5"}, {2, true, "x:2"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(S.SetSerial(C.Serial), C.Found) << C.Serial;
    EXPECT_EQ(Where(S), C.Where) << C.Serial;
  }
  // The walk has passed the table: positioning on it rests on the table item itself.
  ASSERT_TRUE(S.SetSerial(5));
  EXPECT_TRUE(S.SetPosition(&Doc.D, 1));
  EXPECT_EQ(Where(S), "T:1");
  // From the fresh state, forward onto the table item: the cells' entries go with the step.
  TRVSerializer F(&Doc.D);
  EXPECT_TRUE(F.SetPosition(&Doc.D, 1));
  EXPECT_EQ(Where(F), "T:1");
  EXPECT_EQ(F.EntryCount(), 1);
  EXPECT_TRUE(F.Prev());
  EXPECT_EQ(Where(F), "A:0");
  // Positions of cells.
  TRVSerializer C(&Doc.D);
  EXPECT_TRUE(C.SetPosition(Doc.T->Cells[1].get(), 0));
  EXPECT_EQ(Where(C), "z:4");
  EXPECT_EQ(C.GetSerialOf(Doc.T->Cells[0].get(), 1), 3);
  EXPECT_EQ(C.GetSerialOf(&Doc.D, 0), 0);
}

TEST(Serializer, FreshEmptyAndRewoundStates) {
  TFakeKinds Kinds;
  TTestRVData Empty;
  TRVSerializer E(&Empty);
  EXPECT_FALSE(E.Next());
  EXPECT_TRUE(E.AtEnd());

  TDoc Doc;
  TRVSerializer S(&Doc.D);
  EXPECT_EQ(S.GetSerialOf(&Doc.D, 0), -1);
  ASSERT_TRUE(S.SetSerial(4));
  EXPECT_TRUE(S.SetSerial(-1));  // the fresh state is where serial -1 is
  EXPECT_EQ(S.EntryCount(), 1);
  EXPECT_EQ(S.GetCurrentSerial(), -1);
  EXPECT_EQ(S.GetSerialOf(&Doc.D, 0), -1);
  EXPECT_EQ(S.GetSerialOf(Doc.T->Cells[0].get(), 0), -1);
}

TEST(Serializer, ADocumentEndingInATableEndsOnItsLastCellWithoutInternalErrors) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddText("A", 0, 0);
  AddTable(D, {{"x"}, {}, {"z"}, {}});  // empty cells take no serial
  TRVSerializer S(&D);
  EXPECT_EQ(Walk(S, true), "A:0 x:2 z:3");
  EXPECT_EQ(Where(S), "z:3");
  EXPECT_TRUE(S.Prev());
  EXPECT_EQ(Where(S), "z:3");
  EXPECT_EQ(Walk(S, false), "x:2 T:1 A:0");
  // Positioning past the end keeps the place.
  EXPECT_FALSE(S.SetSerial(17));
  EXPECT_EQ(Where(S), "z:3");
  EXPECT_NO_THROW(S.Prev());
}

TEST(Serializer, NestedTablesAreWalkedInsideTheirCells) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddText("A", 0, 0);
  // T1: cell a holds x and the table T2 (cell: y); cell b holds z.
  auto T1 = std::make_unique<TTestTableItem>(&D);
  auto CellA = std::make_unique<TTestRVData>();
  CellA->AddText("x", 0, 0);
  AddTable(*CellA, {{"y"}});
  T1->Cells.push_back(std::move(CellA));
  auto CellB = std::make_unique<TTestRVData>();
  CellB->AddText("z", 0, 0);
  T1->Cells.push_back(std::move(CellB));
  T1->Adopt(&D);
  D.AddItem("", std::move(T1));
  D.AddText("B", 0, 0);
  TRVSerializer S(&D);
  EXPECT_EQ(Walk(S, true), "A:0 x:2 y:4 z:5 B:6");
  EXPECT_TRUE(S.Prev());
  EXPECT_EQ(Walk(S, false), "z:5 y:4 T:3 x:2 T:1 A:0");
  EXPECT_EQ(Walk(S, true), "A:0 x:2 y:4 z:5 B:6");
  EXPECT_TRUE(S.SetSerial(3));
  EXPECT_EQ(Where(S), "y:4");
}

}  // namespace
}  // namespace quillamy
