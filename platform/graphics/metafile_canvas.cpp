/*
 * Records canvas drawing calls as EMF records, and embeds other metafiles into the same recording.
 * Each drawing method first brings the recorded pen, brush, font or attributes up to date where it
 * needs them, then writes its own record with the window origin folded into the coordinates, and
 * most then widen the picture's bounds. The recorder holds what the three parts share: the writer,
 * a mirror of the recorded device context with its saved levels, and the table of object slots.
 * Save and restore must go through that mirror, or later calls would compare against a state the
 * file no longer has. Finish closes the stream and hands it to the metafile, and records added
 * after that are dropped.
 */
#include "platform/graphics/metafile_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/arith.h"
#include "platform/fonts/glyph_runs.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/metafile_interpreter.h"

namespace quillamy {

namespace {
// The default style is no style GDI defines, so the first comparison with a real pen fails and the
// pen gets written. TBrushKey relies on the same default.
struct TPenKey {
  uint32_t Style = 0xFFFFFFFF;
  int32_t Width = 0;
  TColorRef Color = 0;
  friend bool operator==(const TPenKey&, const TPenKey&) = default;
};
struct TBrushKey {
  uint32_t Style = 0xFFFFFFFF;
  uint32_t Hatch = 0;
  TColorRef Color = 0;
  friend bool operator==(const TBrushKey&, const TBrushKey&) = default;
};

// What the recorded device context holds, so that only changes are written.
struct TRecordedState {
  TPenKey Pen;
  TBrushKey Brush;
  TLogFont Font;
  TLogFont SourceFont;             // the canvas font Font was recorded for
  uint64_t SourceFontChanges = 0;  // the canvas's count of font changes when SourceFont was last seen
  bool HasFont = false;
  uint32_t PenSlot = 0, BrushSlot = 0, FontSlot = 0;  // 0: a stock object or nothing
  // From here on the defaults are those of a new device context, so a canvas that never changes
  // them writes no attribute records.
  uint32_t TextAlign = TA_LEFT | TA_TOP;
  uint32_t BkMode = OPAQUE;
  TColorRef BkColor = 0xFFFFFF;
  TColorRef TextColor = 0;
  uint32_t PolyFillMode = ALTERNATE;
  uint32_t StretchMode = BLACKONWHITE;
  uint32_t ArcDirection = AD_COUNTERCLOCKWISE;
  uint32_t Rop2 = R2_COPYPEN;
};
}  // namespace

class TEmfRecorder {
 public:
  TEmfWriter Writer;
  TRecordedState Now;
  // One copy of Now for each save the canvas itself recorded, oldest first. States saved inside an
  // embedded picture are not entered here.
  std::vector<TRecordedState> Saved;
  std::vector<bool> SlotUsed{true};  // slot 0 is reserved by the format
  // Inclusive device pixels. The right and bottom of -1 mean empty, which is also what the header
  // gets when nothing was drawn.
  TRect Bounds{0, 0, -1, -1};
  bool HasBounds = false;
  bool Finished = false;

