/*
 * Carries out the canvas's drawing calls on a QPainter. Figures are mapped from logical to device
 * coordinates first and go to Paint, which adds them to Path_ while a path is open and otherwise
 * fills and strokes them. Begin readies the painter for each drawing by clearing its transform and
 * setting the clip from the canvas state. Text and pictures work the other way round: they put the
 * logical transform on the painter, draw in logical units and clear it again. Glyph fonts are
 * cached by file and size in Fonts_.
 */
#include "platform/qt/qt_painter_canvas.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QSet>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/exceptions.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/glyph_runs.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/window_mapping.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// Red sits in the lowest byte: 0x00FF8000 is red 0, green 0x80, blue 0xFF.
QColor ToQColor(TColorRef C) { return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)); }

Qt::BrushStyle HatchOf(TBrushStyle S) {
  switch (S) {
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

Qt::PenStyle PenStyleOf(TPenStyle S) {
  switch (S) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    case psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

// Subtracts in double because the distance between two 32-bit coordinates may not fit in 32 bits,
// as from -2000000000 to 2000000000.
double Extent(int32_t From, int32_t To) { return static_cast<double>(To) - From; }

// Font files already given to Qt's font database in this process.
QSet<QString>& KnownFontFiles() {
  static QSet<QString> Files;
  return Files;
}

}  // namespace

// The painter is held by reference, so it must outlive the canvas.
TQtPainterCanvas::TQtPainterCanvas(QPainter& Painter, const TDeviceCaps& Device) : TCanvas(Device), Painter_(Painter) {}

TQtPainterCanvas::~TQtPainterCanvas() = default;

// Qt multiplies points from the left, so World * Page applies the world transform first. With a
// window origin of 100, a scale of 2 and a viewport origin of 10, the page offset is 10 - 200 =
// -190, and x = 150 lands on 300 - 190 = 110.
QTransform TQtPainterCanvas::LogicalToDevice() const {
  const TCanvasState& S = State();
  const QTransform World(S.World.eM11, S.World.eM12, S.World.eM21, S.World.eM22, S.World.eDx, S.World.eDy);
  const TWindowScale Scale = WindowToViewportScale(S.MapMode, S.WindowExt, S.ViewportExt);
  const double Sx = Scale.X, Sy = Scale.Y;
  const QTransform Page(Sx, 0, 0, Sy, S.ViewportOrg.X - S.WindowOrg.X * Sx, S.ViewportOrg.Y - S.WindowOrg.Y * Sy);
  return World * Page;
}

QPointF TQtPainterCanvas::Map(TPoint P) const { return LogicalToDevice().map(QPointF(P.X, P.Y)); }

// The transform is cleared before the clip is set because QPainter reads a clip region through its
// current transform, and these rectangles are used as device coordinates. Setting or switching off
// the clip here also ends any clip a text call added.
void TQtPainterCanvas::Begin() {
  Painter_.setTransform(QTransform());
  const TCanvasState& S = State();
  if (S.HasClip) {
    QRegion Clip;
    for (const TRect& R : S.Clip.Rects) Clip += QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    Painter_.setClipRegion(Clip);
  } else {
    Painter_.setClipping(false);
  }
}

// Expects a figure already in device coordinates. While a path is open nothing is painted and What
// is ignored; the later fill or stroke of the path decides. The fill goes first so that the
// outline lies on top of it.
void TQtPainterCanvas::Paint(const QPainterPath& Figure, int What) {
  if (InPath_) {
    Path_.addPath(Figure);
    return;
  }
  Begin();
  QPainterPath P = Figure;
  P.setFillRule(State().PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  if ((What & paFill) && Brush().GetStyle() != bsClear) {
    QBrush B(ToQColor(ColorToRGB(Brush().GetColor())), HatchOf(Brush().GetStyle()));
    // Hatches are drawn over the background colour when the background is opaque.
    if (Brush().GetStyle() != bsSolid && State().BkMode == OPAQUE) Painter_.fillPath(P, ToQColor(State().BkColor));
    Painter_.fillPath(P, B);
  }
  if ((What & paStroke) && Pen().GetStyle() != psClear) {
    const QTransform M = LogicalToDevice();
    // The painter has no transform here, so the pen width is scaled by hand, by the root of the
    // area scale. Scales of 2 and 8 give 4, and a pen of width 3 becomes 12. The width is at least
    // one pixel, so a zero-width pen stays visible.
    const double Scale = std::sqrt(std::fabs(M.m11() * M.m22() - M.m12() * M.m21()));
    QPen Q(ToQColor(ColorToRGB(Pen().GetColor())));
    Q.setWidthF(std::max(1.0, std::round(Pen().GetWidth() * Scale)));
    Q.setStyle(PenStyleOf(Pen().GetStyle()));
    Q.setCapStyle(Qt::RoundCap);
    Q.setJoinStyle(Qt::RoundJoin);
    Painter_.strokePath(P, Q);
  }
}

// Figures ------------------------------------------------------------------------------

void TQtPainterCanvas::DoMoveTo(TPoint P) {
  // Outside a path there is nothing to record; lines then take their start from GetPenPos().
  if (InPath_) Path_.moveTo(Map(P));
}

void TQtPainterCanvas::DoLineTo(TPoint P) {
  QPainterPath F;
  // An open path with elements continues from its last point. An empty one falls through, so that
  // Paint adds the segment together with its start at the pen position.
  if (InPath_ && Path_.elementCount() > 0) {
    Path_.lineTo(Map(P));
    return;
  }
  F.moveTo(Map(GetPenPos()));
  F.lineTo(Map(P));
  Paint(F, paStroke);
}

void TQtPainterCanvas::DoPolyline(const std::vector<TPoint>& Points, bool To) {
  std::vector<TPoint> All;
  if (To) All.push_back(GetPenPos());
  All.insert(All.end(), Points.begin(), Points.end());
  if (InPath_ && To && Path_.elementCount() > 0) {
    // Starts at 1 because element 0 is the pen position, where the open path already stands.
    for (size_t I = 1; I < All.size(); ++I) Path_.lineTo(Map(All[I]));
    return;
  }
  QPainterPath F;
  for (size_t I = 0; I < All.size(); ++I) I == 0 ? F.moveTo(Map(All[I])) : F.lineTo(Map(All[I]));
  Paint(F, paStroke);
}

void TQtPainterCanvas::DoPolygon(const std::vector<TPoint>& Points) {
  DoPolyPoly(Points, {int32_t(Points.size())}, true);
}

// Counts cuts Points into consecutive figures. They share one path, so the fill rule works across
// them and an inner figure can leave a hole.
void TQtPainterCanvas::DoPolyPoly(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts, bool Closed) {
  QPainterPath F;
  size_t At = 0;
  for (int32_t Count : Counts) {
    // A bad count ends the list but keeps the figures before it: 7 points with counts 3 and 5 draw
    // the first, then stop because 3 + 5 exceeds 7.
    if (Count <= 0 || At + static_cast<size_t>(Count) > Points.size()) break;
    for (int32_t I = 0; I < Count; ++I) I == 0 ? F.moveTo(Map(Points[At + I])) : F.lineTo(Map(Points[At + I]));
    if (Closed) F.closeSubpath();
    At += static_cast<size_t>(Count);
  }
  Paint(F, Closed ? paFill | paStroke : paStroke);
}

void TQtPainterCanvas::DoPolyBezier(const std::vector<TPoint>& Points, bool To) {
  std::vector<TPoint> All;
  if (To) All.push_back(GetPenPos());
  All.insert(All.end(), Points.begin(), Points.end());
  if (All.empty()) return;
  QPainterPath F;
  F.moveTo(Map(All[0]));
  // After the start point, each curve takes two control points and an end point. Seven points make
  // two curves; with six, the last two are left out.
  for (size_t I = 1; I + 2 < All.size(); I += 3) F.cubicTo(Map(All[I]), Map(All[I + 1]), Map(All[I + 2]));
  Paint(F, paStroke);
}

// The corners are mapped as a polygon, so a rotating or shearing transform gives a slanted figure
// instead of an upright box.
void TQtPainterCanvas::DoRectangle(const TRect& R) {
  QPainterPath F;
  F.addPolygon(
      LogicalToDevice().map(QPolygonF(QRectF(R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom)))));
  F.closeSubpath();
  Paint(F, paFill | paStroke);
}

// Fills without an outline and never becomes part of an open path.
void TQtPainterCanvas::DoFillRect(const TRect& R) {
  if (InPath_ || Brush().GetStyle() == bsClear) return;
  QPainterPath F;
  F.addPolygon(
      LogicalToDevice().map(QPolygonF(QRectF(R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom)))));
  F.closeSubpath();
  Paint(F, paFill);
}

void TQtPainterCanvas::DoEllipse(const TRect& R) {
  QPainterPath E;
  E.addEllipse(QRectF(R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom)));
  Paint(LogicalToDevice().map(E), paFill | paStroke);
}

