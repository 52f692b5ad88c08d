// The headless window host: scroll-bar clamping, painting what was invalidated, scrolling the
// picture, timers and deferred events that outlive their control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless_window_host.h"

namespace quillamy {
namespace {

TEST(WindowHost, ScrollPositionsClampLikeABar) {
  struct Case {
    TScrollInfo Info;
    // 64 bits wide so that a position past the int32_t range reaches the clamp whole: 3000000000
    // comes back as 1999999991, not as a wrapped value.
    int64_t Pos;
    // The last position is the end of the range less page minus one: for 0..99 with a page of 10
    // that is 90, so 95 gives 90. A page of 0 takes nothing off, and 99 stays 99.
    int32_t Expected;
    // False when the page covers the whole range (0..1 with a page of 2) and when the range is
    // empty (0..-1).
    bool Needed;
  } Cases[] = {
      {{0, 99, 10, 0, false}, 50, 50, true}, {{0, 99, 10, 0, false}, 95, 90, true},
      {{0, 99, 10, 0, false}, -3, 0, true},  {{0, 99, 0, 0, false}, 99, 99, true},
      {{0, 1, 2, 0, false}, 1, 0, false},  // the hidden form
      {{0, -1, 9, 0, false}, 4, 0, false},   {{0, 2000000000, 10, 0, false}, 3000000000LL, 1999999991, true},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ClampScrollPos(C.Info, C.Pos), C.Expected);
    EXPECT_EQ(ScrollBarNeeded(C.Info), C.Needed);
  }
}

struct Recorder : TWindowClient {
  std::vector<TRect> Painted;
  std::vector<int> Timers;
  int Attached = 0, Detached = 0;
  void HostAttached(TWindowHost&) override { ++Attached; }
  void HostDetached() override { ++Detached; }
  void HostPaint(TCanvas& Canvas, const TRect& R) override {
    Painted.push_back(R);
    // Differs from the white and black the tests draw themselves, so a pixel read tells whether
    // HostPaint reached it.
    Canvas.Brush().SetColor(static_cast<TColor>(0x0000FF));
    Canvas.FillRect(Rect(0, 0, 100, 100));  // the clip keeps it inside R
  }
  void HostTimer(int Id) override { Timers.push_back(Id); }
};

TEST(WindowHost, PaintsWhatWasInvalidatedInsideTheClip) {
  Recorder R;  // outlives the host, which lets it go when destroyed
  THeadlessWindowHost Host(100, 100);
  Host.Attach(&R);
  // Nothing was invalidated by hand: a newly attached window starts out wholly invalid.
  Host.Update();
  ASSERT_EQ(R.Painted.size(), 1u);
  EXPECT_EQ(R.Painted[0], Rect(0, 0, 100, 100));
  // White laid straight on the canvas covers the first paint without invalidating anything, so
  // colour found later can only come from the second paint.
  Host.Canvas().Brush().SetColor(clWhite);
  Host.Canvas().FillRect(Rect(0, 0, 100, 100));
  Host.InvalidateRect(Rect(10, 10, 20, 20));
  Host.InvalidateRect(Rect(30, 30, 40, 40));
  Host.Update();
  // The two rectangles merge into the box around both, painted in one call.
  EXPECT_EQ(R.Painted.back(), Rect(10, 10, 40, 40));
  EXPECT_EQ(Host.Canvas().GetDevicePixel(15, 15), 0x0000FFu);
  EXPECT_EQ(Host.Canvas().GetDevicePixel(5, 5), 0xFFFFFFu);
  Host.Update();
  EXPECT_EQ(R.Painted.size(), 2u);  // nothing left to paint
}

TEST(WindowHost, ScrollingMovesThePictureAndInvalidatesTheStrip) {
  Recorder R;
  THeadlessWindowHost Host(50, 50);
  Host.Attach(&R);
  // Uses up the initial invalid area; otherwise InvalidRect below would be the whole window
  // instead of the uncovered strip.
  Host.Update();
  TRasterCanvas& C = Host.Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect(Rect(0, 0, 50, 50));
  C.Brush().SetColor(clBlack);
  C.FillRect(Rect(0, 20, 50, 21));  // a line at y 20
  // A negative distance moves the picture up: the line goes from y 20 to 15, and rows 45 to 49 are
  // left to repaint.
  Host.ScrollWindow(0, -5, nullptr);
  EXPECT_EQ(C.GetDevicePixel(10, 15), 0u);
  EXPECT_EQ(C.GetDevicePixel(10, 20), 0xFFFFFFu);
  EXPECT_EQ(Host.InvalidRect(), Rect(0, 45, 50, 50));
  // Down again by 10, from 15 to 25.
  Host.ScrollWindow(0, 10, nullptr);
  EXPECT_EQ(C.GetDevicePixel(10, 25), 0u);
  Host.ScrollWindow(3, 0, nullptr);
  EXPECT_EQ(Host.Scrolls.size(), 3u);
}

// Counts its living instances in an int owned by the test, which shows when the host frees an
// event. That int has to outlive every event, so tests declare it before the host.
struct Posted : TDeferredEvent {
  explicit Posted(int* Alive) : Alive_(Alive) { ++*Alive_; }
  ~Posted() override { --*Alive_; }
  int* Alive_;
};

struct Receiver : TWindowClient {
  int Received = 0;
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent> E) override {
    // The event is owned by the parameter and dies with it, which is why Alive is back to 0 after
    // dispatch.
    if (dynamic_cast<Posted*>(E.get())) ++Received;
  }
};

