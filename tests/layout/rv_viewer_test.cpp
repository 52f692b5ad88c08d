// The viewer control on the headless window host: its defaults, layout on attach and resize,
// the buffered paint and its error text, auto-scrolling, shortcuts and deferred events.
#include "layout/rv_viewer.h"

#include <gtest/gtest.h>

#include "layout/rv_print.h"
#include "layout/rv_viewer_data.h"
#include "layout_test_doc.h"
#include "model/rv_bullet_item.h"
#include "model/rv_rtf_font_table.h"
#include "model/rvf_options.h"
#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/host/headless_control.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/recording_printer.h"

namespace quillamy {
namespace {

// A bare viewer, with no host and no style sheet, is enough to read the defaults. The three option
// sets are compared twice, as a number and as named bits, so a changed default and a renumbered
// constant both fail.
TEST(Viewer, Defaults) {
  TViruZovi V;
  EXPECT_EQ(V.GetOptions(), 0xFD25u);
  EXPECT_EQ(V.GetOptions(), rvoAllowSelection | rvoScrollToEnd | rvoShowPageBreaks | rvoAutoCopyText | rvoAutoCopyRVF |
                                rvoAutoCopyImage | rvoAutoCopyRTF | rvoFormatInvalidate | rvoDblClickSelectsWord |
                                rvoRClickDeselects);
  EXPECT_EQ(V.GetRVFOptions(), 0xC043);
  EXPECT_EQ(V.GetRVFOptions(), rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveBinary | rvfoSaveDocProperties |
                                   rvfoLoadDocProperties);
  EXPECT_EQ(V.GetRTFOptions(), 14u);
  EXPECT_EQ(V.GetRTFOptions(), rvrtfDuplicateUnicode | rvrtfSaveEMFAsWMF | rvrtfSaveJpegAsJpeg);
  const uint16_t Viewer = V.GetFlags();
  // The four bits are 0x0001 + 0x0002 + 0x0100 + 0x0400 = 0x0503; the masks below build on this
  // value, so a change here shifts the four sums further down as well.
  EXPECT_EQ(Viewer, 0x0503);
  EXPECT_EQ(Viewer, rvflUseJumps | rvflTrim | rvflRoot | rvflCanUseStylePPI);
  // The classes derived from the viewer change these bits.
  const uint16_t Editor = (Viewer & ~(rvflUseJumps | rvflUseExternalLeading)) | 0x0080;
  // Worked through: 0x0503 without 0x0001 and 0x0400 is 0x0102, and adding the sharing bit 0x0004
  // and the two printing bits 0x0060 gives 0x0166.
  const uint16_t Printable =
      (Viewer & ~(rvflUseJumps | rvflCanUseStylePPI)) | rvflShareContents | rvflPrintingLayout | rvflPrintingMeasure;
  const uint16_t Report = (Printable & ~rvflShareContents) | rvflCanUseStylePPI;
  // Without 0x0080 and the root bit 0x0100, 0x0582 becomes 0x0402. No object of a derived class is
  // created here; the sums are made from the viewer's own flags.
  const uint16_t CellEditor = Editor & ~(0x0080 | rvflRoot);
  EXPECT_EQ(Editor, 0x0582);
  EXPECT_EQ(Printable, 0x0166);
  EXPECT_EQ(Report, 0x0562);
  EXPECT_EQ(CellEditor, 0x0402);
  EXPECT_EQ(V.LeftMargin, 5);
  EXPECT_EQ(V.RightMargin, 5);
  EXPECT_EQ(V.TopMargin, 5);
  EXPECT_EQ(V.BottomMargin, 5);
  EXPECT_EQ(V.MinTextWidth, 0);
  EXPECT_EQ(V.MaxTextWidth, 0);
  // The count is in bytes: 18 ASCII characters, the four bytes 0x91 to 0x94, then four signs and
  // 0xA0, so 18 + 4 + 5 = 27. The high bytes are single bytes, not UTF-8 sequences.
  EXPECT_EQ(V.Delimiters.size(), 27u);
  EXPECT_EQ(V.Delimiters, std::string(" .;,:(){}\"/\\<>!?[]") + "\x91\x92\x93\x94" + "-+*=\xA0");
  // The property and the effective colour differ: clNone means that no colour is set on the viewer
  // itself, and GetColor then falls back to the style sheet, or to clWindow when there is none.
  EXPECT_EQ(V.GetColorProperty(), clNone);
  EXPECT_EQ(V.GetColor(), clWindow);  // no style sheet
  TRVStyle Style;
  Style.Color = clYellow;
  V.SetStyle(&Style);
  EXPECT_EQ(V.GetColor(), clYellow);
  // A colour set on the viewer wins over the one of the style sheet, which is still attached and
  // yellow.
  V.SetColor(clRed);
  EXPECT_EQ(V.GetColor(), clRed);
  EXPECT_EQ(V.GetWidth(), 100);
  EXPECT_EQ(V.GetHeight(), 40);
  EXPECT_EQ(V.GetBorderStyle(), bsSingle);
  EXPECT_EQ(V.RVFTextStylesReadMode, rvf_sInsertMerge);
  EXPECT_EQ(V.RVFParaStylesReadMode, rvf_sInsertMerge);
  EXPECT_EQ(V.GetTabNavigation(), rvtnTab);
  EXPECT_EQ(V.WheelStep, 2);
  EXPECT_TRUE(V.Tracking);
  EXPECT_EQ(V.LiveSpellingMode, rvlspManualStart);
  EXPECT_EQ(V.CPEventKind, cpeNone);
  EXPECT_EQ(V.VAlign, tlTop);
  EXPECT_FALSE(V.AutoScrollTimerRunning());
}

// A viewer of 30 short paragraphs in the monospaced test style (12 x 17 pixels a character).
struct ViewerOnHost {
  // Declared before the viewer because the viewer is given a raw pointer to it: members are
  // destroyed in reverse order, so the style sheet outlives both the host and the viewer.
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 200};
  // Zero paragraphs gives an empty document that the test fills itself. Such a test has to call
  // Format afterwards, because the layout made by Attach saw no items.
  explicit ViewerOnHost(int Paragraphs = 30) {
    Viewer.SetStyle(Style.get());
    for (int I = 0; I < Paragraphs; ++I) Viewer.AddText("Paragraph number " + std::to_string(I), 0, 0);
    // Attached last, so that the layout made on attaching finds the style sheet and the text in
    // place.
    Host.Attach(&Viewer);
  }
  // Detaches while the viewer and the host are both still whole; the members are destroyed after
  // this body.
  ~ViewerOnHost() { Host.Detach(); }
};

// Thirty lines are taller than the 200 pixel window, which is what makes the vertical bar appear.
TEST(Viewer, AttachingLaysTheDocumentOutAndSetsTheBars) {
  ViewerOnHost T;
  const int32_t H = T.Viewer.GetDocumentHeight();
  EXPECT_GT(H, 200);
  EXPECT_EQ(T.Viewer.GetVSmallStep(), 10);
  // Scroll units are 10 pixels and a partly filled last unit counts as a whole one: a height of
  // 523 would give 53 units, a height of 520 gives 52.
  EXPECT_EQ(T.Viewer.GetScrollHeight(), H / 10 + (H % 10 ? 1 : 0));
  EXPECT_TRUE(T.Host.ScrollBarVisible(sbVertical));
  int32_t L = 0, Top = 0;
  ASSERT_TRUE(T.Viewer.GetItemCoords(1, L, Top));
  // The left edge of an item at the start of a line is the left margin, 5.
  EXPECT_EQ(L, 5);
  // An item number past the end is answered with false; the document has items 0 to 29.
  EXPECT_FALSE(T.Viewer.GetItemCoords(99, L, Top));
}

TEST(Viewer, ResizingReformatsOnlyWhenTheWidthChanges) {
  ViewerOnHost T;
  const int32_t Wide = T.Viewer.GetDocumentHeight();
  T.Host.Resize(300, 150);  // height only
  EXPECT_EQ(T.Viewer.GetDocumentHeight(), Wide);
  // The page is counted in scroll units too: 150 pixels / 10 = 15. It has to follow the height
  // although the text is not laid out again.
  EXPECT_EQ(T.Viewer.GetVScrollPage(), 15);
  // "Paragraph number 0" is 18 characters of 12 pixels, 216 in all. That fits into 300 pixels, but
  // 130 less the two margins of 5 leaves 120, room for ten characters.
  T.Host.Resize(130, 150);  // "Paragraph number N" now wraps
  EXPECT_GT(T.Viewer.GetDocumentHeight(), Wide);
}

TEST(Viewer, PaintsTheDocumentThroughTheBuffer) {
  ViewerOnHost T;
  T.Host.Update();
  // Text is drawn in black somewhere on the first line, the margin stays the window colour.
  TRasterCanvas& C = T.Host.Canvas();
  int Dark = 0;
  // The columns stop at 199, and the rows 5 to 21 are the first line: the top margin of 5 plus a
  // character height of 17.
  for (int X = 5; X < 200; ++X)
    for (int Y = 5; Y < 22; ++Y)
      if (C.GetDevicePixel(X, Y) == 0) ++Dark;
  EXPECT_GT(Dark, 20);
  // The point (2, 2) lies inside the margins of 5 pixels, where no text can come.
  EXPECT_EQ(C.GetDevicePixel(2, 2), ColorToRGB(clWindow));
}

TEST(Viewer, AFailureOfPaintingShowsTheErrorText) {
  ViewerOnHost T;
  // The style sheet calls this handler while text is being drawn, so the exception starts in the
  // middle of the paint, after the document has been laid out normally.
  T.Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, TRVTextDrawStates, bool&) { throw Exception("no ink"); };
  T.Host.Invalidate();
  // The exception must end inside the viewer: what the user sees is the error text, and the host's
  // paint cycle goes on.
  EXPECT_NO_THROW(T.Host.Update());
  TRasterCanvas& C = T.Host.Canvas();
  int Red = 0, White = 0;
  for (int X = 0; X < 120; ++X)
    for (int Y = 0; Y < 16; ++Y) {
      const TColorRef P = C.GetDevicePixel(X, Y);
      // A TColorRef holds red in its low byte, so 0x0000FF is red and not blue. Counting pixels
      // instead of comparing an image keeps the test independent of the exact glyph shapes.
      Red += P == 0x0000FF;
      White += P == 0xFFFFFF;
    }
  EXPECT_GT(Red, 20);
  EXPECT_GT(White, 100);
  EXPECT_EQ(C.GetDevicePixel(250, 100), ColorToRGB(clWindow));  // the background was painted
}

