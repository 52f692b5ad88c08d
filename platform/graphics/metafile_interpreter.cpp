/*
 * Walks the records of an enhanced metafile, keeps the device context they describe and passes
 * them on to a sink. Load reads the header and resets the state; Play then fetches record after
 * record, and Interpret decodes what it needs, changes DC_ or the object table and makes one sink
 * call. Scale_ and ToDevice_ are derived from the mapping fields of DC_, so a change to those
 * fields has to be followed by MappingChanged. Objects go into table slots when created and are
 * copied into DC_ when selected.
 */
#include "platform/graphics/metafile_interpreter.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/graphics/emf_records.h"

namespace quillamy {

namespace {
// Objects a metafile's table may hold (the header's count is 16 bits; this is a bound for
// readers that are handed a table size some other way).
constexpr size_t MaxObjects = 65536;
}  // namespace

TMetafileInterpreter::TMetafileInterpreter(const void* Data, size_t Size, int Dpi) { Load(Data, Size, Dpi); }

// The header is read before any member changes, so a reader that throws here leaves the earlier
// bytes and state in place. Reset comes last because it sizes the object table from the new
// header.
void TMetafileInterpreter::Load(const void* Data, size_t Size, int Dpi) {
  TEmfReader Reader(Data, Size);
  Header_ = Reader.Header();
  Data_ = static_cast<const uint8_t*>(Data);
  Size_ = Size;
  Dpi_ = Dpi > 0 ? Dpi : 96;
  Reset();
}

void TMetafileInterpreter::Reset() {
  DC_ = TMetafileDC();
  Previous_ = TMetafileDC();
  Saved_.Clear();
  // One entry per handle, slot 0 included: a header with 3 handles leaves slots 1 and 2 for
  // objects.
  Objects_.assign(std::min<size_t>(Header_.Handles, MaxObjects), TMetafileObject());
  MappingChanged();
}

// Does not reset by itself: a second Play without a Reset starts from the state, saved levels and
// objects the first one left. The reader is local, so the records are still read from the first
// one.
void TMetafileInterpreter::Play(TMetafileSink& Sink, bool Validated) {
  if (!Data_) return;
  TEmfReader Reader(Data_, Size_);
  TEmfRecord R;
  while (Validated ? Reader.NextValidated(R) : Reader.Next(R)) {
    if (R.Type == EMR_HEADER) continue;
    if (R.Type == EMR_EOF) break;
    Interpret(R, Sink);
  }
}

TXForm TMetafileInterpreter::PageTransform() const {
  const TMetafileDC& M = DC_;
  const double Sx = Scale_.X, Sy = Scale_.Y;
  // Built from the cached Scale_ but from the origins as they stand in DC_. World is the first
  // factor, so a point passes through it before the window-to-viewport step.
  const TXForm Page{static_cast<float>(Sx),
                    0,
                    0,
                    static_cast<float>(Sy),
                    static_cast<float>(M.ViewportOrg.X - M.WindowOrg.X * Sx),
                    static_cast<float>(M.ViewportOrg.Y - M.WindowOrg.Y * Sy)};
  return MultiplyTransform(M.World, Page);
}

void TMetafileInterpreter::MappingChanged() {
  const TMetafileDC& M = DC_;
  Scale_ = WindowToViewportScale(M.MapMode, M.WindowExt, M.ViewportExt);
  const TXForm& W = M.World;
  const double SX = Scale_.X, SY = Scale_.Y;
  ToDevice_.A = W.eM11 * SX;
  ToDevice_.B = W.eM12 * SY;
  ToDevice_.C = W.eM21 * SX;
  ToDevice_.D = W.eM22 * SY;
  // Folds both origins into the translation. With no world transform, WindowOrg.X 100, scale 0.5
  // and ViewportOrg.X 20, E is (0 - 100) * 0.5 + 20 = -30, so logical x 100 lands on 50 - 30 = 20,
  // the viewport origin.
  ToDevice_.E = (W.eDx - M.WindowOrg.X) * SX + M.ViewportOrg.X;
  ToDevice_.F = (W.eDy - M.WindowOrg.Y) * SY + M.ViewportOrg.Y;
}

void TMetafileInterpreter::SetMapMode(uint32_t Mode) {
  // A mode the device does not know leaves the mapping as it was.
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return;
  DC_.MapMode = Mode;
  // The fixed modes bring extents of their own, sized by the reference device (y grows
  // upwards); the scalable ones keep the extents they find.
  auto Fixed = [this](int32_t Units) {
    DC_.WindowExt = {Units, Units};
    DC_.ViewportExt = {Dpi_, -Dpi_};
  };
  switch (Mode) {
    case MM_TEXT:
      DC_.WindowExt = DC_.ViewportExt = {1, 1};
      break;
    case MM_LOMETRIC:
      Fixed(254);
      break;
    case MM_HIMETRIC:
      Fixed(2540);
      break;
    case MM_LOENGLISH:
      Fixed(100);
      break;
    case MM_HIENGLISH:
      Fixed(1000);
      break;
    case MM_TWIPS:
      Fixed(1440);
      break;
    default:
      break;
  }
  MappingChanged();
}

TMetafileObject TMetafileInterpreter::StockObject(uint32_t Index) const {
  TMetafileObject O;
  switch (Index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
      static constexpr uint32_t Colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
      O.Kind = TMetafileObject::okBrush;
      // The five cases are the stock indexes 0 to 4 in this order, so Index picks the colour
      // directly.
      O.Brush = {BS_SOLID, Colors[Index], 0, nullptr};
      break;
    }
    case NULL_BRUSH:
      O.Kind = TMetafileObject::okBrush;
      O.Brush = {BS_NULL, 0xFFFFFF, 0, nullptr};
      break;
    case WHITE_PEN:
    case BLACK_PEN:
      O.Kind = TMetafileObject::okPen;
      O.Pen = {PS_SOLID, 0, Index == WHITE_PEN ? 0xFFFFFFu : 0u};
      break;
    case NULL_PEN:
      O.Kind = TMetafileObject::okPen;
      O.Pen = {PS_NULL, 0, DC_.Pen.Color};
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
      O.Kind = TMetafileObject::okFont;
      O.Font.lfHeight = -13;
      O.Font.lfFaceName = u"Arial";
      break;
    default:
      break;
  }
  return O;
}

