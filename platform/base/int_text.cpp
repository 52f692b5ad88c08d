#include "platform/base/int_text.h"

#include <charconv>

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"

namespace quillamy {

std::optional<int32_t> TryStrToInt(std::string_view Text) {
  const char* B = Text.data();
  const char* E = B + Text.size();
  const bool Negative = B < E && *B == '-';
  if (Negative) ++B;
  const bool Hex = B < E && *B == '$';
  if (Hex) ++B;
  // Unsigned, so that from_chars itself takes no second sign.
  uint64_t Digits = 0;
  const auto R = std::from_chars(B, E, Digits, Hex ? 16 : 10);
  if (B == E || R.ec != std::errc() || R.ptr != E) return std::nullopt;
  int64_t Value = 0;
  if (Hex) {
    if (Digits > UINT32_MAX) return std::nullopt;
    Value = static_cast<int32_t>(static_cast<uint32_t>(Digits));
  } else {
    if (Digits > uint64_t{INT32_MAX} + 1) return std::nullopt;
    Value = static_cast<int64_t>(Digits);
  }
  if (Negative) Value = -Value;
  if (Value < INT32_MIN || Value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(Value);
}

int32_t StrToInt(const std::string& Text) {
  const std::optional<int32_t> Value = TryStrToInt(Text);
  if (!Value) throw EInput<EConvertError>(Format("'%s' is not a valid integer value", {Text}));
  return *Value;
}

}  // namespace quillamy
