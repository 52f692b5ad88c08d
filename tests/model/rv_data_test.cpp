/*
 * Checks the document model from adding items up to joining, moving and walking them, mostly by
 * building a small document with AddText or AddItem and reading it back by index. A paragraph
 * number of -1 continues the current paragraph, and the paragraph, merge and append tests build on
 * that. Checkpoints are both attached to items and chained in document order, with a pending one
 * waiting for the next item, so edits are checked on both sides. The item list and the joining of
 * runs are compared with a simpler model that does the same work step by step. Tests that create
 * pictures, breaks, markers or tables keep a TFakeKinds alive before the document.
 */
#include "model/rv_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rv_item_kinds.h"
#include "model/rv_str_funcs.h"
#include "platform/base/exceptions.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::Raw;
using test::TFakeKinds;
using test::TTestRVData;

// Sets the paragraph and options directly on an item that belongs to no document yet, so the rules
// of AddItem are applied afterwards, when the caller moves it in.
std::unique_ptr<TCustomRVItemInfo> NewItem(int32_t StyleNo, int32_t ParaNo, TRVItemOptions Options = 0) {
  auto Item = CreateItemForStyleNo(StyleNo, nullptr);
  Item->ParaNo = ParaNo;
  Item->ItemOptions = Options;
  return Item;
}

TEST(AddItem, ParagraphRules) {
  TFakeKinds Kinds;
  TTestRVData D;
  // The first item has nothing to continue, so -1 still starts a paragraph, with style 0. The
  // second -1 continues that paragraph and takes over its number.
  D.AddText("a", 0, -1);
  D.AddText("b", 0, -1);
  ASSERT_EQ(D.GetItemCount(), 2);
  EXPECT_TRUE(D.IsParaStart(0));
  EXPECT_EQ(D.GetItemPara(0), 0);
  EXPECT_EQ(D.GetItemOptions(1), rvifContinuePara);
  EXPECT_EQ(D.GetItemPara(1), 0);

  D.AddText("c", 0, 3);
  EXPECT_TRUE(D.IsParaStart(2));
  EXPECT_EQ(D.GetItemPara(2), 3);

  // A full-line item cannot be continued: the next text starts a paragraph of style 0.
  D.AddBreak();
  D.AddText("d", 0, -1);
  EXPECT_TRUE(D.IsParaStart(3));
  EXPECT_TRUE(D.IsParaStart(4));
  EXPECT_EQ(D.GetItemPara(4), 0);
}

TEST(AddItem, WithoutAddAsParagraphsItemsStartLines) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddText("a", 0, 0);
  D.SetAddAsParagraphs(false);
  // An explicit paragraph number now starts a new line inside the paragraph of "a". The item still
  // stores the 3 it was given, although it is not a paragraph start.
  D.AddText("x", 0, 3);
  EXPECT_EQ(D.GetItemOptions(1), rvifLineBreakBefore);
  EXPECT_EQ(D.GetItemPara(1), 3);
  EXPECT_FALSE(D.IsParaStart(1));
  EXPECT_TRUE(D.IsFromNewLine(1));
  // A full-line item starts a paragraph even in this mode.
  D.AddBreak();
  EXPECT_TRUE(D.IsParaStart(2));
}

TEST(AddItem, MarkerAtTheEndGetsAnEmptyTextFirst) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddItem("", NewItem(rvsListMarker, 2));
  // The marker would be left alone in its paragraph, so an empty text of style 0 is put in at
  // index 1 to continue paragraph style 2. The new text therefore lands at index 2, and the count
  // is 3.
  D.AddText("next", 0, 0);
  ASSERT_EQ(D.GetItemCount(), 3);
  EXPECT_EQ(D.GetItem(1)->StyleNo, 0);
  EXPECT_EQ(D.GetItemTextRaw(1), "");
  EXPECT_EQ(D.GetItemPara(1), 2);
  EXPECT_TRUE(D.GetItem(1)->GetContinuesPara());
  EXPECT_TRUE(D.IsParaStart(2));
}

TEST(Checkpoints, PendingOneAttachesToTheNextItem) {
  // This option makes tags strings, so the tag read back can be compared as text.
  TTestRVData D(nullptr, rvoTagsArePChars);
  EXPECT_EQ(D.AddCheckpoint("one", true, TRVTag(std::string("t1"))), 0);
  // A second one while one is pending changes nothing (its tag is dropped, not leaked).
  EXPECT_EQ(D.AddCheckpoint("two", false, TRVTag(std::string("t2"))), 0);
  EXPECT_EQ(D.CheckpointCount(), 1);
  ASSERT_NE(D.PendingCheckpoint(), nullptr);
  EXPECT_EQ(D.PendingCheckpoint()->Tag.AsString(), "t1");

  D.AddText("a", 0, 0);
  EXPECT_EQ(D.PendingCheckpoint(), nullptr);
  ASSERT_NE(D.GetItemCheckpoint(0), nullptr);
  EXPECT_EQ(D.GetItemCheckpoint(0)->Name, "one");
  EXPECT_EQ(D.FirstCheckpoint(), D.GetItemCheckpoint(0));
  EXPECT_EQ(D.LastCheckpoint(), D.GetItemCheckpoint(0));

  // The result is the index the next item will have: 1 here, with one item present. The pending
  // checkpoint is included in the count, giving 2.
  EXPECT_EQ(D.AddCheckpoint("end", false, 0), 1);
  EXPECT_EQ(D.CheckpointCount(), 2);
  // Deleting the item takes its checkpoint along, but the pending one stays. The count is then 1
  // while the chain of attached checkpoints is empty; Clear drops the pending one too.
  D.DeleteItems(0, 1);
  EXPECT_EQ(D.CheckpointCount(), 1);
  EXPECT_EQ(D.FirstCheckpoint(), nullptr);
  D.Clear();
  EXPECT_EQ(D.CheckpointCount(), 0);
}

