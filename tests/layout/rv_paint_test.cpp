// Painting recorded on the metafile recorder: what PaintTo draws and where, on a document of
// known advances (12 x 23 pixels a character, margins 0).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "layout/rv_soft_page_breaks.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rv_word_painter.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "test_viewer.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

std::string Hex(TColor C) {
  std::ostringstream S;
  S << std::hex << static_cast<uint32_t>(C);
  return S.str();
}

// Records the drawing calls (in the canvas's logical units) and passes them on.
class TRecordingCanvas : public TMetafileCanvas {
 public:
  explicit TRecordingCanvas(TMetafile& M) : TMetafileCanvas(M, TDeviceCaps::ForResolution(96)) {}
  std::vector<std::string> Log;
  std::string Find(const std::string& Prefix) const {
    for (const std::string& L : Log)
      if (L.rfind(Prefix, 0) == 0) return L;
    return std::string();
  }
  int Count(const std::string& Prefix) const {
    int N = 0;
    for (const std::string& L : Log) N += L.rfind(Prefix, 0) == 0;
    return N;
  }

 protected:
  void DoFillRect(const TRect& R) override {
    Log.push_back("fill " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
                  std::to_string(R.Bottom) + " " + Hex(Brush().GetColor()));
    TMetafileCanvas::DoFillRect(R);
  }
  void DoLineTo(TPoint P) override {
    Log.push_back("line " + std::to_string(GetPenPos().X) + "," + std::to_string(GetPenPos().Y) + "-" +
                  std::to_string(P.X) + "," + std::to_string(P.Y) + " " + Hex(Pen().GetColor()));
    TMetafileCanvas::DoLineTo(P);
  }
  void DoPolyline(const std::vector<TPoint>& Points, bool To) override {
    std::string L = "poly";
    for (const TPoint& P : Points) L += " " + std::to_string(P.X) + "," + std::to_string(P.Y);
    Log.push_back(L + " " + Hex(Pen().GetColor()));
    TMetafileCanvas::DoPolyline(Points, To);
  }
  void DoEllipse(const TRect& R) override {
    Log.push_back("ellipse " + std::to_string(R.Left) + "," + std::to_string(R.Top));
    TMetafileCanvas::DoEllipse(R);
  }
  void DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                 const std::vector<int32_t>& Dx) override {
    Log.push_back("text " + std::to_string(P.X) + "," + std::to_string(P.Y) + " " + Utf16ToUtf8(Text) + " " +
                  Font().GetName() + " " + Hex(Font().GetColor()));
    TMetafileCanvas::DoTextOut(P, Options, Rect, Text, Dx);
  }
};

// A picture that remembers the state it was last drawn with.
class TStatePicture : public TRVGraphicItemInfo {
 public:
  explicit TStatePicture(TCustomRVData* RVData) : TRVGraphicItemInfo(RVData) {
    StyleNo = rvsPicture;
    Image = std::make_unique<TBitmap>(24, 10);
  }
  void DrawAt(int X, int Y, int Value, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
              TRVDrawLineInfo* DrawItem) override {
    LastState = State;
    ++Draws;
    TRVGraphicItemInfo::DrawAt(X, Y, Value, Canvas, State, RVStyle, DrawItem);
  }
  TRVItemPaintState LastState = 0;
  int Draws = 0;
};

// A word painter that remembers its rectangle.
class TBoxPainter : public TRVWordPainter {
 public:
  using TRVWordPainter::TRVWordPainter;
  void Draw(TCanvas&, TRVDrawLineInfo*, int, const TRect& Rect, TCustomRVData*) override { Boxes.push_back(Rect); }
  static inline std::vector<TRect> Boxes;
};

// The viewer data with soft page breaks, as a paginated editor has them.
class TBreaksData : public TViruZoviRVData {
 public:
  using TViruZoviRVData::TViruZoviRVData;
  const std::vector<TRVSoftPageBreakInfo>* GetSoftPageBreaks() override { return &Breaks; }
  TRVSoftPageBreakList Breaks;
};

