// The enhanced-metafile records this program reads, each decoded from its bytes in one place.
// Every reader of records (the checked reader, the interpreter, the raster player, the
// recorder that embeds a picture, the PDF page's converter) takes a record's fields from the
// typed form its decoder gives; none reads a field by its offset. A decoder checks what it
// decodes: counts and offsets must lie inside the record, or it raises EInvalidGraphic naming
// the record ("Invalid metafile: text past the record in record 84 at offset 312"). The
// reader runs the same checks on every record it hands out (CheckEmfRecord), so a record is
// refused, with the same message, by whoever reads it first.
//
// Arrays inside a record (points, counts, characters, advances, region rectangles) are views
// of the record's bytes, read as they are asked for: a decoded record lives no longer than the
// bytes it was read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/fonts/log_font.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

// Where the fields lie that the recorder embedding a picture rewrites in a copy of a record.
constexpr size_t EmfObjectIndexAt = 8;   // ihObject, ihPen, ihBrush... of the object records
constexpr size_t EmfBoundsAt = 8;        // rclBounds of the drawing records
constexpr size_t EmfSavedLevelAt = 8;    // iRelative of RESTOREDC
constexpr size_t EmfRegionBoundAt = 32;  // rdh.rcBound of EXTSELECTCLIPRGN
constexpr size_t EmfRegionRectsAt = 48;  // its rectangles
constexpr size_t EmfRegionRectSize = 16;

// Records whose first field is an object index, and drawing records that start with their
// bounds in device pixels.
bool EmfHasObjectIndex(uint32_t Type);
bool EmfHasBounds(uint32_t Type);

// Points of a polyline record: 32-bit pairs, or 16-bit ones for the records ending in 16.
class TEmfPoints {
 public:
  TEmfPoints() = default;
  TEmfPoints(const uint8_t* Data, uint32_t Count, bool Short) : Data_(Data), Count_(Count), Short_(Short) {}
  uint32_t size() const { return Count_; }
  TPoint operator[](size_t I) const {
    if (Short_) return {Short16(I * 4), Short16(I * 4 + 2)};
    return {static_cast<int32_t>(ReadLe32(Data_ + I * 8)), static_cast<int32_t>(ReadLe32(Data_ + I * 8 + 4))};
  }
  std::vector<TPoint> ToVector() const;

 private:
  int32_t Short16(size_t Off) const { return static_cast<int16_t>(Data_[Off] | (Data_[Off + 1] << 8)); }
  const uint8_t* Data_ = nullptr;
  uint32_t Count_ = 0;
  bool Short_ = false;
};

// Count 32-bit signed values Step bytes apart.
class TEmfInts {
 public:
  TEmfInts() = default;
  TEmfInts(const uint8_t* Data, uint32_t Count, size_t Step = 4) : Data_(Data), Count_(Count), Step_(Step) {}
  uint32_t size() const { return Count_; }
  int32_t operator[](size_t I) const { return static_cast<int32_t>(ReadLe32(Data_ + I * Step_)); }

 private:
  const uint8_t* Data_ = nullptr;
  uint32_t Count_ = 0;
  size_t Step_ = 4;
};

// Rectangles of 16 bytes each (a region's).
class TEmfRects {
 public:
  TEmfRects() = default;
  TEmfRects(const uint8_t* Data, uint32_t Count) : Data_(Data), Count_(Count) {}
  uint32_t size() const { return Count_; }
  TRect operator[](size_t I) const {
    const uint8_t* P = Data_ + I * EmfRegionRectSize;
    return {static_cast<int32_t>(ReadLe32(P)), static_cast<int32_t>(ReadLe32(P + 4)),
            static_cast<int32_t>(ReadLe32(P + 8)), static_cast<int32_t>(ReadLe32(P + 12))};
  }

 private:
  const uint8_t* Data_ = nullptr;
  uint32_t Count_ = 0;
};

// A block of bytes a record points at with an offset and a size (a bitmap's header or bits).
// An empty one (size 0) points at nothing, wherever its offset says.
struct TEmfBlock {
  const uint8_t* Data = nullptr;
  uint32_t Size = 0;
  std::string ToString() const { return Size ? std::string(reinterpret_cast<const char*>(Data), Size) : std::string(); }
};

// SETMAPMODE, SETBKMODE, SETTEXTCOLOR, SELECTOBJECT, RESTOREDC and the other records of one
// 32-bit value.
uint32_t DecodeEmfValue(const TEmfRecord& R);
// MOVETOEX, LINETO, SETWINDOWORGEX, SETVIEWPORTORGEX, SETWINDOWEXTEX, SETVIEWPORTEXTEX.
TPoint DecodeEmfPoint(const TEmfRecord& R);
TSize DecodeEmfExtent(const TEmfRecord& R);
// RECTANGLE, ELLIPSE, INTERSECTCLIPRECT, EXCLUDECLIPRECT.
TRect DecodeEmfBox(const TEmfRecord& R);

// SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX.
struct TEmfScale {
  int32_t XNum = 0, XDenom = 0, YNum = 0, YDenom = 0;
};
TEmfScale DecodeEmfScale(const TEmfRecord& R);

// SETWORLDTRANSFORM (Mode 0), MODIFYWORLDTRANSFORM.
struct TEmfTransform {
  TXForm XForm;
  uint32_t Mode = 0;
};
TEmfTransform DecodeEmfTransform(const TEmfRecord& R);

