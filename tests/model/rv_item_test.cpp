/*
 * Pins down the behaviour of document items with GoogleTest: option bits, creation by style
 * number, property lines, spelling marks, style renumbering, duplication and tags. Most tests
 * build an item directly with a null document, change it through setters or parsed text, then
 * check its public state. Where the document's mode matters, as in duplication, test documents are
 * passed in. The item kind registry is shared by the factory and the registration test, so a kind
 * registered there has to be taken out again.
 */
#include "model/rv_item.h"

#include <gtest/gtest.h>

#include "model/rv_item_kinds.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::TFakeKinds;
using test::TTestBreakItem;
using test::TTestRectItem;

TEST(ItemOptions, SettersKeepTheBitsConsistent) {
  TRVTextItemInfo Text(nullptr);
  // The two starting bits contradict each other on purpose. Setting the line break clears the
  // continuation bit but leaves the page break bit alone.
  Text.ItemOptions = rvifPageBreakBefore | rvifContinuePara;
  Text.SetLineBreakBefore(true);
  EXPECT_EQ(Text.ItemOptions, rvifPageBreakBefore | rvifLineBreakBefore);

  TTestBreakItem Break(nullptr);
  Break.ItemOptions = rvifLineBreakBefore | rvifPageBreakBefore;
  // A break item refuses this bit: asking for it clears the one already set, and the page break
  // stays.
  Break.SetLineBreakBefore(true);
  EXPECT_EQ(Break.ItemOptions, rvifPageBreakBefore);

  TRVTextItemInfo Item(nullptr);
  Item.SetPageBreakBefore(true);
  // Continuing a paragraph rules out a page break before the item, so the later call wins and the
  // bit set just above is dropped.
  Item.SetContinuesPara(true);
  EXPECT_EQ(Item.ItemOptions, rvifContinuePara);
  EXPECT_FALSE(Item.StartsParagraph());
  Item.SetContinuesPara(false);
  EXPECT_TRUE(Item.StartsParagraph());
}

TEST(ItemKinds, FactoryByStyleNumber) {
  // For these numbers the factory answers null rather than throwing; the streamed number tells
  // which one failed.
  for (int32_t Record : {-2, -7, -8, -9, -13, -60}) EXPECT_EQ(CreateItemForStyleNo(Record, nullptr), nullptr) << Record;
  auto Text = CreateItemForStyleNo(5, nullptr);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->StyleNo, 5);
  EXPECT_EQ(Text->FirstDrawLineNo, -1);
  EXPECT_NE(dynamic_cast<TRVTextItemInfo*>(Text.get()), nullptr);
}

TEST(ItemKinds, RegistrationRules) {
  TFakeKinds Restore;
  const std::string Msg = "Can't register ViruZovi item type - this StyleNo is already registered";
  RegisterItemKind(-100, ItemClassOf<TTestRectItem>());
  // Registering the same class again under its own number is accepted, so repeated start-up
  // registration does no harm.
  RegisterItemKind(-100, ItemClassOf<TTestRectItem>());
  auto Item = CreateItemForStyleNo(-100, nullptr);
  ASSERT_NE(dynamic_cast<TTestRectItem*>(Item.get()), nullptr);
  EXPECT_EQ(Item->StyleNo, -100);
  // -100 now belongs to another class. -9 is refused too, although the factory builds nothing for
  // it, so a null from the factory doesn't mean that a number is free. Zero is refused as well.
  for (int32_t Bad : {-100, -9, -5, 0}) {
    try {
      RegisterItemKind(Bad, ItemClassOf<TTestBreakItem>());
      // Reached when no exception came. It records the failure without ending the test, so the
      // remaining numbers are still tried.
      ADD_FAILURE() << Bad;
    } catch (const EViruZoviError& E) {
      EXPECT_EQ(E.Message(), Msg);
    }
  }
  ResetItemKinds();
  EXPECT_EQ(CreateItemForStyleNo(-100, nullptr), nullptr);
}

