#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/rv_break_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_marker_registry.h"
#include "model/rv_rtf_font_table.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/measuring_canvas.h"
#include "test_rv_data.h"
#include "tests/model/marker_list_bytes.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

using test::MarkerListBytes;
using test::TTestRVData;

TRVListLevel& AddLevel(TRVListInfo& L, TRVListType Type, const std::string& Pattern,
                       TRVListLevelOptions Options = rvloContinuous | rvloLevelReset, int32_t StartFrom = 1) {
  TRVListLevel& V = *L.Levels().Add();
  V.ListType = Type;
  V.FormatString = Pattern;
  V.Options = Options;
  V.StartFrom = StartFrom;
  return V;
}

// A document whose paragraphs are list items: a marker, then a text continuing its paragraph.
struct TListDoc {
  TListDoc() : Style(test::MakeStyle()), D(Style.get()) {}
  TRVListInfo& NewList() { return *Style->ListStyles().Add(); }
  TRVMarkerItemInfo* Item(int ListNo, int Level, bool Reset = false, int StartFrom = 0) {
    const int No = D.SetListMarker(D.GetItemCount(), ListNo, Level, StartFrom, 0, Reset);
    D.AddText("text", 0, -1);
    return static_cast<TRVMarkerItemInfo*>(D.GetItem(No));
  }
  std::unique_ptr<TRVStyle> Style;
  TTestRVData D;
};

TEST(MarkerNumbering, DecimalAcrossLevels) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  AddLevel(L, rvlstDecimal, "%0:s.%1:s.");
  T.Item(0, 0);
  T.Item(0, 0);
  auto* Third = T.Item(0, 0);
  auto* Sub = T.Item(0, 1);
  auto* Fourth = T.Item(0, 0);
  EXPECT_EQ(Third->DisplayString, "3.");
  EXPECT_EQ(Sub->DisplayString, "3.1.");
  EXPECT_EQ(Fourth->DisplayString, "4.");
  EXPECT_EQ(T.D.GetMarkers(false)->Count(), 5);
}

TEST(MarkerNumbering, LevelResetRestartsInnerLevel) {
  for (const bool ResetOption : {true, false}) {
    TListDoc T;
    TRVListInfo& L = T.NewList();
    AddLevel(L, rvlstDecimal, "%0:s.");
    AddLevel(L, rvlstLowerAlpha, "%1:s)", ResetOption ? rvloLevelReset : rvloContinuous);
    T.Item(0, 0);
    auto* A = T.Item(0, 1);
    auto* B = T.Item(0, 1);
    T.Item(0, 0);
    auto* C = T.Item(0, 1);
    EXPECT_EQ(A->DisplayString, "a)");
    EXPECT_EQ(B->DisplayString, "b)");
    EXPECT_EQ(C->DisplayString, ResetOption ? "a)" : "c)");
  }
}

TEST(MarkerNumbering, RestartsOuterItemsAndOtherLists) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  AddLevel(L, rvlstDecimal, "%1:s.");
  TRVListInfo& Other = T.NewList();
  AddLevel(Other, rvlstUpperRoman, "%0:s");
  // A first-level item preceded only by second-level items of its list.
  T.Item(0, 1);
  EXPECT_EQ(T.Item(0, 0)->DisplayString, "2.");
  // Another list between does not disturb the count; a reset marker restarts it.
  EXPECT_EQ(T.Item(1, 0)->DisplayString, "I");
  EXPECT_EQ(T.Item(0, 0)->DisplayString, "3.");
  EXPECT_EQ(T.Item(0, 0, true, 5)->DisplayString, "5.");
  EXPECT_EQ(T.Item(0, 0)->DisplayString, "6.");
  EXPECT_EQ(T.Item(1, 0)->DisplayString, "II");
}

