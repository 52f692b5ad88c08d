/*
 * Draws a metafile onto a canvas, scaled so that its frame fills a given rectangle. TPlayer is the
 * sink of a TMetafileInterpreter: the interpreter updates its state from a record and calls back,
 * and the player turns the callback into canvas calls. The metafile's mapping is never set on the
 * canvas as such; it is combined with the placement and the canvas's own transform into one world
 * transform. Canvas saves run in step with the metafile's, under one more that Play makes, and
 * this lets the canvas be brought back at the end.
 */
#include "platform/graphics/metafile_player.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_interpreter.h"

namespace quillamy {

namespace {

// PS_ALTERNATE has no style of its own here and is drawn dotted; a style without a case, such as
// PS_USERSTYLE, is drawn solid.
TPenStyle PenStyleOf(uint32_t Style) {
  switch (Style & PS_STYLE_MASK) {
    case PS_DASH:
      return psDash;
    case PS_DOT:
    case PS_ALTERNATE:
      return psDot;
    case PS_DASHDOT:
      return psDashDot;
    case PS_DASHDOTDOT:
      return psDashDotDot;
    case PS_NULL:
      return psClear;
    case PS_INSIDEFRAME:
      return psInsideFrame;
    default:
      return psSolid;
  }
}

// Whatever is neither null nor hatched is filled solid with the brush's colour. Pattern brushes
// come out mid-grey, because this player does not override CreatePatternBrush and the
// interpreter's default stays.
TBrushStyle BrushStyleOf(const TMetafileBrush& B) {
  if (B.Style == BS_NULL) return bsClear;
  if (B.Style != BS_HATCHED) return bsSolid;
  switch (B.Hatch) {
    case HS_HORIZONTAL:
      return bsHorizontal;
    case HS_VERTICAL:
      return bsVertical;
    case HS_FDIAGONAL:
      return bsFDiagonal;
    case HS_BDIAGONAL:
      return bsBDiagonal;
    case HS_CROSS:
      return bsCross;
    default:
      return bsDiagCross;
  }
}

TPenMode PenModeOf(uint32_t Rop2) {
  // Indexed by the R2_* value, which runs from 1 to 16: R2_XORPEN is 7 and gives pmXor, R2_COPYPEN
  // is 13 and gives pmCopy. Entry 0 only fills the place below the range.
  static const TPenMode Modes[17] = {pmCopy,        pmBlack, pmNotMerge,    pmMaskNotPen, pmNotCopy, pmMaskPenNot,
                                     pmNot,         pmXor,   pmNotMask,     pmMask,       pmNotXor,  pmNop,
                                     pmMergeNotPen, pmCopy,  pmMergePenNot, pmMerge,      pmWhite};
  return Rop2 >= 1 && Rop2 <= 16 ? Modes[Rop2] : pmCopy;
}

class TPlayer final : public TMetafileSink {
 public:
  // The interpreter reads the metafile's bytes in place, so Metafile has to outlive the player.
  TPlayer(TCanvas& Canvas, const TMetafile& Metafile, const TRect& Dest)
      : C_(Canvas), I_(Metafile.Data().data(), Metafile.Data().size(), Metafile.GetReferenceDpi()) {
    // Reference pixels of the frame onto Dest.
    const TEmfHeader& H = I_.Header();
    int Dpi = Metafile.GetReferenceDpi();
    // The frame is in hundredths of a millimetre, 2540 to the inch: a left edge of 2540 at 96 dpi
    // is 96 reference pixels.
    double FrameX = static_cast<double>(H.Frame.Left) * Dpi / 2540.0,
           FrameY = static_cast<double>(H.Frame.Top) * Dpi / 2540.0;
    // A size that is not positive counts as 1, which keeps the divisions below from dividing by
    // zero.
    double W = Metafile.GetWidth() > 0 ? Metafile.GetWidth() : 1,
           Ht = Metafile.GetHeight() > 0 ? Metafile.GetHeight() : 1;
    // Widened to double before subtracting, so that a rectangle with far-apart edges cannot
    // overflow.
    float Sx = static_cast<float>((static_cast<double>(Dest.Right) - Dest.Left) / W),
          Sy = static_cast<float>((static_cast<double>(Dest.Bottom) - Dest.Top) / Ht);
    // The frame's corner lands on Dest's corner. With FrameX 96, Sx 2 and Dest.Left 10 the offset
    // is 10 - 192 = -182, and reference pixel 96 goes to 192 - 182 = 10.
    Init_ = {Sx, 0, 0, Sy, static_cast<float>(Dest.Left - FrameX * Sx), static_cast<float>(Dest.Top - FrameY * Sy)};
  }

