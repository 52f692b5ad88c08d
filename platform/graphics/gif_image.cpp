/*
 * Holds a GIF as palette pixels plus the index of a transparent entry, -1 for none. Loading and
 * saving pass through the GIF codec; assigning from another kind of picture first brings it to a
 * bitmap's pixels, which AssignPixels reduces to a palette. Transparency is a colour in bitmaps
 * and an index here, so Assign and AssignTo translate between the two.
 */
#include "platform/graphics/gif_image.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/gif_codec.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TGIFImage::TGIFImage() : Pixels_(0, 0, pf8bit) {}

void TGIFImage::LoadFromStream(TStream& Stream) {
  int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) throw EInvalidGraphic(SInvalidGIF);
  std::string Bytes = Stream.ReadString(Size);
  TGifImage Gif = ReadGifImage(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  // Replaced only once decoding has returned, so an exception before this leaves the old picture
  // in place.
  Pixels_ = std::move(Gif.Pixels);
  TransparentIndex_ = Gif.TransparentIndex;
}

void TGIFImage::SaveToStream(TStream& Stream) const {
  // An empty picture writes no bytes, and LoadFromStream throws when it finds none left.
  if (GetEmpty()) return;
  Stream.WriteString(WriteGifImage(Pixels_, TransparentIndex_));
}

void TGIFImage::AssignPixels(const TPixelBuffer& Source, bool Transparent, TColorRef TransparentColor) {
  TPixelBuffer Reduced = ReduceColors(Source, ColorReduction_, DitherMode_);
  TransparentIndex_ = -1;
  if (Transparent) {
    // The transparent colour gets an entry of its own and exactly its pixels use it. A full
    // palette gives up its least used entry, whose pixels move to their next best colour.
    int Index = static_cast<int>(Reduced.Palette.size());
    if (Index >= 256) {
      std::vector<int64_t> Uses(Reduced.Palette.size(), 0);
      for (int Y = 0; Y < Reduced.Height(); ++Y)
        for (int X = 0; X < Reduced.Width(); ++X) ++Uses[Reduced.PaletteIndex(X, Y)];
      Index = static_cast<int>(std::min_element(Uses.begin(), Uses.end()) - Uses.begin());
      TPixelBuffer Others = Reduced;
      Others.Palette.erase(Others.Palette.begin() + Index);
      for (int Y = 0; Y < Reduced.Height(); ++Y)
        for (int X = 0; X < Reduced.Width(); ++X)
          if (Reduced.PaletteIndex(X, Y) == Index) {
            int Next = Others.NearestPaletteIndex(Reduced.GetPixel(X, Y));
            // Others lacks entry Index, so its later entries sit one lower: with Index 10, its
            // entry 10 is entry 11 here, while 9 stays 9.
            Reduced.SetPaletteIndex(X, Y, Next >= Index ? Next + 1 : Next);
          }
      // Overwritten only after the loop above, which still reads this entry's old colour through
      // GetPixel.
      Reduced.Palette[Index] = {GetBValue(TransparentColor), GetGValue(TransparentColor), GetRValue(TransparentColor),
                                0};
    } else {
      Reduced.Palette.push_back(
          {GetBValue(TransparentColor), GetGValue(TransparentColor), GetRValue(TransparentColor), 0});
    }
    TransparentIndex_ = Index;
    // Matched against Source, because the reduction may have changed the colours in Reduced.
    for (int Y = 0; Y < Source.Height(); ++Y)
      for (int X = 0; X < Source.Width(); ++X)
        if (Source.GetPixel(X, Y) == TransparentColor) Reduced.SetPaletteIndex(X, Y, Index);
  }
  Pixels_ = std::move(Reduced);
}

void TGIFImage::Assign(const TPersistent* Source) {
  if (Source == this) return;
  // The same class is copied index for index, settings included, with no new reduction. It must be
  // tested before TGraphic, which would match it too.
  if (auto* G = dynamic_cast<const TGIFImage*>(Source)) {
    Pixels_ = G->Pixels_;
    TransparentIndex_ = G->TransparentIndex_;
    ColorReduction_ = G->ColorReduction_;
    DitherMode_ = G->DitherMode_;
    return;
  }
  if (auto* B = dynamic_cast<const TBitmap*>(Source)) {
    AssignPixels(B->Pixels(), B->GetTransparent(), ColorToRGB(B->GetTransparentColor()) & 0xFFFFFF);
    return;
  }
  // Any other picture goes through a bitmap: its own pixels when it has them, else drawn on
  // white (icons and metafiles).
  if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    TBitmap Bitmap;
    try {
      Bitmap.Assign(G);
    } catch (const EConvertError&) {
      // The bitmap needs its size and white ground before the drawing, since parts the picture
      // leaves untouched show that white.
      Bitmap.SetSize(G->GetWidth(), G->GetHeight());
      Bitmap.Canvas().Brush().SetColor(clWhite);
      Bitmap.Canvas().FillRect(Rect(0, 0, G->GetWidth(), G->GetHeight()));
      Bitmap.Canvas().Draw(0, 0, *G);
    }
    AssignPixels(Bitmap.Pixels(), Bitmap.GetTransparent(), ColorToRGB(Bitmap.GetTransparentColor()) & 0xFFFFFF);
    return;
  }
  TGraphic::Assign(Source);
}

void TGIFImage::AssignTo(TPersistent* Dest) const {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    B->SetPixels(Pixels_);
    B->SetTransparent(TransparentIndex_ >= 0);
    if (TransparentIndex_ >= 0) {
      const TRGBQuad& Q = Pixels_.Palette[TransparentIndex_];
      B->SetTransparentColor(RGB(Q.rgbRed, Q.rgbGreen, Q.rgbBlue));
    }
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TGIFImage::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (TransparentIndex_ < 0) {
    DrawPixels(Canvas, Rect, Pixels_);
    return;
  }
  // Tested by index, so an opaque pixel whose entry has the same colour is not taken for a
  // transparent one.
  DrawPixels(Canvas, Rect, Pixels_, [&](int X, int Y) { return Pixels_.PaletteIndex(X, Y) == TransparentIndex_; });
}

}  // namespace quillamy