  // The single gate for records made with a builder. Code that calls Writer.AddRaw directly has to
  // test Finished itself.
  void Add(TEmfRecordBuilder& R) {
    if (!Finished) Writer.Add(R);
  }
  void Simple(uint32_t Type) {
    TEmfRecordBuilder R(Writer, Type);
    Add(R);
  }
  void Value(uint32_t Type, uint32_t V) {
    TEmfRecordBuilder R(Writer, Type);
    R.U32(V);
    Add(R);
  }
  // Takes a rectangle whose right and bottom edges lie outside it: {0, 0, 10, 5} is kept as 0, 0,
  // 9, 4. A rectangle with no width or height still counts as one pixel across, so thin drawing is
  // not lost from the bounds.
  void IncludeBounds(const TRect& Device) {
    // Inclusive pixels.
    TRect R{Device.Left, Device.Top, Device.Right - 1, Device.Bottom - 1};
    if (R.Right < R.Left) R.Right = R.Left;
    if (R.Bottom < R.Top) R.Bottom = R.Top;
    if (!HasBounds) {
      Bounds = R;
      HasBounds = true;
    } else {
      Bounds = {std::min(Bounds.Left, R.Left), std::min(Bounds.Top, R.Top), std::max(Bounds.Right, R.Right),
                std::max(Bounds.Bottom, R.Bottom)};
    }
  }
  // Hands out the lowest free number, and grows the table only when none is free. The table does
  // not shrink when slots are released, so its size stays the highest count of handles the header
  // must declare, slot 0 included.
  uint32_t NewSlot() {
    for (uint32_t I = 1; I < SlotUsed.size(); ++I)
      if (!SlotUsed[I]) {
        SlotUsed[I] = true;
        return I;
      }
    SlotUsed.push_back(true);
    return static_cast<uint32_t>(SlotUsed.size() - 1);
  }
  // Saved levels count as well as the current one: a later restore selects their objects again, so
  // deleting one early would leave the restored context pointing at nothing.
  bool Referenced(uint32_t Slot) const {
    if (Slot == Now.PenSlot || Slot == Now.BrushSlot || Slot == Now.FontSlot) return true;
    for (const TRecordedState& S : Saved)
      if (Slot == S.PenSlot || Slot == S.BrushSlot || Slot == S.FontSlot) return true;
    return false;
  }
  // Call this after Now has moved on to the new object, otherwise the old slot still looks
  // referenced and stays. Slot 0, a slot already free and a slot still in use are ignored, so
  // passing the same slot twice does no harm.
  void Release(uint32_t Slot) {
    if (Slot == 0 || Slot >= SlotUsed.size() || !SlotUsed[Slot] || Referenced(Slot)) return;
    Value(EMR_DELETEOBJECT, Slot);
    SlotUsed[Slot] = false;
  }
};

TMetafileCanvas::TMetafileCanvas(TMetafile& Metafile, const TDeviceCaps& ReferenceDevice)
    : TCanvas(ReferenceDevice), Metafile_(&Metafile), Rec_(std::make_unique<TEmfRecorder>()) {}

TMetafileCanvas::~TMetafileCanvas() {
  // A destructor that throws ends the process (and runs while unwinding from a failed
  // drawing too). Callers that need the records, or the error, call Finish themselves.
  try {
    Finish();
  } catch (...) {
  }
}

// Runs once: later calls, the destructor's among them, return at once. Finished is set only after
// the writer has closed the stream, so if the writer throws, the next call tries again.
void TMetafileCanvas::Finish() {
  if (Rec_->Finished) return;
  const TDeviceCaps& D = Device();
  int32_t W = Metafile_->GetWidth(), H = Metafile_->GetHeight();
  // Without a size of its own the metafile takes the extent from the origin to the farthest drawn
  // pixel. Bounds are inclusive, hence the +1. With nothing drawn both are 0, and the frame below
  // becomes the empty 0, 0, -1, -1.
  if (W <= 0 || H <= 0) {
    W = Rec_->HasBounds ? Rec_->Bounds.Right + 1 : 0;
    H = Rec_->HasBounds ? Rec_->Bounds.Bottom + 1 : 0;
  }
  // The frame is in inclusive units of 0.01 mm: 96 pixels at 96 dpi give 2540 - 1 = 2539.
  TRect Frame{0, 0, MulDiv(W, 2540, D.LogPixelsX) - 1, MulDiv(H, 2540, D.LogPixelsY) - 1};
  // The device size in whole millimetres: 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508. The
  // last argument to the writer gives the same size in micrometres, 508000, which EmbedMetafile
  // prefers when it reads a header back.
  TSize Mm{MulDiv(D.HorzRes, 254, D.LogPixelsX * 10), MulDiv(D.VertRes, 254, D.LogPixelsY * 10)};
  std::string Emf =
      Rec_->Writer.Finish(Rec_->Bounds, Frame, static_cast<uint16_t>(Rec_->SlotUsed.size()), {D.HorzRes, D.VertRes}, Mm,
                          {MulDiv(D.HorzRes, 25400, D.LogPixelsX), MulDiv(D.VertRes, 25400, D.LogPixelsY)});
  Rec_->Finished = true;
  // Read before the data is handed over and written back afterwards, so a size set by the caller
  // stands whatever size the new data implies.
  int32_t KeepW = Metafile_->GetWidth(), KeepH = Metafile_->GetHeight();
  Metafile_->SetReferenceDpi(D.LogPixelsX);
  Metafile_->SetRecordedData(std::move(Emf));
  if (KeepW > 0 && KeepH > 0) {
    Metafile_->SetWidth(KeepW);
    Metafile_->SetHeight(KeepH);
  }
}

void TMetafileCanvas::ReuseBuffer(std::string Buffer) { Rec_->Writer.Reuse(std::move(Buffer)); }
std::string TMetafileCanvas::UnusedBuffer() { return Rec_->Writer.TakeUnused(); }

// Coordinates ----------------------------------------------------------------------------

namespace {
// The window origin is folded into the coordinates (the recorded window origin stays 0):
// page = world(P') must equal world(P) - WindowOrg.
TPoint FoldPoint(const TCanvasState& S, TPoint P) {
  if (S.WindowOrg.X == 0 && S.WindowOrg.Y == 0) return P;
  const TXForm& W = S.World;
  // Solves for the logical offset (U, V) that the linear part of the world transform turns into
  // the window origin, then subtracts it from P. With a scale of 2 and an origin of (10, 20), Det
  // is 4 and the offset is (5, 10), so (100, 100) becomes (95, 90). The transform takes that to
  // (190, 180), which is (200, 200) less the origin. A transform with no inverse has no such
  // offset, and the point stays as it is.
  double Det = static_cast<double>(W.eM11) * W.eM22 - static_cast<double>(W.eM12) * W.eM21;
  if (Det == 0) return P;
  double Ox = S.WindowOrg.X, Oy = S.WindowOrg.Y;
  double U = (Ox * W.eM22 - Oy * W.eM21) / Det;
  double V = (Oy * W.eM11 - Ox * W.eM12) / Det;
  return {static_cast<int32_t>(std::lround(P.X - U)), static_cast<int32_t>(std::lround(P.Y - V))};
}
}  // namespace

// Object and attribute synchronisation ------------------------------------------------------

namespace {
// Must run before the builder of the drawing record is added, since a reader applies attributes in
// stream order. The text-only attributes wait until text is drawn, so a text colour set and never
// used costs no record.
void SyncAttributes(TEmfRecorder& R, const TCanvasState& S, bool Text) {
  TRecordedState& N = R.Now;
  auto Set = [&R](uint32_t& Field, uint32_t V, uint32_t Type) {
    if (Field == V) return;
    Field = V;
    R.Value(Type, V);
  };
  Set(N.BkMode, S.BkMode, EMR_SETBKMODE);
  Set(N.BkColor, S.BkColor, EMR_SETBKCOLOR);
  Set(N.PolyFillMode, S.PolyFillMode, EMR_SETPOLYFILLMODE);
  Set(N.Rop2, S.Rop2, EMR_SETROP2);
  Set(N.ArcDirection, S.ArcDirection, EMR_SETARCDIRECTION);
  Set(N.StretchMode, S.StretchMode, EMR_SETSTRETCHBLTMODE);
  if (Text) {
    Set(N.TextAlign, S.TextAlign, EMR_SETTEXTALIGN);
    Set(N.TextColor, S.TextColor, EMR_SETTEXTCOLOR);
  }
}

void SyncPen(TEmfRecorder& R, const TPen& Pen) {
  TPenKey K{Pen.PlatformStyle(), Pen.GetWidth(), ColorToRGB(Pen.GetColor()) & 0xFFFFFF};
  // A null pen draws nothing whatever its width and colour, so these are zeroed. Otherwise
  // changing the colour of an invisible pen would look like a new pen.
  if (K.Style == PS_NULL) K = TPenKey{PS_NULL, 0, 0};
  if (K == R.Now.Pen) return;
  uint32_t Old = R.Now.PenSlot;
  R.Now.Pen = K;
  if (K.Style == PS_NULL) {
    R.Value(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN);
    R.Now.PenSlot = 0;
  } else {
    // The old pen still holds its slot here, so the new one gets a different number. It can then
    // be selected before the old one is deleted, and the recorded context never has a deleted pen
    // selected.
    uint32_t Slot = R.NewSlot();
    TEmfRecordBuilder C(R.Writer, EMR_CREATEPEN);
    C.U32(Slot).U32(K.Style).I32(K.Width).I32(0).U32(K.Color);
    R.Add(C);
    R.Value(EMR_SELECTOBJECT, Slot);
    R.Now.PenSlot = Slot;
  }
  // The old pen survives this if a saved level still uses it, and DoRestoreDC then releases it
  // once that level is dropped.
  R.Release(Old);
}

// Works as SyncPen does: compare, create in a fresh slot, select, then release the old slot.
void SyncBrush(TEmfRecorder& R, const TBrush& Brush) {
  TBrushKey K{Brush.PlatformStyle(), Brush.PlatformHatch(), ColorToRGB(Brush.GetColor()) & 0xFFFFFF};
  if (K.Style == BS_NULL) K = TBrushKey{BS_NULL, 0, 0};
  if (K == R.Now.Brush) return;
  uint32_t Old = R.Now.BrushSlot;
  R.Now.Brush = K;
  if (K.Style == BS_NULL) {
    R.Value(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_BRUSH);
    R.Now.BrushSlot = 0;
  } else {
    uint32_t Slot = R.NewSlot();
    TEmfRecordBuilder C(R.Writer, EMR_CREATEBRUSHINDIRECT);
    // The record wants the colour before the hatch, unlike the order of the fields in TBrushKey.
    C.U32(Slot).U32(K.Style).U32(K.Color).U32(K.Hatch);
    R.Add(C);
    R.Value(EMR_SELECTOBJECT, Slot);
    R.Now.BrushSlot = Slot;
  }
  R.Release(Old);
}

void WriteGlyphSource(TEmfRecorder& R, const TGlyphSource& Source) {
  const std::string Data = EncodeGlyphSource(Source);
  // The 12 bytes are the record's type and size and the data length. The length written is that of
  // the data without its padding.
  TEmfRecordBuilder C(R.Writer, EMR_GDICOMMENT, 12 + Data.size());
  C.U32(static_cast<uint32_t>(Data.size())).Bytes(Data).Pad4();
  R.Add(C);
}

void SyncFont(TEmfRecorder& R, const TCanvas& Canvas) {
  // Text mostly follows text in the same font: known without building the record's font, and
  // without comparing the fonts while the canvas font has not changed since.
  const uint64_t Changes = Canvas.FontChanges();
  if (R.Now.HasFont && Changes == R.Now.SourceFontChanges) return;
  // Noted even when the font then turns out to be equal, so that the next text takes the quick way
  // out above.
  R.Now.SourceFontChanges = Changes;
  const TLogFont& Source = Canvas.Font().GetLogFont();
  if (R.Now.HasFont && Source == R.Now.SourceFont) return;
  R.Now.SourceFont = Source;
  TLogFont F = Source;
  // Recorded with the character (em) height so that every reader sizes it alike.
  if (F.lfHeight >= 0) F.lfHeight = -Round32(Canvas.CurrentFont().EmY());
  // The record has a fixed field of LF_FACESIZE characters, and the last one must stay free for
  // the terminating zero.
  if (F.lfFaceName.size() > LF_FACESIZE - 1) F.lfFaceName.resize(LF_FACESIZE - 1);
  // Two different canvas fonts can become the same recorded font after the height and name are
  // adjusted, in which case the one already selected serves.
  if (R.Now.HasFont && F == R.Now.Font) return;
  uint32_t Old = R.Now.FontSlot;
  R.Now.Font = F;
  R.Now.HasFont = true;
  uint32_t Slot = R.NewSlot();
  TEmfRecordBuilder C(R.Writer, EMR_EXTCREATEFONTINDIRECTW);
  C.U32(Slot);
  C.I32(F.lfHeight).I32(F.lfWidth).I32(F.lfEscapement).I32(F.lfOrientation).I32(F.lfWeight);
  C.U8(F.lfItalic).U8(F.lfUnderline).U8(F.lfStrikeOut).U8(F.lfCharSet);
  C.U8(F.lfOutPrecision).U8(F.lfClipPrecision).U8(F.lfQuality).U8(F.lfPitchAndFamily);
  // Characters past the end of the name are written as zeros, which both end the name and fill the
  // field.
  for (int I = 0; I < LF_FACESIZE; ++I) C.U16(I < static_cast<int>(F.lfFaceName.size()) ? F.lfFaceName[I] : 0);
  // The rest of the extended record (full name, style, version, vendor, panose) is left empty.
  C.Zeros(320 - 92);
  R.Add(C);
  R.Value(EMR_SELECTOBJECT, Slot);
  R.Now.FontSlot = Slot;
  R.Release(Old);
}
}  // namespace

// Drawing --------------------------------------------------------------------------------

namespace {
// Each point counts as one device pixel, so the right and bottom edges lie one past the farthest
// points. The starting values are inside out so that the first point replaces all four.
TRect PointsBounds(const TCanvas& C, const std::vector<TPoint>& Points) {
  TRect B{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TPoint& P : Points) {
    TPoint D = C.LPtoDP(P);
    B = {std::min(B.Left, D.X), std::min(B.Top, D.Y), std::max(B.Right, D.X + 1), std::max(B.Bottom, D.Y + 1)};
  }
  return B;
}

// Half of the stroke falls outside the geometry. The half width is scaled to device pixels and
// rounded up: a width of 3 at scale 2 adds 3 pixels on each side, and a width of 1 at scale 1 adds
// 1 rather than a half.
TRect PenInflated(const TCanvas& C, TRect B) {
  int32_t W = C.Pen().GetStyle() == psClear
                  ? 0
                  : static_cast<int32_t>(std::ceil(C.Pen().GetWidth() * std::abs(C.ScaleX()) / 2));
  InflateRect(B, W, W);
  return B;
}

// Adds drawn device pixels to the header bounds, cut by the clip in force.
void Include(TEmfRecorder& Rec, const TCanvas& C, TRect Dev) {
  // Drawing that lies wholly outside the clip adds nothing, so it cannot enlarge the picture. The
  // test uses the clip's bounding box, not its separate rectangles.
  if (C.State().HasClip && !IntersectRect(Dev, Dev, C.State().Clip.Bounds())) return;
  Rec.IncludeBounds(Dev);
}

// Inclusive device bounds as records carry them.
TRect Inclusive(TRect B) { return {B.Left, B.Top, std::max(B.Left, B.Right - 1), std::max(B.Top, B.Bottom - 1)}; }
}  // namespace

void TMetafileCanvas::DoMoveTo(TPoint P) {
  TEmfRecordBuilder R(Rec_->Writer, EMR_MOVETOEX);
  R.Point(FoldPoint(State(), P));
  Rec_->Add(R);
}

void TMetafileCanvas::DoLineTo(TPoint P) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  TEmfRecordBuilder R(Rec_->Writer, EMR_LINETO);
  R.Point(FoldPoint(State(), P));
  Rec_->Add(R);
  // The record names only the end of the line. The start is the current position, which has to be
  // brought in here for the bounds to cover the whole stroke.
  Include(*Rec_, *this, PenInflated(*this, PointsBounds(*this, {GetPenPos(), P})));
}