// Remembers the text drawn on it with the font and brush it was drawn with.
class TTextLog : public TMeasuringCanvas {
 public:
  std::vector<std::string> Lines;

 protected:
  // Nothing is drawn: each call becomes one string of position, text, font name, size, font colour
  // and brush colour, so a test can compare all of it at once.
  void DoTextOut(TPoint P, uint32_t, const TRect*, const std::u16string& Text, const std::vector<int32_t>&) override {
    Lines.push_back(std::to_string(P.X) + "," + std::to_string(P.Y) + " " + Utf16ToUtf8(Text) + " " + Font().GetName() +
                    " " + std::to_string(Font().GetSize()) + " " + std::to_string(Font().GetColor()) + " on " +
                    std::to_string(Brush().GetColor()));
  }
};

TEST(Viewer, TheErrorTextIsRedArialTenOnWhite) {
  ViewerOnHost T;
  T.Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, TRVTextDrawStates, bool&) { throw Exception("no ink"); };
  TTextLog Log;
  TRegion Clip;
  // The clip region is the size of the host window. The log canvas takes the place of the window's
  // canvas, so the area to paint has to be set by hand.
  Clip.Rects.push_back(Rect(0, 0, 300, 200));
  Log.SelectClipRgn(&Clip);
  T.Viewer.RVData()->PaintBuffered(Log);
  // One line means that the error text is the only thing written: no text of the document reached
  // the canvas before or after the failure.
  ASSERT_EQ(Log.Lines.size(), 1u);
  // The text starts in the corner (0, 0), not at the margins. 255 is 0x0000FF, red, and 16777215
  // is 0xFFFFFF, white.
  EXPECT_EQ(Log.Lines[0], "0,0 Error:no ink Arial 10 255 on 16777215");
}

TEST(Viewer, WithoutAStyleSheetTheMessageIsPainted) {
  TViruZovi V;
  // The viewer has a name but no style sheet, so there is nothing to lay out the document with;
  // painting must still succeed and put something on the window.
  V.Name = "Viewer7";
  THeadlessWindowHost Host(300, 100);
  Host.Attach(&V);
  EXPECT_NO_THROW(Host.Update());
  int Dark = 0;
  // Counts everything that differs from the window colour, whatever colour the message is drawn
  // in.
  for (int X = 0; X < 300; ++X)
    for (int Y = 0; Y < 40; ++Y) Dark += Host.Canvas().GetDevicePixel(X, Y) != ColorToRGB(clWindow);
  EXPECT_GT(Dark, 20);
  Host.Detach();
}

