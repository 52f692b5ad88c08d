#include "pdf/emw_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "platform/base/exceptions.h"
#include "platform/fonts/sized_font.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/saved_states.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/platform/graphics/emf_record_builders.h"

namespace quillamy {
namespace {

using Records = std::vector<std::string>;

std::string RRect(uint32_t Type, TRect R) { return Rec(Type).Rect(R).Finish(); }
std::string Xf(uint32_t Type, TXForm X, uint32_t Mode = 0) {
  auto B = Rec(Type);
  B.XForm(X);
  if (Type == EMR_MODIFYWORLDTRANSFORM) B.U32(Mode);
  return B.Finish();
}
std::string Poly(uint32_t Type, std::vector<TPoint> Pts) {
  auto B = Rec(Type);
  B.Rect({0, 0, 100, 100}).U32(static_cast<uint32_t>(Pts.size()));
  for (TPoint P : Pts) B.Point(P);
  return B.Finish();
}
std::string Font(uint32_t Slot, int32_t Height, int32_t Weight, int32_t Escapement, const std::u16string& Face) {
  auto B = Rec(EMR_EXTCREATEFONTINDIRECTW);
  B.U32(Slot).I32(Height).I32(0).I32(Escapement).I32(Escapement).I32(Weight);
  B.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
  for (int I = 0; I < 32; ++I) B.U16(I < static_cast<int>(Face.size()) ? Face[I] : 0);
  B.Zeros(320 - 64 + 4);
  return B.Finish();
}
std::string Text(TPoint At, const std::u16string& S, std::vector<int32_t> Dx, uint32_t Options = 0, TRect Clip = {}) {
  auto B = Rec(EMR_EXTTEXTOUTW);
  const uint32_t N = static_cast<uint32_t>(S.size());
  B.Rect({0, 0, -1, -1}).U32(GM_COMPATIBLE).F32(0).F32(0).Point(At).U32(N).U32(76).U32(Options).Rect(Clip);
  B.U32(Dx.empty() ? 0 : 76 + ((N * 2 + 3) & ~3u));  // no advances: the font's own
  for (char16_t C : S) B.U16(C);
  B.Pad4();
  for (int32_t D : Dx) B.I32(D);
  return B.Finish();
}

class EMWParser : public testing::TPdfTest {
 protected:
  void SetUp() override {
    TPdfTest::SetUp();
    Doc.SetFileName("conv.pdf");
    Doc.SetEmulateStandardFont(Emulate);
    Doc.BeginDoc();
  }
  void TearDown() override {
    if (Doc.Generating()) Doc.Abort();
    TPdfTest::TearDown();
  }
  static std::string Emf(const Records& Body, uint16_t Handles = 8) {
    TEmfWriter W;
    for (const std::string& R : Body) W.AddRaw(R);
    return W.Finish({0, 0, 500, 500}, {0, 0, 13229, 13229}, Handles, {595, 842}, {210, 297});
  }
  // The operator lines the records add after the converter's opening pen.
  std::vector<std::string> Convert(const Records& Body, int Dpi = 72) {
    TPDFPage& Page = *Doc.CurrentPage();
    const size_t Before = Page.Content().size();
    Parser = std::make_unique<TEMWParser>(Page);
    Parser->LoadData(Emf(Body), Dpi);
    Parser->Execute();
    const std::vector<std::string> All = Page.Content();
    std::vector<std::string> Lines(All.begin() + static_cast<long>(Before), All.end());
    // Every conversion starts with the black one-pixel pen and the white brush.
    EXPECT_GE(Lines.size(), 2u);
    size_t Skip = 0;
    while (Skip < Lines.size() && Skip < 4 &&
           (Lines[Skip] == "0 0 0 RG" || Lines[Skip] == "[] 0 d" || Lines[Skip] == "1 w" || Lines[Skip] == "1 1 1 rg"))
      ++Skip;
    Lines.erase(Lines.begin(), Lines.begin() + static_cast<long>(Skip));
    return Lines;
  }
  bool Emulate = false;
  TPDFDocument Doc;
  std::unique_ptr<TEMWParser> Parser;
};

using Lines = std::vector<std::string>;

TEST_F(EMWParser, NothingLoadedIsRefusedBeforeThePageIsTouched) {
  TPDFPage& Page = *Doc.CurrentPage();
  const size_t Before = Page.Content().size();
  TEMWParser P(Page);
  EXPECT_EQ(P.Width(), 0);
  EXPECT_EQ(P.Height(), 0);
  try {
    P.Execute();
    ADD_FAILURE() << "no error";
  } catch (const TPDFException& E) {
    EXPECT_STREQ(E.what(), "Metafile not loaded");
  }
  EXPECT_EQ(Page.Content().size(), Before);
}

TEST_F(EMWParser, DrawingRecordsGiveTheirOperators) {
  struct TCase {
    const char* Name;
    Records Body;
    Lines Expected;
  };
  const TCase Cases[] = {
      {"header and EOF only", {}, {}},
      {"MOVETOEX and LINETO", {R2(EMR_MOVETOEX, 10, 10), R2(EMR_LINETO, 100, 100)}, {"10 832 m", "100 742 l", "S"}},
      {"LINETO with the null pen",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN), R2(EMR_LINETO, 1, 2)},
       {"0 842 m", "1 840 l", "n"}},
      {"six-point POLYBEZIER draws one curve",
       {Poly(EMR_POLYBEZIER, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}})},
       {"0 842 m", "1 841 2 840 3 839 c", "S"}},
      {"three-point POLYBEZIER draws nothing", {Poly(EMR_POLYBEZIER, {{0, 0}, {1, 1}, {2, 2}})}, {}},
      {"flat RECTANGLE draws nothing", {RRect(EMR_RECTANGLE, {10, 10, 10, 50})}, {}},
      {"RECTANGLE spans to right-1, bottom-1",
       {RRect(EMR_RECTANGLE, {10, 10, 20, 20})},
       {"10 832 m", "19 832 l", "19 823 l", "10 823 l", "h", "B"}},
      {"NULL_BRUSH rectangle is stroked only",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_BRUSH), RRect(EMR_RECTANGLE, {0, 0, 2, 2})},
       {"0 842 m", "1 842 l", "1 841 l", "0 841 l", "h", "S"}},
      {"NULL_BRUSH and NULL_PEN leave the path unpainted",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_BRUSH), R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN),
        RRect(EMR_RECTANGLE, {0, 0, 2, 2})},
       {"0 842 m", "1 842 l", "1 841 l", "0 841 l", "h", "n"}},
      {"stock brush colour is the fill colour",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | GRAY_BRUSH), R1(EMR_SETPOLYFILLMODE, WINDING),
        Poly(EMR_POLYGON, {{0, 0}, {4, 0}, {0, 4}})},
       {"0.502 0.502 0.502 rg", "0 842 m", "4 842 l", "0 838 l", "h", "B"}},
      // The stock greys are the device's (192 and 64), as the raster player paints them.
      {"light grey stock brush",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | LTGRAY_BRUSH), R1(EMR_SETPOLYFILLMODE, WINDING),
        Poly(EMR_POLYGON, {{0, 0}, {4, 0}, {0, 4}})},
       {"0.7529 0.7529 0.7529 rg", "0 842 m", "4 842 l", "0 838 l", "h", "B"}},
      {"dark grey stock brush",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | DKGRAY_BRUSH), R1(EMR_SETPOLYFILLMODE, WINDING),
        Poly(EMR_POLYGON, {{0, 0}, {4, 0}, {0, 4}})},
       {"0.251 0.251 0.251 rg", "0 842 m", "4 842 l", "0 838 l", "h", "B"}},
      {"polygon with even-odd fill and no pen",
       {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN), Poly(EMR_POLYGON, {{0, 0}, {4, 0}, {0, 4}})},
       {"0 842 m", "4 842 l", "0 838 l", "h", "f*"}},
      {"MM_TEXT viewport origin moves lines",
       {R2(EMR_SETVIEWPORTORGEX, 100, 50), R2(EMR_LINETO, 10, 10)},
       {"100 792 m", "110 782 l", "S"}},
      {"MM_TEXT window origin moves lines too",
       {R2(EMR_SETWINDOWORGEX, 5, 5), R2(EMR_LINETO, 10, 10)},
       {"-5 847 m", "5 837 l", "S"}},
      {"POLYDRAW closed triangle",
       {[] {
         auto B = Rec(EMR_POLYDRAW);
         B.Rect({0, 0, 9, 9}).U32(3).Point({0, 0}).Point({9, 0}).Point({9, 9});
         B.U8(6).U8(2).U8(3).Pad4();
         return B.Finish();
       }()},
       {"0 842 m", "0 842 m", "9 842 l", "9 833 l", "0 842 l", "S"}},
      {"SETPIXELV fills one device pixel",
       {Rec(EMR_SETPIXELV).Point({3, 4}).U32(0x0000FF).Finish()},
       {"1 0 0 rg", "3 838 1 -1 re", "f", "1 1 1 rg"}},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Convert(C.Body), C.Expected) << C.Name;
  }
}