TEST(Checkpoints, SortedInsertionAndSearch) {
  TTestRVData D;
  for (const char* S : {"a", "b", "c", "d"}) D.AddText(S, 0, 0);
  auto Make = [](const char* Name) {
    auto CP = std::make_unique<TRVCPInfo>();
    CP->Name = Name;
    return CP;
  };
  // The order 2, 0, 3, 1 covers an empty chain, a new head, a new tail and a place in the middle.
  D.InsertCheckpointSorted(Make("c2"), 2);
  D.InsertCheckpointSorted(Make("c0"), 0);
  D.InsertCheckpointSorted(Make("c3"), 3);
  D.InsertCheckpointSorted(Make("c1"), 1);
  std::string Order;
  for (TRVCPInfo* C = D.FirstCheckpoint(); C; C = C->Next) Order += C->Name;
  EXPECT_EQ(Order, "c0c1c2c3");
  EXPECT_EQ(D.LastCheckpoint()->Name, "c3");
  // The search is strict: item 2 has its own checkpoint, yet the answer is the one of item 1.
  // Nothing lies before item 0, so the result is null.
  EXPECT_EQ(D.FindCheckpointBefore(2)->Name, "c1");
  EXPECT_EQ(D.FindCheckpointBefore(0), nullptr);
}

TEST(AddText, TabsNulsAndUnicode) {
  // Without a style sheet a tab becomes eight spaces; the sheet used further down gives four.
  TTestRVData NoSheet;
  EXPECT_EQ(NoSheet.ReplaceTabs("a\tb", 0, false), "a        b");
  EXPECT_EQ(NoSheet.ReplaceTabs(Raw(u"a\tb"), 0, true), Raw(u"a        b"));
  // The length is passed because the string would otherwise end at the embedded zero.
  std::string T("a\0b", 3);
  TCustomRVData::ReplaceNullChars(T);
  EXPECT_EQ(T, "a?b");

  auto Style = test::MakeStyle();
  TTestRVData D(Style.get());
  D.AddText("a\tb", 0, 0);
  EXPECT_EQ(D.GetItemTextRaw(0), "a    b");
  // Raw gives the UTF-16 text as bytes, so "ab" takes four bytes but has length 2. Text offsets
  // run from 1 before the first character to length + 1, here 3, after the last.
  D.AddText(Raw(u"ab"), 1, 0);
  EXPECT_EQ(D.GetItemOptions(1) & rvifUnicodeText, rvifUnicodeText);
  EXPECT_EQ(D.GetOffsAfterItem(1), 3);
  EXPECT_EQ(D.GetItemLength(1), 2);
  EXPECT_EQ(D.GetOffsBeforeItem(1), 1);
  // 8-bit text for a Unicode style is converted in the style's code page; Unicode text for
  // an 8-bit Russian style goes to code page 1251.
  D.AddAnsiTextTag("\xe9", 1, 0, 0);
  EXPECT_EQ(D.GetItemTextW(2), u"\u00e9");
  D.AddUnicodeTextTag(Raw(u"\u0416"), 2, 0, 0);
  EXPECT_EQ(D.GetItemTextRaw(3), "\xc6");
  EXPECT_EQ(D.GetItemTextW(3), u"\u0416");
  // Paragraph style 1's default text style is the Unicode one.
  D.AddText(Raw(u"x"), -1, 1);
  // The item keeps the default-style mark instead of a fixed number; GetItemStyle resolves it
  // through the paragraph style when asked.
  EXPECT_EQ(D.GetItem(4)->StyleNo, rvsDefStyle);
  EXPECT_EQ(D.GetItemStyle(4), 1);
  EXPECT_TRUE(D.GetItemOptions(4) & rvifUnicodeText);
  // Three bytes cannot be whole UTF-16 units, so both adding and replacing the text of a Unicode
  // item refuse an odd length.
  EXPECT_THROW(D.AddText("odd", 1, 0), EViruZoviError);
  EXPECT_THROW(D.SetItemTextRaw(1, "abc"), EViruZoviError);
}

