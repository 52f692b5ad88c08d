/*
 * Works on item text as bytes in either of two forms, with rvifUnicodeText deciding whether a
 * character takes one byte or two. The editing helpers turn 1-based character positions into byte
 * offsets, and the conversions pass through UTF-16 between code pages, raw text and UTF-8. Raw
 * text of odd length raises an error in the conversions, display and HTML functions, since it
 * cannot be split into units. The file tests guess at UTF-16 from a byte-order mark or zero bytes,
 * and the display and HTML functions build new strings from stored text.
 */
#include "model/rv_unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <fstream>

#include "model/rv_style.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

bool IsRaw(TRVItemOptions ItemOptions) { return (ItemOptions & rvifUnicodeText) != 0; }

// The bytes go through uint8_t first, because a negative char would spread its sign into the high
// byte: AC 20 must give 0x20AC. The index is not checked, so callers keep it below half the byte
// length.
char16_t UnitAt(const std::string& Raw, size_t Index) {
  return static_cast<char16_t>(static_cast<uint8_t>(Raw[2 * Index]) | (static_cast<uint8_t>(Raw[2 * Index + 1]) << 8));
}

}  // namespace

void RaiseUnicodeError() { throw EInput<EViruZoviError>("Can't perform Unicode operation"); }

void CheckUnicodeTextLength(size_t ByteLength) {
  if (ByteLength % 2 != 0) RaiseUnicodeError();
}

int GetItemTextLength(const std::string& Text, TRVItemOptions ItemOptions) {
  return static_cast<int>(IsRaw(ItemOptions) ? Text.size() / 2 : Text.size());
}

std::string CopyItemText(const std::string& Text, int From, int Count, TRVItemOptions ItemOptions) {
  if (From < 1 || Count <= 0) return std::string();
  const size_t Unit = IsRaw(ItemOptions) ? 2 : 1;
  const size_t Start = static_cast<size_t>(From - 1) * Unit;
  // substr throws when its start lies past the end, so that case is answered here; a Count that
  // runs over the end is simply cut. In raw text, From 2 and Count 3 take 6 bytes from offset 2.
  if (Start >= Text.size()) return std::string();
  return Text.substr(Start, static_cast<size_t>(Count) * Unit);
}

// EndOffs is the position after the last character written. On a single item, offsets 2 and 5 give
// characters 2 to 4; on a first item of 10 characters, StartOffs 4 gives the last 7. Items that
// are neither first nor last are returned whole.
std::string CopySavedItemText(const std::string& Text, TRVItemOptions ItemOptions, int ItemNo, int StartItemNo,
                              int EndItemNo, int StartOffs, int EndOffs) {
  if (ItemNo == StartItemNo && ItemNo == EndItemNo)
    return CopyItemText(Text, StartOffs, EndOffs - StartOffs, ItemOptions);
  if (ItemNo == StartItemNo)
    return CopyItemText(Text, StartOffs, GetItemTextLength(Text, ItemOptions) - StartOffs + 1, ItemOptions);
  if (ItemNo == EndItemNo) return CopyItemText(Text, 1, EndOffs - 1, ItemOptions);
  return Text;
}

void DeleteItemText(std::string& Text, int From, int Count, TRVItemOptions ItemOptions) {
  if (From < 1 || Count <= 0) return;
  const size_t Unit = IsRaw(ItemOptions) ? 2 : 1;
  const size_t Start = static_cast<size_t>(From - 1) * Unit;
  if (Start >= Text.size()) return;
  Text.erase(Start, static_cast<size_t>(Count) * Unit);
}

// SubText must already be in the same form as Text, as its bytes go in unconverted. A Pos below 1
// inserts at the start.
void InsertItemText(const std::string& SubText, std::string& Text, int Pos, TRVItemOptions ItemOptions) {
  const size_t Unit = IsRaw(ItemOptions) ? 2 : 1;
  const size_t At = Pos < 1 ? 0 : std::min(static_cast<size_t>(Pos - 1) * Unit, Text.size());
  Text.insert(At, SubText);
}

// Only U+0020 counts; a tab or a no-break space answers false.
bool IsItemCharSpace(const std::string& Text, int Index, TRVItemOptions ItemOptions) {
  if (Index < 1 || Index > GetItemTextLength(Text, ItemOptions)) return false;
  if (IsRaw(ItemOptions)) return UnitAt(Text, static_cast<size_t>(Index - 1)) == u' ';
  return Text[static_cast<size_t>(Index - 1)] == ' ';
}