namespace {
// The caller must have synchronised the pen and brush already. Dev has exclusive edges: it is made
// inclusive for the record, while Include takes it as it is.
void AddPoly(TEmfRecorder& Rec, const TCanvas& C, uint32_t Type, const std::vector<TPoint>& Points, TRect Dev) {
  TEmfRecordBuilder R(Rec.Writer, Type);
  R.Rect(Inclusive(Dev)).U32(static_cast<uint32_t>(Points.size()));
  for (const TPoint& P : Points) R.Point(FoldPoint(C.State(), P));
  Rec.Add(R);
  Include(Rec, C, Dev);
}
}  // namespace

void TMetafileCanvas::DoPolyline(const std::vector<TPoint>& Points, bool To) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  // All serves only to measure. In the form that continues from the current position that point
  // widens the bounds, but the record must not list it, since a reader starts from it anyway.
  std::vector<TPoint> All = Points;
  if (To) All.insert(All.begin(), GetPenPos());
  AddPoly(*Rec_, *this, To ? EMR_POLYLINETO : EMR_POLYLINE, Points, PenInflated(*this, PointsBounds(*this, All)));
}

void TMetafileCanvas::DoPolygon(const std::vector<TPoint>& Points) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  SyncBrush(*Rec_, Brush());
  AddPoly(*Rec_, *this, EMR_POLYGON, Points, PenInflated(*this, PointsBounds(*this, Points)));
}

