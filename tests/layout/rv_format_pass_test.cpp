// Whole passes: resolution scaling, the second pass a scroll bar causes, tail-only passes,
// the faults of a pass (an exception, shared items, overflowing justified lines) and real
// fonts on two kinds of canvas.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "layout/rv_formatted_data.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_tab_item.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy::test {
namespace {

int AddBulletList(TLayoutDoc& D, int32_t FirstIndent) {
  TRVListInfo* L = D.Style->ListStyles().Add();
  TRVListLevel* V = L->Levels().Add();
  V->ListType = rvlstBullet;
  V->LeftIndent = 0;
  V->MarkerIndent = 0;
  V->FirstIndent = FirstIndent;
  return D.Style->ListStyles().Count() - 1;
}

// Paragraphs of every kind the line formatter treats apart.
void FillMixed(TLayoutDoc& D) {
  int J = 0;
  D.AddPara(J).Alignment = rvaJustify;
  int C = 0;
  D.AddPara(C).Alignment = rvaCenter;
  D.Data->AddTextRaw("aaaa bbbbbb cc d eeeeeeeeeeeeeee", 0, 0, 0);
  D.Data->AddTextRaw("a b c d e f g h i j k l m n o", 0, J, 0);
  D.Data->AddTextRaw("xy zz", 3, C, 0);
  D.Data->AddTextRaw(U(u"\u0436\u0436\u0436 \u0436\u0436 \u0436\u0436\u0436\u0436\u0436\u0436"), 1, -1, 0);
  D.Data->AddBreak();
  D.Data->AddTextRaw("link text here", 2, 0, 0);
}

TEST(FormatPass, DoubleResolutionDoublesHorizontalGeometry) {
  TLayoutDoc A(96, 120), B(192, 240);
  FillMixed(A);
  FillMixed(B);
  A.Data->FormatAll();
  B.Data->FormatAll();
  ASSERT_EQ(A.Data->DrawItems.Count(), B.Data->DrawItems.Count());
  for (int I = 0; I < A.Data->DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* X = A.Data->DrawItems[I];
    const TRVDrawLineInfo* Y = B.Data->DrawItems[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(Y->ItemNo, X->ItemNo);
    EXPECT_EQ(Y->Offs, X->Offs);
    EXPECT_EQ(Y->Length, X->Length);
    EXPECT_EQ(Y->FromNewLine, X->FromNewLine);
    EXPECT_EQ(Y->Left, 2 * X->Left);
    EXPECT_EQ(Y->Width, 2 * X->Width);
    EXPECT_EQ(Y->SpaceBefore, 2 * X->SpaceBefore);
    // Font heights round on their own; the break is exactly twice as high plus one.
    EXPECT_NEAR(Y->Top, 2 * X->Top, 4 * (1 + I / 4));
  }
  EXPECT_EQ(B.Data->TextWidth, 2 * A.Data->TextWidth);
}

TEST(FormatPass, AScrollBarThatAppearsMeansASecondPassAtTheNarrowerWidth) {
  TLayoutDoc D(96, 144), Narrow(96, 120);
  for (TLayoutDoc* X : {&D, &Narrow})
    for (int I = 0; I < 4; ++I) X->Data->AddTextRaw("aaaa bbbb cccc dddd", 0, 0, 0);
  D.Data->ClientHeight = 50;
  D.Data->VScrollBarWidth = 24;
  D.Data->FormatAll();
  Narrow.Data->FormatAll();
  EXPECT_TRUE(D.Data->VScrollBarVisible);
  EXPECT_EQ(D.Data->LayoutPasses, 2);
  EXPECT_EQ(D.Data->TextWidth, 120);
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Narrow.Data));
  EXPECT_FALSE(D.Data->IsFormatting());
}

