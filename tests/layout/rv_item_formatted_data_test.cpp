// Sub-documents living inside an item: flags from the owning list, the place in the document
// tree through the list's holder, and what the root document answers for them.
#include "layout/rv_item_formatted_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout_test_doc.h"
#include "platform/base/exceptions.h"
#include "tests/support/object_list_add.h"

namespace quillamy::test {
namespace {

// Lets a test choose the holder, the link through which a sub-document in the list finds its
// parent. Left null, the list stands alone.
class TTestList : public TRVDataList {
 public:
  TCustomRVData* Holder = nullptr;
  TCustomRVData* GetHolderData() const override { return Holder; }
};

// A minimal sub-document with a fixed size of 48 by 100. Style and canvas are borrowed from the
// test's TLayoutDoc, which is declared first in each test and so outlives it.
class TTestSubData : public TRVItemFormattedData {
 public:
  TTestSubData(TRVDataList* List, TRVStyle* Style, TCanvas* Canvas)
      : TRVItemFormattedData(List), Style_(Style), Canvas_(Canvas) {}
  // Set by a test to place the sub-document; GetOrigin hands these on.
  int32_t OriginX = 0, OriginY = 0;
  TRVStyle* GetRVStyle() const override { return Style_; }
  int32_t GetWidth() override { return 48; }
  int32_t GetHeight() override { return 100; }
  TCanvas* GetCanvas() override { return Canvas_; }
  TColor GetColor() override { return clWhite; }
  void GetOrigin(int32_t& X, int32_t& Y) override {
    X = OriginX;
    Y = OriginY;
  }

