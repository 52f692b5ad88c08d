/*
 * Drawing calls check their input, bring State_ up to date through RequiredState and pass on to a
 * Do... method for the output. Changes to pen, brush and font only set a dirty flag, so many
 * changes cost one update at the next drawing. State_ also holds the mapping, the clip, the pen
 * position and the text settings, and SaveDC and RestoreDC copy it as a whole. Clip rectangles are
 * kept in device units, so a later change of the mapping does not move them. Text is decoded,
 * given its advances and drawn in one piece, or shaped first and drawn in stretches of one face.
 */
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/saved_states.h"
#include "platform/graphics/window_mapping.h"

namespace quillamy {

namespace {
constexpr int32_t NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// Goes by the number of rectangles alone: two that together form one rectangle still count as
// complex.
int32_t RegionKind(const TRegion& R) {
  return R.Rects.empty() ? NULLREGION : R.Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TRect Normalized(TRect R) {
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

// A minus B as up to four rectangles.
void Subtract(const TRect& A, const TRect& B, std::vector<TRect>& Out) {
  // The bands above and below the cut take the full width of A and the side pieces only the height
  // of the cut, so the pieces do not overlap. 0,0,10,10 less 2,3,5,6 leaves the bands 0,0,10,3 and
  // 0,6,10,10 and the sides 0,3,2,6 and 5,3,10,6. When B covers A nothing is added.
  TRect I;
  if (!IntersectRect(I, A, B)) {
    Out.push_back(A);
    return;
  }
  if (A.Top < I.Top) Out.push_back({A.Left, A.Top, A.Right, I.Top});
  if (I.Bottom < A.Bottom) Out.push_back({A.Left, I.Bottom, A.Right, A.Bottom});
  if (A.Left < I.Left) Out.push_back({A.Left, I.Top, I.Left, I.Bottom});
  if (I.Right < A.Right) Out.push_back({I.Right, I.Top, A.Right, I.Bottom});
}
}  // namespace

TRect TRegion::Bounds() const {
  TRect B;
  for (const TRect& R : Rects) UnionRect(B, B, R);
  return B;
}

// The result applies A to a point first and B second, so the order matters. With A doubling and B
// moving by 10, x = 3 goes to 16; with the two exchanged it goes to 26.
TXForm MultiplyTransform(const TXForm& A, const TXForm& B) {
  TXForm R;
  R.eM11 = A.eM11 * B.eM11 + A.eM12 * B.eM21;
  R.eM12 = A.eM11 * B.eM12 + A.eM12 * B.eM22;
  R.eM21 = A.eM21 * B.eM11 + A.eM22 * B.eM21;
  R.eM22 = A.eM21 * B.eM12 + A.eM22 * B.eM22;
  R.eDx = A.eDx * B.eM11 + A.eDy * B.eM21 + B.eDx;
  R.eDy = A.eDx * B.eM12 + A.eDy * B.eM22 + B.eDy;
  return R;
}

// Left multiplication puts X before the present transform, right multiplication after it. An
// unknown mode leaves World alone without a sign to the caller, while the canvas method of this
// name returns false.
void ModifyWorldTransform(TXForm& World, const TXForm& X, unsigned Mode) {
  switch (Mode) {
    case MWT_IDENTITY:
      World = TXForm();
      break;
    case MWT_LEFTMULTIPLY:
      World = MultiplyTransform(X, World);
      break;
    case MWT_RIGHTMULTIPLY:
      World = MultiplyTransform(World, X);
      break;
    case MWT_SET:
      World = X;
      break;
    default:
      break;
  }
}

TCanvas::TCanvas(const TDeviceCaps& Device) : Device_(Device) {
  Font_.SetPixelsPerInch(Device_.LogPixelsY);
  Font_.SetSize(8);
  // The handlers are set after the font has its first size, so that setup does not run them. They
  // capture this, so the canvas must stay at its address while they are in use.
  Pen_.OnChange = [this] { PenDirty_ = true; };
  Brush_.OnChange = [this] { BrushDirty_ = true; };
  Font_.OnChange = [this] { FontChanged(); };
}

TCanvas::~TCanvas() = default;

// Dropping the sized font makes CurrentFont look it up again at its next use, so several font
// settings in a row cost one lookup.
void TCanvas::FontChanged() {
  ++FontChanges_;
  FontDirty_ = true;
  SizedFont_.reset();
}

// Only the parts marked dirty are written. A text or background colour set straight on the state
// therefore holds until the font or the brush changes again, and then gives way to theirs.
void TCanvas::RequiredState() {
  if (PenDirty_) {
    PenDirty_ = false;
    State_.Rop2 = Pen_.PlatformMode();
  }
  if (BrushDirty_) {
    BrushDirty_ = false;
    TColorRef C = ColorToRGB(Brush_.GetColor()) & 0xFFFFFF;
    // A solid brush gives its own colour as an opaque background. The other styles, clear
    // included, give the inverted colour and a transparent one: red 0x0000FF becomes 0xFFFF00.
    if (Brush_.GetStyle() == bsSolid) {
      State_.BkColor = C;
      State_.BkMode = OPAQUE;
    } else {
      State_.BkColor = ~C & 0xFFFFFF;
      State_.BkMode = TRANSPARENT;
    }
  }
  if (FontDirty_) {
    FontDirty_ = false;
    State_.TextColor = ColorToRGB(Font_.GetColor()) & 0xFFFFFF;
  }
}

// Drawing --------------------------------------------------------------------------------

void TCanvas::MoveTo(int32_t X, int32_t Y) {
  State_.PenPos = {X, Y};
  DoMoveTo(State_.PenPos);
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  RequiredState();
  // The pen position still holds the start of the line while the hook runs, so it may move only
  // afterwards.
  DoLineTo({X, Y});
  State_.PenPos = {X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  RequiredState();
  // The flag tells whether the line starts at the pen position. Here it starts at the first point
  // and the pen stays where it was; PolylineTo passes true and moves the pen to the last point.
  DoPolyline(Points, false);
}

void TCanvas::PolylineTo(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  RequiredState();
  DoPolyline(Points, true);
  State_.PenPos = Points.back();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2) return;
  RequiredState();
  DoPolygon(Points);
}

void TCanvas::PolyPolygon(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts) {
  // The counts must add up to exactly the number of points, as 3 and 4 do for 7 points, or nothing
  // is drawn. The sum is 64 bits wide so that large counts cannot wrap round to a matching total.
  int64_t Total = 0;
  for (int32_t C : Counts) {
    if (C < 0) return;
    Total += C;
  }
  if (Counts.empty() || Total != static_cast<int64_t>(Points.size())) return;
  RequiredState();
  DoPolyPoly(Points, Counts, true);
}

void TCanvas::PolyPolyline(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts) {
  int64_t Total = 0;
  for (int32_t C : Counts) {
    if (C < 0) return;
    Total += C;
  }
  if (Counts.empty() || Total != static_cast<int64_t>(Points.size())) return;
  RequiredState();
  // The last argument tells open lines from closed polygons; the check of the counts is the same
  // for both.
  DoPolyPoly(Points, Counts, false);
}

void TCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  // One start point and three more for each curve: 4, 7 or 10 points pass, 5 or 6 draw nothing.
  if (Points.size() < 4 || (Points.size() - 1) % 3 != 0) return;
  RequiredState();
  DoPolyBezier(Points, false);
}

void TCanvas::PolyBezierTo(const std::vector<TPoint>& Points) {
  // The pen position is the start point here, so the points come in threes: 3, 6 or 9.
  if (Points.empty() || Points.size() % 3 != 0) return;
  RequiredState();
  DoPolyBezier(Points, true);
  State_.PenPos = Points.back();
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  RequiredState();
  DoRectangle({X1, Y1, X2, Y2});
}

void TCanvas::FillRect(const TRect& R) {
  if (Brush_.GetStyle() == bsClear) return;
  RequiredState();
  DoFillRect(R);
}

void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || Brush_.GetStyle() == bsClear) return;
  // One-unit strips painted with the brush, as the platform does.
  FillRect({R.Left, R.Top, R.Right, R.Top + 1});
  FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  // The top and bottom strips already hold the corners, so for 0,0,10,5 the sides run only from y
  // 1 to y 4.
  FillRect({R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1});
  FillRect({R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1});
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  RequiredState();
  DoEllipse({X1, Y1, X2, Y2});
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  RequiredState();
  DoRoundRect({X1, Y1, X2, Y2}, {X3, Y3});
}

void TCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  RequiredState();
  // The first argument picks the shape: 0 is an open arc, 1 a pie and 2 a chord.
  DoArc(0, {X1, Y1, X2, Y2}, {X3, Y3}, {X4, Y4});
}

void TCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  RequiredState();
  DoArc(1, {X1, Y1, X2, Y2}, {X3, Y3}, {X4, Y4});
}

void TCanvas::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  RequiredState();
  DoArc(2, {X1, Y1, X2, Y2}, {X3, Y3}, {X4, Y4});
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) { DoSetPixel({X, Y}, ColorToRGB(Color) & 0xFFFFFF); }

void TCanvas::DrawFocusRect(const TRect& R) {
  // The pen is saved whole because four of its settings change below; of the brush only the style
  // changes, so that alone is kept.
  TPen Saved;
  Saved.Assign(Pen_);
  TBrushStyle SavedBrush = Brush_.GetStyle();
  Pen_.SetColor(clWhite);
  Pen_.SetWidth(1);
  Pen_.SetStyle(psDot);
  // In xor mode a second call with the same rectangle takes the first one off the picture again.
  Pen_.SetMode(pmXor);
  Brush_.SetStyle(bsClear);
  Rectangle(R);
  Pen_.Assign(Saved);
  Brush_.SetStyle(SavedBrush);
}

// Paths ----------------------------------------------------------------------------------

void TCanvas::BeginPath() {
  // InPath_ is changed before the hook runs, here and in the calls that end a path, so the hook
  // already sees the new value.
  InPath_ = true;
  DoPath(poBegin);
}
void TCanvas::EndPath() {
  InPath_ = false;
  DoPath(poEnd);
}
void TCanvas::CloseFigure() { DoPath(poCloseFigure); }
void TCanvas::AbortPath() {
  InPath_ = false;
  DoPath(poAbort);
}
void TCanvas::FillPath() {
  // The path is painted now and not when its figures were given, so pending brush changes are
  // taken over first.
  RequiredState();
  InPath_ = false;
  DoPath(poFill);
}
void TCanvas::StrokePath() {
  RequiredState();
  InPath_ = false;
  DoPath(poStroke);
}
void TCanvas::StrokeAndFillPath() {
  RequiredState();
  InPath_ = false;
  DoPath(poStrokeAndFill);
}
void TCanvas::SelectClipPath(uint32_t Mode) {
  InPath_ = false;
  DoSelectClipPath(Mode);
}

// Text -----------------------------------------------------------------------------------

std::u16string TCanvas::DecodeText(const std::string& Text) const { return CurrentFont().DecodeBytes(Text); }

// Gives one advance for each UTF-16 unit, with the character extra included whether the advances
// come from the font or from the caller. Given 10 and 12 and an extra of 1, Out holds 11 and 13.
// Dx must have as many entries as Text has units.
void TCanvas::TextAdvances(const std::u16string& Text, const int32_t* Dx, std::vector<int32_t>& Out) const {
  if (!Dx) {
    CurrentFont().Advances(Text, State_.CharExtra, Out);
    return;
  }
  Out.assign(Dx, Dx + Text.size());
  for (int32_t& A : Out) A += State_.CharExtra;
}