  // The order matters: the canvas is saved first, then its transform and clip are noted before the
  // mapping replaces the transform. The guard is set before the records are played, so the canvas
  // is restored also when a damaged record raises.
  void Play() {
    C_.SaveDC();
    Base_ = C_.GetWorldTransform();
    BaseHadClip_ = C_.GetClipRegion(BaseClip_);
    if (!BaseHadClip_) BaseClip_ = TRegion{};
    // A world transform can be set on a device context only in the advanced graphics mode.
    C_.SetGraphicsMode(GM_ADVANCED);
    ApplyMapping();
    // The metafile starts with the platform's defaults.
    C_.Pen().SetColor(clBlack);
    C_.Pen().SetWidth(0);
    C_.Pen().SetStyle(psSolid);
    C_.Pen().SetMode(pmCopy);
    C_.Brush().SetColor(clWhite);
    C_.Brush().SetStyle(bsSolid);
    C_.SetTextAlign(TA_LEFT | TA_TOP);
    C_.SetTextCharacterExtra(0);
    // The brush was just set, which may have changed the background and text colours; this puts
    // back the interpreter's defaults.
    Reassert();
    TScopeGuard Restore([this] { RestoreAll(); });
    I_.Play(*this);
  }

 private:
  void RestoreAll() {
    // Back to the state before playing, whatever the metafile left saved.
    C_.RestoreDC(-1 - static_cast<int32_t>(I_.SavedDepth()));
  }

  // Applied from left to right: logical units to reference pixels, those into Dest, then the
  // transform the canvas had before playing. The product is built anew each time, so nothing
  // accumulates from record to record.
  TXForm MappingTransform() const { return MultiplyTransform(MultiplyTransform(I_.PageTransform(), Init_), Base_); }
  void ApplyMapping() { C_.SetWorldTransform(MappingTransform()); }

  // Selecting a brush or a font on the canvas resets its background and text colours the
  // way the class library does; a metafile expects them to stay as its records set them.
  void Reassert() {
    // May be called from SelectObject, where the interpreter has not taken the new object yet; the
    // colours and background mode read here do not depend on it. The mask drops the high byte of a
    // COLORREF, leaving plain RGB.
    const TMetafileDC& S = I_.DC();
    C_.SetBkMode(S.BkMode);
    C_.SetBkColor(S.BkColor & 0xFFFFFF);
    C_.Font().SetColor(static_cast<TColor>(S.TextColor & 0xFFFFFF));
    C_.SetTextColor(S.TextColor & 0xFFFFFF);
  }

