// Page breaking and page drawing through the report helper, on the fixed-advance canvas of the
// layout tests: 10 characters per 120-pixel line, lines 23 pixels tall at 96 dpi.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "layout/rv_report_helper.h"
#include "layout/rv_viewer.h"
#include "layout_test_doc.h"
#include "model/rv_background.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/measuring_canvas.h"
#include "tests/model/marker_list_bytes.h"

namespace quillamy::test {
namespace {

constexpr int32_t LineWidth = 120;

struct TReport {
  TReport() {
    TReportViruZovi& V = Helper.GetViruZovi();
    V.Style = Style.get();
    V.LeftMargin = V.RightMargin = 0;
  }
  TReportRVData& Data() { return Helper.GetViruZovi().RVData(); }
  // Paragraph style with the options given; its number.
  int Para(TRVParaOptions Options) {
    TParaInfo* P = Style->ParaStyles().Add();
    P->Options = Options;
    return Style->ParaStyles().Count() - 1;
  }
  // A paragraph of Lines lines of nine-character words.
  void Lines(int Count, int ParaNo = 0, int StyleNo = 0) {
    std::string Text;
    for (int I = 0; I < Count; ++I) Text += I ? " aaaaaaaaa" : "aaaaaaaaa";
    Data().AddTextRaw(Text, StyleNo, ParaNo, 0);
  }
  // A one-line item of a numbered list: its marker and then its text.
  void ListItem() {
    if (Style->ListStyles().Count() == 0) {
      TRVListLevel* V = Style->ListStyles().Add()->Levels().Add();
      V->ListType = rvlstDecimal;
      V->LeftIndent = V->FirstIndent = 24;
      V->MarkerIndent = 0;
    }
    Data().AddTextRaw("aaaa", 0, 0, 0);
    Data().SetListMarker(Data().GetItemCount() - 1, 0, 0, 1, 0, false);
  }
  void BreakBeforeLast() { Data().GetItem(Data().GetItemCount() - 1)->ItemOptions |= rvifPageBreakBefore; }
  // Page starts: "first draw item" and "/part" for a page that starts with a part.
  std::string Paginate(int32_t PageHeight) {
    Helper.Init(Canvas, LineWidth);
    while (Helper.FormatNextPage(PageHeight)) {
    }
    std::ostringstream S;
    for (int I = 0; I < Data().Pages.Count(); ++I) {
      const TRVPageInfo& P = Data().Pages[I];
      S << (I ? " " : "") << P.StartDrawItemNo;
      if (P.StartPart > 0) S << "/" << P.StartPart;
    }
    return S.str();
  }
  std::unique_ptr<TRVStyle> Style = MakeLayoutStyle();
  TMeasuringCanvas Canvas{TDeviceCaps::ForResolution(96)};
  TRVReportHelper Helper;
};

void AddPicture(TReport& R, int32_t Width, int32_t Height, int32_t MinHeightOnPage) {
  auto P = TRVGraphicItemInfo::CreateWithGraphic(&R.Data(), std::make_unique<TBitmap>(Width, Height), rvvaBaseline);
  P->MinHeightOnPage = MinHeightOnPage;
  R.Data().AddItem(std::string(), std::move(P));
}

TEST(Pagination, PageStartsOfTheBreakingCases) {
  struct TCase {
    const char* Name;
    int32_t PageHeight;
    std::function<void(TReport&)> Build;
    const char* Pages;
  };
  const std::vector<TCase> Cases = {
      {"four lines a page", 100,
       [](TReport& R) {
         for (int I = 0; I < 10; ++I) R.Lines(1);
       },
       "0 4 8"},
      {"a page holds exactly its lines", 92,
       [](TReport& R) {
         for (int I = 0; I < 5; ++I) R.Lines(1);
       },
       "0 4"},
      {"lines kept together move whole", 100,
       [](TReport& R) {
         R.Lines(1);
         R.Lines(1);
         R.Lines(1);
         R.Lines(3, R.Para(rvpaoKeepLinesTogether));
       },
       "0 3"},
      {"lines kept together at a page start are cut where they overflow", 100,
       [](TReport& R) { R.Lines(6, R.Para(rvpaoKeepLinesTogether)); }, "0 4"},
      {"a heading kept with the next paragraph moves with it", 100,
       [](TReport& R) {
         R.Lines(3);
         R.Lines(1, R.Para(rvpaoKeepWithNext));
         R.Lines(2);
       },
       "0 3"},
      {"a chain of kept paragraphs that would empty the page breaks at the keep start", 100,
       [](TReport& R) {
         const int Keep = R.Para(rvpaoKeepWithNext);
         for (int I = 0; I < 4; ++I) R.Lines(1, Keep);
         R.Lines(2);
       },
       "0 4"},
      {"a page break before a paragraph in the middle of a page", 1000,
       [](TReport& R) {
         R.Lines(2);
         R.Lines(1);
         R.BreakBeforeLast();
         R.Lines(1);
       },
       "0 2"},
      {"a page break before the first line of a page adds no page", 92,
       [](TReport& R) {
         for (int I = 0; I < 4; ++I) R.Lines(1);
         R.Lines(1);
         R.BreakBeforeLast();
         R.Lines(1);
       },
       "0 4"},
      {"a first line taller than the page stays and overflows", 30,
       [](TReport& R) {
         R.Data().AddTextRaw("aaaa", 3, 0, 0);
         R.Lines(1);
         R.Lines(1);
       },
       "0 1 2"},
      {"a picture three pages tall is split into three parts", 100, [](TReport& R) { AddPicture(R, 50, 270, 10); },
       "0/1 0/2 0/3"},
      {"a picture that may not be split overflows its own page", 100,
       [](TReport& R) {
         R.Lines(1);
         AddPicture(R, 50, 270, 0);
         R.Lines(1);
       },
       "0 1 2"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TReport R;
    C.Build(R);
    EXPECT_EQ(R.Paginate(C.PageHeight), C.Pages);
  }
}

// Draws the pages and collects the hyperlink rectangles per page.
std::vector<std::string> LinksPerPage(TReport& R) {
  std::vector<std::string> Pages;
  std::string* Current = nullptr;
  R.Helper.OnDrawHyperlink = [&](TRVReportHelper*, TCustomRVData* Data, int ItemNo, const TRect& Rect) {
    EXPECT_EQ(Data, &R.Data());
    std::ostringstream S;
    S << ItemNo << "@" << Rect.Left << "," << Rect.Top << "," << Rect.Right << "," << Rect.Bottom << " ";
    *Current += S.str();
  };
  TBitmap Page(200, 200);
  for (int P = 1; P <= R.Helper.GetPagesCount(); ++P) {
    Current = &Pages.emplace_back();
    R.Helper.DrawPage(P, Page.Canvas(), false, 100);
  }
  return Pages;
}

// A list marker is the first draw item of its line: wherever the page ends, a page starts
// with the marker and never with the text beside it.
TEST(Pagination, AListMarkerStaysOnThePageOfItsLine) {
  int MarkerStarts = 0;
  for (int32_t PageHeight = 30; PageHeight <= 160; PageHeight += 7) {
    SCOPED_TRACE(PageHeight);
    TReport R;
    R.Lines(2);
    for (int I = 0; I < 12; ++I) R.ListItem();
    R.Paginate(PageHeight);
    ASSERT_GT(R.Data().Pages.Count(), 1);
    for (int P = 0; P < R.Data().Pages.Count(); ++P) {
      const int First = R.Data().Pages[P].StartDrawItemNo;
      EXPECT_TRUE(R.Data().DrawItems[First]->FromNewLine) << "page " << P + 1 << " starts at " << First;
      if (dynamic_cast<const TRVMarkerItemInfo*>(R.Data().GetItem(R.Data().DrawItems[First]->ItemNo))) ++MarkerStarts;
    }
  }
  EXPECT_GT(MarkerStarts, 10);
}

TEST(Pagination, MirroredMarginsMoveEvenPages) {
  TReport R;
  for (int I = 0; I < 3; ++I) R.Data().AddTextRaw("link", 2, 0, 0);
  EXPECT_EQ(R.Paginate(23), "0 1 2");
  R.Data().PrnLeft = 10;
  R.Data().MirroredLeft = 30;
  R.Data().MirrorMargins = true;
  EXPECT_EQ(LinksPerPage(R), (std::vector<std::string>{"0@10,0,58,23 ", "1@30,0,78,23 ", "2@10,0,58,23 "}));
}

TEST(Pagination, EachPartOfASplitPictureIsDrawnAtItsPageTop) {
  TReport R;
  R.Helper.GetViruZovi().Color = clWhite;
  AddPicture(R, 50, 270, 10);  // black
  EXPECT_EQ(R.Paginate(100), "0/1 0/2 0/3");
  // Rows of column 20 that are black on each page: the parts are 100, 100 and 70 rows.
  for (int P = 1; P <= 3; ++P) {
    SCOPED_TRACE(P);
    TBitmap Page(120, 120);
    Page.Canvas().Brush().SetColor(clWhite);
    Page.Canvas().FillRect(TRect{0, 0, 120, 120});
    R.Helper.DrawPage(P, Page.Canvas(), false, 100);
    int Black = 0, FirstBlack = -1;
    for (int Y = 0; Y < 120; ++Y)
      if (Page.GetPixel(20, Y) == clBlack) {
        if (FirstBlack < 0) FirstBlack = Y;
        ++Black;
      }
    EXPECT_LE(FirstBlack, 1);
    EXPECT_EQ(Black, P < 3 ? 100 : 70);
  }
}

// A picture larger than the page's text area (120 wide, 100 high once the caller gives the page
// height) is laid out and drawn scaled down to fit it, less its spacing of 1 on each side,
// keeping its proportions, whole on one page; one that fits, or one made to be split over
// pages, keeps its size.
TEST(Pagination, APictureLargerThanThePageIsFittedWholeOnOnePage) {
  struct TCase {
    const char* Name;
    int32_t Width, Height, MinHeightOnPage;
    const char* Pages;
    int32_t BlackWidth, BlackHeight;  // on page 1
  };
  const std::vector<TCase> Cases = {
      {"taller than the page", 50, 270, 0, "0", 18, 98},         {"wider than the page", 300, 100, 0, "0", 118, 39},
      {"larger both ways", 1000, 2000, 0, "0", 49, 98},          {"fits", 50, 50, 0, "0", 50, 50},
      {"made to be split", 50, 270, 10, "0/1 0/2 0/3", 50, 100},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TReport R;
    R.Helper.GetViruZovi().Color = clWhite;
    R.Data().PictureHeight = 100;
    AddPicture(R, C.Width, C.Height, C.MinHeightOnPage);
    EXPECT_EQ(R.Paginate(100), C.Pages);
    TBitmap Page(140, 140);
    Page.Canvas().Brush().SetColor(clWhite);
    Page.Canvas().FillRect(TRect{0, 0, 140, 140});
    R.Helper.DrawPage(1, Page.Canvas(), false, 100);
    int32_t Width = 0, Height = 0;
    for (int X = 0; X < 140; ++X) Width += Page.GetPixel(X, 5) == clBlack;
    for (int Y = 0; Y < 140; ++Y) Height += Page.GetPixel(5, Y) == clBlack;
    EXPECT_EQ(Width, C.BlackWidth);
    EXPECT_EQ(Height, C.BlackHeight);
  }
}

// The paragraph's background follows what the page draws: a part at the top of a page sits
// below the top band and the paragraph's space before, and the line after the picture's last
// part comes right under that part.
TEST(Pagination, AParagraphBackgroundStaysWithTheSplitPartsOfItsPicture) {
  TReport R;
  TReportViruZovi& V = R.Helper.GetViruZovi();
  V.Color = clWhite;
  V.TopMargin = 5;
  TParaInfo& Para = *R.Style->ParaStyles().GetItem(0);
  Para.SpaceBefore = 10;
  Para.Background().Color = clYellow;
  R.Style->TextStyles().GetItem(2)->Color = clRed;
  AddPicture(R, 50, 270, 10);                  // black
  R.Data().AddTextRaw("aaaaaaaaa", 2, -1, 0);  // a hyperlink too wide for the picture's line
  R.Paginate(100);
  const int Pages = R.Helper.GetPagesCount();
  ASSERT_GE(Pages, 3);
  const auto& Parts = dynamic_cast<const TRVMultiDrawItemInfo&>(*R.Data().DrawItems[0]).Parts;
  ASSERT_EQ(static_cast<int>(Parts.size()), Pages);
  const int32_t PartTop = 5 + 10;
  TRect Link;
  int LinkPage = 0;
  R.Helper.OnDrawHyperlink = [&](TRVReportHelper*, TCustomRVData*, int, const TRect& Rect) { Link = Rect; };
  for (int P = 1; P <= Pages; ++P) {
    SCOPED_TRACE(P);
    TBitmap Page(120, 130);
    Page.Canvas().Brush().SetColor(clBlue);
    Page.Canvas().FillRect(TRect{0, 0, 120, 130});
    Link = TRect{};
    R.Helper.DrawPage(P, Page.Canvas(), false, 100);
    if (!Link.IsEmpty()) LinkPage = P;
    // Rows of the picture (column 20) and of the paragraph's background (column 115).
    int FirstBlack = -1, FirstYellow = -1, LastYellow = -1;
    for (int Y = 0; Y < 130; ++Y) {
      if (FirstBlack < 0 && Page.GetPixel(20, Y) == clBlack) FirstBlack = Y;
      if (Page.GetPixel(115, Y) == clYellow) {
        if (FirstYellow < 0) FirstYellow = Y;
        LastYellow = Y;
      }
    }
    // The picture keeps its one pixel of spacing inside the part.
    EXPECT_EQ(FirstBlack, PartTop + 1);
    EXPECT_EQ(FirstYellow, PartTop);
    const int32_t PartBottom = PartTop + Parts[static_cast<size_t>(P - 1)]->Height;
    // A paragraph background covers its rectangle's bottom edge too.
    if (P < Pages) {
      EXPECT_EQ(LastYellow, PartBottom);
    } else {
      // The line is placed from the document Y after the part, right under it.
      EXPECT_EQ(Link.Top, PartBottom);
      EXPECT_EQ(Link.Bottom - Link.Top, 23);
      EXPECT_EQ(LastYellow, Link.Bottom);
    }
  }
  EXPECT_EQ(LinkPage, Pages);
}

TEST(Pagination, PageNumbersOutsideThePaginationAreRefused) {
  TReport R;
  R.Lines(1);
  R.Lines(1);
  EXPECT_EQ(R.Paginate(23), "0 1");
  for (int Bad : {0, -1, 3}) {
    try {
      R.Data().CheckPageNo(Bad);
      ADD_FAILURE() << Bad;
    } catch (const EViruZoviError& E) {
      EXPECT_STREQ(E.what(), "Invalid page number is specified for printing");
    }
  }
  EXPECT_NO_THROW(R.Data().CheckPageNo(2));
}

TEST(ReportHelper, EmptyAndOneLineDocuments) {
  TReport Empty;
  Empty.Helper.Init(Empty.Canvas, LineWidth);
  EXPECT_FALSE(Empty.Helper.FormatNextPage(100));
  EXPECT_EQ(Empty.Helper.GetPagesCount(), 0);
  TBitmap Page(50, 50);
  EXPECT_NO_THROW(Empty.Helper.DrawPage(1, Page.Canvas(), false, 100));

  TReport One;
  One.Lines(1);
  One.Helper.Init(One.Canvas, LineWidth);
  EXPECT_TRUE(One.Helper.FormatNextPage(100));
  EXPECT_FALSE(One.Helper.FormatNextPage(100));
  EXPECT_EQ(One.Helper.GetPagesCount(), 1);
  EXPECT_EQ(One.Helper.LastPageEnd(), 23);
  // A second Init starts a fresh pagination and takes the next format number.
  const int Counter = One.Helper.FormatCounter();
  One.Helper.Init(One.Canvas, LineWidth);
  EXPECT_EQ(One.Helper.FormatCounter(), Counter + 1);
  EXPECT_EQ(One.Helper.GetPagesCount(), 0);
  EXPECT_TRUE(One.Helper.FormatNextPage(100));
}

TEST(ReportHelper, MarginsAtTheEndsOfTheRangeLeaveOnePixelOfText) {
  // A layout record may carry any margins: the text width never wraps or turns into "no limit".
  struct TCase {
    int32_t Left, Right, TextWidth;
  } Cases[] = {{INT32_MAX, INT32_MAX, 1},
               {INT32_MIN, INT32_MIN, INT32_MAX},
               {INT32_MAX, INT32_MIN, LineWidth + 1},
               {LineWidth, 0, 1},
               {10, 20, LineWidth - 30}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Left << " " << C.Right);
    TReport R;
    R.Lines(1);
    R.Helper.GetViruZovi().LeftMargin = C.Left;
    R.Helper.GetViruZovi().RightMargin = C.Right;
    try {
      R.Helper.Init(R.Canvas, LineWidth);
    } catch (const EIntOverflow&) {
      // Margins this far out overflow the checked sums of the layout after: refused, never wrapped.
    }
    EXPECT_EQ(R.Helper.GetViruZovi().MaxTextWidth, C.TextWidth);
  }
}

TEST(ReportHelper, AWrappedHyperlinkIsReportedOncePerLine) {
  TReport R;
  R.Data().AddTextRaw("ab ", 0, 0, 0);
  R.Data().AddTextRaw("link linklink", 2, -1, 0);
  R.Data().AddTextRaw("zz", 0, 0, 0);
  EXPECT_EQ(R.Paginate(1000), "0");
  // "ab link" on the first line (the space at the wrap absorbed), "linklink" on the second.
  EXPECT_EQ(LinksPerPage(R), (std::vector<std::string>{"1@36,0,84,23 1@0,23,96,46 "}));
}

// Paginates for 100-pixel pages and draws page 1 over a blue 200 x 200 canvas.
void DrawOnePageOnBlue(TReport& R, TBitmap& Page) {
  R.Paginate(100);
  Page.Canvas().Brush().SetColor(clBlue);
  Page.Canvas().FillRect(TRect{0, 0, 200, 200});
  R.Helper.DrawPage(1, Page.Canvas(), false, 100);
}

TEST(ReportHelper, PageBackgroundFollowsTheColourMode) {
  struct TCase {
    TColor Color;
    TRVColorMode Mode;
    TColor Expected;
  };
  // System colours become what a printer shows of them, then grey.
  for (const TCase& C :
       {TCase{clYellow, rvcmColor, clYellow}, TCase{clYellow, rvcmBlackAndWhite, clWhite},
        TCase{clYellow, rvcmBlackOnWhite, clWhite}, TCase{clYellow, rvcmPrinterColor, clYellow},
        TCase{clYellow, rvcmGrayScale, RGB(227, 227, 227)}, TCase{clBtnFace, rvcmPrinterColor, RGB(192, 192, 192)},
        TCase{clBtnFace, rvcmGrayScale, RGB(192, 192, 192)}, TCase{clBtnFace, rvcmColor, clBtnFace}}) {
    TReport R;
    R.Helper.GetViruZovi().Color = C.Color;
    R.Helper.PrintableData().ColorMode = C.Mode;
    R.Lines(1);
    TBitmap Page(200, 200);
    DrawOnePageOnBlue(R, Page);
    EXPECT_EQ(ColorToRGB(Page.GetPixel(110, 90)), ColorToRGB(C.Expected)) << C.Color << " " << int(C.Mode);
    // Outside the page width the canvas is untouched.
    EXPECT_EQ(Page.GetPixel(150, 90), clBlue);
  }
}

// Checkpoints on a page: reported where their items start on it, and marked by the style sheet
// when the document shows checkpoints; a part continued from the page before has none.
TEST(ReportHelper, CheckpointsAreReportedAndMarkedOnTheirPages) {
  for (bool Show : {false, true}) {
    SCOPED_TRACE(Show);
    TReport R;
    R.Helper.GetViruZovi().TopMargin = 5;
    R.Data().AddCheckpoint("picture", true, 0);
    AddPicture(R, 50, 200, 10);
    R.Data().AddCheckpoint("line", false, 0);
    R.Lines(1);
    if (Show) R.Helper.GetViruZovi().Options |= rvoShowCheckpoints;
    // Parts of 95, 95 and 10 rows under a top band of 5; the line follows the last part.
    ASSERT_EQ(R.Paginate(100), "0/1 0/2 0/3");
    R.Data().PrnLeft = 7;
    std::vector<std::string> Reported, Marked;
    R.Helper.OnDrawCheckpoint = [&](TRVReportHelper*, TCustomRVData* Data, int ItemNo, int X, int Y) {
      EXPECT_EQ(Data, &R.Data());
      Reported.back() += std::to_string(ItemNo) + "@" + std::to_string(X) + "," + std::to_string(Y) + " ";
    };
    R.Style->OnDrawCheckpoint = [&](TRVStyle*, TCanvas&, int32_t X, int32_t Y, int32_t ItemNo, int32_t XShift,
                                    bool RaiseEvent, TObject*, bool& DoDefault) {
      Marked.back() += std::to_string(ItemNo) + "@" + std::to_string(X) + "," + std::to_string(Y) +
                       (RaiseEvent ? "!" : "") + "/" + std::to_string(XShift) + " ";
      DoDefault = false;
    };
    for (int P = 1; P <= 3; ++P) {
      Reported.emplace_back();
      Marked.emplace_back();
      TBitmap Page(200, 200);
      R.Helper.DrawPage(P, Page.Canvas(), false, 100);
    }
    EXPECT_EQ(Reported, (std::vector<std::string>{"0@7,5 ", "", "1@7,15 "}));
    if (Show)
      EXPECT_EQ(Marked, (std::vector<std::string>{"0@7,5!/0 ", "", "1@7,15/0 "}));
    else
      EXPECT_EQ(Marked, (std::vector<std::string>{"", "", ""}));
  }
}

TEST(ReportHelper, ABackgroundPictureIsTiledOverThePage) {
  for (TBackgroundStyle Style : {bsTiled, bsTiledAndScrolled}) {
    TReport R;
    TRVBackground& Back = R.Helper.GetViruZovi().Background;
    auto Tile = std::make_unique<TBitmap>(10, 10);
    Tile->Canvas().Brush().SetColor(clRed);
    Tile->Canvas().FillRect(TRect{0, 0, 10, 10});
    Back.AssignImage(std::move(Tile), &R.Data());
    Back.Style = Style;
    R.Lines(1);
    TBitmap Page(200, 200);
    DrawOnePageOnBlue(R, Page);
    EXPECT_EQ(Page.GetPixel(3, 95), clRed);
    EXPECT_EQ(Page.GetPixel(115, 50), clRed);
    EXPECT_EQ(Page.GetPixel(150, 50), clBlue);
    EXPECT_EQ(Page.GetPixel(50, 150), clBlue);
    // Drawing leaves the background's style alone.
    EXPECT_EQ(Back.Style, Style);
  }
}

TEST(ReportHelper, APageThatStartsWithAPartTellsWhereInThePicture) {
  TReport R;
  AddPicture(R, 50, 270, 10);
  EXPECT_EQ(R.Paginate(100), "0/1 0/2 0/3");
  std::vector<int> Infos;
  for (int Page = 1; Page <= 3; ++Page) {
    int ItemNo = -1, Offset = -1, PartInfo = -2;
    R.Helper.GetFirstItemOnPage(Page, ItemNo, Offset, PartInfo);
    EXPECT_EQ(ItemNo, 0);
    EXPECT_EQ(Offset, 0);
    Infos.push_back(PartInfo);
  }
  EXPECT_EQ(Infos, (std::vector<int>{0, 100, 200}));
}

TEST(ReportHelper, EachPageMayHaveItsOwnHeight) {
  // The second page is twice as tall: what is left of a picture split over pages (170 of its
  // 270 rows) fits on it, so there is no third page.
  TReport R;
  AddPicture(R, 50, 270, 10);
  R.Helper.Init(R.Canvas, LineWidth);
  EXPECT_TRUE(R.Helper.FormatNextPage(100));
  EXPECT_TRUE(R.Helper.FormatNextPage(200));
  EXPECT_FALSE(R.Helper.FormatNextPage(200));
  ASSERT_EQ(R.Helper.GetPagesCount(), 2);
  EXPECT_EQ(R.Data().Pages[1].StartPart, 2);
  EXPECT_EQ(R.Helper.LastPageEnd(), 170);
}

TEST(ReportHelper, ADocumentChangedAfterInitHasNoPagesUntilTheNextInit) {
  struct TCase {
    const char* Name;
    std::function<void(TReport&)> Change;
  };
  const std::vector<TCase> Cases = {
      {"a line added", [](TReport& R) { R.Lines(1); }},
      {"the document cleared", [](TReport& R) { R.Data().Clear(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TReport R;
    R.Helper.GetViruZovi().Color = clYellow;
    for (int I = 0; I < 6; ++I) R.Lines(1);
    EXPECT_EQ(R.Paginate(100), "0 4");
    const uint64_t Generation = R.Helper.GetPagesGeneration();
    C.Change(R);
    EXPECT_EQ(R.Helper.GetPagesCount(), 0);
    EXPECT_FALSE(R.Helper.GetReady());
    EXPECT_FALSE(R.Helper.FormatNextPage(100));
    EXPECT_NE(R.Helper.GetPagesGeneration(), Generation);
    TBitmap Page(200, 200);
    Page.Canvas().Brush().SetColor(clBlue);
    Page.Canvas().FillRect(TRect{0, 0, 200, 200});
    R.Helper.DrawPage(1, Page.Canvas(), false, 100);
    EXPECT_EQ(Page.GetPixel(50, 50), clBlue);
  }
}

// The report's control keeps a viewer's reading settings and events, and its document asks it
// for them.
TEST(ReportHelper, TheControlAnswersForItsDocument) {
  TReport R;
  TReportViruZovi& V = R.Helper.GetViruZovi();
  TReportRVData& D = R.Data();
  EXPECT_EQ(D.GetDelimiters(), RVDefaultDelimiters);
  EXPECT_EQ(D.GetRTFOptions(), RVDefaultRTFOptions);
  EXPECT_EQ(D.GetRVFTextStylesReadMode(), rvf_sInsertMerge);
  EXPECT_EQ(D.GetRVFParaStylesReadMode(), rvf_sInsertMerge);
  // Made by the RTF reader when one is registered (none in this test program).
  EXPECT_EQ(D.GetRTFReadProperties(), V.GetRTFReadProperties());
  V.Delimiters = " ";
  V.RVFTextStylesReadMode = rvf_sIgnore;
  V.RVFParaStylesReadMode = rvf_sInsertMap;
  D.SetRTFOptions(0);
  EXPECT_EQ(D.GetDelimiters(), " ");
  EXPECT_EQ(V.RTFOptions, 0u);
  EXPECT_EQ(D.GetRVFTextStylesReadMode(), rvf_sIgnore);
  EXPECT_EQ(D.GetRVFParaStylesReadMode(), rvf_sInsertMap);

  // Unassigned events change nothing; hyperlink targets are the items' tags.
  std::string Text = "old";
  D.DoURLNeeded(1, Text);
  EXPECT_EQ(Text, "");
  TRVTag Tag;
  int32_t StyleNo = 0;
  D.DoReadHyperlink("http://a", "", rvlfRTF, StyleNo, Tag, Text);
  EXPECT_EQ(Tag.AsString(), "http://a");

  std::vector<std::string> Log;
  V.OnURLNeeded = [&](TReportViruZovi* Sender, int Id, std::string& URL) {
    EXPECT_EQ(Sender, &V);
    URL = "url" + std::to_string(Id);
  };
  V.OnReadHyperlink = [&](TReportViruZovi*, const std::string& Target, const std::string&, TRVLoadFormat, int32_t&,
                          TRVTag& ItemTag, std::string&) { ItemTag = TRVTag("read " + Target); };
  V.OnWriteHyperlink = [&](TReportViruZovi*, int, TCustomRVData*, int, TRVSaveFormat, std::string& Target,
                           std::string&) { Target = "written " + Target; };
  V.OnRVFPictureNeeded = [&](TReportViruZovi*, const std::string& Name, const TRVTag&,
                             std::unique_ptr<TGraphic>& Graphic) {
    Log.push_back("picture " + Name);
    Graphic = std::make_unique<TBitmap>(2, 2);
  };
  V.OnRVFControlNeeded = [&](TReportViruZovi*, const std::string& Name, const TRVTag&, std::unique_ptr<TControl>&) {
    Log.push_back("control " + Name);
  };
  V.OnRVFImageListNeeded = [&](TReportViruZovi*, int Tag, TCustomImageList*&) {
    Log.push_back("images " + std::to_string(Tag));
  };
  V.OnControlAction = [&](TReportViruZovi*, TRVControlAction, int ItemNo, TControl*&) {
    Log.push_back("action " + std::to_string(ItemNo));
  };
  V.OnSaveComponentToFile = [&](TReportViruZovi*, const std::string& Path, TPersistent*, TRVSaveFormat,
                                std::string& Out) { Out = "saved " + Path; };
  V.OnHTMLSaveImage = [&](TReportViruZovi*, TCustomRVData*, int ItemNo, const std::string&, TColor,
                          std::string& Location, bool& DoDefault) {
    Location = "img" + std::to_string(ItemNo);
    DoDefault = false;
  };
  D.DoURLNeeded(7, Text);
  EXPECT_EQ(Text, "url7");
  D.DoReadHyperlink("http://a", "", rvlfRTF, StyleNo, Tag, Text);
  EXPECT_EQ(Tag.AsString(), "read http://a");
  D.AddTextRaw("link", 2, 0, 0);
  D.GetItem(0)->Tag = TRVTag("http://b");
  std::string Target, Extras;
  D.DoWriteHyperlink(0, &D, 0, rvsfHTML, Target, Extras);
  EXPECT_EQ(Target, "written http://b");
  std::unique_ptr<TGraphic> Graphic;
  D.DoRVFPictureNeeded("p", TRVTag(), Graphic);
  EXPECT_NE(Graphic, nullptr);
  std::unique_ptr<TControl> Control;
  D.DoRVFControlNeeded("c", TRVTag(), Control);
  EXPECT_EQ(D.DoRVFImageListNeeded(3), nullptr);
  TControl* Acted = nullptr;
  D.DoControlAction(rvcaAfterRVFLoad, 4, Acted);
  EXPECT_EQ(Log, (std::vector<std::string>{"picture p", "control c", "images 3", "action 4"}));
  D.DoSaveComponentToFile("f", nullptr, rvsfHTML, Text);
  EXPECT_EQ(Text, "saved f");
  bool DoDefault = true;
  std::string Location;
  D.DoHTMLSaveImage(&D, 5, "", clNone, Location, DoDefault);
  EXPECT_EQ(Location, "img5");
  EXPECT_FALSE(DoDefault);
}

// A part of a document loaded into a report numbers its list from the markers of the pages
// before it, which its list context carries; clearing the report forgets them.
TEST(ReportHelper, APartContinuesTheNumberingOfThePagesBeforeIt) {
  TReport R;
  TRVListInfo* List = R.Style->ListStyles().Add();
  TRVListLevel* Top = List->Levels().Add();
  Top->ListType = rvlstDecimal;
  Top->FormatString = "%0:s.";
  TRVListLevel* Sub = List->Levels().Add();
  Sub->ListType = rvlstLowerAlpha;
  Sub->FormatString = "%0:s.%1:s)";
  // The pages before: 4. and under it 4.a) 4.b).
  TRVMarkerList Before;
  std::vector<std::unique_ptr<TRVMarkerItemInfo>> Own;
  for (const auto& [Level, Counter] : {std::pair{0, 4}, std::pair{1, 1}, std::pair{1, 2}}) {
    Own.push_back(TRVMarkerItemInfo::CreateEx(nullptr, 0, Level, 1, false));
    Own.back()->Counter = Counter;
    Before.Add(Own.back().get());
  }
  // A list context record, then a second-level list paragraph that starts its level anew.
  TMemoryStream M("-8 1 3\r\n-9 2 0 0 0 0 6\r\n\r\n" + MarkerListHexLine(Before) +
                  "-11 0 0 0 0 0 0 1 0 0\r\n0 1 -1 1 0 0\r\nnext\r\n");
  ASSERT_TRUE(R.Helper.GetViruZovi().LoadRVFFromStream(M));
  ASSERT_EQ(R.Data().GetItemCount(), 2);
  // Its parent's number comes from the pages before (alone it would be "1.a)").
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(R.Data().GetItem(0))->DisplayString, "4.a)");
  EXPECT_EQ(R.Data().GetPrevMarkers()->Count(), 3);
  R.Data().Clear();
  EXPECT_EQ(R.Data().GetPrevMarkers()->Count(), 0);
}

TEST(ReportHelper, ACanvasOfAnotherResolutionIsRefused) {
  TReport R;
  R.Lines(1);
  R.Paginate(100);
  TMeasuringCanvas Other(TDeviceCaps::ForResolution(192));
  EXPECT_THROW(R.Helper.DrawPage(1, Other, false, 100), EViruZoviError);
  // The formatting canvas is not kept once the layout is made.
  EXPECT_EQ(R.Data().GetCanvas(), nullptr);
}

}  // namespace
}  // namespace quillamy::test