void TCanvas::GlyphAdvances(const std::u16string& Glyphs, uint32_t Options, const int32_t* Dx,
                            std::vector<int32_t>& Out) const {
  const bool Pairs = (Options & ETO_PDY) != 0;
  const size_t N = Glyphs.size();
  if (!Dx) {
    Out.resize(Pairs ? 2 * N : N);
    for (size_t I = 0; I < N; ++I) {
      const int32_t A = CurrentFont().GlyphAdvance(Glyphs[I]) + State_.CharExtra;
      if (Pairs) {
        Out[2 * I] = A;
        Out[2 * I + 1] = 0;
      } else {
        Out[I] = A;
      }
    }
    return;
  }
  Out.assign(Dx, Dx + (Pairs ? 2 * N : N));
  for (size_t I = 0; I < N; ++I) Out[Pairs ? 2 * I : I] += State_.CharExtra;
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  // Decoded once for the drawing and the pen. The buffer is taken while in use, as in DrawTextW.
  std::u16string W = std::move(DecodedText_);
  CurrentFont().DecodeBytes(Text, W);
  bool Shaped = false;
  int64_t Width = DrawTextW(X, Y, 0, nullptr, W, nullptr, &Shaped);
  // The advances just drawn add up to the text's extent; shaped text is measured as the
  // extent measures it (word by word, left to right).
  if (Shaped) Width = CurrentFont().TextExtent(W.data(), W.size(), State_.CharExtra).cx;
  // The pen follows the text, as with the platform canvas.
  MoveTo(X + static_cast<int32_t>(Width), Y);
  // Handing the buffer back lets the next call use its storage again.
  DecodedText_ = std::move(W);
}

void TCanvas::TextOutW(int32_t X, int32_t Y, const std::u16string& Text) {
  // The advances just drawn add up to the text's width: no second measuring.
  MoveTo(X + static_cast<int32_t>(DrawTextW(X, Y, 0, nullptr, Text, nullptr)), Y);
}

bool TCanvas::ExtTextOutA(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::string& Text,
                          const int32_t* Dx) {
  std::u16string W = DecodeText(Text);
  // Advances given per byte; a double-byte character's two advances join on one unit.
  if (Dx && W.size() != Text.size()) {
    // If a two-byte character with advances 6 and 6 is followed by a single byte with 5, the three
    // entries become the two entries 12 and 5.
    std::vector<int32_t> Joined(W.size(), 0);
    // Bytes join as the decoder reads them (a lead byte without a valid trail is a character).
    const unsigned CodePage = CurrentFont().CodePage();
    // Each character takes at least one byte, so the loop moves on even where the length comes
    // back as 0. It stops at the end of the bytes or of the units, whichever is first.
    for (size_t I = 0, J = 0; I < Text.size() && J < Joined.size(); ++J)
      for (size_t N = std::max<size_t>(1, CharByteLength(CodePage, Text, I)); N > 0 && I < Text.size(); --N, ++I)
        Joined[J] += Dx[I];
    return ExtTextOutW(X, Y, Options, Rect, W, Joined.data());
  }
  return ExtTextOutW(X, Y, Options, Rect, W, Dx);
}

bool TCanvas::ExtTextOutW(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                          const int32_t* Dx) {
  DrawTextW(X, Y, Options, Rect, Text, Dx);
  return true;
}

// Draws one line of text and returns the sum of its x advances. Text that needs it goes through
// DrawShapedText, the rest straight to DoTextOut. Shaped is set to true in the first case and left
// untouched in the second, so the caller must start it at false.
int64_t TCanvas::DrawTextW(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                           const int32_t* Dx, bool* Shaped) {
  RequiredState();
  // The buffer is taken while in use, so a drawing that draws text again cannot clobber it.
  TPoint P{X, Y};
  // With TA_UPDATECP the given X and Y do not count: the text starts at the pen, which then moves
  // on in x by the width drawn.
  if (State_.TextAlign & TA_UPDATECP) P = State_.PenPos;
  const bool RightToLeft = ((Options & ETO_RTLREADING) | (State_.TextAlign & TA_RTLREADING)) != 0;
  // Glyph indexes are past shaping already, and fonts with a symbol set are drawn unit by unit.
  if (!(Options & ETO_GLYPH_INDEX) && CurrentFont().SymbolSet() == TSymbolSet::None &&
      NeedsShaping(Text.data(), Text.size(), RightToLeft)) {
    if (Shaped) *Shaped = true;
    const int64_t W = DrawShapedText(P, Options, Rect, Text, Dx, RightToLeft);
    if (State_.TextAlign & TA_UPDATECP) State_.PenPos.X = static_cast<int32_t>(P.X + W);
    return W;
  }
  std::vector<int32_t> Adv = std::move(DrawAdvances_);
  if (Options & ETO_GLYPH_INDEX)
    GlyphAdvances(Text, Options, Dx, Adv);
  else
    TextAdvances(Text, Dx, Adv);
  DoTextOut(P, Options, Rect, Text, Adv);
  int64_t W = 0;
  // Only glyph text with ETO_PDY has pairs of advances; there every second entry is a y step and
  // must stay out of the width. The pairs 12,0 and 14,3 give 26.
  const size_t Step = (Options & (ETO_GLYPH_INDEX | ETO_PDY)) == (ETO_GLYPH_INDEX | ETO_PDY) ? 2 : 1;
  for (size_t I = 0; I < Adv.size(); I += Step) W += Adv[I];
  if (State_.TextAlign & TA_UPDATECP) State_.PenPos.X = static_cast<int32_t>(P.X + W);
  DrawAdvances_ = std::move(Adv);
  return W;
}

