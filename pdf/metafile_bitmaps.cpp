// The converter's bitmap records: BITBLT and STRETCHBLT with a source bitmap, SETDIBITSTODEVICE
// and STRETCHDIBITS become document images placed on their destination rectangle through the
// mapping and the world transform. Equal pictures (a tiled background) share one image through
// the document. Copying raster operations draw; a transparent picture arrives as a mask and
// the picture on the same destination, one with SRCAND and the other with SRCPAINT in either
// order, and that pair becomes one image with a mask. Any other operation would mask or invert
// the destination and cannot be shown by an opaque image, so it draws nothing (a lone SRCAND
// or SRCPAINT among them).
#include <algorithm>
#include <cmath>
#include <memory>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {

namespace {

constexpr uint32_t RopSrcCopy = 0x00CC0020u;
constexpr uint32_t RopSrcAnd = 0x008800C6u;
constexpr uint32_t RopSrcPaint = 0x00EE0086u;

// The source rectangle of a decoded DIB; Y counts from the DIB's first stored row, which is
// the bottom row of a bottom-up DIB.
TPixelBuffer SourceRect(const TPixelBuffer& Dib, bool BottomUp, int X, int Y, int W, int H) {
  X = std::clamp(X, 0, Dib.Width());
  Y = std::clamp(Y, 0, Dib.Height());
  W = std::clamp(W, 0, Dib.Width() - X);
  H = std::clamp(H, 0, Dib.Height() - Y);
  if (X == 0 && Y == 0 && W == Dib.Width() && H == Dib.Height()) return Dib;
  const int Top = BottomUp ? Dib.Height() - Y - H : Y;
  TPixelBuffer Out(W, H, Dib.PixelFormat());
  Out.Palette = Dib.Palette;
  Out.HasAlpha = Dib.HasAlpha;
  const int Bits = BitsPerPixel(Dib.PixelFormat());
  for (int Row = 0; Row < H; ++Row) {
    const uint8_t* From = Dib.ScanLine(Top + Row);
    uint8_t* To = Out.ScanLine(Row);
    if (Bits >= 8) {
      std::copy_n(From + static_cast<size_t>(X) * Bits / 8, static_cast<size_t>(W) * Bits / 8, To);
    } else {
      for (int I = 0; I < W; ++I) Out.SetPaletteIndex(I, Row, Dib.PaletteIndex(X + I, Top + Row));
    }
  }
  return Out;
}

// The source rectangle of a bitmap record as pixels; SrcW and SrcH answer the source size the
// record names. A bitmap that cannot be read (a damaged header, bits that do not fit it) is
// left out of the page, as the player leaves it out, and the rest of the picture shows.
TPixelBuffer RecordSource(const TEmfBitmap& B, int& SrcW, int& SrcH) {
  if (B.Info.Size == 0 || B.Bits.Size == 0) return TPixelBuffer();  // nothing to show
  const std::string Dib = B.Info.ToString() + B.Bits.ToString();
  TPixelBuffer Pixels;
  try {
    Pixels = ReadPackedDIB(reinterpret_cast<const uint8_t*>(Dib.data()), Dib.size()).Pixels;
  } catch (const EInputError&) {
    return TPixelBuffer();
  }
  // A header of 12 bytes keeps its height in 16 bits; all others in 32; negative is top-down.
  const int32_t StoredHeight =
      B.Info.Size >= 16 && ReadLe32(B.Info.Data) >= 40 ? static_cast<int32_t>(ReadLe32(B.Info.Data + 8)) : 1;
  SrcW = B.CxSrc;
  SrcH = B.CySrc;
  return SourceRect(Pixels, StoredHeight > 0, B.XSrc, B.YSrc, SrcW, SrcH);
}

// The JPEG file of a STRETCHDIBITS record that carries one (BI_JPEG) and shows all of it, or
// empty. A four-component file is left to the decoder: as it is, a reader would take it for RGB.
std::string WholeJpegOf(uint32_t Type, const TEmfBitmap& B) {
  if (Type != EMR_STRETCHDIBITS || B.Info.Size < 40 || B.Bits.Size == 0) return std::string();
  if (ReadLe32(B.Info.Data) < 40 || ReadLe32(B.Info.Data + 16) != BI_JPEG) return std::string();
  std::string Jpeg = B.Bits.ToString();
  try {
    const TJpegInfo Info = ReadJpegInfo(reinterpret_cast<const uint8_t*>(Jpeg.data()), Jpeg.size());
    if (Info.Cmyk || B.XSrc != 0 || B.YSrc != 0 || B.CxSrc != Info.Width || B.CySrc != Info.Height)
      return std::string();
  } catch (const EInputError&) {
    return std::string();
  }
  return Jpeg;
}

// Whether two bitmap records paint the same destination rectangle.
bool SameDestination(const TEmfBitmap& A, const TEmfBitmap& B) {
  return A.XDest == B.XDest && A.YDest == B.YDest && A.CxDest == B.CxDest && A.CyDest == B.CyDest;
}

// A mask picture of any depth as the 1-bit mask the document takes: white where the picture
// is transparent. A SRCAND mask keeps the destination where it is white; a SRCPAINT mask
// (drawn before the picture) keeps it where it is black. Scaled to the picture's size.
TPixelBuffer TransparencyMask(const TPixelBuffer& Mask, bool WhiteIsTransparent, int Width, int Height) {
  TPixelBuffer Out(Width, Height, pf1bit);
  Out.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  for (int Y = 0; Y < Height; ++Y) {
    const int MY = static_cast<int>(static_cast<int64_t>(Y) * Mask.Height() / Height);
    uint8_t* Line = Out.ScanLine(Y);
    for (int X = 0; X < Width; ++X) {
      const TColorRef C = Mask.GetPixel(static_cast<int>(static_cast<int64_t>(X) * Mask.Width() / Width), MY);
      const int Light = static_cast<int>((C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF));
      if ((Light >= 3 * 128) == WhiteIsTransparent) Line[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
    }
  }
  return Out;
}

}  // namespace

// The image's unit square onto the destination parallelogram: (0, 1) is the picture's
// top-left corner at P0, (1, 1) its top-right at P1, (0, 0) its bottom-left at P2.
void TEMWParser::ShowImageAt(int Index, TExtPoint P0, TExtPoint P1, TExtPoint P2) {
  // An upright picture covers whole device pixels, as on the device: tiles then abut without
  // the hairline seams that edges inside a pixel leave.
  if (P1.Y == P0.Y && P2.X == P0.X) {
    auto Snap = [](double V, double Unit) { return std::round(V / Unit) * Unit; };
    const double X0 = Snap(P0.X, FUnitsPerPixelX), X1 = Snap(P1.X, FUnitsPerPixelX);
    const double Y0 = Snap(P0.Y, FUnitsPerPixelY), Y2 = Snap(P2.Y, FUnitsPerPixelY);
    if (X0 != X1 && Y0 != Y2) {
      P0 = {X0, Y0};
      P1 = {X1, Y0};
      P2 = {X0, Y2};
    }
  }
  const double X0 = FPage.ToPdfX(P0.X), Y0 = FPage.ToPdfY(P0.Y);
  const double X1 = FPage.ToPdfX(P1.X), Y1 = FPage.ToPdfY(P1.Y);
  const double X2 = FPage.ToPdfX(P2.X), Y2 = FPage.ToPdfY(P2.Y);
  for (double V : {X0, Y0, X1, Y1, X2, Y2})
    if (!std::isfinite(V) || std::fabs(V) > 1e7) return;  // far off any page
  FPage.GSave();
  FPage.Concat(X1 - X0, Y1 - Y0, X0 - X2, Y0 - Y2, X2, Y2);
  FPage.ShowImagePt(Index, 0, 0, 1, 1, 0);
  FPage.GRestore();
}

void TEMWParser::DoBitmap(uint32_t Type, const TEmfBitmap& B) {
  const uint32_t Rop = B.Rop;
  const std::optional<TEmfBitmap> First = std::move(FPendingMask);
  FPendingMask.reset();
  // A transparent picture is a mask and the picture on one destination, in either order:
  // SRCAND of the mask then SRCPAINT of the picture, or SRCPAINT of the mask then SRCAND.
  if (Type == EMR_STRETCHDIBITS && (Rop == RopSrcAnd || Rop == RopSrcPaint)) {
    const uint32_t FirstRop = First ? First->Rop : 0;
    if (First && FirstRop != Rop && SameDestination(*First, B)) {
      PlaceBitmap(Type, B, &*First, FirstRop == RopSrcAnd);
      return;
    }
    FPendingMask = B;
    return;
  }
  if (Rop != RopSrcCopy) return;
  PlaceBitmap(Type, B, nullptr, false);
}

void TEMWParser::PlaceBitmap(uint32_t Type, const TEmfBitmap& B, const TEmfBitmap* MaskRecord,
                             bool WhiteIsTransparent) {
  // Pictures become the document's images, numbered in page order.
  FPage.RequireTurn();
  TPDFDocument& Doc = *FPage.Document();
  int SrcW = 0, SrcH = 0;
  int Index = -1;
  // A JPEG picture keeps its own data; the document writes it once however often it shows.
  if (const std::string Jpeg = MaskRecord ? std::string() : WholeJpegOf(Type, B); !Jpeg.empty()) {
    TImageSource Image;
    Image.Jpeg = &Jpeg;
    Index = Doc.AddImage(Image, icJPEG, -1, false, -1);
    SrcW = B.CxSrc;
    SrcH = B.CySrc;
  } else {
    const TPixelBuffer Source = RecordSource(B, SrcW, SrcH);
    if (Source.Empty()) return;
    TPixelBuffer Mask;
    if (MaskRecord) {
      int MaskW = 0, MaskH = 0;
      const TPixelBuffer Raw = RecordSource(*MaskRecord, MaskW, MaskH);
      // A mask that cannot be read leaves the picture opaque rather than lost.
      if (!Raw.Empty()) Mask = TransparencyMask(Raw, WhiteIsTransparent, Source.Width(), Source.Height());
    }
    const TImageCompression Kind = Source.PixelFormat() == pf1bit ? icFaxG4 : Doc.EMFImageAsJpeg ? icJPEG : icFlate;
    TImageSource Image;
    Image.Bitmap = &Source;
    int MaskIndex = -1;
    if (!Mask.Empty()) {
      TImageSource MaskSource;
      MaskSource.Bitmap = &Mask;
      MaskIndex = Doc.AddImage(MaskSource, icFaxG4, -1, true, clWhite);
    }
    Index = Doc.AddImage(Image, Kind, MaskIndex, false, -1);
  }

  // The destination rectangle in logical units, through the mapping and the transform as the
  // device places it. Values from the file are kept in doubles: no sum can overflow.
  const double X = B.XDest, Y = B.YDest, W = B.CxDest, H = B.CyDest;
  if (Type == EMR_SETDIBITSTODEVICE) {  // device pixels at the destination, one per source pixel
    const TExtPoint At = Convert(X, Y);
    ShowImageAt(Index, At, {At.X + W * FUnitsPerPixelX, At.Y}, {At.X, At.Y + H * FUnitsPerPixelY});
    return;
  }
  ShowImageAt(Index, Convert(X, Y), Convert(X + W, Y), Convert(X, Y + H));
}

// ---------------------------------------------------------------- pattern brushes

namespace {

// A hatch or a tiled picture covers at most the page and a pattern picture is kept small:
// what a file asks beyond that cannot show anyway.
constexpr int MaxPatternSide = 1024;
// A tiled fill larger than this (a page at a very fine resolution) shows the pattern's average.
constexpr double MaxPatternPixels = 16.0 * 1024 * 1024;

TColorRef AverageColor(const TPixelBuffer& P) {
  uint64_t Sum[3] = {0, 0, 0};
  for (int Y = 0; Y < P.Height(); ++Y)
    for (int X = 0; X < P.Width(); ++X) {
      const TColorRef C = P.GetPixel(X, Y);
      for (int K = 0; K < 3; ++K) Sum[K] += (C >> (8 * K)) & 0xFF;
    }
  const uint64_t N = static_cast<uint64_t>(P.Width()) * P.Height();
  return static_cast<TColorRef>(Sum[0] / N | (Sum[1] / N) << 8 | (Sum[2] / N) << 16);
}

}  // namespace

void TEMWParser::ReadPatternBrush(const TEmfPatternBrush& Pattern, bool Mono, TEMWBrush& Brush) {
  // Where the picture cannot be read the brush paints mid grey, the average of a pattern
  // (as the interpreter gives it).
  if (Pattern.Info.Size == 0 || Pattern.Bits.Size == 0) return;
  try {
    const std::string Dib = Pattern.Info.ToString() + Pattern.Bits.ToString();
    TPixelBuffer P = ReadPackedDIB(reinterpret_cast<const uint8_t*>(Dib.data()), Dib.size()).Pixels;
    if (P.Empty() || P.Width() > MaxPatternSide || P.Height() > MaxPatternSide) return;
    Brush = {Mono ? uint32_t{BS_PATTERN} : uint32_t{BS_DIBPATTERN}, AverageColor(P), 0,
             std::make_shared<const TPixelBuffer>(std::move(P))};
  } catch (const EInputError&) {
  }
}

bool TEMWParser::PatternBrush() const {
  const TEMWBrush& B = FState.Brush;
  return !FNullBrush && (B.Style == BS_HATCHED || (B.Pattern && (B.Style == BS_DIBPATTERN || B.Style == BS_PATTERN)));
}

// Brushes are aligned with the device: their pixels are device pixels from the device origin,
// whatever the mapping and the world transform.
void TEMWParser::FillPathWithPattern(bool EvenOdd) {
  if (FPath.empty()) return;
  // The bounds of the path, within the page: nothing outside it shows.
  double X0 = 1e300, Y0 = 1e300, X1 = -1e300, Y1 = -1e300;
  for (const TEMWPathOp& Op : FPath)
    for (int K = 0; K < (Op.Op == 'c' ? 3 : Op.Op == 'h' ? 0 : 1); ++K) {
      X0 = std::min(X0, Op.P[K].X), X1 = std::max(X1, Op.P[K].X);
      Y0 = std::min(Y0, Op.P[K].Y), Y1 = std::max(Y1, Op.P[K].Y);
    }
  const double UX = FUnitsPerPixelX, UY = FUnitsPerPixelY;
  const double PX0 = std::floor(std::max(X0, 0.0) / UX), PX1 = std::ceil(std::min(X1, double(FPage.Width())) / UX);
  const double PY0 = std::floor(std::max(Y0, 0.0) / UY), PY1 = std::ceil(std::min(Y1, double(FPage.Height())) / UY);
  FPage.NewPath();  // the path is given again inside a saved state, as the clipping
  if (!(PX1 > PX0 && PY1 > PY0)) return;
  FPage.GSave();
  WritePath(FPath);
  if (EvenOdd)
    FPage.AppendOperator("W*");
  else
    FPage.Clip();
  FPage.NewPath();
  const TEMWBrush& B = FState.Brush;
  if (B.Style == BS_HATCHED) {
    if (FState.BkMode != TRANSPARENT) {
      WriteFill(ResolveMetafileColor(FState.BkColor));
      FPage.Rectangle(PX0 * UX, PY0 * UY, PX1 * UX, PY1 * UY);
      FPage.Fill();
    }
    const uint32_t C = ResolveMetafileColor(B.Color);
    FPage.SetRGBStrokeColor((C & 0xFF) / 255.0, ((C >> 8) & 0xFF) / 255.0, ((C >> 16) & 0xFF) / 255.0);
    FPage.SetDash("[] 0");
    FPage.SetLineWidth(UX);
    // Lines through the centres of every eighth device pixel; diagonals x - y or x + y a
    // multiple of 8. The range is the page's at most.
    auto Line = [&](double AX, double AY, double BX, double BY) {
      FPage.MoveTo((AX + 0.5) * UX, (AY + 0.5) * UY);
      FPage.LineTo((BX + 0.5) * UX, (BY + 0.5) * UY);
    };
    const uint32_t H = B.Hatch;
    if (H == HS_HORIZONTAL || H == HS_CROSS)
      for (double Y = std::floor(PY0 / 8) * 8; Y <= PY1; Y += 8) Line(PX0 - 1, Y, PX1 + 1, Y);
    if (H == HS_VERTICAL || H == HS_CROSS)
      for (double X = std::floor(PX0 / 8) * 8; X <= PX1; X += 8) Line(X, PY0 - 1, X, PY1 + 1);
    if (H == HS_FDIAGONAL || H == HS_DIAGCROSS)  // y = x + c, falling to the right
      for (double Cst = std::floor((PY0 - PX1) / 8) * 8; Cst <= PY1 - PX0; Cst += 8)
        Line(PX0 - 1, PX0 - 1 + Cst, PX1 + 1, PX1 + 1 + Cst);
    if (H == HS_BDIAGONAL || H == HS_DIAGCROSS)  // y = c - x, rising to the right
      for (double Cst = std::floor((PX0 + PY0) / 8) * 8; Cst <= PX1 + PY1; Cst += 8)
        Line(PX0 - 1, Cst - PX0 + 1, PX1 + 1, Cst - PX1 - 1);
    FPage.Stroke();
  } else {
    // The picture repeated over the covered device pixels, as one image.
    const TPixelBuffer& P = *B.Pattern;
    if ((PX1 - PX0) * (PY1 - PY0) > MaxPatternPixels) {
      WriteFill(B.Color);
      FPage.Rectangle(PX0 * UX, PY0 * UY, PX1 * UX, PY1 * UY);
      FPage.Fill();
      FPage.GRestore();
      return AfterPageRestore();
    }
    const int W = static_cast<int>(PX1 - PX0), H = static_cast<int>(PY1 - PY0);
    const int64_t OX = static_cast<int64_t>(PX0), OY = static_cast<int64_t>(PY0);
    const bool Mono = B.Style == BS_PATTERN && P.PixelFormat() == pf1bit;
    const TColorRef Fore = ResolveMetafileColor(FState.TextColor), Back = ResolveMetafileColor(FState.BkColor);
    TPixelBuffer Tiles(W, H, pf24bit);
    for (int Y = 0; Y < H; ++Y) {
      const int SY = static_cast<int>(((OY + Y) % P.Height() + P.Height()) % P.Height());
      for (int X = 0; X < W; ++X) {
        const int SX = static_cast<int>(((OX + X) % P.Width() + P.Width()) % P.Width());
        Tiles.SetPixel(X, Y, Mono ? (P.PaletteIndex(SX, SY) == 0 ? Fore : Back) : P.GetPixel(SX, SY));
      }
    }
    TImageSource Image;
    Image.Bitmap = &Tiles;
    FPage.RequireTurn();
    const int Index = FPage.Document()->AddImage(Image, icFlate, -1, false, -1);
    ShowImageAt(Index, {PX0 * UX, PY0 * UY}, {PX1 * UX, PY0 * UY}, {PX0 * UX, PY1 * UY});
  }
  FPage.GRestore();
  AfterPageRestore();
}

}  // namespace quillamy
