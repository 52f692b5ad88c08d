/*
 * Reads bitmap fixtures of many layouts, compares them with the computed fixture pattern, and
 * writes them out again to see that nothing changes. The table-driven fixture covers bit depths,
 * run-length data, core headers and row orders. The other tests build damaged or unusual input
 * from the same fixtures and expect either EInvalidGraphic or a defined fallback. Packed DIBs,
 * which lack the file header, go through their own pair of calls, also with a whole JPEG or PNG
 * file as their bits.
 */
#include "platform/graphics/codecs/bmp_codec.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/codecs/png_codec.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

// A colour reduced to the given channel widths and widened again, as a 16-bit pixel holds it.
TColorRef Reduced(TColorRef C, int RBits, int GBits, int BBits) {
  // Adding Max / 2 rounds the widening to nearest. A channel of 100 in 5 bits is 12, and (12 * 255
  // + 15) / 31 gives 99; in 6 bits it is 25 and comes back as 101.
  auto Widen = [](int V, int Bits) {
    int Max = (1 << Bits) - 1;
    return ((V >> (8 - Bits)) * 255 + Max / 2) / Max;
  };
  return static_cast<TColorRef>(
      RGB(Widen(GetRValue(C), RBits), Widen(GetGValue(C), GBits), Widen(GetBValue(C), BBits)));
}