std::string AnsiToRawUnicode(unsigned CodePage, const std::string& Text) {
  if (Text.empty()) return std::string();
  try {
    return Utf16ToRawLE(CodePageToUnicode(Text, ResolveCodePage(CodePage)));
  } catch (const EConvertError&) {
  }
  // When the first attempt already used the system code page, trying it again would fail the same
  // way.
  if (CodePage != CP_ACP) {
    try {
      return Utf16ToRawLE(CodePageToUnicode(Text, GetACP()));
    } catch (const EConvertError&) {
    }
  }
  // One mark per byte keeps the length, so character positions in an 8-bit text still hold in the
  // converted one.
  return Utf16ToRawLE(std::u16string(Text.size(), u'?'));
}

std::string RawUnicodeToAnsi(unsigned CodePage, const std::string& Raw) {
  if (Raw.empty()) return std::string();
  // Checked outside the try blocks, so an odd length reaches the caller as an error instead of
  // ending in question marks.
  CheckUnicodeTextLength(Raw.size());
  const std::u16string W = RawLEToUtf16(Raw);
  try {
    return UnicodeToCodePage(W, ResolveCodePage(CodePage));
  } catch (const EConvertError&) {
  }
  if (CodePage != CP_ACP) {
    try {
      return UnicodeToCodePage(W, GetACP());
    } catch (const EConvertError&) {
    }
  }
  // One mark per UTF-16 unit, so a surrogate pair gives two.
  return std::string(W.size(), '?');
}

// True means that CodePage itself holds every character; the fallbacks of RawUnicodeToAnsi are not
// considered. Any substituted character makes it false, and empty text is convertible.
bool CanConvertRawUnicodeToAnsi(unsigned CodePage, const std::string& Raw) {
  if (Raw.empty()) return true;
  CheckUnicodeTextLength(Raw.size());
  try {
    bool UsedDefault = false;
    const std::string S = UnicodeToCodePage(RawLEToUtf16(Raw), ResolveCodePage(CodePage), &UsedDefault);
    return !S.empty() && !UsedDefault;
  } catch (const EConvertError&) {
    return false;
  }
}

std::string AnsiToUTF8(unsigned CodePage, const std::string& Text) {
  if (Text.empty()) return std::string();
  return Utf16ToUtf8(RawLEToUtf16(AnsiToRawUnicode(CodePage, Text)));
}

std::string LinkTargetToUTF8(unsigned CodePage, const std::string& Target) {
  // The UTF-8 test must come first: converting UTF-8 bytes as if they were in CodePage would
  // encode them a second time.
  return IsUtf8(Target) ? Target : AnsiToUTF8(CodePage, Target);
}

std::u16string RawUnicodeToWideString(const std::string& Raw) {
  CheckUnicodeTextLength(Raw.size());
  return RawLEToUtf16(Raw);
}

std::string WideToRawUnicode(const std::u16string& WideText) { return Utf16ToRawLE(WideText); }

void SwapUnicodeBytes(char16_t* P, size_t Count) {
  for (size_t I = 0; I < Count; ++I) P[I] = static_cast<char16_t>((P[I] >> 8) | (P[I] << 8));
}

// Moves the caller's pointer and count, and with a swapped mark also rewrites the caller's buffer
// in place. The units FFFE 4100 leave one unit, 0x0041.
void SkipUnicodeBOM(char16_t*& P, size_t& Count) {
  if (Count == 0 || !P) return;
  if (P[0] == 0xFEFF) {
    ++P;
    --Count;
  } else if (P[0] == 0xFFFE) {
    ++P;
    --Count;
    SwapUnicodeBytes(P, Count);
  }
}

// Three listed charsets give 0, while a charset missing from the table gives 1024; the two answers
// are distinct.
uint16_t CharsetToLangID(uint8_t Charset) {
  switch (Charset) {
    case ANSI_CHARSET:
      return 1033;
    case SHIFTJIS_CHARSET:
      return 1041;
    case HANGEUL_CHARSET:
      return 1042;
    case JOHAB_CHARSET:
      return 2066;
    case GB2312_CHARSET:
      return 2052;
    case CHINESEBIG5_CHARSET:
      return 1028;
    case GREEK_CHARSET:
      return 1032;
    case TURKISH_CHARSET:
      return 1055;
    case VIETNAMESE_CHARSET:
      return 1066;
    case HEBREW_CHARSET:
      return 1037;
    case RUSSIAN_CHARSET:
      return 1049;
    case THAI_CHARSET:
      return 1054;
    case DEFAULT_CHARSET:
    case ARABIC_CHARSET:
    case BALTIC_CHARSET:
      return 0;
    default:
      return 1024;
  }
}

