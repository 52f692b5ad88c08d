// Builds an EMF record stream: records appended one by one (each padded to four bytes),
// then the header and EOF records put around them. Values are little-endian as the format
// wants them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

class TEmfWriter;

class TEmfRecordBuilder {
 public:
  // A record of its own, handed over by Finish. Most records are short; text records ask for
  // their whole size up front.
  explicit TEmfRecordBuilder(uint32_t Type, size_t Expected = 64);
  // A record written straight onto the end of Writer's stream (no copy of its bytes): Writer.Add
  // completes it, and one never added is taken off again when the builder goes. One such record
  // at a time per writer.
  TEmfRecordBuilder(TEmfWriter& Writer, uint32_t Type, size_t Expected = 64);
  ~TEmfRecordBuilder();
  TEmfRecordBuilder(const TEmfRecordBuilder&) = delete;
  TEmfRecordBuilder& operator=(const TEmfRecordBuilder&) = delete;

  TEmfRecordBuilder& U32(uint32_t V) {
    Put32(Room(4), V);
    return *this;
  }
  TEmfRecordBuilder& I32(int32_t V) { return U32(static_cast<uint32_t>(V)); }
  TEmfRecordBuilder& U16(uint16_t V) {
    char* B = Room(2);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(B, &V, 2);
    } else {
      B[0] = static_cast<char>(V & 0xFF);
      B[1] = static_cast<char>(V >> 8);
    }
    return *this;
  }
  TEmfRecordBuilder& U8(uint8_t V) {
    *Room(1) = static_cast<char>(V);
    return *this;
  }
  TEmfRecordBuilder& F32(float V) {
    uint32_t U;
    std::memcpy(&U, &V, 4);
    return U32(U);
  }
  TEmfRecordBuilder& Point(TPoint P) { return Pair(P.X, P.Y); }
  TEmfRecordBuilder& Size(TSize S) { return Pair(S.cx, S.cy); }
  TEmfRecordBuilder& Rect(const TRect& R) {
    char* B = Room(16);
    Put32(B, static_cast<uint32_t>(R.Left));
    Put32(B + 4, static_cast<uint32_t>(R.Top));
    Put32(B + 8, static_cast<uint32_t>(R.Right));
    Put32(B + 12, static_cast<uint32_t>(R.Bottom));
    return *this;
  }
  TEmfRecordBuilder& XForm(const TXForm& X) {
    return F32(X.eM11).F32(X.eM12).F32(X.eM21).F32(X.eM22).F32(X.eDx).F32(X.eDy);
  }
  // A record's fixed fields in one piece (a text record's, written for every text drawn).
  template <size_t Count>
  TEmfRecordBuilder& U32s(const std::array<uint32_t, Count>& Values) {
    char* B = Room(4 * Count);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(B, Values.data(), 4 * Count);
    } else {
      for (size_t I = 0; I < Count; ++I) Put32(B + 4 * I, Values[I]);
    }
    return *this;
  }
  // Arrays of values (a text's characters, its advances) in one piece.
  TEmfRecordBuilder& U16Array(const char16_t* Values, size_t Count);
  TEmfRecordBuilder& I32Array(const int32_t* Values, size_t Count);
  TEmfRecordBuilder& Bytes(const std::string& B);
  TEmfRecordBuilder& Zeros(size_t Count);
  TEmfRecordBuilder& Pad4();
  size_t Length() const { return End_ - Start_; }
  // Overwrites a 32-bit field already written.
  void Patch(size_t Offset, uint32_t V) { Put32(Out_->data() + Start_ + Offset, V); }
  // The finished record (size filled in, padded); a record of its own only.
  std::string Finish();

 private:
  friend class TEmfWriter;
  // One store where the machine is little-endian (byte by byte, the stores were not merged).
  static void Put32(char* B, uint32_t V) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(B, &V, 4);
    } else {
      B[0] = static_cast<char>(V & 0xFF);
      B[1] = static_cast<char>((V >> 8) & 0xFF);
      B[2] = static_cast<char>((V >> 16) & 0xFF);
      B[3] = static_cast<char>(V >> 24);
    }
  }
  TEmfRecordBuilder& Pair(int32_t A, int32_t B) {
    char* P = Room(8);
    Put32(P, static_cast<uint32_t>(A));
    Put32(P + 4, static_cast<uint32_t>(B));
    return *this;
  }
  // Count bytes at the end of the record to write into. The stream is grown ahead of the
  // writing (by the expected size, then in steps); when the record is done the writer's end
  // moves to End_ and what lies beyond stays as room for the next, so that most values are a
  // plain store.
  char* Room(size_t Count) {
    if (Out_->size() - End_ < Count) Grow(Count);
    char* P = Out_->data() + End_;
    End_ += Count;
    return P;
  }
  void Grow(size_t Count);
  // Pads the record to four bytes and fills in its size field.
  void Complete() {
    if (const size_t Pad = (4 - Length() % 4) % 4) Zeros(Pad);
    Patch(4, static_cast<uint32_t>(Length()));
  }
  [[noreturn]] static void AlreadyOpen();

  std::string Own_;
  std::string* Out_;
  size_t Start_ = 0;
  size_t End_ = 0;                // where the record's next byte goes
  TEmfWriter* Writer_ = nullptr;  // set while the record is open on a writer's stream
};

