/*
 * Holds a metafile as EMF bytes with a pixel size derived from the frame in their header. Streams
 * and WMF bits are turned into EMF where needed and go through SetData, which validates the
 * records and then shares SetRecordedData with the recorder's path. Sizes are stored in pixels and
 * converted to 0.01 mm through the reference dpi, so that dpi must be set before data is taken or
 * a millimetre size is set. Drawing hands the whole metafile to the canvas.
 */
#include "platform/graphics/metafile.h"

#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/wmf_converter.h"

namespace quillamy {

void CheckMetafileCanvasSize(int64_t Width, int64_t Height) {
  if (Width <= 0 || Height <= 0) throw EInvalidGraphic("The metafile has no size");
  // The sides are tested before the area, so the product is formed from sides already within the
  // limit. A 5000 x 4000 canvas is refused, as 20,000,000 exceeds 16,777,216.
  if (Width > MaxGraphicDimension || Height > MaxGraphicDimension || Width * Height > MaxMetafileCanvasPixels)
    throw EInvalidGraphic(Format("The metafile's frame (%d x %d pixels) is too large to draw", {Width, Height}));
}

TMetafile::TMetafile() { Transparent_ = true; }

// An inch is 2540 units of 0.01 mm, so 96 pixels at 96 dpi give 2540, and the setters turn 2540
// back into 96.
int32_t TMetafile::GetMMWidth() const { return MulDiv(Width_, 2540, Dpi_); }
int32_t TMetafile::GetMMHeight() const { return MulDiv(Height_, 2540, Dpi_); }
void TMetafile::SetMMWidth(int32_t Value) { Width_ = MulDiv(Value, Dpi_, 2540); }
void TMetafile::SetMMHeight(int32_t Value) { Height_ = MulDiv(Value, Dpi_, 2540); }

void TMetafile::Clear() {
  Data_.clear();
  Width_ = Height_ = 0;
}

std::string TMetafile::TakeData() {
  std::string Emf = std::move(Data_);
  // A moved-from string has no specified content, so it is cleared explicitly; the size goes with
  // it, but the dpi and Enhanced_ stay.
  Clear();
  return Emf;
}

void TMetafile::SetData(std::string Emf) {
  std::string Message;
  if (!TEmfReader::Validate(Emf.data(), Emf.size(), &Message)) throw EInvalidGraphic(Message);
  SetRecordedData(std::move(Emf));
}

void TMetafile::SetRecordedData(std::string Emf) {
  TEmfReader Reader(Emf.data(), Emf.size());
  const TRect& F = Reader.Header().Frame;
  // The frame is inclusive, in 0.01 mm; its corners are any 32-bit values a file holds.
  const int64_t W = int64_t{F.Right} - F.Left + 1, H = int64_t{F.Bottom} - F.Top + 1;
  if (W < INT32_MIN || W > INT32_MAX || H < INT32_MIN || H > INT32_MAX)
    throw EInvalidGraphic("Invalid metafile: frame out of range");
  SetMMWidth(static_cast<int32_t>(W));
  SetMMHeight(static_cast<int32_t>(H));
  Data_ = std::move(Emf);
  Enhanced_ = true;
}

void TMetafile::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* M = dynamic_cast<const TMetafile*>(Source)) {
    Data_ = M->Data_;
    Width_ = M->Width_;
    Height_ = M->Height_;
    Dpi_ = M->Dpi_;
    Enhanced_ = M->Enhanced_;
    Transparent_ = M->Transparent_;
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas& Canvas, const TRect& Rect) const { Canvas.PlayEnhMetaFile(*this, Rect); }

void TMetafile::LoadFromStream(TStream& Stream) {
  int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size < 8 || Size > (int64_t{1} << 31)) throw EInvalidGraphic("Invalid metafile");
  std::string Bytes = Stream.ReadString(Size);
  const uint8_t* P = reinterpret_cast<const uint8_t*>(Bytes.data());
  // An EMF starts with record type 1 in little-endian order and has its signature at offset 40, so
  // 44 bytes must be present before either is read.
  bool IsEmf =
      Bytes.size() >= 44 && P[0] == 1 && P[1] == 0 && P[2] == 0 && P[3] == 0 && Bytes.compare(40, 4, " EMF") == 0;
  if (IsEmf) {
    SetData(std::move(Bytes));
    return;
  }
  bool WasWmf = false;
  std::string Emf = ConvertWmfToEmf(Bytes, &WasWmf);
  SetData(std::move(Emf));
  // Must follow SetData, which sets Enhanced_ to true on its way.
  Enhanced_ = !WasWmf;
}

void TMetafile::LoadWinMetaFileBits(const std::string& Wmf, const TWmfPictureSize& Size) {
  if (Wmf.size() > (size_t{1} << 31)) throw EInvalidGraphic("Invalid metafile");
  SetData(ConvertWmfToEmf(Wmf, nullptr, &Size));
  Enhanced_ = false;
}

void TMetafile::SaveToStream(TStream& Stream) const { Stream.WriteString(Data_); }

}  // namespace quillamy
