/*
 * Turns typed values into bytes and back: the writer appends to Out, a name as a one-byte length
 * with its characters and a value as a tag byte with whatever payload it has. The reader moves one
 * position forward through a string it holds by reference, so that string must outlive it. Reads
 * have to follow the order of the writes, because a tag other than the expected one raises
 * EReadError.
 */
#include "tables/rv_component_stream.h"

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {
const char* const errRead = "Stream read error";

// The lowest byte goes first on any machine, so 258 is written as 02 01 00 00.
void PutLength(std::string& Out, uint32_t L) {
  for (int I = 0; I < 4; ++I) Out += static_cast<char>((L >> (8 * I)) & 0xFF);
}

uint32_t GetLength(const std::string& B, size_t& P) {
  // P may not lie beyond the end of B: the sizes are unsigned, and the difference would wrap to a
  // huge number.
  if (B.size() - P < 4) throw EReadError(errRead);
  uint32_t L = 0;
  for (int I = 0; I < 4; ++I)
    L |= static_cast<uint32_t>(static_cast<uint8_t>(B[P + static_cast<size_t>(I)])) << (8 * I);
  P += 4;
  return L;
}
}  // namespace

void TRVComponentWriter::ShortString(const std::string& S) {
  // The length has a single byte; 256 would be stored as 0.
  if (S.size() > 255) throw EWriteError("Stream write error");
  Out += static_cast<char>(S.size());
  Out += S;
}

void TRVComponentWriter::BeginComponent(const std::string& ClassName) {
  ShortString(ClassName);
  ShortString(std::string());
}

void TRVComponentWriter::Int(int32_t Value) {
  Out += static_cast<char>(rvvaInt32);
  PutLength(Out, static_cast<uint32_t>(Value));
}

void TRVComponentWriter::LengthPrefixed(TRVValueType Type, const std::string& Bytes) {
  if (Bytes.size() > UINT32_MAX) throw EWriteError("Stream write error");
  Out += static_cast<char>(Type);
  PutLength(Out, static_cast<uint32_t>(Bytes.size()));
  Out += Bytes;
}

uint8_t TRVComponentReader::Peek() {
  if (P_ >= B_.size()) throw EReadError(errRead);
  return static_cast<uint8_t>(B_[P_]);
}

uint8_t TRVComponentReader::Byte() {
  const uint8_t V = Peek();
  ++P_;
  return V;
}

// The tag is consumed even when it is the wrong one, so a failed read cannot be repeated from the
// same place.
void TRVComponentReader::Expect(TRVValueType Type) {
  if (Byte() != Type) throw EReadError("Invalid property value");
}

std::string TRVComponentReader::ShortString() {
  const size_t L = Byte();
  if (B_.size() - P_ < L) throw EReadError(errRead);
  std::string S = B_.substr(P_, L);
  P_ += L;
  return S;
}

void TRVComponentReader::Signature() {
  if (B_.size() - P_ < 4 || B_.compare(P_, 4, "TPF0") != 0) throw EReadError("Invalid stream format");
  P_ += 4;
}

void TRVComponentReader::BeginComponent(const std::string& ClassName) {
  if (ShortString() != ClassName) throw EReadError("Invalid stream format");
  // The component name is read only to step over it.
  ShortString();
}

std::string TRVComponentReader::NextPropName() {
  std::string Name = ShortString();
  return Name;
}

int32_t TRVComponentReader::Int() {
  Expect(rvvaInt32);
  return static_cast<int32_t>(GetLength(B_, P_));
}

bool TRVComponentReader::Bool() {
  const uint8_t V = Byte();
  if (V != rvvaTrue && V != rvvaFalse) throw EReadError("Invalid property value");
  return V == rvvaTrue;
}

std::string TRVComponentReader::LengthPrefixed(TRVValueType Type) {
  Expect(Type);
  const uint32_t L = GetLength(B_, P_);
  if (B_.size() - P_ < L) throw EReadError(errRead);
  std::string S = B_.substr(P_, L);
  P_ += L;
  return S;
}

std::string RVFLengthPrefixedBlock(const std::string& Bytes) {
  std::string Out;
  PutLength(Out, static_cast<uint32_t>(Bytes.size()));
  return Out + Bytes;
}

std::string RVFReadLengthPrefixedBlock(const std::string& Bytes, size_t& P) {
  const uint32_t L = GetLength(Bytes, P);
  if (Bytes.size() - P < L) throw EReadError(errRead);
  std::string S = Bytes.substr(P, L);
  P += L;
  return S;
}

}  // namespace quillamy
