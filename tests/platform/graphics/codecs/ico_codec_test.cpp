/*
 * Reads icon files in two steps, first the directory and then one image by its entry, and checks
 * colours, alpha and the writer's round trip. Most tests share a fixture with a 4-bit image and a
 * smaller 32-bit one. Damaged files may fail at either step, so the truncation test wraps both.
 * The size limit is tested on icons built in memory, whose directory entries give no size, so that
 * the bound has to come from the image header.
 */
#include "platform/graphics/codecs/ico_codec.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "tests/platform/graphics/codecs/picture_fixtures.h"

namespace quillamy {
namespace {

using namespace quillamy::test;

TEST(IcoCodec, ReadsTheDirectoryAndPicksTheLargestImage) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  ASSERT_EQ(Entries.size(), 2u);
  EXPECT_EQ(Entries[0].BitCount, 4);
  EXPECT_EQ(Entries[1].Width, 2);
  // The larger 4-bit image wins over the 2-pixel-wide one, although that one has 32 bits and
  // alpha.
  EXPECT_EQ(BestIconEntry(Entries), 0u);
}

TEST(IcoCodec, TheAndMaskMakesPixelsTransparent) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  TPixelBuffer Pixels = ReadIconImage(Bytes(Data), Data.size(), Entries[0]);
  ASSERT_EQ(Pixels.Width(), FixtureWidth);
  ASSERT_EQ(Pixels.Height(), FixtureHeight);
  for (int Y = 0; Y < FixtureHeight; ++Y)
    for (int X = 0; X < FixtureWidth; ++X) {
      EXPECT_EQ(Pixels.GetPixel(X, Y), FixtureIndexed(X, Y, 16));
      // Only the top left pixel is masked out. Its colour is still checked above, since the mask
      // affects alpha alone.
      EXPECT_EQ(Pixels.GetAlpha(X, Y), X == 0 && Y == 0 ? 0 : 255);
    }
}

TEST(IcoCodec, ThirtyTwoBitImagesKeepTheirAlpha) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  TPixelBuffer Pixels = ReadIconImage(Bytes(Data), Data.size(), Entries[1]);
  EXPECT_EQ(Pixels.GetPixel(1, 0), static_cast<TColorRef>(RGB(60, 50, 40)));
  // A value between 0 and 255 shows that the alpha comes from the pixel itself; the AND mask can
  // only switch pixels on or off.
  EXPECT_EQ(Pixels.GetAlpha(1, 0), 128);
  EXPECT_EQ(Pixels.GetAlpha(0, 1), 255);
}

TEST(IcoCodec, WrittenIconsReadBackWithTheSamePixelsAndAlpha) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  TPixelBuffer Pixels = ReadIconImage(Bytes(Data), Data.size(), Entries[0]);
  std::string Saved = WriteIconFile(Pixels);
  std::vector<TIconEntry> Again = ReadIconDirectory(Bytes(Saved), Saved.size());
  // The writer stores one image, so the directory has a single entry, and equality covers alpha as
  // well as colour.
  ASSERT_EQ(Again.size(), 1u);
  EXPECT_EQ(ReadIconImage(Bytes(Saved), Saved.size(), Again[0]), Pixels);
}

TEST(IcoCodec, TruncatedAndHostileFilesAreErrors) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  for (size_t N : TruncationPoints(Data.size())) {
    // A short prefix fails in the directory, a longer one may fail only when an image is read.
    // Both calls therefore stand inside the checked block.
    EXPECT_THROW(
        {
          std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), N);
          for (const TIconEntry& E : Entries) ReadIconImage(Bytes(Data), N, E);
        },
        EInvalidGraphic)
        << "cut at " << N;
  }
  std::string Many = Data;
  // A directory of 255 entries would take 6 + 255 * 16 = 4086 bytes.
  Many[4] = static_cast<char>(0xFF);  // 255 entries claimed
  EXPECT_THROW(ReadIconDirectory(Bytes(Many), Many.size()), EInvalidGraphic);
  std::string FarOffset = Data;
  // The directory header takes 6 bytes and the offset field starts at byte 12 of an entry. Adding
  // 3 hits the field's highest byte, so the offset becomes at least 0x7F000000.
  FarOffset[6 + 12 + 3] = 0x7F;  // first image offset far past the end
  EXPECT_THROW(ReadIconDirectory(Bytes(FarOffset), FarOffset.size()), EInvalidGraphic);
}

