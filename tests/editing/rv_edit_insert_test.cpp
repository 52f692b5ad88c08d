// Inserting an item at the caret: where it goes, which paragraph it joins, what is refused, one
// undo group per insertion, and Undo giving back the document byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "model/rv_font_info.h"
#include "platform/host/message_beep.h"

namespace quillamy::test {
namespace {

// One entry per item: "|" before an item that starts a paragraph, "/" before a line break, then
// the text, or [kind] for other items ([pic], [break], [marker N]).
std::string Items(TRVEditRVData& D) {
  std::ostringstream S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    // An item that continues its line gets no prefix, so "|abc[pic]def" is one paragraph of three
    // items.
    S << (It->StartsParagraph() ? "|" : It->GetLineBreakBefore() ? "/" : "");
    // Text items have a style number of 0 or more; the other kinds use negative constants, and a
    // marker is recognised by its class.
    if (It->StyleNo >= 0)
      S << D.GetItemTextA(I);
    else if (It->StyleNo == rvsPicture)
      S << "[pic]";
    else if (It->StyleNo == rvsBreak)
      S << "[break]";
    else if (auto* M = dynamic_cast<const TRVMarkerItemInfo*>(It))
      S << "[marker " << M->ListNo << "]";
    else
      S << "[" << It->StyleNo << "]";
  }
  return S.str();
}

std::unique_ptr<TCustomRVItemInfo> Picture(TRVEditRVData& D) {
  // The item is created for D's document but belongs to the caller until it is moved into
  // InsertItem or AddItem.
  return TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(10, 20), rvvaBaseline);
}

struct TInsertCase {
  const char* Name;
  std::function<void(TEditTestDoc&)> Build;  // the document (formatted afterwards)
  // In text, offset 1 is before the first character, so 4 in "abcdef" lies between "c" and "d".
  // For a picture or break, 1 is the place after it.
  int CaretItem, CaretOffs;
  std::function<std::unique_ptr<TCustomRVItemInfo>(TRVEditRVData&)> Make;
  bool CaretBefore;
  // The value InsertItem must return. It can be true with nothing inserted, as for the list marker
  // in the middle of text.
  bool Accepted;
  const char* After;  // Items() after the insertion
  int CaretItemAfter, CaretOffsAfter;
};

void Para(TEditTestDoc& T, const std::string& Text, int32_t ParaNo = 0) { T.D().AddText(Text, 0, ParaNo); }