void TMetafileCanvas::DoPolyPoly(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts, bool Closed) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  // Open lines have no interior, so the brush is left alone and an unused one is not created in
  // the file.
  if (Closed) SyncBrush(*Rec_, Brush());
  TRect Dev = PenInflated(*this, PointsBounds(*this, Points));
  TEmfRecordBuilder R(Rec_->Writer, Closed ? EMR_POLYPOLYGON : EMR_POLYPOLYLINE);
  R.Rect(Inclusive(Dev)).U32(static_cast<uint32_t>(Counts.size())).U32(static_cast<uint32_t>(Points.size()));
  for (int32_t C : Counts) R.U32(static_cast<uint32_t>(C));
  for (const TPoint& P : Points) R.Point(FoldPoint(State(), P));
  Rec_->Add(R);
  Include(*Rec_, *this, Dev);
}

void TMetafileCanvas::DoPolyBezier(const std::vector<TPoint>& Points, bool To) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  std::vector<TPoint> All = Points;
  if (To) All.insert(All.begin(), GetPenPos());
  AddPoly(*Rec_, *this, To ? EMR_POLYBEZIERTO : EMR_POLYBEZIER, Points, PenInflated(*this, PointsBounds(*this, All)));
}

namespace {
// Each corner is folded separately, and the right and bottom edges are written as given, without
// the step to inclusive pixels that device bounds need. The clip rectangle methods use this too,
// which is why it leaves the picture's bounds to its callers.
void AddBox(TEmfRecorder& Rec, const TCanvas& C, uint32_t Type, const TRect& R) {
  TEmfRecordBuilder B(Rec.Writer, Type);
  TPoint A = FoldPoint(C.State(), R.TopLeft()), Z = FoldPoint(C.State(), R.BottomRight());
  B.Rect({A.X, A.Y, Z.X, Z.Y});
  Rec.Add(B);
}
}  // namespace

void TMetafileCanvas::DoRectangle(const TRect& R) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  SyncBrush(*Rec_, Brush());
  AddBox(*Rec_, *this, EMR_RECTANGLE, R);
  Include(*Rec_, *this, LogicalToDeviceRect(R));
}

void TMetafileCanvas::DoFillRect(const TRect& R) {
  SyncAttributes(*Rec_, State(), false);
  SyncBrush(*Rec_, Brush());
  TRect Dev = LogicalToDeviceRect(R);
  // With no device pixels covered there is nothing to record. A brush change written just above
  // remains valid, because the mirror already knows of it.
  if (Dev.IsEmpty()) return;
  // Only the corner is folded. Width and height follow as sizes, which a shift of origin does not
  // affect.
  TPoint A = FoldPoint(State(), R.TopLeft());
  TEmfRecordBuilder B(Rec_->Writer, EMR_BITBLT);
  B.Rect(Inclusive(Dev)).Point(A).I32(R.Width()).I32(R.Height()).U32(PATCOPY);
  // The fields of a source bitmap, all empty: PATCOPY paints with the brush alone and reads no
  // source.
  B.I32(0).I32(0).XForm(TXForm{}).U32(0).U32(DIB_RGB_COLORS).U32(0).U32(0).U32(0).U32(0);
  Rec_->Add(B);
  Include(*Rec_, *this, Dev);
}

void TMetafileCanvas::DoEllipse(const TRect& R) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  SyncBrush(*Rec_, Brush());
  AddBox(*Rec_, *this, EMR_ELLIPSE, R);
  Include(*Rec_, *this, LogicalToDeviceRect(R));
}

void TMetafileCanvas::DoRoundRect(const TRect& R, TSize Corner) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  SyncBrush(*Rec_, Brush());
  TEmfRecordBuilder B(Rec_->Writer, EMR_ROUNDRECT);
  TPoint A = FoldPoint(State(), R.TopLeft()), Z = FoldPoint(State(), R.BottomRight());
  B.Rect({A.X, A.Y, Z.X, Z.Y}).Size(Corner);
  Rec_->Add(B);
  Include(*Rec_, *this, LogicalToDeviceRect(R));
}

void TMetafileCanvas::DoArc(int Kind, const TRect& R, TPoint Start, TPoint End) {
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  if (Kind != 0) SyncBrush(*Rec_, Brush());
  // Indexed by Kind, which must be 0, 1 or 2. Kind 0 is the open arc, the one that needs no brush.
  static constexpr uint32_t Types[] = {EMR_ARC, EMR_PIE, EMR_CHORD};
  TEmfRecordBuilder B(Rec_->Writer, Types[Kind]);
  TPoint A = FoldPoint(State(), R.TopLeft()), Z = FoldPoint(State(), R.BottomRight());
  B.Rect({A.X, A.Y, Z.X, Z.Y}).Point(FoldPoint(State(), Start)).Point(FoldPoint(State(), End));
  Rec_->Add(B);
  Include(*Rec_, *this, PenInflated(*this, LogicalToDeviceRect(R)));
}

// The colour travels in the record itself, so no pen, brush or attribute has to be synchronised
// first.
void TMetafileCanvas::DoSetPixel(TPoint P, TColorRef Color) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_SETPIXELV);
  B.Point(FoldPoint(State(), P)).U32(Color);
  Rec_->Add(B);
  TPoint D = LPtoDP(P);
  Include(*Rec_, *this, {D.X, D.Y, D.X + 1, D.Y + 1});
}

