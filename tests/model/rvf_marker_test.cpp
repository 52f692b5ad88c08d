// List markers in RVF: their record, round trips of numbered lists with their list styles,
// selections that start inside a list paragraph, the list-context record, list-number mapping
// and hostile marker records.
#include <gtest/gtest.h>

#include <string>

#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "tests/model/marker_list_bytes.h"
#include "tests/model/rvf_test_data.h"

namespace quillamy::test {
namespace {

using namespace std::string_literals;

// A printable part: its numbering continues the markers of the pages before it.
class TMarkerData : public TRVFTestData {
 public:
  using TRVFTestData::TRVFTestData;
  // With WithPrev set the loader gets Prev itself and can fill it, which lets a test count the
  // markers that arrived. A null answer means there is no list to continue.
  TRVMarkerList* GetPrevMarkers() override { return WithPrev ? &Prev : nullptr; }
  bool WithPrev = false;
  TRVMarkerList Prev;
};

std::string SaveOf(TCustomRVData& D, TRVSaveRange Range = rvsrWhole) {
  TMemoryStream M;
  EXPECT_TRUE(D.SaveRVFToStreamEx(M, Range, clNone, nullptr, nullptr));
  return M.DataString();
}

bool LoadInto(TCustomRVData& D, const std::string& Bytes) {
  TMemoryStream M(Bytes);
  TColor C = clNone;
  return D.LoadRVFFromStream(M, C, nullptr, nullptr);
}

// The document dump with every marker's fields and text.
std::string Dump(TCustomRVData& D) {
  std::string S = DumpDocument(D);
  // Items of other kinds fail the cast and add nothing. The index at the start of each added line
  // is the item's position in the document, which the tests search for.
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const auto* M = dynamic_cast<const TRVMarkerItemInfo*>(D.GetItem(I)))
      S += std::to_string(I) + ": list " + std::to_string(M->ListNo) + " level " + std::to_string(M->Level) +
           " start " + std::to_string(M->StartFrom) + (M->Reset ? " reset" : "") + " -> " + M->DisplayString + "\n";
  return S;
}

// Two lists: a decimal outline (1. / 1.a) and a roman one.
void AddLists(TRVStyle& S) {
  // In a format string %0:s takes the number of level 0 and %1:s that of level 1, so the second
  // item under 1 shows "1.b)". The roman format has no period, so its second item shows plain
  // "II".
  TRVListInfo* L = S.ListStyles().Add();
  TRVListLevel* L0 = L->Levels().Add();
  L0->ListType = rvlstDecimal;
  L0->FormatString = "%0:s.";
  TRVListLevel* L1 = L->Levels().Add();
  L1->ListType = rvlstLowerAlpha;
  L1->FormatString = "%0:s.%1:s)";
  TRVListInfo* R = S.ListStyles().Add();
  TRVListLevel* R0 = R->Levels().Add();
  R0->ListType = rvlstUpperRoman;
  R0->FormatString = "%0:s";
}

// Each call adds two items: the marker, which opens the paragraph, and the text, which continues
// it through paragraph -1. In a document built only by these calls, the marker of call k (from 0)
// has index 2k, so the sixth call's marker is item 10.
void AddItem(TCustomRVData& D, int ListNo, int Level, const std::string& Text, bool Reset = false, int Start = 0) {
  D.SetListMarker(D.GetItemCount(), ListNo, Level, Start, 0, Reset);
  D.AddText(Text, 0, -1);
}

class RVFMarkerTest : public ::testing::Test {
 protected:
  // Members are initialised before the constructor body runs, so Style can be dereferenced here
  // although it is declared below.
  RVFMarkerTest() { AddLists(*Style); }
  std::unique_ptr<TRVStyle> Style = MakeStyle();
};

TEST_F(RVFMarkerTest, MarkerRecord) {
  TRVFTestData D(Style.get());
  AddItem(D, 1, 0, "x", true, 5);
  auto* M = static_cast<TRVMarkerItemInfo*>(D.GetItem(0));
  // The last four numbers of the marker record are list 1, level 0, start 5 and reset 1, as given
  // to AddItem. The display text is not stored, so a reader must work it out from the list style.
  EXPECT_EQ(SaveOf(D), "-8 1 3\r\n-11 0 0 0 0 0 1 0 5 1\r\n0 1 -1 1 0 0\r\nx\r\n");
  M->NoHTMLImageSize = true;
  M->Hint = "h";
  // The second field of the header counts the property lines after it. It goes from 0 to 2 here,
  // for the hint line and the nohtmlsize line.
  EXPECT_EQ(SaveOf(D), "-8 1 3\r\n-11 2 0 0 0 0 1 0 5 1\r\nhint=h\r\nnohtmlsize=1\r\n0 1 -1 1 0 0\r\nx\r\n");
  TRVFTestData E(Style.get());
  // The saved bytes hold no style records, so E must use the same sheet for list number 1 to mean
  // the same list.
  ASSERT_TRUE(LoadInto(E, SaveOf(D)));
  EXPECT_EQ(Dump(E), Dump(D));
  EXPECT_TRUE(static_cast<TRVMarkerItemInfo*>(E.GetItem(0))->NoHTMLImageSize);
}

TEST_F(RVFMarkerTest, NumberedListWithRestartsRoundTrips) {
  for (const TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    const TRVFOptions Options = Mode | rvfoSaveTextStyles | rvfoSaveParaStyles;
    TRVFTestData D(Style.get());
    D.RVFOptions = Options;
    AddItem(D, 0, 0, "one");
    AddItem(D, 0, 1, "one a");
    AddItem(D, 1, 0, "roman");
    AddItem(D, 0, 1, "one b");
    AddItem(D, 0, 0, "two");
    AddItem(D, 0, 0, "ten", true, 10);
    AddItem(D, 0, 1, "ten a");
    AddItem(D, 1, 0, "roman again");
    const std::string Bytes = SaveOf(D);
    const std::string Before = Dump(D);
    // Fixed texts are checked first because the later comparison with the loaded document would
    // also pass on two equally wrong dumps. "one b" shows 1.b): the roman item between it and "one
    // a" does not restart the outline.
    EXPECT_NE(Before.find("6: list 0 level 1 start 0 -> 1.b)"), std::string::npos) << Before;
    EXPECT_NE(Before.find("10: list 0 level 0 start 10 reset -> 10."), std::string::npos) << Before;
    // The roman list counts on to II although list 0 was restarted at 10 in between, since each
    // list keeps its own counters.
    EXPECT_NE(Before.find("14: list 1 level 0 start 0 -> II"), std::string::npos) << Before;

    // Into an empty sheet: the list styles come with the document.
    auto Empty = MakeStyle();
    TRVFTestData E(Empty.get());
    E.RVFOptions = Options;
    ASSERT_TRUE(LoadInto(E, Bytes));
    EXPECT_EQ(Empty->ListStyles().Count(), 2);
    EXPECT_EQ(Dump(E), Before);
    EXPECT_EQ(SaveOf(E), Bytes);
    // One marker for each of the eight AddItem calls; the texts are not counted.
    EXPECT_EQ(E.GetMarkers(false)->Count(), 8);
  }
}

TEST_F(RVFMarkerTest, SelectionInsideAListParagraphStartsWithItsMarker) {
  TRVFTestData D(Style.get());
  D.AddText("before", 0, 0);
  // The marker becomes item 1 and opens a paragraph of style 1. Items 2 and 3 are the two texts
  // that follow it in that paragraph.
  D.SetListMarker(D.GetItemCount(), 0, 0, 0, 1, false);
  D.AddText("first ", 0, -1);
  D.AddText("second", 2, -1);
  D.AddText("after", 0, 0);
  // Offsets count from 1 and name the place before a character: 1 is the start of "second", and 3
  // in "after" leaves "af" selected.
  D.SelStartItem = 3;
  D.SelStartOffs = 1;
  D.SelEndItem = 4;
  D.SelEndOffs = 3;
  const std::string Bytes = SaveOf(D, rvsrSelection);
  // Marker item 1 lies before the selection but is still written, while "first " between them is
  // left out. Without the marker the pasted text would lose its list.
  EXPECT_EQ(Bytes, "-8 1 3\r\n-11 0 1 0 0 0 0 0 0 0\r\n2 1 -1 1 0 0\r\nsecond\r\n0 1 0 0 0 0\r\naf\r\n");
  TRVFTestData E(Style.get());
  ASSERT_TRUE(LoadInto(E, Bytes));
  ASSERT_EQ(E.GetItemCount(), 3);
  EXPECT_EQ(E.GetItem(0)->StyleNo, rvsListMarker);
  EXPECT_EQ(E.GetItem(0)->ParaNo, 1);
  EXPECT_TRUE(E.GetItem(1)->GetContinuesPara());
  // The text record has paragraph -1, so the 1 here is taken over from the marker.
  EXPECT_EQ(E.GetItem(1)->ParaNo, 1);
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(E.GetItem(0))->DisplayString, "1.");
}