TEST(AddText, TabsStayWhenTheSheetHasNoSpacesForThem) {
  auto Style = test::MakeStyle();
  TTestRVData D(Style.get());
  D.AddAnsiTextTag("a\tb", 1, 0, 0);
  EXPECT_EQ(D.GetItemTextW(0), u"a    b");
  // The sheet is read while text is being added, so item 0 keeps its spaces and the later items
  // keep their tabs.
  Style->SpacesInTab = 0;
  D.AddText("a\tb", 0, 0);
  D.AddAnsiTextTag("a\tb", 0, 0, 0);
  EXPECT_EQ(D.GetItemTextRaw(1), "a\tb");
  EXPECT_EQ(D.GetItemTextRaw(2), "a\tb");
  // Appending a document to itself must change nothing: neither doubled nor emptied, it still has
  // 3 items.
  D.AppendFrom(&D);
  EXPECT_EQ(D.GetItemCount(), 3);
}

TEST(ItemAccess, IndexesAreChecked) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddItem("pic", NewItem(rvsPicture, 0));
  // An item that is not text has just two offsets, 0 before it and 1 after it, whereas text
  // offsets start at 1.
  EXPECT_EQ(D.GetOffsBeforeItem(0), 0);
  EXPECT_EQ(D.GetOffsAfterItem(0), 1);
  // With one item, -1 and 1 are the nearest indexes outside the range on either side.
  for (int Bad : {-1, 1}) {
    EXPECT_THROW(D.GetItem(Bad), EViruZoviError) << Bad;
    EXPECT_THROW(D.GetItemTextRaw(Bad), EViruZoviError) << Bad;
    EXPECT_THROW(D.GetPageBreakBefore(Bad), EViruZoviError) << Bad;
    EXPECT_THROW(D.GetOffsAfterItem(Bad), EViruZoviError) << Bad;
  }
  try {
    D.GetItem(7);
  } catch (const EViruZoviError& E) {
    EXPECT_EQ(E.Message(), "Item index is out of bounds");
  }
  EXPECT_THROW(D.DeleteItems(-1, 1), EViruZoviError);
  // A start beyond the end is ignored, while a negative one throws.
  D.DeleteItems(5, 1);
  EXPECT_EQ(D.GetItemCount(), 1);
  // A wrong class throws instead of returning null, so callers can use the result directly.
  EXPECT_THROW(D.CheckItemClass<TRVTextItemInfo>(0), EViruZoviError);
  EXPECT_NE(D.CheckItemClass<TRVRectItemInfo>(0), nullptr);
  int N = 9;
  D.ClampItemNo(N);
  EXPECT_EQ(N, 0);
}

// The list against a plain vector over runs of edits like a pasted document, its merged
// edges and its undo make them: insertions at one place and next to it, removals before and
// after the last change, appends, moves, giving back spare room and clears. Every index shows
// the same entry.
TEST(ItemList, EditsAnywhereKeepEveryIndex) {
  TRVItemList L;
  std::vector<std::pair<std::string, const TCustomRVItemInfo*>> Model;
  // Compares count, text and item pointer at every index. The reverse lookup is tried on each
  // seventh entry.
  auto Same = [&](const std::string& Step) {
    ASSERT_EQ(L.Count(), static_cast<int>(Model.size())) << Step;
    for (int I = 0; I < L.Count(); ++I) {
      ASSERT_EQ(L.Text(I), Model[I].first) << Step << " at " << I;
      ASSERT_EQ(L.Item(I), Model[I].second) << Step << " at " << I;
    }
    for (size_t I = 0; I < Model.size(); I += 7) EXPECT_EQ(L.IndexOfItem(Model[I].second), static_cast<int>(I)) << Step;
  };
  int Serial = 0;
  // The raw pointer goes into the model before the item is moved into the list, which then owns
  // it. Serial is raised in the second use, so both sides get the same text.
  auto Insert = [&](int At) {
    auto Item = std::make_unique<TRVTextItemInfo>(nullptr);
    Model.insert(Model.begin() + At, {"t" + std::to_string(Serial), Item.get()});
    L.Insert(At, "t" + std::to_string(Serial++), std::move(Item));
  };
  auto Delete = [&](int At, int Count) {
    Model.erase(Model.begin() + At, Model.begin() + At + Count);
    L.Delete(At, Count);
  };
  for (int I = 0; I < 50; ++I) {
    auto Item = std::make_unique<TRVTextItemInfo>(nullptr);
    Model.push_back({"a" + std::to_string(I), Item.get()});
    L.Add("a" + std::to_string(I), std::move(Item));
  }
  // Each insertion goes right after the one before, at 20 to 319, which turns 50 entries into 350.
  for (int I = 0; I < 300; ++I) Insert(20 + I);  // a pasted run
  Same("pasted");
  // Removes two of every three pasted entries, first 318 and 319, then 315 and 316, down to 21 and
  // 22. Working from the right keeps the lower indexes valid; 100 rounds leave 150 entries.
  for (int I = 300; I > 0; I -= 3) Delete(20 + I - 2, 2);  // its edges merged, right to left
  Same("merged");
  for (int I = 0; I < 40; ++I) Insert(5);  // the same place again and again
  Same("repeated");
  Insert(L.Count());
  auto Item = std::make_unique<TRVTextItemInfo>(nullptr);
  Model.push_back({"end", Item.get()});
  L.Add("end", std::move(Item));  // an append while the gap lies inside
  Same("appended");
  Delete(0, 3);
  Delete(L.Count() - 4, 4);
  Insert(0);
  Same("ends");
  // In the model the move overwrites entry 12 and leaves entry 10 blank. Releasing whatever item
  // entry 10 still holds and deleting the entry shifts the moved one to 11, which is why SetText
  // uses 11.
  L.MoveEntry(10, 12);
  Model[12] = Model[10];
  Model[10] = {"", nullptr};
  L.ReleaseItem(10).reset();
  Delete(10, 1);
  L.SetText(11, "changed");
  Model[11].first = "changed";
  Same("moved");
  Insert(7);  // a gap inside the list, given back with the spare room
  L.ReleaseSpare();
  Same("compacted");
  Insert(3);
  Delete(L.Count() - 2, 1);
  Same("edited after compacting");
  // Inserting at Count is allowed, as done above; one further throws. Delete refuses a range that
  // runs past the end. These calls bypass the helpers, so the model stays as it was.
  EXPECT_THROW(L.Insert(L.Count() + 1, "x", nullptr), EViruZoviError);
  EXPECT_THROW(L.Text(L.Count()), EViruZoviError);
  EXPECT_THROW(L.Delete(L.Count() - 1, 2), EViruZoviError);
  Delete(0, L.Count());
  Same("emptied");
  Insert(0);
  L.Clear();
  Model.clear();
  Same("cleared");
}