TEST(MarkerNumbering, LegalNumberingAndMissingLevels) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstUpperRoman, "%0:s.");
  AddLevel(L, rvlstDecimal, "%0:s.%1:s", rvloLevelReset | rvloLegalStyleNumbering, 7);
  AddLevel(L, rvlstDecimal, "%0:s.%1:s.%2:s");
  T.Item(0, 0);
  auto* Second = T.Item(0, 0);
  T.Item(0, 1);
  T.Item(0, 1);
  auto* Third = T.Item(0, 1);
  EXPECT_EQ(Second->DisplayString, "II.");
  EXPECT_EQ(Third->DisplayString, "2.9");
  // Level 2 straight under level 0: level 1 shows its first number (7); without the legal
  // option level 0 stays roman.
  T.Item(0, 0);
  EXPECT_EQ(T.Item(0, 2)->DisplayString, "III.7.1");
  // A level beyond the style's levels uses the last one.
  EXPECT_EQ(T.Item(0, 5)->DisplayString, "III.7.1");
}

TEST(MarkerNumbering, MarkersWithoutLevelAndRemoval) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  auto* First = T.Item(0, 0);
  auto* NoLevel = T.Item(0, -1);
  auto* Second = T.Item(0, 0);
  EXPECT_EQ(NoLevel->DisplayString, "");
  EXPECT_EQ(Second->DisplayString, "2.");
  // Deleting the first paragraph renumbers the rest of its list.
  const int No = T.D.GetItemNo(First);
  T.D.DeleteItems(No, 2);
  EXPECT_EQ(Second->DisplayString, "1.");
  // Bullets take the pattern as their text.
  TRVListInfo& B = T.NewList();
  AddLevel(B, rvlstBullet, "\xB7");
  EXPECT_EQ(T.Item(1, 0)->DisplayString, "\xB7");
}

TEST(MarkerNumbering, ManyItemsKeepTheirNumbersThroughDeletions) {
  TListDoc T;
  AddLevel(T.NewList(), rvlstDecimal, "%0:s.");
  AddLevel(T.NewList(), rvlstDecimal, "(%0:s)");
  // Two lists interleaved: (1), 1., (2), 2., ...
  std::vector<TRVMarkerItemInfo*> Numbers, Letters;
  for (int I = 0; I < 300; ++I) (I % 2 ? Numbers : Letters).push_back(T.Item(I % 2 ? 0 : 1, 0));
  EXPECT_EQ(Numbers.back()->DisplayString, "150.");
  TRVMarkerList* List = T.D.GetMarkers(false);
  ASSERT_EQ(List->Count(), 300);
  // Deleting from the front, from the middle and the last item renumbers only their own list.
  auto Remove = [&](TRVMarkerItemInfo* M) { T.D.DeleteItems(T.D.GetItemNo(M), 2); };
  Remove(Numbers[0]);
  Remove(Letters[0]);
  Remove(Numbers[75]);
  Remove(Numbers.back());
  EXPECT_EQ(List->Count(), 296);
  EXPECT_EQ(Numbers[1]->DisplayString, "1.");
  EXPECT_EQ(Numbers[74]->DisplayString, "74.");
  EXPECT_EQ(Numbers[76]->DisplayString, "75.");
  EXPECT_EQ(Numbers[148]->DisplayString, "147.");
  EXPECT_EQ(Letters[1]->DisplayString, "(1)");
  EXPECT_EQ(Letters[149]->DisplayString, "(149)");
  // The list holds the remaining markers in document order.
  for (int I = 0, J = 0; I < T.D.GetItemCount(); ++I)
    if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(T.D.GetItem(I))) {
      EXPECT_EQ(List->IndexOf(M), J);
      EXPECT_EQ(M->GetIndexInList(List), J++);
    }
  EXPECT_EQ(List->IndexOf(Numbers[0]), -1);
  // An item that moves to the other list leaves a gap its old list closes.
  T.D.SetListMarker(T.D.GetItemNo(Numbers[10]), 1, 0, 0, 0, false);
  EXPECT_EQ(Numbers[11]->DisplayString, "10.");
  EXPECT_EQ(Numbers[10]->DisplayString, "(11)");
  EXPECT_EQ(Letters[11]->DisplayString, "(12)");
  // Clearing the document empties and frees the list.
  T.D.Clear();
  EXPECT_EQ(T.D.GetMarkers(false), nullptr);
}

