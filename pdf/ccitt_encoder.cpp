/*
 * Codes a one-bit-per-pixel picture as fax data and hands it to a stream in a single write. Encode
 * turns each scan line into a row where 1 is black, and the mode picks the one-dimensional or the
 * two-dimensional row coder. Both coders measure runs with FindDiff and append code words through
 * PutBits, which gathers bytes in FOut. Rows are not byte-aligned, so FBitBuffer and FBitsFree
 * carry over from one row to the next.
 */
#include "pdf/ccitt_encoder.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

namespace {

// The word sits in the low bits of Code, and Length counts its leading zeros too: {0x07, 4} is
// 0111 but {0x07, 6} is 000111.
struct TCode {
  uint16_t Code;
  uint8_t Length;
};

// ITU-T T.4 terminating codes (runs 0 to 63) and make-up codes (64 to 1728 by 64).
constexpr TCode WhiteTerminating[64] = {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4}, {0x13, 5}, {0x14, 5},
    {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6}, {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7},
    {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7}, {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8},
    {0x03, 8}, {0x1A, 8}, {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8}, {0x0B, 8}, {0x52, 8},
    {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8}, {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8},
    {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8}};
// Indexed by run / 64 - 1, so a run of 128 takes entry 1.
constexpr TCode WhiteMakeUp[27] = {{0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8},
                                   {0x65, 8}, {0x68, 8}, {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9},
                                   {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9}, {0xDA, 9},
                                   {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9}};
constexpr TCode BlackTerminating[64] = {
    {0x37, 10}, {0x02, 3},  {0x03, 2},  {0x02, 2},  {0x03, 3},  {0x03, 4},  {0x02, 4},  {0x03, 5},
    {0x05, 6},  {0x04, 6},  {0x04, 7},  {0x05, 7},  {0x07, 7},  {0x04, 8},  {0x07, 8},  {0x18, 9},
    {0x17, 10}, {0x18, 10}, {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11},
    {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12},
    {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12},
    {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 12},
    {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12}, {0x27, 12},
    {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12}};
constexpr TCode BlackMakeUp[27] = {{0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12},
                                   {0x6C, 13}, {0x6D, 13}, {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13},
                                   {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13}, {0x77, 13}, {0x52, 13}, {0x53, 13},
                                   {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13}};
// Make-up codes 1792 to 2560, the same for both colours.
constexpr TCode ExtendedMakeUp[13] = {{0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12},
                                      {0x14, 12}, {0x15, 12}, {0x16, 12}, {0x17, 12}, {0x1C, 12},
                                      {0x1D, 12}, {0x1E, 12}, {0x1F, 12}};

// All three have the value 1; only the number of leading zeros tells them apart.
constexpr TCode PassCode = {0x1, 4}, HorizontalCode = {0x1, 3}, EolCode = {0x1, 12};
// Vertical mode by b1 - a1 + 3: VR3, VR2, VR1, V0, VL1, VL2, VL3.
constexpr TCode VerticalCodes[7] = {{0x03, 7}, {0x03, 6}, {0x03, 3}, {0x1, 1}, {0x02, 3}, {0x02, 6}, {0x02, 7}};

}  // namespace

// Appends the low Length bits of Code, highest first, splitting them where a byte fills up. With 3
// bits free, the 8-bit word 0x35 (00110101) puts 001 into the current byte and 10101 at the top of
// the next.
void TCCITTCompression::PutBits(uint32_t Code, int Length) {
  while (Length > 0) {
    const int Take = std::min(Length, FBitsFree);
    const uint32_t Bits = (Code >> (Length - Take)) & ((1u << Take) - 1);
    FBitBuffer = static_cast<uint8_t>(FBitBuffer | (Bits << (FBitsFree - Take)));
    FBitsFree -= Take;
    Length -= Take;
    if (FBitsFree == 0) {
      FOut.push_back(FBitBuffer);
      FBitBuffer = 0;
      FBitsFree = 8;
    }
  }
}

// A run is coded as make-up codes for its multiples of 64 plus one terminating code, which is
// written even for a remainder of 0 because it ends the run. A run of 1800 is ExtendedMakeUp[0]
// for 1792, then Terminating[8].
void TCCITTCompression::PutSpan(int Run, bool Black) {
  const TCode* Terminating = Black ? BlackTerminating : WhiteTerminating;
  const TCode* MakeUp = Black ? BlackMakeUp : WhiteMakeUp;
  // Stops below 2624 because 2624 / 64 is 41, one past the last extended code; 2623 still fits as
  // 2560 + 63.
  while (Run >= 2624) {
    PutBits(ExtendedMakeUp[12].Code, ExtendedMakeUp[12].Length);
    Run -= 2560;
  }
  if (Run >= 64) {
    const int Units = Run / 64;  // 1..40
    const TCode C = Units <= 27 ? MakeUp[Units - 1] : ExtendedMakeUp[Units - 28];
    PutBits(C.Code, C.Length);
    Run -= Units * 64;
  }
  PutBits(Terminating[Run].Code, Terminating[Run].Length);
}

bool TCCITTCompression::Pixel(const uint8_t* Row, int I) const {
  // Past the row's end the line continues white; the coding rules look one pixel beyond.
  if (I < 0 || I >= FWidth) return false;
  return (Row[I >> 3] >> (7 - (I & 7))) & 1;
}

