#include "platform/graphics/metafile_player.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_interpreter.h"

namespace quillamy {

namespace {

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
  static const TPenMode Modes[17] = {pmCopy,        pmBlack, pmNotMerge,    pmMaskNotPen, pmNotCopy, pmMaskPenNot,
                                     pmNot,         pmXor,   pmNotMask,     pmMask,       pmNotXor,  pmNop,
                                     pmMergeNotPen, pmCopy,  pmMergePenNot, pmMerge,      pmWhite};
  return Rop2 >= 1 && Rop2 <= 16 ? Modes[Rop2] : pmCopy;
}

class TPlayer final : public TMetafileSink {
 public:
  TPlayer(TCanvas& Canvas, const TMetafile& Metafile, const TRect& Dest)
      : C_(Canvas), I_(Metafile.Data().data(), Metafile.Data().size(), Metafile.GetReferenceDpi()) {
    // Reference pixels of the frame onto Dest.
    const TEmfHeader& H = I_.Header();
    int Dpi = Metafile.GetReferenceDpi();
    double FrameX = static_cast<double>(H.Frame.Left) * Dpi / 2540.0,
           FrameY = static_cast<double>(H.Frame.Top) * Dpi / 2540.0;
    double W = Metafile.GetWidth() > 0 ? Metafile.GetWidth() : 1,
           Ht = Metafile.GetHeight() > 0 ? Metafile.GetHeight() : 1;
    float Sx = static_cast<float>((static_cast<double>(Dest.Right) - Dest.Left) / W),
          Sy = static_cast<float>((static_cast<double>(Dest.Bottom) - Dest.Top) / Ht);
    Init_ = {Sx, 0, 0, Sy, static_cast<float>(Dest.Left - FrameX * Sx), static_cast<float>(Dest.Top - FrameY * Sy)};
  }

  void Play() {
    C_.SaveDC();
    Base_ = C_.GetWorldTransform();
    BaseHadClip_ = C_.GetClipRegion(BaseClip_);
    if (!BaseHadClip_) BaseClip_ = TRegion{};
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
    Reassert();
    TScopeGuard Restore([this] { RestoreAll(); });
    I_.Play(*this);
  }

 private:
  void RestoreAll() {
    // Back to the state before playing, whatever the metafile left saved.
    C_.RestoreDC(-1 - static_cast<int32_t>(I_.SavedDepth()));
  }

  TXForm MappingTransform() const { return MultiplyTransform(MultiplyTransform(I_.PageTransform(), Init_), Base_); }
  void ApplyMapping() { C_.SetWorldTransform(MappingTransform()); }

  // Selecting a brush or a font on the canvas resets its background and text colours the
  // way the class library does; a metafile expects them to stay as its records set them.
  void Reassert() {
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
  static std::vector<TPoint> Points(const TEmfRecord& R, size_t At, uint32_t Count, bool Short) {
    std::vector<TPoint> P;
    P.reserve(Count);
    for (uint32_t I = 0; I < Count; ++I) P.push_back(Short ? R.PointS(At + I * 4) : R.PointL(At + I * 8));
    return P;
  }

  TRegion RegionFromRecord(const TEmfRecord& R) {
    // Rectangles in reference pixels, turned into the canvas's device pixels.
    TRegion Out;
    uint32_t Count = R.UInt(24);
    if (!R.Fits(48, Count, 16)) throw EInvalidGraphic("Invalid metafile: region past the record");
    TXForm Saved = C_.GetWorldTransform();
    C_.SetWorldTransform(MultiplyTransform(Init_, Base_));
    for (uint32_t I = 0; I < Count; ++I) {
      TRect L = R.RectL(48 + I * 16);
      TPoint A = C_.LPtoDP(L.TopLeft()), B = C_.LPtoDP(L.BottomRight());
      TRect D{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
      if (!D.IsEmpty()) Out.Rects.push_back(D);
    }
    C_.SetWorldTransform(Saved);
    return Out;
  }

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
    uint32_t Mode = R.UInt(12), Bytes = R.UInt(8);
    if (Bytes == 0 || (Mode == RGN_COPY && Bytes < 32)) {
      if (Mode == RGN_COPY) C_.SelectClipRgn(BaseHadClip_ ? &BaseClip_ : nullptr);
      return;
    }
    TRegion Region = RegionFromRecord(R);
    if (BaseHadClip_) Region = Intersect(Region, BaseClip_);
    if (Mode == RGN_COPY) {
      C_.SelectClipRgn(&Region);
    } else if (Mode == RGN_AND) {
      TRegion Current;
      if (C_.GetClipRegion(Current)) Region = Intersect(Region, Current);
      C_.SelectClipRgn(&Region);
    }
    // RGN_OR, RGN_XOR and RGN_DIFF do not occur in the pictures this program meets.
  }

  void Text(const TEmfRecord& R, bool Wide) {
    TPoint P = R.PointL(36);
    uint32_t Count = R.UInt(44), OffString = R.UInt(48), Options = R.UInt(52), OffDx = R.UInt(72);
    TRect Rect = R.RectL(56);
    std::vector<int32_t> Dx;
    // Glyphs keep their vertical advances (marks above and below the base line).
    const bool Pairs = Wide && (Options & ETO_GLYPH_INDEX) && (Options & ETO_PDY);
    if (OffDx != 0 && R.Fits(OffDx, Count, (Options & ETO_PDY) ? 8 : 4))
      for (uint32_t I = 0; I < Count; ++I) {
        Dx.push_back(R.Int(OffDx + I * ((Options & ETO_PDY) ? 8 : 4)));
        if (Pairs) Dx.push_back(R.Int(OffDx + I * 8 + 4));
      }
    const int32_t* DxPtr = Dx.size() == (Pairs ? 2 * Count : Count) && Count > 0 ? Dx.data() : nullptr;
    const TRect* RectPtr = (Options & (ETO_OPAQUE | ETO_CLIPPED)) ? &Rect : nullptr;
    uint32_t Keep = Options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX | ETO_RTLREADING);
    if (Pairs && DxPtr) Keep |= ETO_PDY;
    if (Wide) {
      if (!R.Fits(OffString, Count, 2)) throw EInvalidGraphic("Invalid metafile: text past the record");
      std::u16string S(Count, u'\0');
      for (uint32_t I = 0; I < Count; ++I) S[I] = static_cast<char16_t>(R.UShort(OffString + I * 2));
      C_.ExtTextOutW(P.X, P.Y, Keep, RectPtr, S, DxPtr);
    } else {
      if (!R.Fits(OffString, Count, 1)) throw EInvalidGraphic("Invalid metafile: text past the record");
      C_.ExtTextOutA(P.X, P.Y, Keep, RectPtr, R.Bytes(OffString, Count), DxPtr);
    }
  }