// Markers put in back to front, moved to another list and removed: held back in one update,
// the lists end up ordered and numbered as when each marker renumbers at once.
TEST(MarkerNumbering, AnUpdateNumbersOnceWithTheSameResult) {
  auto Run = [](bool Held) {
    TListDoc T;
    TRVListInfo& L = T.NewList();
    AddLevel(L, rvlstDecimal, "%0:s.");
    AddLevel(L, rvlstLowerAlpha, "%0:s.%1:s)");
    AddLevel(T.NewList(), rvlstUpperRoman, "%0:s:");
    for (int I = 0; I < 30; ++I) T.D.AddText("para", 0, 0);
    T.Item(0, 0);  // one marker already numbered at the end
    {
      std::unique_ptr<TRVMarkerUpdate> Update = Held ? std::make_unique<TRVMarkerUpdate>(&T.D) : nullptr;
      for (int I = 29; I >= 0; --I) T.D.SetListMarker(I, I % 7 == 3 ? 1 : 0, I % 3 == 1 ? 1 : 0, 5, 0, I == 12);
      T.D.SetListMarker(8, 1, 0, 0, 0, false);
      T.D.DeleteItems(0, 4);
      T.D.DeleteItems(20, 2);
    }
    std::vector<std::string> Result;
    const TRVMarkerList* List = T.D.GetMarkers(false);
    for (int I = 0, J = 0; I < T.D.GetItemCount(); ++I)
      if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(T.D.GetItem(I))) {
        EXPECT_EQ(List->IndexOf(M), J++);
        Result.push_back(std::to_string(M->Counter) + " " + M->DisplayString);
      }
    EXPECT_EQ(List->Count(), static_cast<int>(Result.size()));
    return Result;
  };
  const std::vector<std::string> AtOnce = Run(false);
  ASSERT_GT(AtOnce.size(), 20u);
  EXPECT_EQ(Run(true), AtOnce);
}

TEST(MarkerNumbering, AnUpdateFreesTheListItEmptied) {
  TListDoc T;
  AddLevel(T.NewList(), rvlstDecimal, "%0:s.");
  T.Item(0, 0);
  T.Item(0, 0);
  {
    TRVMarkerUpdate Update(&T.D);
    T.D.DeleteItems(0, 4);
    EXPECT_NE(T.D.GetMarkers(false), nullptr);
  }
  EXPECT_EQ(T.D.GetMarkers(false), nullptr);
  // An update in a document without markers leaves it without a list.
  { TRVMarkerUpdate Update(&T.D); }
  EXPECT_EQ(T.D.GetMarkers(false), nullptr);
}

TEST(MarkerNumbering, PreviousMarkersContinueTheNumbers) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  AddLevel(L, rvlstDecimal, "%0:s.%1:s.");
  TRVMarkerList Before;
  auto Parent = TRVMarkerItemInfo::CreateEx(&T.D, 0, 0, 1, false);
  Parent->Counter = 4;
  Before.Add(Parent.get());
  TRVMarkerList List;
  List.PrecedingMarkers = &Before;
  auto Child = TRVMarkerItemInfo::CreateEx(&T.D, 0, 1, 1, false);
  List.Add(Child.get());
  List.UpdateCounters(0, T.Style.get());
  EXPECT_EQ(Child->DisplayString, "4.1.");
  // A chain of preceding lists that loops is searched once.
  Before.PrecedingMarkers = &List;
  Before.Delete(0);
  List.UpdateCounters(0, T.Style.get());
  EXPECT_EQ(Child->DisplayString, "1.1.");
}

TEST(MarkerList, BinaryForm) {
  TListDoc T;
  TRVMarkerList List;
  std::vector<std::unique_ptr<TRVMarkerItemInfo>> Markers;
  for (int I = 0; I < 3; ++I) {
    Markers.push_back(TRVMarkerItemInfo::CreateEx(&T.D, I, I + 1, 10 * I, I == 1));
    Markers.back()->Counter = 100 + I;
    List.Add(Markers.back().get());
  }
  TMemoryStream S(MarkerListBytes(List, true));
  TRVMarkerList Read;
  Read.LoadBinary(S, &T.D, true);
  ASSERT_EQ(Read.Count(), 3);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Read.Items(I)->ListNo, I);
    EXPECT_EQ(Read.Items(I)->Level, I + 1);
    EXPECT_EQ(Read.Items(I)->StartFrom, 10 * I);
    EXPECT_EQ(Read.Items(I)->Reset, I == 1);
    EXPECT_EQ(Read.Items(I)->Counter, 100 + I);
  }
}