// The content stream starts in PDF's state (black fill), not in the metafile's defaults: a
// brush equal to the default white, selected or not, must still be written before a fill.
TEST_F(EMWParser, TheFirstFillIsWhiteLikeTheDefaultBrush) {
  struct TCase {
    const char* Name;
    Records Body;
  };
  const TCase Cases[] = {
      {"no brush selected", {}},
      {"WHITE_BRUSH selected", {R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | WHITE_BRUSH)}},
      {"a created white brush", {Brush(1, BS_SOLID, 0xFFFFFF), R1(EMR_SELECTOBJECT, 1)}},
  };
  for (const TCase& C : Cases) {
    Records Body = C.Body;
    Body.push_back(RRect(EMR_RECTANGLE, {10, 10, 20, 20}));
    TPDFPage& Page = *Doc.CurrentPage();
    const size_t Before = Page.Content().size();
    TEMWParser P(Page);
    P.LoadData(Emf(Body), 72);
    P.Execute();
    std::string LastFill = "none";
    const std::vector<std::string> All = Page.Content();
    for (size_t I = Before; I < All.size(); ++I) {
      const std::string& L = All[I];
      if (L.size() > 3 && L.compare(L.size() - 3, 3, " rg") == 0) LastFill = L;
      if (L == "B") break;
    }
    EXPECT_EQ(LastFill, "1 1 1 rg") << C.Name;
  }
}

