/*
 * Reduces a picture to 8-bit indices in two steps: ReduceColors chooses a palette, then MapOnto
 * gives each pixel its nearest entry and spreads the error over pixels not yet visited. Palettes
 * are fixed tables, the picture's own colours, or a median cut made by giflib. Indices are stored
 * in one byte, so a palette passed to MapOnto must have between 1 and 256 entries.
 */
#include "platform/graphics/codecs/color_reduction.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

TRGBQuad Quad(TColorRef C) { return {GetBValue(C), GetGValue(C), GetRValue(C), 0}; }

std::vector<TRGBQuad> Windows20() {
  // TColorRef keeps red in its lowest byte, so 0x000080 is dark red and 0xFF0000 is blue.
  static const TColorRef Colors[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                       0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                       0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  std::vector<TRGBQuad> P;
  for (TColorRef C : Colors) P.push_back(Quad(C));
  return P;
}

// Six levels per channel in steps of 51, from 0 to 255. Red varies slowest, so a colour's index is
// 36 * R + 6 * G + B.
std::vector<TRGBQuad> Cube216() {
  std::vector<TRGBQuad> P;
  for (int R = 0; R < 6; ++R)
    for (int G = 0; G < 6; ++G)
      for (int B = 0; B < 6; ++B)
        P.push_back({static_cast<uint8_t>(B * 51), static_cast<uint8_t>(G * 51), static_cast<uint8_t>(R * 51), 0});
  return P;
}

// Count must be at least 2, because the ramp is divided into Count - 1 steps to run from 0 to 255
// inclusive.
std::vector<TRGBQuad> Greys(int Count) {
  std::vector<TRGBQuad> P;
  for (int I = 0; I < Count; ++I) {
    auto V = static_cast<uint8_t>(I * 255 / (Count - 1));
    P.push_back({V, V, V, 0});
  }
  return P;
}

// Median cut over the picture's colours (giflib's quantizer), at most MaxColors entries.
std::vector<TRGBQuad> MedianCut(const TPixelBuffer& Source, int MaxColors) {
  // The 24-bit form gives the loop below three bytes per pixel, blue first, to split into the
  // separate planes giflib takes.
  TPixelBuffer Rgb = Source.Converted(pf24bit);
  size_t N = static_cast<size_t>(Rgb.Width()) * Rgb.Height();
  std::vector<GifByteType> R(N), G(N), B(N), Out(N);
  size_t I = 0;
  for (int Y = 0; Y < Rgb.Height(); ++Y) {
    const uint8_t* P = Rgb.ScanLine(Y);
    for (int X = 0; X < Rgb.Width(); ++X, ++I, P += 3) B[I] = P[0], G[I] = P[1], R[I] = P[2];
  }
  // Room for 256 entries, so MaxColors must not exceed that.
  std::vector<GifColorType> Map(256);
  // Goes in as the limit and comes back as the number of entries made, which may be smaller.
  int Size = MaxColors;
  if (GifQuantizeBuffer(static_cast<unsigned>(Rgb.Width()), static_cast<unsigned>(Rgb.Height()), &Size, R.data(),
                        G.data(), B.data(), Out.data(), Map.data()) == GIF_ERROR)
    throw EOutOfResources("Out of system resources");
  // Only the colour map is used. The indices in Out are dropped because MapOnto does the mapping
  // itself, with dithering.
  std::vector<TRGBQuad> P;
  for (int K = 0; K < Size; ++K) P.push_back({Map[K].Blue, Map[K].Green, Map[K].Red, 0});
  return P;
}

// The picture's distinct colours when there are at most 256, else nothing.
std::vector<TRGBQuad> ExactColors(const TPixelBuffer& Source) {
  std::unordered_map<TColorRef, int> Seen;
  std::vector<TRGBQuad> P;
  for (int Y = 0; Y < Source.Height(); ++Y)
    for (int X = 0; X < Source.Width(); ++X) {
      TColorRef C = Source.GetPixel(X, Y);
      if (Seen.emplace(C, 0).second) {
        // The 257th distinct colour ends the scan at once, and the empty result tells ReduceColors
        // to build a palette instead. Otherwise colours stay in order of first appearance.
        if (P.size() == 256) return {};
        P.push_back(Quad(C));
      }
    }
  return P;
}

// A neighbour DX columns and DY rows away that receives Weight / Divisor of the error.
struct TKernelEntry {
  int DX, DY, Weight;
};
// Entries may only point at pixels still to come: on the current row DX must be positive. DY must
// stay at 3 or less, since MapOnto keeps four error rows and a larger DY would wrap onto a row in
// use. In the tables below the weights add up to the divisor.
struct TKernel {
  int Divisor;
  std::vector<TKernelEntry> Entries;
};

const TKernel& KernelOf(TDitherMode Mode) {
  static const TKernel FloydSteinberg{16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
  static const TKernel Stucki{42,
                              {{1, 0, 8},
                               {2, 0, 4},
                               {-2, 1, 2},
                               {-1, 1, 4},
                               {0, 1, 8},
                               {1, 1, 4},
                               {2, 1, 2},
                               {-2, 2, 1},
                               {-1, 2, 2},
                               {0, 2, 4},
                               {1, 2, 2},
                               {2, 2, 1}}};
  static const TKernel Sierra{32,
                              {{1, 0, 5},
                               {2, 0, 3},
                               {-2, 1, 2},
                               {-1, 1, 4},
                               {0, 1, 5},
                               {1, 1, 4},
                               {2, 1, 2},
                               {-1, 2, 2},
                               {0, 2, 3},
                               {1, 2, 2}}};
  static const TKernel JaJuNI{48,
                              {{1, 0, 7},
                               {2, 0, 5},
                               {-2, 1, 3},
                               {-1, 1, 5},
                               {0, 1, 7},
                               {1, 1, 5},
                               {2, 1, 3},
                               {-2, 2, 1},
                               {-1, 2, 3},
                               {0, 2, 5},
                               {1, 2, 3},
                               {2, 2, 1}}};
  static const TKernel SteveArche{200,
                                  {{2, 0, 32},
                                   {-3, 1, 12},
                                   {-1, 1, 26},
                                   {1, 1, 30},
                                   {3, 1, 16},
                                   {-2, 2, 12},
                                   {0, 2, 26},
                                   {2, 2, 12},
                                   {-3, 3, 5},
                                   {-1, 3, 12},
                                   {1, 3, 12},
                                   {3, 3, 5}}};
  static const TKernel Burkes{32, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}};
  // With no entries no error is passed on, which makes this plain nearest-colour mapping.
  static const TKernel None{1, {}};
  switch (Mode) {
    case dmFloydSteinberg:
      return FloydSteinberg;
    case dmStucki:
      return Stucki;
    case dmSierra:
      return Sierra;
    case dmJaJuNI:
      return JaJuNI;
    case dmSteveArche:
      return SteveArche;
    case dmBurkes:
      return Burkes;
    default:
      return None;
  }
}

// Walks the rows from the top and each row from left to right, the order the kernels depend on.
TPixelBuffer MapOnto(const TPixelBuffer& Source, std::vector<TRGBQuad> Palette, TDitherMode Dither) {
  TPixelBuffer Out(Source.Width(), Source.Height(), pf8bit);
  Out.Palette = std::move(Palette);
  // Searching the palette is done once per distinct colour; repeats are answered from here.
  std::unordered_map<TColorRef, int> Cache;
  auto Nearest = [&](TColorRef C) {
    auto It = Cache.find(C);
    if (It != Cache.end()) return It->second;
    int I = Out.NearestPaletteIndex(C);
    Cache.emplace(C, I);
    return I;
  };
  const TKernel& Kernel = KernelOf(Dither);
  const int W = Source.Width(), Rows = 4;
  // Error rows for the current line and the three below it, per channel (R, G, B).
  std::vector<int> Error(static_cast<size_t>(Rows) * (W + 6) * 3, 0);
  // The four rows are used as a ring, with a margin of three columns on each side. For W 10, row 5
  // and X 2, the slot is 1 and the element (1 * 16 + 2 + 3) * 3 = 63.
  auto Err = [&](int Row, int X) -> int* { return &Error[((static_cast<size_t>(Row % Rows)) * (W + 6) + X + 3) * 3]; };
  for (int Y = 0; Y < Source.Height(); ++Y) {
    for (int X = 0; X < W; ++X) {
      TColorRef C = Source.GetPixel(X, Y);
      int* E = Err(Y, X);
      // Clamping before the search keeps carried error from building up without limit: 250 plus an
      // error of 20 counts as 255, and the new error is measured from 255.
      int R = std::clamp(GetRValue(C) + E[0], 0, 255), G = std::clamp(GetGValue(C) + E[1], 0, 255),
          B = std::clamp(GetBValue(C) + E[2], 0, 255);
      int I = Nearest(static_cast<TColorRef>(RGB(R, G, B)));
      Out.ScanLine(Y)[X] = static_cast<uint8_t>(I);
      int DR = R - Out.Palette[I].rgbRed, DG = G - Out.Palette[I].rgbGreen, DB = B - Out.Palette[I].rgbBlue;
      for (const TKernelEntry& K : Kernel.Entries) {
        int TX = X + K.DX;
        // Error aimed beyond the left or right edge is lost, not given to another pixel.
        if (TX < 0 || TX >= W) continue;
        int* T = Err(Y + K.DY, TX);
        // Division truncates toward zero, so a little error is lost: with Floyd-Steinberg a
        // difference of 10 is passed on as 4, 1, 3 and 0.
        T[0] += DR * K.Weight / Kernel.Divisor;
        T[1] += DG * K.Weight / Kernel.Divisor;
        T[2] += DB * K.Weight / Kernel.Divisor;
      }
    }
    // The row just finished becomes the fourth row below.
    std::fill(Err(Y, -3), Err(Y, -3) + static_cast<size_t>(W + 6) * 3, 0);
  }
  return Out;
}

}  // namespace

