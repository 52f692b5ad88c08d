// The converter's bitmap records: BITBLT and STRETCHBLT with a source bitmap, SETDIBITSTODEVICE
// and STRETCHDIBITS become document images placed by the record's bounds. Equal pictures (a
// tiled background) share one image through the document. Copying raster operations draw; a
// transparent picture arrives as a mask drawn with SRCAND and right after it the picture with
// SRCPAINT on the same destination, and that pair becomes one image with the mask (white in
// the mask is transparent). Any other operation, a lone SRCAND or SRCPAINT among them, would
// mask or invert the destination and cannot be shown by an opaque image, so it draws nothing.
#include <algorithm>
#include <memory>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/emf_reader.h"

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

// The source rectangle of a bitmap record (of one of the four layouts) as pixels; SrcW and
// SrcH answer the source size the record names.
TPixelBuffer RecordSource(const TEmfRecord& R, int& SrcW, int& SrcH) {
  const uint32_t Type = R.Type;
  const bool Blt = Type == EMR_BITBLT || Type == EMR_STRETCHBLT;
  const size_t OffBmi = Blt ? 84 : 48;
  const uint32_t BmiOffset = R.UInt(OffBmi), BmiSize = R.UInt(OffBmi + 4);
  const uint32_t BitsOffset = R.UInt(OffBmi + 8), BitsSize = R.UInt(OffBmi + 12);
  if (BmiSize == 0 || BitsSize == 0) return TPixelBuffer();  // nothing to show
  const std::string Dib = R.Bytes(BmiOffset, BmiSize) + R.Bytes(BitsOffset, BitsSize);
  const TPixelBuffer Pixels = ReadPackedDIB(reinterpret_cast<const uint8_t*>(Dib.data()), Dib.size()).Pixels;
  // A header of 12 bytes keeps its height in 16 bits; all others in 32; negative is top-down.
  const int32_t StoredHeight = BmiSize >= 16 && R.UInt(BmiOffset) >= 40 ? R.Int(BmiOffset + 8) : 1;
  int SrcX = 0, SrcY = 0;
  SrcW = Pixels.Width();
  SrcH = Pixels.Height();
  if (Type == EMR_BITBLT) {
    SrcX = R.Int(44);
    SrcY = R.Int(48);
    SrcW = R.Int(32);
    SrcH = R.Int(36);
  } else if (Type == EMR_STRETCHBLT) {
    SrcX = R.Int(44);
    SrcY = R.Int(48);
    SrcW = R.Int(100);
    SrcH = R.Int(104);
  } else if (Type == EMR_STRETCHDIBITS || Type == EMR_SETDIBITSTODEVICE) {
    SrcX = R.Int(32);
    SrcY = R.Int(36);
    SrcW = R.Int(40);
    SrcH = R.Int(44);
  }
  return SourceRect(Pixels, StoredHeight > 0, SrcX, SrcY, SrcW, SrcH);
}

// Whether two STRETCHDIBITS records paint the same destination (bounds and rectangle).
bool SameDestination(const TEmfRecord& A, const TEmfRecord& B) {
  for (size_t Off : {8, 12, 16, 20, 24, 28, 72, 76})
    if (A.UInt(Off) != B.UInt(Off)) return false;
  return true;
}

}  // namespace

void TEMWParser::DoBitmap(const TEmfRecord& R) {
  const uint32_t Type = R.Type;
  const bool Blt = Type == EMR_BITBLT || Type == EMR_STRETCHBLT;
  const uint32_t Rop = Blt ? R.UInt(40) : Type == EMR_STRETCHDIBITS ? R.UInt(68) : RopSrcCopy;
  std::unique_ptr<TEmfRecord> MaskRecord = std::move(FPendingMask);
  if (Type == EMR_STRETCHDIBITS && Rop == RopSrcAnd) {
    FPendingMask = std::make_unique<TEmfRecord>(R);
    return;
  }
  const bool Paired = Rop == RopSrcPaint && MaskRecord && SameDestination(*MaskRecord, R);
  if (!Paired) {
    if (Rop != RopSrcCopy) return;
    MaskRecord.reset();
  }
  int SrcW = 0, SrcH = 0;
  const TPixelBuffer Source = RecordSource(R, SrcW, SrcH);
  if (Source.Empty()) return;
  int MaskW = 0, MaskH = 0;
  const TPixelBuffer Mask = MaskRecord ? RecordSource(*MaskRecord, MaskW, MaskH) : TPixelBuffer();
  // A mask that is not black and white cannot say what is transparent.
  if (MaskRecord && (Mask.Empty() || Mask.PixelFormat() != pf1bit)) return;

  TPDFDocument& Doc = *FPage.Document();
  const TImageCompression Kind = Source.PixelFormat() == pf1bit ? icFaxG4 : Doc.EMFImageAsJpeg ? icJPEG : icFlate;
  TImageSource Image;
  Image.Bitmap = &Source;
  int MaskIndex = -1;
  if (!Mask.Empty()) {
    TImageSource MaskSource;
    MaskSource.Bitmap = &Mask;
    MaskIndex = Doc.AddImage(MaskSource, icFaxG4, -1, true, clWhite);
  }
  const int Index = Doc.AddImage(Image, Kind, MaskIndex, false, -1);

  const TRect Bounds = R.RectL(8);
  // Bounds are inclusive device pixels.
  const double X = Bounds.Left * FUnitsPerPixelX, Y = Bounds.Top * FUnitsPerPixelY;
  if (Type == EMR_SETDIBITSTODEVICE) {
    FPage.ShowImage(Index, X, Y, SrcW * FUnitsPerPixelX, SrcH * FUnitsPerPixelY, 0);
  } else if (Type == EMR_STRETCHDIBITS && (Bounds.Right - Bounds.Left < 1 || Bounds.Bottom - Bounds.Top < 1)) {
    const TExtPoint A = Convert(R.Int(24), R.Int(28)), B = Convert(R.Int(24) + R.Int(72), R.Int(28) + R.Int(76));
    FPage.ShowImage(Index, std::min(A.X, B.X), std::min(A.Y, B.Y), std::abs(B.X - A.X), std::abs(B.Y - A.Y), 0);
  } else {
    FPage.ShowImage(Index, X, Y, (Bounds.Right - Bounds.Left + 1) * FUnitsPerPixelX,
                    (Bounds.Bottom - Bounds.Top + 1) * FUnitsPerPixelY, 0);
  }
}

}  // namespace quillamy