TEST(FormatPass, TailOnlyAppendsBelowAndMatchesAFullPass) {
  TLayoutDoc D(96, 120), Full(96, 120);
  for (TLayoutDoc* X : {&D, &Full}) {
    X->Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
    X->Style->ParaStyles().GetItem(0)->SpaceAfter = 3;
    X->Style->ParaStyles().GetItem(0)->SpaceBefore = 2;
  }
  D.Data->ClientHeight = 30;
  D.Data->Options = rvoScrollToEnd;
  D.Data->FormatAll();
  const TRVDrawLineInfo* Kept = D.Data->DrawItems[0];
  for (TLayoutDoc* X : {&D, &Full}) {
    X->Data->AddTextRaw("cccc dddd eeee", 0, 0, 0);
    X->Data->AddTextRaw("ff", 2, -1, 0);
  }
  D.Data->Format({.OnlyTail = true});
  Full.Data->FormatAll();
  EXPECT_EQ(D.Data->DrawItems[0], Kept);
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Full.Data));
  EXPECT_EQ(D.Data->LastFormattedItemNo, 2);
  EXPECT_EQ(D.Data->VOffs, D.Data->DocumentHeight - D.Data->ClientHeight);
}

// Fault: an overflowing justified line (a marker wider than the line keeps the space after
// it) must not get a negative justification space.
TEST(FormatPass, AnOverflowingJustifiedLineGetsNoNegativeSpace) {
  TLayoutDoc D(96, 60);
  int J = 0;
  D.AddPara(J).Alignment = rvaJustify;
  const int List = AddBulletList(D, 100);
  D.Data->MaxTextWidth = 40;
  D.Data->AddTextRaw(" aa bb", 0, J, 0);
  D.Data->SetListMarker(0, List, 0, 1, J, false);
  D.Data->FormatAll();
  for (int I = 0; I < D.Data->DrawItems.Count(); ++I) EXPECT_GE(D.Data->DrawItems[I]->SpaceBefore, 0) << I;
}

// Fault: measuring a list marker gave the canvas the resolution of the marker's font, so on a
// device of another resolution (a printer, a PDF page) the text after the first list marker
// was laid out at the screen's size.
TEST(FormatPass, TextAroundAListMarkerKeepsTheDeviceResolution) {
  std::vector<std::string> Sizes;
  for (int Dpi : {96, 192}) {
    TLayoutDoc D(Dpi, 1000);
    const int List = AddBulletList(D, 0);
    D.Data->AddTextRaw("aaaa", 0, 0, 0);
    D.Data->SetListMarker(0, List, 0, 1, 0, false);
    D.Data->AddTextRaw("bbbbbb", 0, 0, 0);
    D.Data->FormatAll();
    std::string S;
    for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
      const TRVDrawLineInfo* L = D.Data->DrawItems[I];
      if (D.Data->GetItemStyle(L->ItemNo) >= 0) S += std::to_string(L->Width) + " ";
    }
    Sizes.push_back(S);
  }
  // Twelve pixels a character at 96 dpi, twenty-four at 192.
  EXPECT_EQ(Sizes, (std::vector<std::string>{"48 72 ", "96 144 "}));
}

// A data that lays out the items of another (as a printable copy does).
class TSharingData : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  bool SharesItems() const override { return true; }
};

// Fault: formatting a copy that shares the items must leave the items' first draw items as
// the owner's layout recorded them, for every kind of item.
TEST(FormatPass, ACopySharingTheItemsLeavesTheirFirstDrawItemsAlone) {
  TLayoutDoc D(96, 120);
  D.Data->AddTextRaw("aaaa bbbb cccc", 0, 0, 0);
  auto P = TRVGraphicItemInfo::CreateWithGraphic(D.Data.get(), std::make_unique<TBitmap>(20, 20), rvvaBaseline);
  P->ParaNo = -1;
  D.Data->AddItem(std::string(), std::move(P));
  D.Data->AddBreak();
  D.Data->AddTextRaw("dddd", 0, 0, 0);
  D.Data->FormatAll();
  std::vector<int32_t> Before;
  for (int I = 0; I < D.Data->GetItemCount(); ++I) Before.push_back(D.Data->GetItem(I)->FirstDrawLineNo);
  TSharingData Copy(D.Style.get(), D.Canvas.get());
  Copy.ShareItemsFrom(D.Data.get());
  Copy.ClientWidth = 50;
  Copy.LeftMargin = Copy.RightMargin = 0;
  Copy.FormatAll();
  ASSERT_GT(Copy.DrawItems.Count(), D.Data->DrawItems.Count());
  for (int I = 0; I < D.Data->GetItemCount(); ++I) EXPECT_EQ(D.Data->GetItem(I)->FirstDrawLineNo, Before[I]) << I;
}

