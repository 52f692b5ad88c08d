/*
 * Reads decimal and '$' integers, and pairs of hexadecimal digits. TryStrToInt takes off the sign
 * and the '$' itself and leaves the digits to TryParseNumber; StrToInt wraps it and turns a
 * failure into an exception. HexToBytes spots a bad character by the -1 of HexDigitValue.
 */
#include "platform/base/int_text.h"

#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"

namespace quillamy {

std::optional<int32_t> TryStrToInt(std::string_view Text) {
  const char* B = Text.data();
  const char* E = B + Text.size();
  const bool Negative = B < E && *B == '-';
  if (Negative) ++B;
  const bool Hex = B < E && *B == '$';
  if (Hex) ++B;
  // Unsigned, so that no second sign is taken.
  const std::optional<uint64_t> Digits =
      TryParseNumber<uint64_t>(std::string_view(B, static_cast<size_t>(E - B)), Hex ? 16 : 10);
  if (!Digits) return std::nullopt;
  int64_t Value = 0;
  if (Hex) {
    if (*Digits > UINT32_MAX) return std::nullopt;
    Value = static_cast<int32_t>(static_cast<uint32_t>(*Digits));
  } else {
    // One more than INT32_MAX passes here because the sign is not applied yet: "-2147483648" needs
    // it.
    if (*Digits > uint64_t{INT32_MAX} + 1) return std::nullopt;
    Value = static_cast<int64_t>(*Digits);
  }
  if (Negative) Value = -Value;
  // Catches what the sign decides: "2147483648" without a minus, and "-$80000000", whose pattern
  // is INT32_MIN and negates to 2147483648.
  if (Value < INT32_MIN || Value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(Value);
}

int32_t StrToInt(const std::string& Text) {
  const std::optional<int32_t> Value = TryStrToInt(Text);
  if (!Value) throw EInput<EConvertError>(Format("'%s' is not a valid integer value", {Text}));
  return *Value;
}

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool HexToBytes(std::string_view Hex, std::string& Bytes) {
  Bytes.clear();
  if (Hex.size() % 2 != 0) return false;
  Bytes.reserve(Hex.size() / 2);
  for (size_t I = 0; I < Hex.size(); I += 2) {
    const int H = HexDigitValue(Hex[I]), L = HexDigitValue(Hex[I + 1]);
    if (H < 0 || L < 0) {
      Bytes.clear();
      return false;
    }
    Bytes.push_back(static_cast<char>((H << 4) | L));
  }
  return true;
}

}  // namespace quillamy
