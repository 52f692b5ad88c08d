// Control items: width percentages, traits, notifications to the application, the RVF record
// through the whitelist of control classes, and the application's output of the control.
#include "model/rv_control_item.h"

#include <gtest/gtest.h>

#include "model/rv_draw_lines.h"
#include "model/rv_item_kinds.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_control.h"
#include "rvf_test_data.h"

namespace quillamy {
namespace {

using test::LoadWholeRVF;
using test::MakeStyle;
using test::SaveWholeRVF;
using test::TRVFTestData;

// Plays the application behind a document: it records each control action in order of arrival,
// lends a window as the parent of the controls, and answers requests for a control and for its
// saved form. The tests read Actions afterwards, so a call that should report nothing shows up as
// a wrong count.
class TControlData : public TRVFTestData {
 public:
  using TRVFTestData::TRVFTestData;
  void DoControlAction(TRVControlAction Action, int ItemNo, TControl*& Control) override {
    Actions.push_back({Action, ItemNo, Control});
  }
  TControl* GetParentWindow() override { return &Window; }
  // Leaves Control empty for other names, so one class serves both the record whose control is
  // supplied and the one whose control is not.
  void DoRVFControlNeeded(const std::string& Name, const TRVTag&, std::unique_ptr<TControl>& Control) override {
    if (Name == "supplied") Control = std::make_unique<THeadlessControl>();
  }
  // Replaces Out with the format number and the caption, for example "1:ok", so a test sees which
  // format was asked for and which control was passed. The cast holds because these tests put
  // nothing but THeadlessControl into their items.
  void DoSaveComponentToFile(const std::string&, TPersistent* SaveMe, TRVSaveFormat Format, std::string& Out) override {
    Out = std::to_string(Format) + ":" + static_cast<THeadlessControl*>(SaveMe)->Caption;
  }
  struct TAction {
    TRVControlAction Action;
    int ItemNo;
    // Does not own the control. After rvcaDestroy it may point to a destroyed object, so compare
    // the address and do not follow it.
    TControl* Control;
  };
  std::vector<TAction> Actions;
  THeadlessControl Window;
};

// Gives the control a tab stop, which the trait test relies on. D may be null when just measuring
// is tested.
std::unique_ptr<TRVControlItemInfo> MakeItem(TCustomRVData* D, int W, int H, const std::string& Caption = "") {
  auto Item = std::make_unique<TRVControlItemInfo>(D);
  auto C = std::make_unique<THeadlessControl>();
  C->SetBounds(0, 0, W, H);
  C->Caption = Caption;
  C->SetTabStop(true);
  Item->Control = std::move(C);
  return Item;
}

// Keeps the class registered for the life of the object and resets the registry at the end of the
// scope, so a registration does not carry over into the next test or loop pass.
struct TWhitelist {
  TWhitelist() {
    RegisterControlClass("THeadlessControl", [] { return std::make_unique<THeadlessControl>(); });
  }
  ~TWhitelist() { ResetControlClasses(); }
};

TEST(ControlItem, WidthFollowsThePercentage) {
  auto Item = MakeItem(nullptr, 100, 20);
  Item->WidthPercent = 50;
  Item->Spacing = 1;
  EXPECT_TRUE(Item->TestStyledTrait(stWidthDependent, nullptr));
  EXPECT_FALSE(Item->TestTrait(itResizable));
  TRVDrawLineInfo Draw;
  int HShift = 7, Descent = 0;
  // Half of 600 is 300 for the whole item, and a Spacing of 1 on both sides leaves 298 for the
  // control. The height is 20 + 2 = 22 and the descent equals the spacing. HShift starts at 7 to
  // show that the call resets it.
  Item->MeasureForWidth(600, &Draw, false, nullptr, nullptr, nullptr, HShift, Descent, false);
  EXPECT_EQ(Item->Control->GetWidth(), 298);
  EXPECT_EQ(Draw.Width, 300);
  EXPECT_EQ(Draw.Height, 22);
  EXPECT_EQ(HShift, 0);
  EXPECT_EQ(Descent, 1);
  EXPECT_EQ(Item->MeasureMinWidth(nullptr, nullptr, nullptr), 20);
  // Printable data never resizes the control; the device scale applies to the height.
  TRVScreenDeviceRes Res{96, 96, 192, 192, 0, 0};
  // The width is half of 1000 with no device scaling, while the height 22 and the descent 1 are
  // doubled by 192 / 96.
  Item->MeasureForWidth(1000, &Draw, true, nullptr, nullptr, &Res, HShift, Descent, false);
  EXPECT_EQ(Item->Control->GetWidth(), 298);
  EXPECT_EQ(Draw.Width, 500);
  EXPECT_EQ(Draw.Height, 44);
  EXPECT_EQ(Descent, 2);
  // A fixed-width control.
  Item->WidthPercent = 0;
  Item->Resizable = true;
  EXPECT_FALSE(Item->TestStyledTrait(stWidthDependent, nullptr));
  EXPECT_TRUE(Item->TestTrait(itResizable));
  // The first measurement left the control 298 wide, so the fixed width is 298 + 2 * 1 = 300. With
  // a percentage set, the same control gave 20.
  EXPECT_EQ(Item->MeasureMinWidth(nullptr, nullptr, nullptr), 300);
}

TEST(ControlItem, TraitsPlacementAndFocus) {
  auto Style = MakeStyle();
  TControlData D(Style.get());
  auto Item = MakeItem(&D, 30, 10);
  // Taken before the item moves into the document, which then owns the control; C can be followed
  // until DeleteItems.
  auto* C = static_cast<THeadlessControl*>(Item->Control.get());
  EXPECT_TRUE(Item->TestStyledTrait(stTabStop, nullptr));
  // Not switched on again, so the placement and focus checks below run on a disabled control.
  C->Enabled = false;
  EXPECT_FALSE(Item->TestStyledTrait(stTabStop, nullptr));
  EXPECT_FALSE(Item->TestStyledTrait(stFocusFrame, nullptr));
  EXPECT_TRUE(Item->TestTrait(itOwnsFocusControl));
  EXPECT_TRUE(Item->ContainsControl(C));
  D.AddItem("c", std::move(Item));
  EXPECT_EQ(D.FindControlItemNo(C), 0);
  // Inserted: hidden, a child of the document's window, until formatting places it.
  EXPECT_FALSE(C->GetVisible());
  EXPECT_EQ(C->GetParent(), &D.Window);
  // The control sits one unit inside the item's position: Left becomes 10 + 1 at once, while the
  // document top 40 + 1 goes into Tag.
  D.GetItem(0)->MoveToPosition(10, 40, false);
  EXPECT_EQ(C->GetLeft(), 11);
  EXPECT_EQ(C->Tag, 41);
  EXPECT_EQ(C->GetTop(), 0);  // placed by the next scroll
  EXPECT_TRUE(C->GetVisible());
  // After formatting the control is placed at once, far-away ones parked at the limit.
  D.GetItem(0)->MoveToPosition(10, 60, true);
  EXPECT_EQ(C->GetTop(), 61);
  // Tag keeps the full 50000 + 1 although Top is held at the limit, so the real position is not
  // lost.
  D.GetItem(0)->MoveToPosition(10, 50000, true);
  EXPECT_EQ(C->Tag, 50001);
  EXPECT_EQ(C->GetTop(), TControl::ChildTopLimit);
  D.GetItem(0)->GiveFocus();
  EXPECT_EQ(C->FocusRequests, 1);

  // The item itself stays in the document here; just the notifications are called. The first takes
  // the control off its window and the second gives the parent back.
  D.GetItem(0)->NotifyMovingToUndoList(0, &D, nullptr);
  EXPECT_EQ(C->GetParent(), nullptr);
  D.GetItem(0)->NotifyMovingFromUndoList(0, &D);
  EXPECT_EQ(C->GetParent(), &D.Window);
  D.DeleteItems(0, 1);
  // Three actions in all: adding the item, placing the control and focusing it report none.
  ASSERT_EQ(D.Actions.size(), 3u);
  EXPECT_EQ(D.Actions[0].Action, rvcaMoveToUndoList);
  EXPECT_EQ(D.Actions[1].Action, rvcaMoveFromUndoList);
  EXPECT_EQ(D.Actions[2].Action, rvcaDestroy);
  EXPECT_EQ(D.Actions[2].Control, C);
}

TEST(ControlItem, RVFThroughTheWhitelist) {
  auto Style = MakeStyle();
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    SCOPED_TRACE(Mode);
    TControlData D(Style.get());
    D.RVFOptions = rvfoSaveControlsBody | Mode;
    auto Item = MakeItem(&D, 40, 12, "Press me");
    Item->MinHeightOnPage = 4;
    Item->Resizable = true;
    D.AddItem("button", std::move(Item));
    const std::string Bytes = SaveWholeRVF(D);
    ASSERT_EQ(D.Actions.size(), 2u);
    EXPECT_EQ(D.Actions[0].Action, rvcaBeforeRVFSave);
    EXPECT_EQ(D.Actions[1].Action, rvcaAfterRVFSave);
    // The second number, 5, counts what follows the header: name, class, two properties and the
    // control's body. The fifth number is 2 for a binary body and 0 for a text one.
    const std::string Header =
        Mode ? "-5 5 0 0 2 0 0\r\nbutton\r\nTHeadlessControl\r\n" : "-5 5 0 0 0 0 0\r\nbutton\r\nTHeadlessControl\r\n";
    EXPECT_NE(Bytes.find(Header + "minheightonpage=4\r\nresizable=1\r\n"), std::string::npos);

    {
      // Outside the whitelist: the "control not loaded" warning, never an instance.
      TControlData R(Style.get());
      R.RVFOptions = D.RVFOptions;
      EXPECT_FALSE(LoadWholeRVF(R, Bytes));
      EXPECT_EQ(R.Warnings, rvfrwControlNotLoaded);
      EXPECT_EQ(R.GetItemCount(), 0);
      // With this option the load succeeds, but the record is still dropped and no item appears.
      R.RVFOptions |= rvfoIgnoreUnknownCtrls;
      EXPECT_TRUE(LoadWholeRVF(R, Bytes));
      EXPECT_EQ(R.GetItemCount(), 0);
    }
    // Declared after the refused loads and undone at the end of the pass, so the second Mode
    // starts with the class unknown again.
    TWhitelist Allowed;
    TControlData R(Style.get());
    R.RVFOptions = D.RVFOptions;
    ASSERT_TRUE(LoadWholeRVF(R, Bytes));
    EXPECT_EQ(R.Warnings, 0);
    ASSERT_EQ(R.GetItemCount(), 1);
    auto* Read = dynamic_cast<TRVControlItemInfo*>(R.GetItem(0));
    ASSERT_NE(Read, nullptr);
    auto* C = dynamic_cast<THeadlessControl*>(Read->Control.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->Caption, "Press me");
    EXPECT_EQ(C->GetWidth(), 40);
    EXPECT_EQ(C->GetHeight(), 12);
    EXPECT_TRUE(Read->Resizable);
    EXPECT_EQ(Read->MinHeightOnPage, 4);
    EXPECT_FALSE(C->GetVisible());
    EXPECT_EQ(C->GetParent(), &R.Window);
    ASSERT_FALSE(R.Actions.empty());
    EXPECT_EQ(R.Actions.back().Action, rvcaAfterRVFLoad);
  }
}

// The class is registered throughout, so a refusal here comes from the record's body and not from
// the whitelist.
TEST(ControlItem, HostileAndBodilessRecords) {
  auto Style = MakeStyle();
  TWhitelist Allowed;
  const std::string V = "-8 1 3\r\n";  // the version record
  struct TCase {
    const char* Name;
    std::string Rvf;
    bool Ok;
    TRVFWarnings Warnings;
    int Items;
  } Cases[] = {
      {"supplied by the application", V + "-5 1 0 0 1 0 0\r\nsupplied\r\n", true, 0, 1},
      {"nobody supplies it", V + "-5 1 0 0 1 0 0\r\nother\r\n", true, 0, 0},
      {"not a property stream", V + "-5 3 0 0 0 0 0\r\nc\r\nTHeadlessControl\r\n0453\r\n", false, rvfrwControlNotLoaded,
       0},
      {"string longer than the data", V + "-5 3 0 0 0 0 0\r\nc\r\nTHeadlessControl\r\n01415300FFFFFF\r\n", false,
       rvfrwControlNotLoaded, 0},
      {"not hexadecimal", V + "-5 3 0 0 0 0 0\r\nc\r\nTHeadlessControl\r\nZZ\r\n", false, rvfrwControlNotLoaded, 0},
      {"unknown property skipped", V + "-5 3 0 0 0 0 0\r\nc\r\nTHeadlessControl\r\n015A020100000000\r\n", true, 0, 1},
  };
  // A bad body fails the load with a warning and leaves no half-read item behind. A control that
  // nobody supplies is milder: the load succeeds without a warning or an item. An unknown property
  // costs just that property.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TControlData D(Style.get());
    EXPECT_EQ(LoadWholeRVF(D, C.Rvf), C.Ok);
    EXPECT_EQ(D.Warnings, C.Warnings);
    EXPECT_EQ(D.GetItemCount(), C.Items);
  }
}

