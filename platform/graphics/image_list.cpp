/*
 * Stores equally sized cells, each a 24-bit pixel buffer with a flag for every pixel that marks it
 * transparent. Add slices a bitmap into cells through Cut, which reads the mask at the same
 * offsets. Drawing works on the stored cell or on a tinted copy of it and hands the flags to
 * DrawPixels as a callback. The flags are indexed row by row as Y * Width_ + X, so the cells
 * depend on the size in force when they were cut.
 */
#include "platform/graphics/image_list.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TCustomImageList::TCustomImageList(int32_t Width, int32_t Height) : Width_(1), Height_(1) { SetSize(Width, Height); }

void TCustomImageList::SetSize(int32_t Width, int32_t Height) {
  // Existing cells have buffers and flags of the old size, and indexing them with the new one
  // would go wrong.
  Images_.clear();
  Width_ = std::clamp<int32_t>(Width, 1, MaxGraphicDimension);
  Height_ = std::clamp<int32_t>(Height, 1, MaxGraphicDimension);
  CheckGraphicSize(Width_, Height_, "Invalid image size");
}

TCustomImageList::TImage TCustomImageList::Cut(const TBitmap& Image, const TBitmap* Mask, int Left) const {
  TImage R{TPixelBuffer(Width_, Height_, pf24bit), std::vector<bool>(static_cast<size_t>(Width_) * Height_)};
  const TPixelBuffer& Src = Image.Pixels();
  const TPixelBuffer* M = Mask ? &Mask->Pixels() : nullptr;
  for (int Y = 0; Y < Height_; ++Y)
    for (int X = 0; X < Width_; ++X) {
      const int SX = Left + X;
      if (SX < Src.Width() && Y < Src.Height()) R.Pixels.SetPixel(X, Y, Src.GetPixel(SX, Y));
      // The mask may be smaller than the image: pixels beyond its edges stay opaque. The top byte
      // is ignored, and anything short of pure white counts as opaque.
      if (M && SX < M->Width() && Y < M->Height() && (M->GetPixel(SX, Y) & 0xFFFFFF) == 0xFFFFFF) {
        R.Transparent[static_cast<size_t>(Y) * Width_ + X] = true;
        R.Pixels.SetPixel(X, Y, 0);
      }
    }
  return R;
}

int TCustomImageList::Add(const TBitmap& Image, const TBitmap* Mask) {
  if (Image.GetEmpty()) return -1;
  const int First = Count();
  // Integer division drops a partial last piece: with 16-wide cells a 40-wide image gives 2 and
  // loses 8 columns, while a 10-wide one gives 0, raised to 1.
  const int Pieces = std::max(1, Image.GetWidth() / Width_);
  for (int I = 0; I < Pieces; ++I) Images_.push_back(Cut(Image, Mask, I * Width_));
  return First;
}

void TCustomImageList::Delete(int Index) {
  if (!Valid(Index)) throw EListError(Format("List index out of bounds (%d)", {int64_t{Index}}));
  Images_.erase(Images_.begin() + Index);
}

void TCustomImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!Valid(Index)) return;
  if (Enabled) {
    DrawEx(Canvas, X, Y, Index, ILD_TRANSPARENT, CLR_NONE);
    return;
  }
  const TImage& Img = Images_[static_cast<size_t>(Index)];
  TPixelBuffer Grey = Img.Pixels;
  for (int PY = 0; PY < Height_; ++PY)
    for (int PX = 0; PX < Width_; ++PX) {
      const TColorRef C = Grey.GetPixel(PX, PY);
      // The weights add up to 100, so L stays within 0..255 and V within 128..255: black becomes
      // 128 and white 128 + 127 = 255. Black under transparent pixels turns grey as well, which is
      // why the flags are still passed below.
      const int L = (GetRValue(C) * 30 + GetGValue(C) * 59 + GetBValue(C) * 11) / 100;
      const int V = 128 + L / 2;  // light grey, as disabled images look
      Grey.SetPixel(PX, PY, RGB(V, V, V));
    }
  DrawPixels(Canvas, TRect{X, Y, X + Width_, Y + Height_}, Grey,
             [&](int PX, int PY) { return Img.Transparent[static_cast<size_t>(PY) * Width_ + PX]; });
}

void TCustomImageList::DrawEx(TCanvas& Canvas, int X, int Y, int Index, uint32_t Style, TColorRef Foreground) const {
  if (!Valid(Index)) return;
  const TImage& Img = Images_[static_cast<size_t>(Index)];
  // Points at the stored cell unless blending is needed, so a plain draw copies no pixels; Blended
  // is declared out here to outlive the branch that fills it.
  const TPixelBuffer* Pixels = &Img.Pixels;
  TPixelBuffer Blended;
  if ((Style & (ILD_BLEND25 | ILD_BLEND50)) && Foreground != CLR_NONE) {
    // Blend50 mixes half and half, Blend25 a quarter of the foreground.
    const int Part = (Style & ILD_BLEND50) ? 2 : 4;
    Blended = Img.Pixels;
    const TColorRef F = Foreground & 0xFFFFFF;
    for (int PY = 0; PY < Height_; ++PY)
      for (int PX = 0; PX < Width_; ++PX) {
        const TColorRef C = Blended.GetPixel(PX, PY);
        // Moves A towards B by 1/Part of the distance: from 100 to 200 this gives 125 with Part 4
        // and 150 with Part 2. If both blend styles are set, Part is 2.
        auto Mix = [&](int A, int B) { return A + (B - A) / Part; };
        Blended.SetPixel(
            PX, PY,
            RGB(Mix(GetRValue(C), GetRValue(F)), Mix(GetGValue(C), GetGValue(F)), Mix(GetBValue(C), GetBValue(F))));
      }
    Pixels = &Blended;
  }
  const TRect Dest{X, Y, X + Width_, Y + Height_};
  if (Style & ILD_TRANSPARENT)
    DrawPixels(Canvas, Dest, *Pixels,
               [&](int PX, int PY) { return Img.Transparent[static_cast<size_t>(PY) * Width_ + PX]; });
  else
    DrawPixels(Canvas, Dest, *Pixels);
}

bool TCustomImageList::GetBitmap(int Index, TBitmap& Image) const {
  if (!Valid(Index)) return false;
  Image.SetPixels(Images_[static_cast<size_t>(Index)].Pixels);
  return true;
}

}  // namespace quillamy
