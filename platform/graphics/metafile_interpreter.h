// TMetafileInterpreter: the one reader of enhanced-metafile records that keeps a device
// context's state: the mapping (map mode, window and viewport origins and extents, world
// transform), the object table with the selected pen, brush and font, the attributes the
// records set, and the states SaveDC keeps. It calls a TMetafileSink for every record, once,
// after taking from the record what it keeps; the raster player, the PDF page's converter
// and the recorder that embeds a picture are sinks, so a file maps, selects and restores the
// same way wherever it is drawn. (WMF pictures reach it converted to EMF.)
//
// Records come through the checked EMF reader and are read through their decoders
// (emf_records.h), as the sinks read them; a damaged record raises EInvalidGraphic from
// Play, as does a file that saves more than MaxSavedStates states at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/fonts/log_font.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/saved_states.h"
#include "platform/graphics/window_mapping.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

class TPixelBuffer;

struct TMetafilePen {
  uint32_t Style = PS_SOLID;  // PS_* (style bits only)
  int32_t Width = 0;          // logical units; 0 draws one device pixel
  uint32_t Color = 0;         // COLORREF as the record gives it
  friend bool operator==(const TMetafilePen&, const TMetafilePen&) = default;
};

struct TMetafileBrush {
  uint32_t Style = BS_SOLID;  // BS_*
  uint32_t Color = 0xFFFFFF;  // for a pattern, its average
  uint32_t Hatch = 0;         // HS_* of a hatched brush
  // The picture of a pattern brush, when the sink read one (BS_DIBPATTERN, or BS_PATTERN for a
  // monochrome one that paints its 0 pixels in the text colour and its 1 pixels in the
  // background colour).
  std::shared_ptr<const TPixelBuffer> Pattern;
  friend bool operator==(const TMetafileBrush&, const TMetafileBrush&) = default;
};

// One slot of the object table, or a stock object.
struct TMetafileObject {
  enum TKind { okNone, okPen, okBrush, okFont } Kind = okNone;
  TMetafilePen Pen;
  TMetafileBrush Brush;
  TLogFont Font;
};

// What a device context holds and SaveDC keeps. Attribute values are kept as the records
// give them; each sink reads them as its target needs.
struct TMetafileDC {
  // Mapping.
  uint32_t MapMode = MM_TEXT;
  TPoint WindowOrg, ViewportOrg;
  TSize WindowExt{1, 1}, ViewportExt{1, 1};
  TXForm World;
  // Selected objects, by value.
  TMetafilePen Pen;
  TMetafileBrush Brush;
  TLogFont Font;
  // Attributes.
  uint32_t BkMode = OPAQUE;
  uint32_t BkColor = 0xFFFFFF, TextColor = 0;
  uint32_t TextAlign = 0;
  uint32_t PolyFillMode = ALTERNATE;
  uint32_t StretchMode = BLACKONWHITE;
  uint32_t ArcDirection = AD_COUNTERCLOCKWISE;
  uint32_t Rop2 = R2_COPYPEN;
  // Set by MOVETOEX; the sinks move it as their figures and text draw.
  TPoint CurrentPos;
};

// Logical -> device pixels of the metafile's reference device, in doubles:
// x' = x*A + y*C + E, y' = x*B + y*D + F.
struct TDeviceMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
};

class TMetafileInterpreter;