class Paint : public ::testing::Test {
 protected:
  Paint() {
    Meta.SetWidth(400);
    Meta.SetHeight(400);
    Canvas = std::make_unique<TRecordingCanvas>(Meta);
    Style = MakeLayoutStyle();
    V = std::make_unique<TTestViewer>(Style.get(), Canvas.get());
    V->Left = V->Right = V->Top = V->Bottom = 0;
    V->ClientWidth = 120;  // ten characters a line
    V->Options = rvoShowPageBreaks;
    Style->TextStyles().GetItem(0)->Color = clBlack;
  }
  void Layout() {
    V->Format();
    Canvas->Log.clear();
  }
  // The text pieces DrawStyleText was asked for, with their selection state.
  void WatchText() {
    Style->OnDrawStyleText = [this](TRVStyle*, const std::string& S, TCanvas&, int32_t, int32_t, int32_t Left,
                                    int32_t Top, int32_t Width, int32_t, TRVTextDrawStates State, bool&) {
      Pieces.push_back(S + "@" + std::to_string(Left) + "," + std::to_string(Top) + "w" + std::to_string(Width) +
                       ((State & rvtsSelected) ? " sel" : ""));
    };
  }
  void PaintAll() { V->Data->PaintTo(*Canvas, TRect{0, 0, 400, 400}); }

  TMetafile Meta;
  std::unique_ptr<TRecordingCanvas> Canvas;
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TTestViewer> V;
  std::vector<std::string> Pieces;
};

TEST_F(Paint, TextGoesWhereItWasLaidOutLessTheScroll) {
  V->AddText("aaaa bbbb cccc", 0, 0);
  Layout();
  PaintAll();
  EXPECT_NE(Canvas->Find("text 0,0 aaaa "), "");
  EXPECT_NE(Canvas->Find("text 0,23 cccc"), "");
  // Scrolled down by one step of 10 pixels; painting a rectangle lower on the canvas moves
  // the document origin with it.
  V->VPos = 1;
  Canvas->Log.clear();
  PaintAll();
  EXPECT_NE(Canvas->Find("text 0,13 cccc"), "");
  Canvas->Log.clear();
  V->Data->PaintTo(*Canvas, TRect{0, 20, 120, 60});
  EXPECT_NE(Canvas->Find("text 0,-7 cccc"), "");
}

TEST_F(Paint, SelectionStatesOfTextPieces) {
  V->AddText("abcdefgh", 0, 0);
  V->AddText("ijkl", 0, -1);
  V->ClientWidth = 300;
  Layout();
  WatchText();
  struct TCase {
    int S, SO, E, EO;
    const char* Expected;
  } Cases[] = {
      // Characters 3..5 of the first item: the piece, then the selected part at 2 * 12 px.
      {0, 3, 0, 6, "abcdefgh@0,0w96|cde@24,0w36 sel|ijkl@96,0w48"},
      // Ending at offset 1 of the second item leaves it unselected.
      {0, 1, 1, 1, "abcdefgh@0,0w96 sel|ijkl@96,0w48"},
      // The whole of both.
      {0, 1, 1, 5, "abcdefgh@0,0w96 sel|ijkl@96,0w48 sel"},
      // Starting past the end of the first item.
      {0, 9, 1, 3, "abcdefgh@0,0w96|ijkl@96,0w48|ij@96,0w24 sel"},
  };
  for (const TCase& C : Cases) {
    V->SetSelectionBounds(C.S, C.SO, C.E, C.EO);
    Pieces.clear();
    PaintAll();
    std::string Got;
    for (const std::string& P : Pieces) Got += (Got.empty() ? "" : "|") + P;
    EXPECT_EQ(Got, C.Expected) << C.S << ":" << C.SO << "-" << C.E << ":" << C.EO;
  }
}

TEST_F(Paint, NonTextItemSelectedFromBeforeToAfter) {
  V->AddText("ab", 0, 0);
  auto Pic = std::make_unique<TStatePicture>(V->Data.get());
  TStatePicture* P = Pic.get();
  V->AddItem("", std::move(Pic));
  P->SetContinuesPara(true);
  Layout();
  V->SetSelectionBounds(1, 0, 1, 1);
  PaintAll();
  EXPECT_TRUE(P->LastState & ipsSelected);
  EXPECT_TRUE(P->LastState & ipsControlFocused);
  V->SetSelectionBounds(0, 1, 1, 0);
  PaintAll();
  EXPECT_FALSE(P->LastState & ipsSelected) << "a selection ending before the picture";
  V->Focused = false;
  PaintAll();
  EXPECT_FALSE(P->LastState & ipsControlFocused);
}

