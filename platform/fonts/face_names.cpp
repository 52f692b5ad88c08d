#include "platform/fonts/face_names.h"

#include "platform/base/code_pages.h"
#include "platform/fonts/log_font.h"

namespace quillamy {

namespace {
bool IsAscii(const std::string& S) {
  for (unsigned char C : S)
    if (C >= 0x80) return false;
  return true;
}
}  // namespace

std::u16string FaceNameToUnicode(const std::string& Name) {
  if (IsAscii(Name)) return std::u16string(Name.begin(), Name.end());
  return CodePageToUnicode(Name, CP_ACP);
}

std::string FaceNameToBytes(const std::u16string& Name) {
  bool Ascii = true;
  for (char16_t C : Name) Ascii = Ascii && C < 0x80;
  if (Ascii) return std::string(Name.begin(), Name.end());
  return UnicodeToCodePage(Name, CP_ACP);
}

bool SameFaceName(const std::u16string& A, const std::u16string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char16_t X = A[I], Y = B[I];
    if (X >= u'a' && X <= u'z') X = static_cast<char16_t>(X - 32);
    if (Y >= u'a' && Y <= u'z') Y = static_cast<char16_t>(Y - 32);
    if (X != Y) return false;
  }
  return true;
}

}  // namespace quillamy

namespace quillamy {

std::u16string DecodeCodePageText(const std::string& Bytes, unsigned CodePage) {
  std::u16string R;
  DecodeCodePageText(Bytes, CodePage, R);
  return R;
}

void DecodeCodePageText(const std::string& Bytes, unsigned CodePage, std::u16string& Out) {
  // ASCII (most text) is the same in every code page: widened and checked in one pass.
  Out.resize(Bytes.size());
  unsigned char Seen = 0;
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const unsigned char B = static_cast<unsigned char>(Bytes[I]);
    Seen |= B;
    Out[I] = B;
  }
  if (Seen >= 0x80) Out = CodePageToUnicode(Bytes, CodePage);
}

std::string EncodeCodePageText(const std::u16string& Text, unsigned CodePage) {
  return UnicodeToCodePage(Text, CodePage);
}

unsigned CodePageOfCharset(int Charset) {
  // Only the symbol charset keeps its bytes as the face's own codes; the default charset (and any
  // other without a code page) reads them in the system code page, which CP_ACP (0) would not say.
  if (Charset == SYMBOL_CHARSET) return 0;
  return ResolveCodePage(CharsetToCodePage(Charset));
}

}  // namespace quillamy