// A marker knows whether a list may hold it: one no list took is answered at once, one taken
// out and put back (or held by another list too) is found where it is.
TEST(MarkerList, MarkersTakenOutAndPutBackAreFound) {
  TListDoc T;
  std::vector<std::unique_ptr<TRVMarkerItemInfo>> M;
  for (int I = 0; I < 6; ++I) M.push_back(TRVMarkerItemInfo::CreateEx(&T.D, 0, 0, 1, false));
  TRVMarkerList List, Other;
  EXPECT_EQ(M[0]->GetIndexInList(&List), -1);
  for (int I = 0; I < 3; ++I) List.Add(M[static_cast<size_t>(I)].get());
  EXPECT_EQ(M[1]->GetIndexInList(&List), 1);
  List.Delete(1);
  EXPECT_EQ(M[1]->GetIndexInList(&List), -1);
  EXPECT_EQ(M[2]->GetIndexInList(&List), 1);
  List.Add(M[1].get());
  EXPECT_EQ(M[1]->GetIndexInList(&List), 2);
  // Held by two lists and taken out of one, it is still in the other, beyond its cached place.
  for (int I = 3; I < 6; ++I) Other.Add(M[static_cast<size_t>(I)].get());
  Other.Add(M[2].get());
  List.Delete(1);
  EXPECT_EQ(M[2]->GetIndexInList(&List), -1);
  EXPECT_EQ(M[2]->GetIndexInList(&Other), 3);
  EXPECT_EQ(Other.IndexOf(M[2].get()), 3);
  EXPECT_EQ(List.IndexOf(M[2].get()), -1);
}

TEST(MarkerList, HostileBinaryIsRefused) {
  TListDoc T;
  auto Bytes = [](std::initializer_list<uint8_t> L) { return std::string(L.begin(), L.end()); };
  TRVMarkerList Read;
  // A count far beyond the data, a negative count, a cut record.
  EXPECT_THROW(Read.LoadFromRawString(Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), &T.D), EReadError);
  EXPECT_THROW(Read.LoadFromRawString(Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), &T.D), EReadError);
  EXPECT_THROW(Read.LoadFromRawString(Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3}), &T.D), EReadError);
  EXPECT_THROW(Read.LoadFromRawString(Bytes({0, 0, 0}), &T.D), EReadError);
  EXPECT_EQ(Read.Count(), 0);
  // A level deeper than the pattern's arguments is clamped; numbering it is harmless.
  std::string Rec =
      Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
  Read.LoadFromRawString(Rec, &T.D);
  ASSERT_EQ(Read.Count(), 1);
  EXPECT_EQ(Read.Items(0)->Level, MaxMarkerLevel);
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.%1:s.%255:s.");
  Read.UpdateCounters(0, T.Style.get());
  EXPECT_EQ(Read.Items(0)->DisplayString, "1.1.1.");
  Read.Items(0)->Level = 1000000;
  Read.UpdateCounters(0, T.Style.get());
  EXPECT_EQ(Read.Items(0)->DisplayString, "1.1.1.");
}