// Shapes the text into glyphs, places them by their advances and sends each stretch of glyphs with
// the same face to DoTextOut as glyph indexes. Text alignment, text colour, character extra and
// font are changed on the way and put back before the end, so that the caller finds the state as
// it left it.
int64_t TCanvas::DrawShapedText(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                                const int32_t* Dx, bool RightToLeft) {
  // A metafile's advances can be anything: positions are kept within 32 bits.
  auto Clamp32 = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
  TShapedText Shaped;
  ShapeText(CurrentFont(), Text, RightToLeft, State_.CharExtra, Shaped);
  std::vector<int32_t> Adv;
  if (Dx) {
    Adv.assign(Dx, Dx + Text.size());
    for (int32_t& A : Adv) A = Clamp32(int64_t(A) + State_.CharExtra);
  } else {
    Adv = Shaped.CharAdvances;
  }
  int64_t W = 0;
  // The sum is 64 bits wide, since even clamped advances can add up to more than 32 bits hold.
  for (int32_t A : Adv) W += A;
  std::vector<TPlacedGlyph> Placed;
  // Placed runs parallel to Shaped.Glyphs: the same index means the same glyph in both, and the
  // loops below rely on it.
  Shaped.Place(Adv.data(), Placed);

  // The glyphs go out in stretches of one face from their own left ends, so a text aligned
  // to the right or the centre is drawn from its left end.
  const uint32_t SavedAlign = State_.TextAlign;
  // TA_CENTER covers all the bits of the horizontal alignment, so it also serves as their mask. A
  // text 100 wide at x 300 starts at 250 when centred and at 200 when aligned to the right.
  if ((SavedAlign & TA_CENTER) != TA_LEFT) {
    P.X = Clamp32(int64_t(P.X) - ((SavedAlign & TA_CENTER) == TA_CENTER ? W / 2 : W));
    State_.TextAlign = (SavedAlign & ~TA_CENTER) | TA_LEFT;
  }
  // Each stretch must start at the point passed to it and not at the pen. DrawTextW moves the pen
  // itself once the alignment is restored.
  State_.TextAlign &= ~TA_UPDATECP;
  const TLogFont SavedFont = Font_.GetLogFont();
  // Changing the font marks it dirty, and the next RequiredState would then replace a colour set
  // through SetTextColor. Colour and flag are therefore saved together and restored after the last
  // font change.
  const TColorRef SavedColor = State_.TextColor;
  const bool SavedDirty = FontDirty_;
  bool Opaque = (Options & ETO_OPAQUE) != 0;
  TGlyphSource Source;
  Source.RightToLeft = RightToLeft;
  std::u16string Glyphs;
  std::vector<int32_t> GlyphDx;
  for (size_t G = 0; G < Placed.size();) {
    // The stretch is made of the glyphs from G up to but not including E.
    size_t E = G;
    while (E < Placed.size() && Placed[E].Face == Placed[G].Face) ++E;
    const std::shared_ptr<TFontFace>& Face = Shaped.Faces[Placed[G].Face];
    bool Drawable = true;
    if (Face != CurrentFont().SharedFace()) {
      // Glyphs of a face standing in for missing characters are drawn in a font of that face.
      TLogFont LF = SavedFont;
      LF.lfFaceName = Face->FamilyName();
      Font_.SetLogFont(LF);
      // Asking by family name may lead to another face. Glyph indexes hold only for the face they
      // were shaped with, so such a stretch is not drawn.
      Drawable = CurrentFont().SharedFace() == Face;
    }
    // The characters these glyphs stand for, in logical order.
    std::vector<bool> Covered(Text.size(), false);
    for (size_t K = G; K < E; ++K) {
      const TShapedGlyph& S = Shaped.Glyphs[K];
      for (uint32_t U = S.Cluster; U < S.ClusterEnd && U < Text.size(); ++U) Covered[U] = true;
    }
    // Maps a position in the full text to one in the shortened text of this stretch. If its glyphs
    // cover units 1 and 3 of four, the entries are 0, 0, 1, 1, 2, so the cluster from 3 to 4
    // becomes 1 to 2. The additional entry serves clusters that end with the text.
    std::vector<uint32_t> NewIndex(Text.size() + 1, 0);
    Source.Text.clear();
    for (size_t U = 0; U < Text.size(); ++U) {
      NewIndex[U] = static_cast<uint32_t>(Source.Text.size());
      if (Covered[U]) Source.Text.push_back(Text[U]);
    }
    NewIndex[Text.size()] = static_cast<uint32_t>(Source.Text.size());
    Source.Clusters.clear();
    Glyphs.clear();
    GlyphDx.clear();
    bool Vertical = false;
    // Pairs of advances are needed only when some glyph of the stretch is off the base line.
    for (size_t K = G; K < E; ++K) Vertical = Vertical || Placed[K].Y != 0;
    for (size_t K = G; K < E; ++K) {
      const TShapedGlyph& S = Shaped.Glyphs[K];
      Source.Clusters.emplace_back(NewIndex[std::min<size_t>(S.Cluster, Text.size())],
                                   NewIndex[std::min<size_t>(S.ClusterEnd, Text.size())]);
      Glyphs.push_back(static_cast<char16_t>(Placed[K].Glyph));
      // An advance is the distance to the next glyph, even one in the next stretch, and for the
      // last glyph the distance to the end of the text. Positions 0, 9 and 20 in a width of 30
      // give 9, 11 and 10.
      const int64_t NextX = K + 1 < Placed.size() ? Placed[K + 1].X : W;
      GlyphDx.push_back(static_cast<int32_t>(NextX - Placed[K].X));
      // The last y step of a stretch leads back to the base line: heights 0 and 3 give the steps 3
      // and -3.
      if (Vertical) GlyphDx.push_back(K + 1 < E ? Placed[K + 1].Y - Placed[K].Y : -Placed[K].Y);
    }
    if (Drawable) {
      uint32_t Flags = (Options & ~(ETO_OPAQUE | ETO_PDY)) | ETO_GLYPH_INDEX | (Vertical ? uint32_t{ETO_PDY} : 0u);
      if (Opaque) Flags |= ETO_OPAQUE;
      // Only the first stretch drawn fills the rectangle; a second filling would cover glyphs that
      // are already there.
      Opaque = false;
      // The character extra is in the advances already.
      const int32_t Extra = State_.CharExtra;
      State_.CharExtra = 0;
      GlyphSource_ = &Source;
      DoTextOut({Clamp32(int64_t(P.X) + Placed[G].X), Clamp32(int64_t(P.Y) + Placed[G].Y)}, Flags, Rect, Glyphs,
                GlyphDx);
      // Source is a local that is filled anew for each stretch, so the pointer may be used only
      // while DoTextOut runs.
      GlyphSource_ = nullptr;
      State_.CharExtra = Extra;
    }
    if (Face != Shaped.Faces[0]) Font_.SetLogFont(SavedFont);
    G = E;
  }
  if (Font_.GetLogFont().lfFaceName != SavedFont.lfFaceName) Font_.SetLogFont(SavedFont);
  State_.TextColor = SavedColor;
  // This must follow the last SetLogFont, which would set the flag again.
  FontDirty_ = SavedDirty;
  State_.TextAlign = SavedAlign;
  // Only an opaque rectangle is left when no glyph was drawn.
  if (Opaque && Rect) DoTextOut(P, Options & (ETO_OPAQUE | ETO_CLIPPED), Rect, std::u16string(), {});
  return W;
}

