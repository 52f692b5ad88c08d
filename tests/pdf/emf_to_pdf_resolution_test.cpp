// emf-to-pdf from the outside: --resolution says how many of the metafile's pixels make an
// inch, so it sets the size the picture is drawn at; poppler renders the page to measure it.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/base/streams.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"

using namespace quillamy;
using namespace quillamy::testing;

namespace {

class EmfToPdf : public TPdfTest {
 protected:
  // A 96-dpi metafile of 300 x 300 pixels with a black square from (48, 48) to (144, 144).
  void WriteSquare(const std::string& Name) {
    TMetafile Metafile;
    Metafile.SetWidth(300);
    Metafile.SetHeight(300);
    {
      TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, 300, 300));
      C.Brush().SetColor(clBlack);
      C.FillRect(Rect(48, 48, 144, 144));
    }
    TMemoryStream Out;
    Metafile.SaveToStream(Out);
    Out.SaveToFile(Path(Name));
  }

  // Left, top, right and bottom (exclusive) of the dark pixels of page 1 rendered at 72 dpi,
  // so that one pixel is one point.
  std::vector<int> DarkBox(const std::string& Pdf) {
    const TToolResult R = RunTool("pdftoppm -r 72 -gray -singlefile " + Quote(Path(Pdf)) + " " + Quote(Path("page")));
    EXPECT_EQ(R.Status, 0) << R.Output;
    std::istringstream In(ReadFileBytes(Path("page.pgm")));
    std::string Magic;
    int W = 0, H = 0, Max = 0;
    In >> Magic >> W >> H >> Max;
    In.get();
    std::string Pixels(static_cast<size_t>(W) * H, '\xFF');
    In.read(Pixels.data(), static_cast<std::streamsize>(Pixels.size()));
    std::vector<int> Box{W, H, 0, 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (static_cast<uint8_t>(Pixels[static_cast<size_t>(Y) * W + X]) < 128)
          Box = {std::min(Box[0], X), std::min(Box[1], Y), std::max(Box[2], X + 1), std::max(Box[3], Y + 1)};
    return Box;
  }
};

TEST_F(EmfToPdf, ResolutionSetsTheSizeOfThePicture) {
  WriteSquare("square.emf");
  const struct {
    const char* Option;
    std::vector<int> Box;
  } Cases[] = {
      {"", {36, 36, 108, 108}},  // the header's 96 pixels per inch
      {"--resolution 96", {36, 36, 108, 108}},
      {"--resolution 48", {72, 72, 216, 216}},  // pixels twice as large
      {"--resolution 192", {18, 18, 54, 54}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Option);
    const TToolResult R =
        RunTool(std::string(EMF_TO_PDF_EXE) + " " + Quote(Path("square.emf")) + " out.pdf " + C.Option);
    ASSERT_EQ(R.Status, 0) << R.Output;
    ExpectQpdfClean(Path("out.pdf"));
    EXPECT_EQ(DarkBox("out.pdf"), C.Box);
  }
  // A resolution that is no positive number is a usage error, and writes nothing.
  for (const char* Bad : {"0", "-72", "dpi"}) {
    SCOPED_TRACE(Bad);
    EXPECT_EQ(
        RunTool(std::string(EMF_TO_PDF_EXE) + " " + Quote(Path("square.emf")) + " bad.pdf --resolution " + Bad).Status,
        2);
    EXPECT_FALSE(std::filesystem::exists(Path("bad.pdf")));
  }
}

}  // namespace