// Corner holds the full width and height of the corner ellipse, so the radii are half of it,
// capped at half the box. On a box 30 wide, 20 gives a radius of 10 and 80 gives 15. Normalizing
// first keeps the sizes positive when the edges are swapped.
void TQtPainterCanvas::DoRoundRect(const TRect& R, TSize Corner) {
  QPainterPath E;
  const QRectF Box = QRectF(R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom)).normalized();
  const double Rx = std::min(std::abs(double(Corner.cx)) / 2, Box.width() / 2);
  const double Ry = std::min(std::abs(double(Corner.cy)) / 2, Box.height() / 2);
  E.addRoundedRect(Box, Rx, Ry);
  Paint(LogicalToDevice().map(E), paFill | paStroke);
}

// Kind 0 is an open arc that is stroked only, 1 a pie through the centre, and other kinds close
// with a straight chord. Start and End need not lie on the ellipse: they give directions from the
// centre.
void TQtPainterCanvas::DoArc(int Kind, const TRect& R, TPoint Start, TPoint End) {
  const QRectF Box = QRectF(R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom)).normalized();
  // The angle calculation divides by both radii, so a flat box has to leave here.
  if (Box.width() <= 0 || Box.height() <= 0) return;
  const QPointF C = Box.center();
  const double Rx = Box.width() / 2, Ry = Box.height() / 2;
  // Qt's angles run counter-clockwise with y up; logical y points down.
  auto Angle = [&](TPoint P) { return -std::atan2((P.Y - C.y()) / Ry, (P.X - C.x()) / Rx) * 180 / std::numbers::pi; };
  const double A1 = Angle(Start), A2 = Angle(End);
  double Sweep = A2 - A1;
  // A positive sweep runs counter-clockwise. From 90 to 0 degrees the difference is -90, kept when
  // drawing clockwise and turned into 270 otherwise. Equal angles give a full turn in either
  // direction.
  if (State().ArcDirection == AD_CLOCKWISE) {
    if (Sweep >= 0) Sweep -= 360;
  } else if (Sweep <= 0) {
    Sweep += 360;
  }
  QPainterPath E;
  if (Kind == 1) {
    E.moveTo(C);
    E.arcTo(Box, A1, Sweep);
  } else {
    E.arcMoveTo(Box, A1);
    E.arcTo(Box, A1, Sweep);
  }
  if (Kind != 0) E.closeSubpath();
  Paint(LogicalToDevice().map(E), Kind == 0 ? paStroke : paFill | paStroke);
}