  void SelectObject(const TEmfRecord&, const TMetafileObject& O) override {
    switch (O.Kind) {
      case TMetafileObject::okPen:
        SelectPen(O.Pen);
        break;
      case TMetafileObject::okBrush:
        SelectBrush(O.Brush);
        break;
      case TMetafileObject::okFont:
        SelectFont(O.Font);
        break;
      default:
        break;
    }
  }
  void SaveDC(const TEmfRecord&) override { C_.SaveDC(); }
  void RestoreDC(const TEmfRecord&, const TMetafileDC&, size_t DepthBefore) override {
    // The metafile's levels count its own saves only; the canvas restores relatively.
    C_.RestoreDC(static_cast<int32_t>(I_.SavedDepth()) - static_cast<int32_t>(DepthBefore));
    // The mix mode comes back with the state; the pen draws with it.
    C_.Pen().SetMode(PenModeOf(C_.State().Rop2));
  }
  void SelectPen(const TMetafilePen& P) {
    C_.Pen().SetColor(static_cast<TColor>(P.Color & 0xFFFFFF));
    C_.Pen().SetWidth(P.Width);
    C_.Pen().SetStyle(PenStyleOf(P.Style));
  }
  void SelectBrush(const TMetafileBrush& B) {
    C_.Brush().SetColor(static_cast<TColor>(B.Color & 0xFFFFFF));
    C_.Brush().SetStyle(BrushStyleOf(B));
    Reassert();
  }
  void SelectFont(const TLogFont& F) {
    C_.Font().SetLogFont(F);
    Reassert();
  }
  static std::vector<TPoint> Points(const TEmfRecord& R) { return DecodeEmfPoly(R).Points.ToVector(); }

  TRegion RegionFromRecord(const TEmfClipRegion& Clip) {
    // Rectangles in reference pixels, turned into the canvas's device pixels.
    TRegion Out;
    // The region's rectangles do not follow the metafile's map mode or world transform, so only
    // the placement and the base transform are in force while LPtoDP converts them. The transform
    // in use is put back afterwards.
    TXForm Saved = C_.GetWorldTransform();
    C_.SetWorldTransform(MultiplyTransform(Init_, Base_));
    for (uint32_t I = 0; I < Clip.Rects.size(); ++I) {
      TRect L = Clip.Rects[I];
      TPoint A = C_.LPtoDP(L.TopLeft()), B = C_.LPtoDP(L.BottomRight());
      // A mirrored placement swaps the corners, so the edges are sorted before the test for
      // emptiness.
      TRect D{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
      if (!D.IsEmpty()) Out.Rects.push_back(D);
    }
    C_.SetWorldTransform(Saved);
    return Out;
  }

  // Cuts every rectangle of A with every one of B and keeps the overlaps. No overlap gives a
  // region without rectangles, which is not the same as having no clip.
  static TRegion Intersect(const TRegion& A, const TRegion& B) {
    TRegion Out;
    for (const TRect& X : A.Rects)
      for (const TRect& Y : B.Rects) {
        TRect I;
        if (IntersectRect(I, X, Y)) Out.Rects.push_back(I);
      }
    return Out;
  }

  void SelectClip(const TEmfRecord& R) {
    const TEmfClipRegion Clip = DecodeEmfClipRegion(R);
    const uint32_t Mode = Clip.Mode;
    if (Clip.DataSize == 0) {
      // A copy without region data drops the metafile's clipping. It goes back to the clip the
      // canvas had before playing, or to none if it had none.
      if (Mode == RGN_COPY) C_.SelectClipRgn(BaseHadClip_ ? &BaseClip_ : nullptr);
      return;
    }
    TRegion Region = RegionFromRecord(Clip);
    // Keeps the picture inside the clip that was in force before playing, whatever region the
    // record names.
    if (BaseHadClip_) Region = Intersect(Region, BaseClip_);
    if (Mode == RGN_COPY) {
      C_.SelectClipRgn(&Region);
    } else if (Mode == RGN_AND) {
      TRegion Current;
      // Without a current clip there is nothing to cut with, and the region is taken as it is.
      if (C_.GetClipRegion(Current)) Region = Intersect(Region, Current);
      C_.SelectClipRgn(&Region);
    }
    // RGN_OR, RGN_XOR and RGN_DIFF do not occur in the pictures this program meets.
  }

  void Text(const TEmfRecord& R) {
    const TEmfText T = DecodeEmfText(R);
    const TPoint P = T.Reference;
    const uint32_t Count = T.Count, Options = T.Options;
    const bool Wide = T.Wide;
    const TRect Rect = T.Rect;
    std::vector<int32_t> Dx;
    // Glyphs keep their vertical advances (marks above and below the base line).
    const bool Pairs = Wide && (Options & ETO_GLYPH_INDEX) && (Options & ETO_PDY);
    if (T.HasAdvances())
      for (uint32_t I = 0; I < Count; ++I) {
        Dx.push_back(T.Advance(I));
        if (Pairs) Dx.push_back(T.AdvanceY(I));
      }
    // Null when the record has no advances or no characters, so the canvas never gets an array
    // shorter than it would read.
    const int32_t* DxPtr = Dx.size() == (Pairs ? 2 * Count : Count) && Count > 0 ? Dx.data() : nullptr;
    const TRect* RectPtr = (Options & (ETO_OPAQUE | ETO_CLIPPED)) ? &Rect : nullptr;
    // Only these options are passed on. ETO_PDY is added just when pairs were collected, because
    // it tells the canvas to read two entries per glyph.
    uint32_t Keep = Options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX | ETO_RTLREADING);
    if (Pairs && DxPtr) Keep |= ETO_PDY;
    if (Wide) {
      std::u16string S(Count, u'\0');
      for (uint32_t I = 0; I < Count; ++I) S[I] = T.WideChar(I);
      C_.ExtTextOutW(P.X, P.Y, Keep, RectPtr, S, DxPtr);
    } else {
      C_.ExtTextOutA(P.X, P.Y, Keep, RectPtr, T.Narrow(), DxPtr);
    }
  }