TEST_F(Paint, LineSelectionFillsTheWholeLineBandWithParagraphSpacing) {
  int Spaced = 0;
  TParaInfo& Para = *Style->ParaStyles().Add();
  Spaced = Style->ParaStyles().Count() - 1;
  Para.SpaceBefore = 4;
  Para.SpaceAfter = 6;
  V->AddText("abc", 0, Spaced);
  V->AddItem("", std::make_unique<TStatePicture>(V->Data.get()));
  V->GetItem(1)->ParaNo = Spaced;
  V->GetItem(1)->SetContinuesPara(true);
  Layout();
  ASSERT_EQ(V->Data->DrawItems[1]->Top < 23, true) << "the picture shares the line";
  Style->SelColor = clYellow;
  Style->SelectionStyle = rvssLines;
  V->SetSelectionBounds(0, 1, 1, 1);
  PaintAll();
  // The line's band is the top of the line less the space before to the bottom plus the space
  // after; the text is filled one pixel wider on each side, the picture over its width.
  const TRVDrawLineInfo& T = *V->Data->DrawItems[0];
  const TRVDrawLineInfo& Pc = *V->Data->DrawItems[1];
  int32_t Bottom = std::max(T.Top + T.Height, Pc.Top + Pc.Height) + 6;
  EXPECT_NE(Canvas->Find("fill -1," + std::to_string(T.Top - 4) + ",37," + std::to_string(Bottom) + " ffff"), "")
      << ::testing::PrintToString(Canvas->Log);
  EXPECT_NE(Canvas->Find("fill " + std::to_string(Pc.Left) + "," + std::to_string(T.Top - 4) + "," +
                         std::to_string(Pc.Left + Pc.Width) + "," + std::to_string(Bottom) + " ffff"),
            "")
      << ::testing::PrintToString(Canvas->Log);
  // Items style: no band.
  Style->SelectionStyle = rvssItems;
  Canvas->Log.clear();
  PaintAll();
  EXPECT_EQ(Canvas->Find("fill -1,"), "");
  // A selection colour clNone leaves the picture's band alone.
  Style->SelectionStyle = rvssLines;
  Style->SelColor = clNone;
  Canvas->Log.clear();
  PaintAll();
  EXPECT_EQ(Canvas->Find("fill " + std::to_string(Pc.Left) + ","), "");
}

TEST_F(Paint, ParagraphBackgroundAndBorderOnlyWhereTheStyleHasThem) {
  TParaInfo& Boxed = *Style->ParaStyles().Add();
  Boxed.Background().Color = clAqua;
  Boxed.Border().Style = rvbSingle;
  Boxed.Border().Color = clRed;
  Boxed.LeftIndent = 10;
  V->AddText("plain", 0, 0);
  V->AddText("boxed text", 0, 1);
  Layout();
  PaintAll();
  // Only one paragraph background, from the indent to the client width, over its lines.
  EXPECT_EQ(Canvas->Count("fill "), 1) << ::testing::PrintToString(Canvas->Log);
  // Lines of 23 pixels: "boxed " and "text"; the fill covers the right and bottom edges of
  // the border as well.
  EXPECT_EQ(Canvas->Find("fill "), "fill 10,23,121,70 " + Hex(clAqua));
  EXPECT_GE(Canvas->Count("line "), 1);
  EXPECT_NE(Canvas->Find("line 10,23-"), "") << ::testing::PrintToString(Canvas->Log);
  // An OnDrawParaBack handler is asked even for the plain paragraph.
  int Asked = 0;
  Style->OnDrawParaBack = [&](TRVStyle*, TCanvas&, int32_t, const TRect&, bool&) { ++Asked; };
  PaintAll();
  EXPECT_EQ(Asked, 2);
}