TEST_F(EMWParser, PenStylesAreMaskedAndWrittenOnce) {
  struct TCase {
    uint32_t Style;
    const char* Dash;  // nullptr: no dash line
  };
  const TCase Cases[] = {{PS_SOLID, nullptr},
                         {PS_DASH, "[8 8] 0 d"},
                         {PS_DOT, "[2 2] 0 d"},
                         {PS_DASHDOT, "[8 2 2 2] 0 d"},
                         {PS_DASHDOTDOT, "[8 2 2 2 2 2] 0 d"},
                         {PS_DASH | PS_GEOMETRIC | PS_ENDCAP_FLAT, "[8 8] 0 d"}};
  for (const TCase& C : Cases) {
    // Selecting the same pen twice writes its state once.
    const Lines L = Convert({Pen(1, C.Style, 3, 0x00FF00), R1(EMR_SELECTOBJECT, 1), R1(EMR_SELECTOBJECT, 1)});
    Lines Want = {"0 1 0 RG"};
    if (C.Dash) Want.push_back(C.Dash);
    Want.push_back("3 w");
    EXPECT_EQ(L, Want) << C.Style;
  }
}

TEST_F(EMWParser, MappingModesAndWorldTransforms) {
  Convert({R1(EMR_SETMAPMODE, MM_ANISOTROPIC), R2(EMR_SETWINDOWEXTEX, 1000, 1000), R2(EMR_SETVIEWPORTEXTEX, 500, 500),
           Pen(1, PS_SOLID, 10, 0), R1(EMR_SELECTOBJECT, 1)});
  TExtPoint P = Parser->Convert(200, 400);
  EXPECT_DOUBLE_EQ(P.X, 100);
  EXPECT_DOUBLE_EQ(P.Y, 200);
  EXPECT_EQ(Doc.CurrentPage()->Content().back(), "5 w");

  const TXForm Scale2{2, 0, 0, 2, 0, 0}, Move{1, 0, 0, 1, 10, 20};
  Convert({Xf(EMR_SETWORLDTRANSFORM, Scale2), Xf(EMR_MODIFYWORLDTRANSFORM, Move, MWT_LEFTMULTIPLY)});
  EXPECT_EQ(Parser->State().World, (TXForm{2, 0, 0, 2, 20, 40}));
  Convert({Xf(EMR_SETWORLDTRANSFORM, Scale2), Xf(EMR_MODIFYWORLDTRANSFORM, Move, MWT_RIGHTMULTIPLY)});
  EXPECT_EQ(Parser->State().World, (TXForm{2, 0, 0, 2, 10, 20}));
  Convert({R1(EMR_SAVEDC, 0), Xf(EMR_SETWORLDTRANSFORM, Scale2), R1(EMR_RESTOREDC, static_cast<uint32_t>(-1))});
  EXPECT_EQ(Parser->State().World, TXForm());

  // A quarter turn: logical x runs down the page.
  Convert({Xf(EMR_SETWORLDTRANSFORM, {0, 1, -1, 0, 0, 0})});
  P = Parser->Convert(10, 0);
  EXPECT_NEAR(P.X, 0, 1e-9);
  EXPECT_NEAR(P.Y, 10, 1e-9);
  // Resolution: 96-dpi records on a 72-unit page.
  Convert({}, 96);
  EXPECT_DOUBLE_EQ(Parser->Convert(96, 0).X, 72);
}

