/*
 * Reads BMP files and packed DIBs into pixel buffers and writes such buffers back as uncompressed
 * bottom-up DIBs. Both readers end in ReadDIBAt, which checks the header, finds the masks, palette
 * and bits, and then passes the bits to the JPEG or PNG reader, to DecodeRLE, or to its own row
 * loop. TReader guards the input: U16, U32 and Need check their range, while At returns a bare
 * pointer, so the range must be proved before that pointer is read. WriteBitmapFile puts a file
 * header in front of what WritePackedDIB returns.
 */
#include "platform/graphics/codecs/bmp_codec.h"

#include <bit>
#include <cstring>

#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/codecs/png_codec.h"

namespace quillamy {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidBitmap); }

// Little-endian reads that never pass the end of the data.
class TReader {
 public:
  TReader(const uint8_t* Data, size_t Size) : Data_(Data), Size_(Size) {}
  uint32_t U32(size_t At) const {
    Need(At, 4);
    return GetU32LE(Data_ + At);
  }
  uint16_t U16(size_t At) const {
    Need(At, 2);
    return GetU16LE(Data_ + At);
  }
  void Need(size_t At, size_t Count) const {
    // Subtracting instead of adding keeps a huge offset or count from wrapping round. With Size_
    // 10, At 8 and Count 4, the test is 4 > 2 and the read is refused.
    if (At > Size_ || Count > Size_ - At) Invalid();
  }
  size_t Size() const { return Size_; }
  const uint8_t* At(size_t Offset) const { return Data_ + Offset; }

 private:
  const uint8_t* Data_;
  size_t Size_;
};

// One colour channel of a packed pixel: Mask selects its bits, Shift moves them down to bit 0 and
// Max is the largest value they can then have. A zero Mask means the channel is absent and Get
// returns the default.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  uint8_t Get(uint32_t Pixel, uint8_t Default) const {
    if (Mask == 0) return Default;
    uint32_t V = (Pixel & Mask) >> Shift;
    // Scales to 0..255 with rounding: a 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132.
    // MakeChannel keeps Max at 255 or less, so the product fits in 32 bits.
    return static_cast<uint8_t>(Max == 255 ? V : (V * 255 + Max / 2) / Max);
  }
};

TChannel MakeChannel(uint32_t Mask) {
  TChannel C;
  if (Mask == 0) return C;
  C.Mask = Mask;
  C.Shift = std::countr_zero(Mask);
  uint32_t Bits = Mask >> C.Shift;
  // Only the contiguous low part counts; a mask with holes is treated by its lowest run.
  int Width = std::countr_one(Bits);
  // For mask 0x7C00 the shift is 10, the width 5 and Max 31. A width of 32 is handled apart
  // because shifting a 32-bit value by 32 is undefined.
  C.Mask = (Width >= 32 ? 0xFFFFFFFFu : ((1u << Width) - 1)) << C.Shift;
  C.Max = Width >= 32 ? 0xFFFFFFFFu : (1u << Width) - 1;
  // A 10-bit mask 0x3FF00000 starts with shift 20; it becomes shift 22 and mask 0x3FC00000, which
  // drops the two lowest bits.
  if (Width > 8) {
    // Keep the top eight bits only.
    C.Shift += Width - 8;
    C.Max = 255;
    C.Mask = 0xFFu << C.Shift;
  }
  return C;
}

// Expands run-length data in [Pos, End) into palette indices; End must not lie past the reader's
// data. Pixels skipped by a delta or an early end of line keep the index Out already held.
void DecodeRLE(const TReader& R, size_t Pos, size_t End, bool Four, TPixelBuffer& Out, bool BottomUp) {
  int X = 0, Y = 0;  // Y counts rows in file order
  const int W = Out.Width(), H = Out.Height();
  auto Put = [&](int Index) {
    // Pixels past the right edge are dropped but still advance X, so an overlong run does not
    // spill into the next row.
    if (X < W && Y < H) Out.SetPaletteIndex(X, BottomUp ? H - 1 - Y : Y, Index);
    ++X;
  };
  while (Pos + 2 <= End) {
    uint8_t Count = *R.At(Pos), Value = *R.At(Pos + 1);
    Pos += 2;
    if (Count > 0) {
      // A 4-bit run alternates the two halves of Value, high half first: Count 5 with Value 0x3A
      // gives 3, 10, 3, 10, 3.
      for (int I = 0; I < Count; ++I) Put(Four ? ((I & 1) ? (Value & 0x0F) : (Value >> 4)) : Value);
      continue;
    }
    if (Value == 0) {  // end of line
      X = 0;
      ++Y;
    } else if (Value == 1) {  // end of bitmap
      return;
    } else if (Value == 2) {  // delta
      if (Pos + 2 > End) Invalid();
      // A delta moves relative to the current position; unlike an end of line, it does not reset
      // X.
      X += *R.At(Pos);
      Y += *R.At(Pos + 1);
      Pos += 2;
    } else {  // absolute run of Value pixels, padded to a 16-bit boundary
      size_t Bytes = Four ? (Value + 1) / 2 : Value;
      size_t Padded = (Bytes + 1) & ~size_t(1);
      // The padding must be present too: a 4-bit run of 5 pixels uses 3 bytes but needs 4.
      if (Pos + Padded > End) Invalid();
      for (int I = 0; I < Value; ++I) {
        uint8_t B = *R.At(Pos + (Four ? I / 2 : I));
        Put(Four ? ((I & 1) ? (B & 0x0F) : (B >> 4)) : B);
      }
      Pos += Padded;
    }
    // The end-of-line code of the last row already brings Y to H, so data that stops there without
    // an end-of-bitmap code is accepted.
    if (Y >= H) return;
  }
  // Ran out of data before the end-of-bitmap code: a truncated file.
  Invalid();
}