TEST(ItemProperties, RVFPropertyLines) {
  // The fields after Line hold the state expected once that line is read into a fresh item.
  // Spacing 1 and an empty hint are the untouched defaults, so rows such as "Hint=x" show that
  // names are case-sensitive. "hint==x" splits at the first equals sign and keeps the second in
  // the value, and a spacing of -3 ends up as 0.
  struct Case {
    const char* Line;
    int32_t VShift;
    bool VShiftAbs;
    int32_t Spacing;
    const char* Hint;
  } Cases[] = {
      {"vshift=abc", 0, false, 1, ""}, {"vshift=-7", -7, false, 1, ""}, {"vshiftabs=5", 0, true, 1, ""},
      {"spacing=-3", 0, false, 0, ""}, {"hint", 0, false, 1, ""},       {"hint==x", 0, false, 1, "=x"},
      {"Hint=x", 0, false, 1, ""},     {"hint=", 0, false, 1, ""},
  };
  for (const auto& C : Cases) {
    TTestRectItem Item(nullptr);
    Item.VShift = 99;
    Item.VShift = 0;
    Item.ReadRVFPropLine(C.Line);
    EXPECT_EQ(Item.VShift, C.VShift) << C.Line;
    EXPECT_EQ(Item.VShiftAbs, C.VShiftAbs) << C.Line;
    EXPECT_EQ(Item.Spacing, C.Spacing) << C.Line;
    EXPECT_EQ(Item.Hint, C.Hint) << C.Line;
  }
  TTestRectItem Item(nullptr);
  Item.ReadRVFPropLine("Hint=x");
  Item.ReadRVFPropLine("color=red=1");
  // Names the item doesn't know reach the test class already split at the first equals sign, so
  // "red=1" stays whole.
  EXPECT_EQ(Item.Unknown, (std::vector<std::string>{"Hint|x", "color|red=1"}));
}

TEST(ItemProperties, WrittenLinesAndTheirOrder) {
  TTestRectItem Item(nullptr);
  TMemoryStream Empty;
  Item.WriteRVFPropLines(Empty);
  // Properties at their defaults are not written, and the count must agree with the lines really
  // produced.
  EXPECT_EQ(Item.CountRVFPropLines(), 0);
  EXPECT_EQ(Empty.DataString(), "");

  Item.Hint = "a b";
  Item.Spacing = 0;
  Item.VShiftAbs = true;
  Item.VShift = -3;
  Item.Unremovable = true;
  TMemoryStream S;
  Item.WriteRVFPropLines(S);
  EXPECT_EQ(Item.CountRVFPropLines(), 5);
  // The order is fixed by the writer, not by the assignments above. Spacing 0 appears because it
  // differs from the default of 1.
  EXPECT_EQ(S.DataString(), "hint=a b\r\nunremovable=1\r\nvshift=-3\r\nvshiftabs=1\r\nspacing=0\r\n");
}

TEST(ItemProperties, ExtraPropertiesAndHeaderTail) {
  TTestRectItem Item(nullptr);
  int32_t V = 0;
  EXPECT_FALSE(Item.GetExtraIntProperty(rvipWidth, V));
  // A negative spacing is accepted but stored as 0, which the next read shows. Properties this
  // item lacks, such as the width, return false instead.
  EXPECT_TRUE(Item.SetExtraIntProperty(rvipSpacing, -1));
  EXPECT_TRUE(Item.GetExtraIntProperty(rvipSpacing, V));
  EXPECT_EQ(V, 0);
  EXPECT_TRUE(Item.SetExtraStrProperty(rvspHint, "h"));
  EXPECT_FALSE(Item.SetExtraStrProperty(rvspAlt, "a"));

  size_t Cursor = 0;
  EXPECT_TRUE(Item.ParseRVFHeaderTail(" 1", Cursor, nullptr));
  EXPECT_EQ(Item.VAlign, rvvaMiddle);
  EXPECT_EQ(Item.GetRVFHeaderTail(nullptr), "1");
  Cursor = 0;
  // A tail that ends at once is valid and resets the alignment, here from middle back to baseline.
  // Text that isn't a number fails.
  EXPECT_TRUE(Item.ParseRVFHeaderTail("\r\n", Cursor, nullptr));
  EXPECT_EQ(Item.VAlign, rvvaBaseline);
  Cursor = 0;
  EXPECT_FALSE(Item.ParseRVFHeaderTail(" x", Cursor, nullptr));
  EXPECT_EQ(GetHTMLImageAlign(rvvaMiddle, rvsoXHTML, true), " align=\"middle\"");
  EXPECT_EQ(GetHTMLImageAlign(rvvaMiddle, rvsoXHTML, false), " align=middle");
  EXPECT_EQ(GetHTMLImageAlign(rvvaBaseline, 0, false), "");
}