void TMetafileCanvas::DoPath(TPathOp Op) {
  switch (Op) {
    case poBegin:
      Rec_->Simple(EMR_BEGINPATH);
      return;
    case poEnd:
      Rec_->Simple(EMR_ENDPATH);
      return;
    case poCloseFigure:
      Rec_->Simple(EMR_CLOSEFIGURE);
      return;
    case poAbort:
      Rec_->Simple(EMR_ABORTPATH);
      return;
    default:
      break;
  }
  // Only the operations that paint get here. The pen and brush matter at this point, not when the
  // path was opened, so they are synchronised just before the painting record.
  SyncAttributes(*Rec_, State(), false);
  SyncPen(*Rec_, Pen());
  if (Op != poStroke) SyncBrush(*Rec_, Brush());
  uint32_t Type = Op == poFill ? EMR_FILLPATH : Op == poStroke ? EMR_STROKEPATH : EMR_STROKEANDFILLPATH;
  TEmfRecordBuilder B(Rec_->Writer, Type);
  // The path's extent is not tracked; the record carries the whole device as its bounds.
  TRect All{0, 0, Device().HorzRes, Device().VertRes};
  B.Rect(Inclusive(All));
  Rec_->Add(B);
}

void TMetafileCanvas::DoSelectClipPath(uint32_t Mode) { Rec_->Value(EMR_SELECTCLIPPATH, Mode); }

namespace {

// A character that draws no letter: a blank, a control, a mark of direction or of joining, the
// second half of a surrogate pair.
bool Blank(char16_t C) {
  return C <= 0x20 || C == 0xA0 || C == 0xAD || (C >= 0x2000 && C <= 0x200F) || (C >= 0x2028 && C <= 0x202F) ||
         (C >= 0x2060 && C <= 0x206F) || C == 0x3000 || C == 0xFEFF || (C >= 0xDC00 && C <= 0xDFFF);
}

}  // namespace

// Counts letters whose middle falls outside the page, the text's own clip or the canvas clip. It
// walks the advances from the start of the line and tests one point per letter, half an advance
// along and half the ascent above the base line, so a letter that is merely cut at an edge can
// still count as shown.
void TMetafileCanvas::NoteHiddenLetters(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                                        const std::vector<int32_t>& Dx) {
  const bool Glyphs = (Options & ETO_GLYPH_INDEX) != 0;
  const size_t Step = Glyphs && (Options & ETO_PDY) ? 2 : 1;
  int64_t W = 0;
  for (size_t I = 0; I < Dx.size(); I += Step) W += Dx[I];
  const TTextMetric M = CurrentFont().GetTextMetrics();
  const uint32_t Align = State().TextAlign;
  int64_t X = P.X, Y = P.Y;
  // The centre value contains the bit of the right value, so the whole mask is compared first. A
  // plain bit test for right would also match centred text. The base line and bottom values are
  // related in the same way.
  if ((Align & TA_CENTER) == TA_CENTER)
    X -= W / 2;
  else if (Align & TA_RIGHT)
    X -= W;
  // From the top or the bottom of the text's box to its base line, then half the ascent up.
  if ((Align & TA_BASELINE) != TA_BASELINE) Y += (Align & TA_BOTTOM) ? -M.tmDescent : M.tmAscent;
  // For text aligned to its top at 100 with an ascent of 12, the base line is 112 and the tested
  // height 106.
  Y -= M.tmAscent / 2;
  const TRect Page{0, 0, Device().HorzRes, Device().VertRes};
  const bool OwnClip = Rect && (Options & ETO_CLIPPED);
  const TGlyphSource* Source = GlyphSource();
  // The running position is kept in 64 bits because long advances can add up beyond 32. It is cut
  // to the range of a point only when one is made.
  auto Clamp32 = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
  for (size_t I = 0; I < Text.size() && I * Step < Dx.size(); ++I) {
    const int32_t A = Dx[I * Step];
    // A glyph is a letter unless the characters it stands for (when known) are blanks.
    bool Letter = Glyphs ? !Source || I >= Source->Clusters.size() : !Blank(Text[I]);
    if (Glyphs && !Letter)
      for (uint32_t U = Source->Clusters[I].first; U < Source->Clusters[I].second && U < Source->Text.size(); ++U)
        Letter = Letter || !Blank(Source->Text[U]);
    if (Letter) {
      const TPoint Middle{Clamp32(X + A / 2), Clamp32(Y)};
      const TPoint D = LPtoDP(Middle);
      bool Shown = Page.Contains(D) && (!OwnClip || Rect->Contains(Middle));
      // The clip is a set of rectangles, and being inside any one of them is enough.
      if (Shown && State().HasClip)
        Shown = std::any_of(State().Clip.Rects.begin(), State().Clip.Rects.end(),
                            [D](const TRect& R) { return R.Contains(D); });
      if (!Shown) ++HiddenLetters_;
    }
    X += A;
    if (Step == 2) Y += Dx[I * Step + 1];
  }
}

