// TCanvas: the drawing surface, with the semantics of the Windows device context. Logical
// coordinates pass through the window/viewport mapping and the world transform to device
// pixels; pens, brushes and fonts are objects of the canvas; text is measured by the font
// layer at the device's resolution. The surface is abstract: the metafile recorder, the
// measuring canvas and the raster canvas implement the drawing hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/object.h"
#include "platform/fonts/char_placement.h"
#include "platform/fonts/sized_font.h"
#include "platform/fonts/text_metrics.h"
#include "platform/fonts/text_shaper.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/glyph_source.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/region.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

class TGraphic;
class TMetafile;

// Path operations, as the hooks receive them.
enum TPathOp { poBegin, poEnd, poCloseFigure, poAbort, poFill, poStroke, poStrokeAndFill };

// The state that SaveDC saves and RestoreDC brings back.
struct TCanvasState {
  TPoint PenPos;
  uint32_t MapMode = MM_TEXT;
  TPoint WindowOrg;
  TPoint ViewportOrg;
  TSize WindowExt{1, 1};
  TSize ViewportExt{1, 1};
  uint32_t GraphicsMode = GM_COMPATIBLE;
  TXForm World;
  uint32_t TextAlign = TA_LEFT | TA_TOP;
  uint32_t BkMode = OPAQUE;
  TColorRef BkColor = 0xFFFFFF;
  TColorRef TextColor = 0;
  int32_t CharExtra = 0;
  uint32_t PolyFillMode = ALTERNATE;
  uint32_t StretchMode = BLACKONWHITE;
  uint32_t ArcDirection = AD_COUNTERCLOCKWISE;
  uint32_t Rop2 = R2_COPYPEN;
  bool HasClip = false;  // the clip below is in force
  TRegion Clip;          // device pixels; meaningful when HasClip
};

// A device-independent bitmap as records carry it: the BITMAPINFO bytes (header and colour
// table) and the pixel rows.
struct TDibData {
  std::string Info;
  std::string Bits;
};

class TCanvas : public TObject {
 public:
  explicit TCanvas(const TDeviceCaps& Device);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  std::string ClassName() const override { return "TCanvas"; }

  TPen& Pen() { return Pen_; }
  TBrush& Brush() { return Brush_; }
  TFont& Font() { return Font_; }
  const TPen& Pen() const { return Pen_; }
  const TBrush& Brush() const { return Brush_; }
  const TFont& Font() const { return Font_; }

  const TDeviceCaps& Device() const { return Device_; }
  int GetDeviceCaps(int Index) const { return Device_.Get(Index); }

