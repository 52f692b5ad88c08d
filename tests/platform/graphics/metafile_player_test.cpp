/*
 * Draws pictures onto a raster canvas, directly and by way of metafiles, and judges the results by
 * their pixels. The sample page is drawn straight, played from a recording, and played into a
 * second recorder, and the surfaces must agree but for a few pixels. The external converter
 * emf2svg-conv reads the same recording, and the fills it reports are looked up on our canvas.
 * Smaller pictures probe chosen pixels for placement and for unusual records. Recording canvases
 * live in a block of their own, so a metafile is read only after its canvas is gone.
 */
#include "platform/graphics/metafile_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/png_snapshot.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/support/test_folder.h"
#include "tools/emf_sample/sample_page.h"

namespace quillamy {
namespace {

TMetafile RecordSamplePage() {
  TMetafile M;
  M.SetWidth(SamplePageWidth);
  M.SetHeight(SamplePageHeight);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, SamplePageWidth, SamplePageHeight));
    DrawSamplePage(C);
  }
  return M;
}

// Share of pixels (in thousandths) whose colours differ by more than Tolerance in a channel.
int DifferingPerMille(const TPixelBuffer& A, const TPixelBuffer& B, int Tolerance) {
  // The sizes have to match because the loops below take their bounds from A alone.
  EXPECT_EQ(A.Width(), B.Width());
  EXPECT_EQ(A.Height(), B.Height());
  int64_t Differ = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) {
      TColorRef P = A.GetPixel(X, Y), Q = B.GetPixel(X, Y);
      // Shifts 0, 8 and 16 visit the three colour channels; the break counts a pixel once even
      // when several channels differ.
      for (int Shift = 0; Shift < 24; Shift += 8)
        if (std::abs(int((P >> Shift) & 0xFF) - int((Q >> Shift) & 0xFF)) > Tolerance) {
          ++Differ;
          break;
        }
    }
  // The division rounds down, so a limit of 1 accepts anything below 2 thousandths: in 300 x 200
  // pixels, 119 differing ones give 119000 / 60000 = 1, and 120 give 2.
  return static_cast<int>(Differ * 1000 / (int64_t(A.Width()) * A.Height()));
}

int64_t InkCount(const TPixelBuffer& P) {
  int64_t N = 0;
  for (int Y = 0; Y < P.Height(); ++Y)
    for (int X = 0; X < P.Width(); ++X) N += P.GetPixel(X, Y) != 0xFFFFFFu;
  return N;
}

TEST(MetafilePlayer, ARecordedPagePlaysAsItWasDrawn) {
  TRasterCanvas Direct(SamplePageWidth, SamplePageHeight);
  DrawSamplePage(Direct);
  TMetafile M = RecordSamplePage();
  TRasterCanvas Played(SamplePageWidth, SamplePageHeight);
  Played.StretchDraw(Rect(0, 0, SamplePageWidth, SamplePageHeight), M);
  TPixelBuffer A = Direct.Snapshot(), B = Played.Snapshot();
  // Two blank pages would also compare equal, so the direct drawing must first show a fair amount
  // of ink.
  EXPECT_GT(InkCount(A), 20000);
  EXPECT_LE(DifferingPerMille(A, B, 48), 1);
}

TEST(MetafilePlayer, PlaysOntoTheRecorderToo) {
  TMetafile First = RecordSamplePage();
  TMetafile Second;
  Second.SetWidth(SamplePageWidth);
  Second.SetHeight(SamplePageHeight);
  {
    TMetafileCanvas C(Second, TDeviceCaps::ForResolution(96, SamplePageWidth, SamplePageHeight));
    // The player's target here is a recorder rather than a raster, so its calls become the records
    // of a second metafile.
    PlayMetafile(First, C, Rect(0, 0, SamplePageWidth, SamplePageHeight));
  }
  TRasterCanvas A(SamplePageWidth, SamplePageHeight), B(SamplePageWidth, SamplePageHeight);
  A.Draw(0, 0, First);
  B.Draw(0, 0, Second);
  EXPECT_LE(DifferingPerMille(A.Snapshot(), B.Snapshot(), 48), 1);
}