// HeaderAt is where the info header starts. BitsOffset counts from the start of the reader's data,
// not from the header, and 0 means that the bits follow the palette.
TDIBImage ReadDIBAt(const TReader& R, size_t HeaderAt, size_t BitsOffset, bool IconImage) {
  uint32_t HeaderSize = R.U32(HeaderAt);
  if (HeaderSize != 12 && (HeaderSize < 40 || HeaderSize > 4096)) Invalid();
  R.Need(HeaderAt, HeaderSize);
  int64_t Width, Height;
  int Bpp;
  uint32_t Compression = BI_RGB, ColorsUsed = 0;
  bool Core = HeaderSize == 12;
  if (Core) {
    // The 12-byte header holds unsigned 16-bit sizes, so its rows are always bottom-up, and it has
    // no compression or colour count.
    Width = R.U16(HeaderAt + 4);
    Height = R.U16(HeaderAt + 6);
    Bpp = R.U16(HeaderAt + 10);
  } else {
    Width = static_cast<int32_t>(R.U32(HeaderAt + 4));
    Height = static_cast<int32_t>(R.U32(HeaderAt + 8));
    Bpp = R.U16(HeaderAt + 14);
    Compression = R.U32(HeaderAt + 16);
    ColorsUsed = R.U32(HeaderAt + 32);
  }
  // The sign of the height gives the row order, so it must be read before the sign is removed. In
  // 64 bits even the lowest 32-bit height can be negated.
  bool BottomUp = Height > 0;
  if (Height < 0) Height = -Height;
  if (IconImage) Height /= 2;
  if (Width <= 0 || Height <= 0) Invalid();
  CheckGraphicSize(Width, Height, SInvalidBitmap);
  if (!Core && !IconImage && (Compression == BI_JPEG || Compression == BI_PNG)) {
    // The bits are a whole JPEG or PNG file, as bitmap records carry a compressed picture
    // through to a device that takes it; the file's own header gives the picture.
    const size_t At = BitsOffset != 0 ? BitsOffset : HeaderAt + HeaderSize;
    const uint32_t SizeImage = R.U32(HeaderAt + 20);
    if (At > R.Size()) Invalid();
    size_t Length = R.Size() - At;
    // A stored size of zero, or one larger than the data left, gives way to everything up to the
    // end.
    if (SizeImage != 0 && SizeImage < Length) Length = SizeImage;
    TDIBImage Result;
    Result.Pixels = Compression == BI_JPEG ? ReadJpegImage(R.At(At), Length) : ReadPngImage(R.At(At), Length);
    Result.BitsEnd = At + Length;
    return Result;
  }

  TPixelFormat Format;
  switch (Bpp) {
    case 1:
      Format = pf1bit;
      break;
    case 4:
      Format = pf4bit;
      break;
    case 8:
      Format = pf8bit;
      break;
    case 16:
    // There is no 16-bit buffer format in use here: such pixels are widened to 24 bits in the row
    // loop.
    case 24:
      Format = pf24bit;
      break;
    case 32:
      Format = pf32bit;
      break;
    default:
      Invalid();
  }
  bool Rle = Compression == BI_RLE8 || Compression == BI_RLE4;
  if (Compression == BI_RLE8 && Bpp != 8) Invalid();
  if (Compression == BI_RLE4 && Bpp != 4) Invalid();
  if ((Compression == BI_BITFIELDS || Compression == BI_ALPHABITFIELDS) && Bpp != 16 && Bpp != 32) Invalid();
  if (Compression != BI_RGB && !Rle && Compression != BI_BITFIELDS && Compression != BI_ALPHABITFIELDS) Invalid();
  if (Rle && !BottomUp) Invalid();

  // From here Pos marks the start of the palette; masks that follow a short header push it further
  // on.
  size_t Pos = HeaderAt + HeaderSize;
  // Channel masks: inside the larger headers, else right after the 40-byte one.
  uint32_t Masks[4] = {0, 0, 0, 0};
  bool HasMasks = Compression == BI_BITFIELDS || Compression == BI_ALPHABITFIELDS;
  if (HasMasks) {
    int Count = Compression == BI_ALPHABITFIELDS ? 4 : 3;
    size_t MasksAt = HeaderAt + 40;
    // In both layouts the masks begin 40 bytes into the header. From 52 bytes on they are part of
    // the header and Pos stays put; after a 40-byte header they take 12 or 16 bytes of their own.
    if (HeaderSize >= 52) {
      Count = HeaderSize >= 56 ? 4 : 3;
    } else {
      Pos += Count * 4;
    }
    for (int I = 0; I < Count; ++I) Masks[I] = R.U32(MasksAt + I * 4);
  } else if (Bpp == 16) {
    Masks[0] = 0x7C00, Masks[1] = 0x03E0, Masks[2] = 0x001F;
  } else if (Bpp == 32) {
    Masks[0] = 0xFF0000, Masks[1] = 0xFF00, Masks[2] = 0xFF;
  }

  size_t EntrySize = Core ? 3 : 4;
  uint32_t MaxColors = Bpp <= 8 ? (1u << Bpp) : 0;
  // A stated colour count is honoured at any depth when locating the bits, even above MaxColors.
  // An 8-bit image stating 300 colours skips 1200 palette bytes but keeps only 256 entries.
  uint32_t PaletteCount = ColorsUsed != 0 ? ColorsUsed : MaxColors;
  // Dividing the room left avoids overflow in the multiplication, and std::min stops the
  // subtraction from wrapping when Pos is past the end.
  if (PaletteCount > (R.Size() - std::min(R.Size(), Pos)) / EntrySize) Invalid();
  int64_t Stride = BytesPerScanLine(Width, Bpp);
  size_t BitsAt = BitsOffset != 0 ? BitsOffset : Pos + static_cast<size_t>(PaletteCount) * EntrySize;
  // The pixels must be there before any memory is set aside for them.
  if (BitsAt > R.Size() || Stride < 0 || (!Rle && static_cast<uint64_t>(Stride) * Height > R.Size() - BitsAt))
    Invalid();
  TPixelBuffer Out(static_cast<int>(Width), static_cast<int>(Height), Format);
  if (Bpp <= 8) {
    Out.Palette.assign(std::min(PaletteCount, MaxColors), TRGBQuad{});
    for (uint32_t I = 0; I < Out.Palette.size(); ++I) {
      const uint8_t* E = R.At(Pos + I * EntrySize);
      Out.Palette[I] = {E[0], E[1], E[2], 0};
    }
  }
  Pos = BitsAt;

  TDIBImage Result;
  if (Rle) {
    // DecodeRLE does not report where it stopped, so BitsEnd is the end of all the data for
    // run-length images.
    size_t End = R.Size();
    DecodeRLE(R, Pos, End, Compression == BI_RLE4, Out, BottomUp);
    Result.BitsEnd = End;
    Result.Pixels = std::move(Out);
    return Result;
  }

  TChannel Red = MakeChannel(Masks[0]), Green = MakeChannel(Masks[1]), Blue = MakeChannel(Masks[2]),
           Alpha = MakeChannel(Masks[3]);
  bool AnyAlpha = false;
  for (int64_t Row = 0; Row < Height; ++Row) {
    const uint8_t* Src = R.At(Pos + static_cast<size_t>(Row * Stride));
    uint8_t* Dst = Out.ScanLine(static_cast<int>(BottomUp ? Height - 1 - Row : Row));
    if (Bpp <= 8 || Bpp == 24) {
      // The buffer has the file's own depth in this case, so a row is copied whole, padding
      // included; this needs buffer rows of at least Stride bytes.
      std::memcpy(Dst, Src, static_cast<size_t>(Stride));
      continue;
    }
    for (int64_t X = 0; X < Width; ++X) {
      uint32_t P = Bpp == 16 ? uint32_t(Src[X * 2] | (Src[X * 2 + 1] << 8))
                             : uint32_t(Src[X * 4] | (Src[X * 4 + 1] << 8) | (Src[X * 4 + 2] << 16) |
                                        (uint32_t(Src[X * 4 + 3]) << 24));
      if (Bpp == 16) {
        Dst[X * 3] = Blue.Get(P, 0), Dst[X * 3 + 1] = Green.Get(P, 0), Dst[X * 3 + 2] = Red.Get(P, 0);
      } else if (HasMasks) {
        Dst[X * 4] = Blue.Get(P, 0), Dst[X * 4 + 1] = Green.Get(P, 0), Dst[X * 4 + 2] = Red.Get(P, 0);
        // Masks without an alpha mask make each pixel opaque.
        Dst[X * 4 + 3] = Alpha.Get(P, 255);
      } else {
        std::memcpy(Dst + X * 4, Src + X * 4, 4);
        AnyAlpha = AnyAlpha || Src[X * 4 + 3] != 0;
      }
    }
  }
  // A BI_RGB 32-bit image whose fourth bytes are all zero is opaque.
  if (Bpp == 32) Out.HasAlpha = HasMasks ? Alpha.Mask != 0 : AnyAlpha;
  Result.BitsEnd = Pos + static_cast<size_t>(Stride * Height);
  Result.Pixels = std::move(Out);
  return Result;
}

}  // namespace

