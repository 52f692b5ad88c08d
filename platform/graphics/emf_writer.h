// Builds an EMF record stream: records appended one by one (each padded to four bytes),
// then the header and EOF records put around them. Values are little-endian as the format
// wants them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

class TEmfRecordBuilder {
 public:
  // Most records are short; text records ask for their whole size up front.
  explicit TEmfRecordBuilder(uint32_t Type, size_t Expected = 64) {
    Data_.reserve(Expected);
    U32(Type).U32(0);
  }
  TEmfRecordBuilder& U32(uint32_t V);
  TEmfRecordBuilder& I32(int32_t V) { return U32(static_cast<uint32_t>(V)); }
  TEmfRecordBuilder& U16(uint16_t V);
  TEmfRecordBuilder& U8(uint8_t V);
  TEmfRecordBuilder& F32(float V);
  TEmfRecordBuilder& Point(TPoint P) { return I32(P.X).I32(P.Y); }
  TEmfRecordBuilder& Size(TSize S) { return I32(S.cx).I32(S.cy); }
  TEmfRecordBuilder& Rect(const TRect& R) { return I32(R.Left).I32(R.Top).I32(R.Right).I32(R.Bottom); }
  TEmfRecordBuilder& XForm(const TXForm& X) {
    return F32(X.eM11).F32(X.eM12).F32(X.eM21).F32(X.eM22).F32(X.eDx).F32(X.eDy);
  }
  // Arrays of values (a text's characters, its advances) in one piece.
  TEmfRecordBuilder& U16Array(const char16_t* Values, size_t Count);
  TEmfRecordBuilder& I32Array(const int32_t* Values, size_t Count);
  TEmfRecordBuilder& Bytes(const std::string& B);
  TEmfRecordBuilder& Zeros(size_t Count);
  TEmfRecordBuilder& Pad4();
  size_t Length() const { return Data_.size(); }
  // Overwrites a 32-bit field already written.
  void Patch(size_t Offset, uint32_t V);
  // The finished record (size filled in, padded).
  std::string Finish();

 private:
  std::string Data_;
};

class TEmfWriter {
 public:
  void Add(TEmfRecordBuilder& Record);
  void AddRaw(const std::string& Record);
  uint32_t RecordCount() const { return Count_; }
  // A point to go back to, dropping every record added after it (a picture that fails
  // half-way leaves nothing of itself).
  struct TMark {
    size_t Size = 0;
    uint32_t Count = 0;
  };
  TMark Mark() const { return {Body_.size(), Count_}; }
  void RollBack(const TMark& M) {
    Body_.resize(M.Size);
    Count_ = M.Count;
  }

  // Header + records + EOF. Bounds inclusive device pixels (nothing drawn: 0, 0, -1, -1),
  // Frame inclusive 0.01 mm.
  // DeviceMicrometers is the precise form of the millimetres (0, 0: derived from them).
  std::string Finish(const TRect& Bounds, const TRect& Frame, uint16_t Handles, TSize DevicePixels,
                     TSize DeviceMillimeters, TSize DeviceMicrometers = {}) const;

 private:
  std::string Body_;
  uint32_t Count_ = 0;
};

}  // namespace quillamy
