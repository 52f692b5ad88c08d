/*
 * Keeps a background's picture and placement style, and paints them with a colour on the screen or
 * on paper. Image is the owned picture and ImageCopy an optional copy for palette modes; Shown
 * prefers the copy, and both Draw and Print paint what it returns. Replacing the picture therefore
 * has to drop the old copy first, as AssignImage does, or the old picture would go on being shown.
 * Draw and Print share BackgroundTilePositions for placing pictures that are not stretched, and
 * its points are relative to the corner of the rectangle passed in.
 */
#include "model/rv_background.h"

#include <algorithm>

#include "model/rv_data.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

namespace {

// Floor division, so tiles left of or above the anchor are found too.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

}  // namespace

TRVBackground::TRVBackground(bool CreateImage) {
  if (CreateImage) Image = std::make_unique<TBitmap>();
}

TRVBackground::~TRVBackground() = default;

TRVItemBackgroundStyle TRVBackground::GetItemBackStyle() const {
  switch (Style) {
    case bsStretched:
      return rvbsStretched;
    case bsTiled:
    // Both tiled styles become rvbsTiled, so a trip through SetItemBackStyle turns
    // bsTiledAndScrolled into bsTiled.
    case bsTiledAndScrolled:
      return rvbsTiled;
    case bsCentered:
      return rvbsCentered;
    default:
      return rvbsColor;
  }
}

void TRVBackground::SetItemBackStyle(TRVItemBackgroundStyle Value) {
  switch (Value) {
    case rvbsStretched:
      Style = bsStretched;
      break;
    case rvbsTiled:
      Style = bsTiled;
      break;
    case rvbsCentered:
      Style = bsCentered;
      break;
    default:
      Style = bsNoBitmap;
      break;
  }
}

// Image can exist and still be empty, so a null test alone is not enough.
bool TRVBackground::HasPicture() const { return Image && !Image->GetEmpty(); }

bool TRVBackground::IsEmpty() const { return Style == bsNoBitmap && !HasPicture(); }

// Not the opposite of IsEmpty: a picture under bsNoBitmap, or another style without a picture, is
// neither empty nor visible.
bool TRVBackground::IsVisible() const { return Style != bsNoBitmap && HasPicture(); }

bool TRVBackground::NeedsFullRedrawOnScroll() const {
  if (!HasPicture()) return false;
  // These styles are placed relative to the window, so shifting the pixels on a scroll would
  // misplace them. bsTiledAndScrolled moves with the text and is left out.
  return Style == bsStretched || Style == bsTiled || Style == bsCentered;
}

void TRVBackground::FreeImages() {
  Image.reset();
  ImageCopy.reset();
}

void TRVBackground::AssignImage(std::unique_ptr<TGraphic> Graphic, TCustomRVData* RVData) {
  if (Graphic.get() == Image.get()) return;
  ImageCopy.reset();
  Image = std::move(Graphic);
  if (RVData) UpdatePaletteCopy(RVData->GetDoInPaletteMode(), RVData->GetRVPalette(), RVData->GetRVLogPalette());
}

void TRVBackground::AssignImageCopy(const TGraphic& Graphic, TCustomRVData* RVData) {
  // FreeImages below would destroy the picture before it could be copied if Graphic were the
  // current Image.
  if (&Graphic == Image.get()) return;
  FreeImages();
  AssignImage(CopyGraphic(Graphic), RVData);
}

void TRVBackground::UpdatePaletteCopy(TRVPaletteAction Action, HPALETTE, const TLogPalette* LogPalette) {
  ImageCopy.reset();
  if (!HasPicture() || !LogPalette) return;
  // Pixels here are never palette-relative, so assigning a palette changes nothing; the
  // copies are still made so that drawing takes the same path.
  if (Action == rvpaCreateCopies || Action == rvpaCreateCopiesEx) {
    // For rvpaCreateCopiesEx a JPEG is converted to a bitmap, so the cast below succeeds and the
    // copy can be told to ignore palettes.
    if (Action == rvpaCreateCopiesEx && Image->ClassName() == "TJPEGImage") {
      auto Bmp = std::make_unique<TBitmap>();
      Bmp->Assign(Image.get());
      ImageCopy = std::move(Bmp);
    } else {
      ImageCopy = CopyGraphic(*Image);
    }
    if (auto* Bmp = dynamic_cast<TBitmap*>(ImageCopy.get())) Bmp->SetIgnorePalette(true);
  }
}

const TGraphic* TRVBackground::Shown() const { return ImageCopy ? ImageCopy.get() : Image.get(); }

std::vector<TPoint> BackgroundTilePositions(TBackgroundStyle Style, const TRect& Rect, int W, int H, int AreaWidth,
                                            int AreaHeight, int ScrollX, int ScrollY) {
  std::vector<TPoint> Result;
  if (W <= 0 || H <= 0) return Result;
  switch (Style) {
    case bsTiled:
      ScrollX = ScrollY = 0;
      [[fallthrough]];
    case bsTiledAndScrolled:
      for (int Row = FloorDiv(ScrollY + Rect.Top, H); Row <= FloorDiv(ScrollY + Rect.Bottom, H); ++Row)
        for (int Col = FloorDiv(ScrollX + Rect.Left, W); Col <= FloorDiv(ScrollX + Rect.Right, W); ++Col)
          Result.push_back({Col * W - ScrollX - Rect.Left, Row * H - ScrollY - Rect.Top});
      break;
    case bsCentered:
      // A picture larger than the area gets a negative offset and overhangs it on both sides. With
      // AreaWidth 500, W 100 and Rect.Left 50, X is 150.
      Result.push_back({(AreaWidth - W) / 2 - Rect.Left, (AreaHeight - H) / 2 - Rect.Top});
      break;
    default:
      break;
  }
  return Result;
}

