// TMetafile: a picture held as enhanced-metafile records (the EMF binary format). WMF
// pictures (placeable or plain) are converted to EMF records on load, so every reader sees
// one record format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/graphic.h"
#include "platform/graphics/wmf_converter.h"

namespace quillamy {

// A canvas made for drawing a metafile at its own declared size (a frame read from the file)
// gets at most this many pixels: an A0 sheet at 96 dpi has 14.3 million. A few kilobytes of
// file must not be able to claim hundreds of megabytes.
inline constexpr int64_t MaxMetafileCanvasPixels = int64_t(1) << 24;
// Raises EInvalidGraphic when a canvas of Width x Height pixels for a metafile is beyond
// MaxMetafileCanvasPixels (or longer than a graphic may be on a side, or not positive).
void CheckMetafileCanvasSize(int64_t Width, int64_t Height);

class TMetafile : public TGraphic {
 public:
  TMetafile();
  std::string ClassName() const override { return "TMetafile"; }

  // Size in pixels of the reference device the metafile was made for (ReferenceDpi).
  int32_t GetWidth() const override { return Width_; }
  int32_t GetHeight() const override { return Height_; }
  void SetWidth(int32_t Value) { Width_ = Value; }
  void SetHeight(int32_t Value) { Height_ = Value; }
  int GetReferenceDpi() const { return Dpi_; }
  void SetReferenceDpi(int Value) { Dpi_ = Value > 0 ? Value : 96; }
  // Size in 0.01 mm.
  int32_t GetMMWidth() const;
  int32_t GetMMHeight() const;
  void SetMMWidth(int32_t Value);
  void SetMMHeight(int32_t Value);

  bool GetEmpty() const override { return Data_.empty(); }
  bool GetEnhanced() const { return Enhanced_; }
  void SetEnhanced(bool Value) { Enhanced_ = Value; }
  void Clear();

  // The EMF bytes (header first, EOF last).
  const std::string& Data() const { return Data_; }
  // The EMF bytes handed over, the metafile left empty (as after Clear).
  std::string TakeData();
  // Takes EMF bytes after checking every record; raises EInvalidGraphic otherwise. The
  // size follows the header's frame.
  void SetData(std::string Emf);
  // Takes EMF bytes that this program's own recorder has just written: only the header is
  // read (every reader of the records checks them again before use).
  void SetRecordedData(std::string Emf);

  void Draw(TCanvas& Canvas, const TRect& Rect) const override;
  // EMF, placeable WMF or plain WMF; raises EInvalidGraphic for anything else or a bad file.
  void LoadFromStream(TStream& Stream) override;
  // The bits of a WMF without its placeable header, sized by the mapping mode and extents
  // stored beside them; the metafile is then a Windows one. Raises EInvalidGraphic.
  void LoadWinMetaFileBits(const std::string& Wmf, const TWmfPictureSize& Size);
  // Writes the EMF bytes.
  void SaveToStream(TStream& Stream) const override;
  // A deep copy of another metafile (pictures are copied between documents this way).
  void Assign(const TPersistent* Source) override;

 private:
  std::string Data_;
  int32_t Width_ = 0;
  int32_t Height_ = 0;
  int Dpi_ = 96;
  bool Enhanced_ = true;
};

}  // namespace quillamy