TEST_F(Paint, ParagraphMarksUseTheLastTextColourAndLeaveSymbolFonts) {
  V->Options |= rvoShowSpecialCharacters;
  TFontInfo& Red = *Style->TextStyles().GetItem(3);
  Red.Color = clRed;
  Red.Size = 15;
  TFontInfo& Sym = *Style->TextStyles().Add();
  Sym.FontName = "Symbol";
  Sym.Size = 15;
  Sym.Charset = SYMBOL_CHARSET;
  Sym.Color = clBlue;
  V->AddText("ab", 3, 0);
  V->AddText("cd", 0, -1);
  // "cd" starts a new line of the same paragraph.
  V->GetItem(1)->ItemOptions = (V->GetItem(1)->ItemOptions & ~rvifContinuePara) | rvifLineBreakBefore;
  V->AddText("ef", 4, 0);
  Layout();
  PaintAll();
  std::vector<std::string> Marks;
  for (const std::string& L : Canvas->Log)
    if (L.find("ab") == std::string::npos && L.find("cd") == std::string::npos && L.find("ef") == std::string::npos)
      Marks.push_back(L);
  ASSERT_EQ(Marks.size(), 3u) << ::testing::PrintToString(Canvas->Log);
  // The line-break mark after "ab" in the Symbol font, in the red of "ab".
  EXPECT_EQ(Marks[0].rfind("text 24,", 0), 0u) << Marks[0];
  EXPECT_NE(Marks[0].find(" Symbol " + Hex(clRed)), std::string::npos) << Marks[0];
  // The paragraph mark after "cd" in its own font and colour.
  EXPECT_EQ(Marks[1].rfind("text 24,", 0), 0u) << Marks[1];
  EXPECT_NE(Marks[1].find("\u00b6 Courier New " + Hex(clBlack)), std::string::npos) << Marks[1];
  // After a symbol-font text, the mark is drawn in Arial.
  EXPECT_NE(Marks[2].find("\u00b6 Arial " + Hex(clBlue)), std::string::npos) << Marks[2];
}

TEST_F(Paint, HardAndSoftPageBreakLines) {
  auto Data = std::make_unique<TBreaksData>(V.get());
  TBreaksData* D = Data.get();
  V->Data = std::move(Data);
  V->AddText("one", 0, 0);
  V->AddText("two", 0, 0);
  V->AddText("three", 0, 0);
  V->GetItem(1)->ItemOptions |= rvifPageBreakBefore;
  D->Breaks = {{0, 1, -1}, {2, 1, -1}};
  Style->PageBreakColor = clRed;
  Style->SoftPageBreakColor = clLime;
  Layout();
  PaintAll();
  // The hard break above "two" (line top 23, one pixel up), the soft one above "three"; a
  // soft break at the very first draw item is not drawn.
  EXPECT_NE(Canvas->Find("line 0,22-112,22 " + Hex(clRed)), "") << ::testing::PrintToString(Canvas->Log);
  EXPECT_NE(Canvas->Find("line 0,45-112,45 " + Hex(clLime)), "") << ::testing::PrintToString(Canvas->Log);
  EXPECT_EQ(Canvas->Count("line 0,-1-"), 0);
  // Without the option, no line at all.
  V->Options = 0;
  Canvas->Log.clear();
  PaintAll();
  EXPECT_EQ(Canvas->Count("line "), 0);
}

TEST_F(Paint, CheckpointsWithTheOption) {
  V->AddText("one", 0, 0);
  V->GetRVData()->AddCheckpoint("end", false, 0);
  V->AddText("two", 0, 0);
  Layout();
  PaintAll();
  EXPECT_EQ(Canvas->Count("ellipse"), 0);
  V->Options |= rvoShowCheckpoints;
  PaintAll();
  EXPECT_NE(Canvas->Find("ellipse -2,21"), "") << ::testing::PrintToString(Canvas->Log);
}

TEST_F(Paint, WordPaintersGetTheWordsBoxes) {
  V->AddText("ab cde fg", 0, 0);
  V->AddText("hij klm", 0, 0);
  TCustomRVItemInfo* First = V->GetItem(0);
  First->WordPainters = std::make_unique<TRVWordPainterList>();
  First->WordPainters->Add(std::make_unique<TBoxPainter>(4, 3));  // "cde"
  TCustomRVItemInfo* Second = V->GetItem(1);
  Second->WordPainters = std::make_unique<TRVWordPainterList>();
  Second->WordPainters->Add(std::make_unique<TRVWordMisspellPainter>(5, 3));  // "klm"
  V->ClientWidth = 84;                                                        // seven characters: "ab cde " and "fg"
  Layout();
  TBoxPainter::Boxes.clear();
  PaintAll();
  ASSERT_EQ(TBoxPainter::Boxes.size(), 1u);
  const TRect& R = TBoxPainter::Boxes[0];
  EXPECT_EQ(R.Left, 36);
  EXPECT_EQ(R.Right, 72);
  EXPECT_EQ(R.Top, 0);
  EXPECT_EQ(R.Bottom, 23);
  // The misspelling mark of "klm" is one red zig-zag polyline along the bottom of its box.
  ASSERT_EQ(Canvas->Count("poly "), 1) << ::testing::PrintToString(Canvas->Log);
  const std::string Poly = Canvas->Find("poly ");
  EXPECT_EQ(Poly.substr(Poly.size() - Hex(clRed).size()), Hex(clRed)) << Poly;
}

