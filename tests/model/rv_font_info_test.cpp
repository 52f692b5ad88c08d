/*
 * Checks the text styles of a sheet: the built-in defaults, the placeholder given for an index out
 * of range, the comparisons between styles, and the merging of one table into another. The merge
 * tests follow one pattern: fill a target and an incoming sheet, call MergeWith, then use the
 * resulting map, which holds a target index for each incoming style, to find the styles and read
 * their references. References between styles are plain indexes, so they are right only after
 * translation through that map. MergeWith can also change the incoming table.
 */
#include "model/rv_font_info.h"

#include <gtest/gtest.h>

#include "model/rv_style.h"
#include "platform/base/string_list.h"

namespace quillamy {
namespace {

TEST(TextStyles, DefaultSheetHasSixTextAndTwoParagraphStyles) {
  TRVStyle S;
  ASSERT_EQ(S.TextStyles().Count(), 6);
  ASSERT_EQ(S.ParaStyles().Count(), 2);
  EXPECT_EQ(S.ListStyles().Count(), 0);
  // Rows stand in style number order, since the loop uses one index for both. Each row has at most
  // one font style flag, so the flag can be compared directly with the bits of the whole set.
  struct {
    const char* Name;
    uint8_t Style;
    TColor Color;
    bool Jump;
  } const Want[] = {{"Normal text", 0, clWindowText, false}, {"Heading", fsBold, clBlue, false},
                    {"Subheading", fsBold, clNavy, false},   {"Keywords", fsItalic, clMaroon, false},
                    {"Jump 1", fsUnderline, clGreen, true},  {"Jump 2", fsUnderline, clGreen, true}};
  for (int I = 0; I < 6; ++I) {
    const TFontInfo& F = *S.TextStyles().Items(I);
    EXPECT_EQ(F.GetStyleName(), Want[I].Name);
    EXPECT_EQ(F.Style.Bits(), Want[I].Style) << I;
    EXPECT_EQ(F.Color, Want[I].Color) << I;
    EXPECT_EQ(F.Jump, Want[I].Jump) << I;
    EXPECT_EQ(F.FontName, "Arial");
    EXPECT_EQ(F.Size, 10);
    EXPECT_EQ(F.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(F.BackColor, clNone);
    EXPECT_EQ(F.JumpCursor, crJump);
    EXPECT_EQ(F.CharScale, 100);
    EXPECT_EQ(F.NextStyleNo, -1);
    // An index of -1 means that no style is referred to; 0 would be a real reference to the first
    // style.
    EXPECT_EQ(F.GetBaseStyleNo(), -1);
    EXPECT_TRUE(F.GetStandard());
    EXPECT_FALSE(F.Unicode);
  }
  EXPECT_EQ(S.ParaStyles().Items(0)->GetStyleName(), "Paragraph Style");
  EXPECT_EQ(S.ParaStyles().Items(0)->Alignment, rvaLeft);
  EXPECT_EQ(S.ParaStyles().Items(1)->GetStyleName(), "Centered");
  EXPECT_EQ(S.ParaStyles().Items(1)->Alignment, rvaCenter);
  EXPECT_EQ(S.DefTabWidth, 48);
  EXPECT_EQ(S.LineSelectCursor, 106);
  EXPECT_EQ(S.Color, clWindow);
  EXPECT_EQ(S.SelColor, clHighlight);
  EXPECT_EQ(S.CheckpointEvColor, clLime);
  EXPECT_EQ(S.SoftPageBreakColor, clBtnFace);

  TStringList Names;
  // Assigning the collection to a string list gives the style names in index order.
  Names.Assign(&S.TextStyles());
  ASSERT_EQ(Names.Count(), 6);
  EXPECT_EQ(Names.Strings(3), "Keywords");
}

TEST(TextStyles, PlaceholderIsMadeOnceFromStyleZero) {
  TRVStyle S;
  TFontInfo& F0 = *S.TextStyles().Items(0);
  // Blue is set so that the white expected below proves the placeholder's colours are its own,
  // while size and font name come from style 0.
  F0.Color = clBlue;
  F0.Size = 12;
  // This first request with a bad index creates the placeholder, so style 0 has to be changed
  // before it. Both -1 and Count are out of range and give the same object.
  TFontInfo* A = S.TextStyles().GetItem(-1);
  TFontInfo* B = S.TextStyles().GetItem(S.TextStyles().Count());
  EXPECT_EQ(A, B);
  EXPECT_EQ(A->Size, 12);
  EXPECT_EQ(A->FontName, "Arial");
  EXPECT_EQ(A->Color, clWhite);
  EXPECT_EQ(A->BackColor, clRed);
  F0.Size = 20;  // later changes do not reach it
  EXPECT_EQ(S.TextStyles().GetItem(99)->Size, 12);
}

TEST(TextStyles, EqualityLooksAtHoverOnlyForHyperlinks) {
  TFontInfo A, B;
  // Neither style is a hyperlink yet, so the hover colour is left out of the comparison. The name
  // set next is not compared either.
  B.HoverColor = clRed;
  B.SetStyleName("Other");
  EXPECT_TRUE(A.IsEqualStyle(B, false, false));
  A.Jump = B.Jump = true;
  // Nothing but Jump has changed, on both sides alike; it brings the differing hover colours into
  // the comparison.
  EXPECT_FALSE(A.IsEqualStyle(B, false, false));
  B.HoverColor = clNone;
  B.NextStyleNo = 3;
  EXPECT_FALSE(A.IsEqualStyle(B, false, false));
  // The first flag leaves the reference to the next style out of the comparison. That is needed
  // when the two styles come from tables with different numbering.
  EXPECT_TRUE(A.IsEqualStyle(B, true, false));
  // Font names are compared without regard to case.
  B.FontName = "ARIAL";
  EXPECT_TRUE(A.IsEqualStyle(B, true, false));
}

TEST(TextStyles, MaskedEqualityAndFindMatchingStyle) {
  TRVStyle S;
  TFontInfo Probe;
  Probe.Style.Include(fsBold);
  Probe.Color = clRed;
  Probe.Size = 30;
  // Style 1 is bold: it agrees with the probe on bold, whatever else differs.
  EXPECT_EQ(S.TextStyles().FindMatchingStyle(1, Probe, {rvfiBold}), 1);
  // From style 0 (not bold) the lowest bold style is found.
  EXPECT_EQ(S.TextStyles().FindMatchingStyle(0, Probe, {rvfiBold}), 1);
  // Styles 1 and 2 are bold, but blue and navy, so none agrees with the probe on both properties
  // and the search gives -1.
  EXPECT_EQ(S.TextStyles().FindMatchingStyle(0, Probe, {rvfiBold, rvfiColor}), -1);
  // An empty mask matches the base style always.
  EXPECT_EQ(S.TextStyles().FindMatchingStyle(5, Probe, {}), 5);

  TFontInfo A, B;
  B.Size = 12;
  B.Style.Include(fsItalic);
  // The set works the opposite way from the mask above: it lists what to leave out, so every
  // property that differs must be in it. Here italic still differs.
  EXPECT_FALSE(A.IsEqualIgnoring(B, {rvfiSize}));
  EXPECT_TRUE(A.IsEqualIgnoring(B, {rvfiSize, rvfiItalic}));
  B.SetBaseStyleNo(2);
  EXPECT_FALSE(A.IsEqualIgnoring(B, {rvfiSize, rvfiItalic}));
  EXPECT_TRUE(A.IsEqualIgnoring(B, {rvfiSize, rvfiItalic, rvfiBaseStyleNo}));
  B.SetStyleTemplateId(7);  // never compared
  // The Unicode flag is compared like the other properties, so the set that was enough a moment
  // ago no longer is.
  B.Unicode = true;
  EXPECT_FALSE(A.IsEqualIgnoring(B, {rvfiSize, rvfiItalic, rvfiBaseStyleNo}));
  EXPECT_TRUE(A.IsEqualIgnoring(B, {rvfiSize, rvfiItalic, rvfiBaseStyleNo, rvfiUnicode}));
}

TEST(TextStyles, SimilarityWeights) {
  TFontInfo Base;
  // A charset other than the default is needed as the starting point, so that a different charset
  // and the default charset can be scored as separate cases.
  Base.Charset = RUSSIAN_CHARSET;
  // Scores a new style that differs from Base only by Change. Base is captured by reference, so a
  // later change to it affects the scores that follow.
  auto Score = [&](auto Change) {
    TFontInfo C;
    C.Charset = RUSSIAN_CHARSET;
    Change(C);
    return Base.GetSimilarity(C);
  };
  const int32_t Same = Score([](TFontInfo&) {});
  // Delta is the loss against the score of an identical style, so a larger number means a worse
  // match. Each case changes one property, which keeps the weights apart.
  struct {
    const char* What;
    int32_t Delta;
    std::function<void(TFontInfo&)> Change;
  } const Cases[] = {
      {"other non-default charset", 50000, [](TFontInfo& C) { C.Charset = GREEK_CHARSET; }},
      {"default charset", 37500, [](TFontInfo& C) { C.Charset = DEFAULT_CHARSET; }},
      {"bold", 50000 + 50000, [](TFontInfo& C) { C.Style.Include(fsBold); }},  // and no longer plain
      {"font name", 10000, [](TFontInfo& C) { C.FontName = "Courier New"; }},
      {"reading order", 10000, [](TFontInfo& C) { C.BiDiMode = rvbdRightToLeft; }},
      {"protection", 100000, [](TFontInfo& C) { C.Protection = rvprModifyProtect; }},
      {"HTML code", 50000, [](TFontInfo& C) { C.Options = rvteoHTMLCode; }},
      {"size 20 for 10", 5000, [](TFontInfo& C) { C.Size = 20; }},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Same - Score(Case.Change), Case.Delta) << Case.What;
  // Hyperlink terms count only when both are hyperlinks.
  Base.Jump = true;
  const int32_t JumpBoth = Score([](TFontInfo& C) { C.Jump = true; });
  // The terms are 5000, 12999 / 2 = 6499 in whole numbers, and 80000 / 2 = 40000, so two matching
  // hyperlinks score 51499 more than two matching plain styles.
  EXPECT_EQ(JumpBoth - Same, 5000 + (3 * 3333 + 3000) / 2 + (3 * 10000 + 50000) / 2);
}

// A target and an incoming table that is identical to it.
void FillJumpChain(TFontInfos& T) {
  // The default styles must go first, so that the three added here get the numbers 0 to 2 that the
  // references use. Style 0 points forward to 1, and the hyperlink style 2 points back to 0.
  T.Clear();
  T.Add()->NextStyleNo = 1;
  T.Add()->Style.Include(fsBold);
  TFontInfo* J = T.Add();
  J->Jump = true;
  J->NextStyleNo = 0;
}

TEST(MergeWith, MergeOfAnIdenticalTableMapsEachStyleToItself) {
  TRVStyle Target, Incoming;
  FillJumpChain(Target.TextStyles());
  FillJumpChain(Incoming.TextStyles());
  TRVIntegerList Map;
  Target.TextStyles().MergeWith(Incoming.TextStyles(), rvmmMerge, Map, nullptr);
  // Each style finds its equal, so nothing is appended and the target's own references stay as
  // they were.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Target.TextStyles().Count(), 3);
  EXPECT_EQ(Target.TextStyles().Items(0)->NextStyleNo, 1);
  EXPECT_EQ(Target.TextStyles().Items(2)->NextStyleNo, 0);
  // Style 0 named style 1 before it was mapped: the incoming reference is dropped.
  EXPECT_EQ(Incoming.TextStyles().Items(0)->NextStyleNo, -1);
}

TEST(MergeWith, MergeAppendsWhatIsMissingAndTranslatesReferences) {
  TRVStyle Target, Incoming;
  Incoming.TextStyles().Clear();
  TFontInfo* A = Incoming.TextStyles().Add();
  A->Size = 30;
  // This points forward to a style that has not been handled yet when A is, while B below points
  // back to A. Both directions must come out translated.
  A->SetBaseStyleNo(1);
  TFontInfo* B = Incoming.TextStyles().Add();
  B->Color = clRed;
  B->NextStyleNo = 0;
  TRVIntegerList Map;
  Target.TextStyles().MergeWith(Incoming.TextStyles(), rvmmMerge, Map, nullptr);
  // The target's six default styles have none of size 30 and none in red, so both styles are
  // appended, at 6 and 7.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{6, 7}));
  const TFontInfo& CA = *Target.TextStyles().Items(6);
  const TFontInfo& CB = *Target.TextStyles().Items(7);
  EXPECT_FALSE(CA.GetStandard());
  // The incoming base 1 became 7 and the incoming next style 0 became 6. Kept as they were, they
  // would name default styles of the target.
  EXPECT_EQ(CA.GetBaseStyleNo(), 7);
  EXPECT_EQ(CB.NextStyleNo, 6);
}

TEST(MergeWith, AppendMapsToOldCountPlusIndex) {
  TRVStyle Target, Incoming;
  FillJumpChain(Incoming.TextStyles());
  Incoming.TextStyles().Items(1)->SetBaseStyleNo(2);
  TRVIntegerList Map;
  Target.TextStyles().MergeWith(Incoming.TextStyles(), rvmmAppend, Map, nullptr);
  // Appending does not look for equal styles, so each index moves up by the six styles already
  // there. The references move with it: 1 to 7, 2 to 8 and 0 to 6.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{6, 7, 8}));
  EXPECT_EQ(Target.TextStyles().Items(6)->NextStyleNo, 7);
  EXPECT_EQ(Target.TextStyles().Items(7)->GetBaseStyleNo(), 8);
  EXPECT_EQ(Target.TextStyles().Items(8)->NextStyleNo, 6);
}

TEST(MergeWith, MapFindsTheClosestStyleAndPrefersSameKind) {
  TRVStyle Target, Incoming;
  Incoming.TextStyles().Clear();
  TFontInfo* Link = Incoming.TextStyles().Add();
  Link->Jump = true;  // plain, not underlined: still goes to a hyperlink style
  TFontInfo* Big = Incoming.TextStyles().Add();
  Big->Style.Include(fsBold);
  Big->Color = clNavy;
  TRVIntegerList Map;
  Target.TextStyles().MergeWith(Incoming.TextStyles(), rvmmMap, Map, nullptr);
  // Styles 4 and 5 have the same look and are both hyperlinks, so the lower number wins for the
  // link. Bold navy is exactly style 2. Mapping adds nothing to the target.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(Target.TextStyles().Count(), 6);

  Target.TextStyles().Clear();
  Target.TextStyles().MergeWith(Incoming.TextStyles(), rvmmMap, Map, nullptr);
  // With an empty target there is no closest style, so each entry is -1, and a caller must check
  // for that before using it as an index.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{-1, -1}));
}

TEST(MergeWith, ReferencesOutsideTheMappingBecomeMinusOne) {
  // A crafted style record naming styles that do not exist.
  TRVStyle Target, Incoming;
  Incoming.TextStyles().Clear();
  TFontInfo* A = Incoming.TextStyles().Add();
  // No default style has this size, so merging cannot settle on one of them.
  A->Size = 31;
  A->NextStyleNo = 1000;
  A->SetBaseStyleNo(77);
  // Both modes work on the same target, which grows on the way. That is why the style is looked up
  // through Map[0] and not at a fixed index.
  for (TRVStyleMergeMode Mode : {rvmmAppend, rvmmMerge}) {
    TRVIntegerList Map;
    Target.TextStyles().MergeWith(Incoming.TextStyles(), Mode, Map, nullptr);
    const TFontInfo& C = *Target.TextStyles().Items(Map[0]);
    // The incoming table has a single style, so 1000 and 77 have no entry in the map. They become
    // -1 and are not carried over as numbers that could name an unrelated target style.
    EXPECT_EQ(C.NextStyleNo, -1) << int(Mode);
    EXPECT_EQ(C.GetBaseStyleNo(), -1) << int(Mode);
  }
}

}  // namespace
}  // namespace quillamy