 private:
  TRVStyle* Style_;
  TCanvas* Canvas_;
};

// The root document remembers the rectangles it was asked to show.
class TShowingRoot : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  // Filled by ShowRectangle in call order, in the root's coordinates.
  std::vector<TRect> Shown;
  // A recognisable answer: a nested document that returns it must have asked this root.
  TCursor GetNormalCursor() override { return crJump; }
  void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override {
    Shown.push_back(Bounds(Left, Top, Width, Height));
  }
};

TEST(ItemFormattedData, FlagsBelongToTheOwningList) {
  TLayoutDoc D;
  TTestList List;
  EXPECT_EQ(List.Flags, 0x0412);
  // The list appears twice: first as the container to add to, then as the constructor's argument.
  TTestSubData* Sub = AddNewTo<TTestSubData>(List, &List, D.Style.get(), D.Canvas.get());
  EXPECT_EQ(Sub->GetFlags(), 0x0412);
  List.Flags = rvflTrim;
  EXPECT_EQ(Sub->GetFlags(), rvflTrim);
  try {
    // If nothing is thrown, FAIL ends the test here, and the flags below are not checked.
    Sub->SetFlags(0);
    FAIL() << "SetFlags raised nothing";
  } catch (const EViruZoviError& E) {
    EXPECT_STREQ(E.what(), "This method is not supported for TRVItemFormattedData");
  }
  // The refused call must not have changed the list's flags.
  EXPECT_EQ(Sub->GetFlags(), rvflTrim);
}

// The parent is null but the root is not: a document without a holder answers with itself, so
// callers always get a root here.
TEST(ItemFormattedData, WithoutAHolderItIsItsOwnRoot) {
  TLayoutDoc D;
  TRVDataList List;
  TTestSubData Sub(&List, D.Style.get(), D.Canvas.get());
  EXPECT_EQ(Sub.GetParentData(), nullptr);
  EXPECT_EQ(Sub.GetAbsoluteParentData(), nullptr);
  EXPECT_EQ(Sub.GetRootData(), &Sub);
  EXPECT_EQ(Sub.GetAbsoluteRootData(), &Sub);
  // Nothing to show it: no call goes anywhere.
  Sub.ShowRectangle(1, 2, 3, 4);
}

TEST(ItemFormattedData, MarginsVisibilityAndLayout) {
  TLayoutDoc D;
  TTestList List;
  TTestSubData Sub(&List, D.Style.get(), D.Canvas.get());
  // For an empty document the last item lies before the first, so a loop from first to last does
  // not run.
  EXPECT_EQ(Sub.GetLastVisibleItemNo(), -1);
  EXPECT_EQ(Sub.GetFirstVisibleItemNo(), 0);
  Sub.AddTextRaw("aaaa bbbb", 0, 0, 0);
  Sub.AddTextRaw("cc", 0, 0, 0);
  EXPECT_EQ(Sub.GetLastVisibleItemNo(), 1);
  EXPECT_EQ(Sub.GetLeftMargin() + Sub.GetTopMargin() + Sub.GetRightMargin() + Sub.GetBottomMargin(), 0);
  // The maximum width of 0 sets no limit: the lines below still use the full 48.
  EXPECT_EQ(Sub.GetAreaWidth() + Sub.GetMinTextWidth() + Sub.GetMaxTextWidth() + Sub.GetVSmallStep(), 0);
  // Laid out at its own width with no margins: 4 characters a line.
  Sub.ReformatAll();
  // The width of 48 holds exactly four characters of 12, and the space at the wrap is absorbed.
  EXPECT_EQ(DumpLayout(Sub), "*0:1+4 0,0 48x23 | *0:6+4 0,23 48x23 | *1:1+2 0,46 24x23 | h=69");
}

// Builds a chain of three: the root holds Outer, whose Cell holds Inner with InnerCell. Requests
// made at the bottom must reach the top.
TEST(ItemFormattedData, TheRootShowsRectanglesMovedByTheOrigin) {
  TLayoutDoc D;
  TShowingRoot Root(D.Style.get(), D.Canvas.get());
  TTestList Outer;
  Outer.Holder = &Root;
  TTestSubData* Cell = AddNewTo<TTestSubData>(Outer, &Outer, D.Style.get(), D.Canvas.get());
  // A cell of a table inside that cell.
  TTestList Inner;
  Inner.Holder = Cell;
  TTestSubData* InnerCell = AddNewTo<TTestSubData>(Inner, &Inner, D.Style.get(), D.Canvas.get());
  // Cell's own origin stays 0,0, so the whole shift comes from the inner cell.
  InnerCell->OriginX = 100;
  InnerCell->OriginY = 250;
  EXPECT_EQ(InnerCell->GetParentData(), Cell);
  EXPECT_EQ(InnerCell->GetAbsoluteParentData(), Cell);
  EXPECT_EQ(InnerCell->GetRootData(), &Root);
  EXPECT_EQ(InnerCell->GetAbsoluteRootData(), &Root);
  EXPECT_EQ(InnerCell->GetNormalCursor(), crJump);
  InnerCell->ShowRectangle(5, 7, 30, 40);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(Root.Shown.size(), 1u);
  // Only the position moves, 5 + 100 and 7 + 250; the size stays.
  EXPECT_EQ(Root.Shown[0], Bounds(105, 257, 30, 40));
  // Scrolling requests of a sub-document go nowhere.
  InnerCell->ScrollTo(500, true);
  EXPECT_EQ(Root.VOffs, 0);
}

// The root document records the events its nested documents pass to it.
class TRecordingRoot : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  std::vector<std::string> Calls;
  // Starts without rvflRoot; the test sets it later to make this the outermost document of a
  // control.
  uint16_t Flags = 0;
  uint16_t GetFlags() const override { return Flags; }
  void DoSelect() override { Calls.push_back("select"); }
  bool IsAssignedOnRVDblClick() override { return true; }
  bool IsAssignedOnRVRightClick() override { return true; }
  void DoRVDblClick(const std::string& Word, int32_t StyleNo) override {
    Calls.push_back("dblclick " + Word + " " + std::to_string(StyleNo));
  }
  void DoRVRightClick(const std::string& Word, int32_t StyleNo, int32_t X, int32_t Y) override {
    Calls.push_back("rightclick " + Word + " " + std::to_string(StyleNo) + " " + std::to_string(X) + "," +
                    std::to_string(Y));
  }
  void LiveSpellingCheckCurrentWord() override { Calls.push_back("spelling"); }
  bool CanStartDrag() override { return true; }
  bool IsDragging() override { return true; }
  // Fills both output arguments, so the test can see that they travel back through the nested
  // documents.
  bool InitDragging(std::shared_ptr<TObject>& Source, int& OkEffects) override {
    Source = std::make_shared<TObject>();
    OkEffects = 1;
    Calls.push_back("initdrag");
    return true;
  }
  void DoneDragging(bool DeleteSource) override { Calls.push_back(DeleteSource ? "done delete" : "done keep"); }
};