// Format is the format after decoding, which can differ from the file's own: the 16-bit files are
// expected as pf24bit. Expected takes X and Y and returns the colour there.
struct TBmpCase {
  const char* File;
  TPixelFormat Format;
  std::function<TColorRef(int, int)> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBmpCase. Failures then show the file name instead of raw bytes.
void PrintTo(const TBmpCase& Case, std::ostream* Out) { *Out << Case.File; }

class BmpFixture : public testing::TestWithParam<TBmpCase> {};

TEST_P(BmpFixture, DecodesThePatternAndRoundTrips) {
  const TBmpCase& Case = GetParam();
  std::string Data = FixtureBytes(Case.File);
  TPixelBuffer Pixels = ReadBitmapFile(Bytes(Data), Data.size());
  // The sizes are asserted first because the loop below reads pixels by the fixture's dimensions.
  ASSERT_EQ(Pixels.Width(), FixtureWidth);
  ASSERT_EQ(Pixels.Height(), FixtureHeight);
  EXPECT_EQ(Pixels.PixelFormat(), Case.Format);
  for (int Y = 0; Y < FixtureHeight; ++Y)
    for (int X = 0; X < FixtureWidth; ++X)
      EXPECT_EQ(Pixels.GetPixel(X, Y), Case.Expected(X, Y)) << Case.File << " at " << X << "," << Y;

  std::string Saved = WriteBitmapFile(Pixels);
  TPixelBuffer Again = ReadBitmapFile(Bytes(Saved), Saved.size());
  EXPECT_EQ(Again.PixelFormat(), Pixels.PixelFormat());
  EXPECT_EQ(MaxPixelDistance(Again, Pixels), 0);
  // Comparing the raw bits goes further than comparing colours: palette indexes and row padding
  // must survive as well.
  EXPECT_EQ(Again.Bits(), Pixels.Bits());
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BmpFixture,
    testing::Values(
        TBmpCase{"bmp_1bit.bmp", pf1bit, [](int X, int Y) { return FixtureIndexed(X, Y, 2); }},
        TBmpCase{"bmp_4bit.bmp", pf4bit, [](int X, int Y) { return FixtureIndexed(X, Y, 16); }},
        TBmpCase{"bmp_8bit.bmp", pf8bit, [](int X, int Y) { return FixtureIndexed(X, Y, 16); }},
        TBmpCase{"bmp_8bit_core.bmp", pf8bit, [](int X, int Y) { return FixtureIndexed(X, Y, 16); }},
        TBmpCase{"bmp_8bit_rle.bmp", pf8bit, [](int X, int Y) { return FixtureIndexed(X, Y, 16); }},
        TBmpCase{"bmp_4bit_rle.bmp", pf4bit, [](int X, int Y) { return FixtureIndexed(X, Y, 16); }},
        TBmpCase{"bmp_24bit.bmp", pf24bit, FixturePattern}, TBmpCase{"bmp_24bit_topdown.bmp", pf24bit, FixturePattern},
        TBmpCase{"bmp_32bit.bmp", pf32bit, FixturePattern}, TBmpCase{"bmp_32bit_v5_alpha.bmp", pf32bit, FixturePattern},
        TBmpCase{"bmp_16bit_555.bmp", pf24bit, [](int X, int Y) { return Reduced(FixturePattern(X, Y), 5, 5, 5); }},
        TBmpCase{"bmp_16bit_565_bitfields.bmp", pf24bit,
                 [](int X, int Y) { return Reduced(FixturePattern(X, Y), 5, 6, 5); }}),
    [](const testing::TestParamInfo<TBmpCase>& Info) {
      // GoogleTest allows only letters, digits and underscores in a parameter name, so the
      // extension is cut off at the dot.
      std::string Name = Info.param.File;
      return Name.substr(0, Name.find('.'));
    });

TEST(BmpCodec, AlphaComesFromTheAlphaMaskOrFromNonZeroFourthBytes) {
  std::string V5 = FixtureBytes("bmp_32bit_v5_alpha.bmp");
  TPixelBuffer Alpha = ReadBitmapFile(Bytes(V5), V5.size());
  EXPECT_TRUE(Alpha.HasAlpha);
  // Row 1 holds the alphas 10, 50, 90, 130 and 170.
  for (int X = 0; X < FixtureWidth; ++X) EXPECT_EQ(Alpha.GetAlpha(X, 1), 40 * X + 10);
  // The same pixel format can come without alpha, so pf32bit alone does not tell whether HasAlpha
  // is set.
  std::string Plain = FixtureBytes("bmp_32bit.bmp");
  EXPECT_FALSE(ReadBitmapFile(Bytes(Plain), Plain.size()).HasAlpha);
}

TEST(BmpCodec, EveryTruncationIsAnError) {
  // Run-length data may stop after its last row without the end-of-bitmap code.
  struct {
    const char* File;
    // Bytes at the end that may be missing without an error. The end-of-bitmap code is two bytes
    // long.
    size_t OptionalTail;
  } Cases[] = {{"bmp_1bit.bmp", 0},           {"bmp_8bit_rle.bmp", 2},  {"bmp_4bit_rle.bmp", 2},
               {"bmp_32bit_v5_alpha.bmp", 0}, {"bmp_8bit_core.bmp", 0}, {"bmp_16bit_565_bitfields.bmp", 0}};
  for (auto [File, Tail] : Cases) {
    std::string Data = FixtureBytes(File);
    // The pointer still leads to the complete data; only the size passed is shortened. The reader
    // has to go by that size.
    for (size_t N : TruncationPoints(Data.size() - Tail))
      EXPECT_THROW(ReadBitmapFile(Bytes(Data), N), EInvalidGraphic) << File << " cut at " << N;
  }
}

TEST(BmpCodec, HostileHeadersAreRejectedBeforeAllocating) {
  std::string Base = FixtureBytes("bmp_24bit.bmp");
  // Overwrites a little-endian field in a copy, so each case differs from a valid file in one
  // field only. Offsets count from the start of the file: the 14-byte file header comes first,
  // which puts the width at 18, the height at 22, the bit count at 28 and the compression at 30.
  // Inside the lambda, Bytes is the field's length and hides the helper of that name.
  auto Patched = [&](size_t At, uint32_t V, int Bytes = 4) {
    std::string S = Base;
    for (int I = 0; I < Bytes; ++I) S[At + I] = static_cast<char>((V >> (8 * I)) & 0xFF);
    return S;
  };
  // A negative height means rows stored top-down. 0x80000000 is the one value whose sign cannot be
  // flipped in 32 bits.
  struct {
    const char* What;
    std::string Data;
  } Cases[] = {
      {"huge width", Patched(18, 30000)},
      {"huge height", Patched(22, 0x7FFFFFFF)},
      {"most negative height", Patched(22, 0x80000000)},
      {"zero width", Patched(18, 0)},
      {"bad bit count", Patched(28, 7, 2)},
      {"unknown compression", Patched(30, 9)},
      {"header size past the end", Patched(14, 4000)},
      {"odd header size", Patched(14, 20)},
      {"palette count past the end", Patched(46, 0x40000000)},
      {"not BM", Patched(0, 'X', 1)},
  };
  for (auto& Case : Cases)
    EXPECT_THROW(ReadBitmapFile(Bytes(Case.Data), Case.Data.size()), EInvalidGraphic) << Case.What;
}

TEST(BmpCodec, ABitsOffsetIntoTheHeaderFallsBackToThePackedLayout) {
  std::string Data = FixtureBytes("bmp_24bit.bmp");
  Data[10] = 3;  // offset 3, inside the file header
  Data[11] = Data[12] = Data[13] = 0;
  TPixelBuffer Pixels = ReadBitmapFile(Bytes(Data), Data.size());
  // The pattern at (4, 2) is RGB(200, 220, 247). Bits read from another place would not be
  // expected to give that colour.
  EXPECT_EQ(Pixels.GetPixel(4, 2), FixturePattern(4, 2));
}

TEST(BmpCodec, PackedDIBIsTheFileWithoutItsFileHeader) {
  std::string File = FixtureBytes("bmp_8bit.bmp");
  TPixelBuffer Pixels = ReadBitmapFile(Bytes(File), File.size());
  std::string Dib = WritePackedDIB(Pixels);
  // The file header is 14 bytes long; everything after it must equal the packed form byte for
  // byte.
  EXPECT_EQ(WriteBitmapFile(Pixels).substr(14), Dib);
  TDIBImage Again = ReadPackedDIB(Bytes(Dib), Dib.size());
  EXPECT_EQ(Again.Pixels, Pixels);
  // BitsEnd tells the caller where the picture's data stops; here nothing follows it.
  EXPECT_EQ(Again.BitsEnd, Dib.size());
}

// A 40-byte header whose bits are a whole compressed file, as bitmap records carry one.
std::string CompressedDIB(uint32_t Compression, int Width, int Height, const std::string& File) {
  // The fields add up to 12 + 4 + 24 = 40 bytes. The bit count is 0 because the embedded file
  // defines its own pixels, and the field after the compression holds that file's length.
  std::string Dib;
  for (uint32_t V : {40u, uint32_t(Width), uint32_t(Height)}) PutU32LE(Dib, V);
  PutU16LE(Dib, 1);
  PutU16LE(Dib, 0);
  for (uint32_t V : {Compression, uint32_t(File.size()), 0u, 0u, 0u, 0u}) PutU32LE(Dib, V);
  return Dib + File;
}

TEST(BmpCodec, CompressedBitsAreTheirFilesPicture) {
  struct TCase {
    const char* File;
    uint32_t Compression;
  };
  for (const TCase& Case : {TCase{"jpeg_rgb.jpg", BI_JPEG}, TCase{"png_rgb.png", BI_PNG}}) {
    SCOPED_TRACE(Case.File);
    const std::string File = FixtureBytes(Case.File);
    // The reference is the codec's own decoding of the same file, not the pattern, because JPEG is
    // lossy and would not match the pattern exactly.
    const TPixelBuffer Own =
        Case.Compression == BI_JPEG ? ReadJpegImage(Bytes(File), File.size()) : ReadPngImage(Bytes(File), File.size());
    const std::string Dib = CompressedDIB(Case.Compression, Own.Width(), Own.Height(), File);
    const TDIBImage Read = ReadPackedDIB(Bytes(Dib), Dib.size());
    EXPECT_EQ(Read.Pixels, Own);
    EXPECT_EQ(Read.BitsEnd, Dib.size());
    // A file cut short is an error, as the file alone would be.
    const std::string Cut = Dib.substr(0, 40 + File.size() / 2);
    // The header still claims the full length while only half of the embedded file follows it.
    EXPECT_THROW(ReadPackedDIB(Bytes(Cut), Cut.size()), EInvalidGraphic);
  }
}

}  // namespace
}  // namespace quillamy
