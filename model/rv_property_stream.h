// The self-describing property stream that carries style collections: every property is its
// name, a type byte and a value, so a reader can skip what it does not know.
//
//   collection := 14 { 1 object-body } 0         (the stream of a style collection is one)
//   object     := 15 object-body
//   object-body:= { property } 0
//   property   := name-length (1..255) name type-byte value
//   values     := int 2: 4 bytes | bool 3: 1 byte (0 or 1) | string 6: 4-byte length, bytes |
//                 binary 10: 4-byte length, bytes | set 11: 8 bytes (bit = ordinal) |
//                 collection 14 | object 15
// All numbers are little-endian; int is signed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillamy {

class TStream;

enum TRVPropType : uint8_t {
  rvptInt = 2,
  rvptBool = 3,
  rvptString = 6,
  rvptBinary = 10,
  rvptSet = 11,
  rvptCollection = 14,
  rvptObject = 15
};

// Writes through the stream given; callers keep the begin/end calls balanced.
class TRVPropertyWriter {
 public:
  explicit TRVPropertyWriter(TStream& Stream) : S(Stream) {}

  void Int(const char* Name, int32_t Value);
  // Only when Value differs from Default.
  void Int(const char* Name, int32_t Value, int32_t Default) {
    if (Value != Default) Int(Name, Value);
  }
  void Bool(const char* Name, bool Value);
  void Bool(const char* Name, bool Value, bool Default) {
    if (Value != Default) Bool(Name, Value);
  }
  void String(const char* Name, const std::string& Value);
  void Binary(const char* Name, const std::string& Value);
  void Set(const char* Name, uint64_t Value);
  void Set(const char* Name, uint64_t Value, uint64_t Default) {
    if (Value != Default) Set(Name, Value);
  }

  // The top-level collection: its type byte, then items.
  void BeginStream() { Byte(rvptCollection); }
  void EndStream() { Byte(0); }
  // A collection or object property inside an object.
  void BeginCollection(const char* Name);
  void EndCollection() { Byte(0); }
  void BeginItem() { Byte(1); }
  void EndItem() { Byte(0); }
  void BeginObject(const char* Name);
  void EndObject() { Byte(0); }

 private:
  void Byte(uint8_t B);
  void Header(const char* Name, TRVPropType Type);
  void U32(uint32_t V);
  TStream& S;
};

// Reads a stream held in memory. Malformed data (a truncated value, an unknown type byte,
// a length beyond the data, nesting deeper than MaxDepth, more than MaxObjects objects in all)
// raises EReadError; a property of a known name with an unexpected type or value is the
// caller's to skip (Skip), which marks the stream as having had unknown properties.
class TRVPropertyReader {
 public:
  static constexpr int MaxDepth = 16;
  static constexpr int MaxObjects = 200000;

  TRVPropertyReader(const char* Data, size_t Size) : D(Data), N(Size) {}

  // The collection marker that starts a stream.
  void BeginStream();
  // Inside a collection: true when an item follows (its properties come next), false at the
  // collection's end.
  bool NextItem();
  // Inside an object or item: true with the next property's name and type, false at the end.
  bool NextProperty(std::string& Name, TRVPropType& Type);
  // Value readers for the property just announced; each checks the type first and skips a
  // value of another type (answering false).
  bool Int(TRVPropType Type, int32_t& Value);
  bool Bool(TRVPropType Type, bool& Value);
  bool String(TRVPropType Type, std::string& Value) { return Bytes(Type, rvptString, Value); }
  bool Binary(TRVPropType Type, std::string& Value) { return Bytes(Type, rvptBinary, Value); }
  bool Set(TRVPropType Type, uint64_t& Value);
  // For a nested collection or object: true when the type matches (read on with NextItem or
  // NextProperty); else the value is skipped.
  bool Enter(TRVPropType Type, TRVPropType Expected);
  // Skips the value of the property just announced and records an unknown property.
  void Skip(TRVPropType Type);

  // Records a known property whose value could not be used.
  void Fault() { Unknown_ = true; }
  bool HadUnknown() const { return Unknown_; }
  size_t Position() const { return P; }
  bool AtEnd() const { return P >= N; }

 private:
  uint8_t Byte();
  uint32_t U32();
  bool Bytes(TRVPropType Type, TRVPropType Expected, std::string& Value);
  void Need(size_t Count) const;
  void SkipValue(TRVPropType Type, int Depth);
  void CountObject();

  const char* D;
  size_t N;
  size_t P = 0;
  int Depth_ = 0;
  int Objects_ = 0;
  bool Unknown_ = false;
};

}  // namespace quillamy
