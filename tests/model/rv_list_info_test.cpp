/*
 * Checks list levels and list styles: level defaults, fonts made on demand, copied pictures and
 * HTML tags, then style lookup, similarity and merging. Levels belong to a TRVListInfo, and a
 * TRVStyle keeps such lists in ListStyles(), where they are found by index. Identifiers matter
 * throughout the style tests, because Assign leaves them behind while merging carries them over.
 */
#include "model/rv_list_info.h"

#include <gtest/gtest.h>

#include "model/rv_style.h"
#include "platform/base/random.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

namespace quillamy {
namespace {

TEST(ListLevels, NewLevelDefaultsAndFontOnDemand) {
  TRVListInfo L;
  TRVListLevel& V = *L.Levels().Add();
  EXPECT_EQ(V.ListType, rvlstBullet);
  EXPECT_EQ(V.FormatString, "\xB7");
  EXPECT_EQ(V.FirstIndent, 10);
  EXPECT_EQ(V.StartFrom, 1);
  EXPECT_EQ(V.Options, rvloContinuous | rvloLevelReset);
  EXPECT_FALSE(V.HasPicture());
  EXPECT_EQ(V.FontOrNull(), nullptr);
  EXPECT_EQ(V.DisplayName(), "bullet 0/0/10");

  // V has no font object yet, and GetFont() gives Other a default one, so the comparison is made
  // both before and after that call.
  TRVListLevel Other;
  EXPECT_TRUE(V.IsEqual(Other));
  EXPECT_EQ(Other.GetFont().GetName(), "Arial");
  EXPECT_EQ(Other.GetFont().GetSize(), 8);
  // An absent font and a default one compare equal.
  EXPECT_TRUE(V.IsEqual(Other));
  Other.GetFont().SetColor(clRed);
  EXPECT_FALSE(V.IsEqual(Other));
  Other.SetFont(nullptr);
  EXPECT_TRUE(V.IsEqual(Other));
}

TEST(ListLevels, PredicatesByType) {
  TRVListLevel V;
  struct {
    TRVListType Type;
    bool Font, Numbering, TextNumbering;
  } const Cases[] = {{rvlstBullet, true, false, false},       {rvlstPicture, false, false, false},
                     {rvlstImageList, false, false, false},   {rvlstDecimal, true, true, true},
                     {rvlstUpperRoman, true, true, true},     {rvlstImageListCounter, false, true, false},
                     {rvlstUnicodeBullet, true, false, false}};
  for (const auto& C : Cases) {
    V.ListType = C.Type;
    EXPECT_EQ(V.UsesFont(), C.Font) << int(C.Type);
    EXPECT_EQ(V.HasNumbering(), C.Numbering) << int(C.Type);
    EXPECT_EQ(V.HasTextNumbering(), C.TextNumbering) << int(C.Type);
  }
}

TEST(ListLevels, AssignCopiesThePicture) {
  TRVListLevel Source;
  Source.ListType = rvlstPicture;
  Source.SetPicture(std::make_shared<TBitmap>(4, 4));
  TRVListLevel Copy;
  Copy.Assign(&Source);
  ASSERT_TRUE(Copy.HasPicture());
  // The pointers must differ while IsEqual holds: the copy owns its bitmap, and pictures are
  // compared by content.
  EXPECT_NE(Copy.GetPicture(), Source.GetPicture());
  EXPECT_TRUE(Copy.IsEqual(Source));
  // Changing the source's picture leaves the copy as it was.
  static_cast<TBitmap&>(*Source.GetPicture()).SetWidth(8);
  EXPECT_EQ(Copy.GetPicture()->GetWidth(), 4);
}

TEST(ListLevels, HTMLTags) {
  TRVListInfo L;
  TRVListLevel* A = L.Levels().Add();
  A->ListType = rvlstLowerRoman;
  A->LeftIndent = 24;
  A->MarkerIndent = 4;
  TRVListLevel* B = L.Levels().Add();
  B->LeftIndent = 48;
  B->MarkerIndent = 60;
  auto Tags = [](const TRVListLevel& V, bool UseCSS, TRVSaveOptions O = 0) {
    TMemoryStream M;
    V.WriteHTMLOpenTag(M, UseCSS, O);
    V.WriteHTMLCloseTag(M);
    return M.DataString();
  };
  // The type's value is quoted in XHTML only.
  EXPECT_EQ(Tags(*A, false), "<ol type=i></ol>");
  // XHTML alone adds no quotes; the value is quoted only when UseCSS is on as well.
  EXPECT_EQ(Tags(*A, false, rvsoXHTML), "<ol type=i></ol>");
  EXPECT_EQ(Tags(*A, true, rvsoXHTML),
            "<ol type=\"i\" style=\"text-indent: 10px; margin-left: 24px; list-style-position: outside;\"></ol>");
  EXPECT_EQ(Tags(*A, true),
            "<ol type=i style=\"text-indent: 10px; margin-left: 24px; list-style-position: outside;\"></ol>");
  // B's marker (60) lies beyond its left indent (48), so the position is inside and the text
  // indent is 60 - 48 = 12. The margin is relative to level A, 48 - 24 = 24, whereas GetIndentCSS
  // gives the full 48.
  EXPECT_EQ(Tags(*B, true), "<ul style=\"text-indent: 12px; margin-left: 24px; list-style-position: inside;\"></ul>");
  EXPECT_EQ(B->GetIndentCSS(), "text-indent: 12px; margin-left: 48px;");
}

TEST(ListStyles, IdsSimilarityAndFinding) {
  // The fixed seed keeps random values repeatable. The generator is shared state, so the test must
  // reset it at its end.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7));
  TRVStyle S;
  TRVListInfo* A = S.ListStyles().Add();
  A->Levels().Add()->ListType = rvlstDecimal;
  A->Levels().Add();
  TRVListInfo B;
  B.Assign(A);
  EXPECT_GT(A->GetListID(), 0);
  EXPECT_NE(A->GetListID(), B.GetListID());  // not copied
  EXPECT_FALSE(B.IsEqualStyle(*A, false, false));
  EXPECT_EQ(S.ListStyles().FindOrAddList(B, false), 0);  // identifiers are ignored
  B.OneLevelPreview = true;
  B.SetStyleName("Other");
  // The changed name and preview flag spoil the full match, and false forbids adding, hence -1.
  // The search by levels disregards both and still finds index 0.
  EXPECT_EQ(S.ListStyles().FindOrAddList(B, false), -1);
  EXPECT_EQ(S.ListStyles().FindOrAddListByLevels(B.Levels(), "x", false), 0);
  B.Levels().Add();
  EXPECT_EQ(S.ListStyles().FindOrAddListByLevels(B.Levels(), "Three", true), 1);
  const TRVListInfo& Added = *S.ListStyles().Items(1);
  EXPECT_FALSE(Added.GetStandard());
  EXPECT_TRUE(Added.OneLevelPreview);
  EXPECT_EQ(Added.GetStyleName(), "Three");
  // 2 levels against 3: one level only in one of them.
  TRVListInfo Two;
  Two.Assign(A);
  // Each of the two shared levels scores 5000 + 1300, and the third, present only in B, costs 100:
  // 12600 - 100 = 12500.
  EXPECT_EQ(Two.GetSimilarity(B), 0 + 0 + (5000 + 1300) * 2 - 100);
  EXPECT_TRUE(A->HasNumbering());
  EXPECT_FALSE(A->AllNumbered());
  SetRandomGenerator(nullptr);
}

TEST(ListStyles, MergeGivesNumberedListsTheirOwnTarget) {
  TRVStyle Target, Incoming;
  TRVListInfo* T = Target.ListStyles().Add();
  T->Levels().Add()->ListType = rvlstDecimal;
  // Two incoming copies of the same numbered list (same identifier).
  for (int I = 0; I < 2; ++I) {
    TRVListInfo* L = Incoming.ListStyles().Add();
    L->Assign(T);
    // Assign does not copy the identifier, so it is set by hand to make both incoming lists match
    // T.
    L->SetListID(T->GetListID());
  }
  TRVIntegerList Map;
  Target.ListStyles().MergeWith(Incoming.ListStyles(), rvmmMerge, Map, nullptr);
  // Map gives the target index for each incoming list. The first pairs with T at 0; the second may
  // not share that target and is appended as 1.
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Target.ListStyles().Items(1)->GetListID(), Incoming.ListStyles().Items(1)->GetListID());
}

}  // namespace
}  // namespace quillamy