// Tests run from cheap to costly, and their order decides the answer: an odd size gives 0 even
// when the file starts with a mark. The error-code overload keeps a missing path from throwing; it
// ends as 4.
uint8_t GetTextFileKind(const std::filesystem::path& FileName) {
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(FileName, Ec)) return 4;
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return 4;
  F.seekg(0, std::ios::end);
  const std::streamoff Size = F.tellg();
  if (Size < 0) return 4;
  if (Size == 0) return 3;
  if (Size % 2 != 0) return 0;
  F.seekg(0);
  unsigned char Head[2];
  if (!F.read(reinterpret_cast<char*>(Head), 2)) return 4;
  const unsigned Word = Head[0] | (Head[1] << 8);
  if (Word == 0xFEFF || Word == 0xFFFE) return 1;
  // The two bytes already read are left out of the search. A two-byte file without a mark
  // therefore has nothing to search and gives 2, while 48 00 69 00 gives 1 through its last byte.
  const std::streamoff N = std::min<std::streamoff>(Size - 2, 500);
  std::string Buf(static_cast<size_t>(N), '\0');
  if (N > 0 && !F.read(Buf.data(), N)) return 4;
  return Buf.find('\0') != std::string::npos ? 1 : 2;
}

namespace {

// How far GetTextFileKind looks for the zero bytes of UTF-16 text.
constexpr size_t Utf16Examined = 502;

// On fewer than two bytes substr returns a shorter piece, which equals neither mark.
bool StartsWithMark(std::string_view Bytes) {
  return Bytes.substr(0, 2) == "\xFF\xFE" || Bytes.substr(0, 2) == "\xFE\xFF";
}

}  // namespace

// A failed search returns npos, which is never below the limit, so it needs no test of its own.
// The limit of 502 is the first two bytes plus the 500 searched.
bool LooksLikeUtf16(std::string_view Bytes) {
  return Bytes.size() % 2 == 0 &&
         (StartsWithMark(Bytes) || Bytes.find('\0', 2) < std::min(Bytes.size(), Utf16Examined));
}

// Assumes the bytes have already been recognised as UTF-16. Without a mark, 00 41 00 42 counts 2
// zeros against 0 and is big-endian; a tie, including no zeros at all, gives little-endian.
bool IsBigEndianUtf16(std::string_view Bytes) {
  if (StartsWithMark(Bytes)) return Bytes[0] == '\xFE';
  size_t First = 0, Second = 0;
  for (size_t I = 0; I + 1 < std::min(Bytes.size(), Utf16Examined); I += 2) {
    First += Bytes[I] == '\0';
    Second += Bytes[I + 1] == '\0';
  }
  return First > Second;
}

// The steps run in a fixed order: capitals, then soft hyphens, then removal of zero-width spaces.
// Hidden soft hyphens become U+200B, so the last step removes them too when asked, and the result
// is then shorter than the stored text.
std::string PrepareDisplayText(const std::string& Text, const TFontInfo& TextStyle, bool AtLineEnd,
                               bool RemoveZeroWidthSpaces, bool ShowSpecialChars) {
  std::string Result = Text;
  if (TextStyle.StyleEx & rvfsAllCaps) {
    if (TextStyle.Unicode) {
      CheckUnicodeTextLength(Result.size());
      std::u16string W = RawLEToUtf16(Result);
      // Unit by unit, so the shown text keeps the stored text's length.
      for (char16_t& C : W)
        if (!(C >= 0xD800 && C <= 0xDFFF)) {
          // This maps one code point to one, so a letter whose capital form is two letters, such
          // as U+00DF, stays as it is. Halves of surrogate pairs are skipped, and a capital beyond
          // U+FFFF would not fit the unit.
          const UChar32 U = u_toupper(C);
          if (U <= 0xFFFF) C = static_cast<char16_t>(U);
        }
      Result = Utf16ToRawLE(W);
    } else {
      const unsigned CP = CharsetToCodePage(TextStyle.Charset);
      std::u16string W = RawLEToUtf16(AnsiToRawUnicode(CP, Result));
      for (char16_t& C : W)
        if (!(C >= 0xD800 && C <= 0xDFFF)) {
          const UChar32 U = u_toupper(C);
          if (U <= 0xFFFF) C = static_cast<char16_t>(U);
        }
      std::string Upper = RawUnicodeToAnsi(CP, Utf16ToRawLE(W));
      // Capitals that take a different number of bytes would shift the character positions, so the
      // text then keeps its original case.
      if (Upper.size() == Result.size()) Result = std::move(Upper);
    }
  }
  if (!TextStyle.Unicode) return Result;
  CheckUnicodeTextLength(Result.size());
  size_t N = Result.size() / 2;
  // A soft hyphen that ends the line is where the word was broken, so it is left to be seen. A,
  // U+00AD, B, U+00AD at a line end hides the first and keeps the second.
  if (AtLineEnd && !ShowSpecialChars && N > 0) --N;
  const char16_t Replacement = ShowSpecialChars ? 0x00AC : 0x200B;
  for (size_t I = 0; I < N; ++I)
    if (UnitAt(Result, I) == 0x00AD) {
      Result[2 * I] = static_cast<char>(Replacement & 0xFF);
      Result[2 * I + 1] = static_cast<char>(Replacement >> 8);
    }
  if (RemoveZeroWidthSpaces)
    for (size_t I = Result.size() / 2; I-- > 0;)
      if (UnitAt(Result, I) == 0x200B) Result.erase(2 * I, 2);
  return Result;
}