TEST_F(EMWParser, ClippingFollowsTheDeviceRules) {
  const std::string Clip1 = RRect(EMR_INTERSECTCLIPRECT, {0, 0, 10, 10});
  const std::string Clip2 = RRect(EMR_INTERSECTCLIPRECT, {5, 5, 20, 20});
  const Lines R1Path = {"0 842 m", "10 842 l", "10 832 l", "0 832 l", "h", "W", "n"};
  const Lines R2Path = {"5 837 m", "20 837 l", "20 822 l", "5 822 l", "h", "W", "n"};
  auto Join = [](std::initializer_list<Lines> Parts) {
    Lines R;
    for (const Lines& P : Parts) R.insert(R.end(), P.begin(), P.end());
    return R;
  };
  // The colours in effect before "q" are in effect again after "Q": not written again.
  const Lines Reapply = {"[] 0 d", "1 w"};
  // Two intersections clip to both rectangles.
  EXPECT_EQ(Convert({Clip1, Clip2}), Join({{"q"}, R1Path, {"Q"}, Reapply, {"q"}, R1Path, R2Path, {"Q"}}));
  // A clipping set before SAVEDC comes back with RESTOREDC.
  EXPECT_EQ(Convert({Clip1, R1(EMR_SAVEDC, 0), Clip2, R1(EMR_RESTOREDC, static_cast<uint32_t>(-1))}),
            Join({{"q"}, R1Path, {"Q"}, Reapply, {"q"}, R1Path, R2Path, {"Q"}, Reapply, {"q"}, R1Path, {"Q"}}));
  // EXCLUDECLIPRECT clips to everything but the rectangle.
  const Lines Excl = Convert({RRect(EMR_EXCLUDECLIPRECT, {0, 0, 10, 10})});
  ASSERT_GE(Excl.size(), 3u);
  EXPECT_EQ(Excl[Excl.size() - 3], "W*");
  // A region record without data removes the clipping.
  EXPECT_EQ(Convert({Clip1, Rec(EMR_EXTSELECTCLIPRGN).U32(0).U32(RGN_COPY).Finish()}),
            Join({{"q"}, R1Path, {"Q"}, Reapply}));
}

TEST_F(EMWParser, TextRecords) {
  const std::string Arial = "Arial";
  struct TCase {
    const char* Name;
    Records Body;
    int Dpi;
    std::string Want;  // a line that must appear
  };
  const TCase Cases[] = {
      {"-16 at 96 dpi is 12 points",
       {Font(1, -16, 400, 0, u"Arial"), R1(EMR_SELECTOBJECT, 1), Text({0, 0}, u"A", {10})},
       96,
       "/TT1 12 Tf"},
      {"right alignment starts at x0 - 30",
       {Font(1, -10, 400, 0, u"Arial"), R1(EMR_SELECTOBJECT, 1), R1(EMR_SETTEXTALIGN, TA_RIGHT | TA_BASELINE),
        Text({100, 100}, u"abc", {10, 10, 10})},
       72,
       "70 742 Td"},
      {"escapement 900 turns the text",
       {Font(1, -10, 400, 900, u"Arial"), R1(EMR_SELECTOBJECT, 1), R1(EMR_SETTEXTALIGN, TA_BASELINE),
        Text({100, 100}, u"a", {10})},
       72,
       "0 1 -1 0 100 742 Tm"},
  };
  for (const TCase& C : Cases) {
    const Lines L = Convert(C.Body, C.Dpi);
    EXPECT_NE(std::find(L.begin(), L.end(), C.Want), L.end()) << C.Name << "\n" << ::testing::PrintToString(L);
  }
}

// Runs placed by their top or bottom sit on the baseline the layout measured: the sized font's
// whole-unit ascent below the top (descent above the bottom), whatever the face's own ascent.
TEST_F(EMWParser, TopAndBottomAlignedRunsShareTheLayoutBaseline) {
  const int Base = 100;
  auto Metrics = [](int32_t Height, const std::u16string& Face) {
    TLogFont F;
    F.lfHeight = Height;
    F.lfWeight = 400;
    F.lfFaceName = Face;
    return TSizedFont::Get(F, 96)->GetTextMetrics();
  };
  // An 11-point text, its 8-point marker, a cell-height font and a bottom-aligned run.
  const TTextMetric Text15 = Metrics(-15, u"Arial"), Marker11 = Metrics(-11, u"Arial"),
                    Cell20 = Metrics(20, u"DejaVu Serif"), Bottom13 = Metrics(-13, u"DejaVu Sans");
  const Lines L =
      Convert({Font(1, -11, 400, 0, u"Arial"), Font(2, -15, 400, 0, u"Arial"), Font(3, 20, 400, 0, u"DejaVu Serif"),
               Font(4, -13, 400, 0, u"DejaVu Sans"), R1(EMR_SETBKMODE, TRANSPARENT), R1(EMR_SELECTOBJECT, 1),
               Text({10, Base - Marker11.tmAscent}, u"1.", {6, 3}), R1(EMR_SELECTOBJECT, 2),
               Text({34, Base - Text15.tmAscent}, u"Item", {4, 8, 8, 12}), R1(EMR_SELECTOBJECT, 3),
               Text({70, Base - Cell20.tmAscent}, u"and", {10, 10, 10}), R1(EMR_SELECTOBJECT, 4),
               R1(EMR_SETTEXTALIGN, TA_BOTTOM), Text({110, Base + Bottom13.tmDescent}, u"end", {7, 7, 7})},
              96);
  // At 96 dpi a unit is 0.75 point; the page is 842 points high. On one baseline the runs
  // continue one another: no move up or down between them.
  std::vector<std::string> Positions;
  for (const std::string& Line : L)
    if (Line.size() > 3 &&
        (Line.compare(Line.size() - 3, 3, " Td") == 0 || Line.compare(Line.size() - 3, 3, " Tm") == 0))
      Positions.push_back(Line);
  EXPECT_EQ(Positions, Lines{"7.5 767 Td"}) << ::testing::PrintToString(L);
  EXPECT_EQ(std::count_if(L.begin(), L.end(), [](const std::string& S) { return S.find("TJ") != std::string::npos; }),
            4);
  // Turned text moves from its top to its baseline across the run.
  const Lines Turned =
      Convert({Font(1, -16, 400, 900, u"Arial"), R1(EMR_SELECTOBJECT, 1), Text({100, 100}, u"a", {10})});
  const std::string Want = "0 1 -1 0 " + std::to_string(100 + Metrics(-16, u"Arial").tmAscent) + " 742 Tm";
  EXPECT_NE(std::find(Turned.begin(), Turned.end(), Want), Turned.end()) << Want << "\n"
                                                                         << ::testing::PrintToString(Turned);
}

