// TCustomImageList: a list of equally sized images, each with an optional mask, that the
// application owns and documents refer to (bullets, hotspots, list levels). Images draw on any
// canvas through bitmap records: masked ones the platform's way (mask ANDed in, image ORed
// over), so the recorder and the PDF converter see an ordinary transparent bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/object.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

class TBitmap;
class TCanvas;

// Drawing styles of DrawEx.
constexpr uint32_t ILD_NORMAL = 0x0000;
constexpr uint32_t ILD_TRANSPARENT = 0x0001;
constexpr uint32_t ILD_BLEND25 = 0x0002;
constexpr uint32_t ILD_BLEND50 = 0x0004;
// "No colour" for the foreground of DrawEx.
constexpr TColorRef CLR_NONE = 0xFFFFFFFF;

class TCustomImageList : public TPersistent {
 public:
  TCustomImageList(int32_t Width = 16, int32_t Height = 16);
  std::string ClassName() const override { return "TCustomImageList"; }

  int32_t GetWidth() const { return Width_; }
  int32_t GetHeight() const { return Height_; }
  // A new image size empties the list. Sizes are clamped to 1..MaxGraphicDimension.
  void SetSize(int32_t Width, int32_t Height);
  int Count() const { return static_cast<int>(Images_.size()); }
  // Documents identify the list by this number (RVF keeps it).
  int32_t Tag = 0;

  // Adds Image cut into Width-wide pieces (one image for each whole piece; a narrower image
  // gives one, padded with black). Mask (when given) is cut the same way: its white pixels
  // are transparent. Answers the index of the first image added, -1 when none was.
  int Add(const TBitmap& Image, const TBitmap* Mask = nullptr);
  void Delete(int Index);
  void Clear() { Images_.clear(); }

  // Image Index with its top-left corner at (X, Y), transparent where the mask says so.
  // Disabled images are drawn grey. Nothing happens for an index outside the list.
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // The platform's drawing call: ILD_BLEND25/ILD_BLEND50 mix the image with Foreground
  // (unless it is CLR_NONE); ILD_TRANSPARENT honours the mask, ILD_NORMAL draws the whole cell.
  void DrawEx(TCanvas& Canvas, int X, int Y, int Index, uint32_t Style, TColorRef Foreground) const;
  // Image Index as a Width x Height 24-bit bitmap (black where transparent); false and an
  // untouched bitmap for an index outside the list.
  bool GetBitmap(int Index, TBitmap& Image) const;

 private:
  struct TImage {
    TPixelBuffer Pixels;  // 24 bits
    std::vector<bool> Transparent;
  };
  TImage Cut(const TBitmap& Image, const TBitmap* Mask, int Left) const;
  bool Valid(int Index) const { return Index >= 0 && Index < Count(); }

  int32_t Width_;
  int32_t Height_;
  std::vector<TImage> Images_;
};

}  // namespace quillamy