TEST_F(RVFMarkerTest, ListContinuesThePrecedingMarkers) {
  // Markers of the pages before: 4. and under it 4.a) 4.b). Counters stay within a list; the
  // parent's number comes from the preceding markers.
  TRVMarkerList Before;
  // Before gets only raw pointers, so Own has to keep the markers alive for as long as Before is
  // used.
  std::vector<std::unique_ptr<TRVMarkerItemInfo>> Own;
  for (const auto& [Level, Counter] : {std::pair{0, 4}, std::pair{1, 1}, std::pair{1, 2}}) {
    Own.push_back(TRVMarkerItemInfo::CreateEx(nullptr, 0, Level, 1, false));
    // No document numbers these markers, so their counters are set by hand.
    Own.back()->Counter = Counter;
    Before.Add(Own.back().get());
  }
  const std::string Raw = MarkerListBytes(Before, false);
  const std::string Body = "-11 0 0 0 0 0 0 1 0 0\r\n0 1 -1 1 0 0\r\nnext\r\n";
  const std::string Hex = "-8 1 3\r\n-9 2 0 0 0 0 6\r\n\r\n" + MarkerListHexLine(Before) + Body;
  // The length prefix is four bytes, low byte first, and only the lowest is filled in, so Raw has
  // to stay under 256 bytes.
  const std::string Bin =
      "-8 1 3\r\n-9 2 0 0 2 0 6\r\n\r\n" + std::string{static_cast<char>(Raw.size()), 0, 0, 0} + Raw + Body;
  for (const std::string& Bytes : {Hex, Bin}) {
    TMarkerData D(Style.get());
    D.WithPrev = true;
    D.RVFOptions = rvfoLoadLayout;
    ASSERT_TRUE(LoadInto(D, Bytes));
    EXPECT_EQ(D.Prev.Count(), 3);
    // The 4 is taken from the preceding markers, but level 1 starts again at a. Had it counted on
    // from 4.b), the text would be "4.c)".
    EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(D.GetItem(0))->DisplayString, "4.a)");
    // Without the option, or without a previous-marker list, the record is only read over.
    TMarkerData Plain(Style.get());
    Plain.WithPrev = true;
    ASSERT_TRUE(LoadInto(Plain, Bytes));
    EXPECT_EQ(Plain.Prev.Count(), 0);
    // With no earlier markers to supply the parent's number, it falls back to 1.
    EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(Plain.GetItem(0))->DisplayString, "1.a)");
  }
  // A list context whose count the data cannot hold fails the read.
  TMarkerData D(Style.get());
  D.WithPrev = true;
  D.RVFOptions = rvfoLoadLayout;
  // Read low byte first, FFFFFF7F is the count 2147483647, and no marker data follows it. The
  // valid Body after the record must not rescue the load.
  EXPECT_FALSE(LoadInto(D, "-8 1 3\r\n-9 2 0 0 0 0 6\r\n\r\n00000000FFFFFF7F\r\n" + Body));
  EXPECT_EQ(D.Prev.Count(), 0);
  EXPECT_EQ(D.GetItemCount(), 0);
}