// Text records without advances (what WMF text becomes) take the font's advances, in the
// face's charset: Cyrillic and Greek bytes come out as their letters.
TEST_F(EMWParser, TextWithoutAdvancesAndInACharsetOfItsOwn) {
  auto Narrow = [](TPoint At, const std::string& S) {
    auto B = Rec(EMR_EXTTEXTOUTA);
    B.Rect({0, 0, -1, -1}).U32(GM_COMPATIBLE).F32(0).F32(0).Point(At).U32(static_cast<uint32_t>(S.size()));
    B.U32(76).U32(0).Rect({}).U32(0).Bytes(S).Pad4();
    return B.Finish();
  };
  auto Charset = [](uint32_t Slot, uint8_t Set) {
    auto B = Rec(EMR_EXTCREATEFONTINDIRECTW);
    B.U32(Slot).I32(-20).I32(0).I32(0).I32(0).I32(400);
    B.U8(0).U8(0).U8(0).U8(Set).U8(0).U8(0).U8(0).U8(0);
    const std::u16string Face = u"DejaVu Sans";
    for (int I = 0; I < 32; ++I) B.U16(I < static_cast<int>(Face.size()) ? Face[I] : 0);
    B.Zeros(320 - 64 + 4);
    return B.Finish();
  };
  Convert({R1(EMR_SETBKMODE, TRANSPARENT), Charset(1, 0), R1(EMR_SELECTOBJECT, 1), Narrow({20, 20}, "WWWW"),
           Charset(2, 204), R1(EMR_SELECTOBJECT, 2), Narrow({20, 60}, "\xcf\xf0\xe8\xe2\xe5\xf2"), Charset(3, 161),
           R1(EMR_SELECTOBJECT, 3), Narrow({20, 100}, "\xc3\xe5\xe9\xdc"), Charset(4, 204), R1(EMR_SELECTOBJECT, 4),
           Narrow({20, 140}, "Latin")});
  Doc.EndDoc();
  const std::string Box = testing::RunTool("pdftotext -bbox " + testing::Quote(Path("conv.pdf")) + " -").Output;
  // <word xMin="20.000000" yMin=".." xMax="..." ...>WWWW</word>
  const size_t W = Box.find(">WWWW<");
  ASSERT_NE(W, std::string::npos) << Box;
  const size_t Line = Box.rfind("<word", W);
  const double XMin = std::stod(Box.substr(Box.find("xMin=\"", Line) + 6));
  const double XMax = std::stod(Box.substr(Box.find("xMax=\"", Line) + 6));
  EXPECT_GT(XMax - XMin, 60) << "four W of 20 units side by side\n" << Box;
  for (const char* Want : {">Привет<", ">Γειά<", ">Latin<"})
    EXPECT_NE(Box.find(Want), std::string::npos) << Want << "\n" << Box;
}

TEST_F(EMWParser, BoldStartsAtWeight600) {
  for (int Weight : {599, 600}) {
    Convert({Font(1, -10, Weight, 0, u"Arial"), R1(EMR_SELECTOBJECT, 1), Text({0, 0}, u"A", {10})});
  }
  auto* A = dynamic_cast<TPDFFont*>(Doc.Fonts()[0]);
  auto* B = dynamic_cast<TPDFFont*>(Doc.Fonts()[1]);
  ASSERT_TRUE(A && B);
  EXPECT_FALSE(A->Style.Contains(fsBold));
  EXPECT_TRUE(B->Style.Contains(fsBold));
}