void TRVBackground::Draw(TCanvas& Canvas, TRect Rect, bool UseClip, TColor Color, int AreaHeight, int AreaWidth,
                         int AreaTop, int AreaLeft, int ScrollY, int ScrollX) const {
  int Saved = 0;
  if (UseClip) {
    Saved = Canvas.SaveDC();
    Canvas.IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    // Moves the origin so that the corner of Rect becomes 0, 0, which is why Target starts at zero
    // in this case.
    Canvas.SetWindowOrgEx(-Rect.Left, -Rect.Top);
  }
  const TRect Target = UseClip ? TRect{0, 0, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top} : Rect;
  // From here Rect is relative to the area, not the canvas. Target has to be taken before this,
  // from the original values.
  Rect = TRect{Rect.Left - AreaLeft, Rect.Top - AreaTop, Rect.Right - AreaLeft, Rect.Bottom - AreaTop};
  const TGraphic* G = Shown();
  const bool Picture = G && !G->GetEmpty();
  // The colour is skipped only when an opaque picture will hide it; a centred or transparent one
  // leaves places where it shows.
  const bool Covers =
      Picture && !G->GetTransparent() && (Style == bsStretched || Style == bsTiled || Style == bsTiledAndScrolled);
  if (Color != clNone && !Covers) {
    Canvas.Brush().SetColor(Color);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.FillRect(Target);
  }
  if (Picture) {
    if (Style == bsStretched) {
      // The picture spans the whole area, not just the part being painted. Unclipped, with
      // AreaLeft 10 and an original Rect.Left of 60, the left edge is 60 - 50 = 10.
      Canvas.StretchDraw(TRect{Target.Left - Rect.Left, Target.Top - Rect.Top, Target.Left - Rect.Left + AreaWidth,
                               Target.Top - Rect.Top + AreaHeight},
                         *G);
    } else {
      // Copies are drawn whole, so without UseClip they can run past the rectangle.
      for (const TPoint& P :
           BackgroundTilePositions(Style, Rect, G->GetWidth(), G->GetHeight(), AreaWidth, AreaHeight, ScrollX, ScrollY))
        Canvas.Draw(Target.Left + P.X, Target.Top + P.Y, *G);
    }
  }
  if (UseClip) Canvas.RestoreDC(Saved);
}

void TRVBackground::Print(TCanvas& Canvas, const TRect& Rect, TColor Color, const TRVScreenDeviceRes& Res,
                          const TRect& FullRect) const {
  if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return;
  const int Saved = Canvas.SaveDC();
  TScopeGuard RestoreDC([&] { Canvas.RestoreDC(Saved); });
  Canvas.IntersectClipRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  const TGraphic* G = Shown();
  const bool Picture = G && !G->GetEmpty() && Style != bsNoBitmap;
  const auto Fill = [&](const TRect& R) {
    Canvas.Brush().SetColor(Color);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.FillRect(R);
  };
  // Other styles put the colour under each copy instead, so only a missing or centred picture
  // needs the whole rectangle filled.
  if (Color != clNone && (!Picture || Style == bsCentered)) Fill(Rect);
  if (Picture) {
    // Each copy is the picture over the colour, the size the picture has on the screen.
    const auto Copy = [&](const TRect& R) {
      if (Color != clNone) Fill(R);
      Canvas.StretchDraw(R, *G);
    };
    if (Style == bsStretched) {
      // Stretched over FullRect and cut by the clip, so parts of a page printed separately fit
      // together.
      Copy(FullRect);
    } else {
      // Scales screen pixels to device ones: 160 pixels at 96 ppi become 1000 at 600 ppi. The
      // outer minimum of 1 matters because a zero size would give no positions at all.
      const int32_t W = std::max(1, MulDiv(G->GetWidth(), Res.DevicePpiX, std::max(1, Res.ScreenPpiX)));
      const int32_t H = std::max(1, MulDiv(G->GetHeight(), Res.DevicePpiY, std::max(1, Res.ScreenPpiY)));
      // The 1 is taken off because BackgroundTilePositions counts the far edges as inside. For a
      // width of 200 and W of 100, the right edge 199 gives columns 0 and 1, without a third
      // outside the rectangle.
      const TRect InArea{Rect.Left - FullRect.Left, Rect.Top - FullRect.Top, Rect.Right - FullRect.Left - 1,
                         Rect.Bottom - FullRect.Top - 1};
      // No scrolling on paper: tiles scrolled with the text lie as plain tiles do.
      for (const TPoint& P : BackgroundTilePositions(Style, InArea, W, H, FullRect.Right - FullRect.Left,
                                                     FullRect.Bottom - FullRect.Top, 0, 0))
        Copy(TRect{Rect.Left + P.X, Rect.Top + P.Y, Rect.Left + P.X + W, Rect.Top + P.Y + H});
    }
  }
}

}  // namespace quillamy
