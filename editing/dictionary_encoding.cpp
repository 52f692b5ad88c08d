/*
 * Converts words between UTF-16 and a dictionary's byte encoding with an ICU converter opened for
 * each call, and reports a failed encoding rather than altering the word.
 */
#include "editing/dictionary_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <fstream>
#include <memory>

namespace quillamy {

namespace {
struct TConverterCloser {
  void operator()(UConverter* C) const { ucnv_close(C); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

TConverter OpenConverter(const std::string& Encoding) {
  UErrorCode E = U_ZERO_ERROR;
  // An empty name is replaced here because ICU would take it as a request for its default
  // converter.
  TConverter C(ucnv_open(Encoding.empty() ? "ISO-8859-1" : Encoding.c_str(), &E));
  if (U_FAILURE(E)) return nullptr;
  return C;
}
}  // namespace

bool EncodeForDictionary(const std::string& Encoding, const std::u16string& Word, std::string& Out) {
  Out.clear();
  TConverter C = OpenConverter(Encoding);
  if (!C) return false;
  UErrorCode E = U_ZERO_ERROR;
  // The default callback would write a substitution character; stopping makes an unencodable
  // letter an error, so no altered word is passed on.
  ucnv_setFromUCallBack(C.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &E);
  if (U_FAILURE(E)) return false;
  // The first pass only measures. With no buffer an overflow error is the expected answer, and it
  // must be reset because ICU functions do nothing when entered with a failure code.
  const int32_t Len = ucnv_fromUChars(C.get(), nullptr, 0, Word.data(), static_cast<int32_t>(Word.size()), &E);
  if (E != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(E)) return false;
  E = U_ZERO_ERROR;
  Out.resize(static_cast<size_t>(Len));
  ucnv_fromUChars(C.get(), Out.data(), Len, Word.data(), static_cast<int32_t>(Word.size()), &E);
  return U_SUCCESS(E) || E == U_STRING_NOT_TERMINATED_WARNING;
}

std::u16string DecodeFromDictionary(const std::string& Encoding, const std::string& Text) {
  TConverter C = OpenConverter(Encoding);
  if (!C) return {};
  UErrorCode E = U_ZERO_ERROR;
  std::u16string Out(Text.size() * 2 + 1, u'\0');
  const int32_t Len = ucnv_toUChars(C.get(), Out.data(), static_cast<int32_t>(Out.size()), Text.data(),
                                    static_cast<int32_t>(Text.size()), &E);
  if (U_FAILURE(E)) return {};
  Out.resize(static_cast<size_t>(Len));
  return Out;
}

bool DictionaryFileReadable(const std::filesystem::path& File) {
  std::ifstream F(File, std::ios::binary);
  return F.good();
}

}  // namespace quillamy
