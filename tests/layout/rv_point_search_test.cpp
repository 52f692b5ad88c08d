// Finding draw items by point and caret positions from points, positions hidden at a wrap,
// the search modes by height, and the minimum widths of paragraphs and item ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace quillamy::test {
namespace {

TEST(PointSearch, APositionAfterASpaceAbsorbedAtAWrap) {
  // "aaaa" | "bbbb": the space between them is on no line.
  TLayoutDoc D(96, 60);
  D.Data->AddTextRaw("aaaa bbbb", 0, 0, 0);
  D.Data->FormatAll();
  ASSERT_EQ(DumpLayout(*D.Data), "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | h=46");
  int Offs = 0, No = 0;
  D.Data->ItemToDrawItem(0, 6, Offs, No);
  EXPECT_EQ(No, 0);
  EXPECT_EQ(Offs, 5);  // the end of "aaaa"
  D.Data->ItemToDrawItem(0, 7, Offs, No);
  EXPECT_EQ(No, 1);
  EXPECT_EQ(Offs, 2);

  // The space ends its item: the position after it is the start of the next line.
  TLayoutDoc E(96, 60);
  E.Data->AddTextRaw("aa", 0, 0, 0);
  E.Data->AddTextRaw("bb ", 0, -1, 0);
  E.Data->AddTextRaw("ccccc", 0, -1, 0);
  E.Data->FormatAll();
  ASSERT_EQ(DumpLayout(*E.Data), "*0:1+2 0,0 24x23 | 1:1+2 24,0 24x23 | *2:1+5 0,23 60x23 | h=46");
  E.Data->ItemToDrawItem(1, 4, Offs, No);
  EXPECT_EQ(No, 2);
  EXPECT_EQ(Offs, 1);
}

// "abcd"; then "aa" and a taller "CC" on one line; then a list marker 24 wide and "xyz".
struct TPointDoc {
  TPointDoc() : D(96, 120) {
    TRVListLevel* V = D.Style->ListStyles().Add()->Levels().Add();
    V->ListType = rvlstBullet;
    V->LeftIndent = 0;
    V->MarkerIndent = 0;
    V->FirstIndent = 24;
    D.Data->AddTextRaw("abcd", 0, 0, 0);
    D.Data->AddTextRaw("aa", 0, 0, 0);
    D.Data->AddTextRaw("CC", 3, -1, 0);
    D.Data->AddTextRaw("xyz", 0, 0, 0);
    D.Data->SetListMarker(3, 0, 0, 1, 0, false);
    D.Data->FormatAll();
  }
  const TRVDrawLineInfo& At(int I) const { return *D.Data->DrawItems[I]; }
  TLayoutDoc D;
};

TEST(PointSearch, FindDrawItemAtPos) {
  TPointDoc P;
  ASSERT_EQ(P.D.Data->DrawItems.Count(), 5);
  const int32_t Tall = P.At(2).Top, Short = P.At(1).Top;
  ASSERT_LT(Tall, Short);
  ASSERT_EQ(Tall, 23);
  const int32_t Marker = P.At(3).Top;
  struct {
    const char* Name;
    int32_t X, Y;
    bool Strict;
    int DrawItemNo, Offs;
  } Cases[] = {
      {"left of a line", -10, 5, false, 0, 1},
      {"right of a line", 500, 5, false, 0, 5},
      {"nearer the first character's end", 13, 5, false, 0, 2},
      {"half way: the earlier boundary", 18, 5, false, 0, 2},
      {"past half way", 19, 5, false, 0, 3},
      {"above the lower line's tallest item", 5, Tall - 1, false, 0, 1},
      {"at the top of the tall item, above the short one", 5, Tall, false, 1, 1},
      {"on the tall item, nearer its first character's end", 24 + 13, Tall + 2, false, 2, 2},
      {"on a list marker", 2, Marker + 5, false, 4, 1},
      {"on a list marker, strictly", 2, Marker + 5, true, 3, 0},
      {"right half of the marker, strictly", 20, Marker + 5, true, 3, 1},
      {"nothing there, strictly", 500, 5, true, -1, -1},
  };
  for (const auto& C : Cases) {
    int No = -2, Offs = -2;
    P.D.Data->FindDrawItemAtPos(C.X, C.Y, C.Strict, No, Offs);
    EXPECT_EQ(No, C.DrawItemNo) << C.Name;
    EXPECT_EQ(Offs, C.Offs) << C.Name;
  }
  TLayoutDoc Empty;
  Empty.Data->FormatAll();
  int No = 0, Offs = 0;
  Empty.Data->FindDrawItemAtPos(1, 1, false, No, Offs);
  EXPECT_EQ(No, -1);
  EXPECT_EQ(Offs, -1);
}

TEST(PointSearch, GetDrawItemAtPoint) {
  TPointDoc P;
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(5, 5), 0);
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(500, 5), -1);
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(5, P.At(1).Top + 1), 1);
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(P.At(2).Left + 1, P.At(2).Top + 1), 2);
  // Above the short item, beside the tall one: nothing.
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(5, P.At(2).Top + 1), -1);
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(30, P.At(4).Top + 1), 4);
  EXPECT_EQ(P.D.Data->GetDrawItemAtPoint(5, 100000), -1);
}

