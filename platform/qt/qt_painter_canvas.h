// TQtPainterCanvas: a canvas that draws through a QPainter (the printer's), in vectors: figures
// as paths in device pixels, text as glyph runs of the font layer's faces at the advances the
// canvas measured (so a PDF printed through Qt keeps its text), bitmaps as images. The pen's
// mix modes (XOR carets and the like) have no meaning on paper and draw as copies; a clip made
// from a path is not applied (the rectangle clip is).
#pragma once

#include <QPainterPath>
#include <QRawFont>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/canvas.h"

class QPainter;
class QTransform;

namespace quillamy {

class TFontFace;

class TQtPainterCanvas : public TCanvas {
 public:
  // Painter (not owned) paints in device pixels of Device.
  TQtPainterCanvas(QPainter& Painter, const TDeviceCaps& Device);
  ~TQtPainterCanvas() override;
  std::string ClassName() const override { return "TQtPainterCanvas"; }

 protected:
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

 private:
  enum TPaint { paFill = 1, paStroke = 2 };
  QTransform LogicalToDevice() const;
  QPointF Map(TPoint P) const;
  // Starts a drawing call: identity transform, the canvas's clip.
  void Begin();
  // Fills and strokes Figure (device pixels) with the brush and pen; inside a path the
  // figure joins the path instead.
  void Paint(const QPainterPath& Figure, int What);
  const QRawFont& RawFont(const TFontFace& Face, double PixelSize);

  QPainter& Painter_;
  bool InPath_ = false;
  QPainterPath Path_;
  std::map<std::pair<std::string, int64_t>, QRawFont> Fonts_;
};

}  // namespace quillamy