TEST(WordPainters, MarksFollowTypingAndDeletion) {
  test::TTestRVData Data;
  TRVTextItemInfo Item(nullptr);
  // Offsets count from 1, so the marks cover characters 1 to 3 and 5 to 7.
  Item.AddMisspelling(1, 3);  // "abc" of "abc def"
  Item.AddMisspelling(5, 3);
  // A letter right after the first word joins it: its mark goes.
  EXPECT_TRUE(Item.AdjustWordPaintersForInsertedChar(4, u'x', &Data));
  ASSERT_NE(Item.WordPainters, nullptr);
  ASSERT_EQ(Item.WordPainters->Count(), 1);
  // The second mark began at 5 and moved one place right with the inserted letter.
  EXPECT_EQ(Item.WordPainters->GetItem(0)->StartOffs, 6);
  // A delimiter there keeps the mark and still asks for a recheck.
  Item.AddMisspelling(1, 3);
  EXPECT_TRUE(Item.AdjustWordPaintersForInsertedChar(4, u' ', &Data));
  EXPECT_EQ(Item.WordPainters->Count(), 2);

  int Start = 0, Len = 0;
  // Offset 4 is just past the mark's last character, 3, and still finds it.
  EXPECT_TRUE(Item.FindWordPainterAt(4, Start, Len));
  EXPECT_EQ(Start, 1);

  Item.SetSpellingChecked(true);
  // Clearing also drops the checked flag set just above, so the item counts as unchecked again.
  Item.ClearMisspellings();
  EXPECT_EQ(Item.WordPainters, nullptr);
  EXPECT_FALSE(Item.GetSpellingChecked());
}

TEST(WordPainters, RemoveMisspellingsOfWordIsCaseSensitive) {
  TRVTextItemInfo Item(nullptr);
  Item.AddMisspelling(1, 3);
  Item.AddMisspelling(5, 3);
  // The marks cover "teh" and "Teh"; "TEH" matches neither, so nothing is removed and the result
  // is false.
  EXPECT_FALSE(Item.RemoveMisspellingsOfWord(u"teh Teh", u"TEH"));
  EXPECT_TRUE(Item.RemoveMisspellingsOfWord(u"teh Teh", u"Teh"));
  ASSERT_EQ(Item.WordPainters->Count(), 1);
  // Deleting the first character touches the last remaining mark. Once no marks are left, the list
  // itself becomes null, so callers must test the pointer before counting.
  EXPECT_TRUE(Item.AdjustWordPaintersForDeletion(1, 1));
  EXPECT_EQ(Item.WordPainters, nullptr);
}

TEST(StyleCleanUp, ParaNoOutsideTheListsIsLeftAlone) {
  TRVTextItemInfo Item(nullptr);
  TRVIntegerList Text, Para = TRVIntegerList::CreateEx(2, 0), List;
  // Para has two entries, so index 5 lies outside it. Both marking and remapping must skip it
  // rather than index past the end.
  Item.ParaNo = 5;
  Item.MarkUsedStyles(Text, Para, List);
  EXPECT_EQ(Para.Values(), (std::vector<int32_t>{0, 0}));
  Item.RemapStyleIndices(Text, Para, List);
  EXPECT_EQ(Item.ParaNo, 5);
  Item.ParaNo = 1;
  Item.MarkUsedStyles(Text, Para, List);
  EXPECT_EQ(Para[1], 1);
  // The entries are not the new numbers themselves: with 2 at index 1, paragraph style 1 becomes
  // 0.
  TRVIntegerList Shift;
  Shift.Add(1);
  Shift.Add(2);
  Item.RemapStyleIndices(Text, Shift, List);
  EXPECT_EQ(Item.ParaNo, 0);
}

TEST(ResolveStyleNo, DefaultStyleOfTheParagraph) {
  auto Style = test::MakeStyle();
  // With -1 the paragraph style names no text style of its own, and the item falls back to text
  // style 0.
  Style->ParaStyles().Items(0)->DefStyleNo = -1;
  TRVTextItemInfo Item(nullptr);
  Item.StyleNo = rvsDefStyle;
  Item.ParaNo = 0;
  EXPECT_EQ(Item.ResolveStyleNo(Style.get()), 0);
  Item.ParaNo = 1;
  EXPECT_EQ(Item.ResolveStyleNo(Style.get()), 1);
  Item.ParaNo = 9;  // placeholder paragraph style: a copy of style 0
  EXPECT_EQ(Item.ResolveStyleNo(Style.get()), 0);
}

