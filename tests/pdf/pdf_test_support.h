// Shared pieces of the PDF writer tests: a pinned clock and random generator, a scratch
// folder, running the outside checkers, and small stand-ins for fonts and images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_resource.h"
#include "platform/base/colors.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "tests/support/run_tool.h"

namespace quillamy::testing {

// The stream bytes of object Number as they stand in the file (between "stream" CR LF and
// the CR LF before "endstream"), found through the file's own /Length.
std::string RawStream(const std::string& File, int Number);
std::string Inflate(const std::string& Data);

// Black-and-white pictures as rows of '#' (black) and '.' (white), to compare what outside
// readers decode with what we drew. Packed rows start on a byte each, most significant bit
// first; a set bit is black when OneIsBlack.
std::vector<std::string> BitRows(const std::string& Packed, int Width, int Height, bool OneIsBlack);
std::vector<std::string> ReadPbm(const std::string& File);
std::vector<std::string> PixelRows(const TPixelBuffer& Picture);

class TPdfTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Path(const std::string& Name) const { return Dir / Name; }
  // Runs qpdf --check (with Password when given) and expects a clean result.
  void ExpectQpdfClean(const std::filesystem::path& File, const std::string& Password = "");

  std::filesystem::path Dir;
  std::filesystem::path SavedCwd;
};

// An RGB picture as pdftoppm writes it (binary PPM, P6, maxval 255).
struct TImage {
  int Width = 0, Height = 0;
  std::string Pixels;  // RGB rows
  TColorRef At(int X, int Y) const {
    const size_t I = (static_cast<size_t>(Y) * Width + X) * 3;
    return static_cast<uint8_t>(Pixels[I]) | (static_cast<uint8_t>(Pixels[I + 1]) << 8) |
           (static_cast<uint8_t>(Pixels[I + 2]) << 16);
  }
};
TImage ReadPpm(const std::filesystem::path& File);
// The largest difference of the three channels.
int Distance(TColorRef A, TColorRef B);

// A standard Type 1 font resource, as the font registry will make them.
class TTestFont : public TPDFResourceObject {
 public:
  explicit TTestFont(std::string Name) : Name_(std::move(Name)) {}
  std::string ResourceName() const override { return Name_; }
  void Save(TPDFDocument& D) override;

 private:
  std::string Name_;
};

// A 2x1 image, gray or RGB.
class TTestImage : public TPDFImage {
 public:
  TTestImage(int Index, bool Gray) : Index_(Index), Gray_(Gray) {}
  std::string ResourceName() const override { return "Im" + std::to_string(Index_); }
  int BitsPerComponent() const override { return 8; }
  bool Grayscale() const override { return Gray_; }
  void Save(TPDFDocument& D) override;

 private:
  int Index_;
  bool Gray_;
};

}  // namespace quillamy::testing
