/*
 * Works out which encoding a page's bytes are in and converts them to UTF-8. FindDeclaredCharset
 * only cuts the name out of a meta tag; HtmlCharsetToCodePage turns it into a number, where 0
 * stands for an unknown name as well as a missing one, so both lead to the same guessing from the
 * bytes. Whichever way the encoding is found, the text goes through UTF-16 and ends in DropNul.
 * The functions share no state.
 */
#include "import/html_encoding.h"

#include <algorithm>
#include <string>

#include "import/html_parser.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/number_text.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// The lead byte gives the count N of continuation bytes and the top bits of V, and each
// continuation byte adds six more. Empty and pure ASCII input passes.
bool IsWellFormedUtf8(std::string_view S) {
  size_t I = 0;
  while (I < S.size()) {
    const auto C = static_cast<unsigned char>(S[I]);
    size_t N = 0;
    char32_t V = 0;
    if (C < 0x80) {
      ++I;
      continue;
    }
    // C0 and C1 could only begin overlong forms of values below 0x80, so the range check below
    // needs no two-byte case.
    if (C >= 0xC2 && C <= 0xDF) {
      N = 1;
      V = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
      N = 2;
      V = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      N = 3;
      V = C & 0x07;
    } else {
      return false;
    }
    if (I + N >= S.size()) return false;
    for (size_t K = 1; K <= N; ++K) {
      const auto T = static_cast<unsigned char>(S[I + K]);
      if ((T & 0xC0) != 0x80) return false;
      V = (V << 6) | (T & 0x3F);
    }
    // Rejects overlong forms, values above 0x10FFFF and surrogates: E0 80 80 decodes to 0, which
    // is below 0x800, and ED A0 80 to 0xD800.
    if ((N == 2 && V < 0x800) || (N == 3 && (V < 0x10000 || V > 0x10FFFF)) || (V >= 0xD800 && V <= 0xDFFF))
      return false;
    I += N + 1;
  }
  return true;
}

std::string DropNul(std::string S) {
  S.erase(std::remove(S.begin(), S.end(), '\0'), S.end());
  return S;
}

}  // namespace

unsigned HtmlCharsetToCodePage(std::string_view Name) {
  std::string N = AsciiLower(Name);
  N.erase(std::remove_if(N.begin(), N.end(), [](char C) { return C == ' ' || C == '"' || C == '\''; }), N.end());
  if (N == "utf-8" || N == "utf8") return CP_UTF8;
  // Pages that say Latin-1 or ASCII are read as Windows-1252, its superset.
  if (N == "iso-8859-1" || N == "latin1" || N == "l1" || N == "us-ascii" || N == "ascii") return 1252;
  if (N == "shift_jis" || N == "sjis" || N == "x-sjis" || N == "windows-31j") return 932;
  if (N == "gb2312" || N == "gbk" || N == "x-gbk") return 936;
  if (N == "big5") return 950;
  if (N == "euc-kr" || N == "ks_c_5601-1987") return 949;
  if (N == "tis-620" || N == "windows-874") return 874;
  unsigned Number = 0;
  for (const char* Prefix : {"windows-", "cp", "x-cp", "iso-8859-"}) {
    const std::string_view P(Prefix);
    if (N.compare(0, P.size(), P) != 0) continue;
    const std::string Digits = N.substr(P.size());
    if (Digits.empty() || Digits.size() > 5 ||
        !std::all_of(Digits.begin(), Digits.end(), [](char D) { return D >= '0' && D <= '9'; }))
      return 0;
    Number = TryParseNumber<unsigned>(Digits).value_or(0);
    // The ISO 8859 parts are numbered from 28590, so "iso-8859-2" gives 28592. Part 1 never gets
    // here, as it was answered with 1252 above.
    if (P == "iso-8859-") Number += 28590;
    break;
  }
  return Number && IsValidCodePage(Number) ? Number : 0;
}

std::string FindDeclaredCharset(std::string_view Page) {
  const std::string Head = AsciiLower(Page.substr(0, 4096));
  size_t From = 0;
  for (;;) {
    const size_t Meta = Head.find("<meta", From);
    if (Meta == std::string::npos) return {};
    // A tag cut off by the 4096-byte limit is still searched up to the end of Head; the loop then
    // stops, as there is no '>' to go on from.
    const size_t End = Head.find('>', Meta);
    const std::string_view Tag =
        std::string_view(Head).substr(Meta, End == std::string::npos ? std::string::npos : End - Meta);
    const size_t C = Tag.find("charset");
    if (C != std::string_view::npos) {
      size_t I = C + 7;
      while (I < Tag.size() && (Tag[I] == ' ' || Tag[I] == '=' || Tag[I] == '"' || Tag[I] == '\'')) ++I;
      const size_t Start = I;
      while (I < Tag.size() && Tag[I] != '"' && Tag[I] != '\'' && Tag[I] != ';' && Tag[I] != ' ' && Tag[I] != '/') ++I;
      if (I > Start) return std::string(Tag.substr(Start, I - Start));
    }
    if (End == std::string::npos) return {};
    From = End;
  }
}

std::string HtmlPageToUtf8(const std::string& Page, unsigned DefaultCodePage) {
  if (Page.size() >= 3 && Page.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return DropNul(Utf16ToUtf8(Utf8ToUtf16(Page.substr(3))));
  if (Page.size() >= 2 && (Page.compare(0, 2, "\xFF\xFE") == 0 || Page.compare(0, 2, "\xFE\xFF") == 0)) {
    std::string Raw = Page.substr(2);
    if (Page[0] == '\xFE')
      for (size_t I = 0; I + 1 < Raw.size(); I += 2) std::swap(Raw[I], Raw[I + 1]);
    // NULs can only be dropped after the conversion: in UTF-16 the letter A is the bytes 41 00, so
    // half of such a page is zero bytes.
    return DropNul(Utf16ToUtf8(RawLEToUtf16(Raw)));
  }
  unsigned CodePage = HtmlCharsetToCodePage(FindDeclaredCharset(Page));
  if (CodePage == 0 && IsWellFormedUtf8(Page)) CodePage = CP_UTF8;
  if (CodePage == CP_UTF8) return DropNul(Utf16ToUtf8(Utf8ToUtf16(Page)));
  if (CodePage == 0) CodePage = DefaultCodePage ? DefaultCodePage : GetACP();
  return DropNul(Utf16ToUtf8(CodePageToUnicode(Page, CodePage)));
}

}  // namespace quillamy
