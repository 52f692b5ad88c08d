// The viewer's document data: what it answers from its control, the faults it mends, the
// hyperlink mappings and the drag bookkeeping.
#include <gtest/gtest.h>

#include <functional>

#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "test_viewer.h"

namespace quillamy::test {
namespace {

class ViewerData : public ::testing::Test {
 protected:
  ViewerData() : Style(MakeLayoutStyle()), V(Style.get()) {}
  std::unique_ptr<TRVStyle> Style;
  TTestViewer V;
};

TEST_F(ViewerData, ColourFromTheControlThenTheStyleSheetThenTheWindow) {
  V.Color = clRed;
  EXPECT_EQ(V.Data->GetColor(), clRed);
  V.Color = clNone;
  Style->Color = clYellow;
  EXPECT_EQ(V.Data->GetColor(), clYellow);
  // No style sheet: the window colour, not a crash.
  V.Style = nullptr;
  EXPECT_EQ(V.Data->GetColor(), clWindow);
}

TEST_F(ViewerData, VerticalAlignmentShiftsAShortDocument) {
  V.ClientHeight = 300;
  V.Data->DocumentHeight = 100;
  struct TCase {
    TTextLayout Align;
    int32_t DocHeight, Shift;
  } Cases[] = {{tlTop, 100, 0},     {tlCenter, 100, 100}, {tlBottom, 100, 200},
               {tlCenter, 101, 99}, {tlCenter, 500, 0},   {tlBottom, 500, 0}};
  for (const TCase& C : Cases) {
    V.VAlign = C.Align;
    V.Data->DocumentHeight = C.DocHeight;
    EXPECT_EQ(V.Data->GetVAlignShift(), C.Shift) << C.Align << " " << C.DocHeight;
    int32_t X = -1, Y = -1;
    V.Data->GetOrigin(X, Y);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, C.Shift);
    // Not scrolled: the offset is negative by the shift.
    V.VPos = 0;
    EXPECT_EQ(V.Data->GetVOffs(), -C.Shift);
  }
  V.VAlign = tlTop;
  V.VPos = 7;
  EXPECT_EQ(V.Data->GetVOffs(), 70);
}

TEST_F(ViewerData, ScrollUnitsAndScrolling) {
  V.Data->DocumentHeight = 400000;
  V.Data->AdjustVScrollUnits();
  EXPECT_EQ(V.VSmallStep, 13);
  V.Data->SetDocumentAreaSize(500, 400000, true);
  EXPECT_EQ(V.ScrollUnits, 30770);  // 400000 / 13, rounded up
  V.Data->DocumentHeight = 1000;
  V.Data->AdjustVScrollUnits();
  EXPECT_EQ(V.VSmallStep, 10);
  V.Data->SetDocumentAreaSize(500, 1001, true);
  EXPECT_EQ(V.ScrollUnits, 101);
  EXPECT_EQ(V.ScrollWidth, 500);
  V.Data->ScrollTo(250, true);
  EXPECT_EQ(V.VPos, 25);
  V.Data->HScrollTo(40);
  EXPECT_EQ(V.Data->GetHOffs(), 40);
}

TEST_F(ViewerData, SettingsComeFromTheControl) {
  EXPECT_EQ(V.Data->GetOptions(), 0xFD25u);
  EXPECT_EQ(V.Data->GetRVFOptions(), 0xC043);
  EXPECT_EQ(V.Data->GetFlags(), 0x0503);
  V.Data->SetOptions(rvoShowCheckpoints);
  EXPECT_EQ(V.Options, rvoShowCheckpoints);
  EXPECT_EQ(V.Data->GetRVStyle(), Style.get());
  EXPECT_TRUE(V.Data->IsMainDocumentData());
  V.ClientWidth = 321;
  V.Left = 9;
  EXPECT_EQ(V.Data->GetWidth(), 321);
  EXPECT_EQ(V.Data->GetLeftMargin(), 9);
  EXPECT_EQ(V.Data->GetBackground(), &V.Background);
  // The document properties belong to the top-level control only.
  EXPECT_NE(V.Data->GetDocProperties(), nullptr);
  V.Flags = 0x0003;
  EXPECT_EQ(V.Data->GetDocProperties(), nullptr);
}

TEST_F(ViewerData, ItemAccessorsCheckTheIndex) {
  V.AddText("one", 0, 0);
  const std::vector<std::function<void()>> Calls = {
      [&] { V.GetItem(1); },
      [&] { V.GetItemStyle(-1); },
      [&] { V.GetItemTag(5); },
      [&] { V.GetItemText(1); },
      [&] { V.IsFromNewLine(1); },
      [&] { V.IsParaStart(-3); },
      [&] { V.GetPageBreakBefore(1); },
      [&] { V.GetOffsBeforeItem(1); },
      [&] { V.GetOffsAfterItem(9); },
      [&] {
        int32_t X;
        V.GetItemExtraIntProperty(1, rvipWidth, X);
      },
      [&] {
        std::string S;
        V.GetItemExtraStrProperty(2, rvspHint, S);
      },
  };
  for (size_t I = 0; I < Calls.size(); ++I) {
    try {
      Calls[I]();
      ADD_FAILURE() << "call " << I << " did not raise";
    } catch (const EViruZoviError& E) {
      EXPECT_STREQ(E.what(), "Item index is out of bounds") << I;
    }
  }
  EXPECT_EQ(V.GetItemText(0), "one");
  EXPECT_EQ(V.GetItemNo(V.GetItem(0)), 0);
}

TEST_F(ViewerData, ReadingAHyperlinkMakesTheClickableKind) {
  int32_t Seen = 0;
  struct TCase {
    int32_t In, Out;
  } Cases[] = {{rvsBullet, rvsHotspot},  {rvsPicture, rvsHotPicture}, {0, 0}, {5, 5},
               {rvsHotspot, rvsHotspot}, {rvsBreak, rvsBreak}};
  for (bool Handler : {false, true}) {
    if (Handler)
      V.OnReadHyperlink = [&](TCustomViruZovi*, const std::string& Target, const std::string&, TRVLoadFormat,
                              int32_t& StyleNo, TRVTag&, std::string&) {
        Seen = StyleNo;
        EXPECT_EQ(Target, "http://example.com/");
      };
    for (const TCase& C : Cases) {
      int32_t StyleNo = C.In;
      TRVTag Tag = 0;
      std::string Name;
      V.Data->DoReadHyperlink("http://example.com/", "", rvlfRTF, StyleNo, Tag, Name);
      EXPECT_EQ(StyleNo, C.Out) << C.In;
      if (Handler) {
        EXPECT_EQ(Seen, C.Out) << "the handler sees the changed kind";
      }
    }
  }
}

TEST_F(ViewerData, WritingAHyperlinkGivesTheHintAndTheTarget) {
  auto Pic = std::make_unique<TRVHotGraphicItemInfo>(V.Data.get());
  Pic->Image = std::make_unique<TBitmap>(2, 2);
  Pic->Hint = "A \"quoted\" hint";
  V.AddItem("", std::move(Pic));
  V.OnURLNeeded = [](TCustomViruZovi*, int Id, std::string& URL) { URL = "page" + std::to_string(Id) + ".html"; };
  std::string Target = "old", Extras = "old";
  V.Data->DoWriteHyperlink(3, V.Data.get(), 0, rvsfHTML, Target, Extras);
  EXPECT_EQ(Target, "page3.html");
  EXPECT_EQ(Extras, "title=\"A 'quoted' hint\"");
  V.Data->DoWriteHyperlink(3, V.Data.get(), 0, rvsfRTF, Target, Extras);
  EXPECT_EQ(Extras, "\\o \"A 'quoted' hint\"");
  V.Data->DoWriteHyperlink(3, V.Data.get(), 0, rvsfText, Target, Extras);
  EXPECT_EQ(Extras, "");
  // A write handler replaces the URL request and may change the extras.
  V.OnWriteHyperlink = [](TCustomViruZovi*, int, TCustomRVData*, int, TRVSaveFormat, std::string& T, std::string& E) {
    T = "mailto:a@b";
    E += " x";
  };
  V.Data->DoWriteHyperlink(3, V.Data.get(), 0, rvsfHTML, Target, Extras);
  EXPECT_EQ(Target, "mailto:a@b");
  EXPECT_EQ(Extras, "title=\"A 'quoted' hint\" x");
}

TEST_F(ViewerData, OneDragAtATime) {
  std::shared_ptr<TObject> First, Second;
  int Effects = 0;
  EXPECT_TRUE(V.Data->CanStartDragging());
  EXPECT_TRUE(V.Data->InitDragging(First, Effects));
  EXPECT_EQ(Effects, 1);
  EXPECT_TRUE(V.Data->IsDragging());
  EXPECT_FALSE(V.Data->CanStartDragging());
  EXPECT_FALSE(V.Data->InitDragging(Second, Effects));
  EXPECT_EQ(Second, First) << "the running drag keeps its drop source";
  EXPECT_EQ(V.DropSourcesMade, 1);
  V.Data->DoneDragging(false);
  EXPECT_FALSE(V.Data->IsDragging());
  V.Options |= rvoDisallowDrag;
  EXPECT_FALSE(V.Data->CanStartDragging());
  EXPECT_FALSE(V.Data->InitDragging(First, Effects));
  EXPECT_EQ(V.DropSourcesMade, 1);
}

TEST_F(ViewerData, SelectionBookkeeping) {
  V.AddText("first", 0, 0);
  V.AddText("second", 0, 0);
  V.Format();
  int Selects = 0;
  V.OnSelect = [&](TCustomViruZovi*) { ++Selects; };
  TViruZoviRVData& D = *V.Data;
  // An item taking a selection of its own ends the text selection: a deselection and the
  // item's own each fire the select event; naming it again changes nothing.
  D.SetSelectionBounds(0, 1, 0, 3);
  Selects = 0;
  D.SetPartialSelectedItem(D.GetItem(1));
  EXPECT_EQ(D.PartialSelectedItem, D.GetItem(1));
  EXPECT_EQ(D.StartDrawItemNo, -1);
  EXPECT_EQ(Selects, 2);
  D.SetPartialSelectedItem(D.GetItem(1));
  EXPECT_EQ(Selects, 2);
  // The anchor of a mouse selection is the stored start, also of a collapsed selection.
  D.SetSelectionBounds(1, 2, 1, 2);
  int DrawNo = -1, Offs = 0;
  D.GetSelectionStartDrawItem(DrawNo, Offs);
  EXPECT_EQ(DrawNo, D.FindFirstDrawItemOfItem(1));
  EXPECT_EQ(Offs, 2);
  // Deleting items leaves no selection pointing at them.
  D.SetSelectionBounds(0, 1, 1, 4);
  D.DeleteItems(1, 1);
  EXPECT_EQ(D.StartDrawItemNo, -1);
  EXPECT_EQ(D.EndDrawItemNo, -1);
  // Leaving a sub-document makes the editor report its next style change.
  D.StateFlags &= ~rvstForceStyleNotify;
  D.UnassignActiveSubData(nullptr);
  EXPECT_NE(D.StateFlags & rvstForceStyleNotify, 0u);
}

TEST_F(ViewerData, EventsFireWithTheirDefaults) {
  // Without a handler an item is written by the writer; a handler that leaves DoDefault off
  // wrote it itself.
  std::string Out;
  EXPECT_FALSE(V.Data->DoSaveItemToFile("", V.Data.get(), 0, rvsfHTML, false, Out));
  V.OnSaveItemToFile = [](TCustomViruZovi*, const std::string&, TCustomRVData*, int, TRVSaveFormat, bool,
                          std::string& S, bool& DoDefault) {
    S = "<custom>";
    DoDefault = false;
  };
  EXPECT_TRUE(V.Data->DoSaveItemToFile("", V.Data.get(), 0, rvsfHTML, false, Out));
  EXPECT_EQ(Out, "<custom>");
  // Extra-code hooks start from empty text.
  std::string Code = "stale";
  V.Data->DoSaveHTMLExtra(rv_thms_Head, false, Code);
  EXPECT_EQ(Code, "");
  V.OnSaveHTMLExtra = [](TCustomViruZovi*, TRVHTMLSaveArea Area, bool, std::string& S) {
    if (Area == rv_thms_Head) S = "<meta>";
  };
  V.Data->DoSaveHTMLExtra(rv_thms_Head, false, Code);
  EXPECT_EQ(Code, "<meta>");
  // The item hint is the item's own unless the handler changes it.
  V.AddText("x", 0, 0);
  V.GetItem(0)->Hint = "tip";
  std::string Hint;
  V.Data->DoItemHint(V.Data.get(), 0, Hint);
  EXPECT_EQ(Hint, "tip");
  // Progress and select.
  int Selects = 0;
  EXPECT_FALSE(V.Data->HasProgressHandler());
  V.OnSelect = [&](TCustomViruZovi*) { ++Selects; };
  V.Data->DoSelect();
  EXPECT_EQ(Selects, 1);
  // Clearing stops the live spell check first.
  V.Data->Clear();
  EXPECT_EQ(V.LiveSpellingStops, 1);
  EXPECT_EQ(V.GetItemCount(), 0);
}

}  // namespace
}  // namespace quillamy::test