TEST(Viewer, AutoScrollStepsFollowThePointer) {
  struct Case {
    // X and Y are the pointer in client pixels, V and H the expected steps in scroll units. The
    // window is 300 x 200, so Y = 225 is 25 pixels below it and gives 10, while Y = 205 is 5 below
    // and gives 1. Above and to the left the steps are negative.
    int32_t X, Y, V, H;
  } Cases[] = {
      {10, 225, 10, 0},  {10, 205, 1, 0},   {10, 100, 0, 0},  {10, -5, -1, 0},
      {10, -25, -10, 0}, {-25, 10, 0, -10}, {325, 10, 0, 10}, {305, 10, 0, 1},
  };
  for (const Case& C : Cases) {
    // A fresh viewer for each case, so that no step is left over from the pointer position before.
    ViewerOnHost T;
    T.Viewer.MouseMove(ssLeft, C.X, C.Y);
    EXPECT_EQ(T.Viewer.AutoScrollVStep(), C.V) << C.X << "," << C.Y;
    EXPECT_EQ(T.Viewer.AutoScrollHStep(), C.H) << C.X << "," << C.Y;
  }
}

TEST(Viewer, TheAutoScrollTimerScrollsWhileTheLeftButtonIsDown) {
  // With 200 paragraphs the document is long enough that the end of the scroll range does not cut
  // the steps short.
  ViewerOnHost T(200);
  // Pressing the left button starts the timer at once, before the pointer has left the window.
  T.Host.Client()->HostMouseDown(mbLeft, ssLeft, 10, 10);
  ASSERT_TRUE(T.Viewer.AutoScrollTimerRunning());
  EXPECT_EQ(T.Host.Timers.at(RVAutoScrollTimerId), 100);
  auto MoveTo = [&](int32_t Y) {
    // The host's cursor position is set along with the move event, so that both sources of the
    // pointer position agree when the timer fires.
    T.Host.CursorPos = {10, Y};
    T.Host.Client()->HostMouseMove(ssLeft, 10, Y);
  };
  MoveTo(225);  // 25 pixels below the window
  T.Host.FireTimer(RVAutoScrollTimerId);
  // One tick scrolls by one step: 10 units, which is 100 pixels.
  EXPECT_EQ(T.Viewer.GetVPos(), 10);
  T.Host.FireTimer(RVAutoScrollTimerId);
  EXPECT_EQ(T.Viewer.GetVPos(), 20);
  // The pointer inside the window: ticks do not scroll.
  MoveTo(100);
  T.Host.FireTimer(RVAutoScrollTimerId);
  // The timer still runs here, but the step for a pointer inside the window is 0. It must keep
  // running, since the pointer can leave again during the same drag.
  EXPECT_EQ(T.Viewer.GetVPos(), 20);
  MoveTo(205);
  T.Host.FireTimer(RVAutoScrollTimerId);
  // Five pixels below the window the step is 1, so 20 becomes 21.
  EXPECT_EQ(T.Viewer.GetVPos(), 21);
  T.Host.Client()->HostMouseUp(mbLeft, 0, 10, 205);
  EXPECT_FALSE(T.Viewer.AutoScrollTimerRunning());
  // The host no longer knows the timer: the release has removed it, not just set the step to 0.
  EXPECT_FALSE(T.Host.FireTimer(RVAutoScrollTimerId));
}

// Tests the shortcut table through the static functions first, then the way from a key press to
// OnCopy. Ctrl+Alt+C must not copy, because AltGr arrives as Ctrl+Alt on many keyboard layouts.
TEST(Viewer, CopyShortcuts) {
  struct Case {
    TShiftState Shift;
    uint16_t Key;
    bool Copy, Cut, Paste;
  } Cases[] = {
      {ssCtrl, 'C', true, false, false},          {ssCtrl, VK_INSERT, true, false, false},
      {ssCtrl | ssAlt, 'C', false, false, false}, {ssCtrl, 'X', false, true, false},
      {ssShift, VK_DELETE, false, true, false},   {ssCtrl, 'V', false, false, true},
      {ssShift, VK_INSERT, false, false, true},   {0, 'C', false, false, false},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(TCustomViruZovi::IsCopyShortcut(C.Shift, C.Key), C.Copy) << C.Key;
    EXPECT_EQ(TCustomViruZovi::IsCutShortcut(C.Shift, C.Key), C.Cut) << C.Key;
    EXPECT_EQ(TCustomViruZovi::IsPasteShortcut(C.Shift, C.Key), C.Paste) << C.Key;
  }
  ViewerOnHost T;
  int Copies = 0;
  T.Viewer.OnCopy = [&](TCustomViruZovi*) { ++Copies; };
  T.Viewer.RVData()->SelectAll();  // a copy needs something to copy
  uint16_t Key = VK_INSERT;
  T.Host.Client()->HostKeyDown(Key, ssCtrl);
  Key = 'C';
  T.Host.Client()->HostKeyDown(Key, ssCtrl | ssAlt);
  // Ctrl+Insert counted once, and Ctrl+Alt+C added nothing.
  EXPECT_EQ(Copies, 1);
}

// Counts its living objects in a variable of the test, which must outlive every message. The
// destructor is an override, so deleting through the base class is counted too.
struct Counted : TRVMessageData {
  Counted(uint8_t Event, int* Alive) : TRVMessageData(Event), Alive_(Alive) { ++*Alive_; }
  ~Counted() override { --*Alive_; }
  int* Alive_;
};

