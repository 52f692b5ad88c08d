// The fax coder against the code words of T.4 and T.6, bit for bit.
#include "pdf/ccitt_encoder.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {
namespace {

// A one-bit picture from rows of '.' (white) and '#' (black), stored as a monochrome bitmap
// keeps them: 1 white, 0 black.
TPixelBuffer Picture(const std::vector<std::string>& Rows) {
  TPixelBuffer P(static_cast<int>(Rows.empty() ? 0 : Rows[0].size()), static_cast<int>(Rows.size()), pf1bit);
  for (int Y = 0; Y < P.Height(); ++Y) {
    uint8_t* Line = P.ScanLine(Y);
    for (int X = 0; X < P.Width(); ++X)
      if (Rows[Y][X] == '.') Line[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
  }
  return P;
}

std::string Bits(const std::string& Bytes) {
  std::string S;
  for (unsigned char B : Bytes)
    for (int I = 7; I >= 0; --I) S += (B >> I) & 1 ? '1' : '0';
  return S;
}

std::string Encode(const TPixelBuffer& P, TFaxMode Mode) {
  TMemoryStream S;
  CCITTEncodeBitmap(P, &S, Mode);
  return S.DataString();
}

TEST(CCITTEncoderTest, CodeWords) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Rows;
    TFaxMode Mode;
    std::string Expected;  // the bits, fill included
  } Cases[] = {
      {"8 white, 1-D", {"........"}, fmGroup3OneDim, "10011000"},
      {"8 white, G4: V0, two EOLs",
       {"........"},
       fmGroup4,
       "1"
       "000000000001"
       "000000000001"
       "0000000"},
      {"black first: white 0",
       {"##......"},
       fmGroup3OneDim,
       "00110101"
       "11"
       "1110"
       "00"},
      {"G3 2-D: EOL, tag, V0",
       {"........"},
       fmGroup3TwoDim,
       "000000000001"
       "0"
       "1"
       "00"},
      {"G4 vertical VR1 then V0",
       {"..##....", "...###.."},
       fmGroup4,
       // row 1: horizontal (white 2, black 2), V0; row 2: VR1, VR2, V0; then two EOLs.
       "001"
       "0111"
       "11"
       "1"
       "011"
       "000011"
       "1"
       "000000000001"
       "000000000001"
       "0000"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Bits(Encode(Picture(C.Rows), C.Mode)), C.Expected) << C.Name;
}

TEST(CCITTEncoderTest, LongRunsUseMakeUpCodes) {
  const std::string Bits3000 = Bits(Encode(Picture({std::string(3000, '.')}), fmGroup3OneDim));
  // make-up 2560, make-up 384, terminating 56.
  EXPECT_EQ(Bits3000.substr(0, 12 + 8 + 8),
            "000000011111"
            "00110111"
            "01011001");
  // 6000 black after a white 0: 2560 twice, then 832 and 48.
  const std::string Black = Bits(Encode(Picture({std::string(6000, '#')}), fmGroup3OneDim));
  EXPECT_EQ(Black.substr(0, 8 + 24 + 13 + 12),
            "00110101"
            "000000011111000000011111"
            "0000001001101"
            "000001100100");
}

TEST(CCITTEncoderTest, Refusals) {
  TMemoryStream S;
  TPixelBuffer Colour(2, 2, pf24bit);
  try {
    CCITTEncodeBitmap(Colour, nullptr, fmGroup4);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), SNoOutputStream);
  }
  try {
    CCITTEncodeBitmap(Colour, &S, fmGroup4);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), SNotBlackAndWhite);
  }
  CCITTEncodeBitmap(TPixelBuffer(0, 5, pf1bit), &S, fmGroup4);
  EXPECT_EQ(S.GetSize(), 0);
}

}  // namespace
}  // namespace quillamy
