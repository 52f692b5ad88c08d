#include "platform/graphics/emf_writer.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "platform/graphics/emf_reader.h"

namespace quillamy {

namespace {
constexpr uint32_t HeaderSize = 108;
}

TEmfRecordBuilder::TEmfRecordBuilder(uint32_t Type, size_t Expected) : Out_(&Own_) {
  Own_.resize(std::max<size_t>(Expected, 8));
  U32(Type).U32(0);
}

void TEmfRecordBuilder::AlreadyOpen() { throw std::logic_error("A metafile record is already being written"); }

void TEmfRecordBuilder::Grow(size_t Count) {
  // Steps of at least the record so far: a record of many points grows a few times only.
  Out_->resize(End_ + std::max(Count, std::max<size_t>(End_ - Start_, 256)));
}

TEmfRecordBuilder& TEmfRecordBuilder::U16Array(const char16_t* Values, size_t Count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (Count) std::memcpy(Room(Count * 2), Values, Count * 2);
  } else {
    for (size_t I = 0; I < Count; ++I) U16(Values[I]);
  }
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::I32Array(const int32_t* Values, size_t Count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (Count) std::memcpy(Room(Count * 4), Values, Count * 4);
  } else {
    for (size_t I = 0; I < Count; ++I) I32(Values[I]);
  }
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::Bytes(const std::string& B) {
  if (!B.empty()) std::memcpy(Room(B.size()), B.data(), B.size());
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::Zeros(size_t Count) {
  if (Count) std::memset(Room(Count), 0, Count);
  return *this;
}

TEmfRecordBuilder& TEmfRecordBuilder::Pad4() { return Zeros((4 - Length() % 4) % 4); }

std::string TEmfRecordBuilder::Finish() {
  if (Writer_) throw std::logic_error("A metafile record written on a stream is completed by its writer");
  Complete();
  Own_.resize(End_);
  return std::move(Own_);
}

TEmfWriter::TEmfWriter() : Used_(HeaderSize) { Body_.assign(HeaderSize, '\0'); }

void TEmfWriter::AddApart(TEmfRecordBuilder& Record) {
  if (Record.Writer_) throw std::logic_error("A metafile record belongs to another stream");
  AddRaw(Record.Finish());
}

void TEmfWriter::AddRaw(const std::string& Record) {
  if (Open_) throw std::logic_error("A metafile record is being written");
  Body_.resize(Used_);
  Body_ += Record;
  Used_ = Body_.size();
  ++Count_;
}

void TEmfWriter::Reuse(std::string Buffer) {
  if (Count_ || Open_ || Used_ != HeaderSize || Buffer.capacity() <= Body_.capacity()) return;
  // The bytes it holds stay as room for records, which write every byte of their own: a page
  // reusing the last page's drawing then neither grows nor clears its stream record by record.
  if (Buffer.size() < HeaderSize) Buffer.resize(HeaderSize);
  std::memset(Buffer.data(), 0, HeaderSize);
  Body_.swap(Buffer);
}

std::string TEmfWriter::TakeUnused() {
  if (Count_ || Open_ || Used_ != HeaderSize) return {};
  std::string Buffer = std::move(Body_);
  Body_.assign(HeaderSize, '\0');
  return Buffer;
}

std::string TEmfWriter::Finish(const TRect& Bounds, const TRect& Frame, uint16_t Handles, TSize DevicePixels,
                               TSize DeviceMillimeters, TSize DeviceMicrometers) {
  if (Open_) throw std::logic_error("A metafile record is being written");
  constexpr uint32_t EofSize = 20;
  const uint32_t Total = static_cast<uint32_t>(Used_) + EofSize;
  TEmfRecordBuilder H(EMR_HEADER, HeaderSize);
  H.Rect(Bounds).Rect(Frame).U32(ENHMETA_SIGNATURE).U32(0x10000).U32(Total).U32(Count_ + 2);
  H.U16(Handles).U16(0).U32(0).U32(0).U32(0);  // reserved, no description, no palette
  H.Size(DevicePixels).Size(DeviceMillimeters);
  H.U32(0).U32(0).U32(0);  // no pixel format, no OpenGL
  if (DeviceMicrometers.cx <= 0 || DeviceMicrometers.cy <= 0)
    DeviceMicrometers = {DeviceMillimeters.cx * 1000, DeviceMillimeters.cy * 1000};
  H.Size(DeviceMicrometers);
  const std::string Header = H.Finish();
  std::memcpy(Body_.data(), Header.data(), HeaderSize);
  {
    TEmfRecordBuilder Eof(*this, EMR_EOF);
    Eof.U32(0).U32(16).U32(EofSize);  // no palette; nSizeLast
    Add(Eof);
  }
  // The bytes move out as they lie: pages run to hundreds of kilobytes.
  Body_.resize(Used_);
  std::string Emf = std::move(Body_);
  Body_.assign(HeaderSize, '\0');
  Used_ = HeaderSize;
  Count_ = 0;
  return Emf;
}

}  // namespace quillamy
