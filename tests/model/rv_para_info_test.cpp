/*
 * Checks paragraph styles and their parts: borders, backgrounds, tab lists, the comparing,
 * searching and merging of styles, and the CSS written for a paragraph. Drawing is tested by
 * recording it as a metafile and reading the records back, so geometry is compared as numbers
 * instead of pixels. CSS is compared as whole strings, which also fixes the order and spacing of
 * the declarations. Each test builds its own styles, so none depends on another.
 */
#include "model/rv_para_info.h"

#include <gtest/gtest.h>

#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

// With a Base the output is relative to it: declarations that agree with Base are left out and the
// others are written, if need be as resets.
std::string CSS(const TCustomRVParaInfo& P, const TCustomRVParaInfo* Base = nullptr, bool IgnoreLeftAlignment = false,
                bool IgnoreLeftIndents = false) {
  TMemoryStream M;
  P.SaveCSSToStream(M, Base, false, IgnoreLeftAlignment, IgnoreLeftIndents);
  return M.DataString();
}

// MoveTo points and pen widths of the lines drawn.
struct TLines {
  std::vector<TPoint> Moves;
  std::vector<uint32_t> PenWidths;
};

TLines RecordLines(const std::function<void(TCanvas&)>& Draw) {
  TLines L;
  const std::string Emf = Record(96, Draw);
  for (const TEmfRecord& R : ReadRecords(Emf)) {
    // Offsets count from the start of the record, whose first eight bytes are its type and size,
    // so the point follows at 8.
    if (R.Type == EMR_MOVETOEX) L.Moves.push_back(R.PointL(8));
    if (R.Type == EMR_CREATEPEN) L.PenWidths.push_back(R.UInt(16));
    if (R.Type == EMR_EXTCREATEPEN) L.PenWidths.push_back(R.UInt(28));
  }
  return L;
}

TEST(Border, DoubleBorderLinesOnTheRecorder) {
  TRVBorder B;
  B.Style = rvbDouble;
  B.Width = 1;
  B.InternalWidth = 1;
  B.Color = clRed;
  TLines L = RecordLines([&](TCanvas& C) { B.Draw(TRect{10, 10, 50, 30}, C); });
  // The first four moves start the sides of the given box, clockwise from the top left. The other
  // four start the same sides 2 pixels further out, which is the line width 1 plus the gap 1.
  EXPECT_EQ(L.Moves, (std::vector<TPoint>{{10, 10}, {50, 10}, {50, 30}, {10, 30}, {8, 8}, {52, 8}, {52, 32}, {8, 32}}));
}

TEST(Border, ThickOutsideDoublesTheOuterLineAndOffsetsWiden) {
  TRVBorder B;
  B.Style = rvbThickOutside;
  B.Width = 1;
  B.InternalWidth = 1;
  B.BorderOffsets().SetAll(2);
  B.VisibleBorders().SetValues(false, true, false, false);  // top only
  TLines L = RecordLines([&](TCanvas& C) { B.Draw(TRect{10, 10, 50, 30}, C); });
  // Inner line on the widened box (8, 8, 52, 32); the outer one 2 further out, its right and
  // bottom one more pixel.
  EXPECT_EQ(L.Moves, (std::vector<TPoint>{{8, 8}, {6, 6}}));
  ASSERT_FALSE(L.PenWidths.empty());
  EXPECT_EQ(L.PenWidths.back(), 2u);
}

TEST(Border, NoneDrawsNothingAndTotalWidths) {
  TRVBorder B;
  EXPECT_TRUE(RecordLines([&](TCanvas& C) { B.Draw(TRect{0, 0, 9, 9}, C); }).Moves.empty());
  struct {
    TRVBorderStyle Style;
    int32_t Total;
  } const Cases[] = {{rvbNone, 0},   {rvbSingle, 2},      {rvbDouble, 5},
                     {rvbTriple, 8}, {rvbThickInside, 7}, {rvbThickOutside, 7}};
  // With lines of 2 and gaps of 1: double is 2 + 1 + 2 = 5, triple is 3 x 2 + 2 x 1 = 8, and a
  // thick border counts one line twice, 4 + 1 + 2 = 7.
  B.Width = 2;
  B.InternalWidth = 1;
  for (const auto& C : Cases) {
    B.Style = C.Style;
    EXPECT_EQ(B.GetTotalWidth(), C.Total) << int(C.Style);
  }
}

