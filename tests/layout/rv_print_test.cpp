// The print component against a recording printer: copies, collation, page ranges, failures,
// margins in millimetres and the format counter.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/rv_print.h"
#include "layout_test_doc.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/host/recording_printer.h"

namespace quillamy::test {
namespace {

// Twelve one-line paragraphs: eight fit on a 200-pixel page, so two pages.
struct TPrintDoc {
  TPrintDoc() {
    for (int I = 0; I < 12; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
    Print.OnSendingToPrinter = [this](TRVPrint*, int Page, TRVPrintingStep Step) {
      if (Step == rvpsProceeding) Printer.Log += "p" + std::to_string(Page) + " ";
      if (Page == FailOnPage) throw std::runtime_error("printer jammed");
    };
  }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  int FailOnPage = -1;
};

TEST(PrintComponent, CopiesAndCollation) {
  struct TCase {
    const char* Name;
    bool Collate, DriverCopies;
    const char* Log;
  };
  const TCase Cases[] = {
      {"collated", true, false, "copies1 begin p1 new p2 new p1 new p2 end copies3 "},
      {"not collated", false, false, "copies1 begin p1 new p1 new p2 new p2 end copies3 "},
      {"the driver copies", true, true, "copies2 begin p1 new p2 end copies3 "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPrintDoc D;
    D.Printer.Copies = 3;
    D.Printer.DriverCopies = C.DriverCopies;
    ASSERT_EQ(D.Print.FormatPages(), 2);
    EXPECT_EQ(D.Printer.OpenCanvases(), 0);
    D.Print.Print("Doc", 2, C.Collate);
    EXPECT_EQ(D.Printer.Log, C.Log);
    EXPECT_EQ(D.Printer.Title, "Doc");
    EXPECT_EQ(D.Printer.Pages().size(), C.DriverCopies ? 2u : 4u);
    for (const auto& Page : D.Printer.Pages()) EXPECT_FALSE(Page->GetEmpty());
  }
}

TEST(PrintComponent, AnEmptyRangePrintsNothing) {
  TPrintDoc D;
  D.Print.FormatPages();
  int Events = 0;
  D.Print.OnSendingToPrinter = [&](TRVPrint*, int, TRVPrintingStep) { ++Events; };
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
  EXPECT_EQ(D.Printer.Log, "copies1 begin p1 new p2 abort copies3 ");
  EXPECT_EQ(D.Printer.Copies, 3);
  EXPECT_FALSE(D.Printer.Printing());
  EXPECT_TRUE(D.Printer.Pages().empty());
}

TEST(PrintComponent, AFailedPageGivesTheCanvasItsClipBack) {
  TPrintDoc D;
  D.Print.ClipMargins = true;
  D.Print.FormatPages();
  D.Doc.Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, TRVTextDrawStates, bool&) { throw std::runtime_error("bad"); };
  TMeasuringCanvas C(TDeviceCaps::ForResolution(96));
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
  EXPECT_EQ(Data.GetPrintableAreaLeft(1), 33);
  EXPECT_EQ(Data.GetPrintableAreaLeft(2), 71);
  EXPECT_EQ(Data.GetPrintableAreaLeft(3), 33);
  EXPECT_EQ(Data.GetPrintableAreaTop(), 4);
  // The right margin is measured from the sheet's edge: 76 - (300 - 5 - 300) = 81.
  EXPECT_EQ(Data.GetWidth(), 300 - 33 - 81);
  // A margin inside the unprintable border becomes 0.
  D.Print.LeftMarginMM = 1;
  D.Print.FormatPages();
  EXPECT_EQ(Data.GetPrintableAreaLeft(1), 0);
}

TEST(PrintComponent, TheFormatCounterWrapsAndANewSourceDropsThePages) {
  TRVPrint Print(nullptr);
  for (int I = 0; I < 9999; ++I) Print.FormatPages();
  EXPECT_EQ(Print.FormatCounter(), 9999);
  Print.FormatPages();
  EXPECT_EQ(Print.FormatCounter(), 0);

  TPrintDoc D;
  ASSERT_EQ(D.Print.FormatPages(), 2);
  TLayoutDoc Other;
  Other.Data->AddTextRaw("other", 0, 0, 0);
  D.Print.AssignSource(*Other.Data, *Other.Style, 0, 0, 0, 0);
  EXPECT_EQ(D.Print.GetPagesCount(), 0);
  EXPECT_FALSE(D.Print.GetReady());
}

TEST(PrintComponent, PagesOfAnEditedSourceAreDropped) {
  struct TCase {
    const char* Name;
    void (*Edit)(TLayoutDoc& Doc);
  };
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
  for (int I = 0; I < 10000; ++I) D.Print.FormatPages();
  EXPECT_EQ(D.Print.FormatCounter(), Counter);
  EXPECT_NE(D.Print.GetPagesGeneration(), Generation);
}

TEST(PrintComponent, PagesOutsideTheLayoutAreRefusedBeforeTheJobStarts) {
  TPrintDoc D;
  ASSERT_EQ(D.Print.FormatPages(), 2);
  for (int Page : {0, 3}) {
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
  int ItemNo = -1, Offset = -1, PartInfo = 0;
  D.Print.GetFirstItemOnPage(1, ItemNo, Offset, PartInfo);
  EXPECT_EQ(std::vector<int>({ItemNo, Offset, PartInfo}), std::vector<int>({0, 1, -1}));
  D.Print.GetFirstItemOnPage(2, ItemNo, Offset, PartInfo);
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
    D.Print.DrawPreview(C.PageNo, Canvas, C.Rect);
    // The whole rectangle is the page (white), nothing lands outside it.
    EXPECT_EQ(Preview.GetPixel(C.Rect.Right - 1, C.Rect.Bottom - 1), clWhite);
    EXPECT_EQ(Preview.GetPixel(C.Rect.Right, C.Rect.Bottom), clBlue);
    int Dark = 0, DarkOutside = 0;
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < 120; ++X) {
        const TColor P = Preview.GetPixel(X, Y);
        if (P == clBlue || P == clWhite) continue;
        ++Dark;
        if (X < C.Rect.Left || X >= C.Rect.Right || Y < C.Rect.Top || Y >= C.Rect.Bottom) ++DarkOutside;
      }
    EXPECT_EQ(Dark > 0, C.Content);
    EXPECT_EQ(DarkOutside, 0);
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
    Canvas.Brush().SetStyle(bsClear);
    D.Print.DrawMarginsRect(Canvas, TRect{0, 0, 150, 100}, Page);
    EXPECT_EQ(Preview.GetPixel(Left, 50), clBlack);
    EXPECT_EQ(Preview.GetPixel(Left - 1, 50), clWhite);
    EXPECT_EQ(Preview.GetPixel(Left + 10, 2), clBlack);
    EXPECT_EQ(Preview.GetPixel(Left + 10, 1), clWhite);
  }
}

TEST(PrintComponent, TheScreenSizeOfAPage) {
  TLayoutDoc Doc;
  Doc.Data->AddTextRaw("line", 0, 0, 0);
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(192, 600, 400));
  TRVPrint Print(&Printer);
  Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
  Print.FormatPages();
  EXPECT_EQ(Print.GetScreenPageWidth(), 300);
  EXPECT_EQ(Print.GetScreenPageHeight(), 200);
}

TEST(RecordingPrinter, RefusesCallsOutsideAJob) {
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(300, 2480, 3508));
  EXPECT_THROW(Printer.NewPage(), EInvalidOperation);
  EXPECT_THROW(Printer.EndDoc(), EInvalidOperation);
  EXPECT_THROW(Printer.Canvas(), EInvalidOperation);
  Printer.BeginDoc();
  EXPECT_THROW(Printer.BeginDoc(), EInvalidOperation);
  Printer.Canvas().TextOut(10, 10, "x");
  Printer.NewPage();
  Printer.EndDoc();
  EXPECT_EQ(Printer.Log, "begin new end ");
  ASSERT_EQ(Printer.Pages().size(), 2u);
  EXPECT_EQ(Printer.Pages()[0]->GetReferenceDpi(), 300);
  EXPECT_GT(Printer.Pages()[0]->Data().size(), Printer.Pages()[1]->Data().size());
  TCanvas* Canvas = Printer.CreateCanvas();
  EXPECT_EQ(Canvas->GetDeviceCaps(LOGPIXELSY), 300);
  EXPECT_EQ(Printer.OpenCanvases(), 1);
  Printer.DoneCanvas(Canvas);
  EXPECT_EQ(Printer.OpenCanvases(), 0);
}

}  // namespace
}  // namespace quillamy::test