TEST(Viewer, DeferredEventsDispatchByKindAndAreAlwaysFreed) {
  ViewerOnHost T;
  int Jumps = 0, Clicks = 0, DblClicks = 0, Alive = 0;
  // Adding the id rather than 1 shows that the message's data arrives: the sum is 7 only if the
  // one jump carried its id.
  T.Viewer.OnJump = [&](TCustomViruZovi*, int Id) { Jumps += Id; };
  T.Viewer.OnClick = [&](TCustomViruZovi*) { ++Clicks; };
  T.Viewer.OnRVDblClick = [&](TCustomViruZovi*, const std::string& W, int32_t) { DblClicks += W == "word"; };
  auto J = std::make_unique<TRVJumpMessageData>();
  J->Id = 7;
  T.Host.PostDeferredEvent(std::move(J));
  auto D = std::make_unique<TRVDblClickMessageData>();
  D->ClickedWord = "word";
  T.Host.PostDeferredEvent(std::move(D));
  T.Host.PostDeferredEvent(std::make_unique<TRVClickMessageData>(4));
  T.Host.PostDeferredEvent(std::make_unique<Counted>(9, &Alive));  // unknown kind
  EXPECT_EQ(Jumps, 0);                                             // nothing before the poster's handling is over
  // The event of unknown kind is counted among the four: it is taken from the queue and freed
  // although no handler runs for it.
  EXPECT_EQ(T.Host.DispatchDeferredEvents(), 4);
  EXPECT_EQ(Jumps, 7);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(DblClicks, 1);
  EXPECT_EQ(Alive, 0);
  // Posted to a viewer that goes away before they arrive: freed.
  {
    TViruZovi Gone;
    // Declared after the viewer, so it is destroyed first, with the event still waiting in it.
    THeadlessWindowHost Host(50, 50);
    Host.Attach(&Gone);
    Host.PostDeferredEvent(std::make_unique<Counted>(4, &Alive));
    EXPECT_EQ(Alive, 1);
  }
  EXPECT_EQ(Alive, 0);
}

// A refused step leaves the previous value in place and is not corrected to 1. A zero step would
// make the conversion from pixels to scroll units a division by zero.
TEST(Viewer, ScrollUnitsRefuseNonPositiveSteps) {
  ViewerOnHost T;
  T.Viewer.SetVSmallStep(0);
  EXPECT_EQ(T.Viewer.GetVSmallStep(), 10);
  T.Viewer.SetVSmallStep(-4);
  EXPECT_EQ(T.Viewer.GetVSmallStep(), 10);
  T.Viewer.SetVSmallStep(3);
  EXPECT_EQ(T.Viewer.GetVSmallStep(), 3);
}

TEST(Viewer, WheelAndKeysScrollTheDocument) {
  ViewerOnHost T(200);
  // One wheel notch is 120, negative towards the user. With the default WheelStep of 2 it scrolls
  // 2 units down.
  T.Host.Client()->HostMouseWheel(0, -120, 10, 10);
  EXPECT_EQ(T.Viewer.GetVPos(), 2);
  uint16_t Key = VK_NEXT;
  T.Host.Client()->HostKeyDown(Key, 0);
  // A page is the window height in units, 200 / 10 = 20, added to the 2 of the wheel.
  EXPECT_EQ(T.Viewer.GetVPos(), 22);
  Key = VK_END;
  T.Host.Client()->HostKeyDown(Key, 0);
  // The last position is the one at which the last page fills the window, so one page of 20 units
  // is taken off the scroll height.
  EXPECT_EQ(T.Viewer.GetVPos(), T.Viewer.GetScrollHeight() - 20);
}

// A form holding the viewer (text, hotspot, text, hotspot) and, when asked, a button after it.
struct TabForm {
  THeadlessControl Form;
  // Starts empty, so that the item numbers are fixed by the loop below: texts are 0 and 2,
  // hotspots are 1 and 3.
  ViewerOnHost T{0};
  THeadlessControl Button;
  explicit TabForm(bool WithButton) {
    T.Viewer.SetParent(&Form);
    for (int I = 0; I < 2; ++I) {
      T.Viewer.AddText("Text", 0, 0);
      T.Viewer.AddItem("", std::make_unique<TRVHotspotItemInfo>(T.Viewer.RVData()));
    }
    // Needed because attaching laid out an empty document; the new items have no draw items until
    // this call.
    T.Viewer.Format();
    // Without this step the button has no parent and no tab stop, so a search of the form cannot
    // find it.
    if (WithButton) {
      Button.SetParent(&Form);
      Button.SetTabStop(true);
    }
  }
  void Tab(TShiftState Shift = 0) {
    uint16_t Key = VK_TAB;
    T.Host.Client()->HostKeyDown(Key, Shift);
  }
  // The number of the focused item, or -1 when no item has the focus.
  int Focused() { return T.Viewer.RVData()->FocusedItemNo; }
};

// Goes 1, 3, back to 1, then 3 again. The last Tab finds no item after 3, so the document gives up
// its focused item and the button is asked to take the focus.
TEST(Viewer, TabWalksTheHotItemsThenLeavesForTheNextControl) {
  TabForm F(true);
  F.Tab();
  EXPECT_EQ(F.Focused(), 1);
  F.Tab();
  EXPECT_EQ(F.Focused(), 3);
  F.Tab(ssShift);
  EXPECT_EQ(F.Focused(), 1);
  F.Tab();
  F.Tab();
  EXPECT_EQ(F.Focused(), -1);
  EXPECT_EQ(F.Button.FocusRequests, 1);
}

TEST(Viewer, TabWrapsToTheFirstItemWhenTheFormHasNoOtherControl) {
  TabForm F(false);
  F.Tab();
  F.Tab();
  EXPECT_EQ(F.Focused(), 3);
  // With no other control to go to, Tab from the last hotspot starts again at the first instead of
  // leaving the document without a focused item.
  F.Tab();
  EXPECT_EQ(F.Focused(), 1);
}

TEST(Viewer, FocusArrivingByTabEntersTheDocument) {
  for (TFocusReason Reason : {frTab, frBacktab, frOther}) {
    TabForm F(true);
    F.T.Host.FocusIn(Reason);
    // Tab enters at the first hotspot and Shift+Tab at the last, so the walk goes on in the same
    // direction. Focus that arrives in another way, such as by a click, selects no item.
    EXPECT_EQ(F.Focused(), Reason == frTab ? 1 : Reason == frBacktab ? 3 : -1) << int(Reason);
  }
}