TEST_F(Paint, JustifiedPiecesKeepTheirLeadingSpaceOutsideTheText) {
  TParaInfo& Just = *Style->ParaStyles().Add();
  Just.Alignment = rvaJustify;
  V->AddText("aa bb cc dd ee ff", 0, 1);
  V->ClientWidth = 100;
  Layout();
  struct TCall {
    std::string Text;
    int32_t SpaceBefore, Left, Width;
  };
  std::vector<TCall> Calls;
  Style->OnDrawStyleText = [&](TRVStyle*, const std::string& S, TCanvas&, int32_t, int32_t SpaceBefore, int32_t Left,
                               int32_t, int32_t Width, int32_t, TRVTextDrawStates, bool&) {
    Calls.push_back({S, SpaceBefore, Left, Width});
  };
  PaintAll();
  int Spaced = 0;
  ASSERT_EQ(static_cast<int>(Calls.size()), V->Data->DrawItems.Count());
  for (int I = 0; I < V->Data->DrawItems.Count(); ++I) {
    const TRVDrawLineInfo& D = *V->Data->DrawItems[I];
    EXPECT_EQ(Calls[I].SpaceBefore, D.SpaceBefore) << I;
    EXPECT_EQ(Calls[I].Left, D.Left) << I;
    EXPECT_EQ(Calls[I].Width, D.Width) << I;
    Spaced += D.SpaceBefore > 0;
  }
  ASSERT_GT(Spaced, 0) << "the first line is justified";
  // A selected part after the first character moves right by the piece's space and hands
  // none on.
  int Piece = 0;
  while (V->Data->DrawItems[Piece]->SpaceBefore == 0) ++Piece;
  const TRVDrawLineInfo& D = *V->Data->DrawItems[Piece];
  V->SetSelectionBounds(0, D.Offs + 1, 0, D.Offs + 2);
  Calls.clear();
  PaintAll();
  const TCall& Sel = Calls[Piece + 1];
  EXPECT_EQ(Sel.SpaceBefore, 0);
  EXPECT_EQ(Sel.Left, D.Left + D.SpaceBefore + 12);
  EXPECT_EQ(Sel.Width, 12);
}

TEST_F(Paint, ExceptionsOfHooksReachTheCaller) {
  V->AddText("boom", 0, 0);
  Layout();
  Style->OnDrawStyleText = [](TRVStyle*, const std::string&, TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, TRVTextDrawStates, bool&) { throw std::runtime_error("hook failed"); };
  EXPECT_THROW(PaintAll(), std::runtime_error);
}

