// The background picture of a document, table or cell, drawn with a colour behind the
// content; its style maps to and from the background style of table items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/rv_types.h"
#include "platform/base/colors.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TCanvas;
class TCustomRVData;
class TGraphic;
struct TLogPalette;
using HPALETTE = uintptr_t;

enum TBackgroundStyle : uint8_t {
  bsNoBitmap = 0,
  bsStretched = 1,
  bsTiled = 2,
  bsTiledAndScrolled = 3,
  bsCentered = 4
};
enum TRVItemBackgroundStyle : uint8_t { rvbsColor = 0, rvbsStretched = 1, rvbsTiled = 2, rvbsCentered = 3 };

class TRVBackground : public TObject {
 public:
  explicit TRVBackground(bool CreateImage);
  ~TRVBackground() override;
  std::string ClassName() const override { return "TRVBackground"; }

  TGraphic* GetImage() const { return Image.get(); }
  TRVItemBackgroundStyle GetItemBackStyle() const;
  void SetItemBackStyle(TRVItemBackgroundStyle Value);
  bool IsEmpty() const;
  bool IsVisible() const;
  bool NeedsFullRedrawOnScroll() const;
  void FreeImages();
  // Takes Graphic (or a copy of it with MakeCopy), then refreshes the palette copy for RVData.
  void AssignImage(std::unique_ptr<TGraphic> Graphic, TCustomRVData* RVData);
  void AssignImageCopy(const TGraphic& Graphic, TCustomRVData* RVData);
  void UpdatePaletteCopy(TRVPaletteAction Action, HPALETTE Palette, const TLogPalette* LogPalette);
  // Screen drawing of Rect (canvas coordinates) of an area of AreaWidth x AreaHeight whose
  // document is scrolled by (ScrollX, ScrollY).
  void Draw(TCanvas& Canvas, TRect Rect, bool UseClip, TColor Color, int AreaHeight, int AreaWidth, int AreaTop,
            int AreaLeft, int ScrollY, int ScrollX) const;
  // Drawing on a printed page: Rect (device units) of the background area FullRect. The
  // picture keeps its size on paper: its pixels are screen pixels, scaled by the device's and
  // the screen's resolutions on each axis; tiles and the centred copy are placed on FullRect.
  void Print(TCanvas& Canvas, const TRect& Rect, TColor Color, const TRVScreenDeviceRes& Res,
             const TRect& FullRect) const;

  std::unique_ptr<TGraphic> ImageCopy;
  TBackgroundStyle Style = bsNoBitmap;
  std::unique_ptr<TGraphic> Image;

 private:
  const TGraphic* Shown() const;
  bool HasPicture() const;
};

// Where the copies of a W x H picture go when Rect (area coordinates) is drawn in Style:
// positions relative to Rect's top-left. Stretched pictures are not tiles and give none.
std::vector<TPoint> BackgroundTilePositions(TBackgroundStyle Style, const TRect& Rect, int W, int H, int AreaWidth,
                                            int AreaHeight, int ScrollX, int ScrollY);

}  // namespace quillamy