// Colours the one device pixel that holds the mapped point, whatever the scale: 10.7 falls in
// pixel 10.
void TQtPainterCanvas::DoSetPixel(TPoint P, TColorRef Color) {
  if (InPath_) return;
  Begin();
  const QPointF D = Map(P);
  Painter_.fillRect(QRectF(std::floor(D.x()), std::floor(D.y()), 1, 1), ToQColor(Color));
}

void TQtPainterCanvas::DoPath(TPathOp Op) {
  switch (Op) {
    case poBegin:
      Path_ = QPainterPath();
      InPath_ = true;
      break;
    case poEnd:
      // Path_ is kept, since a later fill or stroke still needs it; a new poBegin or poAbort
      // discards it.
      InPath_ = false;
      break;
    case poCloseFigure:
      if (InPath_) Path_.closeSubpath();
      break;
    case poAbort:
      InPath_ = false;
      Path_ = QPainterPath();
      break;
    case poFill:
    case poStroke:
    case poStrokeAndFill: {
      // Must be cleared before Paint, which would otherwise append the figure to Path_ again
      // instead of drawing it. The exchange leaves Path_ empty, so a path is painted once.
      InPath_ = false;
      const QPainterPath P = std::exchange(Path_, QPainterPath());
      Paint(P, Op == poFill ? paFill : Op == poStroke ? paStroke : paFill | paStroke);
      break;
    }
  }
}