// Pictures -------------------------------------------------------------------------------

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic) {
  if (Graphic.GetEmpty()) return;
  // Without a target rectangle the picture's own width and height are taken as logical units.
  Graphic.Draw(*this, Bounds(X, Y, Graphic.GetWidth(), Graphic.GetHeight()));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  if (Graphic.GetEmpty()) return;
  Graphic.Draw(*this, R);
}

int32_t TCanvas::StretchDIBits(int32_t XDest, int32_t YDest, int32_t DestWidth, int32_t DestHeight, int32_t XSrc,
                               int32_t YSrc, int32_t SrcWidth, int32_t SrcHeight, const TDibData& Dib, uint32_t Usage,
                               uint32_t Rop) {
  // Less than 40 bytes of Info draws nothing and returns 0. Otherwise the result is the source
  // height, whatever the hook did.
  if (Dib.Info.size() < 40) return 0;
  RequiredState();
  DoStretchDIBits(Bounds(XDest, YDest, DestWidth, DestHeight), Bounds(XSrc, YSrc, SrcWidth, SrcHeight), Dib, Usage,
                  Rop);
  return SrcHeight;
}

void TCanvas::PlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) {
  if (Metafile.GetEmpty()) return;
  RequiredState();
  DoPlayEnhMetaFile(Metafile, R);
}

// State ----------------------------------------------------------------------------------

int32_t TCanvas::SaveDC() {
  // Pending changes belong to the state being saved, so they go into State_ before the copy. The
  // result is the new depth, 1 for the first save.
  RequiredState();
  Saved_.push_back(State_);
  DoSaveDC();
  return static_cast<int32_t>(Saved_.size());
}

bool TCanvas::RestoreDC(int32_t Level) {
  const size_t Count = Saved_.size();
  const std::optional<size_t> Index = RestoredDepth(Count, Level);
  if (!Index) return false;
  State_ = Saved_[*Index];
  // The restored state and those saved after it leave the stack. With three saved and Index 1, one
  // stays and the hook gets 1 - 3 = -2, a level relative to the top.
  Saved_.resize(*Index);
  DoRestoreDC(static_cast<int32_t>(*Index) - static_cast<int32_t>(Count));
  return true;
}

void TCanvas::IntersectClip(const TRegion& R) {
  // Having no clip means no limit, so the first region becomes the clip as it is.
  if (!State_.HasClip) {
    State_.Clip = R;
    State_.HasClip = true;
    return;
  }
  TRegion Out;
  for (const TRect& A : State_.Clip.Rects)
    for (const TRect& B : R.Rects) {
      TRect I;
      if (IntersectRect(I, A, B)) Out.Rects.push_back(I);
    }
  // The list can end up empty while HasClip stays true. Then nothing is visible, which is the
  // opposite of having no clip.
  State_.Clip = Out;
}

int32_t TCanvas::IntersectClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  TRect L{Left, Top, Right, Bottom};
  TRegion R;
  // State_ keeps the clip in device units, while the hook below gets the logical rectangle.
  TRect D = LogicalToDeviceRect(L);
  if (!D.IsEmpty()) R.Rects.push_back(D);
  IntersectClip(R);
  DoIntersectClipRect(L);
  return RegionKind(State_.Clip);
}

int32_t TCanvas::ExcludeClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  TRect L{Left, Top, Right, Bottom};
  TRect D = LogicalToDeviceRect(L);
  if (!State_.HasClip) {
    State_.HasClip = true;
    // Without a clip there is nothing to cut from, so a rectangle of about 67 million units to
    // each side stands for the whole plane. Its width still fits into 32 bits.
    State_.Clip.Rects = {{-0x3FFFFFF, -0x3FFFFFF, 0x3FFFFFF, 0x3FFFFFF}};
  }
  std::vector<TRect> Out;
  for (const TRect& A : State_.Clip.Rects) Subtract(A, D, Out);
  State_.Clip.Rects = std::move(Out);
  DoExcludeClipRect(L);
  return RegionKind(State_.Clip);
}