TEST(Border, SimilarityCountsSidesShownInBoth) {
  TRVBorder A, B;
  // Neither shows a side: +20000 for each of four.
  EXPECT_EQ(A.SimilarityValue(B), 80000);
  A.Style = B.Style = rvbSingle;
  B.VisibleBorders().Left = false;
  // Three sides in both: (colour 3 x 0 + 3000 bonus, width 1000, internal 1000, style 1000) x 3;
  // one side in one: -20000; offsets 0 and 0: (1 - 0) x 100 each side shown in both.
  EXPECT_EQ(A.SimilarityValue(B), (3000 + 1000 + 1000 + 1000) * 3 - 20000 + 3 * 100);
}

TEST(Background, NothingForNoneOrBlackAndWhite) {
  TRVBackgroundRect R;
  auto Count = [&](TRVColorMode Mode) {
    return RecordTypes(Record(96, [&](TCanvas& C) { R.Draw(TRect{0, 0, 10, 10}, C, false, Mode); })).size();
  };
  // Even an empty metafile holds its own header and end records, so the counts are compared with
  // this baseline and not with zero.
  const size_t Empty = RecordTypes(Record(96, [](TCanvas&) {})).size();
  EXPECT_EQ(Count(rvcmColor), Empty);
  R.Color = clYellow;
  EXPECT_EQ(Count(rvcmBlackAndWhite), Empty);
  EXPECT_EQ(Count(rvcmBlackOnWhite), Empty);
  EXPECT_GT(Count(rvcmColor), Empty);
}

TEST(Tabs, FindSortAddFromAndDisplayName) {
  TParaInfo P;
  TRVTabInfos& T = P.Tabs();
  EXPECT_EQ(T.Find(100), -1);
  // The positions are set out of order on purpose: setting one moves the tab to its sorted place,
  // so the indexes found below follow position and not the order of adding.
  for (int32_t Pos : {300, 100, 200}) T.Add()->SetPosition(Pos);
  EXPECT_EQ(T.Find(200), 1);
  EXPECT_EQ(T.Find(250), -1);
  EXPECT_EQ(T.Find(100), 0);
  EXPECT_EQ(T.Find(300), 2);
  // Moving the first tab from 100 to 400 sorts the list again, so index 0 names another tab right
  // after the call. Code that changes positions must not keep using old indexes.
  T.Items(0)->SetPosition(400);
  EXPECT_EQ(T.Items(0)->GetPosition(), 200);
  EXPECT_EQ(T.Items(2)->GetPosition(), 400);

  TParaInfo Q;
  TRVTabInfo* N = Q.Tabs().Add();
  N->SetPosition(300);
  N->Align = rvtaCenter;
  N->Leader = ".";
  // Both lists have a tab at 300, so the count stays 3 and the incoming alignment and leader
  // replace those of the existing tab.
  T.AddFrom(Q.Tabs());
  ASSERT_EQ(T.Count(), 3);
  EXPECT_EQ(T.Items(1)->Align, rvtaCenter);
  EXPECT_EQ(T.Items(1)->DisplayName(), "center at 300 (......)");
  // Of 200, 300 and 400 only 300 is in both lists.
  T.IntersectWith(Q.Tabs());
  EXPECT_EQ(T.Count(), 1);
  TRVIntegerList Del;
  Del.Add(300);
  // No tab stands at 5; such a position is passed over.
  Del.Add(5);
  T.DeletePositions(Del);
  EXPECT_EQ(T.Count(), 0);
}

