/*
 * Holds the pixel storage the codecs share and the conversions between its formats. The
 * constructor checks the format and size, then fixes the stride, zeroed bits and grey palette that
 * the accessors rely on. Colour access in palette formats goes through PaletteIndex and
 * NearestPaletteIndex, while 24 and 32-bit pixels are read directly as blue, green, red. Converted
 * combines these, with a row-wise path for true-colour results. The accessors do not check
 * coordinates, so callers must stay within Width and Height.
 */
#include "platform/graphics/codecs/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/exceptions.h"

namespace quillamy {

int BitsPerPixel(TPixelFormat Format) {
  switch (Format) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf24bit:
      return 24;
    case pf32bit:
      return 32;
    default:
      // The constructor refuses formats that give 0, so the "<= 8" tests below see only real
      // palette formats.
      return 0;
  }
}

int64_t BytesPerScanLine(int64_t Width, int BitsPerPixel) {
  if (Width < 0 || Width > MaxGraphicDimension || BitsPerPixel <= 0 || BitsPerPixel > 32) return -1;
  // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
  // bytes, the last one padding.
  return ((Width * BitsPerPixel + 31) / 32) * 4;
}

void CheckGraphicSize(int64_t Width, int64_t Height, const char* Message) {
  // Both sides are bounded before they are multiplied, so the 64-bit product cannot overflow.
  if (Width < 0 || Height < 0 || Width > MaxGraphicDimension || Height > MaxGraphicDimension ||
      Width * Height > MaxGraphicPixels)
    throw EInvalidGraphic(Message);
}

const std::vector<TRGBQuad>& StandardPalette16() {
  // Built once on first use and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<TRGBQuad> Palette = [] {
    // Values are $00BBGGRR, so 0x000080 is dark red, not dark blue.
    static const TColorRef Colors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                         0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::vector<TRGBQuad> P;
    for (TColorRef C : Colors) P.push_back({GetBValue(C), GetGValue(C), GetRValue(C), 0});
    return P;
  }();
  return Palette;
}

TPixelBuffer::TPixelBuffer(int Width, int Height, TPixelFormat Format) {
  int Bpp = BitsPerPixel(Format);
  if (Bpp == 0) throw EInvalidGraphic("Invalid pixel format");
  // Must come before the stride is computed: it rules out the widths for which BytesPerScanLine
  // answers -1.
  CheckGraphicSize(Width, Height, "Bitmap image is too large");
  Width_ = Width;
  Height_ = Height;
  Format_ = Format;
  Stride_ = static_cast<int>(BytesPerScanLine(Width, Bpp));
  Bits_.assign(static_cast<size_t>(Stride_) * static_cast<size_t>(Height), 0);
  if (Bpp <= 8) {
    int N = 1 << Bpp;
    Palette.resize(N);
    for (int I = 0; I < N; ++I) {
      // Spreads the indexes evenly over 0..255: with 16 entries the step is 17, so index 5 becomes
      // 85.
      auto V = static_cast<uint8_t>(I * 255 / (N - 1));
      Palette[I] = {V, V, V, 0};
    }
  }
}

// The leftmost pixel sits in the highest bits of its byte: at 4 bits, X = 3 is the low half of
// byte 1. True-colour formats have no index and give -1.
int TPixelBuffer::PaletteIndex(int X, int Y) const {
  const uint8_t* Row = ScanLine(Y);
  switch (Format_) {
    case pf1bit:
      return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    case pf4bit:
      return (X & 1) ? (Row[X >> 1] & 0x0F) : (Row[X >> 1] >> 4);
    case pf8bit:
      return Row[X];
    default:
      return -1;
  }
}

// Replaces only the bits of this pixel and keeps its neighbours in the same byte. Index bits that
// do not fit are cut off: 0x1A at 4 bits stores 0x0A. True-colour formats are left unchanged.
void TPixelBuffer::SetPaletteIndex(int X, int Y, int Index) {
  uint8_t* Row = ScanLine(Y);
  switch (Format_) {
    case pf1bit: {
      uint8_t Bit = static_cast<uint8_t>(0x80 >> (X & 7));
      Row[X >> 3] = Index & 1 ? (Row[X >> 3] | Bit) : (Row[X >> 3] & ~Bit);
      break;
    }
    case pf4bit:
      if (X & 1)
        Row[X >> 1] = static_cast<uint8_t>((Row[X >> 1] & 0xF0) | (Index & 0x0F));
      else
        Row[X >> 1] = static_cast<uint8_t>((Row[X >> 1] & 0x0F) | ((Index & 0x0F) << 4));
      break;
    case pf8bit:
      Row[X] = static_cast<uint8_t>(Index);
      break;
    default:
      break;
  }
}

TColorRef TPixelBuffer::GetPixel(int X, int Y) const {
  if (BitsPerPixel(Format_) <= 8) {
    int I = PaletteIndex(X, Y);
    // The palette is a public member and may hold fewer entries than the index can reach; such
    // pixels read as black.
    if (I < 0 || I >= static_cast<int>(Palette.size())) return 0;
    const TRGBQuad& Q = Palette[I];
    return static_cast<TColorRef>(RGB(Q.rgbRed, Q.rgbGreen, Q.rgbBlue));
  }
  const uint8_t* P = ScanLine(Y) + static_cast<size_t>(X) * (Format_ == pf32bit ? 4 : 3);
  return static_cast<TColorRef>(RGB(P[2], P[1], P[0]));
}

uint8_t TPixelBuffer::GetAlpha(int X, int Y) const {
  if (Format_ != pf32bit || !HasAlpha) return 255;
  return ScanLine(Y)[static_cast<size_t>(X) * 4 + 3];
}

