#include "platform/graphics/metafile_player.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/saved_states.h"

namespace quillamy {

namespace {

constexpr uint32_t StockObject = 0x80000000u;
constexpr size_t MaxHandles = 65536;

struct TPenObject {
  uint32_t Style = PS_SOLID;
  int32_t Width = 0;
  TColorRef Color = 0;
};
struct TBrushObject {
  uint32_t Style = BS_SOLID;
  TColorRef Color = 0xFFFFFF;
  uint32_t Hatch = 0;
};
using TGdiObject = std::variant<std::monostate, TPenObject, TBrushObject, TLogFont>;

// The metafile's own page mapping, tracked here and folded into the target's world transform.
struct TMapping {
  uint32_t MapMode = MM_TEXT;
  TPoint WindowOrg, ViewportOrg;
  TSize WindowExt{1, 1}, ViewportExt{1, 1};
  uint32_t GraphicsMode = GM_COMPATIBLE;
  TXForm World;
};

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

TBrushStyle BrushStyleOf(const TBrushObject& B) {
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

class TPlayer {
 public:
  TPlayer(TCanvas& Canvas, const TMetafile& Metafile, const TRect& Dest) : C_(Canvas), Metafile_(Metafile) {
    // Reference pixels of the frame onto Dest.
    const std::string& Data = Metafile.Data();
    TEmfReader Reader(Data.data(), Data.size());
    const TEmfHeader& H = Reader.Header();
    int Dpi = Metafile.GetReferenceDpi();
    double FrameX = static_cast<double>(H.Frame.Left) * Dpi / 2540.0,
           FrameY = static_cast<double>(H.Frame.Top) * Dpi / 2540.0;
    double W = Metafile.GetWidth() > 0 ? Metafile.GetWidth() : 1,
           Ht = Metafile.GetHeight() > 0 ? Metafile.GetHeight() : 1;
    float Sx = static_cast<float>((static_cast<double>(Dest.Right) - Dest.Left) / W),
          Sy = static_cast<float>((static_cast<double>(Dest.Bottom) - Dest.Top) / Ht);
    Init_ = {Sx, 0, 0, Sy, static_cast<float>(Dest.Left - FrameX * Sx), static_cast<float>(Dest.Top - FrameY * Sy)};
    Objects_.resize(std::min<size_t>(H.Handles, MaxHandles));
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
    try {
      const std::string& Data = Metafile_.Data();
      TEmfReader Reader(Data.data(), Data.size());
      TEmfRecord R;
      while (Reader.Next(R)) Record(R);
    } catch (...) {
      RestoreAll();
      throw;
    }
    RestoreAll();
  }

 private:
  void RestoreAll() {
    // Back to the state before playing, whatever the metafile left saved.
    C_.RestoreDC(-1 - static_cast<int32_t>(Saved_.Depth()));
    Saved_.Clear();
  }

  TXForm MappingTransform() const {
    const TMapping& M = Map_;
    double Sx = M.WindowExt.cx ? static_cast<double>(M.ViewportExt.cx) / M.WindowExt.cx : 1;
    double Sy = M.WindowExt.cy ? static_cast<double>(M.ViewportExt.cy) / M.WindowExt.cy : 1;
    TXForm Page{static_cast<float>(Sx),
                0,
                0,
                static_cast<float>(Sy),
                static_cast<float>(M.ViewportOrg.X - M.WindowOrg.X * Sx),
                static_cast<float>(M.ViewportOrg.Y - M.WindowOrg.Y * Sy)};
    TXForm World = M.GraphicsMode == GM_ADVANCED ? M.World : TXForm{};
    return MultiplyTransform(MultiplyTransform(MultiplyTransform(World, Page), Init_), Base_);
  }
  void ApplyMapping() { C_.SetWorldTransform(MappingTransform()); }

  void SetMapMode(uint32_t Mode) {
    Map_.MapMode = Mode;
    int Dpi = Metafile_.GetReferenceDpi();
    auto Fixed = [&](int32_t WindowUnits, int32_t DeviceUnits, bool FlipY) {
      Map_.WindowExt = {WindowUnits, WindowUnits};
      Map_.ViewportExt = {DeviceUnits, FlipY ? -DeviceUnits : DeviceUnits};
    };
    switch (Mode) {
      case MM_TEXT:
        Fixed(1, 1, false);
        break;
      case MM_LOMETRIC:
        Fixed(254, Dpi, true);
        break;
      case MM_HIMETRIC:
        Fixed(2540, Dpi, true);
        break;
      case MM_LOENGLISH:
        Fixed(100, Dpi, true);
        break;
      case MM_HIENGLISH:
        Fixed(1000, Dpi, true);
        break;
      case MM_TWIPS:
        Fixed(1440, Dpi, true);
        break;
      default:
        break;
    }
    ApplyMapping();
  }

  // Selecting a brush or a font on the canvas resets its background and text colours the
  // way the class library does; a metafile expects them to stay as its records set them.
  void Reassert() {
    C_.SetBkMode(BkMode_);
    C_.SetBkColor(BkColor_);
    C_.Font().SetColor(static_cast<TColor>(TextColor_));
    C_.SetTextColor(TextColor_);
  }

  void Select(uint32_t Handle) {
    if (Handle & StockObject) {
      uint32_t Stock = Handle & ~StockObject;
      switch (Stock) {
        case WHITE_BRUSH:
          SelectBrush({BS_SOLID, 0xFFFFFF, 0});
          break;
        case LTGRAY_BRUSH:
          SelectBrush({BS_SOLID, 0xC0C0C0, 0});
          break;
        case GRAY_BRUSH:
          SelectBrush({BS_SOLID, 0x808080, 0});
          break;
        case DKGRAY_BRUSH:
          SelectBrush({BS_SOLID, 0x404040, 0});
          break;
        case BLACK_BRUSH:
          SelectBrush({BS_SOLID, 0, 0});
          break;
        case NULL_BRUSH:
          SelectBrush({BS_NULL, 0, 0});
          break;
        case WHITE_PEN:
          SelectPen({PS_SOLID, 0, 0xFFFFFF});
          break;
        case BLACK_PEN:
          SelectPen({PS_SOLID, 0, 0});
          break;
        case NULL_PEN:
          SelectPen({PS_NULL, 0, 0});
          break;
        default:
          if (Stock >= OEM_FIXED_FONT && Stock <= DEFAULT_GUI_FONT && Stock != DEFAULT_PALETTE) {
            TLogFont F;
            F.lfHeight = -13;
            F.lfFaceName = u"Arial";
            SelectFont(F);
          }
          break;
      }
      return;
    }
    if (Handle >= Objects_.size()) return;
    const TGdiObject& O = Objects_[Handle];
    if (auto* P = std::get_if<TPenObject>(&O)) SelectPen(*P);
    if (auto* B = std::get_if<TBrushObject>(&O)) SelectBrush(*B);
    if (auto* F = std::get_if<TLogFont>(&O)) SelectFont(*F);
  }
  void SelectPen(const TPenObject& P) {
    C_.Pen().SetColor(static_cast<TColor>(P.Color & 0xFFFFFF));
    C_.Pen().SetWidth(P.Width);
    C_.Pen().SetStyle(PenStyleOf(P.Style));
  }
  void SelectBrush(const TBrushObject& B) {
    C_.Brush().SetColor(static_cast<TColor>(B.Color & 0xFFFFFF));
    C_.Brush().SetStyle(BrushStyleOf(B));
    Reassert();
  }
  void SelectFont(const TLogFont& F) {
    C_.Font().SetLogFont(F);
    Reassert();
  }
  void Store(uint32_t Handle, TGdiObject O) {
    if (Handle == 0 || Handle >= Objects_.size()) return;  // slot 0 is the metafile itself
    Objects_[Handle] = std::move(O);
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
        TBrushObject B{BS_SOLID, Rop == BLACKNESS ? 0u : 0xFFFFFFu, 0};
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

  void Record(const TEmfRecord& R) {
    switch (R.Type) {
      case EMR_HEADER:
      case EMR_EOF:
      case EMR_GDICOMMENT:
        break;
      // Mapping.
      case EMR_SETMAPMODE:
        SetMapMode(R.UInt(8));
        break;
      case EMR_SETWINDOWORGEX:
        Map_.WindowOrg = R.PointL(8), ApplyMapping();
        break;
      case EMR_SETVIEWPORTORGEX:
        Map_.ViewportOrg = R.PointL(8), ApplyMapping();
        break;
      case EMR_SETWINDOWEXTEX:
        if ((Map_.MapMode == MM_ISOTROPIC || Map_.MapMode == MM_ANISOTROPIC) && R.Int(8) && R.Int(12))
          Map_.WindowExt = R.SizeL(8), ApplyMapping();
        break;
      case EMR_SETVIEWPORTEXTEX:
        if ((Map_.MapMode == MM_ISOTROPIC || Map_.MapMode == MM_ANISOTROPIC) && R.Int(8) && R.Int(12))
          Map_.ViewportExt = R.SizeL(8), ApplyMapping();
        break;
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX: {
        int32_t XNum = R.Int(8), XDen = R.Int(12), YNum = R.Int(16), YDen = R.Int(20);
        if (!XDen || !YDen) break;
        TSize& E = R.Type == EMR_SCALEVIEWPORTEXTEX ? Map_.ViewportExt : Map_.WindowExt;
        int64_t Cx = int64_t(E.cx) * XNum / XDen, Cy = int64_t(E.cy) * YNum / YDen;
        if (Cx && Cy && std::abs(Cx) < INT32_MAX && std::abs(Cy) < INT32_MAX)
          E = {static_cast<int32_t>(Cx), static_cast<int32_t>(Cy)}, ApplyMapping();
        break;
      }
      case EMR_SETWORLDTRANSFORM:
        Map_.World = {R.Float(8), R.Float(12), R.Float(16), R.Float(20), R.Float(24), R.Float(28)};
        Map_.GraphicsMode = GM_ADVANCED;
        ApplyMapping();
        break;
      case EMR_MODIFYWORLDTRANSFORM: {
        TXForm X{R.Float(8), R.Float(12), R.Float(16), R.Float(20), R.Float(24), R.Float(28)};
        ModifyWorldTransform(Map_.World, X, R.UInt(32));
        Map_.GraphicsMode = GM_ADVANCED;
        ApplyMapping();
        break;
      }
      case EMR_SAVEDC:
        Saved_.Save({Map_, BkMode_, BkColor_, TextColor_});
        C_.SaveDC();
        break;
      case EMR_RESTOREDC: {
        // The metafile's levels count its own saves only; the canvas restores relatively.
        const size_t Depth = Saved_.Depth();
        const auto Restored = Saved_.Restore(R.Int(8));
        if (!Restored) break;
        C_.RestoreDC(static_cast<int32_t>(Saved_.Depth()) - static_cast<int32_t>(Depth));
        // The mix mode comes back with the state; the pen draws with it.
        C_.Pen().SetMode(PenModeOf(C_.State().Rop2));
        std::tie(Map_, BkMode_, BkColor_, TextColor_) = *Restored;
        break;
      }
      // Attributes.
      case EMR_SETBKMODE:
        BkMode_ = R.UInt(8), C_.SetBkMode(BkMode_);
        break;
      case EMR_SETBKCOLOR:
        BkColor_ = R.UInt(8) & 0xFFFFFF, C_.SetBkColor(BkColor_);
        break;
      case EMR_SETTEXTCOLOR:
        TextColor_ = R.UInt(8) & 0xFFFFFF;
        C_.Font().SetColor(static_cast<TColor>(TextColor_));
        C_.SetTextColor(TextColor_);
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
      // Objects.
      case EMR_CREATEPEN:
        Store(R.UInt(8), TPenObject{R.UInt(12), R.Int(16), R.UInt(24)});
        break;
      case EMR_EXTCREATEPEN:
        Store(R.UInt(8), TPenObject{R.UInt(28), R.Int(32), R.UInt(40)});
        break;
      case EMR_CREATEBRUSHINDIRECT:
        Store(R.UInt(8), TBrushObject{R.UInt(12), R.UInt(16), R.UInt(20)});
        break;
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT:
        // Pattern brushes paint as grey, the average of a pattern.
        Store(R.UInt(8), TBrushObject{BS_SOLID, 0x808080, 0});
        break;
      case EMR_EXTCREATEFONTINDIRECTW: {
        const TLogFont F = R.LogFontW(12);
        Store(R.UInt(8), F);
        break;
      }
      case EMR_SELECTOBJECT:
        Select(R.UInt(8));
        break;
      case EMR_DELETEOBJECT:
        if (R.UInt(8) < Objects_.size()) Objects_[R.UInt(8)] = std::monostate{};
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
  const TMetafile& Metafile_;
  TXForm Init_, Base_;
  TRegion BaseClip_;
  bool BaseHadClip_ = false;
  TMapping Map_;
  uint32_t BkMode_ = OPAQUE;
  TColorRef BkColor_ = 0xFFFFFF, TextColor_ = 0;
  TSavedStates<std::tuple<TMapping, uint32_t, TColorRef, TColorRef>> Saved_;
  std::vector<TGdiObject> Objects_;
};

}  // namespace

void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest) {
  if (Metafile.GetEmpty()) return;
  TPlayer(Canvas, Metafile, Dest).Play();
}

}  // namespace quillamy
