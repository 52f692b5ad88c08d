// A table's cells as documents of the viewer on the headless host: a click in a cell finds the
// cell's item, search goes through the cells in document order, hyperlinks in cells are live.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_bullet_item.h"
#include "model/rv_clipboard_formats.h"
#include "platform/base/exceptions.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_item.h"
#include "tests/layout/layout_test_doc.h"

namespace quillamy {
namespace {

// Item 0 "before text"; item 1 a 2x2 table: "alpha" | "beta word" / the hyperlink "cell link" |
// "word gamma"; item 2 "after word"; item 3 the hyperlink "root link". Characters are 12
// pixels wide.
struct TableViewer {
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{400, 300};
  TRVTableItemInfo* Table = nullptr;
  std::vector<int> Jumps, Moves;
  std::vector<std::string> DblWords;
  // LinesBefore lines "line" come first (then item numbers move on by as many).
  explicit TableViewer(int LinesBefore = 0) {
    RegisterEngine();
    Viewer.SetStyle(Style.get());
    TViruZoviRVData& Data = D();
    for (int I = 0; I < LinesBefore; ++I) Data.AddText("line", 0, 0);
    Data.AddText("before text", 0, 0);
    auto T = TRVTableItemInfo::CreateSized(2, 2, &Data);
    Table = T.get();
    const char* Texts[] = {"alpha", "beta word", "cell link", "word gamma"};
    for (int I = 0; I < 4; ++I) {
      TRVTableCellData* C = Table->GetCell(I / 2, I % 2);
      C->Clear();
      C->AddText(Texts[I], I == 2 ? 2 : 0, 0);
    }
    T->ParaNo = 0;
    Data.AddItem(std::string(), std::move(T));
    Data.AddText("after word", 0, 0);
    Data.AddText("root link", 2, 0);
    Viewer.OnJump = [this](TCustomViruZovi*, int Id) { Jumps.push_back(Id); };
    Viewer.OnRVMouseMove = [this](TCustomViruZovi*, int Id) { Moves.push_back(Id); };
    Viewer.OnRVDblClick = [this](TCustomViruZovi*, const std::string& W, int32_t) { DblWords.push_back(W); };
    Host.Attach(&Viewer);
    Viewer.Format();
  }
  ~TableViewer() { Host.Detach(); }
  TViruZoviRVData& D() { return *Viewer.RVData(); }
  // The client point on the left half of character Char (0-based) of item ItemNo of Data.
  TPoint At(TCustomRVFormattedData& Data, int ItemNo, int Char) {
    int32_t OX = 0, OY = 0;
    Data.GetOrigin(OX, OY);
    const TRVDrawLineInfo* L = Data.DrawItems[Data.FindFirstDrawItemOfItem(ItemNo)];
    return {OX + L->Left + Char * 12 + 3 - D().GetHOffs(), OY + L->Top + 3 - D().GetVOffs()};
  }
  void Down(TPoint P, TShiftState Shift = 0) {
    Host.CursorPos = P;
    Host.Client()->HostMouseDown(mbLeft, Shift | ssLeft, P.X, P.Y);
  }
  void Move(TPoint P) {
    Host.CursorPos = P;
    Host.Client()->HostMouseMove(0, P.X, P.Y);
  }
  void Up(TPoint P) {
    Host.CursorPos = P;
    Host.Client()->HostMouseUp(mbLeft, 0, P.X, P.Y);
  }
  // "cell R,C s-e" or "doc s-e": where the selection is, as stored (not normalized).
  std::string Selection() {
    std::ostringstream Out;
    int S, SO, E, EO;
    if (auto* Cell = dynamic_cast<TRVTableCellData*>(D().GetActiveSubData())) {
      int R = -1, C = -1;
      Table->GetCellPosition(Cell, R, C);
      Cell->GetSelectionBoundsNoCaret(S, SO, E, EO, false);
      Out << "cell " << R << "," << C << " ";
    } else {
      D().GetSelectionBoundsNoCaret(S, SO, E, EO, false);
      Out << "doc ";
    }
    Out << S << "." << SO << "-" << E << "." << EO;
    return Out.str();
  }
};

TEST(TableSubDocuments, AClickInACellFindsTheCellsItem) {
  TableViewer T;
  TRVTableCellData* Cell = T.Table->GetCell(1, 1);
  // Character 5 of "word gamma" is the g.
  const TPoint P = T.At(*Cell, 0, 5);
  std::string Word;
  TCustomRVFormattedData* Data = nullptr;
  int WordOffs = 0, ItemNo = -1, ItemOffs = 0;
  int32_t StyleNo = -1;
  ASSERT_TRUE(T.D().HitTestItem(Word, P.X, P.Y, Data, WordOffs, ItemNo, StyleNo));
  EXPECT_EQ(Data, Cell);
  EXPECT_EQ(ItemNo, 0);
  EXPECT_EQ(Word, "gamma");
  EXPECT_EQ(WordOffs, 6);
  EXPECT_EQ(StyleNo, 0);

  bool OnBorder = true;
  T.D().FindItemAtPos(P.X + T.D().GetHOffs(), P.Y + T.D().GetVOffs(), OnBorder, false, ItemOffs, ItemNo, Data);
  EXPECT_EQ(Data, Cell);
  EXPECT_FALSE(OnBorder);
  EXPECT_EQ(ItemNo, 0);
  EXPECT_EQ(ItemOffs, 6);

  // The table's own spacing around the cells: the table item itself, on a sub-document border.
  const TRVDrawLineInfo* TableLine = T.D().DrawItems[T.D().FindFirstDrawItemOfItem(1)];
  const TPoint Edge{TableLine->Left + 1, TableLine->Top + 1};
  T.D().FindItemAtPos(Edge.X, Edge.Y, OnBorder, false, ItemOffs, ItemNo, Data);
  EXPECT_EQ(Data, &T.D());
  EXPECT_EQ(ItemNo, 1);
  EXPECT_TRUE(OnBorder);
  ASSERT_TRUE(T.D().HitTestItem(Word, Edge.X, Edge.Y, Data, WordOffs, ItemNo, StyleNo));
  EXPECT_EQ(Data, &T.D());
  EXPECT_EQ(ItemNo, 1);
  EXPECT_EQ(StyleNo, rvsTable);

  // A double click selects the word inside the cell and reports it.
  T.Down(P);
  T.Up(P);
  T.Host.Client()->HostDblClick();
  T.Down(P, ssDouble);
  T.Up(P);
  EXPECT_EQ(T.DblWords, std::vector<std::string>{"gamma"});
  int S, SO, E, EO;
  Cell->GetSelectionBoundsNoCaret(S, SO, E, EO, true);
  EXPECT_EQ(std::vector<int>({S, SO, E, EO}), std::vector<int>({0, 6, 0, 11}));
}

TEST(TableSubDocuments, SearchGoesThroughTheCellsInDocumentOrder) {
  TableViewer T;
  const auto Find = [&](bool Down) {
    return T.D().SearchText(Down, false, false, u"word") ? T.Selection() : std::string("none");
  };
  EXPECT_EQ(Find(true), "cell 0,1 0.6-0.10");
  EXPECT_EQ(T.D().GetActiveSubItem(), T.Table);
  // Copying takes the find from the cell.
  RegisterRVClipboardFormats();
  T.Viewer.SetOptions(T.Viewer.GetOptions() | rvoAutoCopyUnicodeText);
  ASSERT_TRUE(T.Viewer.CopyDefault());
  ASSERT_NE(T.Host.Clipboard().GetData().Get(CF_UNICODETEXT), nullptr);
  EXPECT_EQ(*T.Host.Clipboard().GetData().Get(CF_UNICODETEXT), test::U(u"word") + std::string(2, '\0'));
  EXPECT_EQ(Find(true), "cell 1,1 0.1-0.5");
  EXPECT_FALSE(T.Table->GetCell(0, 1)->SelectionExists(false, false));
  // After the table: the chosen cell is released with its selection.
  EXPECT_EQ(Find(true), "doc 2.7-2.11");
  EXPECT_EQ(T.D().GetActiveSubItem(), nullptr);
  EXPECT_EQ(T.Table->ChosenRow, -1);
  EXPECT_FALSE(T.Table->GetCell(1, 1)->SelectionExists(false, false));
  EXPECT_EQ(Find(true), "none");
  EXPECT_EQ(Find(false), "cell 1,1 0.5-0.1");
  EXPECT_EQ(Find(false), "cell 0,1 0.10-0.6");
  EXPECT_EQ(Find(false), "none");
  // Case and whole words hold inside cells as everywhere.
  EXPECT_TRUE(T.D().SearchText(true, true, true, u"gamma"));
  EXPECT_EQ(T.Selection(), "cell 1,1 0.6-0.11");
}

TEST(TableSubDocuments, HyperlinksInCellsAreLive) {
  TableViewer T;
  TViruZoviRVData& D = T.D();
  TRVTableCellData* Cell = T.Table->GetCell(1, 0);
  // The cell's hyperlink is numbered before the one after the table; its area is where the
  // cell shows it, in the document's coordinates.
  ASSERT_EQ(D.Jumps.size(), 2u);
  EXPECT_EQ(D.Jumps[0]->RVData, Cell);
  EXPECT_EQ(D.Jumps[0]->Id, 0);
  EXPECT_EQ(D.Jumps[1]->RVData, &D);
  EXPECT_EQ(D.Jumps[1]->Id, 1);
  int32_t OX = 0, OY = 0;
  Cell->GetOrigin(OX, OY);
  EXPECT_EQ(D.Jumps[0]->Left, OX + Cell->DrawItems[0]->Left);
  EXPECT_EQ(D.Jumps[0]->Top, OY + Cell->DrawItems[0]->Top);
  EXPECT_EQ(D.GetJumpItemNo(0), 0);
  EXPECT_EQ(D.GetJumpItemNo(1), 3);
  EXPECT_EQ(Cell->GetItem(0)->JumpIndex, 0);
  EXPECT_EQ(D.GetItem(3)->JumpIndex, 1);

  const TPoint Link = T.At(*Cell, 0, 2);
  T.Move(Link);
  T.Move(TPoint{Link.X + 12, Link.Y});
  EXPECT_EQ(T.Moves, std::vector<int>{0});
  T.Down(Link);
  T.Up(Link);
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  const TPoint Away = T.At(D, 0, 1);
  T.Move(Away);
  EXPECT_EQ(T.Moves, std::vector<int>({0, -1}));
  // Pressed on the cell's link, released elsewhere: no jump.
  T.Down(Link);
  T.Up(Away);
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  const TPoint RootLink = T.At(D, 3, 1);
  T.Down(RootLink);
  T.Up(RootLink);
  EXPECT_EQ(T.Jumps, std::vector<int>({0, 1}));
}

// Tab walks the hot items of the cells in row order, then goes on after the table; Shift+Tab
// walks back the same way.
TEST(TableSubDocuments, TabWalksTheHotItemsOfTheCells) {
  TableViewer T;
  TViruZoviRVData& D = T.D();
  TRVTableCellData* First = T.Table->GetCell(0, 1);
  for (TRVTableCellData* Cell : {First, T.Table->GetCell(1, 0)}) {
    Cell->Clear();
    Cell->AddItem("", std::make_unique<TRVHotspotItemInfo>(Cell));
  }
  D.AddItem("", std::make_unique<TRVHotspotItemInfo>(&D));
  T.Viewer.Format();
  auto Tab = [&](TShiftState Shift) {
    uint16_t Key = VK_TAB;
    T.Host.Client()->HostKeyDown(Key, Shift);
    std::ostringstream Out;
    Out << D.FocusedItemNo << ":";
    if (D.FocusedData == &D)
      Out << "doc";
    else if (auto* Cell = dynamic_cast<TRVTableCellData*>(D.FocusedData)) {
      int R = -1, C = -1;
      T.Table->GetCellPosition(Cell, R, C);
      Out << "cell " << R << "," << C;
    }
    Out << "." << D.FocusedDataItemNo;
    return Out.str();
  };
  EXPECT_EQ(Tab(0), "1:cell 0,1.0");
  EXPECT_EQ(T.Table->FocusedRow, 0);
  EXPECT_EQ(Tab(0), "1:cell 1,0.0");
  EXPECT_EQ(Tab(0), "4:doc.4");
  EXPECT_EQ(T.Table->FocusedRow, -1);  // the table let the focus go
  EXPECT_EQ(Tab(ssShift), "1:cell 1,0.0");
  EXPECT_EQ(Tab(ssShift), "1:cell 0,1.0");
  EXPECT_EQ(T.Table->FocusedCol, 1);
  TCustomRVItemInfo* Item = T.Table;
  Item->DropFocus();
  EXPECT_EQ(T.Table->FocusedRow, -1);
  EXPECT_EQ(First->FocusedItemNo, -1);
  // Position 4 and 5 stores walk the cells in the same order.
  std::unique_ptr<TRVStoreSubRVData> Store = std::make_unique<TRVTableStoreSubRVData>(0, 1);
  EXPECT_EQ(Item->GetSubRVData(Store, 4), T.Table->GetCell(1, 0));
  EXPECT_EQ(Item->GetSubRVData(Store, 5), First);
  EXPECT_EQ(Item->GetSubRVData(Store, 5), T.Table->GetCell(0, 0));
  EXPECT_EQ(Item->GetSubRVData(Store, 5), nullptr);
}

TEST(TableSubDocuments, CellsAreDocumentsOfTheirRows) {
  TableViewer T;
  TRVTableCellData* Cell = T.Table->GetCell(1, 1);
  EXPECT_EQ(Cell->GetList(), T.Table->Rows().GetRow(1));
  EXPECT_EQ(T.Table->Rows().GetRow(1)->GetHolderData(), &T.D());
  EXPECT_EQ(Cell->GetParentData(), &T.D());
  EXPECT_EQ(Cell->GetAbsoluteRootData(), &T.D());
  // The flags are the row's: a space at a wrap is absorbed, the mouse is not confined.
  EXPECT_EQ(Cell->GetFlags(), 0x0412);
  EXPECT_THROW(Cell->SetFlags(0), EViruZoviError);
  EXPECT_EQ(Cell->GetLeftMargin(), 0);
  EXPECT_EQ(Cell->GetFirstVisibleItemNo(), 0);
  // Document coordinates: the table's place plus the cell's place and padding.
  const TRVDrawLineInfo* TableLine = T.D().DrawItems[T.D().FindFirstDrawItemOfItem(1)];
  int32_t OX = 0, OY = 0;
  Cell->GetOrigin(OX, OY);
  EXPECT_EQ(OX, TableLine->Left + Cell->Left + T.Table->CellPadding);
  EXPECT_EQ(OY, TableLine->Top + Cell->Top + T.Table->CellPadding + Cell->GetVShift());
}

TEST(TableSubDocuments, ScrolledAndNestedDocumentsAreFound) {
  // Twenty lines above the table push it below the window.
  TableViewer T(20);
  TViruZoviRVData& D = T.D();
  // A table inside cell (0, 0), after its "alpha".
  TRVTableCellData* Outer = T.Table->GetCell(0, 0);
  auto Inner = TRVTableItemInfo::CreateSized(1, 1, Outer);
  TRVTableItemInfo* InnerTable = Inner.get();
  InnerTable->GetCell(0, 0)->Clear();
  InnerTable->GetCell(0, 0)->AddText("inner word", 0, 0);
  Inner->ParaNo = 0;
  Outer->AddItem(std::string(), std::move(Inner));
  T.Table->Changed();
  T.Viewer.Format();
  int32_t OX = 0, OY = 0;
  T.Table->GetCell(1, 1)->GetOrigin(OX, OY);
  ASSERT_GT(OY, 300);

  // The find in the nested cell is chosen in both tables and scrolled into view.
  ASSERT_TRUE(D.SearchText(true, false, false, u"word"));
  TRVTableCellData* Deep = InnerTable->GetCell(0, 0);
  EXPECT_EQ(D.GetActiveSubData(), Outer);
  EXPECT_EQ(Outer->GetActiveSubData(), Deep);
  int S, SO, E, EO;
  Deep->GetSelectionBoundsNoCaret(S, SO, E, EO, false);
  EXPECT_EQ(std::vector<int>({S, SO, E, EO}), std::vector<int>({0, 7, 0, 11}));
  EXPECT_GT(D.GetVOffs(), 0);
  int32_t DX = 0, DY = 0;
  Deep->GetOrigin(DX, DY);
  EXPECT_GE(DY, D.GetVOffs());
  EXPECT_LE(DY + Deep->DrawItems[0]->Height, D.GetVOffs() + 300);
  // The next find leaves the nested table for the next cell and releases the nested choice.
  EXPECT_TRUE(D.SearchText(true, false, false, u"word"));
  EXPECT_EQ(T.Selection(), "cell 0,1 0.6-0.10");
  EXPECT_EQ(InnerTable->ChosenRow, -1);
  EXPECT_FALSE(Deep->SelectionExists(false, false));

  // Client points of the scrolled window find the nested cell's word.
  const TPoint P = T.At(*Deep, 0, 7);
  ASSERT_GT(P.Y, 0);
  std::string Word;
  TCustomRVFormattedData* Data = nullptr;
  int WordOffs = 0, ItemNo = -1, ItemOffs = 0;
  int32_t StyleNo = -1;
  ASSERT_TRUE(D.HitTestItem(Word, P.X, P.Y, Data, WordOffs, ItemNo, StyleNo));
  EXPECT_EQ(Data, Deep);
  EXPECT_EQ(Word, "word");
  bool OnBorder = true;
  D.FindItemAtPos(P.X + D.GetHOffs(), P.Y + D.GetVOffs(), OnBorder, false, ItemOffs, ItemNo, Data);
  EXPECT_EQ(Data, Deep);
  EXPECT_EQ(ItemOffs, 8);
}

// The editing hooks an editor's data implements: this viewer's data records what reaches it.
class THookData : public TViruZoviRVData {
 public:
  using TViruZoviRVData::TViruZoviRVData;
  std::vector<std::string> Calls;
  void DoItemStyleConversion(int32_t StyleNo, int UserData, int32_t& NewStyleNo) override {
    Calls.push_back("convert " + std::to_string(StyleNo) + " " + std::to_string(UserData));
    NewStyleNo = StyleNo + UserData;
  }
  void AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                         const TRVIntegerList& ListShift) override {
    Calls.push_back("renumber " + std::to_string(TextShift.Count()) + " " + std::to_string(ParaShift.Count()) + " " +
                    std::to_string(ListShift.Count()));
    TViruZoviRVData::AfterDeleteStyles(TextShift, ParaShift, ListShift);
  }
};

class THookViewer : public TViruZovi {
 public:
  THookViewer() { InitData(); }
  THookData& Hooks() { return static_cast<THookData&>(*RVData()); }

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override { return std::make_unique<THookData>(this); }
};

TEST(TableEditingHooks, StyleConversionOfACellGoesToTheRoot) {
  RegisterTableItemKind();
  auto Style = test::MakeLayoutStyle();
  THookViewer Viewer;
  Viewer.SetStyle(Style.get());
  auto T = TRVTableItemInfo::CreateSized(1, 1, Viewer.RVData());
  TRVTableCellData* Cell = T->GetCell(0, 0);
  T->ParaNo = 0;
  Viewer.RVData()->AddItem(std::string(), std::move(T));
  int32_t NewStyleNo = -1;
  Cell->DoItemStyleConversion(3, 4, NewStyleNo);
  EXPECT_EQ(NewStyleNo, 7);
  EXPECT_EQ(Viewer.Hooks().Calls, std::vector<std::string>{"convert 3 4"});

  // A plain viewer's own data converts nothing.
  TViruZovi Plain;
  NewStyleNo = 5;
  Plain.RVData()->DoItemStyleConversion(3, 4, NewStyleNo);
  EXPECT_EQ(NewStyleNo, 5);
}

TEST(TableEditingHooks, RenumberedStylesReachAnOpenInplaceEditor) {
  TViruZovi Viewer;
  THookViewer Editor;
  const TRVIntegerList Text = TRVIntegerList::CreateEx(3, 0), Para = TRVIntegerList::CreateEx(2, 0), List;
  // Registered but not open (no active sub-document): nothing reaches it.
  Viewer.InplaceEditor = &Editor;
  Viewer.RVData()->AfterDeleteStyles(Text, Para, List);
  EXPECT_TRUE(Editor.Hooks().Calls.empty());
  Viewer.ActiveSubData = Editor.RVData();
  Viewer.RVData()->AfterDeleteStyles(Text, Para, List);
  EXPECT_EQ(Editor.Hooks().Calls, std::vector<std::string>{"renumber 3 2 0"});
  Viewer.ActiveSubData = nullptr;
  Viewer.InplaceEditor = nullptr;
}

TEST(TableEditingHooks, OriginInTheOutermostControl) {
  TableViewer T;
  int32_t X = -1, Y = -1, EX = -2, EY = -2;
  T.D().GetOrigin(X, Y);
  T.D().GetOriginEx(EX, EY);
  EXPECT_EQ(EX, X);
  EXPECT_EQ(EY, Y);
  for (int I = 0; I < 4; ++I) {
    TRVTableCellData* C = T.Table->GetCell(I / 2, I % 2);
    C->GetOrigin(X, Y);
    C->GetOriginEx(EX, EY);
    EXPECT_EQ(EX, X) << I;
    EXPECT_EQ(EY, Y) << I;
    EXPECT_GT(X + Y, 0) << I;
  }
}

}  // namespace
}  // namespace quillamy
