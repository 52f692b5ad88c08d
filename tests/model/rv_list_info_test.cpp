#include "model/rv_list_info.h"

#include <gtest/gtest.h>

#include "model/rv_style.h"
#include "platform/base/exceptions.h"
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
  EXPECT_EQ(Tags(*A, false, rvsoXHTML), "<ol type=i></ol>");
  EXPECT_EQ(Tags(*A, true, rvsoXHTML),
            "<ol type=\"i\" style=\"text-indent: 10px; margin-left: 24px; list-style-position: outside;\"></ol>");
  EXPECT_EQ(Tags(*A, true),
            "<ol type=i style=\"text-indent: 10px; margin-left: 24px; list-style-position: outside;\"></ol>");
  EXPECT_EQ(Tags(*B, true), "<ul style=\"text-indent: 12px; margin-left: 24px; list-style-position: inside;\"></ul>");
  EXPECT_EQ(B->GetIndentCSS(), "text-indent: 12px; margin-left: 48px;");
}

TEST(ListStyles, IdsSimilarityAndFinding) {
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
    L->SetListID(T->GetListID());
  }
  TRVIntegerList Map;
  Target.ListStyles().MergeWith(Incoming.ListStyles(), rvmmMerge, Map, nullptr);
  EXPECT_EQ(Map.Values(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Target.ListStyles().Items(1)->GetListID(), Incoming.ListStyles().Items(1)->GetListID());
}

TEST(StyleTemplates, NamesIdsAndNormal) {
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(3));
  TRVStyle S;
  TRVStyleTemplateCollection& C = S.StyleTemplates();
  TRVStyleTemplate* A = C.Add();
  TRVStyleTemplate* B = C.Add();
  EXPECT_EQ(A->GetName(), "Style 1");
  EXPECT_EQ(B->GetName(), "Style 2");
  B->SetName("Style 3");
  EXPECT_EQ(C.Add()->GetName(), "Style 4");
  EXPECT_NE(A->GetId(), B->GetId());
  EXPECT_EQ(C.FindById(B->GetId()), 1);
  EXPECT_EQ(C.FindById(12345), -1);
  EXPECT_THROW(A->TextStyle().SetStyleName("x"), EViruZoviError);
  try {
    A->ParaStyle().SetBaseStyleNo(1);
    FAIL();
  } catch (const EViruZoviError& E) {
    EXPECT_STREQ(E.what(), "This property is not valid here");
  }
  SetRandomGenerator(nullptr);
}

TEST(StyleTemplates, NamePatternsWithoutANumberStillEnd) {
  TRVStyle S;
  S.StyleTemplates().DefStyleName = "Fixed";
  EXPECT_EQ(S.StyleTemplates().Add()->GetName(), "Fixed");
  EXPECT_EQ(S.StyleTemplates().Add()->GetName(), "Style 5");
  S.StyleTemplates().DefStyleName = "%s";
  EXPECT_EQ(S.StyleTemplates().Add()->GetName(), "Style 6");
}

TEST(StyleTemplates, CircularParentsAreRefused) {
  TRVStyle S;
  TRVStyleTemplateCollection& C = S.StyleTemplates();
  TRVStyleTemplate* A = C.Add();
  TRVStyleTemplate* B = C.Add();
  TRVStyleTemplate* D = C.Add();
  A->SetParentId(B->GetId());
  B->SetParentId(D->GetId());
  try {
    D->SetParentId(A->GetId());  // D would be its own grandparent's parent
    FAIL();
  } catch (const EViruZoviError& E) {
    EXPECT_STREQ(E.what(), "Circular references are not allowed");
  }
  EXPECT_EQ(D->GetParentId(), -1);
  EXPECT_EQ(D->Parent(), nullptr);
  EXPECT_EQ(A->Parent(), B);
  EXPECT_THROW(A->SetParentId(A->GetId()), EViruZoviError);
  // Deleting a template with children leaves them without a parent.
  A->SetParentId(D->GetId());
  B->SetParentId(D->GetId());
  C.Delete(2);
  EXPECT_EQ(A->GetParentId(), -1);
  EXPECT_EQ(B->GetParentId(), -1);
  EXPECT_EQ(A->Parent(), nullptr);
}

TEST(StyleTemplates, AssignCopiesParentLinksByIndex) {
  TRVStyle S, T;
  TRVStyleTemplate* A = S.StyleTemplates().Add();
  TRVStyleTemplate* B = S.StyleTemplates().Add();
  A->SetParentId(B->GetId());
  T.StyleTemplates().Assign(&S.StyleTemplates());
  ASSERT_EQ(T.StyleTemplates().Count(), 2);
  EXPECT_EQ(T.StyleTemplates().Items(0)->Parent(), T.StyleTemplates().Items(1));
  EXPECT_EQ(T.StyleTemplates().Items(0)->GetName(), "Style 1");

  T.StyleTemplates().AssignStyleTemplates(S.StyleTemplates(), true);
  EXPECT_EQ(T.StyleTemplates().Items(1)->GetId(), B->GetId());
  EXPECT_EQ(T.StyleTemplates().Items(0)->GetParentId(), B->GetId());
}

}  // namespace
}  // namespace quillamy