TEST(ItemAccess, PageBreakOfAMarkersParagraph) {
  TFakeKinds Kinds;
  TTestRVData D;
  D.AddItem("", NewItem(rvsListMarker, 0, rvifPageBreakBefore));
  D.GetItem(0)->SetPageBreakBefore(true);
  // Continues the marker's paragraph, so the document reports the marker's page break for index 1
  // although the item's own flag is false.
  D.AddText("x", 0, -1);
  EXPECT_TRUE(D.GetPageBreakBefore(1));
  EXPECT_FALSE(D.GetItem(1)->GetPageBreakBefore());
}

TEST(Paragraphs, NavigationAndSpreading) {
  TTestRVData D;
  D.AddText("a", 0, 1);
  D.AddText("b", 0, -1);
  D.SetAddAsParagraphs(false);
  D.AddText("c", 0, 2);
  D.SetAddAsParagraphs(true);
  D.AddText("d", 0, 3);
  int F = 0, L = 0;
  // The paragraph of item 1 runs over the line break before "c", giving 0 to 2. The section asked
  // for next stops at that break, giving 0 to 1.
  D.ExpandToPara(1, 1, F, L);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(L, 2);
  D.ExpandToParaSection(1, 1, F, L);
  EXPECT_EQ(F, 0);
  EXPECT_EQ(L, 1);
  EXPECT_EQ(D.GetFirstParaSectionItem(2), 2);
  // Gives "c" the number 1 of its paragraph's first item in place of its own 2, and stops before
  // "d", which starts another paragraph.
  D.SpreadParaNo(2);
  EXPECT_EQ(D.GetItemPara(2), 1);
  EXPECT_EQ(D.GetItemPara(3), 3);
}

struct MergeCase {
  const char* Name;
  std::string Text1, Text2;
  int32_t Style1, Style2;
  bool Unicode1, Unicode2;
  bool Continues;
  bool Protected;
  bool Expected;
};

// An empty item is the exception to two rules: it may join a neighbour of another style, and
// protection against concatenation does not stop it. A new paragraph always blocks the join in
// these cases.
TEST(MergeTextItems, CanMerge) {
  const MergeCase Cases[] = {
      {"same style", "a", "b", 0, 0, false, false, true, false, true},
      {"new paragraph", "a", "b", 0, 0, false, false, false, false, false},
      {"other style", "a", "b", 0, 2, false, false, true, false, false},
      {"empty first, other style", "", "b", 0, 2, false, false, true, false, true},
      {"concat protected", "a", "b", 0, 0, false, false, true, true, false},
      {"concat protected, one empty", "a", "", 0, 0, false, false, true, true, true},
  };
  for (const auto& C : Cases) {
    auto Style = test::MakeStyle();
    // Set on text style 0 alone, the style of both items in the protected cases.
    if (C.Protected) Style->TextStyles().Items(0)->Protection = rvprConcateProtect;
    TTestRVData D(Style.get());
    D.AddText(C.Text1, C.Style1, 0);
    D.AddText(C.Text2, C.Style2, C.Continues ? -1 : 0);
    EXPECT_EQ(D.CanMergeTextItems(0, D.GetItem(0), false, D.GetItem(1)), C.Expected) << C.Name;
  }
}