TEST(MarkerRegistry, SetListMarker) {
  TListDoc T;
  T.NewList();
  // An empty document: the marker is appended with paragraph 0.
  EXPECT_EQ(T.D.SetListMarker(T.D.GetItemCount(), 0, 0, 1, -1, false), 0);
  EXPECT_EQ(T.D.GetItem(0)->ParaNo, 0);
  T.D.AddText("one", 0, -1);
  T.D.AddText("two", 0, 1);
  T.D.GetItem(2)->SetPageBreakBefore(true);
  T.D.AddText("more", 0, -1);
  // A paragraph that starts with text gets a marker before the text.
  EXPECT_EQ(T.D.SetListMarker(3, 0, 1, 4, -1, true), 2);
  EXPECT_EQ(T.D.GetItemCount(), 5);
  EXPECT_EQ(T.D.GetItem(2)->StyleNo, rvsListMarker);
  EXPECT_EQ(T.D.GetItem(2)->ParaNo, 1);
  EXPECT_TRUE(T.D.GetItem(2)->GetPageBreakBefore());
  EXPECT_TRUE(T.D.GetItem(3)->GetContinuesPara());
  EXPECT_EQ(T.D.GetMarkers(false)->Count(), 2);
  // A paragraph that starts with a marker has it changed.
  EXPECT_EQ(T.D.SetListMarker(4, 0, 2, 9, -1, false), 2);
  int32_t ListNo = -1, Level = -1, Start = -1;
  bool Reset = true;
  EXPECT_EQ(T.D.GetListMarkerInfo(4, ListNo, Level, Start, Reset), 2);
  EXPECT_EQ(ListNo, 0);
  EXPECT_EQ(Level, 2);
  EXPECT_EQ(Start, 9);
  EXPECT_FALSE(Reset);
  EXPECT_EQ(T.D.GetItemCount(), 5);
  // Before a full-line item nothing happens; a paragraph without marker answers -1.
  T.D.AddBreak();
  EXPECT_EQ(T.D.SetListMarker(5, 0, 0, 1, -1, false), -1);
  EXPECT_EQ(T.D.GetListMarkerInfo(5, ListNo, Level, Start, Reset), -1);
  // Removing the last markers frees the list.
  T.D.DeleteItems(2, 1);
  EXPECT_NE(T.D.GetMarkers(false), nullptr);
  T.D.DeleteItems(0, 1);
  EXPECT_EQ(T.D.GetMarkers(false), nullptr);
}

TEST(MarkerRegistry, FindPreviousMarkerAcrossNestedDocuments) {
  auto Style = test::MakeStyle();
  TTestRVData D(Style.get());
  D.AddItem("", TRVMarkerItemInfo::CreateEx(&D, 0, 0, 1, false));
  auto* Outer = D.GetItem(0);
  D.AddText("before", 0, -1);
  auto Table = std::make_unique<test::TTestTableItem>(&D);
  for (int C = 0; C < 3; ++C) Table->Cells.push_back(std::make_unique<TTestRVData>());
  Table->Cells[0]->AddText("x", 0, 0);
  Table->Cells[1]->AddItem("", TRVMarkerItemInfo::CreateEx(Table->Cells[1].get(), 0, 1, 1, false));
  Table->Cells[1]->AddText("y", 0, -1);
  Table->Cells[2]->AddText("z", 0, 0);
  Table->Adopt(&D);
  auto* T = Table.get();
  TCustomRVItemInfo* Inner = T->Cells[1]->GetItem(0);
  D.AddItem("", std::move(Table));
  D.AddText("after", 0, 0);

  EXPECT_EQ(T->Cells[2]->FindPreviousMarker(0), Inner);  // an earlier cell
  EXPECT_EQ(T->Cells[1]->FindPreviousMarker(1), Inner);
  EXPECT_EQ(T->Cells[0]->FindPreviousMarker(0), Outer);  // before the table
  EXPECT_EQ(D.FindPreviousMarker(3), Inner);             // inside the table, from after it
  EXPECT_EQ(D.FindPreviousMarker(1), Outer);
  EXPECT_EQ(D.FindPreviousMarker(-1), nullptr);
  EXPECT_EQ(FindContainingItemNo(&D, 0, Inner), 2);
  EXPECT_EQ(FindContainingItemNo(&D, 3, Inner), -1);
  EXPECT_EQ(FindContainingItemNo(&D, 0, Outer), 0);
}

TEST(MarkerRegistry, FindMarkerWithListNo) {
  TListDoc T;
  T.NewList();
  T.NewList();
  T.NewList();
  T.Item(0, 0);
  T.Item(2, 0);
  T.Item(1, 0);
  TRVIntegerList Wanted;
  Wanted.Add(2);
  Wanted.Add(0);
  int MarkerIndex = 0, ListIndex = 0;
  FindMarkerWithListNo(&T.D, -1, Wanted, MarkerIndex, ListIndex);
  EXPECT_EQ(MarkerIndex, 1);
  EXPECT_EQ(ListIndex, 0);
  FindMarkerWithListNo(&T.D, 1, Wanted, MarkerIndex, ListIndex);
  EXPECT_EQ(MarkerIndex, -1);
}

