/*
 * Encodes and decodes named, typed properties. The writer sends each header and value directly to
 * its stream, while the reader moves a single position through a memory block and checks the
 * remaining length before every step. Reading is driven by the caller: NextItem and NextProperty
 * announce what follows, and the announced value must then be read, entered or skipped before the
 * next call, or its bytes would be taken for a name. The reader also tracks nesting depth and a
 * total object count, which bound the work malformed data can cause.
 */
#include "model/rv_property_stream.h"

#include <cstring>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

namespace quillamy {

void TRVPropertyWriter::Byte(uint8_t B) { S.WriteBuffer(&B, 1); }

// Shifts fix the byte order whatever the machine: 0x12345678 is written as 78 56 34 12.
void TRVPropertyWriter::U32(uint32_t V) {
  const uint8_t B[4] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
                        static_cast<uint8_t>(V >> 24)};
  S.WriteBuffer(B, 4);
}

void TRVPropertyWriter::Header(const char* Name, TRVPropType Type) {
  const size_t L = std::strlen(Name);
  // The length takes one byte, and a length of 0 is the mark that ends an object, so neither an
  // empty name nor one over 255 bytes can be represented.
  if (L == 0 || L > 255) throw EWriteError(SWriteError);
  Byte(static_cast<uint8_t>(L));
  S.WriteBuffer(Name, static_cast<int64_t>(L));
  Byte(Type);
}

void TRVPropertyWriter::Int(const char* Name, int32_t Value) {
  Header(Name, rvptInt);
  U32(static_cast<uint32_t>(Value));
}

void TRVPropertyWriter::Bool(const char* Name, bool Value) {
  Header(Name, rvptBool);
  Byte(Value ? 1 : 0);
}