TEST_F(EMWParser, TextModeKeepsTheTextColour) {
  const Lines L = Convert({Brush(1, BS_SOLID, 0x0000FF), R1(EMR_SELECTOBJECT, 1), R1(EMR_SETBKMODE, TRANSPARENT),
                           Font(2, -10, 400, 0, u"Arial"), R1(EMR_SELECTOBJECT, 2), Text({0, 0}, u"A", {10}),
                           R1(EMR_SETTEXTCOLOR, 0x00FF00), R2(EMR_LINETO, 5, 5)});
  // Brush red, text black, then green at once, then red again for the line.
  const Lines Fills = [&] {
    Lines F;
    for (const std::string& S : L)
      if (S.size() > 3 && S.compare(S.size() - 3, 3, " rg") == 0) F.push_back(S);
    return F;
  }();
  EXPECT_EQ(Fills, (Lines{"1 0 0 rg", "0 0 0 rg", "0 1 0 rg", "1 0 0 rg"}));
}

TEST_F(EMWParser, HostileMetafilesEndWithAnErrorAndLeaveThePage) {
  auto Le = [](uint32_t V) {
    std::string S(4, '\0');
    for (int I = 0; I < 4; ++I) S[I] = static_cast<char>((V >> (8 * I)) & 0xFF);
    return S;
  };
  const std::string Good = Emf({R2(EMR_LINETO, 1, 1)});
  const std::string Head = Good.substr(0, 108), Tail = Good.substr(Good.size() - 20);
  auto With = [&](const std::string& Body) { return Head + Body + Tail; };
  std::string PolyPast = Poly(EMR_POLYLINE, {{1, 1}, {2, 2}});
  PolyPast[24] = '\x40';
  const std::string Cases[] = {
      With(Le(EMR_SAVEDC) + Le(0)),
      With(Le(EMR_SAVEDC) + Le(10) + "xx"),
      Head + Le(EMR_SAVEDC) + Le(4096),
      Head + Le(EMR_SAVEDC),
      Head + R2(EMR_LINETO, 1, 1),
      With(PolyPast),
      With(Le(EMR_EXTTEXTOUTW) + Le(16) + Le(0) + Le(0)),
      With(Text({0, 0}, u"ab", {1, 1}).substr(0, 80)),
      std::string(40, '\0'),
      // More saved states than any reader keeps, with restores that never bring the depth down.
      With([&] {
        std::string B;
        for (size_t I = 0; I <= MaxSavedStates; ++I) B += Le(EMR_SAVEDC) + Le(8) + Le(EMR_RESTOREDC) + Le(12) + Le(0);
        return B;
      }()),
  };
  TPDFPage& Page = *Doc.CurrentPage();
  const std::vector<std::string> Before = Page.Content();
  for (const std::string& C : Cases) {
    TEMWParser P(Page);
    EXPECT_ANY_THROW({
      P.LoadData(C, 72);
      P.Execute();
    });
    EXPECT_EQ(Page.Content(), Before);
  }
  // The document still finishes.
  EXPECT_NO_THROW(Doc.EndDoc());
  ExpectQpdfClean(Path("conv.pdf"));
}

// The check before drawing is one walk over the records; what it reports does not depend on
// which problem comes first in the file: a damaged record is named even after too many
// saved states, a missing end even after them.
TEST_F(EMWParser, CheckNamesTheDamagedRecordBeforeTooManySavedStates) {
  const std::string Good = Emf({R2(EMR_LINETO, 1, 1)});
  const std::string Head = Good.substr(0, 108), Tail = Good.substr(Good.size() - 20);
  std::string Saves;
  for (size_t I = 0; I <= MaxSavedStates; ++I) Saves += Rec(EMR_SAVEDC).Finish();
  std::string PolyPast = Poly(EMR_POLYLINE, {{1, 1}, {2, 2}});
  PolyPast[24] = '\x40';
  auto Message = [&](const std::string& Data) -> std::string {
    TEMWParser P(*Doc.CurrentPage());
    P.LoadData(Data, 72);
    try {
      P.Execute();
    } catch (const EInvalidGraphic& E) {
      return E.what();
    }
    return "";
  };
  EXPECT_NE(Message(Head + Saves + PolyPast + Tail).find("point count past the record"), std::string::npos);
  EXPECT_NE(Message(Head + Saves).find("no end-of-file record"), std::string::npos);
  EXPECT_NE(Message(Head + Saves + Tail).find("saved states"), std::string::npos);
}

// A STRETCHDIBITS of a 2 x 2 picture (24 bits, all blue) onto the destination rectangle.
std::string StretchDib(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Rop = 0x00CC0020u) {
  auto B = Rec(EMR_STRETCHDIBITS);
  B.Rect({0, 0, -1, -1}).I32(X).I32(Y).I32(0).I32(0).I32(2).I32(2).U32(80).U32(40).U32(120).U32(16);
  B.U32(DIB_RGB_COLORS).U32(Rop).I32(W).I32(H);
  B.U32(40).I32(2).I32(2).U16(1).U16(24).U32(0).U32(16).I32(0).I32(0).U32(0).U32(0);
  for (int Row = 0; Row < 2; ++Row) B.U8(255).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(0);
  return B.Finish();
}

