/*
 * Keeps a PNG as decoded pixels plus an optional transparent colour, and converts to and from
 * bitmaps. The colour is stored beside the pixels, not applied to them: saving passes it to the
 * PNG writer, and drawing compares each pixel with it.
 */
#include "platform/graphics/png_image.h"

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/png_codec.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TPNGObject::TPNGObject() : Pixels_(0, 0, pf24bit) {}

bool TPNGObject::GetTransparent() const {
  return (Pixels_.PixelFormat() == pf32bit && Pixels_.HasAlpha) || TransparentColor_ != clNone;
}

void TPNGObject::SetCompressionLevel(int Value) {
  if (Value < 0 || Value > 9) throw ERefused<ERangeError>(SRangeError);
  CompressionLevel_ = Value;
}

void TPNGObject::LoadFromStream(TStream& Stream) {
  // Reads from the current position to the end of the stream, so the PNG has to be the last thing
  // in it.
  int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) throw EInvalidGraphic(SInvalidPNG);
  std::string Bytes = Stream.ReadString(Size);
  Pixels_ = ReadPngImage(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  // The colour belonged to the previous pixels. Resetting it after the decoder returns means a
  // failed load changes neither.
  TransparentColor_ = clNone;
}

void TPNGObject::SaveToStream(TStream& Stream) const {
  if (GetEmpty()) return;
  TPngWriteOptions Options;
  Options.CompressionLevel = CompressionLevel_;
  // clNone means no colour at all, so it is passed on as it is and not resolved to RGB.
  Options.TransparentColor = TransparentColor_ == clNone ? clNone : static_cast<TColor>(ColorToRGB(TransparentColor_));
  Stream.WriteString(WritePngImage(Pixels_, Options));
}

void TPNGObject::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* P = dynamic_cast<const TPNGObject*>(Source)) {
    Pixels_ = P->Pixels_;
    CompressionLevel_ = P->CompressionLevel_;
    TransparentColor_ = P->TransparentColor_;
    return;
  }
  if (auto* B = dynamic_cast<const TBitmap*>(Source)) {
    const TPixelBuffer& Px = B->Pixels();
    // A 32-bit bitmap without alpha becomes 24-bit, so a 32-bit buffer taken from here has real
    // alpha.
    Pixels_ = Px.PixelFormat() == pf32bit && Px.HasAlpha ? Px : Px.Converted(pf24bit);
    if (B->GetTransparent()) TransparentColor_ = B->GetTransparentColor();
    return;
  }
  TGraphic::Assign(Source);
}

void TPNGObject::AssignTo(TPersistent* Dest) const {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    B->SetPixels(Pixels_);
    B->SetTransparent(TransparentColor_ != clNone);
    if (TransparentColor_ != clNone) B->SetTransparentColor(TransparentColor_);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TPNGObject::Draw(TCanvas& Canvas, const TRect& Rect) const {
  // An alpha channel takes precedence over the transparent colour when both are present.
  if (TransparentColor_ != clNone && !(Pixels_.PixelFormat() == pf32bit && Pixels_.HasAlpha)) {
    TColorRef Key = ColorToRGB(TransparentColor_) & 0xFFFFFF;
    DrawPixels(Canvas, Rect, Pixels_, [&](int X, int Y) { return Pixels_.GetPixel(X, Y) == Key; });
    return;
  }
  DrawPixelsWithAlpha(Canvas, Rect, Pixels_);
}

}  // namespace quillamy