// Tab scrolls only as far as needed to show the item: an item in view stays where it is, one
// below the window comes up to its bottom edge.
TEST(Viewer, TabScrollsAnItemIntoViewOnlyWhenItIsOutOfIt) {
  // Items 0 to 2 are text, 3 is the first hotspot, 4 to 33 are filler and 34 is the second
  // hotspot, far below the 200 pixel window.
  ViewerOnHost T(3);
  T.Viewer.AddItem("", std::make_unique<TRVHotspotItemInfo>(T.Viewer.RVData()));
  for (int I = 0; I < 30; ++I) T.Viewer.AddText("Filler " + std::to_string(I), 0, 0);
  T.Viewer.AddItem("", std::make_unique<TRVHotspotItemInfo>(T.Viewer.RVData()));
  T.Viewer.Format();
  TViruZoviRVData& D = *T.Viewer.RVData();
  uint16_t Key = VK_TAB;
  T.Host.Client()->HostKeyDown(Key, 0);
  ASSERT_EQ(D.FocusedItemNo, 3);
  EXPECT_EQ(T.Viewer.GetVPos(), 0);
  Key = VK_TAB;
  T.Host.Client()->HostKeyDown(Key, 0);
  ASSERT_EQ(D.FocusedItemNo, 34);
  const TRVDrawLineInfo& Hot = *D.DrawItems[D.FindFirstDrawItemOfItem(34)];
  // Draw items are placed in document pixels and the scroll position is in units, so it is
  // multiplied by the unit size before the two are compared.
  const int32_t Top = T.Viewer.GetVPos() * T.Viewer.GetVSmallStep();
  EXPECT_GE(Hot.Top, Top);
  EXPECT_LE(Hot.Top + Hot.Height, Top + T.Viewer.ClientHeight());
  // Not scrolled so far that the item is at the top.
  EXPECT_GT(Hot.Top - Top, T.Viewer.ClientHeight() / 2);
}

// Focus coming from a control of another form is not the document's business.
TEST(Viewer, TabFromAControlOfAnotherFormIsIgnored) {
  TabForm F(true);
  THeadlessControl OtherForm, Stranger;
  Stranger.SetParent(&OtherForm);
  // The first argument false means forward, and the second is the control that the focus comes
  // from. Its form is compared with the viewer's before anything else changes.
  F.T.Viewer.RVData()->DoTabNavigation(false, &Stranger);
  EXPECT_EQ(F.Focused(), -1);
  EXPECT_EQ(F.Button.FocusRequests, 0);
  // The same from a control of the viewer's own form enters the document.
  F.T.Viewer.RVData()->DoTabNavigation(false, &F.Button);
  EXPECT_EQ(F.Focused(), 1);
}

// Four controls differ in one respect each: one can take the focus, one is disabled, one has no
// form, and the last is null, which must be accepted quietly.
TEST(Viewer, ActivateControlFocusesOnlyAControlOfAFormThatCanTakeIt) {
  THeadlessControl Form, Field, Disabled, Orphan;
  Field.SetParent(&Form);
  Disabled.SetParent(&Form);
  Disabled.Enabled = false;
  TRVScroller::ActivateControl(&Field);
  TRVScroller::ActivateControl(&Disabled);
  TRVScroller::ActivateControl(&Orphan);
  TRVScroller::ActivateControl(nullptr);
  EXPECT_EQ(Field.FocusRequests, 1);
  EXPECT_EQ(Disabled.FocusRequests, 0);
  EXPECT_EQ(Orphan.FocusRequests, 0);
}

TEST(Viewer, TabNavigationModes) {
  for (TRVTabNavigationType Mode : {rvtnNone, rvtnTab, rvtnCtrlTab}) {
    TabForm F(false);
    F.T.Viewer.SetTabNavigation(Mode);
    F.Tab();
    EXPECT_EQ(F.Focused(), Mode == rvtnTab ? 1 : -1) << int(Mode);
    F.Tab(ssCtrl);
    // With rvtnTab the 1 is left from the plain Tab before: had Ctrl+Tab been taken as well, the
    // focus would have moved on to item 3.
    EXPECT_EQ(F.Focused(), Mode == rvtnNone ? -1 : 1) << int(Mode);
  }
}

// The host asks this before it uses Tab for its own navigation. Shift only turns the direction and
// does not matter; Ctrl must match the mode, and Alt is refused.
TEST(Viewer, OnlyTheTabsOfItsNavigationReachTheViewer) {
  struct TCase {
    TRVTabNavigationType Mode;
    TShiftState Shift;
    bool Wanted;
  } Cases[] = {{rvtnTab, 0, true},      {rvtnTab, ssShift, true},    {rvtnTab, ssCtrl, false},
               {rvtnCtrlTab, 0, false}, {rvtnCtrlTab, ssCtrl, true}, {rvtnCtrlTab, ssCtrl | ssShift, true},
               {rvtnNone, 0, false},    {rvtnNone, ssCtrl, false},   {rvtnTab, ssAlt, false}};
  TViruZovi V;
  for (const TCase& C : Cases) {
    V.SetTabNavigation(C.Mode);
    EXPECT_EQ(V.HostWantsTab(C.Shift), C.Wanted) << int(C.Mode) << " " << C.Shift;
  }
}

TEST(Viewer, FindNextTabControlSkipsWhatCannotTakeTheFocus) {
  THeadlessControl Form, A, B, C, Inner;
  for (THeadlessControl* X : {&A, &B, &C}) {
    X->SetParent(&Form);
    X->SetTabStop(true);
  }
  Inner.SetParent(&A);
  Inner.SetTabStop(true);
  B.Enabled = false;
  EXPECT_EQ(TRVControlData::FindNextTabControl(&Form, &A, true), &C);  // not inside A, B disabled
  EXPECT_EQ(TRVControlData::FindNextTabControl(&Form, &C, true), &A);  // wraps
  // The list is A, Inner, B, C. Going back from C, B is disabled, so Inner comes next. Controls
  // inside the starting control are skipped, but those inside another one are not.
  EXPECT_EQ(TRVControlData::FindNextTabControl(&Form, &C, false), &Inner);
  // With no starting control the search begins at the start of the list.
  EXPECT_EQ(TRVControlData::FindNextTabControl(&Form, nullptr, true), &A);
  THeadlessControl Empty;
  EXPECT_EQ(TRVControlData::FindNextTabControl(&Empty, nullptr, true), nullptr);
}