// The order of records matters: attributes and font come first, then the comment with the source
// characters, then the text. Anything written between the last two would part the comment from the
// glyphs it describes.
void TMetafileCanvas::DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                                const std::vector<int32_t>& Dx) {
  if (CountHidden_) NoteHiddenLetters(P, Options, Rect, Text, Dx);
  SyncAttributes(*Rec_, State(), true);
  SyncFont(*Rec_, *this);
  if (Options & ETO_OPAQUE) SyncBrush(*Rec_, Brush());
  const TTextMetric M = CurrentFont().GetTextMetrics();
  const bool Pairs = (Options & (ETO_GLYPH_INDEX | ETO_PDY)) == (ETO_GLYPH_INDEX | ETO_PDY);
  const int64_t W = TotalAdvance(Dx, Text.size(), Pairs);
  // Glyphs the canvas shaped carry their characters in a comment just before them, so a
  // reader can give back the text (the glyphs alone lose ligatures and the logical order).
  if (const TGlyphSource* Source = GlyphSource(); Source && !Text.empty()) WriteGlyphSource(*Rec_, *Source);
  // Device bounds of the text box by alignment.
  uint32_t Align = State().TextAlign;
  int32_t X0 = P.X, Y0 = P.Y;
  switch (Align & TA_CENTER) {
    case TA_RIGHT:
      X0 -= static_cast<int32_t>(W);
      break;
    case TA_CENTER:
      X0 -= static_cast<int32_t>(W / 2);
      break;
    default:
      break;
  }
  switch (Align & TA_BASELINE) {
    case TA_BASELINE:
      Y0 -= M.tmAscent;
      break;
    case TA_BOTTOM:
      Y0 -= M.tmHeight;
      break;
    default:
      break;
  }
  // For centred text on the base line at (100, 50), with a width of 40, an ascent of 12 and a
  // height of 16, the corner is (80, 38) and the box {80, 38, 120, 54}.
  TRect Box{X0, Y0, X0 + static_cast<int32_t>(W), Y0 + M.tmHeight};
  if (Rect && (Options & ETO_CLIPPED)) IntersectRect(Box, Box, *Rect);
  TRect Dev = Text.empty() ? TRect{} : LogicalToDeviceRect(Box);
  // An opaque rectangle is painted even where no glyph falls, and even for empty text, so it
  // widens the bounds by itself.
  if (Rect && (Options & ETO_OPAQUE)) UnionRect(Dev, Dev, LogicalToDeviceRect(*Rect));

  const uint32_t N = static_cast<uint32_t>(Text.size());
  // Size of everything before the string: 8 bytes of record type and size plus the 17 numbers
  // written below.
  constexpr uint32_t Fixed = 76;
  uint32_t OffString = Fixed;
  // The advances start on a multiple of 4: three characters take 6 bytes, are padded to 8, and put
  // the advances at 84. The Pad4 after the string has to agree with this rounding.
  uint32_t OffDx = OffString + ((N * 2 + 3) & ~3u);
  TEmfRecordBuilder B(Rec_->Writer, EMR_EXTTEXTOUTW, OffDx + 4 * Dx.size());
  const TRect Bounds = Dev.IsEmpty() ? TRect{0, 0, -1, -1} : Inclusive(Dev);
  const TPoint Ref = FoldPoint(State(), P);
  // Options outside this set are not recorded. The flag for paired advances is kept only together
  // with glyph indices, the one case in which the width above was summed from pairs.
  const uint32_t Kept =
      Options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING | ETO_GLYPH_INDEX | (Pairs ? uint32_t{ETO_PDY} : 0u));
  TRect Clip = Rect ? *Rect : TRect{};
  TPoint A = FoldPoint(State(), Clip.TopLeft()), Z = FoldPoint(State(), Clip.BottomRight());
  // Folding a zero rectangle would give it the negated window origin, so without a rectangle both
  // corners are set back to zero.
  if (!Rect) A = Z = TPoint{};
  auto U = [](int32_t V) { return static_cast<uint32_t>(V); };
  // Bounds, graphics mode, scales (0.0f), reference, count, string offset, options, clipping
  // rectangle, advances offset.
  B.U32s(std::array<uint32_t, 17>{U(Bounds.Left), U(Bounds.Top), U(Bounds.Right), U(Bounds.Bottom),
                                  State().GraphicsMode, 0, 0, U(Ref.X), U(Ref.Y), N, N ? OffString : 0, Kept, U(A.X),
                                  U(A.Y), U(Z.X), U(Z.Y), N ? OffDx : 0});
  B.U16Array(Text.data(), Text.size());
  B.Pad4();
  B.I32Array(Dx.data(), Dx.size());
  Rec_->Add(B);
  if (!Dev.IsEmpty()) Include(*Rec_, *this, Dev);
}

void TMetafileCanvas::DoStretchDIBits(const TRect& Dest, const TRect& Src, const TDibData& Dib, uint32_t Usage,
                                      uint32_t Rop) {
  SyncAttributes(*Rec_, State(), false);
  TRect Dev = LogicalToDeviceRect(Dest);
  TPoint A = FoldPoint(State(), Dest.TopLeft());
  constexpr uint32_t Fixed = 80;
  // The header block is padded so that the bits start on a multiple of 4: 42 bytes of header
  // occupy 44, and the bits begin at 80 + 44 = 124. The size fields still carry the unpadded
  // lengths.
  uint32_t InfoSize = static_cast<uint32_t>((Dib.Info.size() + 3) & ~size_t{3});
  TEmfRecordBuilder B(Rec_->Writer, EMR_STRETCHDIBITS);
  B.Rect(Inclusive(Dev)).Point(A).I32(Src.Left).I32(Src.Top).I32(Src.Width()).I32(Src.Height());
  B.U32(Fixed).U32(static_cast<uint32_t>(Dib.Info.size())).U32(Fixed + InfoSize);
  B.U32(static_cast<uint32_t>(Dib.Bits.size())).U32(Usage).U32(Rop).I32(Dest.Width()).I32(Dest.Height());
  B.Bytes(Dib.Info).Pad4().Bytes(Dib.Bits).Pad4();
  Rec_->Add(B);
  if (!Dev.IsEmpty()) Include(*Rec_, *this, Dev);
}

void TMetafileCanvas::DoPlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) { EmbedMetafile(Metafile, R); }

// State ----------------------------------------------------------------------------------

void TMetafileCanvas::DoSaveDC() {
  Rec_->Simple(EMR_SAVEDC);
  Rec_->Saved.push_back(Rec_->Now);
}

// Relative is negative, counting back from the newest level. With three levels saved, -2 gives
// Keep = 1: the second saved state becomes current, and it and the third leave the list. Going
// back further than the list reaches stops at the oldest level, and a value of 0 or more leaves
// the mirror unchanged.
void TMetafileCanvas::DoRestoreDC(int32_t Relative) {
  // Written ahead of any deletion, so that the dropped objects are no longer selected when their
  // delete records are read.
  Rec_->Value(EMR_RESTOREDC, static_cast<uint32_t>(Relative));
  TRecordedState Dropped = Rec_->Now;
  int64_t Keep = static_cast<int64_t>(Rec_->Saved.size()) + Relative;
  if (Keep < 0) Keep = 0;
  std::vector<uint32_t> Candidates{Dropped.PenSlot, Dropped.BrushSlot, Dropped.FontSlot};
  if (static_cast<size_t>(Keep) < Rec_->Saved.size()) {
    // Starts one past Keep because that level becomes the current state and its objects remain in
    // use.
    for (size_t I = static_cast<size_t>(Keep) + 1; I < Rec_->Saved.size(); ++I) {
      const TRecordedState& S = Rec_->Saved[I];
      Candidates.insert(Candidates.end(), {S.PenSlot, S.BrushSlot, S.FontSlot});
    }
    Rec_->Now = Rec_->Saved[static_cast<size_t>(Keep)];
    Rec_->Saved.resize(static_cast<size_t>(Keep));
  }
  // Objects only the dropped levels used can go now.
  for (uint32_t Slot : Candidates) Rec_->Release(Slot);
}

void TMetafileCanvas::DoIntersectClipRect(const TRect& R) { AddBox(*Rec_, *this, EMR_INTERSECTCLIPRECT, R); }

void TMetafileCanvas::DoExcludeClipRect(const TRect& R) { AddBox(*Rec_, *this, EMR_EXCLUDECLIPRECT, R); }

