// The scroller on the headless window host: scroll-bar ranges, position clamps, scroll-bar
// actions, keys, the wheel, scroll units of tall documents and embedded children.
#include "layout/rv_scroller.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/host/headless_control.h"
#include "platform/host/headless_window_host.h"

namespace quillamy {
namespace {

// A scroller attached to a host with a 200 x 95 client, counting its scroll events. Host is
// declared first, so the scroller is destroyed before the window it is attached to. The handlers
// capture this, so a copied or moved fixture would still count into the old one.
struct ScrollerOnHost {
  THeadlessWindowHost Host{200, 95};
  TRVScroller Scroller;
  int VScrolled = 0;
  int HScrolled = 0;
  ScrollerOnHost() {
    Scroller.OnVScrolled = [this](TObject*) { ++VScrolled; };
    Scroller.OnHScrolled = [this](TObject*) { ++HScrolled; };
    Host.Attach(&Scroller);
  }
  // A document of W x H pixels, as the document data reports it after layout.
  void Document(int32_t W, int32_t H) {
    // The step is settled before the height is converted, because the number of units depends on
    // it: 1000 pixels at a step of 10 are 100 units, while 400000 pixels first raise the step to
    // 13 and then give 30770.
    Scroller.AdjustVScrollUnitsFor(H);
    Scroller.UpdateScrollBars(W, Scroller.HeightInUnits(H), true, true);
  }
};

TEST(Scroller, WindowCreationSetsTheDefaultStepAndEmptyRanges) {
  TRVScroller S;
  EXPECT_EQ(S.GetVSmallStep(), 1);  // until a window exists
  EXPECT_TRUE(S.GetTabStop());
  THeadlessWindowHost Host(200, 95);
  Host.Attach(&S);
  EXPECT_EQ(S.GetVSmallStep(), 10);
  // 95 / 10 = 9: a unit that is partly visible does not count towards the page. Horizontally the
  // unit is one pixel, so the page is the full client width.
  EXPECT_EQ(S.GetVScrollPage(), 9);
  EXPECT_EQ(S.GetHScrollPage(), 200);
  EXPECT_FALSE(Host.ScrollBarVisible(sbVertical));
}

// The last valid position is Max - Page + 1, never below 0. For 100 units and a page of 9 that is
// 99 - 9 + 1 = 91; for an empty document Max is -1, the sum is -9 and the position becomes 0.
TEST(Scroller, UpdateScrollBarsKeepsItsInvariants) {
  struct Case {
    int32_t ClientH, DocUnits, VPosBefore, ExpectedVPos;
  } Cases[] = {
      {95, 100, 0, 0},    // top stays
      {95, 100, 50, 50},  // inside the range
      {95, 100, 95, 91},  // past the last page: 100 - 9
      {95, 5, 3, 0},      // the document fits
      {0, 100, 99, 99},   // no client height: every unit is a page start
      {95, 0, 7, 0},      // empty document
  };
  for (const Case& C : Cases) {
    ScrollerOnHost T;
    T.Host.Resize(200, C.ClientH);
    // A range of 1000 units first, so that SetVPos takes each starting position unchanged. The
    // second UpdateScrollBars then shrinks the range and has to correct the position itself.
    T.Scroller.UpdateScrollBars(400, 1000, true, true);
    T.Scroller.SetVPos(C.VPosBefore, false);
    T.Scroller.UpdateScrollBars(400, C.DocUnits, true, true);
    const TRVScroller& S = T.Scroller;
    SCOPED_TRACE(testing::Message() << C.ClientH << " " << C.DocUnits << " " << C.VPosBefore);
    EXPECT_EQ(S.GetVScrollMax(), C.DocUnits - 1);
    EXPECT_EQ(S.GetVScrollPage(), C.ClientH / S.GetVSmallStep());
    EXPECT_EQ(S.GetHScrollMax(), 399);
    EXPECT_EQ(S.GetHScrollPage(), 200);
    EXPECT_EQ(S.GetVPos(), C.ExpectedVPos);
    EXPECT_GE(S.GetVPos(), 0);
    EXPECT_LE(S.GetVPos(), std::max(0, S.GetVScrollMax() - S.GetVScrollPage() + 1));
    // The window's bar must agree with the scroller's own fields, or the thumb would show another
    // place than the content.
    const TScrollInfo V = T.Host.GetScrollInfo(sbVertical);
    EXPECT_EQ(V.Max, S.GetVScrollMax());
    EXPECT_EQ(V.Page, S.GetVScrollPage());
    EXPECT_EQ(V.Pos, S.GetVPos());
  }
}

TEST(Scroller, SetVPosClampsAndFiresOnlyOnChange) {
  ScrollerOnHost T;
  T.Document(200, 1000);  // 100 units, page 9
  // 500 is cut to 91, which is still a move from 0, so the event fires once.
  T.Scroller.SetVPos(500, false);
  EXPECT_EQ(T.Scroller.GetVPos(), 91);
  EXPECT_EQ(T.VScrolled, 1);
  T.Scroller.SetVPos(91, true);
  EXPECT_EQ(T.VScrolled, 1);  // same position: no event
  T.Scroller.SetVPos(-5, false);
  EXPECT_EQ(T.Scroller.GetVPos(), 0);
  // A hidden bar clamps the same way.
  T.Scroller.SetVScrollVisible(false);
  // The position is back at 0 here, so reaching 91 again shows the clamp at work and not a
  // leftover value.
  T.Scroller.SetVPos(500, false);
  EXPECT_EQ(T.Scroller.GetVPos(), 91);
  EXPECT_FALSE(T.Host.ScrollBarVisible(sbVertical));
  // A document that fits never scrolls.
  T.Scroller.SetVScrollVisible(true);
  // 50 pixels are 5 units against a page of 9: 4 - 9 + 1 is negative, so 0 is the only position
  // left.
  T.Document(200, 50);
  T.Scroller.SetVPos(3, true);
  EXPECT_EQ(T.Scroller.GetVPos(), 0);
}

TEST(Scroller, SetHPosClampsToTheLastPage) {
  ScrollerOnHost T;
  T.Document(500, 1000);
  // Horizontal positions are pixels: a width of 500 less a client of 200 leaves 300.
  T.Scroller.SetHPos(1000);
  EXPECT_EQ(T.Scroller.GetHPos(), 300);
  EXPECT_EQ(T.HScrolled, 1);
  T.Scroller.SetHPos(300);
  EXPECT_EQ(T.HScrolled, 1);
  // The content moves against the position: 300 pixels to the right shift the picture by -300.
  EXPECT_EQ(T.Host.Scrolls.back().Dx, -300);
}

TEST(Scroller, ScrollBarActionsMoveByTheirSteps) {
  ScrollerOnHost T;
  T.Document(1000, 10000);  // 1000 units, page 9
  TRVScroller& S = T.Scroller;
  S.SetVPos(100, false);
  S.WMVScroll(scLineDown, 0);
  EXPECT_EQ(S.GetVPos(), 101);
  S.WMVScroll(scLineUp, 0);
  EXPECT_EQ(S.GetVPos(), 100);
  // A page is 9 units, so 100 goes to 109 and page up returns exactly to 100.
  S.WMVScroll(scPageDown, 0);
  EXPECT_EQ(S.GetVPos(), 109);
  S.WMVScroll(scPageUp, 0);
  EXPECT_EQ(S.GetVPos(), 100);
  // With Tracking off, dragging the thumb leaves the content where it is, and the final
  // scThumbPosition makes the move. With it on, each scThumbTrack moves at once.
  S.Tracking = false;
  S.WMVScroll(scThumbTrack, 300);
  EXPECT_EQ(S.GetVPos(), 100);
  S.WMVScroll(scThumbPosition, 300);
  EXPECT_EQ(S.GetVPos(), 300);
  S.Tracking = true;
  S.WMVScroll(scThumbTrack, 310);
  EXPECT_EQ(S.GetVPos(), 310);
  S.WMVScroll(scBottom, 0);
  EXPECT_EQ(S.GetVPos(), 1000 - 9);  // ScrollHeight, clamped to the last page
  S.WMVScroll(scEndScroll, 0);
  EXPECT_EQ(S.GetVPos(), 991);
  S.WMVScroll(scTop, 0);
  EXPECT_EQ(S.GetVPos(), 0);
  // LineStep multiplies the line in units: one line down from 0 now lands on 10.
  S.LineStep = 10;
  S.WMVScroll(scLineDown, 0);
  EXPECT_EQ(S.GetVPos(), 10);
  // Horizontal: a line is VSmallStep x LineStep pixels, a page the client width.
  S.WMHScroll(scLineDown, 0);
  EXPECT_EQ(S.GetHPos(), 100);
  S.WMHScroll(scPageDown, 0);
  EXPECT_EQ(S.GetHPos(), 300);
  S.WMHScroll(scBottom, 0);
  EXPECT_EQ(S.GetHPos(), 800);
  S.WMHScroll(scTop, 0);
  EXPECT_EQ(S.GetHPos(), 0);
}

TEST(Scroller, PositionsAreNotLimitedToSixteenBits) {
  ScrollerOnHost T;
  T.Document(200, 300000);  // 30000 units at 10 pixels
  // At 10 pixels a unit the document has 30000 units, too few for a position above 65535. A step
  // of 1, with the range then set directly instead of through Document, gives 300000 units and
  // makes 70000 a valid position.
  T.Scroller.SetVSmallStep(1);
  T.Scroller.UpdateScrollBars(200, 300000, true, true);
  T.Scroller.WMVScroll(scThumbPosition, 70000);
  EXPECT_EQ(T.Scroller.GetVPos(), 70000);
  EXPECT_EQ(T.Host.GetScrollInfo(sbVertical).Pos, 70000);
}

// Every case starts at unit 50 with a page of 9, so the page keys give 59 and 41, and VK_END gives
// 1000 - 9 = 991. VK_RIGHT moves one line of 10 pixels, VK_LEFT is already at 0, and 'A' is no
// navigation key.
TEST(Scroller, NavigationKeysScrollUnlessTheControlMovesACaret) {
  struct Case {
    uint16_t Key;
    int32_t VPos, HPos;
  } Cases[] = {
      {VK_NEXT, 59, 0}, {VK_PRIOR, 41, 0},  {VK_END, 991, 0}, {VK_HOME, 0, 0}, {VK_DOWN, 51, 0},
      {VK_UP, 49, 0},   {VK_RIGHT, 50, 10}, {VK_LEFT, 50, 0}, {'A', 50, 0},
  };
  for (const Case& C : Cases) {
    for (bool ByKeys : {true, false}) {
      ScrollerOnHost T;
      T.Document(1000, 10000);
      T.Scroller.ScrollByKeys = ByKeys;
      T.Scroller.SetVPos(50, false);
      uint16_t Key = C.Key;
      T.Host.Client()->HostKeyDown(Key, ssShift);
      // With ScrollByKeys off the same key must leave both positions alone.
      EXPECT_EQ(T.Scroller.GetVPos(), ByKeys ? C.VPos : 50) << C.Key;
      EXPECT_EQ(T.Scroller.GetHPos(), ByKeys ? C.HPos : 0) << C.Key;
    }
  }
}

// A notch is a Delta of 120 and moves WheelStep x Lines / 3 units, rounded: 2 x 6 / 3 = 4 takes 50
// to 54. Lines of -1 replaces this by a page of 9 units. A negative Delta scrolls down.
TEST(Scroller, WheelArithmetic) {
  struct Case {
    int32_t WheelStep;
    std::optional<int> Lines;
    int32_t Delta;
    int32_t ExpectedVPos;
    bool Handled;
  } Cases[] = {
      {2, 3, -120, 52, true},             // one notch down: 2 units = 20 pixels
      {2, 3, 120, 48, true},              // up
      {2, std::nullopt, -120, 52, true},  // the system does not say: 3 lines
      {2, -1, -120, 59, true},            // a page a notch
      {2, -1, 120, 41, true},
      {1, 1, -120, 50, true},  // 1/3 rounds to 0
      {3, 1, -120, 51, true},  // 1 exactly
      {5, 3, -240, 60, true},  // two notches
      {2, 6, -120, 54, true},
      {0, 3, -120, 50, false},  // WheelStep 0: not handled
      {2, 3, -60, 50, true},    // half a notch waits
  };
  for (const Case& C : Cases) {
    ScrollerOnHost T;
    T.Document(200, 10000);
    T.Scroller.SetVPos(50, false);
    T.Scroller.WheelStep = C.WheelStep;
    T.Host.WheelScrollLines = C.Lines;
    const bool Handled = T.Host.Client()->HostMouseWheel(0, C.Delta, 5, 5);
    SCOPED_TRACE(testing::Message() << C.WheelStep << " " << C.Delta);
    EXPECT_EQ(T.Scroller.GetVPos(), C.ExpectedVPos);
    EXPECT_EQ(Handled, C.Handled);
  }
  // Fine-grained wheels: two halves make a notch.
  ScrollerOnHost T;
  T.Document(200, 10000);
  // The first -60 is below a notch and moves nothing, but it is kept; the second completes -120
  // and scrolls 2 units.
  T.Host.Client()->HostMouseWheel(0, -60, 0, 0);
  EXPECT_EQ(T.Scroller.GetVPos(), 0);
  T.Host.Client()->HostMouseWheel(0, -60, 0, 0);
  EXPECT_EQ(T.Scroller.GetVPos(), 2);
}

// The step grows only when Height div 10 exceeds 32000. 320001 div 10 is 32000, so 10 stays, and
// the units round up to 32001. 320010 div 10 is 32001, so the step becomes 11, and 320010 / 11
// rounds up to 29092.
TEST(Scroller, TallDocumentsGetLargerScrollUnits) {
  struct Case {
    int32_t Height, Step, Units;
  } Cases[] = {
      {1000, 10, 100},     {320000, 10, 32000},  {320001, 10, 32001},        {320010, 11, 29092},
      {400000, 13, 30770}, {1000000, 32, 31250}, {2000000000, 62500, 32000},
  };
  // One fixture serves all heights, so each call must work out the step afresh from whatever the
  // previous height left.
  ScrollerOnHost T;
  for (const Case& C : Cases) {
    T.Document(200, C.Height);
    EXPECT_EQ(T.Scroller.GetVSmallStep(), C.Step) << C.Height;
    EXPECT_EQ(T.Scroller.GetScrollHeight(), C.Units) << C.Height;
    EXPECT_LE(C.Height / C.Step, RVMaxScrollUnits + (C.Step == 10 ? 1 : 0));
  }
  // 400000 div 32000 = 12, and 400000 div 12 = 33333 is still above 32000: 13.
  T.Document(200, 400000);
  EXPECT_EQ(T.Scroller.GetVSmallStep(), 13);
  // Back to 32000 x 10 pixels or less: 10 again.
  T.Document(200, 320000);
  EXPECT_EQ(T.Scroller.GetVSmallStep(), 10);
  // Without a vertical bar the unit stays.
  T.Scroller.SetVScrollVisible(false);
  T.Document(200, 400000);
  EXPECT_EQ(T.Scroller.GetVSmallStep(), 10);
}

TEST(Scroller, ScrollingShiftsThePictureOrRepaintsIt) {
  ScrollerOnHost T;
  T.Document(200, 1000);
  // Pending painting is flushed first, so that the count below grows by the scroll alone.
  T.Host.Update();
  const int Painted = T.Host.PaintCount;
  T.Scroller.SetVPos(3, true);
  ASSERT_EQ(T.Host.Scrolls.size(), 1u);
  // 3 units of 10 pixels move the picture up by 30, which uncovers the strip from 95 - 30 = 65 to
  // 95.
  EXPECT_EQ(T.Host.Scrolls[0].Dy, -30);
  EXPECT_EQ(T.Host.Invalidations.back(), Rect(0, 65, 200, 95));  // the uncovered strip
  EXPECT_EQ(T.Host.PaintCount, Painted + 1);                     // painted right away
  T.Scroller.SetVPos(5, false);
  EXPECT_EQ(T.Host.Scrolls.size(), 1u);  // no redraw asked for
  // With RepaintOnScroll nothing is shifted: the whole client area is invalidated instead.
  T.Scroller.RepaintOnScroll = true;
  T.Scroller.SetVPos(0, true);
  EXPECT_EQ(T.Host.Scrolls.size(), 1u);
  EXPECT_EQ(T.Host.Invalidations.back(), Rect(0, 0, 200, 95));
}

TEST(Scroller, KeepVScrollBarDisablesInsteadOfHiding) {
  for (bool Keep : {false, true}) {
    ScrollerOnHost T;
    T.Scroller.KeepVScrollBar = Keep;
    // 30 pixels are 3 units and fit the page of 9, so the bar has nothing to scroll. It is
    // disabled either way, and KeepVScrollBar decides whether it still shows.
    T.Document(200, 30);
    EXPECT_EQ(T.Host.ScrollBarVisible(sbVertical), Keep);
    EXPECT_FALSE(T.Host.ScrollBarEnabled(sbVertical));
  }
}

// Tag holds a child's true top in pixels, while the control's Top is that value limited to
// -10000..10000. Scrolling changes the Tag, so a child far outside the range still comes back to
// the right place: Far goes from 20000 to 5000 and only then has Top equal to Tag.
TEST(Scroller, ChildrenFollowTheContentWithTopsKeptInRange) {
  ScrollerOnHost T;
  T.Document(1000, 100000);
  THeadlessControl Near, Far;
  Near.SetParent(&T.Scroller);
  Far.SetParent(&T.Scroller);
  Near.Tag = 50;
  TRVScroller::SetTopFromTag(Near);
  Far.Tag = 20000;
  TRVScroller::SetTopFromTag(Far);
  EXPECT_EQ(Far.GetTop(), 10000);
  T.Scroller.SetVPos(1500, false);  // 15000 pixels up
  EXPECT_EQ(Near.Tag, 50 - 15000);
  EXPECT_EQ(Near.GetTop(), -10000);
  EXPECT_EQ(Far.Tag, 5000);
  EXPECT_EQ(Far.GetTop(), 5000);
  T.Scroller.SetHPos(10);
  EXPECT_EQ(Far.GetLeft(), -10);
}

TEST(Scroller, BorderAndRightToLeftRecreateTheWindow) {
  ScrollerOnHost T;
  T.Document(200, 1000);
  // Moves away from the top, so that the 0 expected after the window is recreated means something.
  T.Scroller.SetVPos(20, false);
  T.Scroller.SetBorderStyle(bsSingle);
  EXPECT_TRUE(T.Host.Border);
  EXPECT_EQ(T.Scroller.GetVPos(), 0);  // a new window starts at the top
  T.Scroller.SetBiDiMode(rvbdRightToLeft);
  EXPECT_TRUE(T.Host.ScrollBarOnLeft);
}

// Ranges and positions belong to a window: before Attach these calls are ignored, and nothing is
// stored for later.
TEST(Scroller, WithoutAWindowNothingMoves) {
  TRVScroller S;
  S.UpdateScrollBars(100, 100, true, true);
  S.SetVPos(5, true);
  S.SetHPos(5);
  EXPECT_EQ(S.GetVPos(), 0);
  EXPECT_EQ(S.GetHPos(), 0);
  EXPECT_EQ(S.GetScrollHeight(), 0);
}

TEST(Scroller, DestroyingTheControlLetsTheHostGo) {
  THeadlessWindowHost Host(100, 100);
  {
    // The inner scope ends the control's life before the host's. The host must then have dropped
    // its pointer, or it would go on sending messages to a destroyed control.
    TRVScroller S;
    Host.Attach(&S);
    EXPECT_EQ(Host.Client(), &S);
  }
  EXPECT_EQ(Host.Client(), nullptr);
}

}  // namespace
}  // namespace quillamy