TEST(MarkerItem, StyleUsageAndKind) {
  auto M = CreateItemForStyleNo(rvsListMarker, nullptr);
  ASSERT_NE(dynamic_cast<TRVMarkerItemInfo*>(M.get()), nullptr);
  auto& Marker = static_cast<TRVMarkerItemInfo&>(*M);
  Marker.ListNo = 3;
  Marker.ParaNo = 1;
  TRVIntegerList Text = TRVIntegerList::CreateEx(2, 0), Para = TRVIntegerList::CreateEx(2, 0),
                 List = TRVIntegerList::CreateEx(4, 0);
  Marker.MarkUsedStyles(Text, Para, List);
  EXPECT_EQ(List[3], 1);
  EXPECT_EQ(Para[1], 1);
  List.SetItem(3, 2);  // one deleted list style before it
  Marker.RemapStyleIndices(Text, TRVIntegerList::CreateEx(2, 1), List);
  EXPECT_EQ(Marker.ListNo, 2);
  int32_t V = 0;
  EXPECT_TRUE(Marker.SetExtraIntProperty(rvipNoHTMLImageSize, 5));
  EXPECT_TRUE(Marker.GetExtraIntProperty(rvipNoHTMLImageSize, V));
  EXPECT_EQ(V, 1);
  EXPECT_EQ(Marker.GetRVFHeaderTail(nullptr), "2 0 0 0");
}

TEST(MarkerItem, HTMLListTags) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  AddLevel(L, rvlstLowerRoman, "%1:s.");
  AddLevel(L, rvlstBullet, "\xB7");
  TRVListInfo& Other = T.NewList();
  AddLevel(Other, rvlstBullet, "\xB7");
  auto Tags = [&](const TRVMarkerItemInfo& M, const TRVMarkerItemInfo* Prev) {
    TMemoryStream S;
    M.WriteListTagsFromPrevious(S, Prev, T.Style.get(), false);
    return S.DataString();
  };
  TRVMarkerItemInfo Top(&T.D, 0, 0, 1, false), Deep(&T.D, 0, 2, 1, false), Else(&T.D, 1, 0, 1, false);
  EXPECT_EQ(Tags(Top, nullptr), "<ol>\r\n");
  EXPECT_EQ(Tags(Deep, &Top), "<ol type=i><ul>\r\n");
  EXPECT_EQ(Tags(Top, &Deep), "</ul></ol>\r\n");
  EXPECT_EQ(Tags(Top, &Top), "");
  EXPECT_EQ(Tags(Else, &Deep), "</ul></ol></ol>\r\n<ul>\r\n");
  TMemoryStream Close;
  Deep.WriteListTagsBetweenLevels(Close, 2, -1, T.Style.get(), false);
  EXPECT_EQ(Close.DataString(), "</ul></ol></ol>\r\n");

  // The list item's style attribute: only paragraphs with a left indent get one.
  int SaveNo = 0;
  Top.ParaNo = 1;
  EXPECT_EQ(Top.GetLIStyleAttribute(&T.D, 0, "", "", SaveNo, clNone, 0, nullptr), "");
  T.Style->ParaStyles().GetItem(1)->LeftIndent = 20;
  EXPECT_EQ(Top.GetLIStyleAttribute(&T.D, 0, "", "", SaveNo, clNone, 0, nullptr), " style=\"margin-left: 0\"");
}

TEST(MarkerItem, MarkersAsHTMLTextAreEscaped) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "<%0:s>&");
  auto* M = T.Item(0, 0);
  TMemoryStream S;
  int SaveNo = 0;
  M->WriteHTML(S, &T.D, 0, "", "", "", SaveNo, clNone, rvsoMarkersAsText, true, nullptr);
  const std::string H = S.DataString();
  EXPECT_NE(H.find("&lt;1&gt;&amp;</span>"), std::string::npos) << H;
  TMemoryStream None;
  M->WriteHTML(None, &T.D, 0, "", "", "", SaveNo, clNone, 0, true, nullptr);
  EXPECT_EQ(None.GetSize(), 0);
}