class TEmfWriter {
 public:
  TEmfWriter();
  // Completes Record: one written on this writer's stream stays where it is, any other is
  // appended.
  void Add(TEmfRecordBuilder& Record) {
    if (Record.Writer_ != this) return AddApart(Record);
    Record.Complete();
    Used_ = Record.End_;
    Record.Writer_ = nullptr;
    Open_ = false;
    ++Count_;
  }
  void AddRaw(const std::string& Record);
  // Writes into Buffer's memory from now on (its contents dropped) when it holds more than
  // the writer's own; only before the first record.
  void Reuse(std::string Buffer);
  // The writer's memory handed out while it holds no record (empty otherwise).
  std::string TakeUnused();
  // Test seam: the tests read state that the program keeps for its own use.
  uint32_t RecordCount() const { return Count_; }
  // A point to go back to, dropping every record added after it (a picture that fails
  // half-way leaves nothing of itself).
  struct TMark {
    size_t Size = 0;
    uint32_t Count = 0;
  };
  TMark Mark() const { return {Used_, Count_}; }
  void RollBack(const TMark& M) {
    Used_ = M.Size;
    Count_ = M.Count;
  }

  // Header + records + EOF, the records' bytes handed over as they lie (the header was kept
  // free in front of them); the writer starts over empty. Bounds inclusive device pixels
  // (nothing drawn: 0, 0, -1, -1), Frame inclusive 0.01 mm.
  // DeviceMicrometers is the precise form of the millimetres (0, 0: derived from them).
  std::string Finish(const TRect& Bounds, const TRect& Frame, uint16_t Handles, TSize DevicePixels,
                     TSize DeviceMillimeters, TSize DeviceMicrometers = {});

 private:
  friend class TEmfRecordBuilder;
  // Add for a record of its own (or, wrongly, another writer's).
  void AddApart(TEmfRecordBuilder& Record);
  std::string Body_;  // the header's room, then the records; room for more after Used_
  size_t Used_ = 0;
  uint32_t Count_ = 0;
  bool Open_ = false;  // a record is being written onto Body_
};

// Every record a page draws is opened and closed on its writer's stream: both inline.
inline TEmfRecordBuilder::TEmfRecordBuilder(TEmfWriter& Writer, uint32_t Type, size_t Expected) : Out_(&Writer.Body_) {
  // Two records growing on one stream would interleave their bytes.
  if (Writer.Open_) AlreadyOpen();
  Writer.Open_ = true;
  Writer_ = &Writer;
  Start_ = End_ = Writer.Used_;
  // The stream keeps room after its records, so most records need no growing at all.
  if (Out_->size() - Start_ < Expected) Grow(Expected);
  Pair(static_cast<int32_t>(Type), 0);
}

inline TEmfRecordBuilder::~TEmfRecordBuilder() {
  if (Writer_) Writer_->Open_ = false;  // the bytes written lie beyond the stream's end
}

}  // namespace quillamy