int32_t TCanvas::SelectClipRgn(const TRegion* Region) {
  if (Region) {
    State_.HasClip = true;
    State_.Clip = *Region;
  } else {
    State_.HasClip = false;
    State_.Clip = TRegion{};
  }
  DoSelectClipRgn(Region);
  // With the clip removed the answer is a simple region, as the whole surface is one rectangle.
  return Region ? RegionKind(*Region) : SIMPLEREGION;
}

bool TCanvas::GetClipRegion(TRegion& Region) const {
  if (!State_.HasClip) return false;
  Region = State_.Clip;
  return true;
}

TRect TCanvas::GetClipBox() const {
  // Without a clip the whole device area is the box.
  TRect D = State_.HasClip ? State_.Clip.Bounds() : TRect{0, 0, Device_.HorzRes, Device_.VertRes};
  TPoint A = DPtoLP(D.TopLeft()), B = DPtoLP(D.BottomRight());
  // Where y grows upwards the device's top maps to the larger y, so the corners may come back
  // exchanged.
  return Normalized({A.X, A.Y, B.X, B.Y});
}

uint32_t TCanvas::SetMapMode(uint32_t Mode) {
  uint32_t Old = State_.MapMode;
  // Returns 0 for a mode out of range; a valid earlier mode is at least MM_TEXT, which is 1.
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return 0;
  State_.MapMode = Mode;
  // Fixed modes set their own extents (y grows upwards).
  auto Fixed = [&](int Units, int PerInch10) {
    State_.WindowExt = {Units, Units};
    // Both resolution and PerInch10 are multiplied by ten, so the factor cancels out. For MM_TWIPS
    // at 96 dpi the viewport gets 14400 * 960 / 14400 = 960 for 14400 units, with y negated.
    State_.ViewportExt = {MulDiv(Units, Device_.LogPixelsX * 10, PerInch10),
                          -MulDiv(Units, Device_.LogPixelsY * 10, PerInch10)};
  };
  switch (Mode) {
    case MM_TEXT:
      State_.WindowExt = State_.ViewportExt = {1, 1};
      break;
    case MM_LOMETRIC:
      Fixed(1000, 2540);
      break;
    case MM_HIMETRIC:
      Fixed(10000, 25400);
      break;
    case MM_LOENGLISH:
      Fixed(1000, 10000);
      break;
    case MM_HIENGLISH:
      Fixed(10000, 100000);
      break;
    case MM_TWIPS:
      Fixed(14400, 14400);
      break;
    // The isotropic and anisotropic modes keep the extents they find; SetWindowExtEx and
    // SetViewportExtEx work only in these two.
    default:
      break;
  }
  DoSetMapMode(Mode);
  return Old;
}

TPoint TCanvas::SetWindowOrgEx(int32_t X, int32_t Y) {
  TPoint Old = State_.WindowOrg;
  State_.WindowOrg = {X, Y};
  return Old;
}

TSize TCanvas::SetWindowExtEx(int32_t X, int32_t Y) {
  TSize Old = State_.WindowExt;
  if (State_.MapMode != MM_ISOTROPIC && State_.MapMode != MM_ANISOTROPIC) return Old;
  // The scale divides by the window extent and DPtoLP by the scale, so neither extent may be zero.
  // A refused call returns the present extent just as a successful one does.
  if (X == 0 || Y == 0) return Old;
  State_.WindowExt = {X, Y};
  DoSetWindowExt(State_.WindowExt);
  return Old;
}

TPoint TCanvas::SetViewportOrgEx(int32_t X, int32_t Y) {
  TPoint Old = State_.ViewportOrg;
  State_.ViewportOrg = {X, Y};
  DoSetViewportOrg(State_.ViewportOrg);
  return Old;
}

TSize TCanvas::SetViewportExtEx(int32_t X, int32_t Y) {
  TSize Old = State_.ViewportExt;
  if (State_.MapMode != MM_ISOTROPIC && State_.MapMode != MM_ANISOTROPIC) return Old;
  if (X == 0 || Y == 0) return Old;
  State_.ViewportExt = {X, Y};
  DoSetViewportExt(State_.ViewportExt);
  return Old;
}

void TCanvas::MoveWindowOrg(int32_t Dx, int32_t Dy) {
  // Moving the drawing by Dx takes Dx from the origin: from origin 0 and Dx 10 it becomes -10, and
  // at scale 1 logical 0 lands at 10.
  SetWindowOrgEx(State_.WindowOrg.X - Dx, State_.WindowOrg.Y - Dy);
}

uint32_t TCanvas::SetGraphicsMode(uint32_t Mode) {
  uint32_t Old = State_.GraphicsMode;
  if (Mode != GM_COMPATIBLE && Mode != GM_ADVANCED) return 0;
  State_.GraphicsMode = Mode;
  return Old;
}

bool TCanvas::SetWorldTransform(const TXForm& X) {
  // The caller must have switched to GM_ADVANCED first; otherwise the transform stays as it was.
  if (State_.GraphicsMode != GM_ADVANCED) return false;
  State_.World = X;
  DoSetWorldTransform(X);
  return true;
}

bool TCanvas::ModifyWorldTransform(const TXForm& X, uint32_t Mode) {
  if (State_.GraphicsMode != GM_ADVANCED) return false;
  switch (Mode) {
    case MWT_IDENTITY:
      State_.World = TXForm{};
      break;
    case MWT_LEFTMULTIPLY:
      State_.World = MultiplyTransform(X, State_.World);
      break;
    case MWT_RIGHTMULTIPLY:
      State_.World = MultiplyTransform(State_.World, X);
      break;
    case MWT_SET:
      State_.World = X;
      break;
    default:
      return false;
  }
  // The hook gets X and the mode rather than the product, which is already in State_.World.
  DoModifyWorldTransform(X, Mode);
  return true;
}