void TQtPainterCanvas::DoSelectClipPath(uint32_t) {
  InPath_ = false;
  Path_ = QPainterPath();
}

// Text -----------------------------------------------------------------------------------

const QRawFont& TQtPainterCanvas::RawFont(const TFontFace& Face, double PixelSize) {
  // Sizes are keyed in 64ths of a pixel, so 12.5 becomes 800 and sizes that round to the same 64th
  // share a font.
  const auto Key = std::make_pair(Face.FileName().string(), static_cast<int64_t>(std::llround(PixelSize * 64)));
  auto It = Fonts_.find(Key);
  if (It != Fonts_.end()) return It->second;
  const QString File = Utf8ToQString(Key.first);
  QRawFont Raw(File, PixelSize, QFont::PreferNoHinting);
  // Qt embeds (and so keeps as text) only fonts that it knows by their file; a font read from
  // the file's bytes would be drawn as outlines. So the same face is asked for through the
  // font database, and taken when it is that face.
  if (Raw.isValid()) {
    // The database belongs to the process, so a file is added once even when several canvases use
    // it.
    if (!KnownFontFiles().contains(File)) {
      QFontDatabase::addApplicationFont(File);
      KnownFontFiles().insert(File);
    }
    QFont Font(Raw.familyName());
    Font.setStyleName(Raw.styleName());
    Font.setHintingPreference(QFont::PreferNoHinting);
    Font.setStyleStrategy(QFont::NoFontMerging);
    // QFont takes whole pixel sizes from 1 up; the exact size is put back on the raw font once it
    // is accepted.
    Font.setPixelSize(std::max(1, static_cast<int>(std::lround(PixelSize))));
    QRawFont Known = QRawFont::fromFont(Font);
    // The database may answer with a substitute. Unless family, style and units per em agree, the
    // font read from the file stays, because glyph numbers mean something only within their own
    // face.
    if (Known.isValid() && Known.familyName() == Raw.familyName() && Known.styleName() == Raw.styleName() &&
        Known.unitsPerEm() == Raw.unitsPerEm()) {
      Known.setPixelSize(PixelSize);
      Raw = Known;
    }
  }
  // An invalid font is stored too, so a file that fails is not loaded again for that size;
  // DoTextOut skips its runs.
  return Fonts_.emplace(Key, Raw).first->second;
}