TEST(ParaStyles, EqualityMaskedEqualityAndSearches) {
  TRVStyle S;
  TParaInfo A, B;
  // The style names differ, yet the styles still count as equal.
  B.SetStyleName("Other");
  EXPECT_TRUE(A.IsEqualStyle(B, false, false));
  B.Border().BorderOffsets().Left = 3;
  EXPECT_FALSE(A.IsEqualStyle(B, false, false));
  // The set names the properties to leave out of the comparison, so ignoring the top offset does
  // not hide the difference in the left one.
  EXPECT_FALSE(A.IsEqualIgnoring(B, {rvpiBorder_BO_Top}));
  EXPECT_TRUE(A.IsEqualIgnoring(B, {rvpiBorder_BO_Left}));
  B.Options = rvpaoKeepWithNext;
  EXPECT_TRUE(A.IsEqualIgnoring(B, {rvpiBorder_BO_Left, rvpiKeepWithNext}));

  TParaInfo* Odd = S.ParaStyles().Add();
  // The extra spacing keeps this centred style from passing as style 0 with another alignment, so
  // the search from style 0 finds style 1 instead.
  Odd->SpaceBefore = 9;
  Odd->Alignment = rvaCenter;
  EXPECT_EQ(S.ParaStyles().FindStyleWithAlignment(2, rvaCenter), 2);
  EXPECT_EQ(S.ParaStyles().FindStyleWithAlignment(0, rvaCenter), 1);
  EXPECT_EQ(S.ParaStyles().FindStyleWithAlignment(0, rvaJustify), -1);
  TParaInfo Probe;
  Probe.SpaceBefore = 9;
  // Here the set names the properties that must agree. Style 2 is centred and Probe is not, but
  // only SpaceBefore is compared.
  EXPECT_EQ(S.ParaStyles().FindMatchingStyle(0, Probe, {rvpiSpaceBefore}), 2);
}

TEST(ParaStyles, PlaceholderHasARedFrame) {
  TRVStyle S;
  // Any index outside the list gives one shared placeholder. It starts from style 0, which the
  // indent of 7 proves, and gets its own spacing and frame on top.
  S.ParaStyles().Items(0)->FirstIndent = 7;
  const TParaInfo* P = S.ParaStyles().GetItem(5);
  EXPECT_EQ(P, S.ParaStyles().GetItem(-1));
  EXPECT_EQ(P->FirstIndent, 7);
  EXPECT_EQ(P->SpaceBefore, 1);
  EXPECT_EQ(P->RightIndent, 1);
  EXPECT_EQ(P->Border().Style, rvbSingle);
  EXPECT_EQ(P->Border().Width, 2);
  EXPECT_EQ(P->Border().Color, clRed);
  EXPECT_EQ(P->Border().BorderOffsets().Bottom, 1);
}

TEST(ParaStyles, MergeComparesTheDefaultTextStyle) {
  TRVStyle Target, Incoming;
  Target.ParaStyles().Items(0)->DefStyleNo = 1;
  Incoming.ParaStyles().Items(0)->DefStyleNo = 3;
  Incoming.ParaStyles().Items(1)->DefStyleNo = 2;
  Target.ParaStyles().Items(1)->DefStyleNo = 2;
  TRVIntegerList TextMap;  // incoming text style i -> i
  for (int I = 0; I < 6; ++I) TextMap.Add(I);
  TRVIntegerList Map;
  Target.ParaStyles().MergeWith(Incoming.ParaStyles(), rvmmMerge, Map, &TextMap);
  // Incoming style 0 differs from the target's in its default text style alone, which is enough to
  // add it as number 2; incoming style 1 is found as number 1.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Target.ParaStyles().Items(2)->DefStyleNo, 3);
  // A default text style outside the text mapping is dropped, not read outside it.
  Incoming.ParaStyles().Items(0)->DefStyleNo = 50;
  Target.ParaStyles().MergeWith(Incoming.ParaStyles(), rvmmAppend, Map, &TextMap);
  EXPECT_EQ(Target.ParaStyles().Items(Map[0])->DefStyleNo, -1);
}