// Gives the first pixel from Start on whose colour is not Black, or End if there is none. Whole
// bytes are skipped only when aligned and entirely before End, so the padding bits of the last
// byte never count. For white in bytes 0x00 0x10 it jumps to 8, then steps to 11.
int TCCITTCompression::FindDiff(const uint8_t* Row, int Start, int End, bool Black) const {
  const uint8_t Whole = Black ? 0xFF : 0x00;
  int I = Start;
  while (I < End) {
    if ((I & 7) == 0 && I + 8 <= End && Row[I >> 3] == Whole) {
      I += 8;
      continue;
    }
    if (Pixel(Row, I) != Black) break;
    ++I;
  }
  return std::min(I, End);
}

int TCCITTCompression::FindDiff2(const uint8_t* Row, int Start, int End, bool Black) const {
  return Start >= End ? End : FindDiff(Row, Start, End, Black);
}

// White and black spans alternate, and the first is white even when it is empty: a reader expects
// that order, so a row starting in black opens with a white run of 0.
void TCCITTCompression::CodeRow1D(const uint8_t* Row) {
  int Position = 0;
  for (;;) {
    const int White = FindDiff(Row, Position, FWidth, false) - Position;
    PutSpan(White, false);
    Position += White;
    if (Position >= FWidth) break;
    const int Black = FindDiff(Row, Position, FWidth, true) - Position;
    PutSpan(Black, true);
    Position += Black;
    if (Position >= FWidth) break;
  }
}

// A0 is the point coded so far, A1 the next colour change in Row, and B1 and B2 the changes in
// Reference it is compared with. A change at FWidth stands for the row's end.
void TCCITTCompression::CodeRow2D(const uint8_t* Row, const uint8_t* Reference) {
  int A0 = 0;
  int A1 = Pixel(Row, 0) ? 0 : FindDiff(Row, 0, FWidth, false);
  int B1 = Pixel(Reference, 0) ? 0 : FindDiff(Reference, 0, FWidth, false);
  for (;;) {
    const int B2 = FindDiff2(Reference, B1, FWidth, Pixel(Reference, B1));
    // The reference run ends before the row's own change, so A0 moves below its end and the colour
    // stays the same.
    if (B2 < A1) {
      PutBits(PassCode.Code, PassCode.Length);
      A0 = B2;
    } else {
      const int D = B1 - A1;
      if (D >= -3 && D <= 3) {
        PutBits(VerticalCodes[D + 3].Code, VerticalCodes[D + 3].Length);
        A0 = A1;
      } else {
        const int A2 = FindDiff2(Row, A1, FWidth, Pixel(Row, A1));
        PutBits(HorizontalCode.Code, HorizontalCode.Length);
        // At the row's start with a black first pixel, A0 and A1 are both 0 and Pixel would say
        // black, yet the pair must open with an empty white run.
        const bool WhiteFirst = A0 + A1 == 0 || !Pixel(Row, A0);
        PutSpan(A1 - A0, !WhiteFirst);
        PutSpan(A2 - A1, WhiteFirst);
        A0 = A2;
      }
    }
    if (A0 >= FWidth) break;
    const bool Colour = Pixel(Row, A0);
    A1 = FindDiff(Row, A0, FWidth, Colour);
    // B1 must be a change away from A0's colour and right of A0. The first search reaches a
    // reference pixel of that colour, the second the end of its run; a single search could stop at
    // A0 itself.
    B1 = FindDiff(Reference, A0, FWidth, !Colour);
    B1 = FindDiff(Reference, B1, FWidth, Colour);
  }
}

void TCCITTCompression::Encode(const TPixelBuffer& Bitmap) {
  if (!FOutput) throw Exception(SNoOutputStream);
  if (Bitmap.PixelFormat() != pf1bit) throw Exception(SNotBlackAndWhite);
  if (Bitmap.Width() <= 0 || Bitmap.Height() <= 0) return;
  FWidth = Bitmap.Width();
  FRowBytes = (FWidth + 7) / 8;
  FBitsFree = 8;
  FBitBuffer = 0;
  FOut.clear();
  // The first row has no row above it, so it is coded against an all-white one.
  std::vector<uint8_t> Row(static_cast<size_t>(FRowBytes)), Reference(static_cast<size_t>(FRowBytes), 0);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* Line = Bitmap.ScanLine(Y);
    // Stored 0 is black; coded 0 is white.
    for (int I = 0; I < FRowBytes; ++I) Row[I] = static_cast<uint8_t>(~Line[I]);
    switch (FMode) {
      case fmGroup3OneDim:
        CodeRow1D(Row.data());
        break;
      case fmGroup3TwoDim:
        PutBits(EolCode.Code, EolCode.Length);
        // The tag bit after the end-of-line code: 0 announces a two-dimensionally coded row.
        PutBits(0, 1);
        CodeRow2D(Row.data(), Reference.data());
        Reference = Row;
        break;
      case fmGroup4:
        CodeRow2D(Row.data(), Reference.data());
        Reference = Row;
        break;
    }
  }
  if (FMode == fmGroup4) {
    // Two end-of-line codes in a row mark the end of Group 4 data.
    PutBits(EolCode.Code, EolCode.Length);
    PutBits(EolCode.Code, EolCode.Length);
  }
  // The last partial byte goes out with its unused low bits 0.
  if (FBitsFree < 8) FOut.push_back(FBitBuffer);
  FOutput->WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
  FOut.clear();
}

void CCITTEncodeBitmap(const TPixelBuffer& Bitmap, TStream* Output, TFaxMode Mode) {
  TCCITTCompression Encoder(Output, Mode);
  Encoder.Encode(Bitmap);
}

}  // namespace quillamy