void TQtPainterCanvas::DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                                 const std::vector<int32_t>& Dx) {
  if (InPath_) return;
  Begin();
  const TCanvasState& S = State();
  Painter_.setTransform(LogicalToDevice());
  // Done before the move to P and the rotation, so the rectangle stays in plain logical
  // coordinates when the text is turned.
  if (Rect) {
    const QRectF Box(Rect->Left, Rect->Top, Extent(Rect->Left, Rect->Right), Extent(Rect->Top, Rect->Bottom));
    if (Options & ETO_OPAQUE) Painter_.fillRect(Box, ToQColor(S.BkColor));
    if (Options & ETO_CLIPPED) Painter_.setClipRect(Box, Qt::IntersectClip);
  }
  const TSizedFont& Font = CurrentFont();
  const TLogFont& LF = Font.LogFont();
  const TTextMetric TM = Font.GetTextMetrics();
  const bool Pairs = (Options & (ETO_GLYPH_INDEX | ETO_PDY)) == (ETO_GLYPH_INDEX | ETO_PDY);
  const int64_t Total = TotalAdvance(Dx, Text.size(), Pairs);
  double X0 = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared as a whole. For a
  // total advance of 120 the text starts at -120 when right-aligned, -60 when centred and 0
  // otherwise.
  if ((S.TextAlign & TA_CENTER) == TA_RIGHT) X0 = -static_cast<double>(Total);
  if ((S.TextAlign & TA_CENTER) == TA_CENTER) X0 = -static_cast<double>(Total) / 2;
  // By default P marks the top of the text, so the baseline lies one ascent below it. Baseline
  // alignment puts it at P, bottom alignment one descent above.
  double Baseline = TM.tmAscent;
  if ((S.TextAlign & TA_BASELINE) == TA_BASELINE) Baseline = 0;
  if ((S.TextAlign & TA_BASELINE) == TA_BOTTOM) Baseline = -TM.tmDescent;
  Painter_.translate(P.X, P.Y);
  // Escapement counts tenths of a degree counter-clockwise while QPainter turns clockwise, so 900
  // becomes -90. The origin is already at P, which makes P the pivot.
  if (LF.lfEscapement != 0) Painter_.rotate(-static_cast<double>(LF.lfEscapement) / 10);
  // Skipped when the opaque rectangle has already laid down the background.
  if (S.BkMode == OPAQUE && !(Rect && (Options & ETO_OPAQUE)))
    Painter_.fillRect(QRectF(X0, Baseline - TM.tmAscent, static_cast<double>(Total), TM.tmHeight), ToQColor(S.BkColor));

  // Glyphs in runs of one face (characters the face lacks come from the face the font layer
  // measured them with), at the measured advances. Faces are sized by the em height; a
  // narrower or wider font scales horizontally.
  const double EmY = Font.EmY(), XScale = EmY > 0 ? Font.EmX() / EmY : 1;
  const std::vector<TGlyphRun> Runs = MakeGlyphRuns(Font, Text, Dx, (Options & ETO_GLYPH_INDEX) != 0, X0, Pairs);
  const QColor Color = ToQColor(S.TextColor);
  if (EmY > 0 && EmY < 65536) {
    // Limits the horizontal scale to the glyphs; the underline below is measured in unscaled
    // units.
    Painter_.save();
    Painter_.scale(XScale, 1);
    Painter_.setPen(Color);
    for (const TGlyphRun& R : Runs) {
      const QRawFont& Raw = RawFont(*R.Face, EmY);
      if (!Raw.isValid()) continue;
      QList<quint32> Glyphs(R.Glyphs.begin(), R.Glyphs.end());
      QList<QPointF> Positions;
      // The painter multiplies x by XScale, so positions are divided by it first and the measured
      // advances hold: at 0.5, an x of 40 is passed as 80 and lands on 40.
      for (size_t I = 0; I < R.X.size(); ++I) Positions.push_back(QPointF(R.X[I] / XScale, Baseline + R.Y[I]));
      QGlyphRun Run;
      Run.setRawFont(Raw);
      Run.setGlyphIndexes(Glyphs);
      Run.setPositions(Positions);
      Painter_.drawGlyphRun(QPointF(0, 0), Run);
    }
    Painter_.restore();
  }
  if (LF.lfUnderline || LF.lfStrikeOut) {
    const TFontFace& Face = Font.Face();
    const double Units = Face.UnitsPerEm() > 0 ? Face.UnitsPerEm() : 1000;
    // Position and Size are in font units, with positions counted upward from the baseline. At
    // 1000 units per em and an em of 20, position -100 and size 50 give a line one unit thick, 2
    // below the baseline. It is drawn under the same rotation as the glyphs.
    auto Line = [&](double Position, double Size) {
      const double Thick = std::max(1.0, Size * EmY / Units);
      const double Y = Baseline - Position * EmY / Units;
      Painter_.fillRect(QRectF(X0, Y - Thick / 2, static_cast<double>(Total), Thick), Color);
    };
    if (LF.lfUnderline) Line(Face.UnderlinePosition(), Face.UnderlineThickness());
    if (LF.lfStrikeOut) Line(Face.StrikeoutPosition(), Face.StrikeoutSize());
  }
  Painter_.setTransform(QTransform());
}

