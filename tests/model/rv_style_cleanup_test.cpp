/*
 * Builds small style sheets and documents, deletes the unused styles, and checks which styles
 * survive and how references to them are renumbered. A document collects usage through
 * MarkUsedStyles and then passes shift lists to RemapStyleIndices, so an item class that holds
 * style numbers has to take part in both calls. The table class here forwards both into its cells,
 * which is how nested documents are reached. The three flags of DeleteUnusedStyles select text,
 * paragraph and list styles, in that order.
 */
#include <gtest/gtest.h>

#include "model/rv_data.h"
#include "model/rv_list_info.h"
#include "model/rv_tab_item.h"
#include "tests/model/test_rv_data.h"

namespace quillamy::test {
namespace {

// Styles named t0.., p0.., l0.., none of them standard.
std::unique_ptr<TRVStyle> MakeSheet(int Texts, int Paras, int Lists) {
  // A new sheet brings styles of its own, so the collections are emptied first. After that the
  // digit in a name equals the style's original index, and the surviving names show which indices
  // were kept.
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  S->ListStyles().Clear();
  for (int I = 0; I < Texts; ++I) {
    auto* T = S->TextStyles().Add();
    T->SetStyleName("t" + std::to_string(I));
    // Standard styles survive the cleanup even when unused, so the flag must be off for a style to
    // be deletable.
    T->SetStandard(false);
  }
  for (int I = 0; I < Paras; ++I) {
    auto* P = S->ParaStyles().Add();
    P->SetStyleName("p" + std::to_string(I));
    P->SetStandard(false);
  }
  for (int I = 0; I < Lists; ++I) {
    auto* L = S->ListStyles().Add();
    L->SetStyleName("l" + std::to_string(I));
    L->SetStandard(false);
  }
  return S;
}

std::string Names(const TCustomRVInfos& C) {
  std::string S;
  for (int I = 0; I < C.Count(); ++I) S += (I ? "," : "") + C.Items(I)->GetStyleName();
  return S;
}

// A stand-in for a list marker: it uses the list style ListNo.
class TListUser : public TRVRectItemInfo {
 public:
  using TRVRectItemInfo::TRVRectItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TListUser>(); }
  void MarkUsedStyles(TRVIntegerList& T, TRVIntegerList& P, TRVIntegerList& L) override {
    TRVRectItemInfo::MarkUsedStyles(T, P, L);
    // The usage list has one entry per style and 1 means used. The range check keeps a stray
    // ListNo from writing outside the list.
    if (ListNo >= 0 && ListNo < L.Count()) L.SetItem(ListNo, 1);
  }
  void RemapStyleIndices(const TRVIntegerList& T, const TRVIntegerList& P, const TRVIntegerList& L) override {
    TRVRectItemInfo::RemapStyleIndices(T, P, L);
    // For a surviving style the entry is one more than the number of styles deleted before it.
    // With l1 gone, the entry for l2 is 2, so ListNo 2 becomes 2 - (2 - 1) = 1.
    if (ListNo >= 0 && ListNo < L.Count()) ListNo -= L[ListNo] - 1;
  }
  int32_t ListNo = 0;
};

// A table stand-in whose cells are marked and renumbered through the item's hooks.
class TCellsItem : public TTestTableItem {
 public:
  using TTestTableItem::TTestTableItem;
  void MarkUsedStyles(TRVIntegerList& T, TRVIntegerList& P, TRVIntegerList& L) override {
    TTestTableItem::MarkUsedStyles(T, P, L);
    for (auto& C : Cells) C->MarkStylesInUse(T, P, L);
  }
  void RemapStyleIndices(const TRVIntegerList& T, const TRVIntegerList& P, const TRVIntegerList& L) override {
    TTestTableItem::RemapStyleIndices(T, P, L);
    for (auto& C : Cells) C->UpdateStyles(T, P, L);
  }
};

// Keeps the text shift list handed to AfterDeleteStyles, so that a test can compare the raw
// numbers.
class TShiftRecorder : public TTestRVData {
 public:
  using TTestRVData::TTestRVData;
  void AfterDeleteStyles(const TRVIntegerList& T, const TRVIntegerList&, const TRVIntegerList&) override {
    for (int I = 0; I < T.Count(); ++I) TextShift.push_back(T[I]);
  }
  std::vector<int> TextShift;
};

TEST(StyleCleanup, TheDefaultTextStyleOfAParagraphIsRenumbered) {
  auto S = MakeSheet(5, 1, 0);
  // No item names style 4 directly. It survives because the third item takes the default style of
  // its paragraph.
  S->ParaStyles().Items(0)->DefStyleNo = 4;
  TShiftRecorder D(S.get());
  D.AddText("a", 0, 0);
  D.AddText("b", 3, 0);
  D.AddText("c", rvsDefStyle, 0);
  D.DeleteUnusedStyles(true, false, false);
  EXPECT_EQ(Names(S->TextStyles()), "t0,t3,t4");
  EXPECT_EQ(D.GetItem(0)->StyleNo, 0);
  EXPECT_EQ(D.GetItem(1)->StyleNo, 1);
  EXPECT_EQ(D.GetItem(2)->StyleNo, rvsDefStyle);
  EXPECT_EQ(S->ParaStyles().Items(0)->DefStyleNo, 2);
  EXPECT_EQ(D.GetItem(2)->ResolveStyleNo(S.get()), 2);  // still t4
  // t1 and t2 are deleted and get 0. t0 has nothing deleted before it and gets 1; t3 and t4 have
  // two deletions before them and get 3.
  EXPECT_EQ(D.TextShift, (std::vector<int>{1, 0, 0, 3, 3}));
}

TEST(StyleCleanup, ReferencesKeepStylesAliveAndBrokenOnesAreRepaired) {
  auto S = MakeSheet(7, 3, 0);
  auto& T = S->TextStyles();
  T.Items(3)->SetBaseStyleNo(1);  // used 3 -> base 1 -> base 2
  T.Items(1)->SetBaseStyleNo(2);
  T.Items(3)->NextStyleNo = 6;     // next 6 kept
  T.Items(6)->SetBaseStyleNo(40);  // beyond the collection: -1
  T.Items(5)->SetStandard(true);   // standard styles stay
  S->DefUnicodeStyle = 99;         // beyond: -1
  // No item uses p2, so this link alone keeps it. With p1 deleted, the link must move from 2 to 1.
  S->ParaStyles().Items(0)->NextParaNo = 2;
  S->ParaStyles().Items(2)->DefStyleNo = 77;  // hostile: no usage list is indexed by it
  TTestRVData D(S.get());
  D.AddText("x", 3, 0);
  auto Tab = std::make_unique<TRVTabItemInfo>(&D);
  // The text item added below is moved to style 1000, so this tab is what keeps t0. Only t4 has no
  // reference left.
  Tab->TextStyleNo = 0;
  D.AddItem("", std::move(Tab));
  D.AddText("bad", 0, 0);
  D.GetItem(2)->StyleNo = 1000;  // outside the lists: left alone
  D.GetItem(2)->ParaNo = 50;
  D.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(Names(T), "t0,t1,t2,t3,t5,t6");
  EXPECT_EQ(T.Items(3)->NextStyleNo, 5);
  EXPECT_EQ(T.Items(5)->GetBaseStyleNo(), -1);
  EXPECT_EQ(S->DefUnicodeStyle, -1);
  EXPECT_EQ(Names(S->ParaStyles()), "p0,p2");
  EXPECT_EQ(S->ParaStyles().Items(0)->NextParaNo, 1);
  EXPECT_EQ(S->ParaStyles().Items(1)->DefStyleNo, -1);
  EXPECT_EQ(D.GetItem(2)->StyleNo, 1000);
  EXPECT_EQ(D.GetItem(2)->ParaNo, 50);
}

TEST(StyleCleanup, NestedDocumentsListStylesAndTheUnicodeDefault) {
  auto S = MakeSheet(4, 3, 4);
  S->DefUnicodeStyle = 3;
  S->ListStyles().Items(2)->SetBaseStyleNo(0);
  TTestRVData D(S.get());
  D.AddText("top", 0, 0);
  auto Table = std::make_unique<TCellsItem>(&D);
  Table->Cells.push_back(std::make_unique<TTestRVData>());
  Table->Adopt(&D);
  Table->Cells[0]->AddText("cell", 2, 2);
  auto Marker = std::make_unique<TListUser>(Table->Cells[0].get());
  Marker->ListNo = 2;
  Table->Cells[0]->AddItem("", std::move(Marker));
  // The document takes over the unique_ptr, but the object stays where it is, so this pointer
  // remains valid for the checks after the cleanup.
  auto* Cells = Table.get();
  D.AddItem("", std::move(Table));
  D.DeleteUnusedStyles(true, true, true);
  EXPECT_EQ(Names(S->TextStyles()), "t0,t2,t3");
  // No item uses t3; the Unicode default keeps it, and the loss of t1 moves it from 3 to 2.
  EXPECT_EQ(S->DefUnicodeStyle, 2);
  EXPECT_EQ(Names(S->ParaStyles()), "p0,p2");
  EXPECT_EQ(Names(S->ListStyles()), "l0,l2");
  TCustomRVData& Cell = *Cells->Cells[0];
  EXPECT_EQ(Cell.GetItem(0)->StyleNo, 1);
  EXPECT_EQ(Cell.GetItem(0)->ParaNo, 1);
  EXPECT_EQ(static_cast<TListUser*>(Cell.GetItem(1))->ListNo, 1);
  // l0 is kept only as the base of l2, and its index does not change because nothing before it was
  // deleted.
  EXPECT_EQ(S->ListStyles().Items(1)->GetBaseStyleNo(), 0);

  // Collections that are not cleaned keep everything.
  auto S2 = MakeSheet(3, 2, 0);
  TTestRVData E(S2.get());
  E.AddText("e", 0, 0);
  E.DeleteUnusedStyles(false, true, false);
  EXPECT_EQ(S2->TextStyles().Count(), 3);
  EXPECT_EQ(Names(S2->ParaStyles()), "p0");
}

}  // namespace
}  // namespace quillamy::test