uint32_t TCanvas::SetTextAlign(uint32_t Align) {
  uint32_t Old = State_.TextAlign;
  State_.TextAlign = Align;
  return Old;
}

uint32_t TCanvas::GetBkMode() const { return State_.BkMode; }
uint32_t TCanvas::SetBkMode(uint32_t Mode) {
  // A pending brush change would overwrite the new mode at the next drawing, so it is taken over
  // first. SetBkColor, and SetTextColor for the font, do this for the same reason.
  RequiredState();
  uint32_t Old = State_.BkMode;
  if (Mode == TRANSPARENT || Mode == OPAQUE) State_.BkMode = Mode;
  return Old;
}
TColorRef TCanvas::GetBkColor() const { return State_.BkColor; }
TColorRef TCanvas::SetBkColor(TColorRef Color) {
  RequiredState();
  TColorRef Old = State_.BkColor;
  State_.BkColor = Color & 0xFFFFFF;
  return Old;
}
TColorRef TCanvas::GetTextColor() const { return State_.TextColor; }
TColorRef TCanvas::SetTextColor(TColorRef Color) {
  RequiredState();
  TColorRef Old = State_.TextColor;
  State_.TextColor = Color & 0xFFFFFF;
  return Old;
}
int32_t TCanvas::SetTextCharacterExtra(int32_t Extra) {
  int32_t Old = State_.CharExtra;
  State_.CharExtra = Extra;
  return Old;
}
uint32_t TCanvas::SetPolyFillMode(uint32_t Mode) {
  uint32_t Old = State_.PolyFillMode;
  // An unknown value is ignored, and the old one comes back either way; the setters below do the
  // same.
  if (Mode == ALTERNATE || Mode == WINDING) State_.PolyFillMode = Mode;
  return Old;
}
uint32_t TCanvas::SetStretchBltMode(uint32_t Mode) {
  uint32_t Old = State_.StretchMode;
  if (Mode >= BLACKONWHITE && Mode <= HALFTONE) State_.StretchMode = Mode;
  return Old;
}
uint32_t TCanvas::SetArcDirection(uint32_t Direction) {
  uint32_t Old = State_.ArcDirection;
  if (Direction == AD_COUNTERCLOCKWISE || Direction == AD_CLOCKWISE) State_.ArcDirection = Direction;
  return Old;
}
uint32_t TCanvas::SetROP2(uint32_t Rop) {
  uint32_t Old = State_.Rop2;
  if (Rop >= R2_BLACK && Rop <= R2_WHITE) State_.Rop2 = Rop;
  return Old;
}

// Coordinates ----------------------------------------------------------------------------

double TCanvas::ScaleX() const { return WindowToViewportScale(State_.MapMode, State_.WindowExt, State_.ViewportExt).X; }
double TCanvas::ScaleY() const { return WindowToViewportScale(State_.MapMode, State_.WindowExt, State_.ViewportExt).Y; }

namespace {
// std::lround of a coordinate kept within 32 bits, without the library call every drawn
// text and line pays twice: below 2^53 the fraction cut off is exact, so halves go away from
// zero as lround takes them.
int32_t RoundCoordinate(double V) {
  V = std::clamp(V, -2e9, 2e9);
  // The clamp lets a NaN through, and converting that to an integer is undefined, so it must not
  // reach the cast.
  if (std::isnan(V)) return static_cast<int32_t>(std::lround(V));
  int64_t I = static_cast<int64_t>(V);
  const double Fraction = V - static_cast<double>(I);
  // The cast cuts towards zero: 2.5 becomes 2 with 0.5 left over and goes to 3, and -2.5 goes to
  // -3.
  if (Fraction >= 0.5)
    ++I;
  else if (Fraction <= -0.5)
    --I;
  return static_cast<int32_t>(I);
}

// Logical to device coordinates through the state's mapping, its scale worked out by the caller
// (once for all the corners of a rectangle).
TPoint MapToDevice(const TCanvasState& S, const TWindowScale& Scale, TPoint P) {
  const TXForm& W = S.World;
  // The world transform comes first, then the window origin, the scale and the viewport origin.
  // With no world transform, window origin 100, scale 0.5 and viewport origin 20, x = 140 gives 40
  // * 0.5 + 20 = 40.
  double Px = P.X * static_cast<double>(W.eM11) + P.Y * static_cast<double>(W.eM21) + W.eDx;
  double Py = P.X * static_cast<double>(W.eM12) + P.Y * static_cast<double>(W.eM22) + W.eDy;
  double Dx = (Px - S.WindowOrg.X) * Scale.X + S.ViewportOrg.X;
  double Dy = (Py - S.WindowOrg.Y) * Scale.Y + S.ViewportOrg.Y;
  return {RoundCoordinate(Dx), RoundCoordinate(Dy)};
}

TWindowScale StateScale(const TCanvasState& S) { return WindowToViewportScale(S.MapMode, S.WindowExt, S.ViewportExt); }

// A mapping that only moves, as a page's canvas has it: no world transform, and extents that
// are equal (a scale of exactly 1). Its device coordinates are the whole numbers MapToDevice
// works out in doubles, clamped as it clamps them, without the doubles.
bool OnlyMoves(const TCanvasState& S) { return S.WindowExt == S.ViewportExt && S.World == TXForm{}; }

TPoint MoveToDevice(const TCanvasState& S, TPoint P) {
  auto Move = [](int32_t V, int32_t WindowOrg, int32_t ViewportOrg) {
    // The sum is made in 64 bits, so origins far apart cannot overflow before the clamp.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{V} - WindowOrg + ViewportOrg, -2000000000, 2000000000));
  };
  return {Move(P.X, S.WindowOrg.X, S.ViewportOrg.X), Move(P.Y, S.WindowOrg.Y, S.ViewportOrg.Y)};
}
}  // namespace