// Pictures -------------------------------------------------------------------------------

void TQtPainterCanvas::DoStretchDIBits(const TRect& Dest, const TRect& Src, const TDibData& Dib, uint32_t, uint32_t) {
  // The height field is read from bytes 8 to 11 of the header further down, so a shorter header
  // must be turned away here.
  if (InPath_ || Dib.Info.size() < 12) return;
  // The reader takes the header and the pixels as one continuous block.
  const std::string Packed = Dib.Info + Dib.Bits;
  TDIBImage Image;
  try {
    Image = ReadPackedDIB(reinterpret_cast<const uint8_t*>(Packed.data()), Packed.size());
  } catch (const EInputError&) {
    return;  // a picture that cannot be read draws nothing, as on the platform
  }
  const TPixelBuffer Pixels = Image.Pixels.Converted(pf32bit);
  const int W = Pixels.Width(), H = Pixels.Height();
  if (W <= 0 || H <= 0) return;
  QImage Q(W, H, QImage::Format_RGB32);
  // Copied row by row because the two buffers may pad their rows differently; both use 4 bytes a
  // pixel.
  for (int Y = 0; Y < H; ++Y) std::memcpy(Q.scanLine(Y), Pixels.ScanLine(Y), size_t(W) * 4);
  int32_t InfoHeight;
  // Copied out with memcpy because the bytes of a string need not be aligned for a 32-bit read.
  std::memcpy(&InfoHeight, Dib.Info.data() + 8, 4);
  // Source rows count from the bottom in a bottom-up DIB.
  const double SrcW = Extent(Src.Left, Src.Right), SrcH = Extent(Src.Top, Src.Bottom);
  // A positive height marks a bottom-up picture. With 100 rows, source rows 0 to 30 become 100 - 0
  // - 30 = 70, the lowest 30 rows of the image.
  const double SrcTop = InfoHeight > 0 ? H - Src.Top - SrcH : Src.Top;
  if (SrcW == 0 || SrcH == 0 || Dest.Right == Dest.Left || Dest.Bottom == Dest.Top) return;
  Begin();
  Painter_.setTransform(LogicalToDevice());
  // The hint stays on the painter between calls, so it is set both ways each time.
  Painter_.setRenderHint(QPainter::SmoothPixmapTransform, State().StretchMode == HALFTONE);
  Painter_.drawImage(QRectF(Dest.Left, Dest.Top, Extent(Dest.Left, Dest.Right), Extent(Dest.Top, Dest.Bottom)), Q,
                     QRectF(Src.Left, SrcTop, SrcW, SrcH));
  Painter_.setTransform(QTransform());
}

// The player is given this same canvas to draw on, so the picture shares its painter and state.
void TQtPainterCanvas::DoPlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) {
  PlayMetafile(Metafile, *this, R);
}

}  // namespace quillamy