// No region and an empty region differ: the first writes a data size of 0, which removes the clip,
// and the second writes a region of no rectangles, which clips everything away. Rectangles are
// written as they come, without folding.
void TMetafileCanvas::DoSelectClipRgn(const TRegion* Region) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_EXTSELECTCLIPRGN);
  if (!Region) {
    B.U32(0).U32(RGN_COPY);
  } else {
    const uint32_t N = static_cast<uint32_t>(Region->Rects.size());
    // A 32-byte region header and 16 bytes per rectangle: two rectangles make 64. The 1 in the
    // header marks the data as rectangles.
    B.U32(32 + 16 * N).U32(RGN_COPY);
    B.U32(32).U32(1).U32(N).U32(16 * N).Rect(Region->Bounds());
    for (const TRect& R : Region->Rects) B.Rect(R);
  }
  Rec_->Add(B);
}

void TMetafileCanvas::DoSetMapMode(uint32_t Mode) {
  Rec_->Value(EMR_SETMAPMODE, Mode);
  // Fixed modes carry extents of their own; write them so readers need not derive them.
  if (Mode != MM_TEXT && Mode != MM_ISOTROPIC && Mode != MM_ANISOTROPIC) {
    DoSetWindowExt(State().WindowExt);
    DoSetViewportExt(State().ViewportExt);
  }
}

void TMetafileCanvas::DoSetWindowExt(TSize S) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_SETWINDOWEXTEX);
  B.Size(S);
  Rec_->Add(B);
}

// The viewport origin is recorded as it is. Only the window origin is folded into coordinates,
// which is why there is no record for that one.
void TMetafileCanvas::DoSetViewportOrg(TPoint P) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_SETVIEWPORTORGEX);
  B.Point(P);
  Rec_->Add(B);
}

void TMetafileCanvas::DoSetViewportExt(TSize S) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_SETVIEWPORTEXTEX);
  B.Size(S);
  Rec_->Add(B);
}

void TMetafileCanvas::DoSetWorldTransform(const TXForm& X) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_SETWORLDTRANSFORM);
  B.XForm(X);
  Rec_->Add(B);
}

void TMetafileCanvas::DoModifyWorldTransform(const TXForm& X, uint32_t Mode) {
  TEmfRecordBuilder B(Rec_->Writer, EMR_MODIFYWORLDTRANSFORM);
  B.XForm(X).U32(Mode);
  Rec_->Add(B);
}

}  // namespace quillamy

// Playing another metafile ------------------------------------------------------------------

namespace quillamy {

namespace {

// Overwrites four bytes in place, lowest byte first as EMF stores numbers, whatever the byte order
// of the machine. The four bytes must already exist in Rec.
void PutU32(std::string& Rec, size_t Off, uint32_t V) {
  for (int I = 0; I < 4; ++I) Rec[Off + I] = static_cast<char>((V >> (8 * I)) & 0xFF);
}
void PutRect(std::string& Rec, size_t Off, const TRect& R) {
  PutU32(Rec, Off, static_cast<uint32_t>(R.Left));
  PutU32(Rec, Off + 4, static_cast<uint32_t>(R.Top));
  PutU32(Rec, Off + 8, static_cast<uint32_t>(R.Right));
  PutU32(Rec, Off + 12, static_cast<uint32_t>(R.Bottom));
}

}  // namespace

// Plays the picture through an interpreter and copies its records, changed where they depend on
// the surroundings, between a save and a restore of the page's state. If playing throws, the
// recording goes back to where it was and the error passes on to the caller.
void TMetafileCanvas::EmbedMetafile(const TMetafile& Metafile, const TRect& R) {
  const std::string& Emf = Metafile.Data();
  TMetafileInterpreter Interpreter(Emf.data(), Emf.size(), Metafile.GetReferenceDpi());
  const TEmfHeader& H = Interpreter.Header();
  // Inner device pixels per 0.01 mm, then the frame in inner pixels.
  double PxX = H.Micrometers.cx > 0   ? H.Device.cx / (H.Micrometers.cx / 10.0)
               : H.Millimeters.cx > 0 ? H.Device.cx / (H.Millimeters.cx * 100.0)
                                      : 96 / 2540.0;
  double PxY = H.Micrometers.cy > 0   ? H.Device.cy / (H.Micrometers.cy / 10.0)
               : H.Millimeters.cy > 0 ? H.Device.cy / (H.Millimeters.cy * 100.0)
                                      : 96 / 2540.0;
  double SrcL = H.Frame.Left * PxX, SrcT = H.Frame.Top * PxY;
  // The frame is inclusive, hence the +1: a frame from 0 to 2539 is 2540 units, or 96 pixels at 96
  // dpi.
  double SrcW = (static_cast<double>(H.Frame.Right) - H.Frame.Left + 1) * PxX,
         SrcH = (static_cast<double>(H.Frame.Bottom) - H.Frame.Top + 1) * PxY;
  if (SrcW <= 0 || SrcH <= 0 || R.IsEmpty()) return;
  // Inner device -> outer logical.
  const TXForm Place{static_cast<float>(R.Width() / SrcW),
                     0,
                     0,
                     static_cast<float>(R.Height() / SrcH),
                     static_cast<float>(R.Left - SrcL * R.Width() / SrcW),
                     static_cast<float>(R.Top - SrcT * R.Height() / SrcH)};
  // Outer logical -> outer page, with the window origin folded in as everywhere else.
  TXForm Outer = State().World;
  // The translation acts after the linear part, so here the origin can be subtracted directly,
  // without the inverse that FoldPoint needs for points.
  Outer.eDx -= static_cast<float>(State().WindowOrg.X);
  Outer.eDy -= static_cast<float>(State().WindowOrg.Y);

  // The inner records go into the recording as they are, but for the mapping (written as the
  // world transform that puts the picture in place), the object numbers (moved into a block
  // of the recording's own slots), the device rectangles (bounds and regions, moved to the
  // outer device) and the saved-state levels (made relative: the picture's own are not the
  // page's).
  class TEmbedder final : public TMetafileSink {
   public:
    TEmbedder(TMetafileCanvas& Canvas, const TMetafileInterpreter& Interpreter, const TXForm& Place,
              const TXForm& PlaceOuter, uint32_t Base, uint32_t InnerHandles)
        : Canvas_(Canvas),
          Rec_(*Canvas.Rec_),
          I_(Interpreter),
          Place_(Place),
          PlaceOuter_(PlaceOuter),
          Base_(Base),
          InnerHandles_(InnerHandles) {}

    // Writes the complete mapping: the picture's current page transform, followed by placement and
    // the page's own transform. Being complete, it replaces the previous one instead of building
    // on it, so one call answers any kind of mapping record.
    void EmitTransform() {
      TEmfRecordBuilder B(Rec_.Writer, EMR_SETWORLDTRANSFORM);
      B.XForm(MultiplyTransform(I_.PageTransform(), PlaceOuter_));
      Rec_.Add(B);
    }

    void Record(const TEmfRecord& In) override {
      switch (In.Type) {
        case EMR_SETMAPMODE:
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTORGEX:
        case EMR_SETWINDOWEXTEX:
        case EMR_SETVIEWPORTEXTEX:
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX:
        case EMR_SETWORLDTRANSFORM:
        case EMR_MODIFYWORLDTRANSFORM:
          return EmitTransform();
        case EMR_RESTOREDC:
          return;  // it names no state of the picture's: it would undo our own level or the page's
        default:
          return Copy(In);
      }
    }
    void SelectObject(const TEmfRecord& In, const TMetafileObject&) override { Copy(In); }
    void SaveDC(const TEmfRecord& In) override { Copy(In); }
    void CreatePatternBrush(const TEmfRecord& In, const TEmfPatternBrush&, TMetafileBrush&) override { Copy(In); }
    void RestoreDC(const TEmfRecord& In, const TMetafileDC&, size_t DepthBefore) override {
      std::string Out = In.Bytes(0, In.Size);
      // The difference in depth is a relative level that holds at whatever depth the page is.
      // Going from three saved states to one writes -2, even if the picture named the level by its
      // absolute number.
      PutU32(Out, EmfSavedLevelAt,
             static_cast<uint32_t>(static_cast<int32_t>(I_.SavedDepth()) - static_cast<int32_t>(DepthBefore)));
      if (!Rec_.Finished) Rec_.Writer.AddRaw(Out);
    }

   private:
    // Inner device rectangles (bounds, regions) -> outer device.
    TRect ToOuterDevice(const TRect& In) const {
      auto Map1 = [this](double X, double Y) {
        return TPoint{static_cast<int32_t>(std::lround(X * Place_.eM11 + Place_.eDx)),
                      static_cast<int32_t>(std::lround(Y * Place_.eM22 + Place_.eDy))};
      };
      TPoint A = Map1(In.Left, In.Top), B = Map1(In.Right + 1.0, In.Bottom + 1.0);
      return Canvas_.LogicalToDeviceRect(
          {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)});
    }

    void Copy(const TEmfRecord& In) {
      std::string Out = In.Bytes(0, In.Size);
      if (EmfHasObjectIndex(In.Type)) {
        // Stock objects mean the same in any metafile and keep their number. Others move into the
        // reserved block: with Base 5, the picture's object 1 becomes 5 and its object 3 becomes
        // 7.
        uint32_t Ih = In.UInt(EmfObjectIndexAt);
        if (!(Ih & STOCK_OBJECT_FLAG) || In.Type == EMR_CREATEPEN || In.Type == EMR_DELETEOBJECT) {
          if (Ih == 0 || Ih > InnerHandles_) return;  // outside the picture's own table
          PutU32(Out, EmfObjectIndexAt, Base_ - 1 + Ih);
        }
      }
      if (EmfHasBounds(In.Type) && In.Size >= EmfBoundsAt + 16) {
        TRect B = In.RectL(EmfBoundsAt);
        // Empty bounds stay as they are, since mapping them would turn them into a real area.
        if (B.Right >= B.Left && B.Bottom >= B.Top) PutRect(Out, EmfBoundsAt, Inclusive(ToOuterDevice(B)));
      }
      if (In.Type == EMR_EXTSELECTCLIPRGN) {
        if (const TEmfClipRegion Clip = DecodeEmfClipRegion(In); Clip.DataSize != 0) {
          PutRect(Out, EmfRegionBoundAt, Inclusive(ToOuterDevice(Clip.Bound)));
          for (uint32_t I = 0; I < Clip.Rects.size(); ++I) {
            const TRect L = Clip.Rects[I];
            // These edges are exclusive, so 1 is taken off for ToOuterDevice to add back.
            PutRect(Out, EmfRegionRectsAt + EmfRegionRectSize * I,
                    ToOuterDevice({L.Left, L.Top, L.Right - 1, L.Bottom - 1}));
          }
        }
      }
      // Raw records do not pass through Add, so the test for a finished recording is repeated
      // here.
      if (!Rec_.Finished) Rec_.Writer.AddRaw(Out);
    }

    TMetafileCanvas& Canvas_;
    TEmfRecorder& Rec_;
    const TMetafileInterpreter& I_;
    TXForm Place_, PlaceOuter_;
    uint32_t Base_, InnerHandles_;
  };

