// TRasterCanvas: a canvas that paints into pixels (a cairo image surface). It implements the
// operations the metafile recorder records, with the platform's conventions: right and
// bottom edges exclusive, pens of one device pixel at least, the mix modes of the pen
// (XOR and NOT for carets, drag lines and focus rectangles), and text drawn glyph by glyph
// with the font layer's faces at the advances the canvas measured.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fonts/glyph_runs.h"
#include "platform/graphics/cairo_owners.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

class TRasterCanvas : public TCanvas {
 public:
  // A surface of Width x Height device pixels filled with Background; Device gives the
  // resolution (its printable size becomes the surface size).
  TRasterCanvas(int Width, int Height, const TDeviceCaps& Device = ScreenDeviceCaps(), TColorRef Background = 0xFFFFFF);
  ~TRasterCanvas() override;
  std::string ClassName() const override { return "TRasterCanvas"; }

  // A new canvas, in the state every new canvas starts with, that paints straight onto this
  // canvas's pixels and only inside Clip (device pixels): a window's paint into its backing
  // picture needs no picture of its own then. Null when this canvas keeps its pixels in step
  // with something else (a bitmap's canvas).
  virtual std::unique_ptr<TRasterCanvas> CanvasOnSurface(const TRegion& Clip);

 private:
  struct TShareSurface {};

 public:
  // Shares Target's surface (see CanvasOnSurface).
  TRasterCanvas(TRasterCanvas& Target, TShareSurface);

  int SurfaceWidth() const { return Width_; }
  int SurfaceHeight() const { return Height_; }
  // Device pixels.
  TColorRef GetDevicePixel(int X, int Y) const;
  // The surface as 24-bit pixels.
  TPixelBuffer Snapshot() const;
  // Replaces the surface contents (sizes must match; 32-bit alpha is composited over white).
  void LoadPixels(const TPixelBuffer& Pixels);
  // Raw access for blitting: rows of 32-bit pixels (blue, green, red, unused), top first.
  const uint8_t* SurfaceBits() const;
  int SurfaceStride() const;
  // Moves the pixels inside Clip (device pixels) by Dx, Dy, as a window scrolls its picture;
  // what is uncovered keeps its old pixels until it is painted again.
  void ScrollSurface(int Dx, int Dy, const TRect& Clip);

 protected:
  // Called before anything is painted and after; a bitmap's canvas keeps its pixels in step.
  virtual void BeforePaint() {}
  virtual void AfterPaint() {}
  // Starts over with a surface of another size (contents kept where they overlap).
  void ResizeSurface(int Width, int Height, TColorRef Background);

  void DoMoveTo(TPoint P) override;
  void DoLineTo(TPoint P) override;
  void DoPolyline(const std::vector<TPoint>& Points, bool To) override;
  void DoPolygon(const std::vector<TPoint>& Points) override;
  void DoPolyPoly(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts, bool Closed) override;
  void DoPolyBezier(const std::vector<TPoint>& Points, bool To) override;
  void DoRectangle(const TRect& R) override;
  void DoFillRect(const TRect& R) override;
  void DoEllipse(const TRect& R) override;
  void DoRoundRect(const TRect& R, TSize Corner) override;
  void DoArc(int Kind, const TRect& R, TPoint Start, TPoint End) override;
  void DoSetPixel(TPoint P, TColorRef Color) override;
  void DoPath(TPathOp Op) override;
  void DoSelectClipPath(uint32_t Mode) override;
  void DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                 const std::vector<int32_t>& Dx) override;
  void DoStretchDIBits(const TRect& Dest, const TRect& Src, const TDibData& Dib, uint32_t Usage, uint32_t Rop) override;
  void DoPlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) override;
  void DoSaveDC() override;
  void DoRestoreDC(int32_t Relative) override;

 private:
  enum TPaint { paFill = 1, paStroke = 2 };
  cairo_matrix_t LogicalToDevice() const;
  void Begin();
  void End();
  // Text draws in a row share one saved cairo state with the clip applied, so neither the
  // clip nor the scaled font is made again for each; anything else closes it first.
  void OpenText();
  void CloseText();
  void ApplyClip(cairo_t* Cr);
  void PaintThroughMask(TColorRef Color, uint32_t Rop2, const std::function<void(cairo_t*)>& Paint);
  void Paint(int What);
  void FillWith(TColorRef Color, bool Hatch, uint32_t Rop2);
  void StrokeWithPen();
  double PenDeviceWidth() const;
  uint32_t MixMode() const;
  void CombineMask(cairo_surface_t* Mask, TColorRef Color, uint32_t Rop2);

  int Width_ = 0;
  int Height_ = 0;
  // In this order, so the context is released before its surface.
  TCairoPtr<cairo_surface_t> Surface_;
  TCairoPtr<cairo_t> Cr_;
  // Inside BeginPath..EndPath figures only add to cairo's current path (device space).
  bool InPath_ = false;
  // A clip made from a path (device space), kept beside the rectangle clip of the state.
  TCairoPtr<cairo_path_t> PathClip_;
  std::vector<TCairoPtr<cairo_path_t>> SavedPathClips_;
  // The open text state and the clip it applied (device pixels).
  bool TextOpen_ = false;
  bool TextHasClip_ = false;
  std::vector<TRect> TextClip_;
  // Room reused from one text draw to the next.
  std::vector<TGlyphRun> Runs_;
  std::vector<cairo_glyph_t> Glyphs_;
};

// The surface of a window or a window's area: as large as the area, but no larger than the
// largest canvas. An area can be taller than that (the editor of a table cell of thousands of
// lines); what lies beyond the surface is off any screen and is not painted.
std::unique_ptr<TRasterCanvas> MakeWindowSurface(int Width, int Height);

}  // namespace quillamy