// The callbacks. Every record but the header and the end-of-file record reaches exactly one
// of them, with the interpreter's state already changed by it unless said otherwise. The
// defaults hand the record to Record.
class TMetafileSink {
 public:
  virtual ~TMetafileSink() = default;
  // Every record without a callback of its own: figures, paths, clipping, text, bitmaps,
  // and the mapping, attribute and object records (their effect already in the state).
  virtual void Record(const TEmfRecord& R) = 0;
  // SELECTOBJECT of Object (a table slot or a stock object), called BEFORE the state takes
  // it, so that the state still holds the object it replaces. A SELECTOBJECT of an empty or
  // unknown slot goes to Record and selects nothing.
  virtual void SelectObject(const TEmfRecord& R, const TMetafileObject& Object) {
    (void)Object;
    Record(R);
  }
  // SAVEDC, after the state was saved (SavedDepth() counts it).
  virtual void SaveDC(const TEmfRecord& R) { Record(R); }
  // RESTOREDC that brought a state back: Previous is the state before it, DepthBefore the
  // saved states before it (SavedDepth() those left). A RESTOREDC naming no saved state
  // changes nothing and goes to Record.
  virtual void RestoreDC(const TEmfRecord& R, const TMetafileDC& Previous, size_t DepthBefore) {
    (void)Previous, (void)DepthBefore;
    Record(R);
  }
  // CREATEMONOBRUSH or CREATEDIBPATTERNBRUSHPT of Pattern into a slot of the table: Brush (a
  // mid-grey solid brush, the average of a pattern, unless the sink reads the picture into
  // it) is stored after the call. One into no slot goes to Record.
  virtual void CreatePatternBrush(const TEmfRecord& R, const TEmfPatternBrush& Pattern, TMetafileBrush& Brush) {
    (void)Pattern, (void)Brush;
    Record(R);
  }
};

class TMetafileInterpreter {
 public:
  // Data: EMF bytes (the header is checked here; EInvalidGraphic when they are no EMF), which
  // must stay in place while the interpreter reads them. Dpi: the reference device's
  // resolution, which sizes the fixed map modes (MM_LOMETRIC...); 96 when not positive.
  TMetafileInterpreter(const void* Data, size_t Size, int Dpi);
  // Nothing to read until Load.
  TMetafileInterpreter() = default;
  TMetafileInterpreter(const TMetafileInterpreter&) = delete;
  TMetafileInterpreter& operator=(const TMetafileInterpreter&) = delete;
  // Other bytes to read, as the constructor takes them, with a Reset.
  void Load(const void* Data, size_t Size, int Dpi);

  const TEmfHeader& Header() const { return Header_; }
  int Dpi() const { return Dpi_; }

  // Back to a fresh device context: default state, no saved states, an empty object table
  // of the header's size.
  void Reset();
  // Reads the records from the start (after a Reset) until the end-of-file record, calling
  // Sink for each (nothing when nothing is loaded). Validated: a walk with TEmfReader::Validate or Next has already
  // checked every record, so only the record sizes are read again.
  void Play(TMetafileSink& Sink, bool Validated = false);

  // The state. Sinks may move the current position (figures and text with TA_UPDATECP do).
  const TMetafileDC& DC() const { return DC_; }
  TMetafileDC& DC() { return DC_; }
  size_t SavedDepth() const { return Saved_.Depth(); }
  const std::vector<TMetafileObject>& Objects() const { return Objects_; }

  // The window-to-viewport scale of the current mapping.
  TWindowScale Scale() const { return Scale_; }
  // The world transform then the window-to-viewport mapping, in doubles (the page converter's
  // arithmetic) and as a 32-bit transform (the canvases').
  const TDeviceMatrix& ToDevice() const { return ToDevice_; }
  TXForm PageTransform() const;

  // The stock object GetStockObject(Index) gives (okNone for an index that names no pen,
  // brush or font). The null pen keeps the colour of the selected pen.
  TMetafileObject StockObject(uint32_t Index) const;

 private:
  void Interpret(const TEmfRecord& R, TMetafileSink& Sink);
  void SetMapMode(uint32_t Mode);
  void MappingChanged();
  void Store(uint32_t Index, TMetafileObject Object);
  void Select(const TEmfRecord& R, TMetafileSink& Sink);

  const uint8_t* Data_ = nullptr;
  size_t Size_ = 0;
  int Dpi_ = 96;
  TEmfHeader Header_;
  TMetafileDC DC_;
  TMetafileDC Previous_;  // the state a RESTOREDC replaced, lent to the sink
  TSavedStates<TMetafileDC> Saved_;
  std::vector<TMetafileObject> Objects_;
  TWindowScale Scale_;
  TDeviceMatrix ToDevice_;
};

}  // namespace quillamy