// Index is not checked here; callers test it with Slot first.
void TMetafileInterpreter::Store(uint32_t Index, TMetafileObject Object) { Objects_[Index] = std::move(Object); }

void TMetafileInterpreter::Select(const TEmfRecord& R, TMetafileSink& Sink) {
  const uint32_t Index = DecodeEmfValue(R);
  // Declared out here because O may point to it until the end of the method.
  TMetafileObject Stock;
  const TMetafileObject* O = nullptr;
  if (Index & STOCK_OBJECT_FLAG) {
    // The top bit marks a stock object and the rest is its index: 0x80000005 asks for index 5, the
    // null brush.
    Stock = StockObject(Index & ~STOCK_OBJECT_FLAG);
    O = &Stock;
  } else if (Index < Objects_.size()) {
    O = &Objects_[Index];
  }
  if (!O || O->Kind == TMetafileObject::okNone) return Sink.Record(R);
  Sink.SelectObject(R, *O);
  switch (O->Kind) {
    case TMetafileObject::okPen:
      DC_.Pen = O->Pen;
      break;
    case TMetafileObject::okBrush:
      DC_.Brush = O->Brush;
      break;
    // Only a font can get here, since okNone has already returned.
    default:
      DC_.Font = O->Font;
      break;
  }
}

void TMetafileInterpreter::Interpret(const TEmfRecord& R, TMetafileSink& Sink) {
  // S refers to DC_ itself, so what is written through it is the state the sink sees. Cases that
  // break go on to Sink.Record at the end, even when the record changed nothing; cases that return
  // have already made their own sink call.
  TMetafileDC& S = DC_;
  // Slot 0 is the metafile itself; a slot beyond the header's table holds nothing.
  auto Slot = [this](uint32_t Index) { return Index != 0 && Index < Objects_.size(); };
  const bool Scalable = S.MapMode == MM_ISOTROPIC || S.MapMode == MM_ANISOTROPIC;
  switch (R.Type) {
    // Mapping. Extents are the device's only in the scalable modes, and never zero.
    case EMR_SETMAPMODE:
      SetMapMode(DecodeEmfValue(R));
      break;
    case EMR_SETWINDOWORGEX:
      S.WindowOrg = DecodeEmfPoint(R);
      MappingChanged();
      break;
    case EMR_SETVIEWPORTORGEX:
      S.ViewportOrg = DecodeEmfPoint(R);
      MappingChanged();
      break;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
      const TSize E = DecodeEmfExtent(R);
      if (!Scalable || E.cx == 0 || E.cy == 0) break;
      (R.Type == EMR_SETWINDOWEXTEX ? S.WindowExt : S.ViewportExt) = E;
      MappingChanged();
      break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      const TEmfScale Scale = DecodeEmfScale(R);
      if (!Scalable || !Scale.XDenom || !Scale.YDenom) break;
      TSize& E = R.Type == EMR_SCALEVIEWPORTEXTEX ? S.ViewportExt : S.WindowExt;
      // Multiplied in 64 bits before dividing: 300 * 2 / 3 gives 200. A result of zero, as from 1
      // * 1 / 2, or one too large for 32 bits leaves both extents as they were.
      const int64_t Cx = int64_t{E.cx} * Scale.XNum / Scale.XDenom, Cy = int64_t{E.cy} * Scale.YNum / Scale.YDenom;
      if (Cx && Cy && std::llabs(Cx) < INT32_MAX && std::llabs(Cy) < INT32_MAX) {
        E = {static_cast<int32_t>(Cx), static_cast<int32_t>(Cy)};
        MappingChanged();
      }
      break;
    }
    case EMR_SETWORLDTRANSFORM:
      S.World = DecodeEmfTransform(R).XForm;
      MappingChanged();
      break;
    case EMR_MODIFYWORLDTRANSFORM: {
      const TEmfTransform T = DecodeEmfTransform(R);
      ModifyWorldTransform(S.World, T.XForm, T.Mode);
      MappingChanged();
      break;
    }
    // Saved states.
    case EMR_SAVEDC:
      Saved_.Save(S);
      return Sink.SaveDC(R);
    case EMR_RESTOREDC: {
      // Taken before Restore, which drops saved levels; the sink needs the difference to restore
      // its own target by as many.
      const size_t Before = Saved_.Depth();
      std::optional<TMetafileDC> Restored = Saved_.Restore(static_cast<int32_t>(DecodeEmfValue(R)));
      if (!Restored) break;
      // Kept in a member so that the sink can be lent the old state after DC_ already holds the
      // restored one.
      Previous_ = std::move(DC_);
      DC_ = std::move(*Restored);
      MappingChanged();
      return Sink.RestoreDC(R, Previous_, Before);
    }
    // Attributes.
    case EMR_SETBKMODE:
      S.BkMode = DecodeEmfValue(R);
      break;
    case EMR_SETBKCOLOR:
      S.BkColor = DecodeEmfValue(R);
      break;
    case EMR_SETTEXTCOLOR:
      S.TextColor = DecodeEmfValue(R);
      break;
    case EMR_SETTEXTALIGN:
      S.TextAlign = DecodeEmfValue(R);
      break;
    case EMR_SETPOLYFILLMODE:
      S.PolyFillMode = DecodeEmfValue(R);
      break;
    case EMR_SETSTRETCHBLTMODE:
      S.StretchMode = DecodeEmfValue(R);
      break;
    case EMR_SETARCDIRECTION:
      S.ArcDirection = DecodeEmfValue(R);
      break;
    case EMR_SETROP2:
      S.Rop2 = DecodeEmfValue(R);
      break;
    case EMR_MOVETOEX:
      S.CurrentPos = DecodeEmfPoint(R);
      break;
    // Objects.
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
      if (const TEmfPen P = DecodeEmfPen(R); Slot(P.Index)) {
        TMetafileObject O;
        O.Kind = TMetafileObject::okPen;
        // Only the line style is kept; the type, end cap and join bits of an extended pen are
        // masked off.
        O.Pen = {P.Style & PS_STYLE_MASK, P.Width, P.Color};
        Store(P.Index, std::move(O));
      }
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (const TEmfBrush B = DecodeEmfBrush(R); Slot(B.Index)) {
        TMetafileObject O;
        O.Kind = TMetafileObject::okBrush;
        O.Brush = {B.Style, B.Color, B.Hatch, nullptr};
        Store(B.Index, std::move(O));
      }
      break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      const TEmfPatternBrush P = DecodeEmfPatternBrush(R);
      if (!Slot(P.Index)) break;
      TMetafileObject O;
      O.Kind = TMetafileObject::okBrush;
      O.Brush = {BS_SOLID, 0x808080, 0, nullptr};
      // The sink may replace the grey in O.Brush, so the object is stored only after the call.
      // Returning here keeps the record from reaching the sink a second time.
      Sink.CreatePatternBrush(R, P, O.Brush);
      Store(P.Index, std::move(O));
      return;
    }
    case EMR_EXTCREATEFONTINDIRECTW:
      if (TEmfFont F = DecodeEmfFont(R); Slot(F.Index)) {
        TMetafileObject O;
        O.Kind = TMetafileObject::okFont;
        O.Font = std::move(F.Font);
        Store(F.Index, std::move(O));
      }
      break;
    case EMR_DELETEOBJECT:
      // Only the slot is emptied. A pen, brush or font that is selected stays in use, because DC_
      // holds a copy.
      if (const uint32_t Index = DecodeEmfValue(R); Index < Objects_.size()) Objects_[Index] = TMetafileObject();
      break;
    case EMR_SELECTOBJECT:
      return Select(R, Sink);
    default:
      break;
  }
  Sink.Record(R);
}

}  // namespace quillamy
