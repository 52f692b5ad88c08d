// The print preview control in the headless window host: the zoom of each mode for several
// window sizes, the switch-zoom click and its cursors, the scrollable area, where the page,
// its shadow, border and margins frame are drawn, a failing drawing, the cached page picture,
// and the page shown against the page the printer and the PDF get.
#include "layout/rv_print_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/rv_preview_dialog.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "layout_test_doc.h"
#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/base/colors.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/recording_printer.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/tables/table_draw_support.h"

namespace quillamy::test {
namespace {

// Twelve one-line paragraphs on a 300 x 200 page at 96 dpi with 5-millimetre margins (19
// pixels): the page is 300 x 200 screen pixels and the lines fill two pages.
struct TPreviewDoc {
  TPreviewDoc() {
    for (int I = 0; I < 12; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 5;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
    Pages = Print.FormatPages();
  }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  int Pages = 0;
};

// A preview of the document in a headless window of the given client size.
struct TPreviewWindow {
  TPreviewWindow(TCustomRVPrint* Print, int32_t Width, int32_t Height, TRVZoomMode Mode = rvzmFullPage)
      : Host(Width, Height) {
    Preview.SetZoomMode(Mode);
    Preview.SetRVPrint(Print);
    Preview.OnZoomChanged = [this](TObject*) { ++ZoomChanges; };
    Host.Attach(&Preview);
  }
  ~TPreviewWindow() { Host.Detach(); }
  void Click(int32_t X = 5, int32_t Y = 5) {
    Host.Client()->HostMouseDown(mbLeft, ssLeft, X, Y);
    Host.Client()->HostMouseUp(mbLeft, 0, X, Y);
  }
  THeadlessWindowHost Host;
  TRVPrintPreview Preview;
  int ZoomChanges = 0;
};

TEST(PrintPreview, StartsAsTheControlIsMade) {
  TRVPrintPreview P;
  EXPECT_EQ(P.GetWidth(), 100);
  EXPECT_EQ(P.GetHeight(), 100);
  EXPECT_EQ(P.GetBorderStyle(), bsSingle);
  EXPECT_EQ(P.LineStep, 10);
  EXPECT_FALSE(P.RepaintOnScroll);
  EXPECT_EQ(P.GetPageNo(), 1);
  EXPECT_EQ(P.GetZoomPercent(), 100);
  EXPECT_EQ(P.GetPrevZoom(), 50);
  EXPECT_EQ(P.GetZoomMode(), rvzmFullPage);
  EXPECT_EQ(P.MarginsPen.GetStyle(), psClear);
  EXPECT_EQ(P.MarginsPen.GetColor(), TColor(0xC0C0C0));
  EXPECT_EQ(P.ShadowWidth, 4);
  EXPECT_EQ(P.PageBorderWidth, 2);
  EXPECT_EQ(P.BackgroundMargin, 20);
  EXPECT_FALSE(P.CachePageImage);
  EXPECT_FALSE(P.CanDrawContent());
  THeadlessWindowHost Host(50, 50);
  Host.Attach(&P);
  EXPECT_EQ(P.GetVSmallStep(), 1);
  EXPECT_TRUE(Host.Border);
  Host.Detach();
}

// Whole page: the outer size (client + 2 x 2 frame) less a 17-pixel arrow and the margins;
// page width: the client width less the margins; fixed percent: as set. The scrollable area
// follows the mode.
TEST(PrintPreview, ZoomOfEachModeForSeveralWindowSizes) {
  TPreviewDoc D;
  ASSERT_EQ(D.Pages, 2);
  ASSERT_EQ(D.Print.GetScreenPageWidth(), 300);
  ASSERT_EQ(D.Print.GetScreenPageHeight(), 200);
  struct TCase {
    const char* Name;
    TRVZoomMode Mode;
    int32_t Percent;  // for fixed percent
    int32_t Width, Height;
    int32_t Zoom, ZoomedWidth, ZoomedHeight, AreaWidth, AreaHeight;
  };
  const TCase Cases[] = {
      // (404 - 17 - 40) * 100 / 300 = 115.7; (304 - 57) * 100 / 200 = 123.5
      {"whole page, wide", rvzmFullPage, 0, 400, 300, 116, 348, 232, 10, 10},
      // 147 * 100 / 300 = 49 against 173.5: the width decides
      {"whole page, tall", rvzmFullPage, 0, 200, 400, 49, 147, 98, 10, 10},
      // 7 * 100 / 300 = 2: raised to the smallest zoom
      {"whole page, tiny", rvzmFullPage, 0, 60, 60, 10, 30, 20, 10, 10},
      {"page width", rvzmPageWidth, 0, 400, 300, 120, 360, 240, 10, 280},
      {"page width, wide", rvzmPageWidth, 0, 700, 300, 220, 660, 440, 10, 480},
      {"page width, narrow", rvzmPageWidth, 0, 50, 300, 10, 30, 20, 10, 60},
      {"75 percent", rvzmCustom, 75, 400, 300, 75, 225, 150, 265, 190},
      {"150 percent", rvzmCustom, 150, 400, 300, 150, 450, 300, 490, 340},
      {"150 percent, small", rvzmCustom, 150, 100, 100, 150, 450, 300, 490, 340},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPreviewWindow W(&D.Print, C.Width, C.Height);
    if (C.Mode == rvzmCustom)
      W.Preview.SetZoomPercent(C.Percent);
    else
      W.Preview.SetZoomMode(C.Mode);
    EXPECT_EQ(W.Preview.GetZoomPercent(), C.Zoom);
    EXPECT_EQ(W.Preview.GetZoomedPageWidth(), C.ZoomedWidth);
    EXPECT_EQ(W.Preview.GetZoomedPageHeight(), C.ZoomedHeight);
    EXPECT_EQ(W.Preview.GetScrollWidth(), C.AreaWidth);
    EXPECT_EQ(W.Preview.GetScrollHeight(), C.AreaHeight);
    // A new window size follows in the modes that follow it.
    W.Host.Resize(C.Width * 2, C.Height * 2);
    EXPECT_EQ(W.Preview.GetZoomPercent() != C.Zoom, C.Mode != rvzmCustom);
  }
}

TEST(PrintPreview, SetZoomAt100RemembersThePreviousZoom) {
  TPreviewDoc D;
  TPreviewWindow W(&D.Print, 400, 300);
  ASSERT_EQ(W.Preview.GetZoomPercent(), 116);
  W.Preview.SetZoomPercent(80);
  W.Preview.SetZoom(100);
  EXPECT_EQ(W.Preview.GetPrevZoom(), 80);
  W.Preview.SetZoom(100);  // 100 again: the previous zoom stays
  EXPECT_EQ(W.Preview.GetPrevZoom(), 80);
  W.Preview.SetZoom(30);
  EXPECT_EQ(W.Preview.GetPrevZoom(), 80);  // only a change to 100 sets it
  W.Preview.SetZoom(5);
  EXPECT_EQ(W.Preview.GetZoomPercent(), 10);
  // The event tells of changes only.
  const int Before = W.ZoomChanges;
  W.Preview.SetZoom(10);
  EXPECT_EQ(W.ZoomChanges, Before);
}

// A click switches between 100 % and the previous zoom (50 at first); the cursor shows what
// the next click does.
TEST(PrintPreview, TheSwitchZoomClickAndItsCursors) {
  TPreviewDoc D;
  struct TStep {
    int32_t Zoom;
    TCursor Cursor;
  };
  {
    SCOPED_TRACE("from 100 percent");
    TPreviewWindow W(&D.Print, 400, 300, rvzmCustom);
    ASSERT_EQ(W.Preview.GetZoomPercent(), 100);
    EXPECT_EQ(W.Host.Cursor, crRVZoomOut);  // to 50
    for (const TStep& S : {TStep{50, crRVZoomIn}, TStep{100, crRVZoomOut}, TStep{50, crRVZoomIn}}) {
      W.Click();
      EXPECT_EQ(W.Preview.GetZoomPercent(), S.Zoom);
      EXPECT_EQ(W.Host.Cursor, S.Cursor);
      EXPECT_EQ(W.Preview.GetZoomMode(), rvzmCustom);
    }
    EXPECT_TRUE(W.Host.HasFocus);  // a press takes the focus
  }
  {
    SCOPED_TRACE("from whole page");
    TPreviewWindow W(&D.Print, 400, 300);
    EXPECT_EQ(W.Host.Cursor, crRVZoomOut);  // 116 -> 100
    W.Click();
    EXPECT_EQ(W.Preview.GetZoomPercent(), 100);
    EXPECT_EQ(W.Preview.GetPrevZoom(), 116);
    EXPECT_EQ(W.Host.Cursor, crRVZoomIn);
    W.Click();
    EXPECT_EQ(W.Preview.GetZoomPercent(), 116);
    // A release outside the window is no click.
    W.Host.Client()->HostMouseDown(mbLeft, ssLeft, 5, 5);
    W.Host.Client()->HostMouseUp(mbLeft, 0, 500, 5);
    EXPECT_EQ(W.Preview.GetZoomPercent(), 116);
  }
}

TEST(PrintPreview, NavigationStaysWithinThePages) {
  TPreviewDoc D;
  TPreviewWindow W(&D.Print, 400, 300);
  W.Preview.LastPage();
  EXPECT_EQ(W.Preview.GetPageNo(), 2);
  W.Preview.NextPage();
  EXPECT_EQ(W.Preview.GetPageNo(), 2);
  W.Preview.PrevPage();
  W.Preview.PrevPage();
  EXPECT_EQ(W.Preview.GetPageNo(), 1);
  W.Preview.SetPageNo(7);  // taken as it is
  EXPECT_EQ(W.Preview.GetPageNo(), 7);
  // Without a formatted print component nothing goes beyond page 1.
  TRVPrintPreview Empty;
  Empty.NextPage();
  Empty.LastPage();
  EXPECT_EQ(Empty.GetPageNo(), 1);
  TRVPrint Unformatted(&D.Printer);
  Empty.SetRVPrint(&Unformatted);
  Empty.LastPage();
  EXPECT_EQ(Empty.GetPageNo(), 1);
}

// The picture of a page: the background, the shadow, the page drawn by the print component
// (its white fill first), the border and the margins frame, each where the zoom and the
// scroll position put them.
TEST(PrintPreview, PagePlacementShadowBorderAndMarginsOnTheMetafileCanvas) {
  TPreviewDoc D;
  const std::string Background = Rgb(ColorToRGB(clBtnShadow)), Shadow = Rgb(ColorToRGB(cl3DDkShadow)),
                    Border = Rgb(ColorToRGB(clHighlight));
  struct TCase {
    const char* Name;
    int32_t Zoom, HPos, VPos;
    bool Margins;
    int32_t ShadowWidth;
    std::vector<std::string> Ops;
  };
  const TCase Cases[] = {
      // 150 x 100 centred in 400 x 300; the frame (19 of 300 and 200 pixels) scaled: 9.5 -> 10.
      {"centred",
       50,
       0,
       0,
       true,
       4,
       {"fill " + Background + " 0,0,400,300", "fill " + Shadow + " 129,104,279,204", "fill FFFFFF 125,100,275,200",
        "fill FFFFFF 19,19,281,181", "rect " + Border + "/w2 125,100,275,200", "rect C0C0C0/dot 135,110,266,191"}},
      // 600 x 400 in an area of 640 x 440, scrolled by 100 and 50.
      {"scrolled",
       200,
       100,
       50,
       false,
       0,
       {"fill " + Background + " 0,0,400,300", "fill FFFFFF -80,-30,520,370", "fill FFFFFF 19,19,281,181",
        "rect " + Border + "/w2 -80,-30,520,370"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPreviewWindow W(&D.Print, 400, 300);
    W.Preview.SetZoomPercent(C.Zoom);
    W.Preview.ShadowWidth = C.ShadowWidth;
    if (C.Margins) W.Preview.MarginsPen.SetStyle(psDot);
    W.Preview.SetHPos(C.HPos);
    W.Preview.SetVPos(C.VPos, false);
    std::vector<std::string> Ops = Record([&](TCanvas& Canvas) { W.Preview.PaintTo(Canvas); });
    // The page's own drawing lies between the white fill and the border: its text, and the
    // fill of its print area in the page's own units (the mapping scales them).
    std::vector<std::string> Frame;
    for (const std::string& Op : Ops)
      if (Op.rfind("fill ", 0) == 0 || Op.rfind("rect ", 0) == 0) Frame.push_back(Op);
    EXPECT_EQ(JoinOps(Frame), JoinOps(C.Ops));
  }
}

// A page that cannot be drawn: the failure comes out of Paint with the canvas as it was, the
// window shows the error instead, and the next paint after the cause is gone shows the page.
TEST(PrintPreview, AFailingDrawingReleasesItsBitmapAndLeavesTheCanvasAsItWas) {
  TPreviewDoc D;
  TPreviewWindow W(&D.Print, 400, 300);
  W.Preview.SetZoomPercent(50);
  TRVStyle* Style = D.Print.Data().Style;
  D.Print.Data().Style = nullptr;
  TRasterCanvas Target(400, 300, TDeviceCaps::ForResolution(96, 400, 300));
  Target.Brush().SetColor(clBlue);
  Target.FillRect(TRect{0, 0, 400, 300});
  const int32_t Level = Target.SaveDC();
  Target.RestoreDC(Level);
  const TRect Clip = Target.GetClipBox();
  EXPECT_THROW(W.Preview.Paint(Target), EViruZoviError);
  EXPECT_EQ(Target.SaveDC(), Level);
  Target.RestoreDC(Level);
  EXPECT_EQ(Target.GetClipBox(), Clip);
  EXPECT_EQ(Target.GetMapMode(), uint32_t(MM_TEXT));
  // Nothing of the half-drawn picture reached the target.
  EXPECT_EQ(Target.GetDevicePixel(200, 150), ColorToRGB(clBlue));
  EXPECT_THROW(W.Preview.PaintTo(Target), EViruZoviError);
  EXPECT_EQ(Target.GetClipBox(), Clip);

  W.Host.Invalidate();
  W.Host.Update();
  int Red = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 200; ++X) Red += testing::Distance(W.Host.Canvas().GetDevicePixel(X, Y), 0x0000FF) < 64;
  EXPECT_GT(Red, 20);  // "Error:..." in red

  D.Print.Data().Style = Style;
  W.Host.Invalidate();
  W.Host.Update();
  EXPECT_EQ(W.Host.Canvas().GetDevicePixel(200, 150), TColorRef(0xFFFFFF));  // the page
  EXPECT_EQ(W.Host.Canvas().GetDevicePixel(5, 5), ColorToRGB(clBtnShadow));
}

TEST(PrintPreview, TheCachedPictureIsMadeAgainOnlyWhenItsKeyChanges) {
  TPreviewDoc D;
  TPreviewWindow W(&D.Print, 400, 300);
  W.Preview.CachePageImage = true;
  W.Preview.SetZoomPercent(50);
  auto Paint = [&] {
    W.Host.Invalidate();
    W.Host.Update();
  };
  Paint();
  EXPECT_EQ(W.Preview.CachedPictureRecordings(), 1);
  Paint();
  EXPECT_EQ(W.Preview.CachedPictureRecordings(), 1);
  W.Preview.SetPageNo(2);
  Paint();
  EXPECT_EQ(W.Preview.CachedPictureRecordings(), 2);
  W.Preview.SetZoomPercent(60);
  Paint();
  EXPECT_EQ(W.Preview.CachedPictureRecordings(), 3);
  D.Print.FormatPages();
  Paint();
  EXPECT_EQ(W.Preview.CachedPictureRecordings(), 4);
  // The picture shows what the page drawn directly shows.
  W.Preview.SetPageNo(1);
  W.Preview.SetZoomPercent(50);
  Paint();
  TRasterCanvas Cached(400, 300, TDeviceCaps::ForResolution(96, 400, 300));
  W.Preview.PaintTo(Cached);
  W.Preview.CachePageImage = false;
  TRasterCanvas Direct(400, 300, TDeviceCaps::ForResolution(96, 400, 300));
  W.Preview.PaintTo(Direct);
  int Different = 0;
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < 400; ++X)
      Different += testing::Distance(Cached.GetDevicePixel(X, Y), Direct.GetDevicePixel(X, Y)) > 64;
  EXPECT_LT(Different, 40);
}

TEST(PrintPreview, LetsGoOfAPrintComponentThatIsDestroyed) {
  TPreviewDoc D;
  THeadlessWindowHost Host(400, 300);
  TRVPrintPreview Preview;
  Host.Attach(&Preview);
  {
    TRecordingPrinter Printer(TDeviceCaps::ForResolution(96, 300, 200));
    TRVPrint Print(&Printer);
    Print.AssignSource(*D.Doc.Data, *D.Doc.Style, 0, 0, 0, 0);
    Print.FormatPages();
    Preview.SetRVPrint(&Print);
    EXPECT_TRUE(Preview.CanDrawContent());
  }
  EXPECT_EQ(Preview.GetRVPrint(), nullptr);
  Host.Invalidate();
  Host.Update();  // only the background
  EXPECT_EQ(Host.Canvas().GetDevicePixel(200, 150), ColorToRGB(clBtnShadow));
  Host.Detach();
}

// The page a user sees at 100 % is the page the printer gets, pixel for pixel, and the page
// of the PDF made from it, within the rasterisers' anti-aliasing.
class PrintPreviewPage : public testing::TPdfTest {};

TEST_F(PrintPreviewPage, EqualsThePrintedPageAndThePdfPage) {
  TRVStyle Style;
  TViruZovi Viewer;
  Viewer.SetStyle(&Style);
  ASSERT_TRUE(
      Viewer.LoadRVF(std::filesystem::path(QUILLAMY_TEST_DATA) / ".." / ".." / "samples" / "styles-and-lists.rvf"));
  THeadlessWindowHost ViewerHost(600, 400);
  ViewerHost.Attach(&Viewer);

  TPDFDocument Pdf;
  Pdf.SetFileName("page.pdf");
  Pdf.SetResolution(96);
  Pdf.BeginDoc();
  TPDFPage& PdfPage = *Pdf.CurrentPage();
  // Whole pixels at 96 dpi (points divisible by 3), so that the rendered page has no
  // fraction of a pixel at its bottom to shift it by.
  PdfPage.SetUserSize(594, 840);
  const int32_t W = PdfPage.Width(), H = PdfPage.Height();
  TRecordingPrinter Printer(TDeviceCaps::ForResolution(96, W, H));
  TRVPrint Print(&Printer);
  Print.AssignSource(*Viewer.RVData(), Style, Viewer.LeftMargin, Viewer.RightMargin, Viewer.TopMargin,
                     Viewer.BottomMargin);
  ASSERT_GE(Print.FormatPages(), 1);
  Print.PrintPages(1, 1, "page", 1, true);
  ASSERT_EQ(Printer.Pages().size(), 1u);
  const TMetafile& Printed = *Printer.Pages()[0];
  TRasterCanvas PrintedRaster(W, H, TDeviceCaps::ForResolution(96, W, H));
  PrintedRaster.Draw(0, 0, Printed);

  THeadlessWindowHost Host(W + 100, H + 100);
  TRVPrintPreview Preview;
  Preview.SetRVPrint(&Print);
  Host.Attach(&Preview);
  Preview.SetZoomPercent(100);
  Host.Update();
  const TRect Page = Preview.GetPageRect();
  ASSERT_EQ(Page.Width(), W);
  ASSERT_EQ(Page.Height(), H);

  TEMWParser Parser(PdfPage);
  Parser.LoadMetafile(Printed);
  Parser.Execute();
  Pdf.EndDoc();
  ExpectQpdfClean(Path("page.pdf"));
  ASSERT_EQ(testing::RunTool("pdftoppm -r 96 -singlefile " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const testing::TImage Rendered = testing::ReadPpm(Path("page.ppm"));
  ASSERT_GE(Rendered.Width, W);
  ASSERT_GE(Rendered.Height, H);

  // Inside the border (two pixels wide, half of it over the page's edge).
  int Ink = 0, FromPrinter = 0, FromPdf = 0;
  for (int32_t Y = 2; Y < H - 2; ++Y)
    for (int32_t X = 2; X < W - 2; ++X) {
      const TColorRef Shown = Host.Canvas().GetDevicePixel(Page.Left + X, Page.Top + Y);
      Ink += Shown != 0xFFFFFF;
      FromPrinter += Shown != PrintedRaster.GetDevicePixel(X, Y);
      FromPdf += testing::Distance(Shown, Rendered.At(X, Y)) > 96;
    }
  EXPECT_GT(Ink, 2000);
  EXPECT_EQ(FromPrinter, 0);

  // Glyph edges are shaded differently by the two rasterisers; a misplaced line or run would
  // differ in thousands of pixels.
  EXPECT_LT(FromPdf, Ink / 20) << Ink;
  Host.Detach();
  ViewerHost.Detach();
}

}  // namespace
}  // namespace quillamy::test