  // What the page was before the picture, to go back to when a record of it is refused.
  const TEmfWriter::TMark Mark = Rec_->Writer.Mark();
  const TRecordedState Before = Rec_->Now;
  const size_t SavedCount = Rec_->Saved.size(), SlotCount = Rec_->SlotUsed.size();
  // Comes after the values above are taken, so that a rollback removes this save as well. On the
  // normal way out DoRestoreDC(-1) undoes it.
  DoSaveDC();
  // The inner object table sits in a block of fresh slots.
  const uint32_t Base = static_cast<uint32_t>(Rec_->SlotUsed.size());
  const uint32_t InnerHandles = H.Handles > 0 ? H.Handles - 1u : 0u;
  Rec_->SlotUsed.insert(Rec_->SlotUsed.end(), InnerHandles, true);
  TEmbedder Embedder(*this, Interpreter, Place, MultiplyTransform(Place, Outer), Base, InnerHandles);
  Embedder.EmitTransform();
  try {
    Interpreter.Play(Embedder);
  } catch (...) {
    // Writer, mirror, saved levels and slots go back together, for each describes the same point
    // in the stream. The picture's bounds need no undoing, as they are widened only after playing
    // succeeds.
    Rec_->Writer.RollBack(Mark);
    Rec_->Now = Before;
    Rec_->Saved.resize(SavedCount);
    Rec_->SlotUsed.resize(SlotCount);
    throw;
  }
  // Back to the page's own state however many states the picture left saved (the recorder
  // never counted those), and the picture's object slots free again.
  if (const size_t Left = Interpreter.SavedDepth(); Left > 0)
    Rec_->Value(EMR_RESTOREDC, static_cast<uint32_t>(-static_cast<int32_t>(Left)));
  // The mirror did not follow the selections made inside the picture. This restore makes the
  // recorded context match it again.
  DoRestoreDC(-1);
  // Deletion follows the restore, when none of the picture's objects is selected any more. The
  // slots go straight to the table rather than through Release, since the embedder does not keep
  // track of which ones the picture still held.
  for (uint32_t I = 0; I < InnerHandles; ++I) Rec_->Value(EMR_DELETEOBJECT, Base + I);
  for (uint32_t I = 0; I < InnerHandles; ++I) Rec_->SlotUsed[Base + I] = false;
  Include(*Rec_, *this, LogicalToDeviceRect(R));
}

}  // namespace quillamy