TEST(PointSearch, OnlyModesOneAndThreeSearchByHeight) {
  TPointDoc P;
  for (int Mode : {0, 2, 4, -1}) EXPECT_THROW(P.D.Data->FindDrawItemByY(30, Mode), EInvalidOperation) << Mode;
  // Mode 1 steps back two lines so that tall items above are never missed.
  EXPECT_EQ(P.D.Data->FindDrawItemByY(P.At(4).Top + 1, 1), 0);
  EXPECT_EQ(P.D.Data->FindDrawItemByY(P.At(4).Top + 1, 3), 4);
}

void AddPicture(TLayoutDoc& D, int32_t Width, int32_t Height) {
  auto Pic =
      TRVGraphicItemInfo::CreateWithGraphic(D.Data.get(), std::make_unique<TBitmap>(Width, Height), rvvaBaseline);
  Pic->ParaNo = -1;
  D.Data->AddItem(std::string(), std::move(Pic));
}

TEST(PointSearch, MinimumWidths) {
  TLayoutDoc D(96, 400);
  int Wrap = 0, NoWrap = 0;
  for (int* No : {&Wrap, &NoWrap}) {
    TParaInfo& P = D.AddPara(*No);
    P.LeftIndent = 10;
    P.RightIndent = 5;
    P.FirstIndent = 3;
    if (No == &NoWrap) P.Options |= rvpaoNoWrap;
  }
  // A wrapping paragraph: "abc", a picture 50 wide, "de".
  D.Data->AddTextRaw("abc", 0, Wrap, 0);
  AddPicture(D, 50, 10);
  D.Data->AddTextRaw("de", 0, -1, 0);
  // A paragraph that never wraps: "abc" and "de", 36 and 24 pixels.
  D.Data->AddTextRaw("abc", 0, NoWrap, 0);
  D.Data->AddTextRaw("de", 0, -1, 0);
  D.Data->FormatAll();
  const int32_t TextMin = D.Data->GetItem(0)->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get());
  const int32_t PicMin = D.Data->GetItem(1)->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get());
  ASSERT_LT(TextMin, PicMin);
  // Widest item plus indents; the sum of all items plus indents.
  EXPECT_EQ(D.Data->GetMinParaWidth(1), 10 + 5 + 3 + PicMin);
  EXPECT_EQ(D.Data->GetMinParaWidth(4), 10 + 5 + 3 + 36 + 24);
  EXPECT_EQ(D.Data->GetMinParaWidthOnOwnCanvas(3), 10 + 5 + 3 + 36 + 24);
  EXPECT_EQ(D.Data->GetMinParasWidth(0, 2), 10 + 5 + 3 + PicMin);
  EXPECT_EQ(D.Data->CalculateMinDocWidth(nullptr, nullptr), 10 + 5 + 3 + 36 + 24);
  // Ranges: inside one paragraph only the items named count.
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(0, 0), 10 + 5 + 3 + TextMin);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(0, 1), 10 + 5 + 3 + PicMin);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(2, 3), 10 + 5 + 3 + 36 + 24);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(3, 2), 0);
  // At twice the screen resolution the indents double; the widths of no-wrap text are as measured.
  TRVScreenDeviceRes Res;
  Res.ScreenPpiX = Res.ScreenPpiY = 96;
  Res.DevicePpiX = Res.DevicePpiY = 192;
  int ParaStart = -1;
  EXPECT_EQ(D.Data->CalculateMinParaWidth(3, ParaStart, nullptr, &Res), 2 * (10 + 5 + 3) + 36 + 24);
}

// Fault: a list marker's minimum width counts again with the item after it, in a walk over
// the whole document (which measured the marker just before) and in a range that starts at
// that item (which did not).
TEST(PointSearch, AListMarkersMinimumWidthCountsWithTheItemAfterIt) {
  TLayoutDoc D(96, 400);
  TRVListLevel* V = D.Style->ListStyles().Add()->Levels().Add();
  V->ListType = rvlstBullet;
  V->LeftIndent = V->MarkerIndent = V->FirstIndent = 0;
  for (int K = 0; K < 2; ++K) {
    D.Data->AddTextRaw("abc", 0, 0, 0);
    D.Data->SetListMarker(D.Data->GetItemCount() - 1, 0, 0, 1, 0, false);
  }
  ASSERT_EQ(D.Data->GetItemCount(), 4);
  ASSERT_EQ(D.Data->GetItemStyle(2), rvsListMarker);
  D.Data->FormatAll();
  const int32_t Marker = D.Data->GetItem(0)->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get());
  const int32_t Text = D.Data->GetItem(1)->MeasureMinWidth(nullptr, D.Canvas.get(), D.Data.get());
  ASSERT_GT(Marker, 0);
  EXPECT_EQ(D.Data->CalculateMinDocWidth(nullptr, nullptr), Marker + Text);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(0, 1), Marker + Text);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(1, 1), Marker + Text);
  EXPECT_EQ(D.Data->GetMinItemsRangeWidth(3, 3), Marker + Text);
}