TEST(WindowHost, DeferredEventsArriveLaterAndAreFreedWithTheirControl) {
  int Alive = 0;
  Receiver Client;
  THeadlessWindowHost Host(10, 10);
  Host.Attach(&Client);
  Host.PostDeferredEvent(std::make_unique<Posted>(&Alive));
  Host.PostDeferredEvent(std::make_unique<Posted>(&Alive));
  // Posting only queues; the client hears nothing until the dispatch.
  EXPECT_EQ(Client.Received, 0);
  EXPECT_EQ(Host.DispatchDeferredEvents(), 2);
  EXPECT_EQ(Client.Received, 2);
  EXPECT_EQ(Alive, 0);
  Host.PostDeferredEvent(std::make_unique<Posted>(&Alive));
  EXPECT_EQ(Alive, 1);
  Host.Detach();
  EXPECT_EQ(Alive, 0);  // freed, never delivered
  Host.PostDeferredEvent(std::make_unique<Posted>(&Alive));
  EXPECT_EQ(Alive, 0);  // no control: freed at once
}

// A client that notes the input and the focus it gets.
struct InputLog : TWindowClient {
  std::vector<std::string> Log;
  std::string Name;
  explicit InputLog(std::string N) : Name(std::move(N)) {}
  void HostMouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y) override {
    Log.push_back(Name + " down " + std::to_string(X) + "," + std::to_string(Y));
  }
  void HostMouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override {
    Log.push_back(Name + " up " + std::to_string(X) + "," + std::to_string(Y));
  }
  void HostKeyDown(uint16_t& Key, TShiftState) override { Log.push_back(Name + " key " + std::to_string(Key)); }
  void HostFocusIn(TFocusReason) override { Log.push_back(Name + " focus in"); }
  void HostFocusOut() override { Log.push_back(Name + " focus out"); }
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent>) override { Log.push_back(Name + " posted"); }
};