TPoint TCanvas::LPtoDP(TPoint P) const {
  if (OnlyMoves(State_)) return MoveToDevice(State_, P);
  return MapToDevice(State_, StateScale(State_), P);
}

TPoint TCanvas::DPtoLP(TPoint P) const {
  // Undoes the steps of MapToDevice in reverse order, the viewport and window part first and the
  // world transform last.
  double Px = (P.X - State_.ViewportOrg.X) / ScaleX() + State_.WindowOrg.X;
  double Py = (P.Y - State_.ViewportOrg.Y) / ScaleY() + State_.WindowOrg.Y;
  const TXForm& W = State_.World;
  double Det = static_cast<double>(W.eM11) * W.eM22 - static_cast<double>(W.eM12) * W.eM21;
  // A world transform that flattens the plane has no inverse; the origin is returned instead of
  // dividing by zero.
  if (Det == 0) return {0, 0};
  double X = Px - W.eDx, Y = Py - W.eDy;
  double Lx = (X * W.eM22 - Y * W.eM21) / Det;
  double Ly = (Y * W.eM11 - X * W.eM12) / Det;
  return {RoundCoordinate(Lx), RoundCoordinate(Ly)};
}

TRect TCanvas::LogicalToDeviceRect(const TRect& R) const {
  if (OnlyMoves(State_)) {
    // A plain move keeps the order of the corners, but R itself may have its sides exchanged, so
    // they are sorted here too.
    const TPoint A = MoveToDevice(State_, R.TopLeft()), B = MoveToDevice(State_, R.BottomRight());
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
  }
  const TWindowScale Scale = StateScale(State_);
  TPoint A = MapToDevice(State_, Scale, R.TopLeft()), B = MapToDevice(State_, Scale, R.BottomRight());
  // Without rotation or shear the other two corners share these coordinates.
  if (State_.World.eM12 == 0 && State_.World.eM21 == 0)
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
  // Under rotation or shear the result is the upright box around all four corners and can be
  // larger than the shape itself.
  TPoint C = MapToDevice(State_, Scale, {R.Right, R.Top}), D = MapToDevice(State_, Scale, {R.Left, R.Bottom});
  return {std::min({A.X, B.X, C.X, D.X}), std::min({A.Y, B.Y, C.Y, D.Y}), std::max({A.X, B.X, C.X, D.X}),
          std::max({A.Y, B.Y, C.Y, D.Y})};
}

// Measurement ----------------------------------------------------------------------------

const TSizedFont& TCanvas::CurrentFont() const {
  // The font is looked up on first use and kept until FontChanged drops it, so a reference from
  // here must not be held across a font change.
  if (!SizedFont_) SizedFont_ = TSizedFont::Get(Font_.GetLogFont(), Device_.LogPixelsY);
  return *SizedFont_;
}

int32_t TCanvas::TextWidth(const std::string& Text) const { return TextExtent(Text).cx; }
int32_t TCanvas::TextHeight(const std::string& Text) const { return TextExtent(Text).cy; }
TSize TCanvas::TextExtent(const std::string& Text) const { return CurrentFont().TextExtentA(Text, State_.CharExtra); }
int32_t TCanvas::TextWidthW(const std::u16string& Text) const { return TextExtentW(Text).cx; }
TSize TCanvas::TextExtentW(const std::u16string& Text) const {
  return CurrentFont().TextExtent(Text, State_.CharExtra);
}

bool TCanvas::GetTextMetrics(TTextMetric& Metrics) const {
  Metrics = CurrentFont().GetTextMetrics();
  return true;
}

bool TCanvas::GetOutlineTextMetrics(TOutlineTextMetric& Metrics) const {
  // Only TrueType faces have these metrics; for others Metrics stays untouched.
  if (!CurrentFont().Face().IsTrueType()) return false;
  Metrics = CurrentFont().GetOutlineTextMetrics();
  return true;
}

bool TCanvas::GetTextExtentPoint32A(const std::string& Text, TSize& Size) const {
  Size = TextExtent(Text);
  return true;
}

bool TCanvas::GetTextExtentPoint32W(const std::u16string& Text, TSize& Size) const {
  Size = TextExtentW(Text);
  return true;
}

bool TCanvas::GetTextExtentExPointW(const std::u16string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                                    TSize& Size) const {
  // Without Fit the limit has no use, and -1 goes in its place.
  Size = CurrentFont().TextExtentEx(Text, Fit ? MaxExtent : -1, Fit, Dx, State_.CharExtra);
  return true;
}

bool TCanvas::GetTextExtentExPointA(const std::string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                                    TSize& Size) const {
  // Fit and Dx count UTF-16 units of the decoded text, which are fewer than the bytes where a
  // character takes two.
  return GetTextExtentExPointW(DecodeText(Text), MaxExtent, Fit, Dx, Size);
}

uint32_t TCanvas::GetCharacterPlacementW(const std::u16string& Text, uint32_t Flags, TGCPResults& Results) const {
  if (!GetCharacterPlacement(CurrentFont(), Text, Flags, (State_.TextAlign & TA_RTLREADING) != 0, State_.CharExtra,
                             Results))
    return 0;
  // Height goes into the upper 16 bits and width into the lower: 16 and 200 give 1048776. A width
  // above 65535 keeps only its lower 16 bits.
  return (Results.Height << 16) | (Results.Width & 0xFFFF);
}

}  // namespace quillamy