TEST(DuplicateItem, CopiesPropertiesCheckpointAndConvertsTheTag) {
  // Numbers keeps tags as integers and Strings keeps them as text; duplication converts each tag
  // to the target's mode.
  test::TTestRVData Numbers;
  test::TTestRVData Strings(nullptr, rvoTagsArePChars);
  TTestRectItem Source(nullptr);
  Source.StyleNo = -3;
  Source.ParaNo = 2;
  Source.Hint = "h";
  Source.VShift = 7;
  Source.Tag = TRVTag(std::string("42"));
  Source.Checkpoint = std::make_unique<TRVCPInfo>();
  Source.Checkpoint->Name = "cp";
  Source.Checkpoint->Tag = TRVTag(std::string("t"));

  auto Copy = DuplicateItem(Source, &Numbers, true);
  auto* R = dynamic_cast<TTestRectItem*>(Copy.get());
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->StyleNo, -3);
  EXPECT_EQ(R->ParaNo, 2);
  EXPECT_EQ(R->Hint, "h");
  EXPECT_EQ(R->VShift, 7);
  EXPECT_FALSE(R->Tag.IsString());
  EXPECT_EQ(R->Tag.AsInteger(), 42);
  ASSERT_NE(R->Checkpoint, nullptr);
  EXPECT_EQ(R->Checkpoint->Name, "cp");
  // "t" is not a number, so it becomes 0, whereas the item's "42" became 42.
  EXPECT_EQ(R->Checkpoint->Tag.AsInteger(), 0);

  // The last argument decides whether the checkpoint is copied; with false the copy has none
  // although its source does.
  auto Copy2 = DuplicateItem(*Copy, &Strings, false);
  EXPECT_EQ(Copy2->Checkpoint, nullptr);
  EXPECT_TRUE(Copy2->Tag.IsString());
  EXPECT_EQ(Copy2->Tag.AsString(), "42");
}

TEST(Tags, CopyAndCompareByTheDocumentsMode) {
  // The flag chooses text mode. There an empty string and the number 0 both mean no tag, and in
  // number mode "3" equals 3.
  EXPECT_TRUE(AreTagsEqual(TRVTag(std::string()), TRVTag(0), true));
  EXPECT_FALSE(AreTagsEqual(TRVTag(std::string("a")), TRVTag(std::string("A")), true));
  EXPECT_TRUE(AreTagsEqual(TRVTag(3), TRVTag(std::string("3")), false));
  EXPECT_EQ(CopyTag(TRVTag(std::string("x")), false).AsInteger(), 0);
  EXPECT_EQ(CopyTag(TRVTag(7), true).AsString(), "7");
}

// Unlike AreTagsEqual, the plain operator also compares the kind of tag, so "5" differs from 5 and
// an empty string differs from 0.
TEST(Tags, CopiesOwnTheirTextAndNumbersNeverEqualStrings) {
  struct TCase {
    TRVTag A, B;
    bool Equal;
  };
  const TCase Cases[] = {
      {TRVTag(0), TRVTag(), true},
      {TRVTag(5), TRVTag(5), true},
      {TRVTag(5), TRVTag(6), false},
      {TRVTag(std::string("5")), TRVTag(5), false},
      {TRVTag(std::string()), TRVTag(0), false},
      {TRVTag(std::string("ab")), TRVTag(std::string("ab")), true},
      {TRVTag(std::string("ab")), TRVTag(std::string("aB")), false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.A == C.B, C.Equal) << C.A.AsString() << " / " << C.B.AsString();

  TRVTag Source(std::string("text"));
  TRVTag Copy(Source);
  TRVTag Assigned(9);
  Assigned = Source;
  // Overwriting the source shows that neither the constructed nor the assigned copy shares its
  // text.
  Source = TRVTag(3);
  EXPECT_TRUE(Copy.IsString());
  EXPECT_EQ(Copy.AsString(), "text");
  EXPECT_EQ(Assigned.AsString(), "text");
  EXPECT_FALSE(Source.IsString());
  EXPECT_EQ(Source.AsInteger(), 3);
  TRVTag Moved(std::move(Copy));
  EXPECT_EQ(Moved.AsString(), "text");
  const TRVTag& Same = Assigned;
  Assigned = Same;  // a tag assigned to itself keeps its text
  EXPECT_EQ(Assigned.AsString(), "text");
}

TEST(RareText, ReadsAsAStringAndKeepsNothingWhenEmpty) {
  TRVRareText Hint;
  EXPECT_TRUE(Hint.empty());
  EXPECT_EQ(Hint.Str(), "");
  Hint = "tip";
  // Read is compared before Hint gets new text, so nothing here depends on the reference outliving
  // that assignment.
  const std::string& Read = Hint;
  EXPECT_EQ(Read, "tip");
  EXPECT_EQ(Hint.size(), 3u);
  TRVRareText Copy(Hint);
  Hint = std::string("other");
  EXPECT_EQ(Copy, "tip");
  EXPECT_EQ(Hint, std::string("other"));
  EXPECT_FALSE(Copy == Hint);
  Copy = Hint;
  EXPECT_EQ(Copy, Hint);
  Hint = "";
  EXPECT_TRUE(Hint.empty());
  // Assigning an empty string leaves the same state as a text that was never set.
  EXPECT_EQ(Hint, TRVRareText());
  Copy.clear();
  EXPECT_TRUE(Copy.empty());
}

}  // namespace
}  // namespace quillamy