// An item whose measuring fails.
class TFailingItem : public TRVRectItemInfo {
 public:
  using TRVRectItemInfo::TRVRectItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TFailingItem>(); }
  void MeasureForWidth(int, TRVDrawLineInfo*, bool, TCanvas*, TCustomRVData*, const TRVScreenDeviceRes*, int&, int&,
                       bool) override {
    if (Fail) throw std::runtime_error("measuring failed");
  }
  bool Fail = true;
};

// Fault: after an exception inside a pass only the items really laid out count as formatted,
// and the next tail-only pass lays the document out whole.
TEST(FormatPass, AFailedPassCountsOnlyTheItemsItFormatted) {
  TLayoutDoc D(96, 120), Full(96, 120);
  TFailingItem* Failing = nullptr;
  for (TLayoutDoc* X : {&D, &Full}) {
    X->Data->AddTextRaw("aaaa", 0, 0, 0);
    X->Data->AddTextRaw("bbbb", 0, 0, 0);
    auto F = std::make_unique<TFailingItem>(X->Data.get());
    F->StyleNo = rvsPicture;
    F->ParaNo = -1;
    F->Fail = X == &D;
    if (X == &D) Failing = F.get();
    X->Data->AddItem(std::string(), std::move(F));
    X->Data->AddTextRaw("cccc", 0, 0, 0);
  }
  EXPECT_THROW(D.Data->FormatAll(), std::runtime_error);
  EXPECT_EQ(D.Data->LastFormattedItemNo, 1);
  EXPECT_FALSE(D.Data->IsFormatting());
  Failing->Fail = false;
  D.Data->Format({.OnlyTail = true});
  Full.Data->FormatAll();
  EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Full.Data));
  EXPECT_EQ(D.Data->LastFormattedItemNo, 3);
}

// Liberation Serif wraps at the same points on the measuring canvas and on the metafile
// recorder of the same resolution.
TEST(FormatPass, RealFontsWrapAlikeOnTheMeasuringCanvasAndTheRecorder) {
  auto Style = MakeLayoutStyle();
  Style->TextStyles().GetItem(0)->FontName = "Times New Roman";
  Style->TextStyles().GetItem(0)->Size = 11;
  Style->TextStyles().GetItem(1)->FontName = "Times New Roman";
  const std::string Text =
      "Formatting lays every paragraph out into lines: it measures the words with the advances of the face, "
      "breaks where a space allows and keeps a word that is longer than the line on a line of its own.";
  TMeasuringCanvas Measuring(TDeviceCaps::ForResolution(150));
  TMetafile Metafile;
  Metafile.SetWidth(1000);
  Metafile.SetHeight(1000);
  TMetafileCanvas Recorder(Metafile, TDeviceCaps::ForResolution(150));
  std::string Dumps[2];
  TCanvas* Canvases[2] = {&Measuring, &Recorder};
  for (int K = 0; K < 2; ++K) {
    TRVFixedWidthData Data(Style.get(), Canvases[K]);
    Data.ClientWidth = 400;
    Data.AddTextRaw(Text, 0, 0, 0);
    Data.AddTextRaw(U(u"Unicode \u00E9t\u00E9 pi\u00E8ce na\u00EFve co\u00F6perate soft\u00ADhyphen words again"), 1, 0,
                    0);
    Data.FormatAll();
    EXPECT_GT(Data.DrawItems.Count(), 6);
    Dumps[K] = DumpLayout(Data);
  }
  Recorder.Finish();
  EXPECT_EQ(Dumps[0], Dumps[1]);
}

}  // namespace
}  // namespace quillamy::test