TDIBImage ReadPackedDIB(const uint8_t* Data, size_t Size, bool IconImage) {
  return ReadDIBAt(TReader(Data, Size), 0, 0, IconImage);
}

TPixelBuffer ReadBitmapFile(const uint8_t* Data, size_t Size) {
  TReader R(Data, Size);
  R.Need(0, 14);
  if (Data[0] != 'B' || Data[1] != 'M') Invalid();
  uint32_t OffBits = R.U32(10);
  // A bits offset that points into the headers or past the end is ignored: the pixels then
  // follow the palette, as in a packed DIB.
  uint32_t HeaderSize = R.U32(14);
  if (OffBits < 14 + HeaderSize || OffBits >= Size) OffBits = 0;
  // The header sits at 14, but the reader still covers the whole file because OffBits is counted
  // from the file's first byte.
  return ReadDIBAt(R, 14, OffBits, false).Pixels;
}

// Raises EInvalidGraphic for an empty buffer or a format with no bit depth.
std::string WritePackedDIB(const TPixelBuffer& Pixels) {
  int Bpp = BitsPerPixel(Pixels.PixelFormat());
  if (Bpp == 0 || Pixels.Empty()) throw EInvalidGraphic(SInvalidBitmap);
  std::string S;
  uint32_t Colors = Bpp <= 8 ? static_cast<uint32_t>(Pixels.Palette.size()) : 0;
  uint32_t ImageSize = static_cast<uint32_t>(Pixels.Stride()) * static_cast<uint32_t>(Pixels.Height());
  PutU32LE(S, 40);
  PutU32LE(S, static_cast<uint32_t>(Pixels.Width()));
  // A positive height declares bottom-up rows, which is why the loop at the end appends the last
  // row first.
  PutU32LE(S, static_cast<uint32_t>(Pixels.Height()));
  PutU16LE(S, 1);
  PutU16LE(S, static_cast<uint16_t>(Bpp));
  PutU32LE(S, BI_RGB);
  PutU32LE(S, ImageSize);
  PutU32LE(S, 0);
  PutU32LE(S, 0);
  // The reader needs the true count to find the bits when the palette is short: with 16 entries
  // they start at 40 + 64 = 104.
  PutU32LE(S, Colors);
  PutU32LE(S, 0);
  for (uint32_t I = 0; I < Colors; ++I) {
    const TRGBQuad& Q = Pixels.Palette[I];
    S.push_back(static_cast<char>(Q.rgbBlue));
    S.push_back(static_cast<char>(Q.rgbGreen));
    S.push_back(static_cast<char>(Q.rgbRed));
    S.push_back(0);
  }
  for (int Row = Pixels.Height() - 1; Row >= 0; --Row)
    S.append(reinterpret_cast<const char*>(Pixels.ScanLine(Row)), static_cast<size_t>(Pixels.Stride()));
  return S;
}

std::string WriteBitmapFile(const TPixelBuffer& Pixels) {
  std::string Dib = WritePackedDIB(Pixels);
  uint32_t Colors = BitsPerPixel(Pixels.PixelFormat()) <= 8 ? static_cast<uint32_t>(Pixels.Palette.size()) : 0;
  std::string S = "BM";
  PutU32LE(S, static_cast<uint32_t>(14 + Dib.size()));
  PutU32LE(S, 0);
  // Must agree with the palette WritePackedDIB wrote; 256 colours put the bits at 1078.
  PutU32LE(S, 14 + 40 + Colors * 4);
  return S + Dib;
}

}  // namespace quillamy