TEST(MetafilePlayer, TheFrameFillsTheDestination) {
  TMetafile M;
  M.SetWidth(100);
  M.SetHeight(50);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 100, 50));
    C.Brush().SetColor(clBlue);
    C.FillRect(Rect(50, 0, 100, 50));
  }
  TRasterCanvas R(300, 200);
  // The 100 x 50 frame doubles into 200 x 100 pixels at (100, 100). The blue half begins at 100 +
  // 50 * 2 = 200, which leaves x = 150 white and x = 250 blue. (299, 199) is the last pixel of the
  // destination, and (250, 99) lies one row above it.
  R.StretchDraw(Rect(100, 100, 300, 200), M);
  EXPECT_EQ(R.GetDevicePixel(150, 150), 0xFFFFFFu);
  EXPECT_EQ(R.GetDevicePixel(250, 150), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(299, 199), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(250, 99), 0xFFFFFFu);
  // The canvas state is back as it was.
  EXPECT_EQ(R.GetGraphicsMode(), static_cast<uint32_t>(GM_COMPATIBLE));
  EXPECT_EQ(R.GetWorldTransform(), TXForm{});
}

TEST(MetafilePlayer, PlaysWindowsMetafiles) {
  TMetafile M;
  TFileStream In(std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / "wmf_half_blue.wmf", fmOpenRead);
  M.LoadFromStream(In);
  EXPECT_FALSE(M.GetEnhanced());
  ASSERT_EQ(M.GetWidth(), 96);
  ASSERT_EQ(M.GetHeight(), 48);
  TRasterCanvas R(96, 48);
  R.Draw(0, 0, M);
  // The picture is 96 pixels wide, so x = 46 and x = 50 stand on either side of its middle at 48
  // and catch a shift or a wrong scale.
  EXPECT_EQ(R.GetDevicePixel(10, 24), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(46, 24), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(50, 24), 0xFFFFFFu);
  EXPECT_EQ(R.GetDevicePixel(90, 5), 0xFFFFFFu);
}

// Records the reader takes are drawn, as every other reader of records draws them: an empty
// text at an offset past the record still paints its opaque rectangle, and a picture whose
// empty bits lie past the record paints nothing.
TEST(MetafilePlayer, DrawsWhatTheReaderTakes) {
  TEmfRecordBuilder Text(EMR_EXTTEXTOUTW);
  // The zero is the character count and 4000 the offset of the text, far outside this record of 76
  // bytes. With no characters to fetch, the offset must not matter.
  Text.Rect({10, 10, 49, 49}).U32(GM_COMPATIBLE).F32(0).F32(0).Point({10, 10}).U32(0).U32(4000).U32(ETO_OPAQUE);
  Text.Rect({10, 10, 50, 50}).U32(4000);
  TEmfRecordBuilder Picture(EMR_STRETCHDIBITS);
  // The header is 40 bytes at offset 80, which ends the record at 120; the bits are said to start
  // at 9000 with a length of 0.
  Picture.Rect({60, 60, 89, 89}).I32(60).I32(60).I32(0).I32(0).I32(1).I32(1).U32(80).U32(40).U32(9000).U32(0);
  Picture.U32(DIB_RGB_COLORS).U32(SRCCOPY).I32(30).I32(30).Zeros(40);  // its header at 80
  TEmfWriter W;
  // Colour values hold blue in the high byte, so 0xFF0000 is the blue expected inside the opaque
  // rectangle.
  W.AddRaw(TEmfRecordBuilder(EMR_SETBKCOLOR).U32(0xFF0000).Finish());
  W.AddRaw(Text.Finish());
  W.AddRaw(Picture.Finish());
  TMetafile M;
  // A frame of 26.45 mm on a device with 1000 pixels in 264 mm is about 100 pixels, so the record
  // coordinates land nearly one to one on the canvas.
  M.SetData(W.Finish({0, 0, 99, 99}, {0, 0, 2645, 2645}, 1, {1000, 1000}, {264, 264}));
  TRasterCanvas R(100, 100);
  ASSERT_NO_THROW(R.StretchDraw(Rect(0, 0, 100, 100), M));
  EXPECT_EQ(R.GetDevicePixel(30, 30), static_cast<TColorRef>(clBlue));
  EXPECT_EQ(R.GetDevicePixel(70, 70), 0xFFFFFFu);
}