  // A rectangle from a record's position and size, unless it does not fit the canvas's
  // integers (such a record draws nothing).
  static bool Box(int32_t X, int32_t Y, int32_t W, int32_t H, TRect& Out) {
    // Summed in 64 bits: X 2147483600 with W 100 gives 2147483700, above the 32-bit limit of
    // 2147483647, so the box is refused. Negative sizes pass and give swapped edges.
    int64_t R = int64_t(X) + W, B = int64_t(Y) + H;
    if (R < INT32_MIN || R > INT32_MAX || B < INT32_MIN || B > INT32_MAX) return false;
    Out = {X, Y, static_cast<int32_t>(R), static_cast<int32_t>(B)};
    return true;
  }

  void Bitmap(const TEmfRecord& R) {
    const TEmfBitmap B = DecodeEmfBitmap(R);
    const uint32_t Rop = B.Rop;
    TRect Dest, Src;
    // Src is built only for its range check; the drawing call below takes the positions and sizes
    // from the record.
    if (!Box(B.XDest, B.YDest, B.CxDest, B.CyDest, Dest) || !Box(B.XSrc, B.YSrc, B.CxSrc, B.CySrc, Src)) return;
    if (B.Info.Size == 0) {
      // No source: a pattern operation with the brush.
      if (Rop == PATCOPY) {
        C_.FillRect(Dest);
      } else if (Rop == BLACKNESS || Rop == WHITENESS) {
        // FillRect paints with the canvas's brush, so black or white is selected for this one
        // call. The former colour and style are then set again, because for the metafile its brush
        // never changed and no record would select it anew.
        const TMetafileBrush Fill{BS_SOLID, Rop == BLACKNESS ? 0u : 0xFFFFFFu, 0, nullptr};
        TColor KeepColor = C_.Brush().GetColor();
        TBrushStyle KeepStyle = C_.Brush().GetStyle();
        SelectBrush(Fill);
        C_.FillRect(Dest);
        C_.Brush().SetColor(KeepColor);
        C_.Brush().SetStyle(KeepStyle);
        Reassert();
      }
      return;
    }
    TDibData Dib{B.Info.ToString(), B.Bits.ToString()};
    C_.StretchDIBits(B.XDest, B.YDest, B.CxDest, B.CyDest, B.XSrc, B.YSrc, B.CxSrc, B.CySrc, Dib, B.Usage, Rop);
  }