TEST(ParaStyles, SimilarityWeights) {
  TParaInfo A, B;
  const int32_t Same = A.GetSimilarity(B);
  B.Alignment = rvaRight;
  EXPECT_EQ(Same - A.GetSimilarity(B), 50000);
  B.Alignment = rvaLeft;
  B.Options = rvpaoReadOnly;
  EXPECT_EQ(Same - A.GetSimilarity(B), 100000);
  B.Options = 0;
  B.LineSpacingType = rvlsSpaceBetween;
  B.LineSpacing = 4;
  // Other type, one with extra spacing: -20000 instead of the 5000 of equal spacing.
  EXPECT_EQ(Same - A.GetSimilarity(B), 25000);
}

TEST(ParaCSS, DeclarationsAsWritten) {
  TParaInfo P;
  EXPECT_EQ(CSS(P), " text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px;");
  // Without the left indent the margin shorthand cannot be used, since it would set the left
  // margin too, so the other three sides are written one by one.
  EXPECT_EQ(CSS(P, nullptr, true, true),
            " padding: 0px 0px 0px 0px; margin-top: 0px; margin-right: 0px; margin-bottom: 0px;");
  // The hundredths need their leading zero: 105 is 1.05, not 1.5.
  P.LineSpacing = 105;
  EXPECT_NE(CSS(P).find(" line-height: 1.05;"), std::string::npos);
  P.LineSpacing = 150;
  EXPECT_NE(CSS(P).find(" line-height: 1.50;"), std::string::npos);
  P.LineSpacing = -50;  // no valid CSS for it
  EXPECT_EQ(CSS(P).find("line-height"), std::string::npos);

  TParaInfo Base, Q;
  Base.LineSpacing = 150;
  Q.LineSpacingType = rvlsSpaceBetween;
  Q.Options = rvpaoNoWrap | rvpaoKeepLinesTogether | rvpaoKeepWithNext;
  Q.Alignment = rvaJustify;
  Q.FirstIndent = -10;
  EXPECT_EQ(CSS(Q, &Base),
            " text-align: justify; text-indent: -10px; line-height: normal; white-space: nowrap;"
            " page-break-inside: avoid; page-break-after: avoid;");
  EXPECT_EQ(CSS(Base, &Q),
            " text-align: left; text-indent: 0px; white-space: normal;"
            " page-break-inside: auto; page-break-after: auto;");
}

TEST(ParaCSS, BordersBackgroundPaddingAndMargins) {
  TParaInfo P;
  P.Border().Style = rvbDouble;
  P.Border().Width = 2;
  P.Border().InternalWidth = 3;
  P.Border().Color = clRed;
  P.Border().VisibleBorders().SetValues(true, false, true, false);
  P.Border().BorderOffsets().SetAll(4);
  P.Background().Color = clYellow;
  P.Background().BorderOffsets().Top = 6;
  P.LeftIndent = 20;
  P.SpaceBefore = 10;
  // The double border's width is 2 + 3 = 5. Each padding is the larger of the border and
  // background offsets, hence 6 at the top. Margins are the spacing less the padding: 10 - 6 = 4
  // at the top, 0 - 4 = -4 at the right and bottom, 20 - 4 = 16 at the left.
  EXPECT_EQ(CSS(P),
            " text-align: left; text-indent: 0px; border-color: #ff0000; border-style: double;"
            " border-width: 5px; border-top: none; border-bottom: none; background: #ffff00;"
            " padding: 6px 4px 4px 4px; margin: 4px -4px -4px 16px;");
  P.Border().Style = rvbThickInside;  // (3 x 2) div 2 + 3
  EXPECT_NE(CSS(P).find(" border-width: 6px;"), std::string::npos);
  P.Border().Style = rvbSingle;
  EXPECT_NE(CSS(P).find(" border-style: solid; border-width: 2px;"), std::string::npos);

  // A visible border in clNone is not shown; against a shown one it resets.
  TParaInfo Q;
  Q.Border().Style = rvbSingle;
  Q.Border().Color = clNone;
  EXPECT_EQ(CSS(Q).find("border"), std::string::npos);
  EXPECT_EQ(CSS(Q, &P),
            " border: none; background: transparent; padding: 0px 0px 0px 0px;"
            " margin: 0px 0px 0px 0px;");
}

}  // namespace
}  // namespace quillamy