TEST_F(Paint, TheRecordedPaintingIsAMetafileAnotherProgramReads) {
  TParaInfo& Boxed = *Style->ParaStyles().Add();
  Boxed.Background().Color = clAqua;
  Boxed.Border().Style = rvbSingle;
  V->Options |= rvoShowSpecialCharacters;
  V->AddText("painted", 0, 1);
  V->AddText("second", 0, 0);
  V->GetItem(1)->ItemOptions |= rvifPageBreakBefore;
  Layout();
  PaintAll();
  Canvas->Finish();
  const auto Dir = std::filesystem::temp_directory_path() / ("quillamy_paint_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  TMemoryStream(Meta.Data()).SaveToFile(Dir / "page.emf");
  const auto R = quillamy::testing::RunTool("emf2svg-conv -i " + quillamy::testing::Quote(Dir / "page.emf") + " -o " +
                                            quillamy::testing::Quote(Dir / "page.svg") + " 2>&1");
  if (R.Status == 127) GTEST_SKIP() << "emf2svg-conv is not installed";
  ASSERT_EQ(R.Status, 0) << R.Output;
  std::ifstream Svg(Dir / "page.svg");
  std::stringstream S;
  S << Svg.rdbuf();
  std::filesystem::remove_all(Dir);
  EXPECT_NE(S.str().find("painted"), std::string::npos);
  EXPECT_NE(S.str().find("second"), std::string::npos);
}

// A list marker's font must not leave its own resolution on the canvas: the text after it is
// measured (and painted) at the canvas's resolution like every other run.
TEST(PaintResolution, TextAfterAListMarkerKeepsTheCanvasResolution) {
  TLayoutDoc D(192, 2000);
  TRVListLevel* Level = D.Style->ListStyles().Add()->Levels().Add();
  Level->ListType = rvlstBullet;
  Level->FirstIndent = 0;
  D.Data->AddTextRaw("abc", 0, 0, 0);
  D.Data->AddTextRaw("defg", 0, 0, 0);
  D.Data->SetListMarker(0, 0, 0, 1, 0, false);
  D.Data->FormatAll();
  // Courier at 15 points is 24 pixels a character at 192 dpi, after the marker as before it.
  int Checked = 0;
  for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
    const TRVDrawLineInfo& L = *D.Data->DrawItems[I];
    if (D.Data->GetItem(L.ItemNo)->StyleNo < 0) continue;
    EXPECT_EQ(L.Width, 24 * L.Length) << DumpLayout(*D.Data);
    ++Checked;
  }
  EXPECT_EQ(Checked, 2);
}

// Counts the text draws that reach the pixels.
class TCountingRasterCanvas : public TRasterCanvas {
 public:
  using TRasterCanvas::TRasterCanvas;
  int TextDraws = 0;

 protected:
  void DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                 const std::vector<int32_t>& Dx) override {
    ++TextDraws;
    TRasterCanvas::DoTextOut(P, Options, Rect, Text, Dx);
  }
};

// A repaint of a narrow column (where a caret stands) gives it the pixels a whole repaint
// gives, drawing only the text near it: italic and large glyphs that overhang their box, a
// selection, a link and a justified paragraph included.
TEST(PaintColumns, ANarrowColumnGetsTheWholeRepaintsPixelsWithFewerTextDraws) {
  auto Style = MakeLayoutStyle();
  Style->TextStyles().GetItem(0)->Color = clBlack;
  Style->TextStyles().GetItem(3)->Style = TFontStyles(fsItalic);
  Style->TextStyles().GetItem(3)->FontName = "Times New Roman";
  TParaInfo* Justified = Style->ParaStyles().Add();
  Justified->Alignment = rvaJustify;
  TTestViewer V(Style.get());
  V.Left = V.Right = V.Top = V.Bottom = 4;
  V.ClientWidth = 300;
  V.AddText("Plain words of a plain line", 0, 0);
  V.AddText("fj italic ffff", 3, -1);
  V.AddText("link", 2, -1);
  V.AddText("and justified words running over several lines of the paragraph to the end", 0, 1);
  V.AddText("Wf", 3, -1);
  V.AddText("jjj fff", 3, 0);
  V.Format();
  V.SetSelectionBounds(0, 7, 3, 12);
  constexpr int W = 300, H = 260;
  const TRect All = Rect(0, 0, W, H);
  TCountingRasterCanvas Whole(W, H);
  V.Data->PaintTo(Whole, All);
  ASSERT_GT(Whole.TextDraws, 10);
  int Fewest = Whole.TextDraws;
  for (int X = 0; X < W; X += 3) {
    SCOPED_TRACE(X);
    TCountingRasterCanvas Column(W, H);
    TRegion Clip;
    Clip.Rects.push_back(Rect(X, 0, X + 1, H));
    Column.SelectClipRgn(&Clip);
    V.Data->PaintTo(Column, All);
    Fewest = std::min(Fewest, Column.TextDraws);
    for (int Y = 0; Y < H; ++Y) ASSERT_EQ(Column.GetDevicePixel(X, Y), Whole.GetDevicePixel(X, Y)) << Y;
  }
  EXPECT_LT(Fewest, Whole.TextDraws / 2);
}

}  // namespace
}  // namespace quillamy::test