TEST(MergeTextItems, EmptyItemTakesTheTextsEncodingAndProperties) {
  auto Style = test::MakeStyle();
  TTestRVData D(Style.get());
  D.AddText("", 0, 0);
  D.AddText(Raw(u"\u0416x"), 1, -1);
  D.GetItem(1)->Hint = "h";
  D.GetItem(1)->Tag = 5;
  // Waits for the next item, so it lands on the empty text added below and not on the item before
  // it.
  D.AddCheckpoint("cp", false, 0);
  D.AddText("", 0, -1);
  // The pending checkpoint went to the empty third item; move it into the second's place.
  ASSERT_TRUE(D.CanMergeTextItems(0, D.GetItem(0), false, D.GetItem(1)));
  D.NormalizeItems(0, 1);
  ASSERT_EQ(D.GetItemCount(), 2);
  // The joined item takes style, encoding, hint and tag from the one with text, but its place as
  // paragraph start from the empty one.
  EXPECT_EQ(D.GetItem(0)->StyleNo, 1);
  EXPECT_TRUE(D.GetItemOptions(0) & rvifUnicodeText);
  EXPECT_TRUE(D.IsParaStart(0));
  EXPECT_EQ(D.GetItemTextW(0), u"\u0416x");
  EXPECT_EQ(D.GetItem(0)->Hint, "h");
  EXPECT_EQ(D.GetItemTag(0).AsInteger(), 5);
  // An empty item with a checkpoint merges without losing it.
  ASSERT_TRUE(D.CanMergeTextItems(0, D.GetItem(0), false, D.GetItem(1)));
  D.NormalizeItems(0, 1);
  ASSERT_EQ(D.GetItemCount(), 1);
  // The checkpoint moves to the surviving item, and the chain must point to it there; the count
  // stays 1 because it was neither lost nor copied.
  ASSERT_NE(D.GetItemCheckpoint(0), nullptr);
  EXPECT_EQ(D.GetItemCheckpoint(0)->Name, "cp");
  EXPECT_EQ(D.FirstCheckpoint(), D.GetItemCheckpoint(0));
  EXPECT_EQ(D.CheckpointCount(), 1);
}

TEST(NormalizeItems, JoinsRunsOfOneStyle) {
  auto Style = test::MakeStyle();
  TTestRVData D(Style.get());
  D.AddText("a", 0, 0);
  D.AddText("b", 0, -1);
  D.AddText("c", 2, -1);
  D.AddText("d", 0, 0);
  D.AddText("e", 0, -1);
  // The range is cut to the items that exist. "c" stays apart because of its style, and "d"
  // because it starts a paragraph.
  D.NormalizeItems(-5, 99);
  ASSERT_EQ(D.GetItemCount(), 3);
  EXPECT_EQ(D.GetItemTextRaw(0), "ab");
  EXPECT_EQ(D.GetItemTextRaw(1), "c");
  EXPECT_EQ(D.GetItemTextRaw(2), "de");
}

// Runs given as text, style, whether the run continues its paragraph, a checkpoint before it
// ("" for none) and a tag.
struct TRunSpec {
  const char* Text;
  int32_t Style;
  bool Continues;
  const char* Checkpoint;
  int Tag;
};

// The checkpoint is added before its text, since it attaches to the next item. The tag is set on
// the last item, the one just added.
void AddRuns(TTestRVData& D, const std::vector<TRunSpec>& Runs) {
  for (const TRunSpec& R : Runs) {
    if (*R.Checkpoint) D.AddCheckpoint(R.Checkpoint, false, 0);
    D.AddText(R.Text, R.Style, R.Continues ? -1 : 0);
    D.GetItem(D.GetItemCount() - 1)->Tag = R.Tag;
  }
}

// Writes the checkpoints twice, once at their items and once by walking the chain, followed by the
// count, so a broken link shows even when the items look right.
std::string DescribeItems(TTestRVData& D) {
  std::string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    S += "[" + D.GetItemTextRaw(I) + " s" + std::to_string(It->StyleNo) + (It->GetContinuesPara() ? " c" : "") +
         (It->Checkpoint ? " @" + It->Checkpoint->Name : "") + " t" + std::to_string(It->Tag.AsInteger()) + "]";
  }
  for (const TRVCPInfo* CP = D.FirstCheckpoint(); CP; CP = CP->Next) S += " " + CP->Name;
  return S + " count " + std::to_string(D.CheckpointCount());
}