// Compares squared distances in RGB. Mid grey 100 against black and white gives 30000 and 72075,
// so black wins. On a tie the lowest index stays, and an empty palette gives 0.
int TPixelBuffer::NearestPaletteIndex(TColorRef Color) const {
  int Best = 0;
  int64_t BestDist = INT64_MAX;
  for (size_t I = 0; I < Palette.size(); ++I) {
    int DR = Palette[I].rgbRed - GetRValue(Color), DG = Palette[I].rgbGreen - GetGValue(Color),
        DB = Palette[I].rgbBlue - GetBValue(Color);
    int64_t D = int64_t(DR) * DR + int64_t(DG) * DG + int64_t(DB) * DB;
    if (D < BestDist) {
      BestDist = D;
      Best = static_cast<int>(I);
      if (D == 0) break;
    }
  }
  return Best;
}

void TPixelBuffer::SetPixel(int X, int Y, TColorRef Color) {
  if (BitsPerPixel(Format_) <= 8) {
    SetPaletteIndex(X, Y, NearestPaletteIndex(Color));
    return;
  }
  uint8_t* P = ScanLine(Y) + static_cast<size_t>(X) * (Format_ == pf32bit ? 4 : 3);
  P[0] = GetBValue(Color);
  P[1] = GetGValue(Color);
  P[2] = GetRValue(Color);
  // A set pixel becomes opaque; code that wants another alpha must write the fourth byte
  // afterwards.
  if (Format_ == pf32bit) P[3] = 255;
}

TPixelBuffer TPixelBuffer::Converted(TPixelFormat Format) const {
  // A plain copy, with palette and alpha flag unchanged.
  if (Format == Format_) return *this;
  TPixelBuffer Result(Width_, Height_, Format);
  int Bpp = BitsPerPixel(Format);
  if (Bpp <= 8) {
    size_t Max = size_t(1) << Bpp;
    // A source palette that fits is kept as it is, so a 1-bit image turned into 8 bits has a
    // palette of two entries, not 256.
    if (BitsPerPixel(Format_) <= 8 && Palette.size() <= Max)
      Result.Palette = Palette;
    else if (Bpp == 1)
      Result.Palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    else if (Bpp == 4)
      Result.Palette = StandardPalette16();
    // 8 bits keep the grey ramp of the constructor.
    bool SameIndexes = BitsPerPixel(Format_) <= 8 && Result.Palette == Palette;
    for (int Y = 0; Y < Height_; ++Y)
      for (int X = 0; X < Width_; ++X) {
        // With equal palettes the indexes carry over directly. A colour search would be slower and
        // would merge duplicate entries into the first of them.
        if (SameIndexes)
          Result.SetPaletteIndex(X, Y, PaletteIndex(X, Y));
        else
          Result.SetPaletteIndex(X, Y, Result.NearestPaletteIndex(GetPixel(X, Y)));
      }
    return Result;
  }
  Result.HasAlpha = Format == pf32bit && Format_ == pf32bit && HasAlpha;
  // True colour and palette images row by row (a large picture must not cost a call per
  // pixel); the rest pixel by pixel.
  const bool Indexed = Format_ == pf1bit || Format_ == pf4bit || Format_ == pf8bit;
  if ((Format_ == pf24bit || Format_ == pf32bit || Indexed) && (Format == pf24bit || Format == pf32bit)) {
    const int SrcStep = Format_ == pf32bit ? 4 : 3, DstStep = Format == pf32bit ? 4 : 3;
    // Indexes beyond the palette read as black, as GetPixel answers.
    uint8_t Map[256][3] = {};
    // The colours are looked up once per image rather than per pixel. The cap at 256 keeps an
    // oversized palette from running past the table.
    if (Indexed)
      for (size_t I = 0; I < std::min<size_t>(256, Palette.size()); ++I)
        Map[I][0] = Palette[I].rgbBlue, Map[I][1] = Palette[I].rgbGreen, Map[I][2] = Palette[I].rgbRed;
    for (int Y = 0; Y < Height_; ++Y) {
      const uint8_t* Row = ScanLine(Y);
      uint8_t* D = Result.ScanLine(Y);
      for (int X = 0; X < Width_; ++X, D += DstStep) {
        if (Indexed) {
          // The same bit positions as in PaletteIndex, written out to spare a call per pixel.
          const int I = Format_ == pf8bit   ? Row[X]
                        : Format_ == pf4bit ? (Row[X >> 1] >> ((X & 1) ? 0 : 4)) & 0x0F
                                            : (Row[X >> 3] >> (7 - (X & 7))) & 1;
          D[0] = Map[I][0], D[1] = Map[I][1], D[2] = Map[I][2];
          // Written although the result's HasAlpha stays false; ReadIconImage sets that flag later
          // and counts on finding 255 here.
          if (DstStep == 4) D[3] = 255;
        } else {
          const uint8_t* S = Row + static_cast<size_t>(X) * SrcStep;
          D[0] = S[0], D[1] = S[1], D[2] = S[2];
          if (DstStep == 4) D[3] = SrcStep == 4 && HasAlpha ? S[3] : 255;
        }
      }
    }
    return Result;
  }
  for (int Y = 0; Y < Height_; ++Y)
    for (int X = 0; X < Width_; ++X) {
      Result.SetPixel(X, Y, GetPixel(X, Y));
      if (Format == pf32bit) Result.ScanLine(Y)[static_cast<size_t>(X) * 4 + 3] = GetAlpha(X, Y);
    }
  return Result;
}

}  // namespace quillamy
