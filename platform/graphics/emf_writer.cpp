#include "platform/graphics/emf_writer.h"

#include <bit>
#include <cstring>

#include "platform/graphics/emf_reader.h"

namespace quillamy {

TEmfRecordBuilder& TEmfRecordBuilder::U32(uint32_t V) {
  const char B[4] = {static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF),
                     static_cast<char>((V >> 16) & 0xFF), static_cast<char>(V >> 24)};
  Data_.append(B, 4);
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::U16(uint16_t V) {
  const char B[2] = {static_cast<char>(V & 0xFF), static_cast<char>(V >> 8)};
  Data_.append(B, 2);
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::U16Array(const char16_t* Values, size_t Count) {
  if constexpr (std::endian::native == std::endian::little) {
    Data_.append(reinterpret_cast<const char*>(Values), Count * 2);
  } else {
    for (size_t I = 0; I < Count; ++I) U16(Values[I]);
  }
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::I32Array(const int32_t* Values, size_t Count) {
  if constexpr (std::endian::native == std::endian::little) {
    Data_.append(reinterpret_cast<const char*>(Values), Count * 4);
  } else {
    for (size_t I = 0; I < Count; ++I) I32(Values[I]);
  }
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::U8(uint8_t V) {
  Data_.push_back(static_cast<char>(V));
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::F32(float V) {
  uint32_t U;
  std::memcpy(&U, &V, 4);
  return U32(U);
}

TEmfRecordBuilder& TEmfRecordBuilder::Bytes(const std::string& B) {
  Data_ += B;
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::Zeros(size_t Count) {
  Data_.append(Count, '\0');
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::Pad4() {
  Data_.append((4 - Data_.size() % 4) % 4, '\0');
  return *this;
}

void TEmfRecordBuilder::Patch(size_t Offset, uint32_t V) {
  for (int I = 0; I < 4; ++I) Data_[Offset + I] = static_cast<char>((V >> (8 * I)) & 0xFF);
}

std::string TEmfRecordBuilder::Finish() {
  Pad4();
  Patch(4, static_cast<uint32_t>(Data_.size()));
  return std::move(Data_);
}

void TEmfWriter::Add(TEmfRecordBuilder& Record) { AddRaw(Record.Finish()); }

void TEmfWriter::AddRaw(const std::string& Record) {
  Body_ += Record;
  ++Count_;
}

std::string TEmfWriter::Finish(const TRect& Bounds, const TRect& Frame, uint16_t Handles, TSize DevicePixels,
                               TSize DeviceMillimeters, TSize DeviceMicrometers) const {
  TEmfRecordBuilder Eof(EMR_EOF);
  Eof.U32(0).U32(16).U32(20);  // no palette; nSizeLast
  std::string EofBytes = Eof.Finish();
  constexpr uint32_t HeaderSize = 108;
  uint32_t Total = HeaderSize + static_cast<uint32_t>(Body_.size() + EofBytes.size());
  TEmfRecordBuilder H(EMR_HEADER);
  H.Rect(Bounds).Rect(Frame).U32(ENHMETA_SIGNATURE).U32(0x10000).U32(Total).U32(Count_ + 2);
  H.U16(Handles).U16(0).U32(0).U32(0).U32(0);  // reserved, no description, no palette
  H.Size(DevicePixels).Size(DeviceMillimeters);
  H.U32(0).U32(0).U32(0);  // no pixel format, no OpenGL
  if (DeviceMicrometers.cx <= 0 || DeviceMicrometers.cy <= 0)
    DeviceMicrometers = {DeviceMillimeters.cx * 1000, DeviceMillimeters.cy * 1000};
  H.Size(DeviceMicrometers);
  // One copy of the body, into a buffer of the final size: pages run to hundreds of kilobytes.
  std::string Emf;
  Emf.reserve(Total);
  Emf += H.Finish();
  Emf += Body_;
  Emf += EofBytes;
  return Emf;
}

}  // namespace quillamy