TEST(NormalizeItems, JoinsAsPairsFromTheEndWould) {
  const std::vector<std::vector<TRunSpec>> Cases = {
      {{"a", 0, false, "", 0}, {"b", 0, true, "", 0}, {"c", 0, true, "", 0}, {"d", 0, true, "", 0}},
      {{"a", 0, false, "", 0}, {"", 2, true, "", 0}, {"c", 2, true, "", 0}, {"d", 0, true, "", 0}},
      {{"a", 0, false, "", 0}, {"", 2, true, "p", 0}, {"c", 0, true, "", 0}, {"d", 0, true, "", 0}},
      {{"", 0, false, "p", 0}, {"", 2, true, "q", 0}, {"c", 2, true, "", 0}, {"", 0, true, "r", 0}},
      {{"a", 0, false, "", 1}, {"b", 0, true, "", 2}, {"c", 0, true, "", 2}, {"d", 0, false, "", 2}},
      {{"", 0, false, "", 0}, {"", 0, true, "", 0}, {"", 2, true, "", 0}, {"x", 2, true, "", 7}},
      {{"a", 0, false, "", 0}, {"b", 2, true, "", 0}, {"c", 0, true, "", 0}, {"", 2, true, "", 0}},
  };
  for (size_t N = 0; N < Cases.size(); ++N)
    for (int First = 0; First < 3; ++First) {
      auto Style = test::MakeStyle();
      TTestRVData D(Style.get()), Pairwise(Style.get());
      AddRuns(D, Cases[N]);
      AddRuns(Pairwise, Cases[N]);
      const int Last = D.GetItemCount() - 1;
      for (int I = Last; I > First; --I)
        if (Pairwise.CanMergeTextItems(I - 1, Pairwise.GetItem(I - 1), false, Pairwise.GetItem(I)))
          Pairwise.NormalizeItems(I - 1, I);
      D.NormalizeItems(First, Last);
      EXPECT_EQ(DescribeItems(D), DescribeItems(Pairwise)) << "case " << N << " from " << First;
    }
}

// A table item that counts how often its cells are asked for from the start.
class TCountingTable : public test::TTestTableItem {
 public:
  TCountingTable(TCustomRVData* RVData, int& Visits) : TTestTableItem(RVData), Visits_(Visits) {}
  // Position 0 is asked for when a walk over the cells begins, so the counter rises once per walk
  // and not once per cell.
  TCustomRVData* GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int Position) override {
    if (Position == 0) ++Visits_;
    return TTestTableItem::GetSubRVData(Store, Position);
  }

 private:
  // Refers to the test's counter, shared by the tables of all levels, so it must outlive them.
  int& Visits_;
};

TEST(NormalizeItems, VisitsEachLevelOfNestingOnce) {
  // Forty tables, each in the only cell of the one before: every level is normalised once,
  // not once more from each level above it.
  TFakeKinds Kinds;
  int Visits = 0;
  TTestRVData D;
  TTestRVData* Holder = &D;
  for (int Level = 0; Level < 40; ++Level) {
    Holder->AddText("a", 0, 0);
    Holder->AddText("b", 0, -1);
    auto Table = std::make_unique<TCountingTable>(Holder, Visits);
    Table->Cells.push_back(std::make_unique<TTestRVData>());
    Table->Adopt(Holder);
    // Taken before the table is moved into its holder. Moving the pointer does not move the cell,
    // so the address stays valid for building the next level.
    TTestRVData* Cell = Table->Cells[0].get();
    Holder->AddItem("", std::move(Table));
    Holder = Cell;
  }
  Holder->AddText("x", 0, 0);
  Holder->AddText("y", 0, -1);
  // Called on the outermost document alone; the visits and the joined "xy" in the innermost cell
  // show that the work reaches down through all forty levels.
  D.NormalizeItems(0, D.GetItemCount() - 1);
  EXPECT_EQ(Visits, 40);
  EXPECT_EQ(D.GetItemTextRaw(0), "ab");
  EXPECT_EQ(Holder->GetItemCount(), 1);
  EXPECT_EQ(Holder->GetItemTextRaw(0), "xy");
}

TEST(AppendFrom, MovesItemsAndCheckpoints) {
  TFakeKinds Kinds;
  TTestRVData D, S;
  D.AddText("a", 0, 0);
  S.AddCheckpoint("s", false, 0);
  S.AddText("b", 0, 0);
  // Set afterwards, because the first text of an empty document always starts a paragraph.
  // AppendFrom must keep the flag, so "b" then continues the paragraph of "a".
  S.GetItem(0)->SetContinuesPara(true);
  S.AddText("c", 0, 1);
  S.AddCheckpoint("end", false, 0);
  D.AppendFrom(&S);
  ASSERT_EQ(D.GetItemCount(), 3);
  EXPECT_EQ(S.GetItemCount(), 0);
  EXPECT_EQ(S.CheckpointCount(), 0);
  EXPECT_TRUE(D.GetItem(1)->GetContinuesPara());
  EXPECT_EQ(D.GetItemPara(1), 0);
  EXPECT_EQ(D.GetItemPara(2), 1);
  ASSERT_NE(D.GetItemCheckpoint(1), nullptr);
  EXPECT_EQ(D.GetItemCheckpoint(1)->Name, "s");
  // The source's pending checkpoint becomes pending in the target, so with "s" on item 1 the count
  // there is 2.
  ASSERT_NE(D.PendingCheckpoint(), nullptr);
  EXPECT_EQ(D.PendingCheckpoint()->Name, "end");
  EXPECT_EQ(D.CheckpointCount(), 2);

  TTestRVData Strings(nullptr, rvoTagsArePChars);
  Strings.AddText("x", 0, 0);
  try {
    D.AppendFrom(&Strings);
    ADD_FAILURE();
  } catch (const EViruZoviError& E) {
    EXPECT_EQ(E.Message(), "Can't assign ViruZovi to ViruZovi - tags types mismatch");
  }
  // The mismatch of tag kinds is found before anything moves, so the source keeps its item.
  EXPECT_EQ(Strings.GetItemCount(), 1);
}