TEST(PointSearch, RightToLeftParagraphsAreSearchedInVisualOrder) {
  TLayoutDoc D(96, 200);
  int P = 0;
  D.AddPara(P).BiDiMode = rvbdRightToLeft;
  D.Data->AddTextRaw(U(u"\u05D0\u05D1"), 1, P, 0);
  AddPicture(D, 40, 10);
  D.Data->FormatAll();
  ASSERT_EQ(D.Data->DrawItems.Count(), 2);
  const TRVDrawLineInfo& Text = *D.Data->DrawItems[0];
  const TRVDrawLineInfo& Pic = *D.Data->DrawItems[1];
  // Right to left: the picture that follows the text stands left of it.
  ASSERT_LT(Pic.Left, Text.Left);
  int No = 0, Offs = 0;
  // Left of everything: the visually first piece, the picture; its left half is after it.
  D.Data->FindDrawItemAtPos(Pic.Left - 5, Pic.Top + 2, false, No, Offs);
  EXPECT_EQ(No, 1);
  EXPECT_EQ(Offs, 1);
  D.Data->FindDrawItemAtPos(Pic.Left + Pic.Width - 2, Pic.Top + 2, false, No, Offs);
  EXPECT_EQ(No, 1);
  EXPECT_EQ(Offs, 0);
  // Right of everything: the visually last piece, the text.
  D.Data->FindDrawItemAtPos(Text.Left + Text.Width + 50, Text.Top + 2, false, No, Offs);
  EXPECT_EQ(No, 0);
}

class TInvalidatingData : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  int CoordUpdates = 0;
  void UpdateCoords() override { ++CoordUpdates; }
};

TEST(PointSearch, InvalidateDrawItemGrowsAndScrolls) {
  TLayoutDoc D(96, 60);
  TInvalidatingData Data(D.Style.get(), D.Canvas.get());
  Data.LeftMargin = Data.RightMargin = Data.TopMargin = Data.BottomMargin = 0;
  Data.ClientWidth = 60;
  Data.ClientHeight = 20;
  Data.AddTextRaw("aaaa bbbb", 0, 0, 0);
  Data.FormatAll();
  Data.VOffs = 10;
  Data.InvalidateDrawItem(1, 2);
  EXPECT_EQ(Data.CoordUpdates, 1);
  ASSERT_EQ(Data.Invalidated.size(), 1u);
  EXPECT_EQ(Data.Invalidated[0], Rect(-2, 23 - 10 - 2, 48 + 2, 23 - 10 + 23 + 2));
  Data.InvalidateDrawItem(7, 2);  // no such draw item
  EXPECT_EQ(Data.Invalidated.size(), 1u);
}

TEST(PointSearch, SelectingInfoAroundTheAnchorWord) {
  TRVSelectingInfo S;
  S.AnchorDrawItemNo = 3;
  S.AnchorOffs = 5;
  S.AnchorWordStart = 4;
  S.AnchorWordEnd = 8;
  S.InitEnd(1);
  EXPECT_EQ(S.EndDrawItemNo, 3);
  EXPECT_EQ(S.EndOffs, 5);
  EXPECT_EQ(S.AnchorWordState, 1);
  EXPECT_EQ(S.EndWordState, 0);
  EXPECT_TRUE(S.IsEndWord(3, 4, 8));
  struct {
    int DrawItemNo, Offs;
    bool In, After, Before, Across;
  } Cases[] = {
      {3, 4, true, false, false, false}, {3, 8, true, false, false, false}, {3, 9, false, true, false, false},
      {3, 3, false, false, true, false}, {4, 1, false, true, false, true},  {2, 9, false, false, true, true},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(S.IsInAnchorWord(C.DrawItemNo, C.Offs), C.In) << C.DrawItemNo << ":" << C.Offs;
    EXPECT_EQ(S.IsAfterAnchorWord(C.DrawItemNo, C.Offs), C.After) << C.DrawItemNo << ":" << C.Offs;
    EXPECT_EQ(S.IsBeforeAnchorWord(C.DrawItemNo, C.Offs), C.Before) << C.DrawItemNo << ":" << C.Offs;
    // Across the anchor relative to the end offset 5.
    EXPECT_EQ(S.IsAcrossAnchor(C.DrawItemNo, C.Offs), C.Across) << C.DrawItemNo << ":" << C.Offs;
  }
  S.InitEnd(3);
  EXPECT_EQ(S.AnchorWordState, 3);
  EXPECT_EQ(S.EndWordState, 3);
}

}  // namespace
}  // namespace quillamy::test