// CREATEPEN and EXTCREATEPEN: the pen's style as the record gives it, width and colour.
struct TEmfPen {
  uint32_t Index = 0;
  uint32_t Style = 0;
  int32_t Width = 0;
  uint32_t Color = 0;
};
TEmfPen DecodeEmfPen(const TEmfRecord& R);

// CREATEBRUSHINDIRECT.
struct TEmfBrush {
  uint32_t Index = 0;
  uint32_t Style = 0, Color = 0, Hatch = 0;
};
TEmfBrush DecodeEmfBrush(const TEmfRecord& R);

// EXTCREATEFONTINDIRECTW: the LOGFONT at the start of its font structure.
struct TEmfFont {
  uint32_t Index = 0;
  TLogFont Font;
};
TEmfFont DecodeEmfFont(const TEmfRecord& R);

// CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT.
struct TEmfPatternBrush {
  uint32_t Index = 0;
  uint32_t Usage = 0;
  TEmfBlock Info, Bits;
};
TEmfPatternBrush DecodeEmfPatternBrush(const TEmfRecord& R);

// POLYLINE, POLYGON, POLYBEZIER, POLYLINETO, POLYBEZIERTO and their 16-bit forms.
struct TEmfPoly {
  TRect Bounds;
  TEmfPoints Points;
};
TEmfPoly DecodeEmfPoly(const TEmfRecord& R);

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms: a point count per figure (they add up to
// the points), then all points.
struct TEmfPolyPoly {
  TRect Bounds;
  TEmfInts Counts;
  TEmfPoints Points;
};
TEmfPolyPoly DecodeEmfPolyPoly(const TEmfRecord& R);

// POLYDRAW, POLYDRAW16: the points, then a type byte (PT_*) for each.
struct TEmfPolyDraw {
  TRect Bounds;
  TEmfPoints Points;
  const uint8_t* Types = nullptr;
};
TEmfPolyDraw DecodeEmfPolyDraw(const TEmfRecord& R);

// ROUNDRECT.
struct TEmfRoundRect {
  TRect Box;
  TSize Corner;
};
TEmfRoundRect DecodeEmfRoundRect(const TEmfRecord& R);

// ARC, ARCTO, CHORD, PIE: the ellipse's box and the radials' end points.
struct TEmfArc {
  TRect Box;
  TPoint Start, End;
};
TEmfArc DecodeEmfArc(const TEmfRecord& R);

// ANGLEARC: angles in degrees, as the record's floats.
struct TEmfAngleArc {
  TPoint Center;
  uint32_t Radius = 0;
  float Start = 0, Sweep = 0;
};
TEmfAngleArc DecodeEmfAngleArc(const TEmfRecord& R);

// SETPIXELV.
struct TEmfPixel {
  TPoint At;
  uint32_t Color = 0;
};
TEmfPixel DecodeEmfPixel(const TEmfRecord& R);

// EXTSELECTCLIPRGN. DataSize 0 (no region) resets the clipping; otherwise the region's
// rectangles, in device pixels.
struct TEmfClipRegion {
  uint32_t Mode = 0;
  uint32_t DataSize = 0;
  TRect Bound;
  TEmfRects Rects;
};
TEmfClipRegion DecodeEmfClipRegion(const TEmfRecord& R);

// EXTTEXTOUTA, EXTTEXTOUTW: Count characters (8-bit or UTF-16 units) and, when the record has
// them, an advance for each in logical units (with ETO_PDY a vertical one after each too).
struct TEmfText {
  TRect Bounds;
  TPoint Reference;
  uint32_t Count = 0;
  uint32_t Options = 0;
  TRect Rect;
  bool Wide = false;
  const uint8_t* Chars = nullptr;  // Count units, when Count > 0
  const uint8_t* Dx = nullptr;     // Count advances, when the record has them and Count > 0
  size_t DxStep = 4;               // 8 with ETO_PDY

  bool HasAdvances() const { return Dx != nullptr; }
  char16_t WideChar(size_t I) const { return static_cast<char16_t>(Chars[I * 2] | (Chars[I * 2 + 1] << 8)); }
  std::string Narrow() const {
    return Count ? std::string(reinterpret_cast<const char*>(Chars), Count) : std::string();
  }
  int32_t Advance(size_t I) const { return static_cast<int32_t>(ReadLe32(Dx + I * DxStep)); }
  // The vertical advance after character I (ETO_PDY only).
  int32_t AdvanceY(size_t I) const { return static_cast<int32_t>(ReadLe32(Dx + I * DxStep + 4)); }
};
TEmfText DecodeEmfText(const TEmfRecord& R);

// The four bitmap records with their fields in one form. Records without a field of their
// own take it as drawing does: BITBLT's source has the destination's size, SETDIBITSTODEVICE's
// destination the source's, and its raster operation is SRCCOPY.
struct TEmfBitmap {
  TRect Bounds;
  int32_t XDest = 0, YDest = 0, CxDest = 0, CyDest = 0;
  int32_t XSrc = 0, YSrc = 0, CxSrc = 0, CySrc = 0;
  uint32_t Rop = 0;
  uint32_t Usage = 0;
  TEmfBlock Info, Bits;
};
TEmfBitmap DecodeEmfBitmap(const TEmfRecord& R);

// GDICOMMENT: its data.
TEmfBlock DecodeEmfComment(const TEmfRecord& R);

// The checks of one record whose size lies inside the data: its size against the smallest of
// its type, then what its decoder checks. EInvalidGraphic naming the record when it fails.
void CheckEmfRecord(const TEmfRecord& R);

}  // namespace quillamy