// The converter refuses a record in the reader's words, and draws what the reader takes: an
// empty text at an offset past its record fills its opaque rectangle.
TEST_F(EMWParser, RefusesAsTheReaderRefuses) {
  auto Set = [](std::string R, size_t Off, uint32_t V) {
    for (int I = 0; I < 4; ++I) R[Off + I] = static_cast<char>((V >> (8 * I)) & 0xFF);
    return R;
  };
  const std::string Picture = StretchDib(0, 0, 2, 2);
  const std::string Cases[] = {
      Set(Text({0, 0}, u"ab", {1, 1}), 44, 40),          // characters past the record
      Set(Text({0, 0}, u"ab", {1, 1}), 52, ETO_PDY),     // advances past it
      Set(Picture, 60, 4000),                            // bits past it
      Set(Poly(EMR_POLYLINE, {{1, 1}, {2, 2}}), 24, 3),  // points past it
      Rec(EMR_EXTSELECTCLIPRGN).U32(48).U32(RGN_COPY).U32(32).U32(1).U32(2).U32(0).Zeros(32).Finish(),
  };
  TPDFPage& Page = *Doc.CurrentPage();
  for (const std::string& C : Cases) {
    const std::string Data = Emf({C});
    std::string Reader;
    EXPECT_FALSE(TEmfReader::Validate(Data.data(), Data.size(), &Reader));
    std::string Converter;
    try {
      TEMWParser P(Page);
      P.LoadData(Data, 72);
      P.Execute();
    } catch (const EInvalidGraphic& E) {
      Converter = E.what();
    }
    EXPECT_EQ(Converter, Reader);
  }
  const Lines Drawn =
      Convert({R1(EMR_SETBKCOLOR, 0xFF), Set(Text({0, 0}, u"", {}, ETO_OPAQUE, {0, 0, 10, 10}), 48, 4000)});
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), "1 0 0 rg"), Drawn.end());
}

// A transparent picture's two records in either order become one image with its mask; where
// the mask cannot be read the picture is drawn opaque rather than lost.
TEST_F(EMWParser, MaskPairsInEitherOrder) {
  auto Images = [&](const Records& Body) {
    const Lines L = Convert(Body);
    return std::count_if(L.begin(), L.end(), [](const std::string& S) { return S.ends_with(" Do"); });
  };
  const std::string NoPicture = Rec(EMR_STRETCHDIBITS)
                                    .Rect({0, 0, -1, -1})
                                    .I32(10)
                                    .I32(10)
                                    .I32(0)
                                    .I32(0)
                                    .I32(2)
                                    .I32(2)
                                    .U32(0)
                                    .U32(0)
                                    .U32(0)
                                    .U32(0)
                                    .U32(DIB_RGB_COLORS)
                                    .U32(SRCPAINT)
                                    .I32(20)
                                    .I32(20)
                                    .Finish();
  EXPECT_EQ(Images({StretchDib(10, 10, 20, 20, SRCAND), StretchDib(10, 10, 20, 20, SRCPAINT)}), 1);
  EXPECT_EQ(Images({StretchDib(10, 10, 20, 20, SRCPAINT), StretchDib(10, 10, 20, 20, SRCAND)}), 1);
  EXPECT_EQ(Images({NoPicture, StretchDib(10, 10, 20, 20, SRCAND)}), 1);
  // Lone halves draw nothing; a pair on two destinations is two lone halves.
  EXPECT_EQ(Images({StretchDib(10, 10, 20, 20, SRCAND), StretchDib(50, 10, 20, 20, SRCPAINT)}), 0);
}

