/*
 * Holds an icon as its file bytes plus one decoded image. Loading from a stream and setting pixels
 * both end in SetData, so pixels are first written as an icon file and then decoded from it;
 * saving writes the bytes back and drawing uses the image.
 */
#include "platform/graphics/icon.h"

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/ico_codec.h"
#include "platform/graphics/pixel_drawing.h"

namespace quillamy {

TIcon::TIcon() : Image_(0, 0, pf32bit) {}
TIcon::~TIcon() = default;

void TIcon::SetData(std::string Data) {
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Data.data());
  std::vector<TIconEntry> Entries = ReadIconDirectory(Bytes, Data.size());
  // Decoded into a local before either member changes, so an exception here leaves the old bytes
  // and image still matching.
  TPixelBuffer Image = ReadIconImage(Bytes, Data.size(), Entries[BestIconEntry(Entries)]);
  Data_ = std::move(Data);
  Image_ = std::move(Image);
}

void TIcon::SetPixels(const TPixelBuffer& Pixels) { SetData(WriteIconFile(Pixels)); }

void TIcon::LoadFromStream(TStream& Stream) {
  int64_t Size = Stream.GetSize() - Stream.GetPosition();
  if (Size <= 0) throw EInvalidGraphic(SInvalidIcon);
  SetData(Stream.ReadString(Size));
}

void TIcon::SaveToStream(TStream& Stream) const { Stream.WriteString(Data_); }

void TIcon::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (auto* I = dynamic_cast<const TIcon*>(Source)) {
    Data_ = I->Data_;
    Image_ = I->Image_;
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) const { DrawPixelsWithAlpha(Canvas, Rect, Image_); }

}  // namespace quillamy
