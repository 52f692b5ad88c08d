#include "platform/graphics/codecs/ico_codec.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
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
      EXPECT_EQ(Pixels.GetAlpha(X, Y), X == 0 && Y == 0 ? 0 : 255);
    }
}

TEST(IcoCodec, ThirtyTwoBitImagesKeepTheirAlpha) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  TPixelBuffer Pixels = ReadIconImage(Bytes(Data), Data.size(), Entries[1]);
  EXPECT_EQ(Pixels.GetPixel(1, 0), static_cast<TColorRef>(RGB(60, 50, 40)));
  EXPECT_EQ(Pixels.GetAlpha(1, 0), 128);
  EXPECT_EQ(Pixels.GetAlpha(0, 1), 255);
}

TEST(IcoCodec, WrittenIconsReadBackWithTheSamePixelsAndAlpha) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), Data.size());
  TPixelBuffer Pixels = ReadIconImage(Bytes(Data), Data.size(), Entries[0]);
  std::string Saved = WriteIconFile(Pixels);
  std::vector<TIconEntry> Again = ReadIconDirectory(Bytes(Saved), Saved.size());
  ASSERT_EQ(Again.size(), 1u);
  EXPECT_EQ(ReadIconImage(Bytes(Saved), Saved.size(), Again[0]), Pixels);
}

TEST(IcoCodec, TruncatedAndHostileFilesAreErrors) {
  std::string Data = FixtureBytes("icon_two_images.ico");
  for (size_t N : TruncationPoints(Data.size())) {
    EXPECT_THROW(
        {
          std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes(Data), N);
          for (const TIconEntry& E : Entries) ReadIconImage(Bytes(Data), N, E);
        },
        EInvalidGraphic)
        << "cut at " << N;
  }
  std::string Many = Data;
  Many[4] = static_cast<char>(0xFF);  // 255 entries claimed
  EXPECT_THROW(ReadIconDirectory(Bytes(Many), Many.size()), EInvalidGraphic);
  std::string FarOffset = Data;
  FarOffset[6 + 12 + 3] = 0x7F;  // first image offset far past the end
  EXPECT_THROW(ReadIconDirectory(Bytes(FarOffset), FarOffset.size()), EInvalidGraphic);
}

}  // namespace
}  // namespace quillamy