TEST(WindowHost, ChildAreasTakeTheInputOverThemTheCaptureAndTheFocus) {
  InputLog Main("main"), Child("child");
  THeadlessWindowHost Host(200, 100);
  Host.Attach(&Main);
  // Bounds takes a width and a height, so the area covers x 50 to 89 and y 20 to 49 of the window.
  std::unique_ptr<TWindowHost> Area = Host.CreateChildArea(Child, Bounds(50, 20, 40, 30));
  ASSERT_NE(Area, nullptr);
  EXPECT_EQ(Area->ClientWidth(), 40);
  EXPECT_EQ(Area->ClientHeight(), 30);
  EXPECT_EQ(Area->ClientToScreen({1, 2}), (TPoint{51, 22}));
  // Hidden areas take nothing; shown ones take the points over them, in their own coordinates.
  Host.SendMouseDown(mbLeft, ssLeft, 60, 30);
  Area->SetAreaVisible(true);
  // The same point now lies over a shown area and arrives less its origin: 60-50, 30-20.
  Host.SendMouseDown(mbLeft, ssLeft, 60, 30);
  // The capture keeps the mouse in the area, wherever it goes.
  Area->SetCapture();
  // Outside the area, so its own coordinates turn negative: 5-50 is -45, 5-20 is -15.
  Host.SendMouseUp(mbLeft, 0, 5, 5);
  Area->ReleaseCapture();
  Host.SendMouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(Main.Log, (std::vector<std::string>{"main down 60,30", "main up 5,5"}));
  EXPECT_EQ(Child.Log, (std::vector<std::string>{"child down 10,10", "child up -45,-15"}));
  Main.Log.clear();
  Child.Log.clear();
  // One focus for the window and its areas; keys go where it is.
  Host.FocusIn(frOther);
  // Taking the focus for the area also sends the main client its focus out.
  Area->SetFocus();
  uint16_t Key = VK_TAB;
  // Sent to the window, yet delivered to the area that has the focus; VK_TAB is 9.
  Host.SendKeyDown(Key, 0);
  EXPECT_EQ(Main.Log, (std::vector<std::string>{"main focus in", "main focus out"}));
  EXPECT_EQ(Child.Log, (std::vector<std::string>{"child focus in", "child key 9"}));
  // Moving and sizing the area; events it posted go with it.
  Area->SetAreaBounds(Bounds(10, 10, 80, 20));
  EXPECT_EQ(Area->ClientWidth(), 80);
  int Alive = 0;
  Host.PostDeferredEvent(std::make_unique<Posted>(&Alive));
  Area->PostDeferredEvent(std::make_unique<Posted>(&Alive));
  Area->PostDeferredEvent(std::make_unique<Posted>(&Alive));
  EXPECT_EQ(Host.PendingDeferredEvents(), 3u);
  // Drops the area's two events from the shared count and leaves the window's own one to be
  // dispatched.
  Area.reset();
  EXPECT_EQ(Alive, 1);
  EXPECT_TRUE(Host.ChildAreas().empty());
  EXPECT_EQ(Host.DispatchDeferredEvents(), 1);
  EXPECT_EQ(Main.Log.back(), "main posted");
  Host.Attach(nullptr);
}

TEST(WindowHost, TimersFireUntilKilled) {
  Recorder R;
  THeadlessWindowHost Host(10, 10);
  Host.Attach(&R);
  Host.SetTimer(1, 100);
  // Fires by hand, so the 100 interval never has to pass; the result tells whether the timer was
  // set.
  EXPECT_TRUE(Host.FireTimer(1));
  Host.KillTimer(1);
  EXPECT_FALSE(Host.FireTimer(1));
  EXPECT_EQ(R.Timers, std::vector<int>{1});
  Host.SetTimer(2, 100);
  // Detaching also kills timers still running, so none can fire for a control that has gone.
  Host.Detach();
  EXPECT_TRUE(Host.Timers.empty());
  EXPECT_EQ(R.Detached, 1);
}

TEST(WindowHost, ClipboardAndDataObjectsKeepFormatsInOrder) {
  TDataObject D;
  D.Set(CF_TEXT, "a");
  D.Set(0xC000, "rvf");
  // Setting a format again replaces its data in place: still two entries, CF_TEXT first.
  D.Set(CF_TEXT, "b");
  ASSERT_EQ(D.Entries.size(), 2u);
  EXPECT_EQ(D.Entries[0].Format, CF_TEXT);
  EXPECT_EQ(*D.Get(CF_TEXT), "b");
  // Formats are not converted into one another; an absent one gives null.
  EXPECT_EQ(D.Get(CF_UNICODETEXT), nullptr);
  THeadlessWindowHost Host(10, 10);
  Host.Clipboard().SetData(D);
  EXPECT_TRUE(Host.Clipboard().HasFormat(0xC000));
  Host.Clipboard().Clear();
  EXPECT_FALSE(Host.Clipboard().HasFormat(CF_TEXT));
  Host.DragResult = DROPEFFECT_MOVE;
  // The prepared result counts only if the caller allows that effect: a move against copy alone
  // gives none.
  EXPECT_EQ(Host.DoDragDrop(D, DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(Host.DoDragDrop(D, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
}

}  // namespace
}  // namespace quillamy
