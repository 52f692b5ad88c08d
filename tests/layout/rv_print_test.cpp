// The print component against a recording printer: copies, collation, page ranges, failures,
// margins in millimetres and the format counter.
#include "layout/rv_print.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout_test_doc.h"
#include "model/rv_background.h"
#include "model/rv_control_item.h"
#include "platform/base/colors.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/host/headless_control.h"
#include "platform/host/recording_printer.h"
#include "test_viewer.h"

namespace quillamy::test {
namespace {

// Twelve one-line paragraphs: eight fit on a 200-pixel page, so two pages.
struct TPrintDoc {
  TPrintDoc() {
    for (int I = 0; I < 12; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
    // The event writes into the printer's own log, so the page numbers and the printer's calls
    // stand in one string in the order they happened. The page is logged before the failure is
    // thrown, which is why a failing page still appears in the log.
    Print.OnSendingToPrinter = [this](TRVPrint*, int Page, TRVPrintingStep Step) {
      if (Step == rvpsProceeding) Printer.Log += "p" + std::to_string(Page) + " ";
      if (Page == FailOnPage) throw std::runtime_error("printer jammed");
    };
  }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  // No page has the number -1, so nothing fails unless a test sets a page here.
  int FailOnPage = -1;
};

TEST(PrintComponent, CopiesAndCollation) {
  struct TCase {
    const char* Name;
    bool Collate, DriverCopies;
    const char* Log;
  };
  // When the component makes the copies itself, it sets the printer's count to 1, since a driver
  // applying its own count as well would multiply them. Collated copies repeat the whole range,
  // the others repeat each page in place. When the driver makes the copies, it gets the count and
  // each page is sent once. "new" stands between pages, so there is none before the first.
  const TCase Cases[] = {
      {"collated", true, false, "copies1 begin p1 new p2 new p1 new p2 end copies3 "},
      {"not collated", false, false, "copies1 begin p1 new p1 new p2 new p2 end copies3 "},
      {"the driver copies", true, true, "copies2 begin p1 new p2 end copies3 "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPrintDoc D;
    // Differs from the two copies asked for below, so the closing "copies3" shows that the
    // printer's own setting was put back.
    D.Printer.Copies = 3;
    D.Printer.DriverCopies = C.DriverCopies;
    ASSERT_EQ(D.Print.FormatPages(), 2);
    // Formatting needs a printer canvas to measure on and has to give it back before any job
    // begins.
    EXPECT_EQ(D.Printer.OpenCanvases(), 0);
    D.Print.Print("Doc", 2, C.Collate);
    EXPECT_EQ(D.Printer.Log, C.Log);
    EXPECT_EQ(D.Printer.Title, "Doc");
    // Two pages in two copies make four recorded pages; with driver copies the two pages are
    // recorded once.
    EXPECT_EQ(D.Printer.Pages().size(), C.DriverCopies ? 2u : 4u);
    for (const auto& Page : D.Printer.Pages()) EXPECT_FALSE(Page->GetEmpty());
  }
}

TEST(PrintComponent, AnEmptyRangePrintsNothing) {
  TPrintDoc D;
  D.Print.FormatPages();
  int Events = 0;
  // Replaces the handler of the fixture, so this test counts events of every step and logs no page
  // numbers.
  D.Print.OnSendingToPrinter = [&](TRVPrint*, int, TRVPrintingStep) { ++Events; };
  // Page 3 does not exist in this two-page document. A range whose start lies after its end is
  // still taken as empty and returns quietly, with no exception, no job and no event.
  D.Print.PrintPages(3, 2, "Doc", 1, true);
  EXPECT_EQ(D.Printer.Log, "");
  EXPECT_EQ(Events, 0);
}

TEST(PrintComponent, AFailedJobIsAbortedAndTheCopiesRestored) {
  TPrintDoc D;
  D.Printer.Copies = 3;
  D.FailOnPage = 2;
  D.Print.FormatPages();
  EXPECT_THROW(D.Print.Print("Doc", 2, true), std::runtime_error);
  // Page 2 had already been started when the handler threw. The job is aborted, not ended, and the
  // copies are restored after that, before the exception reaches the caller.
  EXPECT_EQ(D.Printer.Log, "copies1 begin p1 new p2 abort copies3 ");
  EXPECT_EQ(D.Printer.Copies, 3);
  EXPECT_FALSE(D.Printer.Printing());
  // An aborted job leaves no recorded pages, not even the first one, which had been finished.
  EXPECT_TRUE(D.Printer.Pages().empty());
}

TEST(PrintComponent, AFailedPageGivesTheCanvasItsClipBack) {
  TPrintDoc D;
  // With this on, DrawPage narrows the clip around the content, so there is a canvas state to undo
  // when the drawing fails halfway.
  D.Print.ClipMargins = true;
  D.Print.FormatPages();
  D.Doc.Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, TRVTextDrawStates, bool&) { throw std::runtime_error("bad"); };
  TMeasuringCanvas C(TDeviceCaps::ForResolution(96));
  // SaveDC returns the level it saved at. Getting the same number again after the exception shows
  // that DrawPage left no saved state of its own on the canvas.
  const int32_t Before = C.SaveDC();
  C.RestoreDC(Before);
  EXPECT_THROW(D.Print.DrawPage(1, C, false), std::runtime_error);
  EXPECT_EQ(C.SaveDC(), Before);
}

TEST(PrintComponent, MarginsInMillimetres) {
  TPrintDoc D;
  D.Printer.Device.PhysicalOffsetX = 5;
  D.Print.LeftMarginMM = 10;   // 38 pixels at 96 dpi
  D.Print.RightMarginMM = 20;  // 76
  D.Print.TopMarginMM = 1;     // 4
  D.Print.MirrorMargins = true;
  D.Print.FormatPages();
  TPrintableRVData& Data = D.Print.Data();
  // 38 - 5 = 33: the margin is measured from the sheet's edge, while the canvas begins after the
  // unprintable border of 5 pixels.
  EXPECT_EQ(Data.GetPrintableAreaLeft(1), 33);
  // Even pages take the right margin on their left side: 76 - 5 = 71. Page 3 is odd and has 33
  // again.
  EXPECT_EQ(Data.GetPrintableAreaLeft(2), 71);
  EXPECT_EQ(Data.GetPrintableAreaLeft(3), 33);
  EXPECT_EQ(Data.GetPrintableAreaTop(), 4);
  // The right margin is measured from the sheet's edge: 76 - (300 - 5 - 300) = 81.
  EXPECT_EQ(Data.GetWidth(), 300 - 33 - 81);
  // A margin inside the unprintable border becomes 0.
  D.Print.LeftMarginMM = 1;
  // One millimetre is 4 pixels, less than the border of 5, so the difference of -1 is raised to 0.
  // The new margin counts only once the pages are formatted again.
  D.Print.FormatPages();
  EXPECT_EQ(Data.GetPrintableAreaLeft(1), 0);
}

TEST(PrintComponent, TheFormatCounterWrapsAndANewSourceDropsThePages) {
  // Without a printer or a source there is nothing to lay out, yet each call still advances the
  // counter. That keeps the ten thousand calls of this test cheap.
  TRVPrint Print(nullptr);
  for (int I = 0; I < 9999; ++I) Print.FormatPages();
  // 9999 is the highest value; the next format starts again at 0.
  EXPECT_EQ(Print.FormatCounter(), 9999);
  Print.FormatPages();
  EXPECT_EQ(Print.FormatCounter(), 0);

  TPrintDoc D;
  ASSERT_EQ(D.Print.FormatPages(), 2);
  TLayoutDoc Other;
  Other.Data->AddTextRaw("other", 0, 0, 0);
  // A new source drops the pages at once, without waiting for the next FormatPages, so the
  // component is not ready until it is formatted again.
  D.Print.AssignSource(*Other.Data, *Other.Style, 0, 0, 0, 0);
  EXPECT_EQ(D.Print.GetPagesCount(), 0);
  EXPECT_FALSE(D.Print.GetReady());
}

TEST(PrintComponent, PagesOfAnEditedSourceAreDropped) {
  struct TCase {
    const char* Name;
    void (*Edit)(TLayoutDoc& Doc);
  };
  // Each edit changes the source behind the component's back, and nothing tells the component
  // about it directly. Touch stands for a change made inside an item, where neither the number of
  // items nor a text shows it.
  const TCase Cases[] = {
      {"a paragraph added", [](TLayoutDoc& Doc) { Doc.Data->AddTextRaw("more", 0, 0, 0); }},
      {"text changed", [](TLayoutDoc& Doc) { Doc.Data->Items().SetText(0, "changed"); }},
      {"items deleted", [](TLayoutDoc& Doc) { Doc.Data->Items().Delete(3, 9); }},
      {"an item changed in place", [](TLayoutDoc& Doc) { Doc.Data->Items().Touch(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPrintDoc D;
    ASSERT_EQ(D.Print.FormatPages(), 2);
    const uint64_t Generation = D.Print.GetPagesGeneration();
    // Asking twice gives the same value, so the difference found below comes from the edit and not
    // from the reading.
    EXPECT_EQ(D.Print.GetPagesGeneration(), Generation);
    C.Edit(D.Doc);
    EXPECT_EQ(D.Print.GetPagesCount(), 0);
    EXPECT_FALSE(D.Print.GetReady());
    EXPECT_NE(D.Print.GetPagesGeneration(), Generation);
    // Nothing of the old layout reaches a canvas or the printer.
    auto Record = [&](bool DrawPage) {
      TMetafile Page;
      Page.SetWidth(300);
      Page.SetHeight(200);
      TMetafileCanvas Canvas(Page, TDeviceCaps::ForResolution(96));
      if (DrawPage) D.Print.DrawPage(1, Canvas, false);
      Canvas.Finish();
      return Page.Data();
    };
    EXPECT_EQ(Record(true), Record(false));
    // Both pages existed before the edit, but the range is checked against the current state. The
    // empty log shows that the refusal comes before the job begins.
    EXPECT_THROW(D.Print.PrintPages(1, 2, "Doc", 1, true), EViruZoviError);
    EXPECT_EQ(D.Printer.Log, "");
    // Formatting again gives pages of the document as it is now.
    EXPECT_GE(D.Print.FormatPages(), 1);
    EXPECT_TRUE(D.Print.GetReady());
  }
}

TEST(PrintComponent, AWrappedFormatCounterDoesNotMakeOldPagesCurrent) {
  // A page picture kept under (page number, format counter) would be taken for the page of a
  // layout 10,000 formats later; the pages' generation never comes round.
  TPrintDoc D;
  D.Print.FormatPages();
  const int Counter = D.Print.FormatCounter();
  const uint64_t Generation = D.Print.GetPagesGeneration();
  // The counter runs through 10,000 values, 0 to 9999, so this many formats bring it back to where
  // it stood: from 1 round to 1 again.
  for (int I = 0; I < 10000; ++I) D.Print.FormatPages();
  EXPECT_EQ(D.Print.FormatCounter(), Counter);
  EXPECT_NE(D.Print.GetPagesGeneration(), Generation);
}

TEST(PrintComponent, PagesOutsideTheLayoutAreRefusedBeforeTheJobStarts) {
  TPrintDoc D;
  ASSERT_EQ(D.Print.FormatPages(), 2);
  // 0 asks for the range 0 to 0 and 3 for the range 1 to 3. The second begins with a valid page,
  // so the whole range has to be checked before anything is sent.
  for (int Page : {0, 3}) {
    // The inner handler reads the message and throws the exception on, so that EXPECT_THROW can
    // still check its type.
    EXPECT_THROW(
        {
          try {
            D.Print.PrintPages(Page == 0 ? 0 : 1, Page, "Doc", 1, true);
          } catch (const EViruZoviError& E) {
            EXPECT_STREQ(E.what(), "Invalid page number is specified for printing");
            throw;
          }
        },
        EViruZoviError);
  }
  EXPECT_EQ(D.Printer.Log, "");
  EXPECT_FALSE(D.Printer.Printing());
}

TEST(PrintComponent, WhereEachPageStarts) {
  TPrintDoc D;
  ASSERT_EQ(D.Print.FormatPages(), 2);
  // Start values that differ from the expected results, so an output the call leaves unset shows
  // up.
  int ItemNo = -1, Offset = -1, PartInfo = 0;
  D.Print.GetFirstItemOnPage(1, ItemNo, Offset, PartInfo);
  EXPECT_EQ(std::vector<int>({ItemNo, Offset, PartInfo}), std::vector<int>({0, 1, -1}));
  D.Print.GetFirstItemOnPage(2, ItemNo, Offset, PartInfo);
  // Items are counted from 0: page 1 holds items 0 to 7 and page 2 starts with item 8. The offset
  // 1 is the start of that item's text.
  EXPECT_EQ(std::vector<int>({ItemNo, Offset, PartInfo}), std::vector<int>({8, 1, -1}));
  EXPECT_THROW(D.Print.GetFirstItemOnPage(3, ItemNo, Offset, PartInfo), EViruZoviError);
}

TEST(PrintComponent, APreviewStretchesTheWholePageIntoItsRectangle) {
  TPrintDoc D;
  D.Doc.Data->AddTextRaw("wwwwwwwwwwwwwwwwwwwwwwww", 0, 0, 0);  // a line as wide as the page
  D.Print.FormatPages();
  struct TCase {
    const char* Name;
    int PageNo;
    TRect Rect;
    bool Content;
  };
  const TCase Cases[] = {
      {"a square rectangle", 1, TRect{0, 0, 100, 100}, true},
      {"a rectangle inside the canvas", 1, TRect{20, 30, 80, 60}, true},
      {"a page outside the pagination", 3, TRect{0, 0, 100, 100}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap Preview(120, 120);
    TCanvas& Canvas = Preview.Canvas();
    Canvas.Brush().SetColor(clBlue);
    Canvas.FillRect(TRect{0, 0, 120, 120});
    // The 300 x 200 page is fitted to the rectangle in each direction separately, so a square
    // target squeezes the width more than the height.
    D.Print.DrawPreview(C.PageNo, Canvas, C.Rect);
    // The whole rectangle is the page (white), nothing lands outside it.
    EXPECT_EQ(Preview.GetPixel(C.Rect.Right - 1, C.Rect.Bottom - 1), clWhite);
    // Right and Bottom are exclusive: this pixel is the first one past the corner and has to keep
    // the blue laid down before.
    EXPECT_EQ(Preview.GetPixel(C.Rect.Right, C.Rect.Bottom), clBlue);
    int Dark = 0, DarkOutside = 0;
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < 120; ++X) {
        const TColor P = Preview.GetPixel(X, Y);
        // Whatever is neither the blue canvas nor the white page counts as ink, which includes the
        // shaded edges of the glyphs.
        if (P == clBlue || P == clWhite) continue;
        ++Dark;
        if (X < C.Rect.Left || X >= C.Rect.Right || Y < C.Rect.Top || Y >= C.Rect.Bottom) ++DarkOutside;
      }
    // A page number beyond the pagination still gets its white rectangle, but no text.
    EXPECT_EQ(Dark > 0, C.Content);
    EXPECT_EQ(DarkOutside, 0);
    // Stretching the page changes the mapping of the canvas. Code that draws on it afterwards
    // relies on plain pixels with the origin at 0,0.
    EXPECT_EQ(Canvas.GetMapMode(), uint32_t(MM_TEXT));
    EXPECT_EQ(Canvas.GetViewportOrg().X, 0);
    EXPECT_EQ(Canvas.GetViewportOrg().Y, 0);
  }
}

TEST(PrintComponent, TheMarginsRectangleOfAPreview) {
  TPrintDoc D;
  D.Printer.Device.PhysicalOffsetX = 5;
  D.Print.LeftMarginMM = 10;   // 38 - 5 = 33 of 300
  D.Print.RightMarginMM = 20;  // 76 from the sheet's edge: 71 mirrored
  D.Print.TopMarginMM = 1;     // 4 of 200
  D.Print.MirrorMargins = true;
  D.Print.FormatPages();
  // Page 1 in (0, 0, 150, 100): left 33 * 150 / 300 = 16.5 -> 17; page 2: 71 -> 35.5 -> 36.
  for (const auto& [Page, Left] : {std::pair{1, 17}, std::pair{2, 36}, std::pair{3, 17}}) {
    SCOPED_TRACE(Page);
    TBitmap Preview(150, 100);
    TCanvas& Canvas = Preview.Canvas();
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect(TRect{0, 0, 150, 100});
    Canvas.Pen().SetColor(clBlack);
    // Without a fill the frame leaves the inside alone, so the pixels beside the lines can be
    // compared with the white laid down before.
    Canvas.Brush().SetStyle(bsClear);
    D.Print.DrawMarginsRect(Canvas, TRect{0, 0, 150, 100}, Page);
    // The left line stands at the scaled margin, with the pixel before it still white. Page 3 is
    // not in the document, but as an odd number it gets the rectangle of page 1.
    EXPECT_EQ(Preview.GetPixel(Left, 50), clBlack);
    EXPECT_EQ(Preview.GetPixel(Left - 1, 50), clWhite);
    // The top line: 4 * 100 / 200 = 2, so row 2 is black and row 1 still white. The point lies 10
    // pixels right of the corner, clear of the left line.
    EXPECT_EQ(Preview.GetPixel(Left + 10, 2), clBlack);
    EXPECT_EQ(Preview.GetPixel(Left + 10, 1), clWhite);
  }
}

// The page events get the whole page and the print area (mirrored on even pages); with
// ClipMargins nothing of the content reaches the margins, and the canvas's own clip comes back
// before the page's last event.
TEST(PrintComponent, PageEventsAndClippingToTheMargins) {
  for (bool Clip : {false, true}) {
    SCOPED_TRACE(Clip);
    TPrintDoc D;
    D.Print.LeftMarginMM = 10;                         // 38 pixels at 96 dpi
    D.Print.RightMarginMM = 20;                        // 76
    D.Print.TopMarginMM = D.Print.BottomMarginMM = 5;  // 19
    D.Print.MirrorMargins = true;
    D.Print.ClipMargins = Clip;
    ASSERT_EQ(D.Print.FormatPages(), 2);
    // Every paragraph background paints the whole canvas red.
    D.Doc.Style->OnDrawParaBack = [](TRVStyle*, TCanvas& Canvas, int32_t, const TRect&, bool& DoDefault) {
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(clRed);
      // Far larger than the page, so the red ends where a clip ends it and nowhere else.
      Canvas.FillRect(TRect{-1000, -1000, 1000, 1000});
      DoDefault = false;
    };
    std::string Events;
    TRect ClipAtPostpaint;
    // Builds the handler for one of the two events. Name is captured by value because it is a
    // parameter of the outer lambda and is gone when the event fires; the other variables live on
    // in the loop body.
    auto Record = [&](const char* Name) {
      return [&, Name](TRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const TRect& PageRect,
                       const TRect& PrintAreaRect) {
        EXPECT_EQ(Sender, &D.Print);
        EXPECT_FALSE(Preview);
        Events += std::string(Name) + std::to_string(PageNo) + " " + std::to_string(PageRect.Left) + "," +
                  std::to_string(PageRect.Top) + "," + std::to_string(PageRect.Right) + "," +
                  std::to_string(PageRect.Bottom) + " " + std::to_string(PrintAreaRect.Left) + "," +
                  std::to_string(PrintAreaRect.Top) + "," + std::to_string(PrintAreaRect.Right) + "," +
                  std::to_string(PrintAreaRect.Bottom) + "; ";
        // The second letter tells "post" from "pre". The clip is read inside the event, because
        // after DrawPage it could no longer be seen when it was restored.
        if (Name[1] == 'o') ClipAtPostpaint = Canvas.GetClipBox();
      };
    };
    D.Print.OnPagePrepaint = Record("pre");
    D.Print.OnPagePostpaint = Record("post");
    for (int P = 1; P <= 2; ++P) {
      SCOPED_TRACE(P);
      TBitmap Page(300, 200);
      TCanvas& C = Page.Canvas();
      C.Brush().SetColor(clWhite);
      C.FillRect(TRect{0, 0, 300, 200});
      // A clip set by the caller, narrower than the page. DrawPage has to keep within it and hand
      // it back unchanged, with ClipMargins on or off.
      C.IntersectClipRect(0, 0, 290, 200);
      D.Print.DrawPage(P, C, false);
      EXPECT_EQ(C.GetClipBox(), (TRect{0, 0, 290, 200}));
      EXPECT_EQ(ClipAtPostpaint, (TRect{0, 0, 290, 200}));
      // The print area is 38 to 224 on page 1 and, mirrored, 76 to 262 on page 2. Right is
      // exclusive, so Right - 1 is the last column inside.
      const int32_t Left = P == 1 ? 38 : 76, Right = P == 1 ? 300 - 76 : 300 - 38;
      EXPECT_EQ(Page.GetPixel(Left, 19), clRed);
      EXPECT_EQ(Page.GetPixel(Right - 1, 180), clRed);
      // One point just outside each side of the print area. Without ClipMargins the oversized red
      // reaches them; with it they stay white.
      for (const TPoint& Out : {TPoint{Left - 1, 50}, TPoint{Right, 50}, TPoint{100, 18}, TPoint{100, 181}})
        EXPECT_EQ(Page.GetPixel(Out.X, Out.Y), Clip ? clWhite : clRed) << Out.X << "," << Out.Y;
      // Outside the canvas's own clip nothing is ever drawn.
      EXPECT_EQ(Page.GetPixel(295, 50), clWhite);
    }
    // Each page raises its two events in order, and both get the same rectangles: the whole page
    // and the print area of that page.
    EXPECT_EQ(Events,
              "pre1 0,0,300,200 38,19,224,181; post1 0,0,300,200 38,19,224,181; "
              "pre2 0,0,300,200 76,19,262,181; post2 0,0,300,200 76,19,262,181; ");
  }
}

// Printed pages show the source's background picture in its style, over the source's colour.
TEST(PrintComponent, PagesShowTheSourcesBackground) {
  auto Style = MakeLayoutStyle();
  TTestViewer Viewer(Style.get());
  for (int I = 0; I < 12; ++I) Viewer.Data->AddTextRaw("line", 0, 0, 0);
  auto Picture = std::make_unique<TBitmap>(10, 10);
  Picture->Canvas().Brush().SetColor(clRed);
  Picture->Canvas().FillRect(TRect{0, 0, 10, 10});
  Viewer.Background.AssignImage(std::move(Picture), nullptr);
  Viewer.Background.Style = bsCentered;
  Viewer.Color = clYellow;
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
  Print.PrintableData().ColorMode = rvcmColor;
  Print.AssignSource(*Viewer.Data, *Style, 0, 0, 0, 0);
  // The source's picture may go: the print component keeps its own copy.
  Viewer.Background.FreeImages();
  ASSERT_EQ(Print.FormatPages(), 2);
  TBitmap Page(300, 200);
  Print.DrawPage(1, Page.Canvas(), false);
  // The picture of 10 x 10 is centred on 300 x 200, so it covers 145 to 154 across and 95 to 104
  // down. These are its first and last pixels; the two points after them lie one pixel outside and
  // show the source's colour.
  EXPECT_EQ(Page.GetPixel(145, 95), clRed);
  EXPECT_EQ(Page.GetPixel(154, 104), clRed);
  EXPECT_EQ(Page.GetPixel(144, 95), clYellow);
  EXPECT_EQ(Page.GetPixel(154, 105), clYellow);
  // A source without a picture leaves none behind.
  Viewer.Background.Style = bsNoBitmap;
  // Assigning again has to replace the copy taken the first time, or the old picture would stay on
  // the pages of a source that has none.
  Print.AssignSource(*Viewer.Data, *Style, 0, 0, 0, 0);
  EXPECT_EQ(Print.Data().Background.Style, bsNoBitmap);
  EXPECT_EQ(Print.Data().Background.GetImage(), nullptr);
}

TEST(PrintComponent, TheScreenSizeOfAPage) {
  TLayoutDoc Doc;
  Doc.Data->AddTextRaw("line", 0, 0, 0);
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(192, 600, 400));
  TRVPrint Print(&Printer);
  Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
  Print.FormatPages();
  // 600 pixels at 192 dpi are 300 at the screen's 96, and 400 become 200.
  EXPECT_EQ(Print.GetScreenPageWidth(), 300);
  EXPECT_EQ(Print.GetScreenPageHeight(), 200);
}

std::unique_ptr<TBitmap> SolidBitmap(int32_t Width, int32_t Height, TColor Color) {
  auto B = std::make_unique<TBitmap>(Width, Height);
  B->Canvas().Brush().SetColor(Color);
  B->Canvas().FillRect(TRect{0, 0, Width, Height});
  return B;
}

// A document holding one 40 x 20 control (its own picture: a black frame on white) at the
// top left of the page; no spacing, so the control's box is the item's.
struct TControlDoc {
  explicit TControlDoc(int32_t MinHeightOnPage = 0) {
    auto Item = std::make_unique<TRVControlItemInfo>(Doc.Data.get());
    auto C = std::make_unique<THeadlessControl>();
    C->SetBounds(0, 0, 40, 20);
    // The plain pointer is taken before the control moves into the item, which owns it from then
    // on. It is used to compare identities and is valid as long as the document keeps the item.
    Control = C.get();
    Item->Control = std::move(C);
    Item->Spacing = 0;
    Item->MinHeightOnPage = MinHeightOnPage;
    Doc.Data->AddItem("c", std::move(Item));
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
  }
  // The printed page as pixels, and where the control's box landed on it.
  std::unique_ptr<TBitmap> PrintedPage(TPoint& Box) {
    EXPECT_EQ(Print.FormatPages(), 1);
    const TRVDrawLineInfo& D = *Print.Data().DrawItems[0];
    // The item's position is relative to the print area and to the start of the whole document.
    // Adding the area's left edge and subtracting the page's top gives pixels on the sheet.
    Box = TPoint{D.Left + Print.Data().GetPrintableAreaLeft(1), D.Top - Print.Data().GetPageTopY(1)};
    Print.Print("Doc", 1, true);
    auto Page = SolidBitmap(300, 200, clWhite);
    // If the job did not record exactly one page, the bitmap stays white and the caller's colour
    // checks fail, instead of an index going past the end.
    if (Printer.Pages().size() == 1) PlayMetafile(*Printer.Pages()[0], Page->Canvas(), TRect{0, 0, 300, 200});
    return Page;
  }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  THeadlessControl* Control = nullptr;
};

TEST(PrintComponent, TheApplicationMaySupplyThePictureOfAControl) {
  struct TCase {
    const char* Name;
    bool Assigned;
    int32_t ImageWidth, ImageHeight;  // 0: the handler gives no picture
    int32_t MinHeightOnPage;
    // Points of the control's box "x,y" and what each shows: r the supplied picture, k the
    // control's own frame, w white paper.
    const char* Expect;
  };
  // A 20 x 10 picture in the 40 x 20 box leaves 10 pixels at each side and 5 above and below, so
  // it covers 10 to 29 and 5 to 14. The 80 x 20 picture fills the whole box: its width is halved
  // and its height kept, so the proportions are not preserved.
  const TCase Cases[] = {
      {"a smaller picture is centred in the box", true, 20, 10, 0, "10,5r 29,14r 9,5w 30,14w 10,4w 10,15w 0,0w"},
      {"a larger picture is scaled into the box", true, 80, 20, 0, "0,0r 39,19r 20,10r"},
      {"a control that may be split over pages gets it at the top left", true, 20, 10, 5,
       "0,0r 19,9r 20,0w 0,10w 39,19w"},
      {"no handler: the control paints its own", false, 0, 0, 0, "0,0k 39,19k 20,10w"},
      {"a handler that gives no picture prints none", true, 0, 0, 0, "0,0w 39,19w 20,10w"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TControlDoc D(C.MinHeightOnPage);
    int Calls = 0;
    // Without a handler the control paints itself. Once one is assigned its answer is final: an
    // Image left null prints nothing, and the control's own picture does not take its place.
    if (C.Assigned)
      D.Print.OnPrintComponent = [&](TCustomRVPrint* Sender, TControl* PrintMe, std::unique_ptr<TBitmap>& Image) {
        ++Calls;
        EXPECT_EQ(Sender, &D.Print);
        EXPECT_EQ(PrintMe, D.Control);
        EXPECT_EQ(Image, nullptr);
        if (C.ImageWidth > 0) Image = SolidBitmap(C.ImageWidth, C.ImageHeight, clRed);
      };
    TPoint Box;
    const std::unique_ptr<TBitmap> Page = D.PrintedPage(Box);
    EXPECT_EQ(Calls, C.Assigned ? 1 : 0);
    std::istringstream Points(C.Expect);
    int X = 0, Y = 0;
    char Comma = 0, What = 0;
    // Reads entries such as "10,5r" as number, comma, number and letter. Blanks between them are
    // skipped, and the loop ends when no complete entry is left.
    while (Points >> X >> Comma >> Y >> What) {
      SCOPED_TRACE(testing::Message() << X << "," << Y);
      const TColor Want = What == 'r' ? clRed : What == 'k' ? clBlack : clWhite;
      EXPECT_EQ(ColorToRGB(Page->GetPixel(Box.X + X, Box.Y + Y)), ColorToRGB(Want));
    }
  }
}

TEST(PrintComponent, TheReportHelperAsksItsOwnHandler) {
  // The PDF export prints through the report helper: its handler is asked the same way.
  auto Style = MakeLayoutStyle();
  // Declared after Style, to which it holds a plain pointer, so the helper is destroyed first.
  TRVReportHelper Helper;
  TReportViruZovi& V = Helper.GetViruZovi();
  V.Style = Style.get();
  V.LeftMargin = V.RightMargin = 0;
  auto Item = std::make_unique<TRVControlItemInfo>(&V.RVData());
  Item->Control = std::make_unique<THeadlessControl>();
  Item->Control->SetBounds(0, 0, 40, 20);
  Item->Spacing = 0;
  V.RVData().AddItem("c", std::move(Item));
  TCustomRVPrint* Asked = nullptr;
  Helper.OnPrintComponent = [&](TCustomRVPrint* Sender, TControl*, std::unique_ptr<TBitmap>& Image) {
    Asked = Sender;
    Image = SolidBitmap(40, 20, clRed);
  };
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  Helper.Init(Canvas, 120);
  // Formats one page of 100 pixels per call until no further page is made; the loop needs no body.
  while (Helper.FormatNextPage(100)) {
  }
  TBitmap Page(120, 100);
  Helper.DrawPage(1, Page.Canvas(), false, 100);
  EXPECT_EQ(Asked, &Helper);
  // On the first page the item's position can be used as it is. Adding 20 and 10 reaches the
  // middle of the 40 x 20 box.
  const TRVDrawLineInfo& D = *V.RVData().DrawItems[0];
  EXPECT_EQ(ColorToRGB(Page.GetPixel(D.Left + 20, D.Top + 10)), ColorToRGB(clRed));
}

TEST(RecordingPrinter, RefusesCallsOutsideAJob) {
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(300, 2480, 3508));
  EXPECT_THROW(Printer.NewPage(), EInvalidOperation);
  EXPECT_THROW(Printer.EndDoc(), EInvalidOperation);
  EXPECT_THROW(Printer.Canvas(), EInvalidOperation);
  Printer.BeginDoc();
  // A second BeginDoc during a job is refused and leaves no trace: the log below holds a single
  // "begin", and the job goes on.
  EXPECT_THROW(Printer.BeginDoc(), EInvalidOperation);
  Printer.Canvas().TextOut(10, 10, "x");
  Printer.NewPage();
  Printer.EndDoc();
  EXPECT_EQ(Printer.Log, "begin new end ");
  ASSERT_EQ(Printer.Pages().size(), 2u);
  EXPECT_EQ(Printer.Pages()[0]->GetReferenceDpi(), 300);
  // BeginDoc opens the first page and NewPage the second. The text went to the first, so its
  // recording is longer than that of the blank page.
  EXPECT_GT(Printer.Pages()[0]->Data().size(), Printer.Pages()[1]->Data().size());
  // A canvas for measuring can be had outside a job, unlike the page canvas above. It is counted
  // as open until DoneCanvas takes it back.
  TCanvas* Canvas = Printer.CreateCanvas();
  EXPECT_EQ(Canvas->GetDeviceCaps(LOGPIXELSY), 300);
  EXPECT_EQ(Printer.OpenCanvases(), 1);
  Printer.DoneCanvas(Canvas);
  EXPECT_EQ(Printer.OpenCanvases(), 0);
}

}  // namespace
}  // namespace quillamy::test
