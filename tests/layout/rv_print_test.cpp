// The print component against a recording printer: copies, collation, page ranges, failures,
// margins in millimetres and the format counter.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/rv_print.h"
#include "layout_test_doc.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy::test {
namespace {

class TFakePrinter : public TRVPrinter {
 public:
  TCanvas* CreateCanvas() override { return &Canvas_; }
  void DoneCanvas(TCanvas*) override { ++CanvasesDone; }
  int32_t PageWidth() override { return 300; }
  int32_t PageHeight() override { return 200; }
  int32_t PhysicalOffsetX() override { return OffsetX; }
  TCanvas& Canvas() override { return Canvas_; }
  void SetTitle(const std::string& Title) override { this->Title = Title; }
  int GetCopies() override { return Copies; }
  void SetCopies(int Value) override {
    Copies = Value;
    Log += "copies" + std::to_string(Value) + " ";
  }
  bool CanMakeCopies() override { return DriverCopies; }
  void BeginDoc() override { Log += "begin "; }
  void NewPage() override { Log += "new "; }
  void EndDoc() override { Log += "end "; }
  void Abort() override { Log += "abort "; }

  std::string Log, Title;
  int Copies = 1, CanvasesDone = 0, OffsetX = 0;
  bool DriverCopies = false;

 private:
  TMeasuringCanvas Canvas_{TDeviceCaps::ForResolution(96)};
};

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
  TFakePrinter Printer;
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
    EXPECT_GE(D.Printer.CanvasesDone, 1);
    D.Print.Print("Doc", 2, C.Collate);
    EXPECT_EQ(D.Printer.Log, C.Log);
    EXPECT_EQ(D.Printer.Title, "Doc");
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
}

TEST(PrintComponent, AFailedPageGivesTheCanvasItsClipBack) {
  TPrintDoc D;
  D.Print.ClipMargins = true;
  D.Print.FormatPages();
  D.Doc.Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, TRVTextDrawStates, bool&) { throw std::runtime_error("bad"); };
  TCanvas& C = D.Printer.Canvas();
  const int32_t Before = C.SaveDC();
  C.RestoreDC(Before);
  EXPECT_THROW(D.Print.DrawPage(1, C, false), std::runtime_error);
  EXPECT_EQ(C.SaveDC(), Before);
}

TEST(PrintComponent, MarginsInMillimetres) {
  TPrintDoc D;
  D.Printer.OffsetX = 5;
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

}  // namespace
}  // namespace quillamy::test