// Values at the ends of the 32-bit range and angles that are no numbers: the converter
// computes in doubles and draws what it can, without overflow (the sanitizers would stop).
TEST_F(EMWParser, ValuesAtTheLimitsConvertCalmly) {
  const int32_t Min = INT32_MIN, Max = INT32_MAX;
  auto AngleArc = [](TPoint C, uint32_t Radius, float Start, float Sweep) {
    return Rec(EMR_ANGLEARC).Point(C).U32(Radius).F32(Start).F32(Sweep).Finish();
  };
  const Records Cases[] = {
      {Rec(EMR_ROUNDRECT).Rect({Min, Min, Max, Max}).I32(Min).I32(Min).Finish()},
      {Rec(EMR_ROUNDRECT).Rect({Max, Max, Min, Min}).I32(Max).I32(Max).Finish()},
      {RRect(EMR_RECTANGLE, {Min, Min, Max, Max}), RRect(EMR_ELLIPSE, {Max, Min, Min, Max})},
      {AngleArc({Max, Max}, 0xFFFFFFFFu, 3e38f, -3e38f)},
      {AngleArc({Min, Min}, 0xFFFFFFFFu, std::nanf(""), INFINITY)},
      {AngleArc({0, 0}, 10, 1e30f, 90)},
      {Rec(EMR_ARCTO).Rect({Min, Min, Max, Max}).Point({Max, 0}).Point({0, Min}).Finish()},
      {StretchDib(Max, Max, Max, Max), StretchDib(Min, Min, Min, Min), StretchDib(Max, Min, Min, Max)},
      {R1(EMR_SETTEXTALIGN, TA_UPDATECP), Font(1, -10, 400, 0, u"Arial"), R1(EMR_SELECTOBJECT, 1),
       Text({0, 0}, u"ab", {Max, Max}), Text({0, 0}, u"ab", {Min, Min})},
      {Font(1, -(1 << 27), 400, 0, u"Arial"), R1(EMR_SELECTOBJECT, 1), Text({0, 0}, u"ab", {})},
  };
  for (const Records& C : Cases) EXPECT_NO_THROW(Convert(C));
  EXPECT_NO_THROW(Doc.EndDoc());
  ExpectQpdfClean(Path("conv.pdf"));
}

// Hatched and pattern brushes fill with their lines and their picture, aligned with the device
// pixels, rendered by pdftoppm at one pixel per device pixel.
TEST_F(EMWParser, HatchAndPatternBrushesFill) {
  // An 8 x 8 picture: four red columns, then four blue ones.
  auto PatternBrush = [](uint32_t Slot) {
    auto B = Rec(EMR_CREATEDIBPATTERNBRUSHPT);
    B.U32(Slot).U32(DIB_RGB_COLORS).U32(32).U32(40).U32(72).U32(8 * 8 * 3);
    B.U32(40).I32(8).I32(8).U16(1).U16(24).U32(0).U32(8 * 8 * 3).I32(0).I32(0).U32(0).U32(0);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) B.U8(X < 4 ? 0 : 255).U8(0).U8(X < 4 ? 255 : 0);  // B G R
    return B.Finish();
  };
  auto Hatch = [](uint32_t Slot, uint32_t Style, uint32_t Color) {
    return Rec(EMR_CREATEBRUSHINDIRECT).U32(Slot).U32(BS_HATCHED).U32(Color).U32(Style).Finish();
  };
  Convert({R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN), PatternBrush(1), R1(EMR_SELECTOBJECT, 1),
           RRect(EMR_RECTANGLE, {0, 0, 41, 17}), R1(EMR_SETBKMODE, TRANSPARENT), Hatch(2, HS_HORIZONTAL, 0x008000),
           R1(EMR_SELECTOBJECT, 2), RRect(EMR_RECTANGLE, {100, 0, 181, 81}), R1(EMR_SETBKMODE, OPAQUE),
           R1(EMR_SETBKCOLOR, 0xFFFF00), Hatch(3, HS_VERTICAL, 0x0000FF), R1(EMR_SELECTOBJECT, 3),
           Poly(EMR_POLYGON, {{200, 0}, {281, 0}, {281, 41}, {200, 41}})});
  Doc.EndDoc();
  ExpectQpdfClean(Path("conv.pdf"));
  ASSERT_EQ(testing::RunTool("pdftoppm -r 72 -singlefile -W 300 -H 100 " + testing::Quote(Path("conv.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const testing::TImage Page = testing::ReadPpm(Path("page.ppm"));
  ASSERT_EQ(Page.Width, 300);
  // The pattern repeats every eight pixels: red, blue, red, blue.
  for (int X : {1, 5, 9, 13, 33, 37})
    EXPECT_LE(testing::Distance(Page.At(X, 5), (X % 8) < 4 ? 0x0000FFu : 0xFF0000u), 40) << "pattern at " << X;
  // Horizontal green lines every eight rows over white, ten of them in 80 rows.
  int Lines = 0, White = 0;
  for (int Y = 0; Y < 80; ++Y) {
    const TColorRef C = Page.At(140, Y);
    if (testing::Distance(C, 0x008000u) <= 60 && (Y == 0 || testing::Distance(Page.At(140, Y - 1), 0x008000u) > 60))
      ++Lines;
    if (testing::Distance(C, 0xFFFFFFu) <= 20) ++White;
  }
  EXPECT_EQ(Lines, 10);
  EXPECT_GT(White, 60);
  // Vertical red lines over the opaque cyan background.
  EXPECT_LE(testing::Distance(Page.At(203, 20), 0xFFFF00u), 20);
  EXPECT_LE(testing::Distance(Page.At(208, 20), 0x0000FFu), 60);
}

TEST_F(EMWParser, NothingLoaded) {
  TEMWParser P(*Doc.CurrentPage());
  EXPECT_THROW(P.Execute(), TPDFException);
}

}  // namespace
}  // namespace quillamy
