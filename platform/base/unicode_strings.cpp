#include "platform/base/unicode_strings.h"

#include <unicode/ustring.h>

#include <bit>
#include <cstring>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {
constexpr UChar32 ReplacementChar = 0xFFFD;
// ICU counts in int32_t; a boundary string that large is not ours.
constexpr size_t MaxLength = 0x10000000;
}  // namespace

std::u16string Utf8ToUtf16(const std::string& S) {
  if (S.empty()) return {};
  if (S.size() > MaxLength) throw EInput<EConvertError>("Cannot convert UTF-8 text");
  // A UTF-16 result never has more units than the UTF-8 input has bytes.
  std::u16string Result(S.size(), u'\0');
  int32_t Length = 0;
  UErrorCode Error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(Result.data(), static_cast<int32_t>(Result.size()), &Length, S.data(),
                       static_cast<int32_t>(S.size()), ReplacementChar, nullptr, &Error);
  if (U_FAILURE(Error)) throw EInput<EConvertError>("Cannot convert UTF-8 text");
  Result.resize(static_cast<size_t>(Length));
  return Result;
}

std::string Utf16ToUtf8(const std::u16string& S) {
  if (S.empty()) return {};
  if (S.size() > MaxLength) throw EInput<EConvertError>("Cannot convert UTF-16 text");
  // Three bytes per unit is the most any unit (or half a pair) needs.
  std::string Result(S.size() * 3, '\0');
  int32_t Length = 0;
  UErrorCode Error = U_ZERO_ERROR;
  u_strToUTF8WithSub(Result.data(), static_cast<int32_t>(Result.size()), &Length, S.data(),
                     static_cast<int32_t>(S.size()), ReplacementChar, nullptr, &Error);
  if (U_FAILURE(Error)) throw EInput<EConvertError>("Cannot convert UTF-16 text");
  Result.resize(static_cast<size_t>(Length));
  return Result;
}

std::string Utf16ToRawLE(const std::u16string& S) {
  std::string Result;
  if constexpr (std::endian::native == std::endian::little) {
    // Item texts pass through here at every formatting and drawing: one copy.
    Result.resize(S.size() * 2);
    if (!S.empty()) std::memcpy(Result.data(), S.data(), Result.size());
    return Result;
  }
  Result.reserve(S.size() * 2);
  for (char16_t C : S) {
    Result.push_back(static_cast<char>(C & 0xFF));
    Result.push_back(static_cast<char>(C >> 8));
  }
  return Result;
}

std::u16string RawLEToUtf16(const std::string& Bytes) {
  std::u16string Result;
  if constexpr (std::endian::native == std::endian::little) {
    // A trailing odd byte is dropped, as below.
    Result.resize(Bytes.size() / 2);
    if (!Result.empty()) std::memcpy(Result.data(), Bytes.data(), Result.size() * 2);
    return Result;
  }
  Result.reserve(Bytes.size() / 2);
  for (size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const auto Lo = static_cast<unsigned char>(Bytes[I]);
    const auto Hi = static_cast<unsigned char>(Bytes[I + 1]);
    Result.push_back(static_cast<char16_t>(Lo | (Hi << 8)));
  }
  return Result;
}

std::string PercentEncode(const std::string& S, bool (*Keep)(unsigned char)) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string R;
  R.reserve(S.size());
  for (const unsigned char C : S) {
    if (Keep(C)) {
      R += static_cast<char>(C);
    } else {
      R += '%';
      R += Hex[C >> 4];
      R += Hex[C & 15];
    }
  }
  return R;
}

}  // namespace quillamy