  // Drawing (logical units).
  TPoint GetPenPos() const { return State_.PenPos; }
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);
  void Polyline(const std::vector<TPoint>& Points);
  void PolylineTo(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void PolyPolygon(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts);
  void PolyPolyline(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts);
  void PolyBezier(const std::vector<TPoint>& Points);
  void PolyBezierTo(const std::vector<TPoint>& Points);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
  void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
  void SetPixel(int32_t X, int32_t Y, TColor Color);
  // A dotted frame drawn in XOR; drawing it twice removes it.
  void DrawFocusRect(const TRect& R);

  // Paths: figures drawn between BeginPath and EndPath build the path instead of painting.
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void AbortPath();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  // The path becomes the clip (Mode: RGN_AND, RGN_COPY ...).
  void SelectClipPath(uint32_t Mode);

  // Text. 8-bit text is in the code page of the font's charset. Dx (when not null) holds one
  // advance per character (UTF-16 unit for W); the canvas character extra is added to each.
  // Complex text (right-to-left, joining, marks, Indic, Thai, or any text with a right-to-left
  // reading order, TA_RTLREADING or ETO_RTLREADING) is ordered and shaped here and reaches
  // the surface as glyph indexes (ETO_GLYPH_INDEX) with their advances, pairs with ETO_PDY
  // when marks sit above or below the base line. With ETO_GLYPH_INDEX the text is glyph
  // indexes of the font's face and Dx holds one advance per glyph (pairs with ETO_PDY).
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  void TextOutW(int32_t X, int32_t Y, const std::u16string& Text);
  bool ExtTextOutA(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::string& Text,
                   const int32_t* Dx = nullptr);
  bool ExtTextOutW(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                   const int32_t* Dx = nullptr);

  // Pictures.
  void Draw(int32_t X, int32_t Y, const TGraphic& Graphic);
  void StretchDraw(const TRect& R, const TGraphic& Graphic);
  // Copies a rectangle of a DIB (source rows bottom-up as in the DIB) into the destination.
  int32_t StretchDIBits(int32_t XDest, int32_t YDest, int32_t DestWidth, int32_t DestHeight, int32_t XSrc, int32_t YSrc,
                        int32_t SrcWidth, int32_t SrcHeight, const TDibData& Dib, uint32_t Usage = DIB_RGB_COLORS,
                        uint32_t Rop = SRCCOPY);
  // Plays an enhanced metafile into R (the metafile's frame maps onto R).
  void PlayEnhMetaFile(const TMetafile& Metafile, const TRect& R);

  // Device-context state.
  int32_t SaveDC();
  // Level > 0: back to that saved level; Level < 0: relative (-1 is the last SaveDC).
  bool RestoreDC(int32_t Level);
  // Clipping; answers the region kind (1 NULLREGION, 2 SIMPLEREGION, 3 COMPLEXREGION).
  int32_t IntersectClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  int32_t ExcludeClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  // A null region removes the clip. Rectangles in device pixels.
  int32_t SelectClipRgn(const TRegion* Region);
  bool GetClipRegion(TRegion& Region) const;
  // The clip bounds in logical units (the whole device when there is no clip).
  TRect GetClipBox() const;

  // Test seam: the tests read state that the program keeps for its own use.
  uint32_t GetMapMode() const { return State_.MapMode; }
  uint32_t SetMapMode(uint32_t Mode);
  TPoint SetWindowOrgEx(int32_t X, int32_t Y);
  TSize SetWindowExtEx(int32_t X, int32_t Y);
  // Test seam: the tests read state that the program keeps for its own use.
  TPoint GetViewportOrg() const { return State_.ViewportOrg; }
  TPoint SetViewportOrgEx(int32_t X, int32_t Y);
  TSize SetViewportExtEx(int32_t X, int32_t Y);
  // Shifts the window origin by (-Dx, -Dy): logical (0, 0) lands on device (Dx, Dy).
  void MoveWindowOrg(int32_t Dx, int32_t Dy);

  // Test seam: the tests read state that the program keeps for its own use.
  uint32_t GetGraphicsMode() const { return State_.GraphicsMode; }
  uint32_t SetGraphicsMode(uint32_t Mode);
  TXForm GetWorldTransform() const { return State_.World; }
  // Fail (false) unless the graphics mode is GM_ADVANCED.
  bool SetWorldTransform(const TXForm& X);
  bool ModifyWorldTransform(const TXForm& X, uint32_t Mode);

  uint32_t GetTextAlign() const { return State_.TextAlign; }
  uint32_t SetTextAlign(uint32_t Align);
  // Test seam: the tests read state that the program keeps for its own use.
  uint32_t GetBkMode() const;
  uint32_t SetBkMode(uint32_t Mode);
  // Test seam: the tests read state that the program keeps for its own use.
  TColorRef GetBkColor() const;
  TColorRef SetBkColor(TColorRef Color);
  // Test seam: the tests read state that the program keeps for its own use.
  TColorRef GetTextColor() const;
  TColorRef SetTextColor(TColorRef Color);
  int32_t GetTextCharacterExtra() const { return State_.CharExtra; }
  int32_t SetTextCharacterExtra(int32_t Extra);
  uint32_t SetPolyFillMode(uint32_t Mode);
  uint32_t SetStretchBltMode(uint32_t Mode);
  uint32_t SetArcDirection(uint32_t Direction);
  uint32_t SetROP2(uint32_t Rop);
  const TCanvasState& State() const { return State_; }

  // Logical <-> device pixels through mapping and world transform.
  TPoint LPtoDP(TPoint P) const;
  TPoint DPtoLP(TPoint P) const;
  // The horizontal and vertical device pixels per logical unit.
  double ScaleX() const;
  double ScaleY() const;

  // Measurement with the current font at the device's resolution (logical units).
  const TSizedFont& CurrentFont() const;
  // Counts the changes of the font: while it stays the same, so does the font.
  uint64_t FontChanges() const { return FontChanges_; }
  int32_t TextWidth(const std::string& Text) const;
  int32_t TextHeight(const std::string& Text) const;
  TSize TextExtent(const std::string& Text) const;
  int32_t TextWidthW(const std::u16string& Text) const;
  TSize TextExtentW(const std::u16string& Text) const;
  bool GetTextMetrics(TTextMetric& Metrics) const;
  bool GetOutlineTextMetrics(TOutlineTextMetric& Metrics) const;
  bool GetTextExtentPoint32A(const std::string& Text, TSize& Size) const;
  bool GetTextExtentPoint32W(const std::u16string& Text, TSize& Size) const;
  // Fit: characters that fit into MaxExtent (when Fit is not null); Dx: cumulative extents.
  bool GetTextExtentExPointW(const std::u16string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                             TSize& Size) const;
  bool GetTextExtentExPointA(const std::string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                             TSize& Size) const;
  // Placement with the canvas's reading order (TA_RTLREADING) and character extra.
  uint32_t GetCharacterPlacementW(const std::u16string& Text, uint32_t Flags, TGCPResults& Results) const;

 protected:
  // Hooks for the implementations. Coordinates are logical, as the caller gave them; the
  // current state (pen, brush, font, attributes) is readable through the accessors.
  virtual void DoMoveTo(TPoint) {}
  virtual void DoLineTo(TPoint) {}
  virtual void DoPolyline(const std::vector<TPoint>&, bool /*To*/) {}
  virtual void DoPolygon(const std::vector<TPoint>&) {}
  virtual void DoPolyPoly(const std::vector<TPoint>&, const std::vector<int32_t>&, bool /*Closed*/) {}
  virtual void DoPolyBezier(const std::vector<TPoint>&, bool /*To*/) {}
  virtual void DoRectangle(const TRect&) {}
  virtual void DoFillRect(const TRect&) {}
  virtual void DoEllipse(const TRect&) {}
  virtual void DoRoundRect(const TRect&, TSize /*Corner*/) {}
  // Kind: 0 arc, 1 pie, 2 chord.
  virtual void DoArc(int /*Kind*/, const TRect&, TPoint /*Start*/, TPoint /*End*/) {}
  virtual void DoSetPixel(TPoint, TColorRef) {}
  virtual void DoPath(TPathOp) {}
  virtual void DoSelectClipPath(uint32_t) {}
  // Text as UTF-16 with final advances (character extra folded in), one per unit; or glyph
  // indexes (ETO_GLYPH_INDEX) with one advance per glyph, or two (x, y) with ETO_PDY.
  virtual void DoTextOut(TPoint, uint32_t /*Options*/, const TRect* /*Rect*/, const std::u16string&,
                         const std::vector<int32_t>& /*Dx*/) {}
  virtual void DoStretchDIBits(const TRect& /*Dest*/, const TRect& /*Src*/, const TDibData&, uint32_t /*Usage*/,
                               uint32_t /*Rop*/) {}
  virtual void DoPlayEnhMetaFile(const TMetafile&, const TRect&) {}
  virtual void DoSaveDC() {}
  virtual void DoRestoreDC(int32_t /*Relative*/) {}
  virtual void DoIntersectClipRect(const TRect&) {}
  virtual void DoExcludeClipRect(const TRect&) {}
  virtual void DoSelectClipRgn(const TRegion*) {}
  virtual void DoSetMapMode(uint32_t) {}
  virtual void DoSetWindowExt(TSize) {}
  virtual void DoSetViewportOrg(TPoint) {}
  virtual void DoSetViewportExt(TSize) {}
  virtual void DoSetWorldTransform(const TXForm&) {}
  virtual void DoModifyWorldTransform(const TXForm&, uint32_t) {}

  // Applies pen, brush and font to the device state as the platform canvas does when it
  // selects them: a changed pen sets the mix mode (ROP2) from its mode; a changed brush sets
  // the background mode (OPAQUE for solid, TRANSPARENT otherwise) and colour; a changed font
  // sets the text colour. Every drawing call runs it.
  void RequiredState();
  // The device rectangle a logical rectangle covers.
  TRect LogicalToDeviceRect(const TRect& R) const;
  // Advances of text as drawn (Dx or measured, character extra folded in), into Out.
  void TextAdvances(const std::u16string& Text, const int32_t* Dx, std::vector<int32_t>& Out) const;
  // The same for glyph-index text (one advance per glyph, pairs with ETO_PDY).
  void GlyphAdvances(const std::u16string& Glyphs, uint32_t Options, const int32_t* Dx,
                     std::vector<int32_t>& Out) const;
  std::u16string DecodeText(const std::string& Text) const;
  // During DoTextOut of text the canvas shaped: the characters behind the glyphs; else null.
  const TGlyphSource* GlyphSource() const { return GlyphSource_; }

 private:
  void FontChanged();
  void IntersectClip(const TRegion& R);
  // ExtTextOutW that answers the width of the text drawn; Shaped (when given) says whether
  // the text went through the shaper.
  int64_t DrawTextW(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                    const int32_t* Dx, bool* Shaped = nullptr);
  // Complex text: shaped, ordered and handed on as glyph indexes, one call per face.
  int64_t DrawShapedText(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text, const int32_t* Dx,
                         bool RightToLeft);

  TDeviceCaps Device_;
  TPen Pen_;
  TBrush Brush_;
  TFont Font_;
  TCanvasState State_;
  std::vector<TCanvasState> Saved_;
  bool PenDirty_ = true;
  bool BrushDirty_ = true;
  bool FontDirty_ = true;
  bool InPath_ = false;
  mutable std::shared_ptr<const TSizedFont> SizedFont_;
  uint64_t FontChanges_ = 0;
  std::vector<int32_t> DrawAdvances_;  // DrawTextW's buffer, kept between texts
  std::u16string DecodedText_;         // TextOut's buffer, kept between texts
  const TGlyphSource* GlyphSource_ = nullptr;
};

}  // namespace quillamy