  // The interpreter has already applied the record, so mapping, attribute and move records are
  // answered from I_.DC() and the others are decoded here.
  void Record(const TEmfRecord& R) override {
    switch (R.Type) {
      case EMR_GDICOMMENT:
        break;
      // Mapping: the interpreter's, folded into the canvas's world transform.
      case EMR_SETMAPMODE:
      case EMR_SETWINDOWORGEX:
      case EMR_SETVIEWPORTORGEX:
      case EMR_SETWINDOWEXTEX:
      case EMR_SETVIEWPORTEXTEX:
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX:
      case EMR_SETWORLDTRANSFORM:
      case EMR_MODIFYWORLDTRANSFORM:
        // Also reached for a mapping record the interpreter ignored; the same transform is then
        // just set again.
        ApplyMapping();
        break;
      // Attributes.
      case EMR_SETBKMODE:
        C_.SetBkMode(I_.DC().BkMode);
        break;
      case EMR_SETBKCOLOR:
        C_.SetBkColor(I_.DC().BkColor & 0xFFFFFF);
        break;
      case EMR_SETTEXTCOLOR:
        C_.Font().SetColor(static_cast<TColor>(I_.DC().TextColor & 0xFFFFFF));
        C_.SetTextColor(I_.DC().TextColor & 0xFFFFFF);
        break;
      case EMR_SETTEXTALIGN:
        C_.SetTextAlign(I_.DC().TextAlign);
        break;
      case EMR_SETPOLYFILLMODE:
        C_.SetPolyFillMode(I_.DC().PolyFillMode);
        break;
      case EMR_SETROP2:
        // The mode is held in two places, the pen and the canvas state. RestoreDC relies on the
        // second to bring the first back.
        C_.Pen().SetMode(PenModeOf(I_.DC().Rop2)), C_.SetROP2(I_.DC().Rop2);
        break;
      case EMR_SETSTRETCHBLTMODE:
        C_.SetStretchBltMode(I_.DC().StretchMode);
        break;
      case EMR_SETARCDIRECTION:
        C_.SetArcDirection(I_.DC().ArcDirection);
        break;
      // Clipping.
      case EMR_INTERSECTCLIPRECT: {
        const TRect X = DecodeEmfBox(R);
        // These edges are logical units and go through the canvas's current transform, unlike the
        // rectangles of EXTSELECTCLIPRGN.
        C_.IntersectClipRect(X.Left, X.Top, X.Right, X.Bottom);
        break;
      }
      case EMR_EXCLUDECLIPRECT: {
        const TRect X = DecodeEmfBox(R);
        C_.ExcludeClipRect(X.Left, X.Top, X.Right, X.Bottom);
        break;
      }
      case EMR_EXTSELECTCLIPRGN:
        SelectClip(R);
        break;
      case EMR_SELECTCLIPPATH:
        C_.SelectClipPath(DecodeEmfValue(R));
        break;
      // Figures.
      case EMR_MOVETOEX:
        C_.MoveTo(I_.DC().CurrentPos.X, I_.DC().CurrentPos.Y);
        break;
      case EMR_LINETO: {
        const TPoint To = DecodeEmfPoint(R);
        // The canvas follows the current position from here on; the player does not write it back
        // to the interpreter.
        C_.LineTo(To.X, To.Y);
        break;
      }
      case EMR_POLYLINE:
      case EMR_POLYLINE16:
        C_.Polyline(Points(R));
        break;
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16:
        C_.PolylineTo(Points(R));
        break;
      case EMR_POLYGON:
      case EMR_POLYGON16:
        C_.Polygon(Points(R));
        break;
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16:
        C_.PolyBezier(Points(R));
        break;
      case EMR_POLYBEZIERTO:
      case EMR_POLYBEZIERTO16:
        C_.PolyBezierTo(Points(R));
        break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYGON:
      case EMR_POLYPOLYLINE16:
      case EMR_POLYPOLYGON16: {
        const TEmfPolyPoly Poly = DecodeEmfPolyPoly(R);
        std::vector<int32_t> Counts;
        // The points of all figures lie in one list, and the counts cut it up: 4 and 3 mean points
        // 0 to 3, then 4 to 6.
        for (uint32_t I = 0; I < Poly.Counts.size(); ++I) Counts.push_back(Poly.Counts[I]);
        const std::vector<TPoint> P = Poly.Points.ToVector();
        if (R.Type == EMR_POLYPOLYGON || R.Type == EMR_POLYPOLYGON16)
          C_.PolyPolygon(P, Counts);
        else
          C_.PolyPolyline(P, Counts);
        break;
      }
      case EMR_RECTANGLE:
        C_.Rectangle(DecodeEmfBox(R));
        break;
      case EMR_ELLIPSE:
        C_.Ellipse(DecodeEmfBox(R));
        break;
      case EMR_ROUNDRECT: {
        const TEmfRoundRect X = DecodeEmfRoundRect(R);
        C_.RoundRect(X.Box.Left, X.Box.Top, X.Box.Right, X.Box.Bottom, X.Corner.cx, X.Corner.cy);
        break;
      }
      case EMR_ARC:
      case EMR_ARCTO:
      case EMR_CHORD:
      case EMR_PIE: {
        const TEmfArc A = DecodeEmfArc(R);
        const TRect& X = A.Box;
        const TPoint S = A.Start, E = A.End;
        if (R.Type == EMR_CHORD)
          C_.Chord(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        else if (R.Type == EMR_PIE)
          C_.Pie(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        else
          C_.Arc(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        break;
      }
      case EMR_SETPIXELV: {
        const TEmfPixel X = DecodeEmfPixel(R);
        C_.SetPixel(X.At.X, X.At.Y, static_cast<TColor>(X.Color & 0xFFFFFF));
        break;
      }
      // Paths.
      case EMR_BEGINPATH:
        // Figures between BEGINPATH and ENDPATH take the same cases as ever; it is the canvas that
        // gathers them into the path.
        C_.BeginPath();
        break;
      case EMR_ENDPATH:
        C_.EndPath();
        break;
      case EMR_CLOSEFIGURE:
        C_.CloseFigure();
        break;
      case EMR_ABORTPATH:
        C_.AbortPath();
        break;
      case EMR_FILLPATH:
        C_.FillPath();
        break;
      case EMR_STROKEPATH:
        C_.StrokePath();
        break;
      case EMR_STROKEANDFILLPATH:
        C_.StrokeAndFillPath();
        break;
      // Text.
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA:
        Text(R);
        break;
      // Bitmaps.
      case EMR_STRETCHDIBITS:
      case EMR_SETDIBITSTODEVICE:
      case EMR_BITBLT:
      case EMR_STRETCHBLT:
        // A BITBLT or STRETCHBLT may come without a source picture; Bitmap then fills with a brush
        // or draws nothing.
        Bitmap(R);
        break;
      default:
        break;  // palettes, colour adjustment, mapper flags: nothing to draw
    }
  }

  TCanvas& C_;
  TMetafileInterpreter I_;
  // Init_ takes reference pixels to Dest and is fixed by the constructor; Base_ is the canvas's
  // transform when Play began.
  TXForm Init_, Base_;
  // Compared with regions in device pixels; meaningful only when BaseHadClip_ is set.
  TRegion BaseClip_;
  bool BaseHadClip_ = false;
};

}  // namespace

void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest) {
  // An empty metafile has no header to read, and the interpreter would raise on it.
  if (Metafile.GetEmpty()) return;
  TPlayer(Canvas, Metafile, Dest).Play();
}

}  // namespace quillamy
