/*
 * Builds a placeable WMF whose picture is one bitmap stretched over the whole window. A metafile
 * is first drawn onto a white bitmap, and its pixels then go through the same writer. The records
 * are assembled before the headers, which need their total size and the largest record.
 */
#include "platform/graphics/wmf_writer.h"

#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

namespace {

constexpr uint16_t META_SETWINDOWORG = 0x020B;
constexpr uint16_t META_SETWINDOWEXT = 0x020C;
constexpr uint16_t META_STRETCHDIB = 0x0F43;
// WMF coordinates are 16-bit; a rasterised metafile is kept to a sane number of pixels.
constexpr int32_t MaxCoord = 32767;
constexpr int32_t MaxRasterSide = 4096;

void PutI16(std::string& S, int32_t V) { PutU16LE(S, static_cast<uint16_t>(static_cast<int16_t>(V))); }

// Sizes are in words and include the three of the record header, so Params must have an even
// length.
void Record(std::string& Out, uint32_t& MaxWords, uint16_t Function, const std::string& Params) {
  const uint32_t Words = static_cast<uint32_t>(3 + Params.size() / 2);
  MaxWords = std::max(MaxWords, Words);
  PutU32LE(Out, Words);
  PutU16LE(Out, Function);
  Out += Params;
}

}  // namespace

std::string WritePlaceableWmf(const TPixelBuffer& Pixels, int32_t Width, int32_t Height, int Inch) {
  Width = std::clamp(Width, 1, MaxCoord);
  Height = std::clamp(Height, 1, MaxCoord);
  std::string Body;
  uint32_t MaxWords = 3;
  std::string P;
  PutI16(P, 0);
  PutI16(P, 0);
  Record(Body, MaxWords, META_SETWINDOWORG, P);
  P.clear();
  PutI16(P, Height);
  PutI16(P, Width);
  Record(Body, MaxWords, META_SETWINDOWEXT, P);
  P.clear();
  PutU32LE(P, SRCCOPY);
  PutU16LE(P, 0);  // DIB_RGB_COLORS
  // Arguments go last first: source height and width, source origin, then the destination's size
  // and origin.
  PutI16(P, Pixels.Height());
  PutI16(P, Pixels.Width());
  PutI16(P, 0);
  PutI16(P, 0);
  PutI16(P, Height);
  PutI16(P, Width);
  PutI16(P, 0);
  PutI16(P, 0);
  P += WritePackedDIB(Pixels);
  // Keeps the record a whole number of words.
  if (P.size() % 2) P.push_back('\0');
  Record(Body, MaxWords, META_STRETCHDIB, P);
  Record(Body, MaxWords, 0, std::string());  // end of file

  std::string Header;
  PutU16LE(Header, 1);  // memory metafile
  PutU16LE(Header, 9);
  PutU16LE(Header, 0x0300);
  // Counts the 18-byte header and the records, but not the placeable header in front.
  PutU32LE(Header, static_cast<uint32_t>((18 + Body.size()) / 2));
  PutU16LE(Header, 0);
  PutU32LE(Header, MaxWords);
  PutU16LE(Header, 0);

  std::string Placeable;
  PutU32LE(Placeable, 0x9AC6CDD7);
  PutU16LE(Placeable, 0);
  PutI16(Placeable, 0);
  PutI16(Placeable, 0);
  PutI16(Placeable, Width);
  PutI16(Placeable, Height);
  PutU16LE(Placeable, static_cast<uint16_t>(std::clamp(Inch, 1, 0xFFFF)));
  PutU32LE(Placeable, 0);
  uint16_t Sum = 0;
  // The checksum is the XOR of the ten words before it.
  for (size_t I = 0; I < Placeable.size(); I += 2)
    Sum ^= GetU16LE(reinterpret_cast<const uint8_t*>(Placeable.data() + I));
  PutU16LE(Placeable, Sum);
  return Placeable + Header + Body;
}

std::string MetafileToPlaceableWmf(const TMetafile& Metafile) {
  const int32_t W = std::clamp(Metafile.GetWidth(), 1, MaxCoord);
  const int32_t H = std::clamp(Metafile.GetHeight(), 1, MaxCoord);
  // Large frames are rasterised at a reduced size and stretched back by the record.
  const double Scale = std::min(1.0, static_cast<double>(MaxRasterSide) / std::max(W, H));
  const int32_t RW = std::max(1, static_cast<int32_t>(W * Scale));
  const int32_t RH = std::max(1, static_cast<int32_t>(H * Scale));
  TBitmap B(RW, RH);
  TCanvas& C = B.Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect{0, 0, RW, RH});
  // An empty metafile comes out as a plain white picture.
  if (!Metafile.GetEmpty()) Metafile.Draw(C, TRect{0, 0, RW, RH});
  return WritePlaceableWmf(B.Pixels(), W, H, Metafile.GetReferenceDpi());
}

}  // namespace quillamy
