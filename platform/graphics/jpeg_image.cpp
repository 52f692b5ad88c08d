/*
 * Keeps a JPEG picture in two forms, the file bytes and the decoded pixels, and converts between
 * them when one is out of date. Loading fills both at once, while assigning a bitmap fills the
 * pixels, drops the bytes and sets Pending_. While Pending_ is set, the pixels are the truth and
 * Data() encodes them before returning, so code that needs current bytes, such as saving and
 * copying, goes through Data(). Drawing passes the bytes on unchanged to a recorder that takes
 * them, and otherwise draws the pixels.
 */
#include "platform/graphics/jpeg_image.h"

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int32_t TJPEGImage::GetWidth() const { return Width_; }
int32_t TJPEGImage::GetHeight() const { return Height_; }
bool TJPEGImage::GetEmpty() const { return Width_ == 0 || Height_ == 0; }

void TJPEGImage::SetCompressionQuality(int Value) {
  if (Value < 1 || Value > 100) throw ERefused<ERangeError>(SRangeError);
  // Pending_ is left alone, so a picture that is already encoded keeps its bytes until something
  // else calls for a new encoding.
  Quality_ = Value;
}

bool TJPEGImage::GetGrayscale() const { return Grayscale_; }

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == Grayscale_) return;
  Grayscale_ = Value;
  // A colour picture turned grey (or back) is encoded again from its pixels.
  if (!GetEmpty()) {
    // Makes sure decoded pixels exist before Pending_ is set, because Compress does nothing
    // without them. The pixels themselves are not turned grey here; the flag is applied by the
    // encoder.
    Pixels();
    Pending_ = true;
  }
}

void TJPEGImage::SetData(std::string Data) {
  // Decoded at once: a damaged file fails here, where the caller can replace the picture,
  // rather than later while painting; the picture stays as it was.
  TJpegInfo Info;
  TPixelBuffer Pixels = ReadJpegImage(reinterpret_cast<const uint8_t*>(Data.data()), Data.size(), &Info);
  Data_ = std::move(Data);
  Pixels_ = std::make_unique<TPixelBuffer>(std::move(Pixels));
  Width_ = Info.Width;
  Height_ = Info.Height;
  Grayscale_ = Info.Grayscale;
  Progressive_ = Info.Progressive;
  Pending_ = false;
}

const std::string& TJPEGImage::Data() const {
  // Lets a const call encode on demand, so even reading the data may change Data_ and Pending_.
  if (Pending_) const_cast<TJPEGImage*>(this)->Compress();
  return Data_;
}

void TJPEGImage::Compress() {
  if (!Pending_ || !Pixels_) return;
  // Pixels_ is kept as it was, so after a lossy encoding it can differ slightly from what the new
  // bytes decode to.
  Data_ = WriteJpegImage(*Pixels_, {Quality_, Grayscale_, Progressive_});
  Pending_ = false;
}

const TPixelBuffer& TJPEGImage::Pixels() const {
  if (!Pixels_) {
    if (Data_.empty()) {
      // An empty picture gets a 0 x 0 buffer, so the returned reference has an object behind it.
      Pixels_ = std::make_unique<TPixelBuffer>(0, 0, pf24bit);
    } else {
      Pixels_ =
          std::make_unique<TPixelBuffer>(ReadJpegImage(reinterpret_cast<const uint8_t*>(Data_.data()), Data_.size()));
    }
  }
  return *Pixels_;
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
  int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) throw EInvalidGraphic(SInvalidJPEG);
  SetData(Stream.ReadString(Size));
}

void TJPEGImage::SaveToStream(TStream& Stream) const { Stream.WriteString(Data()); }

void TJPEGImage::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* J = dynamic_cast<const TJPEGImage*>(Source)) {
    // Data() encodes the source's pending pixels first, which is why Pending_ can be cleared in
    // the copy.
    Data_ = J->Data();
    Width_ = J->Width_;
    Height_ = J->Height_;
    Grayscale_ = J->Grayscale_;
    Quality_ = J->Quality_;
    Progressive_ = J->Progressive_;
    PixelFormat_ = J->PixelFormat_;
    Performance_ = J->Performance_;
    Pixels_ = J->Pixels_ ? std::make_unique<TPixelBuffer>(*J->Pixels_) : nullptr;
    Pending_ = false;
    return;
  }
  if (auto* B = dynamic_cast<const TBitmap*>(Source)) {
    const TPixelBuffer& P = B->Pixels();
    Pixels_ = std::make_unique<TPixelBuffer>(P.Converted(pf24bit));
    Width_ = P.Width();
    Height_ = P.Height();
    Data_.clear();
    // An empty bitmap leaves nothing to encode, so Data() then returns an empty string.
    Pending_ = !P.Empty();
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) const {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    B->SetPixels(Pixels());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::Draw(TCanvas& Canvas, const TRect& Rect) const {
  const auto* Recorder = dynamic_cast<const TMetafileCanvas*>(&Canvas);
  // Pending pixels have no current file bytes, so they take the ordinary pixel path at the end
  // instead of being encoded for the drawing.
  if (Recorder && Recorder->GetTakesJpeg() && !Pending_ && !Data_.empty() && !GetEmpty()) {
    // A bitmap record whose bits are the file itself: the device shows the picture from its
    // own compressed data, never from pixels decoded and encoded again.
    std::string Info;
    // Builds a 40-byte BITMAPINFOHEADER field by field: three 32-bit values, two 16-bit ones and
    // six more 32-bit ones (12 + 4 + 24). The bit count is 0 because the JPEG data carries its own
    // depth, and the image size is the length of the file.
    for (uint32_t V : {40u, static_cast<uint32_t>(Width_), static_cast<uint32_t>(Height_)}) PutU32LE(Info, V);
    PutU16LE(Info, 1);
    PutU16LE(Info, 0);
    for (uint32_t V : {uint32_t{BI_JPEG}, static_cast<uint32_t>(Data_.size()), 0u, 0u, 0u, 0u}) PutU32LE(Info, V);
    Canvas.StretchDIBits(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, Width_, Height_,
                         TDibData{std::move(Info), Data_}, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  DrawPixels(Canvas, Rect, Pixels());
}

}  // namespace quillamy
