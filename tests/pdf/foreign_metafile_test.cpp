// Metafiles written by another drawing program (tests/data/pdf/foreign, see the README there):
// each is converted to a one-page PDF, the page is rendered by pdftoppm and compared pixel
// by pixel with the raster player's rendering of the same file, and pdftotext must give back
// the text exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

// A pixel of the PDF page agrees with the player when it is, within this in every channel, a
// blend of two pixels of the player's rendering at most Reach pixels away (a single one
// included): edges that the two rasterisers place a fraction of a pixel apart, anti-aliasing
// and the player's seams between abutting tiles then agree, while a wrong colour or a shape
// missing or misplaced does not.
constexpr double PixelTolerance = 48;
// How far (in pixels) the blended pixels may lie: the page renderer smooths an enlarged
// picture over about two pixels at each edge of its pixels.
constexpr int Reach = 2;
// The share of pixels allowed to disagree. Anti-aliasing alone gives at most 0.7% on these
// files (the figures are in the note of the converter's work); a lost picture, fill or line
// or a wrong colour gives several percent.
constexpr double DifferingShare = 0.01;

struct TRgb {
  double C[3];
};
TRgb Rgb(TColorRef V) {
  return {{static_cast<double>(V & 0xFF), static_cast<double>((V >> 8) & 0xFF), static_cast<double>((V >> 16) & 0xFF)}};
}

bool Blends(const TRgb& P, const TRgb& A, const TRgb& B) {
  double Dot = 0, Len = 0;
  for (int K = 0; K < 3; ++K) {
    Dot += (P.C[K] - B.C[K]) * (A.C[K] - B.C[K]);
    Len += (A.C[K] - B.C[K]) * (A.C[K] - B.C[K]);
  }
  const double T = Len > 0 ? std::clamp(Dot / Len, 0.0, 1.0) : 0;
  for (int K = 0; K < 3; ++K)
    if (std::fabs(P.C[K] - (T * A.C[K] + (1 - T) * B.C[K])) > PixelTolerance) return false;
  return true;
}

bool Agrees(const testing::TImage& Pdf, const TRasterCanvas& Raster, int X, int Y) {
  const TRgb P = Rgb(Pdf.At(X, Y));
  std::vector<TRgb> Near;
  for (int DY = -Reach; DY <= Reach; ++DY)
    for (int DX = -Reach; DX <= Reach; ++DX) {
      const int RX = X + DX, RY = Y + DY;
      if (RX >= 0 && RY >= 0 && RX < Pdf.Width && RY < Pdf.Height) Near.push_back(Rgb(Raster.GetDevicePixel(RX, RY)));
    }
  for (size_t I = 0; I < Near.size(); ++I)
    for (size_t K = I; K < Near.size(); ++K)
      if (Blends(P, Near[I], Near[K])) return true;
  return false;
}

struct TFixture {
  const char* Name;
  // The player to compare with; another file where the player itself is known to be wrong.
  const char* Reference;
  std::vector<std::string> Text;
};

const TFixture Fixtures[] = {
    {"text.emf", "text.emf", {"Café déjà vu, naïve Ærø", "Привет, мир", "Γειά σου κόσμε"}},
    {"text.wmf", "text.wmf", {"Café déjà vu, naïve Ærø", "Привет, мир", "Γειά σου κόσμε"}},
    {"shapes.emf", "shapes.emf", {"Turned text"}},
    {"shapes.wmf", "shapes.wmf", {"Turned text"}},
    {"pattern.emf", "pattern.emf", {}},
    {"pattern.wmf", "pattern.wmf", {}},
    {"picture_opaque.emf", "picture_opaque.emf", {}},
    {"picture_opaque.wmf", "picture_opaque.wmf", {}},
    {"picture_alpha.emf", "picture_alpha.emf", {}},
    {"picture_alpha.wmf", "picture_alpha.wmf", {}},
};

void PrintTo(const TFixture& F, std::ostream* Out) { *Out << F.Name; }

fs::path Fixture(const std::string& Name) { return fs::path(QUILLAMY_TEST_DATA) / "pdf" / "foreign" / Name; }

void Load(TMetafile& M, const std::string& Name) {
  TFileStream In(Fixture(Name).string(), fmOpenRead);
  M.LoadFromStream(In);
}

class ForeignMetafile : public testing::TPdfTest, public ::testing::WithParamInterface<TFixture> {};

TEST_P(ForeignMetafile, RendersLikeThePlayerAndKeepsItsText) {
  const TFixture& F = GetParam();
  TMetafile Metafile;
  Load(Metafile, F.Name);
  const int Dpi = Metafile.GetReferenceDpi(), W = Metafile.GetWidth(), H = Metafile.GetHeight();
  ASSERT_GT(W, 0);
  ASSERT_GT(H, 0);
  {
    TPDFDocument D;
    D.SetFileName("page.pdf");
    D.SetResolution(Dpi);
    D.BeginDoc();
    TEMWParser P(*D.CurrentPage());
    P.LoadMetafile(Metafile);
    P.Execute();
    D.EndDoc();
  }
  ExpectQpdfClean(Path("page.pdf"));
  ASSERT_EQ(testing::RunTool("pdftoppm -r " + std::to_string(Dpi) + " -x 0 -y 0 -W " + std::to_string(W) + " -H " +
                             std::to_string(H) + " -singlefile " + testing::Quote(Path("page.pdf")) + " " +
                             testing::Quote(Path("page")))
                .Status,
            0);
  const testing::TImage Pdf = testing::ReadPpm(Path("page.ppm"));
  ASSERT_EQ(Pdf.Width, W);
  ASSERT_EQ(Pdf.Height, H);

  TMetafile Reference;
  Load(Reference, F.Reference);
  ASSERT_EQ(Reference.GetWidth(), W);
  ASSERT_EQ(Reference.GetHeight(), H);
  TRasterCanvas Raster(W, H, TDeviceCaps::ForResolution(Dpi, W, H));
  Raster.Draw(0, 0, Reference);
  long Differ = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (!Agrees(Pdf, Raster, X, Y)) ++Differ;
  const double Share = static_cast<double>(Differ) / (static_cast<double>(W) * H);
  EXPECT_LE(Share, DifferingShare) << Differ << " of " << W * H << " pixels differ";
  RecordProperty("DifferingShare", std::to_string(Share));

  const std::string Text = testing::RunTool("pdftotext -raw " + testing::Quote(Path("page.pdf")) + " -").Output;
  for (const std::string& Line : F.Text) EXPECT_NE(Text.find(Line + "\n"), std::string::npos) << Line << "\n" << Text;
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignMetafile, ::testing::ValuesIn(Fixtures),
                         [](const ::testing::TestParamInfo<TFixture>& I) {
                           std::string N = I.param.Name;
                           for (char& C : N)
                             if (C == '.') C = '_';
                           return N;
                         });

}  // namespace
}  // namespace quillamy