TEST(InsertItem, CasesAtTheCaret) {
  // The items are made by functions because each one needs the document of its own case, which
  // does not exist until the loop runs.
  const auto Pic = [](TRVEditRVData& D) { return Picture(D); };
  const auto Break = [](TRVEditRVData& D) { return std::make_unique<TRVBreakItemInfo>(&D); };
  const auto Marker = [](TRVEditRVData& D) { return TRVMarkerItemInfo::CreateEx(&D, 0, 0, 1, false); };
  const std::vector<TInsertCase> Cases = {
      {"inside a word", [](TEditTestDoc& T) { Para(T, "abcdef"); }, 0, 4, Pic, false, true, "|abc[pic]def", 1, 1},
      // Before the picture is the stop that also ends "abc": the caret answers it in "abc".
      {"with the caret before it", [](TEditTestDoc& T) { Para(T, "abcdef"); }, 0, 4, Pic, true, true, "|abc[pic]def", 0,
       4},
      {"at the start of a paragraph",
       [](TEditTestDoc& T) {
         Para(T, "one");
         Para(T, "two");
       },
       1, 1, Pic, false, true, "|one|[pic]two", 1, 1},
      {"at the end of a paragraph",
       [](TEditTestDoc& T) {
         Para(T, "one");
         Para(T, "two");
       },
       0, 4, Pic, false, true, "|one[pic]|two", 1, 1},
      {"after a picture",
       [](TEditTestDoc& T) {
         Para(T, "ab");
         T.D().AddItem("", Picture(T.D()));
         // Puts the picture into the paragraph of "ab" rather than starting a new one.
         T.D().GetItem(1)->SetContinuesPara(true);
       },
       1, 1, Pic, false, true, "|ab[pic][pic]", 2, 1},
      {"into an empty text item",
       [](TEditTestDoc& T) {
         // The empty text item only holds the paragraph open, so the picture takes its place
         // instead of standing beside it.
         Para(T, "one");
         Para(T, "");
       },
       1, 1, Pic, false, true, "|one|[pic]", 1, 1},
      {"a break splits the paragraph", [](TEditTestDoc& T) { Para(T, "abcdef"); }, 0, 4, Break, false, true,
       "|abc|[break]|def", 1, 1},
      {"a list marker into an empty paragraph",
       [](TEditTestDoc& T) {
         Para(T, "one");
         Para(T, "");
       },
       1, 1, Marker, false, true, "|one|[marker 0]", 1, 1},
      {"a list marker where text is dropped", [](TEditTestDoc& T) { Para(T, "abc"); }, 0, 2, Marker, false, true,
       "|abc", 0, 2},
      {"a read-only paragraph",
       [](TEditTestDoc& T) {
         int No = T.Style->ParaStyles().Count();
         // Add comes after the count was read, so No is the index of this new style.
         T.Style->ParaStyles().Add()->Options |= rvpaoReadOnly;
         Para(T, "abcdef", No);
         T.D().CurParaStyleNo = No;
       },
       0, 4, Pic, false, false, "|abcdef", 0, 4},
      {"protected text",
       [](TEditTestDoc& T) {
         // Changes the sheet's style 0, which the text uses; each case has its own document, so
         // later cases are not affected.
         T.Style->TextStyles().GetItem(0)->Protection |= rvprModifyProtect;
         Para(T, "abcdef");
       },
       0, 4, Pic, false, false, "|abcdef", 0, 4},
  };
  for (const TInsertCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditTestDoc T;
    C.Build(T);
    // The caret is placed on the layout, so formatting has to come first.
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    D.SetCaretAtItem(C.CaretItem, C.CaretOffs, false, true);
    const std::string Before = T.Doc->RVF();
    TBeeps Beeps;
    T.Style->UseSound = true;
    // Opened even for insertions that will be refused: a group that receives no change must not
    // show up in the undo list, which is checked below.
    D.BeginUndoGroup(rvugInsert, true);
    std::string Text;
    EXPECT_EQ(D.InsertItem(C.Make(D), Text, false, C.CaretBefore), C.Accepted);
    EXPECT_EQ(Items(D), C.After);
    // A refusal gives exactly one beep, and a marker that is silently dropped gives none.
    EXPECT_EQ(Beeps.Count, C.Accepted ? 0 : 1);
    EXPECT_EQ(D.GetCaretItemNo(), C.CaretItemAfter);
    EXPECT_EQ(D.GetCaretOffset(), C.CaretOffsAfter);
    // A partial reformat leaves what a whole one does.
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    // The text "|abc" singles out the dropped marker: accepted, but without a change there is
    // nothing to undo.
    if (!C.Accepted || std::string(C.After) == "|abc") {
      EXPECT_EQ(D.UndoList->Count(), 0);
      continue;
    }
    ASSERT_EQ(D.UndoList->Count(), 1);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

TEST(InsertItem, APictureInAWordIsThreeItemsAndOneUndoGroup) {
  TEditTestDoc T;
  Para(T, "abcdef");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(0, 4, false, false);
  const std::string Before = T.Doc->RVF();
  D.BeginUndoGroup(rvugInsert, true);
  std::string Text;
  ASSERT_TRUE(D.InsertItem(Picture(D), Text, false, false));
  // Reporting the change afterwards must not add a second group, which the count of 1 below
  // confirms.
  D.Change(true);
  ASSERT_EQ(D.GetItemCount(), 3);
  EXPECT_EQ(D.GetItemTextA(0), "abc");
  EXPECT_EQ(D.GetItemStyle(1), rvsPicture);
  EXPECT_EQ(D.GetItemTextA(2), "def");
  EXPECT_EQ(D.UndoList->Count(), 1);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugInsert);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
  EXPECT_EQ(D.GetItemCount(), 1);
  D.RedoList->Redo(D);
  EXPECT_EQ(D.GetItemCount(), 3);
}

TEST(InsertItem, AMarkerContinuesTheListOfTheParagraphBefore) {
  TEditTestDoc T;
  TRVListLevel* L = T.Style->ListStyles().Add()->Levels().Add();  // 1: numbered
  L->ListType = rvlstDecimal;
  TRVListLevel* L2 = T.Style->ListStyles().Add()->Levels().Add();  // 2: numbered, equal to 1
  L2->ListType = rvlstDecimal;
  Para(T, "first");
  // The marker goes in before "first" and moves it to item 1, so the empty paragraph added next is
  // item 2, where the caret is set.
  T.D().SetListMarker(0, 1, 0, 1, 0, false);
  Para(T, "");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(2, 1, false, false);
  D.BeginUndoGroup(rvugInsert, true);
  std::string Text;
  // Asks for list 2, but the paragraph before is in list 1 with equal levels, so the new marker
  // joins list 1 and carries on its numbering.
  ASSERT_TRUE(D.InsertItem(TRVMarkerItemInfo::CreateEx(&D, 2, 0, 1, false), Text, false, false));
  EXPECT_EQ(Items(D), "|[marker 1]first|[marker 1]");
}

TEST(InsertItem, AutoTagTakesTheTagOfTheNeighbourOfTheSameStyle) {
  TEditTestDoc T;
  T.D().AddTextTag("abc", 0, 0, 7);
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(0, 4, false, false);
  // Set to another style than the inserted item's 0, so the tag can only be found by comparing the
  // item's own style with its neighbour's.
  D.CurTextStyleNo = 1;
  D.BeginUndoGroup(rvugInsert, true);
  std::string Text = "x";
  // The third argument asks for the automatic tag: the empty tag given here is replaced by the 7
  // of "abc", which also has style 0.
  ASSERT_TRUE(D.InsertItem(D.CreateTextItem(TRVTag(), 0, 0, false, false), Text, true, false));
  ASSERT_EQ(D.GetItemCount(), 2);
  EXPECT_EQ(D.GetItemTag(1), TRVTag(7));
}

}  // namespace
}  // namespace quillamy::test