void TRVPropertyWriter::String(const char* Name, const std::string& Value) {
  // Checked before the header goes out, so a value that is too long leaves nothing half-written in
  // the stream.
  if (Value.size() > 0x7FFFFFFF) throw EWriteError(SWriteError);
  Header(Name, rvptString);
  U32(static_cast<uint32_t>(Value.size()));
  S.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

void TRVPropertyWriter::Binary(const char* Name, const std::string& Value) {
  if (Value.size() > 0x7FFFFFFF) throw EWriteError(SWriteError);
  Header(Name, rvptBinary);
  U32(static_cast<uint32_t>(Value.size()));
  S.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

// The low word goes first, so the eight bytes form one little-endian number. Ordinal 35 ends up as
// bit 3 of the second word.
void TRVPropertyWriter::Set(const char* Name, uint64_t Value) {
  Header(Name, rvptSet);
  U32(static_cast<uint32_t>(Value));
  U32(static_cast<uint32_t>(Value >> 32));
}

void TRVPropertyWriter::BeginCollection(const char* Name) { Header(Name, rvptCollection); }

void TRVPropertyWriter::BeginObject(const char* Name) { Header(Name, rvptObject); }

// ---------------------------------------------------------------------------------------------

void TRVPropertyReader::Need(size_t Count) const {
  // P never passes N, because it only advances after this check, so the subtraction cannot wrap.
  // Testing P + Count > N instead could overflow.
  if (Count > N - P) throw EReadError(SReadError);
}

uint8_t TRVPropertyReader::Byte() {
  Need(1);
  return static_cast<uint8_t>(D[P++]);
}

uint32_t TRVPropertyReader::U32() {
  Need(4);
  uint32_t V = 0;
  for (int I = 3; I >= 0; --I) V = (V << 8) | static_cast<uint8_t>(D[P + static_cast<size_t>(I)]);
  P += 4;
  return V;
}

// The count covers the whole stream and never goes down, unlike the depth.
void TRVPropertyReader::CountObject() {
  if (++Objects_ > MaxObjects) throw EReadError(SReadError);
}

// The outer collection counts as level 1. An item in it raises the depth to 2, the end of its
// properties brings it back to 1, and the end of the collection to 0.
void TRVPropertyReader::BeginStream() {
  if (Byte() != rvptCollection) throw EReadError(SReadError);
  Depth_ = 1;
}

bool TRVPropertyReader::NextItem() {
  const uint8_t B = Byte();
  if (B == 0) {
    --Depth_;
    return false;
  }
  if (B != 1 || Depth_ + 1 > MaxDepth) throw EReadError(SReadError);
  CountObject();
  ++Depth_;
  return true;
}

// The end mark closes the level that NextItem or Enter opened, so the caller has no closing call
// to make. Name and Type are left as they were when the answer is false.
bool TRVPropertyReader::NextProperty(std::string& Name, TRVPropType& Type) {
  const uint8_t L = Byte();
  if (L == 0) {
    --Depth_;
    return false;
  }
  Need(L);
  Name.assign(D + P, L);
  P += L;
  const uint8_t T = Byte();
  switch (T) {
    case rvptInt:
    case rvptBool:
    case rvptString:
    case rvptBinary:
    case rvptSet:
    case rvptCollection:
    case rvptObject:
      Type = static_cast<TRVPropType>(T);
      return true;
    default:
      // An unknown type has no known length: nothing after it can be trusted.
      throw EReadError(SReadError);
  }
}

// Walks over a value without storing it, calling itself for nested content. The level is passed as
// a parameter, so Depth_ is unchanged afterwards, and the limit bounds the recursion.
void TRVPropertyReader::SkipValue(TRVPropType Type, int Depth) {
  if (Depth > MaxDepth) throw EReadError(SReadError);
  switch (Type) {
    case rvptInt:
      Need(4);
      P += 4;
      return;
    case rvptBool:
      Need(1);
      P += 1;
      return;
    case rvptSet:
      Need(8);
      P += 8;
      return;
    case rvptString:
    case rvptBinary: {
      const uint32_t L = U32();
      Need(L);
      P += L;
      return;
    }
    case rvptCollection:
      for (;;) {
        const uint8_t B = Byte();
        if (B == 0) return;
        if (B != 1) throw EReadError(SReadError);
        CountObject();
        // An item has the same body as an object and differs only in its leading byte, already
        // consumed here.
        SkipValue(rvptObject, Depth + 1);
      }
    case rvptObject:
      for (;;) {
        const uint8_t L = Byte();
        if (L == 0) return;
        Need(L);
        P += L;
        const uint8_t T = Byte();
        if (T != rvptInt && T != rvptBool && T != rvptString && T != rvptBinary && T != rvptSet &&
            T != rvptCollection && T != rvptObject)
          throw EReadError(SReadError);
        SkipValue(static_cast<TRVPropType>(T), Depth + 1);
      }
  }
  // Reached only for a Type outside the cases above, as each of them returns or throws.
  throw EReadError(SReadError);
}

// Starts from the current depth, so levels already open count towards the limit.
void TRVPropertyReader::Skip(TRVPropType Type) {
  Unknown_ = true;
  SkipValue(Type, Depth_);
}

// On a mismatch Value is not touched, so a default set by the caller survives.
bool TRVPropertyReader::Int(TRVPropType Type, int32_t& Value) {
  if (Type != rvptInt) {
    Skip(Type);
    return false;
  }
  Value = static_cast<int32_t>(U32());
  return true;
}

bool TRVPropertyReader::Bool(TRVPropType Type, bool& Value) {
  if (Type != rvptBool) {
    Skip(Type);
    return false;
  }
  // The byte is consumed even when it is neither 0 nor 1, which leaves the position at the next
  // property.
  const uint8_t B = Byte();
  if (B > 1) {
    Unknown_ = true;
    return false;
  }
  Value = B == 1;
  return true;
}

bool TRVPropertyReader::Bytes(TRVPropType Type, TRVPropType Expected, std::string& Value) {
  if (Type != Expected) {
    Skip(Type);
    return false;
  }
  const uint32_t L = U32();
  // Checked before the copy, so a false length raises an error instead of causing a huge
  // allocation.
  Need(L);
  Value.assign(D + P, L);
  P += L;
  return true;
}

bool TRVPropertyReader::Set(TRVPropType Type, uint64_t& Value) {
  if (Type != rvptSet) {
    Skip(Type);
    return false;
  }
  // Two separate statements guarantee that the low word is read first; within one expression the
  // order of the calls would not be fixed.
  const uint64_t Lo = U32();
  const uint64_t Hi = U32();
  Value = Lo | (Hi << 32);
  return true;
}

bool TRVPropertyReader::Enter(TRVPropType Type, TRVPropType Expected) {
  if (Type != Expected) {
    Skip(Type);
    return false;
  }
  if (Depth_ + 1 > MaxDepth) throw EReadError(SReadError);
  // A collection is not counted itself; its items are, one by one, in NextItem.
  if (Type == rvptObject) CountObject();
  ++Depth_;
  return true;
}

}  // namespace quillamy