TEST(MarkerItem, PlainText) {
  struct {
    TRVListType Type;
    const char* Font;
    int Level;
    bool Unicode;
    std::string Text;
  } Cases[] = {{rvlstBullet, "Symbol", 0, false, "* "},
               {rvlstBullet, "Arial", 0, false, "\xB7 "},
               {rvlstDecimal, "Arial", 0, false, "1. "},
               {rvlstDecimal, "Arial", 0, true, std::string("1\0.\0 \0", 6)},
               {rvlstPicture, "Arial", 0, false, "* "},
               {rvlstUnicodeBullet, "Arial", 0, false, "*? "},
               {rvlstUnicodeBullet, "Arial", 0, true, std::string("\x92\x21?\0 \0", 6)},
               {rvlstDecimal, "Arial", -1, false, ""}};
  for (const auto& C : Cases) {
    TListDoc T;
    TRVListLevel& V = AddLevel(T.NewList(), C.Type, C.Type == rvlstDecimal ? "%0:s." : "\xB7");
    V.GetFont().SetName(C.Font);
    V.FormatStringW = u"\u2192?";
    auto* M = T.Item(0, C.Level);
    std::string Text = "x";
    M->GetPlainText(80, &T.D, "", "", false, C.Unicode, Text);
    EXPECT_EQ(Text, C.Text) << C.Type << " " << C.Unicode;
  }
}