// A run read after an item joins it (JoinsPlainRun) as CanJoinRuns would join a new text item
// of the run's style and paragraph, without hint, tag or checkpoint: for both kinds of tags.
TEST(NormalizeItems, PlainRunJoinsAsItsItemWould) {
  struct TCase {
    int32_t ItemStyle, RunStyle;
    const char* Text;
    const char* Hint;
    int NumberTag;
    const char* TextTag;  // null: the item's tag is a number
    bool Protected;
  };
  const TCase Cases[] = {
      {0, 0, "a", "", 0, nullptr, false}, {0, 2, "a", "", 0, nullptr, false},
      {0, 0, "", "", 0, nullptr, false},  {0, 0, "a", "h", 0, nullptr, false},
      {0, 0, "a", "", 7, nullptr, false}, {0, 0, "a", "", 0, "", false},
      {0, 0, "a", "", 0, "x", false},     {0, 0, "a", "", 0, "0", false},
      {0, 0, "a", "", 0, nullptr, true},  {1, 1, "\x16\x04", "", 0, nullptr, false},
  };
  for (const TRVOptions Options : {TRVOptions(0), TRVOptions(rvoTagsArePChars)})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Text) + " " + std::to_string(C.ItemStyle) + std::to_string(C.RunStyle) + " " + C.Hint +
                   " " + std::to_string(C.NumberTag) + " " + (C.TextTag ? C.TextTag : "-") + " " +
                   std::to_string(Options));
      auto Style = test::MakeStyle();
      Style->TextStyles().Items(C.ItemStyle)->Protection = C.Protected ? rvprConcateProtect : 0;
      TTestRVData D(Style.get(), Options);
      D.AddText(C.Text, C.ItemStyle, 0);
      TCustomRVItemInfo* Item = D.GetItem(0);
      Item->Hint = C.Hint;
      Item->Tag = C.TextTag ? TRVTag(std::string(C.TextTag)) : TRVTag(C.NumberTag);
      // The encoding follows the run's style, not the item's. The last case uses Unicode style 1
      // for both, and its text is two bytes long because an odd length is refused.
      const bool Unicode = Style->TextStyles().Items(C.RunStyle)->Unicode;
      // Built just for the comparison and not added to the document, with neither hint, tag nor
      // checkpoint.
      auto Run = CreateItemForStyleNo(C.RunStyle, &D);
      Run->StyleNo = C.RunStyle;
      Run->ParaNo = Item->ParaNo;
      Run->SetContinuesPara(true);
      if (Unicode) Run->ItemOptions |= rvifUnicodeText;
      // An empty item takes the run's properties when joined: that is left to the join itself.
      EXPECT_EQ(D.JoinsPlainRun(0, C.RunStyle, Unicode),
                *C.Text != 0 && D.CanJoinRuns(Item, false, Run.get(), false, false));
    }
}

// A document whose item 1 is a table of two cells, each with two items.
struct Nested {
  Nested() {
    D.AddText("before", 0, 0);
    auto Table = std::make_unique<test::TTestTableItem>(&D);
    for (int C = 0; C < 2; ++C) {
      auto Cell = std::make_unique<TTestRVData>();
      Cell->AddText("x", 0, 0);
      Cell->AddText("y", 0, -1);
      Table->Cells.push_back(std::move(Cell));
    }
    Table->Adopt(&D);
    T = Table.get();
    D.AddItem("", std::move(Table));
    D.AddText("after", 0, 0);
  }
  // Declared before D, so the kinds exist when the items are created and are still there when the
  // document is destroyed.
  TFakeKinds Kinds;
  TTestRVData D;
  // Points into D, which owns the table; it was taken before the move and must not be used once
  // item 1 is deleted.
  test::TTestTableItem* T;
};

TEST(ComparePositions, AcrossNestedDocuments) {
  Nested N;
  TCustomRVData* Cell0 = N.T->Cells[0].get();
  TCustomRVData* Cell1 = N.T->Cells[1].get();
  // A position inside a cell counts as the item number of its table when compared with the outer
  // document. The item number within the cell matters just when both positions lie in the same
  // cell.
  EXPECT_EQ(Cell0->ComparePositions(1, &N.D, 0), 1);    // table (1) - item 0
  EXPECT_EQ(N.D.ComparePositions(2, Cell0, 0), 1);      // item 2 - table (1)
  EXPECT_EQ(N.D.ComparePositions(1, Cell0, 0), -1);     // the table itself lies before its cells
  EXPECT_EQ(Cell0->ComparePositions(0, Cell1, 1), -1);  // same item: by cell
  EXPECT_EQ(Cell1->ComparePositions(0, Cell0, 1), 1);
  EXPECT_EQ(Cell0->ComparePositions(1, Cell0, 0), 1);
  // Shares no outer document with the cell, so there is no order between them and the call throws.
  TTestRVData Alone;
  Alone.AddText("z", 0, 0);
  try {
    Alone.ComparePositions(0, Cell0, 0);
    ADD_FAILURE();
  } catch (const EViruZoviError& E) {
    EXPECT_EQ(E.Message(), "Error when comparing positions in the document");
  }
}