TEST(Viewer, TheSelectionRectangleIsOnTheScreenAndInsideTheWindow) {
  ViewerOnHost T;
  // An origin other than (0, 0) shows whether the result is really moved from client to screen
  // coordinates.
  T.Host.ScreenOrigin = {100, 50};
  // Nothing selected: the whole visible area.
  EXPECT_EQ(T.Viewer.GetSelectionRect(), Bounds(100, 50, T.Viewer.ClientWidth(), T.Viewer.ClientHeight()));
  // Items 2 and 3 ("Paragraph number 2", "...3"), partly: the union of their draw items.
  T.Viewer.SetSelectionBounds(2, 3, 3, 5);
  TViruZoviRVData& D = *T.Viewer.RVData();
  const TRVDrawLineInfo& A = *D.DrawItems[D.FindFirstDrawItemOfItem(2)];
  const TRVDrawLineInfo& B = *D.DrawItems[D.FindFirstDrawItemOfItem(3)];
  const TRect Doc =
      Rect(std::min(A.Left, B.Left), A.Top, std::max(A.Left + A.Width, B.Left + B.Width), B.Top + B.Height);
  // The document is not scrolled yet, so document and client coordinates are equal and only the
  // origin is added. The rectangle covers whole draw items, not just the selected characters.
  EXPECT_EQ(T.Viewer.GetSelectionRect(), Rect(Doc.Left + 100, Doc.Top + 50, Doc.Right + 100, Doc.Bottom + 50));
  // Scrolled by 3 units of 10 pixels: the part still in the window.
  T.Viewer.SetVPos(3, true);
  const TRect Scrolled = T.Viewer.GetSelectionRect();
  // Three units are 30 pixels. The top is cut at the window's edge when the scrolling moves it
  // above 0, and the screen origin is added after the cut.
  EXPECT_EQ(Scrolled.Top, std::max(Doc.Top - 30, 0) + 50);
  EXPECT_EQ(Scrolled.Bottom, Doc.Bottom - 30 + 50);
  // Scrolled out of the window: nothing of it shows.
  T.Viewer.SetVPos(20, true);
  EXPECT_TRUE(T.Viewer.GetSelectionRect().IsEmpty());
}

TEST(Viewer, SoftPageBreaksOfAPaginationArePaintedAndCleared) {
  ViewerOnHost T;
  T.Style->SoftPageBreakColor = clRed;
  // A page as wide as the window but only 170 pixels high holds about ten lines of 17, so the 30
  // paragraphs need at least three pages.
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(96, 300, 170));
  TRVPrint Print(&Printer);
  // Without margins the whole page is available to the text, which keeps the number of pages
  // predictable.
  Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
  Print.AssignSource(*T.Viewer.RVData(), *T.Style, 0, 0, 0, 0);
  const int Pages = Print.FormatPages();
  ASSERT_GE(Pages, 3);
  // Paints what is pending from the attaching, so that an invalid area found later can only come
  // from AssignSoftPageBreaks.
  T.Host.Update();
  T.Viewer.AssignSoftPageBreaks(Print);
  const auto* Breaks = T.Viewer.RVData()->GetSoftPageBreaks();
  ASSERT_NE(Breaks, nullptr);
  // One entry for each page, the first page included, so entry 1 belongs to page 2.
  ASSERT_EQ(Breaks->size(), static_cast<size_t>(Pages));
  // Page 2 starts at a paragraph on the screen: a line in the page-break colour just above it.
  const int Item = (*Breaks)[1].ItemNo;
  ASSERT_GT(Item, 0);
  EXPECT_FALSE(T.Host.InvalidRect().IsEmpty());
  T.Host.Update();
  int32_t L = 0, Top = 0;
  ASSERT_TRUE(T.Viewer.GetItemCoords(Item, L, Top));
  // The line can be checked by its pixels only while the start of page 2 is inside the window.
  ASSERT_LT(Top, 200);
  EXPECT_EQ(T.Host.Canvas().GetDevicePixel(20, Top - 1), ColorToRGB(clRed));
  // Page 1 gets no line.
  EXPECT_NE(T.Host.Canvas().GetDevicePixel(20, 4), ColorToRGB(clRed));
  T.Viewer.ClearSoftPageBreaks();
  EXPECT_EQ(T.Viewer.RVData()->GetSoftPageBreaks(), nullptr);
  T.Host.Update();
  EXPECT_NE(T.Host.Canvas().GetDevicePixel(20, Top - 1), ColorToRGB(clRed));
  // Clearing again repaints nothing.
  T.Viewer.ClearSoftPageBreaks();
  // The update before has emptied the invalid area, and a call with nothing to clear must leave it
  // empty.
  EXPECT_TRUE(T.Host.InvalidRect().IsEmpty());
}

// A viewer with two controls embedded in its document, between a field before it and a button
// after it on a form.
struct EmbeddedForm {
  THeadlessControl Form, Field, First, Second, Button;
  // Three paragraphs of plain text. The two embedded controls are only children of the viewer and
  // are not inserted as items; the tab order is built from the parents.
  ViewerOnHost T{3};
  EmbeddedForm() {
    Field.SetParent(&Form);
    T.Viewer.SetParent(&Form);
    First.SetParent(&T.Viewer);
    Second.SetParent(&T.Viewer);
    Button.SetParent(&Form);
    for (THeadlessControl* C : {&Field, &First, &Second, &Button}) C->SetTabStop(true);
  }
  std::vector<TControl*> Order() {
    std::vector<TControl*> List;
    TRVControlData::GetTabOrderList(&Form, List);
    return List;
  }
};

TEST(Viewer, TheTabOrderComesBackToTheDocumentBetweenItsControls) {
  EmbeddedForm F;
  TControl* V = &F.T.Viewer;
  // The viewer is listed again after each control inside it, so that its hot items between and
  // after the controls can be reached by Tab.
  EXPECT_EQ(F.Order(), (std::vector<TControl*>{&F.Field, V, &F.First, V, &F.Second, V, &F.Button}));
  EXPECT_EQ(TRVControlData::FindNextTabControl(&F.Form, &F.First, true), V);
  EXPECT_EQ(TRVControlData::FindNextTabControl(&F.Form, &F.Second, true), V);
  // The viewer is in the list three times. Starting from it, the search goes past its own controls
  // and continues after its last entry.
  EXPECT_EQ(TRVControlData::FindNextTabControl(&F.Form, V, true), &F.Button);
  EXPECT_EQ(TRVControlData::FindNextTabControl(&F.Form, &F.Field, true), V);
  // Without Tab navigation the form's own order stays.
  F.T.Viewer.SetTabNavigation(rvtnNone);
  EXPECT_EQ(F.Order(), (std::vector<TControl*>{&F.Field, V, &F.First, &F.Second, &F.Button}));
  // The way back into the document is gone, so the focus passes directly from one embedded control
  // to the next.
  EXPECT_EQ(TRVControlData::FindNextTabControl(&F.Form, &F.First, true), &F.Second);
  // A viewer without embedded controls is listed once.
  ViewerOnHost Plain;
  THeadlessControl Form;
  Plain.Viewer.SetParent(&Form);
  std::vector<TControl*> List;
  TRVControlData::GetTabOrderList(&Form, List);
  EXPECT_EQ(List, std::vector<TControl*>{&Plain.Viewer});
}

