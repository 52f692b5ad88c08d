// The message formatter with hostile formats and arguments: it must format or raise
// EConvertError, nothing else, in both the 8-bit and the wide form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"

namespace {

// Input layout: one byte with the argument count (low 3 bits); per argument one kind byte
// (even: integer from 8 bytes, odd: string of up to 255 bytes after a length byte); the rest
// is the format.
struct TReader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
  std::string Bytes(size_t Count) {
    Count = std::min(Count, Size - Pos);
    std::string S(reinterpret_cast<const char*>(Data + Pos), Count);
    Pos += Count;
    return S;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quillamy;
  TReader R{Data, Size};
  std::vector<TFormatArg> Args;
  std::vector<TWideFormatArg> WideArgs;
  const int Count = R.Byte() & 7;
  for (int I = 0; I < Count; ++I) {
    if ((R.Byte() & 1) == 0) {
      int64_t V = 0;
      const std::string B = R.Bytes(sizeof V);
      std::memcpy(&V, B.data(), B.size());
      Args.emplace_back(V);
      WideArgs.emplace_back(V);
    } else {
      const std::string S = R.Bytes(R.Byte());
      Args.emplace_back(S);
      WideArgs.emplace_back(std::u16string(S.begin(), S.end()));
    }
  }
  const std::string Fmt = R.Bytes(Size);
  try {
    const std::string Out = Format(Fmt, Args);
    // Each directive adds at most its width or its argument: the output stays bounded.
    if (Out.size() > Fmt.size() * (MaxFormatWidth + 256 + 20)) __builtin_trap();
  } catch (const EConvertError&) {
  }
  std::u16string WideFmt;
  for (size_t I = 0; I + 1 < Fmt.size(); I += 2)
    WideFmt.push_back(static_cast<char16_t>(static_cast<uint8_t>(Fmt[I]) | (static_cast<uint8_t>(Fmt[I + 1]) << 8)));
  try {
    FormatW(WideFmt, WideArgs);
  } catch (const EConvertError&) {
  }
  return 0;
}