TEST_F(RVFMarkerTest, ListNumbersAreMappedIntoAnotherSheet) {
  TRVFTestData D(Style.get());
  // This option alone is enough to carry the list styles, as the count of two lists below shows.
  D.RVFOptions = rvfoSaveParaStyles;
  AddItem(D, 1, 0, "roman");
  const std::string Bytes = SaveOf(D);
  // The target sheet has only the roman list: the marker's list 1 becomes list 0.
  auto Target = MakeStyle();
  TRVListInfo* Roman = Target->ListStyles().Add();
  Roman->Assign(Style->ListStyles().Items(1));
  // With its contents and list ID equal to the source's, the target's roman list is reused.
  // Otherwise the merge would end with three lists.
  Roman->SetListID(Style->ListStyles().Items(1)->GetListID());
  TRVFTestData E(Target.get());
  // This text is item 0, so the inserted marker is expected at index 1.
  E.AddText("x", 0, 0);
  TMemoryStream M(Bytes);
  TColor C = clNone;
  ASSERT_TRUE(E.InsertRVFFromStream(M, E.GetItemCount(), C, nullptr, nullptr, false));
  auto* Marker = dynamic_cast<TRVMarkerItemInfo*>(E.GetItem(1));
  ASSERT_NE(Marker, nullptr);
  EXPECT_EQ(Target->ListStyles().Count(), 2);  // the decimal list was added by the merge
  EXPECT_EQ(Marker->ListNo, 0);
  EXPECT_EQ(Marker->DisplayString, "I");
}