// An icon file of one run-length 4-bit image that is all end-of-bitmap code: its header alone
// says how large it is. A core header stores 16-bit sizes.
std::string RunLengthIcon(bool CoreHeader, int32_t Width, int32_t HeaderHeight) {
  std::string Dib;
  if (CoreHeader) {
    PutU32LE(Dib, 12);
    PutU16LE(Dib, static_cast<uint16_t>(Width));
    PutU16LE(Dib, static_cast<uint16_t>(HeaderHeight));
    PutU16LE(Dib, 1);
    PutU16LE(Dib, 4);
  } else {
    PutU32LE(Dib, 40);
    PutU32LE(Dib, static_cast<uint32_t>(Width));
    PutU32LE(Dib, static_cast<uint32_t>(HeaderHeight));
    PutU16LE(Dib, 1);
    PutU16LE(Dib, 4);
    PutU32LE(Dib, BI_RLE4);
    // The five remaining header fields stay zero, which brings the header to its 40 bytes.
    for (int I = 0; I < 5; ++I) PutU32LE(Dib, 0);
  }
  // The palette has 16 entries, of three bytes each after a core header and four bytes after the
  // longer one.
  Dib.append(16 * (CoreHeader ? 3 : 4), '\0');
  Dib += std::string("\0\1", 2);  // end of bitmap
  std::string S;
  PutU16LE(S, 0);
  PutU16LE(S, 1);
  PutU16LE(S, 1);
  // Width, height, colour count and reserved byte of the entry are zero, so it says nothing useful
  // about the real size.
  S.append(4, '\0');
  PutU16LE(S, 1);
  PutU16LE(S, 4);
  PutU32LE(S, static_cast<uint32_t>(Dib.size()));
  // The image follows the 6-byte directory header and one 16-byte entry, so it starts at 22.
  PutU32LE(S, 22);
  return S + Dib;
}

TEST(IcoCodec, ImagesLargerThanAnIconCanBeAreRefusedBeforeDecoding) {
  struct TCase {
    bool Core;
    // The header height counts the colour rows and the AND mask rows together, twice the image's
    // height: 2050 stands for 1025 rows. A negative value means top-down order and is halved by
    // its magnitude. 65530 in a core header must be taken as unsigned, giving 32765 rows; read as
    // a signed 16-bit value it would be -6.
    int32_t Width, HeaderHeight;
    const char* Error;
  };
  const TCase Cases[] = {
      // Within the bound the image decodes and fails only for its missing AND mask.
      {false, 1024, 2048, SInvalidIcon},
      {false, 1024, -2048, SInvalidIcon},
      {true, 1024, 2048, SInvalidIcon},
      {false, 1025, 2, "Icon image is too large: 1025 x 1 pixels (at most 1024 x 1024)"},
      {false, 1, 2050, "Icon image is too large: 1 x 1025 pixels (at most 1024 x 1024)"},
      {false, 1, -2050, "Icon image is too large: 1 x 1025 pixels (at most 1024 x 1024)"},
      {true, 1536, 65530, "Icon image is too large: 1536 x 32765 pixels (at most 1024 x 1024)"},
      {false, 1536, 65530, "Icon image is too large: 1536 x 32765 pixels (at most 1024 x 1024)"},
  };
  for (const TCase& C : Cases) {
    const std::string Data = RunLengthIcon(C.Core, C.Width, C.HeaderHeight);
    // This call is outside the try block because the directory itself is valid; only reading the
    // image may fail.
    const std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
    ASSERT_EQ(Entries.size(), 1u);
    // The message has to be compared as well, because both outcomes use the same exception type:
    // it alone tells an image refused for its size from one that failed later.
    try {
      ReadIconImage(Bytes(Data), Data.size(), Entries[0]);
      ADD_FAILURE() << C.Width << " x " << C.HeaderHeight << " read";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.Message(), C.Error) << C.Width << " x " << C.HeaderHeight;
    }
  }
}

}  // namespace
}  // namespace quillamy