std::vector<TRGBQuad> FixedReductionPalette(TColorReduction Reduction) {
  switch (Reduction) {
    case rmWindows20:
      return Windows20();
    case rmWindows256: {
      std::vector<TRGBQuad> P = Windows20();
      for (const TRGBQuad& Q : Cube216()) P.push_back(Q);
      // Fills the table to exactly 20 + 216 + 20 = 256. The ramp runs from 12 to 242, leaving out
      // black and white, which are already there.
      for (int I = 1; I <= 20; ++I) {
        auto V = static_cast<uint8_t>(I * 255 / 21);
        P.push_back({V, V, V, 0});
      }
      return P;
    }
    case rmWindowsGray:
      return {Quad(0x000000), Quad(0x808080), Quad(0xC0C0C0), Quad(0xFFFFFF)};
    case rmMonochrome:
      return {Quad(0x000000), Quad(0xFFFFFF)};
    case rmGrayScale:
      return Greys(256);
    case rmNetscape:
      return Cube216();
    // These palettes depend on the picture; ReduceColors builds them.
    default:
      return {};
  }
}

TPixelBuffer ReduceColors(const TPixelBuffer& Source, TColorReduction Reduction, TDitherMode Dither) {
  // An empty picture comes back in its own format, so the result is not always 8-bit.
  if (Source.Empty()) return Source;
  std::vector<TRGBQuad> Palette = FixedReductionPalette(Reduction);
  switch (Reduction) {
    case rmPalette:
      // The picture keeps its own palette here and Dither has no effect; deeper pictures go on as
      // for rmNone.
      if (BitsPerPixel(Source.PixelFormat()) <= 8) {
        TPixelBuffer Out = Source.Converted(pf8bit);
        return Out;
      }
      [[fallthrough]];
    case rmNone:
      Palette = ExactColors(Source);
      // Each colour has an exact match, so there is no error to diffuse.
      if (!Palette.empty()) return MapOnto(Source, Palette, dmNearest);
      Palette = MedianCut(Source, 256);
      break;
    case rmQuantize:
      Palette = MedianCut(Source, 256);
      break;
    case rmQuantizeWindows:
      // Leaves 20 places for the system colours, for 256 in all.
      Palette = MedianCut(Source, 236);
      for (const TRGBQuad& Q : Windows20()) Palette.push_back(Q);
      break;
    default:
      break;
  }
  return MapOnto(Source, Palette, Dither);
}

}  // namespace quillamy