// Notes the control and the point of each call instead of opening a menu, so a test can count
// calls and see whose menu was chosen.
struct TRecordingMenu : TPopupMenu {
  std::vector<std::pair<TControl*, TPoint>> Shown;
  void Popup(TControl& Component, TPoint P) override { Shown.push_back({&Component, P}); }
};

// Derives from TControl directly, unlike THeadlessControl, which gives a control without a window
// whose enabled state a test can switch.
struct TLabelControl : TControl {
  bool Enabled = true;
  bool IsEnabled() const override { return Enabled; }
};

TEST(Viewer, RightClickShowsTheNearestMenuThatPopsUpByItself) {
  ViewerOnHost T;
  THeadlessControl Form;
  T.Viewer.SetParent(&Form);
  // Both halves of the click are sent, as the viewer opens its menu on the release of the button.
  auto RightClick = [&] {
    T.Host.Client()->HostMouseDown(mbRight, 0, 10, 12);
    T.Host.Client()->HostMouseUp(mbRight, 0, 10, 12);
  };
  // No menu anywhere: the host's (the application's) menu.
  RightClick();
  ASSERT_EQ(T.Host.Popups.size(), 1u);
  EXPECT_EQ(T.Host.Popups[0], Point(10, 12));
  // The form's menu, for the viewer at the click.
  TRecordingMenu FormMenu, Own;
  Form.PopupMenu = &FormMenu;
  RightClick();
  ASSERT_EQ(FormMenu.Shown.size(), 1u);
  EXPECT_EQ(FormMenu.Shown[0].first, &T.Viewer);
  EXPECT_EQ(FormMenu.Shown[0].second, Point(10, 12));
  // The viewer's own menu wins; without AutoPopup it stays closed and nothing else opens.
  T.Viewer.PopupMenu = &Own;
  // The search ends at the first menu found, even if that one does not open by itself: the form's
  // menu must not appear in its place.
  Own.AutoPopup = false;
  RightClick();
  EXPECT_TRUE(Own.Shown.empty());
  EXPECT_EQ(FormMenu.Shown.size(), 1u);
  Own.AutoPopup = true;
  // OnContextPopup handling the click keeps every menu closed.
  T.Viewer.OnContextPopup = [](TCustomViruZovi*, TPoint, bool& Handled) { Handled = true; };
  RightClick();
  EXPECT_TRUE(Own.Shown.empty());
  // The handler has to go, or it would keep the menu closed in the next step too.
  T.Viewer.OnContextPopup = nullptr;
  // The menu key: the viewer's menu at its corner.
  T.Host.Client()->HostContextMenu(-1, -1);
  ASSERT_EQ(Own.Shown.size(), 1u);
  // The keyboard sends (-1, -1) in place of a point; it is replaced by the viewer's corner and not
  // used as a position.
  EXPECT_EQ(Own.Shown[0].second, Point(0, 0));
  // Still the one popup of the first click, so the host's menu did not open beside the others.
  EXPECT_EQ(T.Host.Popups.size(), 1u);
}

TEST(Viewer, AContextMenuOverALabelInTheDocumentIsTheLabels) {
  ViewerOnHost T;
  TRecordingMenu Own, LabelMenu;
  T.Viewer.PopupMenu = &Own;
  // Each embedded control is 50 x 20 pixels and has the same menu, so one counter shows a wrong
  // lookup for either of them.
  auto Embed = [&](TControl& C, int32_t X, int32_t Y) {
    C.SetParent(&T.Viewer);
    C.SetBounds(X, Y, 50, 20);
    C.PopupMenu = &LabelMenu;
  };
  TLabelControl Label;
  Embed(Label, 20, 20);
  T.Host.Client()->HostContextMenu(30, 25);
  ASSERT_EQ(LabelMenu.Shown.size(), 1u);
  EXPECT_EQ(LabelMenu.Shown[0].first, &Label);
  // The point is passed on in the label's coordinates: (30, 25) less the label's corner (20, 20)
  // is (10, 5).
  EXPECT_EQ(LabelMenu.Shown[0].second, Point(10, 5));
  struct Case {
    const char* What;
    bool Enabled, Visible, SharesTheViewersMenu;
    TPoint At;
  } Cases[] = {
      {"outside the label", true, true, false, {5, 5}},
      {"disabled", false, true, false, {30, 25}},
      {"hidden", true, false, false, {30, 25}},
      {"the viewer's own menu", true, true, true, {30, 25}},
  };
  for (const Case& C : Cases) {
    Label.Enabled = C.Enabled;
    Label.SetVisible(C.Visible);
    Label.PopupMenu = C.SharesTheViewersMenu ? &Own : &LabelMenu;
    T.Host.Client()->HostContextMenu(C.At.X, C.At.Y);
    // The count stays at the 1 of the first call. Each case sets all three properties again, so
    // the cases do not depend on their order.
    EXPECT_EQ(LabelMenu.Shown.size(), 1u) << C.What;
    // The viewer's own menu comes from the mouse release, never from here.
    EXPECT_TRUE(Own.Shown.empty()) << C.What;
  }
  // A windowed control in the document is not looked up (it handles its own menu).
  THeadlessControl Edit;
  Embed(Edit, 100, 100);
  T.Host.Client()->HostContextMenu(110, 105);
  // The point (110, 105) is inside the control, so a lookup that accepted it would raise the count
  // to 2.
  EXPECT_EQ(LabelMenu.Shown.size(), 1u);
}

TEST(Viewer, AClickOnAHotItemGivesItTheFocus) {
  // Giving the focus depends on the navigation being on, not on which of the two Tab modes is set:
  // left and right clicks do it, the middle button does not, and a right click with a selection
  // leaves the focus alone.
  struct TCase {
    TRVTabNavigationType Mode;
    TMouseButton Button;
    bool Selected;  // a selection exists when the button goes up
    int Focused;
  } Cases[] = {{rvtnTab, mbLeft, false, 1},
               {rvtnCtrlTab, mbRight, false, 1},
               {rvtnNone, mbLeft, false, -1},
               {rvtnTab, mbMiddle, false, -1},
               {rvtnTab, mbRight, true, -1}};
  for (const TCase& C : Cases) {
    TabForm F(false);
    F.T.Viewer.SetTabNavigation(C.Mode);
    if (C.Selected) F.T.Viewer.RVData()->SetSelectionBounds(0, 1, 0, 3);
    // The middle of the hotspot (it has no picture, so it is small).
    const TRVDrawLineInfo* D = F.T.Viewer.RVData()->DrawItems[F.T.Viewer.RVData()->FindFirstDrawItemOfItem(1)];
    // The point is computed from the layout because the hotspot is too small for a fixed position
    // to hit it reliably.
    const int32_t X = D->Left + D->Width / 2, Y = D->Top + D->Height / 2;
    // The shift state contains the button while it is held down and is 0 on the release, as a real
    // mouse reports it.
    const TShiftState Down = C.Button == mbLeft ? ssLeft : C.Button == mbRight ? ssRight : ssMiddle;
    F.T.Host.Client()->HostMouseDown(C.Button, Down, X, Y);
    F.T.Host.Client()->HostMouseUp(C.Button, 0, X, Y);
    EXPECT_EQ(F.Focused(), C.Focused) << int(C.Mode) << " " << int(C.Button) << " " << C.Selected;
  }
}