std::string RawUnicodeToHTML(const std::string& Raw, bool CodeText) {
  CheckUnicodeTextLength(Raw.size());
  const size_t N = Raw.size() / 2;
  std::string Out;
  // Starting as if after a blank turns a leading space into a no-break one, which a browser does
  // not drop.
  bool LastWasBlank = true;
  for (size_t I = 0; I < N; ++I) {
    const char16_t C = UnitAt(Raw, I);
    if (C < 128 && !CodeText) {
      switch (C) {
        case u'&':
          Out += "&amp;";
          LastWasBlank = false;
          break;
        case u'<':
          Out += "&lt;";
          LastWasBlank = false;
          break;
        case u'>':
          Out += "&gt;";
          LastWasBlank = false;
          break;
        case u' ':
          // Browsers collapse runs of spaces, so plain and no-break ones alternate: two spaces
          // between letters give " &nbsp;". A final space is also made no-break.
          if (I == N - 1 || LastWasBlank) {
            Out += "&nbsp;";
            LastWasBlank = false;
          } else {
            Out += ' ';
            LastWasBlank = true;
          }
          break;
        default:
          Out += static_cast<char>(C);
          LastWasBlank = false;
      }
    } else if (C < 128) {
      Out += static_cast<char>(C);
      LastWasBlank = false;
    } else if (C == 0x00A0) {
      Out += "&nbsp;";
    } else {
      // A reference names a code point: a surrogate pair is one reference, and a lone
      // surrogate (no character at all, and ill-formed in XHTML) the replacement character.
      unsigned CodePoint = C;
      if (C >= 0xD800 && C <= 0xDFFF) {
        const char16_t Next = I + 1 < N ? UnitAt(Raw, I + 1) : 0;
        if (C <= 0xDBFF && Next >= 0xDC00 && Next <= 0xDFFF) {
          CodePoint = 0x10000 + ((C - 0xD800u) << 10) + (Next - 0xDC00u);
          ++I;
        } else {
          CodePoint = 0xFFFD;
        }
      }
      Out += "&#" + std::to_string(CodePoint) + ";";
      LastWasBlank = false;
    }
  }
  return Out;
}

std::string RawUnicodeToUTF8HTML(const std::string& Raw, bool CodeText) {
  CheckUnicodeTextLength(Raw.size());
  const std::u16string W = RawLEToUtf16(Raw);
  if (CodeText) return Utf16ToUtf8(W);
  std::string Out;
  // Ordinary units wait here in UTF-16 so that both halves of a surrogate pair are converted
  // together.
  std::u16string Pending;
  auto Flush = [&] {
    Out += Utf16ToUtf8(Pending);
    Pending.clear();
  };
  bool LastWasBlank = true;
  for (size_t I = 0; I < W.size(); ++I) {
    const char16_t C = W[I];
    const char* Entity = nullptr;
    switch (C) {
      case u' ':
        if (LastWasBlank || I == W.size() - 1) {
          Entity = "&nbsp;";
        } else {
          Pending += C;
          LastWasBlank = true;
          continue;
        }
        break;
      case u'&':
        Entity = "&amp;";
        break;
      case u'<':
        Entity = "&lt;";
        break;
      case u'>':
        Entity = "&gt;";
        break;
      case 0x00A0:
        Entity = "&nbsp;";
        break;
      default:
        Pending += C;
        LastWasBlank = false;
        continue;
    }
    // The waiting text has to go out before the entity, or the two would change places.
    Flush();
    Out += Entity;
    LastWasBlank = false;
  }
  // Writes the text after the last entity, or the whole text when there was none.
  Flush();
  return Out;
}

}  // namespace quillamy