TEST(EnumItems, VisitsSubDocumentsInOrderAndStops) {
  Nested N;
  std::string Seen;
  int Count = 0;
  auto Proc = [&](TCustomRVData* RVData, int ItemNo, int& UserData1, const std::string&, bool& Continue) {
    Seen += RVData->GetItemTextRaw(ItemNo) + ";";
    ++UserData1;
    // Seen grows to 7, 8, 10 and then 12 characters, so the fourth visit stops the walk. The table
    // comes before its cells and adds just ";" because its text is empty.
    Continue = Seen.size() < 12;
  };
  EXPECT_FALSE(N.D.EnumItems(Proc, Count, ""));
  EXPECT_EQ(Seen, "before;;x;y;");
  EXPECT_EQ(Count, 4);
  Seen.clear();
  Count = 0;
  // Leaves Continue untouched, so the walk must go on by default; the full run has seven visits
  // and returns true.
  auto All = [&](TCustomRVData* RVData, int ItemNo, int& UserData1, const std::string&, bool&) {
    Seen += RVData->GetItemTextRaw(ItemNo) + ";";
    ++UserData1;
  };
  EXPECT_TRUE(N.D.EnumItems(All, Count, ""));
  EXPECT_EQ(Seen, "before;;x;y;x;y;after;");
}

TEST(NormalizeItems, ReachesSubDocuments) {
  Nested N;
  N.D.NormalizeItems(0, N.D.GetItemCount() - 1);
  EXPECT_EQ(N.T->Cells[0]->GetItemCount(), 1);
  EXPECT_EQ(N.T->Cells[1]->GetItemTextRaw(0), "xy");
}

TEST(CaretSteps, UnicodeStepsOverWholeCharacters) {
  TTestRVData D;
  auto Item = CreateItemForStyleNo(0, &D);
  Item->ItemOptions = rvifUnicodeText;
  // "a", e + combining acute, U+1F600 (a surrogate pair), "b"
  const std::string Text = Raw(u"ae\u0301\U0001F600b");
  D.AddItem(Text, std::move(Item));
  struct {
    int From, Next, Prev;
  } Cases[] = {{1, 2, 1}, {2, 4, 1}, {4, 6, 2}, {6, 7, 4}, {7, 8, 6}};
  for (const auto& C : Cases) {
    EXPECT_EQ(D.NextCharOffs(Text, 0, C.From), C.Next) << C.From;
    EXPECT_EQ(D.PrevCharOffs(Text, 0, C.From), C.Prev) << C.From;
  }
  D.AddText("ab", 0, 0);
  EXPECT_EQ(D.NextCharOffs("ab", 1, 1), 2);
  EXPECT_EQ(D.PrevCharOffs("ab", 1, 2), 1);
}

TEST(ReplaceAllFromStart, AlwaysEnds) {
  struct {
    std::string S, Old, New, Expected;
  } Cases[] = {
      {"a%sb%s", "%s", "x", "axbx"},
      {"aXa", "X", "XX", "aXXa"},  // new text contains the old one
      {"abc", "", "z", "abc"},     // empty old text
      {"   ", "  ", "&nbsp; ", "&nbsp;&nbsp; "},
  };
  // The last case needs inserted text to be searched again: three spaces become "&nbsp; " and a
  // space, and the two spaces now side by side are replaced in turn. The second case must not do
  // so without end.
  for (auto& C : Cases) {
    ReplaceAllFromStart(C.S, C.Old, C.New);
    EXPECT_EQ(C.S, C.Expected);
  }
  // Each replacement adds two characters and can form a new "ab": "aab" becomes "abbaa", then
  // "bbaabaa". Just an upper bound is checked, so the exact stopping point is left open.
  std::string Grow = "aab";
  ReplaceAllFromStart(Grow, "ab", "bbaa");
  EXPECT_LT(Grow.size(), 64u);
}

TEST(ItemNotifications, InsertingAndDestroyingReachTheHook) {
  TTestRVData D;
  D.AddText("a", 0, 0);
  D.DeleteItems(0, 1);
  // One added and deleted item gives exactly three notifications: before insertion, with the text
  // already known, after insertion, and on destruction.
  ASSERT_EQ(D.Actions.size(), 3u);
  EXPECT_EQ(D.Actions[0].first, rviaInserting);
  EXPECT_EQ(D.Actions[0].second, "a");
  EXPECT_EQ(D.Actions[1].first, rviaInserted);
  EXPECT_EQ(D.Actions[2].first, rviaDestroying);
}

}  // namespace
}  // namespace quillamy