TEST_F(RVFMarkerTest, HostileMarkerRecords) {
  // The last four numbers of a record are list, level, start and reset. ListNo, Level and Warnings
  // are compared only in rows that load. A level of 100000 is cut to MaxMarkerLevel while -7 is
  // kept; list 99 becomes 0 with a warning, while -5 is kept without one.
  struct {
    const char* Record;
    bool Ok;
    int32_t ListNo;
    int32_t Level;
    TRVFWarnings Warnings;
  } Cases[] = {
      {"-11 0 0 0 0 0 0 0 1 0", true, 0, 0, 0},
      {"-11 0 0 0 0 0 0 100000 1 0", true, 0, MaxMarkerLevel, 0},
      {"-11 0 0 0 0 0 0 2147483647 2147483647 1", true, 0, MaxMarkerLevel, 0},
      {"-11 0 0 0 0 0 0 -7 1 0", true, 0, -7, 0},
      {"-11 0 0 0 0 0 99 0 1 0", true, 0, 0, rvfrwStyleIndexUnknown},
      {"-11 0 0 0 0 0 -5 0 1 0", true, -5, 0, 0},
      {"-11 0 0 0 0 0 0 0 1", false, 0, 0, 0},
      {"-11 0 0 0 0 0 0 x 1 0", false, 0, 0, 0},
      {"-11 0 0 0 0 0 0 99999999999 1 0", false, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    TRVFTestData D(Style.get());
    // The s suffix makes the first operand a std::string; two plain character pointers could not
    // be added.
    const bool Ok = LoadInto(D, "-8 1 3\r\n"s + C.Record + "\r\n0 1 -1 1 0 0\r\ntext\r\n");
    EXPECT_EQ(Ok, C.Ok) << C.Record;
    if (!Ok) {
      EXPECT_EQ(D.GetItemCount(), 0);
      continue;
    }
    auto* M = dynamic_cast<TRVMarkerItemInfo*>(D.GetItem(0));
    ASSERT_NE(M, nullptr) << C.Record;
    EXPECT_EQ(M->ListNo, C.ListNo) << C.Record;
    EXPECT_EQ(M->Level, C.Level) << C.Record;
    EXPECT_EQ(D.Warnings, C.Warnings) << C.Record;
    std::string Text;
    // The text is not compared. The call only has to return for levels and lists that the sheet
    // does not have, such as level -7 or list -5.
    M->GetPlainText(0, &D, "", "", false, false, Text);
  }
  // Without list styles a marker keeps no list.
  auto Bare = MakeStyle();
  TRVFTestData D(Bare.get());
  ASSERT_TRUE(LoadInto(D, "-8 1 3\r\n-11 0 0 0 0 0 1 0 1 0\r\n0 1 -1 1 0 0\r\ntext\r\n"));
  // An unknown list becomes -1 here, whereas list 99 in a sheet that has lists becomes 0. Both
  // give the same warning.
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(D.GetItem(0))->ListNo, -1);
  EXPECT_EQ(D.Warnings, rvfrwStyleIndexUnknown);
}

TEST_F(RVFMarkerTest, MarkerAtTheEndGetsText) {
  // The data stops right after the marker record, so the second item is made by the loader: an
  // item of style 0 in the marker's paragraph.
  TRVFTestData D(Style.get());
  ASSERT_TRUE(LoadInto(D, "-8 1 3\r\n-11 0 0 0 0 0 0 0 1 0\r\n"));
  ASSERT_EQ(D.GetItemCount(), 2);
  EXPECT_EQ(D.GetItem(1)->StyleNo, 0);
  EXPECT_TRUE(D.GetItem(1)->GetContinuesPara());
}

}  // namespace
}  // namespace quillamy::test