TEST(ControlItem, OutputAndPrinting) {
  auto Style = MakeStyle();
  TControlData D(Style.get());
  D.AddItem("c", MakeItem(&D, 8, 4, "ok"));
  auto* Item = static_cast<TRVControlItemInfo*>(D.GetItem(0));
  TMemoryStream H, R;
  int No = 0;
  // The three writers all reach DoSaveComponentToFile, which answers with the format it was given:
  // 1 from HTML, 2 from RTF and 0 from plain text.
  Item->WriteHTML(H, &D, 0, "c", "", "", No, clNone, 0, false, nullptr);
  EXPECT_EQ(H.DataString(), "1:ok");
  TRVColorList Colors;
  Item->WriteRTF(R, "", &D, 0, "c", 15, 0, Colors, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(R.DataString(), "2:ok");
  std::string Text;
  Item->GetPlainText(80, &D, "c", "", false, false, Text);
  EXPECT_EQ(Text, "0:ok");

  // Printed whole: centred in a bitmap enlarged to the control's picture.
  TBitmap Page(2, 2);
  // The page starts at 2 by 2, smaller than the 8 by 4 control, so both sides must grow.
  ASSERT_TRUE(Item->RenderToBitmap(Page, false, nullptr, nullptr, -1, rvcmColor));
  EXPECT_EQ(Page.GetWidth(), 8);
  EXPECT_EQ(Page.GetHeight(), 4);
  EXPECT_EQ(ColorToRGB(Page.GetPixel(0, 0)), ColorToRGB(clBlack));
  EXPECT_EQ(ColorToRGB(Page.GetPixel(3, 2)), ColorToRGB(clWhite));
  TRVScreenDeviceRes Res{96, 96, 96, 96, 0, 0};
  std::unique_ptr<TRVDrawLineInfo> Info;
  Item->CreatePrintLineInfo(&D, Res, Info);
  EXPECT_EQ(Info, nullptr);
  // Until this is set the call leaves Info empty; with it, the item gets a multi-image print
  // record.
  Item->MinHeightOnPage = 2;
  Item->CreatePrintLineInfo(&D, Res, Info);
  EXPECT_NE(dynamic_cast<TRVMultiImagePrintInfo*>(Info.get()), nullptr);
}

}  // namespace
}  // namespace quillamy