// What another program reads from our metafile: the texts and the shapes.
TEST(MetafilePlayer, Emf2SvgReadsTheSameTextAndShapes) {
  TMetafile M = RecordSamplePage();
  const testing::TTestFolder Temp;
  std::filesystem::path Dir = Temp / "quillamy_player_test";
  std::filesystem::create_directories(Dir);
  TMemoryStream S;
  M.SaveToStream(S);
  S.SaveToFile(Dir / "page.emf");
  std::string Command =
      "emf2svg-conv -i '" + (Dir / "page.emf").string() + "' -o '" + (Dir / "page.svg").string() + "'";
  ASSERT_EQ(std::system(Command.c_str()), 0) << "emf2svg-conv (package emf2svg) must be installed";
  std::string Svg = ReadFileBytes(Dir / "page.svg");
  for (const char* Text : {"Arial: The quick brown fox", "Times New Roman: The quick", "Courier New: The quick",
                           "Clipped text runs past the box"})
    EXPECT_NE(Svg.find(Text), std::string::npos) << Text;

  // Every filled shape it finds has, at its centre, the same colour on our canvas. The page
  // draws with its origin at (48, 48).
  TRasterCanvas R(SamplePageWidth, SamplePageHeight);
  R.Draw(0, 0, M);
  auto Number = [](const std::string& Element, const std::string& Name) {
    std::smatch Match;
    // The leading space keeps a search for x from matching the end of cx or rx. A missing
    // attribute yields NAN.
    std::regex Pattern(" " + Name + "=\"(-?[0-9.]+)\"");
    return std::regex_search(Element, Match, Pattern) ? std::stod(Match[1]) : NAN;
  };
  auto Fill = [](const std::string& Element) {
    std::smatch Match;
    // Takes the colour from either an attribute or a style property; a fill of none has no hex
    // digits and gives an empty string.
    return std::regex_search(Element, Match, std::regex("fill[=:]\"?#([0-9A-Fa-f]{6})")) ? Match[1].str() : "";
  };
  auto Ours = [&](double X, double Y) {
    TColorRef C = R.GetDevicePixel(static_cast<int>(X) + 48, static_cast<int>(Y) + 48);
    char Hex[8];
    // Red is written first, as SVG does, whatever the byte order of TColorRef. Six digits and the
    // terminator fit in the eight bytes.
    std::snprintf(Hex, sizeof Hex, "%02X%02X%02X", GetRValue(C), GetGValue(C), GetBValue(C));
    return std::string(Hex);
  };
  auto Upper = [](std::string S) {
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return S;
  };
  int Shapes = 0;
  std::regex Element("<(rect|ellipse|path)[^>]*>");
  for (auto It = std::sregex_iterator(Svg.begin(), Svg.end(), Element); It != std::sregex_iterator(); ++It) {
    std::string E = It->str();
    std::string F = Upper(Fill(E));
    // Elements without a fill colour have nothing to compare, and a clipped one may not show its
    // colour at its centre.
    if (F.empty() || E.find("clip-path") != std::string::npos) continue;
    double X = NAN, Y = NAN;
    if (E.rfind("<rect", 0) == 0) {
      X = Number(E, "x") + Number(E, "width") / 2, Y = Number(E, "y") + Number(E, "height") / 2;
    } else if (E.rfind("<ellipse", 0) == 0) {
      X = Number(E, "cx"), Y = Number(E, "cy");
    } else {
      // A closed path: the mean of its points.
      std::regex Point("(-?[0-9.]+),(-?[0-9.]+)");
      // Every pair of numbers counts as a point, and N advances in the loop header. A triangle
      // (0,0), (60,0), (0,60) gives (20, 20), which lies inside it.
      int N = 0;
      X = Y = 0;
      for (auto P = std::sregex_iterator(E.begin(), E.end(), Point); P != std::sregex_iterator(); ++P, ++N)
        X += std::stod((*P)[1]), Y += std::stod((*P)[2]);
      X /= N, Y /= N;
    }
    EXPECT_EQ(Ours(X, Y), F) << E;
    ++Shapes;
  }
  // Without a minimum, output in which no shape was recognised would pass with no comparison made.
  EXPECT_GE(Shapes, 4);
  SaveCanvasAsPng(R, Dir / "page.png");
  // A PNG begins with the byte 0x89, so the letters are at positions 1 to 3.
  EXPECT_EQ(ReadFileBytes(Dir / "page.png").substr(1, 3), "PNG");
  std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace quillamy