// Runs each call from one level and from two levels below the root, expecting the same single
// record both times.
TEST(ItemFormattedData, EventsAndDraggingGoToTheAbsoluteRoot) {
  TLayoutDoc D;
  TRecordingRoot Root(D.Style.get(), D.Canvas.get());
  TTestList Outer;
  Outer.Holder = &Root;
  TTestSubData* Cell = AddNewTo<TTestSubData>(Outer, &Outer, D.Style.get(), D.Canvas.get());
  TTestList Inner;
  Inner.Holder = Cell;
  TTestSubData* Nested = AddNewTo<TTestSubData>(Inner, &Inner, D.Style.get(), D.Canvas.get());
  struct Case {
    const char* Name;
    std::function<void(TCustomRVFormattedData&)> Call;
    const char* Recorded;
  };
  const Case Cases[] = {
      {"select", [](TCustomRVFormattedData& X) { X.DoSelect(); }, "select"},
      {"double click", [](TCustomRVFormattedData& X) { X.DoRVDblClick("word", 3); }, "dblclick word 3"},
      {"right click", [](TCustomRVFormattedData& X) { X.DoRVRightClick("w", 0, 7, 9); }, "rightclick w 0 7,9"},
      {"spelling", [](TCustomRVFormattedData& X) { X.LiveSpellingCheckCurrentWord(); }, "spelling"},
      {"drag start",
       [](TCustomRVFormattedData& X) {
         std::shared_ptr<TObject> Source;
         int Effects = 0;
         EXPECT_TRUE(X.InitDragging(Source, Effects));
         EXPECT_TRUE(Source);
         EXPECT_EQ(Effects, 1);
       },
       "initdrag"},
      {"drag end", [](TCustomRVFormattedData& X) { X.DoneDragging(true); }, "done delete"},
  };
  for (TTestSubData* Sub : {Cell, Nested})
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Name);
      // Cleared before each call, so the comparison also catches a call that arrives twice.
      Root.Calls.clear();
      C.Call(*Sub);
      EXPECT_EQ(Root.Calls, std::vector<std::string>{C.Recorded});
    }
  EXPECT_TRUE(Nested->IsAssignedOnRVDblClick());
  EXPECT_TRUE(Nested->IsAssignedOnRVRightClick());
  EXPECT_TRUE(Nested->CanStartDrag());
  EXPECT_TRUE(Nested->IsDragging());
  // The outermost document of a control has no one to ask about spelling: its editor answers.
  Root.Flags = rvflRoot;
  Root.Calls.clear();
  // The qualified name bypasses the recording override and runs the inherited method, which must
  // pass nothing on when rvflRoot is set.
  Root.TRVFixedWidthData::LiveSpellingCheckCurrentWord();
  EXPECT_TRUE(Root.Calls.empty());
  // Without a holder a document asks no one.
  TRVDataList Alone;
  // The root above answers true to these questions, so false here shows that no root was asked.
  TTestSubData Lone(&Alone, D.Style.get(), D.Canvas.get());
  EXPECT_FALSE(Lone.IsAssignedOnRVDblClick());
  EXPECT_FALSE(Lone.CanStartDrag());
  std::shared_ptr<TObject> Source;
  int Effects = 0;
  EXPECT_FALSE(Lone.InitDragging(Source, Effects));
  // With no holder there is nobody to notify; the call just has to return.
  Lone.DoSelect();
}

}  // namespace
}  // namespace quillamy::test