TEST(MarkerItem, RTFListText) {
  TListDoc T;
  TRVListInfo& L = T.NewList();
  AddLevel(L, rvlstDecimal, "%0:s.");
  TRVListInfo& U = T.NewList();
  AddLevel(U, rvlstUnicodeBullet, "").FormatStringW = u"\u2192";
  auto* First = T.Item(0, 0);
  auto* Restart = T.Item(0, 0, true, 7);
  auto* Arrow = T.Item(1, 0);
  TRVRTFFontTable Fonts;
  Fonts.AddUnique("Arial", 1);
  TRVColorList Colors;
  TRVIntegerList FirstNos, Running;
  FirstNos.Add(1);
  FirstNos.Add(3);
  Running.Add(1);
  Running.Add(3);
  auto Rtf = [&](TRVMarkerItemInfo* M) {
    TMemoryStream S;
    M->WriteRTF(S, "", &T.D, 0, "", 15, 0, Colors, nullptr, &Running, &FirstNos, &Fonts);
    return S.DataString();
  };
  EXPECT_EQ(Rtf(First), "{\\listtext\\pard\\plain\\f0\\fs16 1.\\tab}\\ls1\\ilvl0 ");
  // A restart takes the next override of its list; the others keep the list's first one.
  EXPECT_EQ(Rtf(Restart), "{\\listtext\\pard\\plain\\f0\\fs16 7.\\tab}\\ls2\\ilvl0 ");
  EXPECT_EQ(Rtf(Restart), "{\\listtext\\pard\\plain\\f0\\fs16 7.\\tab}\\ls3\\ilvl0 ");
  EXPECT_EQ(Rtf(First), "{\\listtext\\pard\\plain\\f0\\fs16 1.\\tab}\\ls1\\ilvl0 ");
  const std::string A = Rtf(Arrow);
  EXPECT_NE(A.find("\\u8594"), std::string::npos) << A;
  EXPECT_NE(A.find("\\tab}\\ls3\\ilvl0 "), std::string::npos) << A;
  // A picture marker writes its picture instead.
  TRVListInfo& P = T.NewList();
  AddLevel(P, rvlstPicture, "").SetPicture(std::make_shared<TBitmap>(4, 3));
  const std::string Pict = Rtf(T.Item(2, 0));
  EXPECT_EQ(Pict.rfind("{\\pict", 0), 0u) << Pict;
  EXPECT_EQ(Pict.find("listtext"), std::string::npos);
  // Counting restarts for the override table.
  TRVIntegerList Counts = TRVIntegerList::CreateEx(2, 1);
  for (auto* M : {First, Restart, Arrow}) M->CollectRTFColors(Colors, &Counts, &T.D);
  EXPECT_EQ(Counts[0], 2);
  EXPECT_EQ(Counts[1], 1);
  // A whole document writes the marker text before each list paragraph.
  TMemoryStream Doc;
  ASSERT_TRUE(
      T.D.SaveRTFToStream(Doc, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_NE(Doc.DataString().find("{\\listtext\\pard\\plain\\f"), std::string::npos);
  EXPECT_NE(Doc.DataString().find(" 7.\\tab}"), std::string::npos);
}

TEST(MarkerItem, MeasuresAndDrawsItsText) {
  TListDoc T;
  TRVListLevel& V = AddLevel(T.NewList(), rvlstDecimal, "%0:s.");
  V.MarkerIndent = 30;
  V.LeftIndent = 40;
  V.FirstIndent = 0;  // 10 pixels between the anchor and the text
  auto* M = T.Item(0, 0);
  TMeasuringCanvas C;
  C.Font().Assign(V.GetFont());
  const int W = C.TextWidth("1.");
  ASSERT_GT(W, 0);
  TRVMarkerDrawLineInfo Line;
  int HShift = 0, Descent = 0;
  struct {
    TRVMarkerAlignment Align;
    TRVBiDiMode BiDi;
    int LeftHang, Width, Shift;
  } Cases[] = {{rvmaLeft, rvbdUnspecified, 0, std::max(W, 10), 0},
               {rvmaRight, rvbdUnspecified, -W, W + 10, 0},
               {rvmaCenter, rvbdUnspecified, -(W - W / 2), W - W / 2 + std::max(W / 2, 10), 0},
               {rvmaRight, rvbdRightToLeft, W, W + 10, 10}};
  for (const auto& Case : Cases) {
    V.MarkerAlignment = Case.Align;
    T.Style->ParaStyles().GetItem(0)->BiDiMode = Case.BiDi;
    M->MeasureForWidth(500, &Line, false, &C, &T.D, nullptr, HShift, Descent, false);
    EXPECT_EQ(M->LeftHang, Case.LeftHang);
    EXPECT_EQ(HShift, Case.LeftHang);
    EXPECT_EQ(M->GetTotalWidth(), Case.Width);
    EXPECT_EQ(Line.Width, Case.Width);
    EXPECT_EQ(Line.HShift, Case.Shift);
    EXPECT_GT(Line.Height, 0);
  }
  // The minimum width is the part right of the anchor or the room, whichever is wider; a
  // device at twice the screen's resolution doubles the room.
  V.MarkerAlignment = rvmaRight;
  EXPECT_EQ(M->MeasureMinWidth(nullptr, &C, &T.D), 10);
  const TRVScreenDeviceRes Res{96, 96, 192, 192, 0, 0};
  EXPECT_EQ(M->MeasureMinWidth(&Res, &C, &T.D), 20);
  // Measuring for print leaves the screen geometry kept.
  M->MeasureForWidth(500, &Line, true, &C, &T.D, &Res, HShift, Descent, false);
  EXPECT_EQ(Line.Width, W + 20);
  EXPECT_EQ(M->GetTotalWidth(), W + 10);

  const std::string Emf = Record(96, [&](TCanvas& Canvas) { M->DrawAt(100, 50, 0, Canvas, 0, T.Style.get(), &Line); });
  std::vector<std::pair<TPoint, std::u16string>> Texts;
  for (const TEmfRecord& R : ReadRecords(Emf))
    if (R.Type == EMR_EXTTEXTOUTW) {
      std::u16string S;
      for (uint32_t I = 0; I < R.UInt(44); ++I) S.push_back(R.UShort(R.UInt(48) + 2 * I));
      Texts.emplace_back(R.PointL(36), S);
    }
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0].first.X, 100 + Line.HShift);
  EXPECT_EQ(Texts[0].first.Y, 50);
  EXPECT_EQ(Texts[0].second, u"1.");

  // Without a level there is nothing to measure or draw.
  M->Level = -1;
  M->MeasureForWidth(500, &Line, false, &C, &T.D, nullptr, HShift, Descent, false);
  EXPECT_EQ(Line.Width, 0);
  EXPECT_EQ(M->GetTotalHeight(), 0);
  const std::string None = Record(96, [&](TCanvas& Canvas) { M->DrawAt(0, 0, 0, Canvas, 0, T.Style.get(), &Line); });
  for (const TEmfRecord& R : ReadRecords(None)) EXPECT_NE(R.Type, EMR_EXTTEXTOUTW);
}

}  // namespace
}  // namespace quillamy