TEST(Viewer, AnOpenCellEditorKeepsTheClicksOfItsItem) {
  ViewerOnHost T(3);
  // A second viewer that plays the part of the cell editor. It belongs to the test, so closing it
  // must not be taken as deleting it; the handler only counts.
  TViruZovi Editor;
  int Destroyed = 0, ItemDowns = 0;
  T.Viewer.OnDestroyInplaceEditor = [&](TRVScroller*) { ++Destroyed; };
  T.Viewer.OnRVMouseDown = [&](TCustomViruZovi*, TMouseButton, TShiftState, int, int32_t, int32_t) { ++ItemDowns; };
  // As a table does when one of its cells is edited: the item holds the selection and the
  // cell's document is the active one.
  T.Viewer.RVData()->SetPartialSelectedItem(T.Viewer.GetItem(0));
  T.Viewer.AssignActiveSubData(Editor.RVData(), T.Viewer.GetItem(0));
  // This pointer together with the active document assigned before it makes up the state of an
  // open editor; the loop below has to restore both after each closing.
  T.Viewer.InplaceEditor = &Editor;
  int32_t L = 0, Top = 0;
  // A click on the item being edited: no item events, the selection marks the item.
  ASSERT_TRUE(T.Viewer.GetItemCoords(0, L, Top));
  T.Host.Client()->HostMouseDown(mbLeft, ssLeft, L + 30, Top + 2);
  // The selection is set to offset 1 at both ends, whatever the X of the click. In plain text, 30
  // pixels at 12 a character would fall in the third character.
  EXPECT_EQ(T.Viewer.RVData()->StartDrawItemOffs, 1);
  EXPECT_EQ(T.Viewer.RVData()->EndDrawItemOffs, 1);
  EXPECT_NE(T.Viewer.GetInplaceEditor(), nullptr);
  T.Host.Client()->HostMouseUp(mbLeft, 0, L + 30, Top + 2);
  // The release must not close the editor either; the press and the release are checked
  // separately.
  EXPECT_NE(T.Viewer.GetInplaceEditor(), nullptr);
  EXPECT_EQ(Destroyed, 0);
  EXPECT_EQ(ItemDowns, 0);
  // A click on another item, or where there is no item, closes the editor; the events are
  // the viewer's again.
  struct TCase {
    int ItemNo;  // -1: below the last line
  } Cases[] = {{2}, {-1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ItemNo);
    T.Viewer.AssignActiveSubData(Editor.RVData(), T.Viewer.GetItem(0));
    T.Viewer.InplaceEditor = &Editor;
    // The counters run on through the cases, so each case compares with their values before its
    // own click.
    const int Before = Destroyed, DownsBefore = ItemDowns;
    // Three lines end far above Y = 199, so this point has no item under it. The press still
    // raises the item event, with no item to name.
    int32_t X = 250, Y = 199;
    if (C.ItemNo >= 0) {
      ASSERT_TRUE(T.Viewer.GetItemCoords(C.ItemNo, L, Top));
      X = L + 30;
      Y = Top + 2;
    }
    T.Host.Client()->HostMouseDown(mbLeft, ssLeft, X, Y);
    EXPECT_EQ(Destroyed, Before + 1);
    EXPECT_EQ(T.Viewer.GetInplaceEditor(), nullptr);
    EXPECT_EQ(ItemDowns, DownsBefore + 1);
    T.Host.Client()->HostMouseUp(mbLeft, 0, X, Y);
  }
}

TEST(Viewer, ItemMouseEventsCarryTheButtonShiftItemAndPoint) {
  ViewerOnHost T;
  std::vector<std::string> Log;
  // Makes one handler for both events: the word is copied into it and the log is shared, so the
  // order of the calls can be checked too.
  auto Item = [&](const char* What) {
    return [&Log, What](TCustomViruZovi*, TMouseButton B, TShiftState S, int ItemNo, int32_t X, int32_t Y) {
      Log.push_back(std::string(What) + " " + std::to_string(int(B)) + " " + std::to_string(S) + " " +
                    std::to_string(ItemNo) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
  };
  T.Viewer.OnRVMouseDown = Item("down");
  T.Viewer.OnRVMouseUp = Item("up");
  T.Viewer.OnRVRightClick = [&](TCustomViruZovi*, const std::string& Word, int32_t Style, int32_t X, int32_t Y) {
    Log.push_back("right " + Word + " " + std::to_string(Style) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  int32_t L = 0, Top = 0;
  ASSERT_TRUE(T.Viewer.GetItemCoords(1, L, Top));
  // On the word "number" of item 1 (12 pixels a character), then past the end of a line.
  const int32_t X = L + 11 * 12 + 3, Y = Top + 3;
  T.Host.Client()->HostMouseDown(mbRight, ssCtrl, X, Y);
  T.Host.Client()->HostMouseUp(mbRight, ssCtrl, X, Y);
  // Row 199 is still a line of text in this document, but the line ends before X = 250: 19
  // characters of 12 pixels and the margin make 233. The item is therefore -1.
  T.Host.Client()->HostMouseDown(mbLeft, 0, 250, 199);
  T.Host.Client()->HostMouseUp(mbLeft, 0, 250, 199);
  const std::string P = std::to_string(X) + "," + std::to_string(Y);
  // The fields are button, shift state, item and point: "1 4 1" is the right button with Ctrl on
  // item 1. The right-click event comes after the release and carries the word and its style.
  EXPECT_EQ(Log, (std::vector<std::string>{"down 1 4 1 " + P, "up 1 4 1 " + P, "right number 0 " + P,
                                           "down 0 0 -1 250,199", "up 0 0 -1 250,199"}));
}

}  // namespace
}  // namespace quillamy