namespace quillamy::test {
namespace {

// Styles from a hostile file: every coordinate either fits or raises the overflow (or range)
// error; the pass ends either way.
TEST(FormatPass, HugeStyleValuesEndThePassCleanly) {
  const int32_t Big = 2147483000;
  const std::vector<std::function<void(TRVStyle&)>> Settings = {
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->LeftIndent = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->RightIndent = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->FirstIndent = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->FirstIndent = -Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->SpaceBefore = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->SpaceAfter = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->LineSpacing = Big; },
      [](TRVStyle& S) {
        S.ParaStyles().GetItem(1)->LineSpacing = Big;
        S.ParaStyles().GetItem(1)->LineSpacingType = rvlsSpaceBetween;
      },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->Tabs().Add()->SetPosition(Big); },
      [](TRVStyle& S) {
        TRVTabInfo* T = S.ParaStyles().GetItem(1)->Tabs().Add();
        T->SetPosition(Big);
        T->Align = rvtaCenter;
      },
      [](TRVStyle& S) { S.TextStyles().GetItem(0)->VShift = Big; },
      [](TRVStyle& S) { S.TextStyles().GetItem(0)->CharSpacing = Big; },
      [](TRVStyle& S) { S.ParaStyles().GetItem(1)->Alignment = rvaJustify; },
  };
  for (size_t K = 0; K < Settings.size(); ++K) {
    for (int Dpi : {96, 200}) {
      SCOPED_TRACE(K);
      TLayoutDoc D(Dpi, 120);
      int P = 0;
      D.AddPara(P);
      Settings[K](*D.Style);
      D.Data->AddTextRaw("aaaa bbbb cccc", 0, P, 0);
      auto T = std::make_unique<TRVTabItemInfo>(D.Data.get());
      T->ParaNo = -1;
      D.Data->AddItem(std::string(), std::move(T));
      D.Data->AddTextRaw("dd ee", 0, -1, 0);
      auto Pic = TRVGraphicItemInfo::CreateWithGraphic(D.Data.get(), std::make_unique<TBitmap>(5, 5), rvvaBaseline);
      Pic->ParaNo = -1;
      Pic->VShift = Big;
      D.Data->AddItem(std::string(), std::move(Pic));
      D.Data->AddBreak();
      D.Data->AddTextRaw("ff gg", 0, P, 0);
      try {
        D.Data->FormatAll();
      } catch (const EIntOverflow&) {
      } catch (const ERangeError&) {
      }
      EXPECT_FALSE(D.Data->IsFormatting());
    }
  }
}

// Indents that leave the area or no room between them are cut down as the lines are laid out:
// every line stays inside the 480 pixels and keeps at least a quarter of them, at most an inch
// (96 pixels: "aaaa " is the most of the words that fits), so every word stays whole. A left
// indent wider than the text widens the document to what it needs (its minimum width), as a
// wide picture does: its lines stay inside that width. Indents that fit are kept as they are.
TEST(FormatPass, IndentsKeepLinesInsideTheAreaWithRoomForText) {
  struct TCase {
    const char* Name;
    int32_t Left, Right, First;
    int32_t MinLeft, MaxRight;  // where the lines must lie; -1: the document's width
  };
  const TCase Cases[] = {
      {"left wider than the text", 1000, 0, 0, 0, -1},  {"negative past the edge", -200, 0, -100, 0, 480},
      {"right wider than the text", 0, 1000, 0, 0, 96}, {"negative right past the edge", 0, -200, 0, 0, 480},
      {"both wider than the text", 700, 700, 0, 0, -1}, {"fitting", 24, 24, 12, 24, 456},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLayoutDoc D(96, 480);
    int P = 0;
    TParaInfo& Para = D.AddPara(P);
    Para.LeftIndent = C.Left;
    Para.RightIndent = C.Right;
    Para.FirstIndent = C.First;
    D.Data->AddTextRaw("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp", 0, P, 0);
    D.Data->FormatAll();
    ASSERT_GT(D.Data->DrawItems.Count(), 0);
    for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
      const TRVDrawLineInfo* L = D.Data->DrawItems[I];
      SCOPED_TRACE(I);
      EXPECT_GE(L->Left, C.MinLeft);
      EXPECT_LE(L->Left + L->Width, C.MaxRight < 0 ? D.Data->DocumentWidth : C.MaxRight);
      EXPECT_GE(L->Length, 4);
    }
  }
  // Fitting indents: the first line 36 pixels in, the next at 24, wrapped at 456.
  TLayoutDoc D(96, 480);
  int P = 0;
  TParaInfo& Para = D.AddPara(P);
  Para.LeftIndent = Para.RightIndent = 24;
  Para.FirstIndent = 12;
  D.Data->AddTextRaw("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp", 0, P, 0);
  D.Data->FormatAll();
  ASSERT_GT(D.Data->DrawItems.Count(), 1);
  EXPECT_EQ(D.Data->DrawItems[0]->Left, 36);
  EXPECT_EQ(D.Data->DrawItems[1]->Left, 24);
}

}  // namespace
}  // namespace quillamy::test
