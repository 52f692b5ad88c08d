// The binary component stream that carries a table inside its RVF record: the signature
// "TPF0", a component (class name, component name, properties as name and typed value, an
// end marker), with lists and nested components as property values.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

enum TRVValueType : uint8_t {
  rvvaNull = 0,  // end of a list or of a component's properties
  rvvaList = 1,
  rvvaInt32 = 3,
  rvvaString = 6,
  rvvaFalse = 8,
  rvvaTrue = 9,
  rvvaBinary = 10,
  rvvaComponent = 16
};

class TRVComponentWriter {
 public:
  void Signature() { Out += "TPF0"; }
  // Class name and (empty) component name; properties follow, then EndComponent.
  void BeginComponent(const std::string& ClassName);
  void EndComponent() { Out += '\0'; }
  void PropName(const std::string& Name) { ShortString(Name); }
  void Int(int32_t Value);
  void Bool(bool Value) { Out += static_cast<char>(Value ? rvvaTrue : rvvaFalse); }
  void String(const std::string& Value) { LengthPrefixed(rvvaString, Value); }
  void Binary(const std::string& Bytes) { LengthPrefixed(rvvaBinary, Bytes); }
  void ListBegin() { Out += static_cast<char>(rvvaList); }
  void ListEnd() { Out += '\0'; }
  // A component as a value (inside a list).
  void NestedComponent(const std::string& ClassName) {
    Out += static_cast<char>(rvvaComponent);
    BeginComponent(ClassName);
  }

  std::string Out;

 private:
  void ShortString(const std::string& S);
  void LengthPrefixed(TRVValueType Type, const std::string& Bytes);
};

// Every read checks the bytes that remain and raises EReadError ("Stream read error", or
// Message where a value of the wrong kind is met).
class TRVComponentReader {
 public:
  explicit TRVComponentReader(const std::string& Bytes) : B_(Bytes) {}
  void Signature();
  // Reads the class name (which must be ClassName) and the component name.
  void BeginComponent(const std::string& ClassName);
  // The next property's name, or empty at the end of the component's properties (consumed).
  std::string NextPropName();
  int32_t Int();
  bool Bool();
  std::string String() { return LengthPrefixed(rvvaString); }
  std::string Binary() { return LengthPrefixed(rvvaBinary); }
  void ListBegin() { Expect(rvvaList); }
  bool AtListEnd() { return Peek() == rvvaNull; }
  void ListEnd() { Expect(rvvaNull); }
  void NestedComponent(const std::string& ClassName) {
    Expect(rvvaComponent);
    BeginComponent(ClassName);
  }
  size_t Remaining() const { return B_.size() - P_; }
  bool AtEnd() const { return P_ == B_.size(); }

 private:
  const std::string& B_;
  size_t P_ = 0;
  uint8_t Peek();
  uint8_t Byte();
  void Expect(TRVValueType Type);
  std::string ShortString();
  std::string LengthPrefixed(TRVValueType Type);
};

// 4-byte little-endian length and the bytes, inside a value.
std::string RVFLengthPrefixedBlock(const std::string& Bytes);
// Reads such a block at P of Bytes (the length checked against what remains).
std::string RVFReadLengthPrefixedBlock(const std::string& Bytes, size_t& P);

}  // namespace quillamy