  // A rectangle from a record's position and size, unless it does not fit the canvas's
  // integers (such a record draws nothing).
  static bool Box(int32_t X, int32_t Y, int32_t W, int32_t H, TRect& Out) {
    int64_t R = int64_t(X) + W, B = int64_t(Y) + H;
    if (R < INT32_MIN || R > INT32_MAX || B < INT32_MIN || B > INT32_MAX) return false;
    Out = {X, Y, static_cast<int32_t>(R), static_cast<int32_t>(B)};
    return true;
  }

  void Bitmap(const TEmfRecord& R, const int32_t (&D)[4], const int32_t (&S)[4], size_t OffBmiAt, uint32_t Usage,
              uint32_t Rop) {
    TRect Dest, Src;
    if (!Box(D[0], D[1], D[2], D[3], Dest) || !Box(S[0], S[1], S[2], S[3], Src)) return;
    uint32_t OffBmi = R.UInt(OffBmiAt), CbBmi = R.UInt(OffBmiAt + 4), OffBits = R.UInt(OffBmiAt + 8),
             CbBits = R.UInt(OffBmiAt + 12);
    if (CbBmi == 0) {
      // No source: a pattern operation with the brush.
      if (Rop == PATCOPY) {
        C_.FillRect(Dest);
      } else if (Rop == BLACKNESS || Rop == WHITENESS) {
        const TMetafileBrush B{BS_SOLID, Rop == BLACKNESS ? 0u : 0xFFFFFFu, 0, nullptr};
        TColor KeepColor = C_.Brush().GetColor();
        TBrushStyle KeepStyle = C_.Brush().GetStyle();
        SelectBrush(B);
        C_.FillRect(Dest);
        C_.Brush().SetColor(KeepColor);
        C_.Brush().SetStyle(KeepStyle);
        Reassert();
      }
      return;
    }
    if (!R.Fits(OffBmi, CbBmi) || !R.Fits(OffBits, CbBits))
      throw EInvalidGraphic("Invalid metafile: bitmap past the record");
    TDibData Dib{R.Bytes(OffBmi, CbBmi), R.Bytes(OffBits, CbBits)};
    C_.StretchDIBits(D[0], D[1], D[2], D[3], S[0], S[1], S[2], S[3], Dib, Usage, Rop);
  }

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
        C_.SetTextAlign(R.UInt(8));
        break;
      case EMR_SETPOLYFILLMODE:
        C_.SetPolyFillMode(R.UInt(8));
        break;
      case EMR_SETROP2:
        C_.Pen().SetMode(PenModeOf(R.UInt(8))), C_.SetROP2(R.UInt(8));
        break;
      case EMR_SETSTRETCHBLTMODE:
        C_.SetStretchBltMode(R.UInt(8));
        break;
      case EMR_SETARCDIRECTION:
        C_.SetArcDirection(R.UInt(8));
        break;
      // Clipping.
      case EMR_INTERSECTCLIPRECT: {
        TRect X = R.RectL(8);
        C_.IntersectClipRect(X.Left, X.Top, X.Right, X.Bottom);
        break;
      }
      case EMR_EXCLUDECLIPRECT: {
        TRect X = R.RectL(8);
        C_.ExcludeClipRect(X.Left, X.Top, X.Right, X.Bottom);
        break;
      }
      case EMR_EXTSELECTCLIPRGN:
        SelectClip(R);
        break;
      case EMR_SELECTCLIPPATH:
        C_.SelectClipPath(R.UInt(8));
        break;
      // Figures.
      case EMR_MOVETOEX:
        C_.MoveTo(R.Int(8), R.Int(12));
        break;
      case EMR_LINETO:
        C_.LineTo(R.Int(8), R.Int(12));
        break;
      case EMR_POLYLINE:
      case EMR_POLYLINE16:
        C_.Polyline(Points(R, 28, R.UInt(24), R.Type == EMR_POLYLINE16));
        break;
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16:
        C_.PolylineTo(Points(R, 28, R.UInt(24), R.Type == EMR_POLYLINETO16));
        break;
      case EMR_POLYGON:
      case EMR_POLYGON16:
        C_.Polygon(Points(R, 28, R.UInt(24), R.Type == EMR_POLYGON16));
        break;
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16:
        C_.PolyBezier(Points(R, 28, R.UInt(24), R.Type == EMR_POLYBEZIER16));
        break;
      case EMR_POLYBEZIERTO:
      case EMR_POLYBEZIERTO16:
        C_.PolyBezierTo(Points(R, 28, R.UInt(24), R.Type == EMR_POLYBEZIERTO16));
        break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYGON:
      case EMR_POLYPOLYLINE16:
      case EMR_POLYPOLYGON16: {
        uint32_t Polys = R.UInt(24), Count = R.UInt(28);
        bool Short = R.Type == EMR_POLYPOLYLINE16 || R.Type == EMR_POLYPOLYGON16;
        std::vector<int32_t> Counts;
        for (uint32_t I = 0; I < Polys; ++I) Counts.push_back(R.Int(32 + I * 4));
        std::vector<TPoint> P = Points(R, 32 + size_t(Polys) * 4, Count, Short);
        if (R.Type == EMR_POLYPOLYGON || R.Type == EMR_POLYPOLYGON16)
          C_.PolyPolygon(P, Counts);
        else
          C_.PolyPolyline(P, Counts);
        break;
      }
      case EMR_RECTANGLE:
        C_.Rectangle(R.RectL(8));
        break;
      case EMR_ELLIPSE:
        C_.Ellipse(R.RectL(8));
        break;
      case EMR_ROUNDRECT: {
        TRect X = R.RectL(8);
        TSize S = R.SizeL(24);
        C_.RoundRect(X.Left, X.Top, X.Right, X.Bottom, S.cx, S.cy);
        break;
      }
      case EMR_ARC:
      case EMR_ARCTO:
      case EMR_CHORD:
      case EMR_PIE: {
        TRect X = R.RectL(8);
        TPoint S = R.PointL(24), E = R.PointL(32);
        if (R.Type == EMR_CHORD)
          C_.Chord(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        else if (R.Type == EMR_PIE)
          C_.Pie(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        else
          C_.Arc(X.Left, X.Top, X.Right, X.Bottom, S.X, S.Y, E.X, E.Y);
        break;
      }
      case EMR_SETPIXELV:
        C_.SetPixel(R.Int(8), R.Int(12), static_cast<TColor>(R.UInt(16) & 0xFFFFFF));
        break;
      // Paths.
      case EMR_BEGINPATH:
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
        Text(R, true);
        break;
      case EMR_EXTTEXTOUTA:
        Text(R, false);
        break;
      // Bitmaps.
      case EMR_STRETCHDIBITS:
        Bitmap(R, {R.Int(24), R.Int(28), R.Int(72), R.Int(76)}, {R.Int(32), R.Int(36), R.Int(40), R.Int(44)}, 48,
               R.UInt(64), R.UInt(68));
        break;
      case EMR_SETDIBITSTODEVICE:
        Bitmap(R, {R.Int(24), R.Int(28), R.Int(40), R.Int(44)}, {R.Int(32), R.Int(36), R.Int(40), R.Int(44)}, 48,
               R.UInt(64), SRCCOPY);
        break;
      case EMR_BITBLT:
        Bitmap(R, {R.Int(24), R.Int(28), R.Int(32), R.Int(36)}, {R.Int(44), R.Int(48), R.Int(32), R.Int(36)}, 84,
               R.UInt(80), R.UInt(40));
        break;
      case EMR_STRETCHBLT:
        Bitmap(R, {R.Int(24), R.Int(28), R.Int(32), R.Int(36)}, {R.Int(44), R.Int(48), R.Int(100), R.Int(104)}, 84,
               R.UInt(80), R.UInt(40));
        break;
      default:
        break;  // palettes, colour adjustment, mapper flags: nothing to draw
    }
  }

  TCanvas& C_;
  TMetafileInterpreter I_;
  TXForm Init_, Base_;
  TRegion BaseClip_;
  bool BaseHadClip_ = false;
};

}  // namespace

void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest) {
  if (Metafile.GetEmpty()) return;
  TPlayer(Canvas, Metafile, Dest).Play();
}

}  // namespace quillamy
