#include "platform/base/code_pages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/johab.h"
#include "platform/base/safe_format.h"

namespace quillamy {

namespace {

std::atomic<unsigned> SystemCodePage{1252};

// Canonical ICU names, so that no alias can pick an IBM table of the same number. 932 has no
// Windows table in ICU's data; the IBM table that Windows' own is derived from differs only in
// a few unassigned single bytes. 10000 is the later Mac OS table (0xDB is the euro sign). 1361
// is not in ICU's data at all and is converted by hand.
const char* IcuConverterName(unsigned CodePage) {
  switch (CodePage) {
    case 437:
      return "ibm-437_P100-1995";
    case 874:
      return "windows-874-2000";
    case 932:
      return "ibm-943_P15A-2003";
    case 936:
      return "windows-936-2000";
    case 949:
      return "windows-949-2000";
    case 950:
      return "windows-950-2000";
    case 1250:
      return "ibm-5346_P100-1998";
    case 1251:
      return "ibm-5347_P100-1998";
    case 1252:
      return "ibm-5348_P100-1997";
    case 1253:
      return "ibm-5349_P100-1998";
    case 1254:
      return "ibm-5350_P100-1998";
    case 1255:
      return "ibm-9447_P100-2002";
    case 1256:
      return "ibm-9448_X100-2005";
    case 1257:
      return "ibm-9449_P100-2002";
    case 1258:
      return "ibm-5354_P100-1998";
    case 10000:
      return "macos-0_2-10.2";
    case CP_UTF8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

constexpr unsigned JohabCodePage = 1361;

// The substitution callbacks write one "?" per character ICU reports and raise the flag that
// the context points to.
void U_CALLCONV ToUnicodeQuestionMark(const void* Context, UConverterToUnicodeArgs* Args, const char*, int32_t,
                                      UConverterCallbackReason Reason, UErrorCode* Error) {
  if (Reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to substitute
  *static_cast<bool*>(const_cast<void*>(Context)) = true;
  static const UChar Question = u'?';
  *Error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(Args, &Question, 1, 0, Error);
}

void U_CALLCONV FromUnicodeQuestionMark(const void* Context, UConverterFromUnicodeArgs* Args, const UChar*, int32_t,
                                        UChar32, UConverterCallbackReason Reason, UErrorCode* Error) {
  if (Reason > UCNV_IRREGULAR) return;
  *static_cast<bool*>(const_cast<void*>(Context)) = true;
  *Error = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(Args, "?", 1, 0, Error);
}

struct TConverter {
  UConverter* Cnv = nullptr;
  bool UsedDefault = false;
  TConverter() = default;
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  ~TConverter() {
    if (Cnv) ucnv_close(Cnv);
  }
};

[[noreturn]] void RaiseUnknownCodePage(unsigned CodePage) {
  throw EInput<EConvertError>(Format("Code page %d is not supported", {int64_t(CodePage)}));
}

// ICU converters are not thread-safe; each thread keeps its own, opened on first use.
TConverter& ConverterFor(unsigned CodePage) {
  thread_local std::map<unsigned, std::unique_ptr<TConverter>> Cache;
  auto& Slot = Cache[CodePage];
  if (Slot) return *Slot;
  const char* Name = IcuConverterName(CodePage);
  if (!Name) RaiseUnknownCodePage(CodePage);
  auto Conv = std::make_unique<TConverter>();
  UErrorCode Error = U_ZERO_ERROR;
  Conv->Cnv = ucnv_open(Name, &Error);
  if (U_FAILURE(Error) || !Conv->Cnv) RaiseUnknownCodePage(CodePage);
  ucnv_setToUCallBack(Conv->Cnv, ToUnicodeQuestionMark, &Conv->UsedDefault, nullptr, nullptr, &Error);
  ucnv_setFromUCallBack(Conv->Cnv, FromUnicodeQuestionMark, &Conv->UsedDefault, nullptr, nullptr, &Error);
  if (U_FAILURE(Error)) RaiseUnknownCodePage(CodePage);
  Slot = std::move(Conv);
  return *Slot;
}

// Control characters are never part of a multi-byte character in these code pages, and ICU's
// IBM tables (437, 932) exchange some of them; they are passed through unchanged instead.
bool IsControl(unsigned C) { return C < 0x20 || C == 0x7F; }

// ICU counts in int32_t; text that large is no item text.
constexpr size_t MaxConvertedRun = 0x10000000;

void CheckRunLength(size_t Count) {
  if (Count > MaxConvertedRun) throw EInput<EConvertError>("Text too long to convert");
}

template <class TChar>
bool IsAscii(const std::basic_string<TChar>& S) {
  for (TChar C : S)
    if (static_cast<unsigned>(static_cast<std::make_unsigned_t<TChar>>(C)) >= 0x80) return false;
  return true;
}

bool IsTrailByte(unsigned CodePage, unsigned Lead, unsigned B) {
  switch (CodePage) {
    case 932:
      return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC);
    case 936:
      return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFE);
    case 949:
      return (B >= 0x41 && B <= 0x5A) || (B >= 0x61 && B <= 0x7A) || (B >= 0x81 && B <= 0xFE);
    case 950:
      return (B >= 0x40 && B <= 0x7E) || (B >= 0xA1 && B <= 0xFE);
    case 1361:
      if (Lead <= 0xD3) return (B >= 0x41 && B <= 0x7E) || (B >= 0x81 && B <= 0xFE);
      return (B >= 0x31 && B <= 0x7E) || (B >= 0x91 && B <= 0xFE);
    default:
      return false;
  }
}

// The tables the 8-bit code pages convert through. They are read out of ICU once per code page
// and then mended where ICU's table differs from the Windows one, so that
//  - a byte sequence is one character exactly when IsDBCSLeadByteEx and the trail ranges say so
//    (an unassigned pair is one "?", a lead byte without a valid trail is one "?" and the next
//    byte is read again);
//  - every character that encodes decodes back to itself, apart from the few one-way mappings
//    listed below.
constexpr char16_t NoChar = 0xFFFF;   // a noncharacter: never the value of a byte sequence
constexpr uint16_t NoBytes = 0xFFFF;  // no code page has 0xFF as a lead byte

struct TCodePageTable {
  std::array<char16_t, 256> Single{};
  std::vector<char16_t> Double;  // lead << 8 | trail, DBCS code pages only
  std::vector<uint16_t> Encode;  // a byte, or lead << 8 | trail (always >= 0x8100)
};

// Differences from ICU's tables: the Windows 437 table has the micro sign at 0xE6, where the
// IBM one has the Greek mu.
struct TDecodeFix {
  unsigned CodePage;
  uint16_t Bytes;
  char16_t Char;
};
constexpr TDecodeFix DecodeFixes[] = {{437, 0xE6, 0x00B5}};

// Characters that encode one way. Japanese text from other systems writes these JIS X 0208
// characters with another vendor's code points; they are the same characters (not look-alikes),
// so 932 takes them, and they read back as the code points the Windows table gives them
// (U+FF5E, U+FF0D, U+2225, U+FFE0, U+FFE1, U+FFE2).
struct TEncodeFix {
  unsigned CodePage;
  char16_t Char;
  uint16_t Bytes;
};
constexpr TEncodeFix OneWayEncodings[] = {{932, 0x301C, 0x8160}, {932, 0x2212, 0x817C}, {932, 0x2016, 0x8161},
                                          {932, 0x00A2, 0x8191}, {932, 0x00A3, 0x8192}, {932, 0x00AC, 0x81CA}};

// One character of Bytes, converted by a converter that stops at the first error; NoChar when
// ICU has no single BMP character for it.
char16_t IcuDecodeOne(UConverter* Cnv, const char* Bytes, int32_t Count) {
  UChar Out[4];
  UErrorCode Error = U_ZERO_ERROR;
  ucnv_resetToUnicode(Cnv);
  const int32_t Length = ucnv_toUChars(Cnv, Out, 4, Bytes, Count, &Error);
  if (U_FAILURE(Error) || Length != 1 || (Out[0] >= 0xD800 && Out[0] <= 0xDFFF)) return NoChar;
  return Out[0];
}

uint16_t IcuEncodeOne(UConverter* Cnv, char16_t C) {
  char Out[8];
  UErrorCode Error = U_ZERO_ERROR;
  ucnv_resetFromUnicode(Cnv);
  const int32_t Length = ucnv_fromUChars(Cnv, Out, 8, reinterpret_cast<const UChar*>(&C), 1, &Error);
  if (U_FAILURE(Error)) return NoBytes;
  if (Length == 1) return static_cast<unsigned char>(Out[0]);
  if (Length == 2)
    return static_cast<uint16_t>(static_cast<unsigned char>(Out[0]) << 8 | static_cast<unsigned char>(Out[1]));
  return NoBytes;
}

struct TStrictConverter {
  UConverter* Cnv = nullptr;
  explicit TStrictConverter(unsigned CodePage) {
    UErrorCode Error = U_ZERO_ERROR;
    Cnv = ucnv_open(IcuConverterName(CodePage), &Error);
    if (U_FAILURE(Error) || !Cnv) RaiseUnknownCodePage(CodePage);
    ucnv_setToUCallBack(Cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Error);
    ucnv_setFromUCallBack(Cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Error);
    if (U_FAILURE(Error)) {
      ucnv_close(Cnv);
      RaiseUnknownCodePage(CodePage);
    }
  }
  TStrictConverter(const TStrictConverter&) = delete;
  TStrictConverter& operator=(const TStrictConverter&) = delete;
  ~TStrictConverter() { ucnv_close(Cnv); }
};

char16_t TableDecode(const TCodePageTable& Table, uint16_t Bytes) {
  return Bytes < 0x100 ? Table.Single[Bytes] : Table.Double.empty() ? NoChar : Table.Double[Bytes];
}

std::unique_ptr<TCodePageTable> BuildTable(unsigned CodePage) {
  TStrictConverter Icu(CodePage);
  auto Table = std::make_unique<TCodePageTable>();
  const bool Dbcs = IsDBCSCodePage(CodePage);
  for (unsigned B = 0; B < 256; ++B) {
    const char Byte = static_cast<char>(B);
    Table->Single[B] = IsControl(B)                                     ? static_cast<char16_t>(B)
                       : Dbcs && IsDBCSLeadByteEx(CodePage, uint8_t(B)) ? NoChar
                                                                        : IcuDecodeOne(Icu.Cnv, &Byte, 1);
  }
  if (Dbcs) {
    Table->Double.assign(0x10000, NoChar);
    for (unsigned Lead = 0x81; Lead < 0x100; ++Lead) {
      if (!IsDBCSLeadByteEx(CodePage, uint8_t(Lead))) continue;
      for (unsigned Trail = 0; Trail < 0x100; ++Trail) {
        if (!IsTrailByte(CodePage, Lead, Trail)) continue;
        const char Pair[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
        Table->Double[Lead << 8 | Trail] = IcuDecodeOne(Icu.Cnv, Pair, 2);
      }
    }
  }
  for (const auto& Fix : DecodeFixes)
    if (Fix.CodePage == CodePage) (Fix.Bytes < 0x100 ? Table->Single[Fix.Bytes] : Table->Double[Fix.Bytes]) = Fix.Char;
  // Encoding keeps only what decodes back to the same character: ICU's own one-way entries
  // (932's private-use U+F86F to the numero sign's bytes, 437's Greek mu to the micro sign's) would change the text.
  Table->Encode.assign(0x10000, NoBytes);
  auto EncodeChar = [&](unsigned C) {
    if (C >= 0xD800 && C <= 0xDFFF) return;
    const uint16_t Bytes = IsControl(C) ? static_cast<uint16_t>(C) : IcuEncodeOne(Icu.Cnv, static_cast<char16_t>(C));
    if (Bytes != NoBytes && TableDecode(*Table, Bytes) == C) Table->Encode[C] = Bytes;
  };
  if (Dbcs) {
    for (unsigned C = 0; C < 0x10000; ++C) EncodeChar(C);
  } else {
    // Only a character some byte decodes to can pass the check: asking ICU about the others
    // would cost every publishing run tens of thousands of calls per code page.
    for (unsigned B = 0; B < 256; ++B)
      if (Table->Single[B] != NoChar && Table->Encode[Table->Single[B]] == NoBytes) EncodeChar(Table->Single[B]);
  }
  // A character the Windows table has at a position ICU leaves to another one.
  for (unsigned B = 0; B < 256; ++B)
    if (Table->Single[B] != NoChar && Table->Encode[Table->Single[B]] == NoBytes)
      Table->Encode[Table->Single[B]] = uint16_t(B);
  for (const auto& Fix : OneWayEncodings)
    if (Fix.CodePage == CodePage) Table->Encode[Fix.Char] = Fix.Bytes;
  return Table;
}

// Tables are built on first use and never change afterwards.
const TCodePageTable& TableFor(unsigned CodePage) {
  // Each thread remembers the tables it has asked for, so converting takes no lock.
  thread_local std::map<unsigned, const TCodePageTable*> Known;
  // Text comes in one code page mostly: the last table asked for is at hand.
  thread_local unsigned LastCodePage = 0;
  thread_local const TCodePageTable* LastTable = nullptr;
  if (LastTable && LastCodePage == CodePage) return *LastTable;
  if (const auto It = Known.find(CodePage); It != Known.end()) {
    LastCodePage = CodePage;
    LastTable = It->second;
    return *LastTable;
  }
  static std::mutex Lock;
  static std::map<unsigned, std::unique_ptr<TCodePageTable>> Tables;
  std::lock_guard Guard(Lock);
  auto& Slot = Tables[CodePage];
  if (!Slot) Slot = BuildTable(CodePage);
  Known[CodePage] = Slot.get();
  return *Slot;
}

std::u16string TableToUnicode(const std::string& Bytes, unsigned CodePage, bool* UsedDefault) {
  const TCodePageTable& Table = TableFor(CodePage);
  std::u16string Result;
  bool Used = false;
  if (Table.Double.empty()) {
    // One byte is one character: a lookup each, without asking per byte whether it leads a pair.
    Result.resize(Bytes.size());
    for (size_t I = 0; I < Bytes.size(); ++I) {
      const char16_t C = Table.Single[static_cast<unsigned char>(Bytes[I])];
      Used = Used || C == NoChar;
      Result[I] = C == NoChar ? u'?' : C;
    }
    if (UsedDefault) *UsedDefault = Used;
    return Result;
  }
  Result.reserve(Bytes.size());
  for (size_t I = 0; I < Bytes.size();) {
    const size_t Count = CharByteLength(CodePage, Bytes, I);
    const unsigned B = static_cast<unsigned char>(Bytes[I]);
    const char16_t C = Count == 2 ? TableDecode(Table, uint16_t(B << 8 | static_cast<unsigned char>(Bytes[I + 1])))
                       : IsDBCSLeadByteEx(CodePage, uint8_t(B)) ? NoChar
                                                                : Table.Single[B];
    Used = Used || C == NoChar;
    Result.push_back(C == NoChar ? u'?' : C);
    I += Count;
  }
  if (UsedDefault) *UsedDefault = Used;
  return Result;
}

std::string TableFromUnicode(const std::u16string& Text, unsigned CodePage, bool* UsedDefault) {
  const TCodePageTable& Table = TableFor(CodePage);
  std::string Result;
  Result.reserve(Text.size());
  bool Used = false;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    // A surrogate pair is one character, and none of these code pages holds one.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) ++I;
    const uint16_t Bytes = Table.Encode[C];
    if (Bytes == NoBytes) {
      Result.push_back('?');
      Used = true;
    } else {
      if (Bytes >= 0x100) Result.push_back(static_cast<char>(Bytes >> 8));
      Result.push_back(static_cast<char>(Bytes & 0xFF));
    }
  }
  if (UsedDefault) *UsedDefault = Used;
  return Result;
}

// UTF-8 goes through ICU directly.
void AppendToUnicode(TConverter& Conv, const char* Bytes, size_t Count, std::u16string& Out) {
  if (Count == 0) return;
  CheckRunLength(Count);
  const size_t Start = Out.size();
  Out.resize(Start + Count + 16);
  UErrorCode Error = U_ZERO_ERROR;
  int32_t Length = ucnv_toUChars(Conv.Cnv, Out.data() + Start, static_cast<int32_t>(Out.size() - Start), Bytes,
                                 static_cast<int32_t>(Count), &Error);
  if (Error == U_BUFFER_OVERFLOW_ERROR) {
    Out.resize(Start + static_cast<size_t>(Length));
    Error = U_ZERO_ERROR;
    Length = ucnv_toUChars(Conv.Cnv, Out.data() + Start, Length, Bytes, static_cast<int32_t>(Count), &Error);
  }
  if (U_FAILURE(Error) && Error != U_STRING_NOT_TERMINATED_WARNING)
    throw EInput<EConvertError>("Code page conversion failed");
  Out.resize(Start + static_cast<size_t>(Length));
}

void AppendFromUnicode(TConverter& Conv, const char16_t* Text, size_t Count, std::string& Out) {
  if (Count == 0) return;
  CheckRunLength(Count);
  const size_t Start = Out.size();
  Out.resize(Start + Count * static_cast<size_t>(ucnv_getMaxCharSize(Conv.Cnv)) + 16);
  UErrorCode Error = U_ZERO_ERROR;
  int32_t Length = ucnv_fromUChars(Conv.Cnv, Out.data() + Start, static_cast<int32_t>(Out.size() - Start), Text,
                                   static_cast<int32_t>(Count), &Error);
  if (Error == U_BUFFER_OVERFLOW_ERROR) {
    Out.resize(Start + static_cast<size_t>(Length));
    Error = U_ZERO_ERROR;
    Length = ucnv_fromUChars(Conv.Cnv, Out.data() + Start, Length, Text, static_cast<int32_t>(Count), &Error);
  }
  if (U_FAILURE(Error) && Error != U_STRING_NOT_TERMINATED_WARNING)
    throw EInput<EConvertError>("Code page conversion failed");
  Out.resize(Start + static_cast<size_t>(Length));
}

template <class TOut, class TIn, class TAppend>
TOut ConvertUtf8(const TIn& In, bool* UsedDefault, TAppend Append) {
  if (IsAscii(In)) return TOut(In.begin(), In.end());
  TConverter& Conv = ConverterFor(CP_UTF8);
  Conv.UsedDefault = false;
  TOut Result;
  Append(Conv, In.data(), In.size(), Result);
  if (UsedDefault) *UsedDefault = Conv.UsedDefault;
  return Result;
}

}  // namespace

unsigned GetACP() { return SystemCodePage.load(); }

void SetACP(unsigned CodePage) {
  if (CodePage == CP_ACP || CodePage == CP_UTF8 || !IsValidCodePage(CodePage)) RaiseUnknownCodePage(CodePage);
  SystemCodePage.store(ResolveCodePage(CodePage));
}

unsigned GetOEMCP() { return 437; }
unsigned GetMACCP() { return 10000; }

unsigned ResolveCodePage(unsigned CodePage) {
  switch (CodePage) {
    case CP_ACP:
      return GetACP();
    case CP_OEMCP:
      return GetOEMCP();
    case CP_MACCP:
      return GetMACCP();
    default:
      return CodePage;
  }
}

bool IsValidCodePage(unsigned CodePage) {
  CodePage = ResolveCodePage(CodePage);
  if (CodePage == JohabCodePage) return true;
  if (!IcuConverterName(CodePage)) return false;
  try {
    ConverterFor(CodePage);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

std::u16string CodePageToUnicode(const std::string& Bytes, unsigned CodePage, bool* UsedDefault) {
  CodePage = ResolveCodePage(CodePage);
  if (UsedDefault) *UsedDefault = false;
  if (CodePage == JohabCodePage) return JohabToUnicode(Bytes, UsedDefault);
  if (!IcuConverterName(CodePage)) RaiseUnknownCodePage(CodePage);
  if (CodePage == CP_UTF8) return ConvertUtf8<std::u16string>(Bytes, UsedDefault, AppendToUnicode);
  return TableToUnicode(Bytes, CodePage, UsedDefault);
}

std::string UnicodeToCodePage(const std::u16string& Text, unsigned CodePage, bool* UsedDefault) {
  CodePage = ResolveCodePage(CodePage);
  if (UsedDefault) *UsedDefault = false;
  if (CodePage == JohabCodePage) return UnicodeToJohab(Text, UsedDefault);
  if (!IcuConverterName(CodePage)) RaiseUnknownCodePage(CodePage);
  if (CodePage == CP_UTF8) return ConvertUtf8<std::string>(Text, UsedDefault, AppendFromUnicode);
  return TableFromUnicode(Text, CodePage, UsedDefault);
}

bool IsUtf8(const std::string& Bytes) {
  bool Damaged = false;
  CodePageToUnicode(Bytes, CP_UTF8, &Damaged);
  return !Damaged;
}

unsigned CharsetToCodePage(int Charset) {
  switch (Charset) {
    case 0:
      return 1252;
    case 77:
      return CP_MACCP;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return CP_OEMCP;
    default:
      return CP_ACP;
  }
}

int CodePageToCharset(unsigned CodePage) {
  constexpr int Charsets[] = {0, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255};
  CodePage = ResolveCodePage(CodePage);
  for (int Charset : Charsets)
    if (ResolveCodePage(CharsetToCodePage(Charset)) == CodePage) return Charset;
  return 1;
}

bool IsDBCSCodePage(unsigned CodePage) {
  switch (ResolveCodePage(CodePage)) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
      return true;
    default:
      return false;
  }
}

bool IsDBCSLeadByteEx(unsigned CodePage, uint8_t Byte) {
  switch (ResolveCodePage(CodePage)) {
    case 932:
      return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return Byte >= 0x81 && Byte <= 0xFE;
    case 1361:
      return (Byte >= 0x84 && Byte <= 0xD3) || (Byte >= 0xD8 && Byte <= 0xDE) || (Byte >= 0xE0 && Byte <= 0xF9);
    default:
      return false;
  }
}

}  // namespace quillamy

namespace quillamy {

size_t CharByteLength(unsigned CodePage, const std::string& Bytes, size_t Pos) {
  if (Pos >= Bytes.size()) return 0;
  CodePage = ResolveCodePage(CodePage);
  const unsigned Lead = static_cast<unsigned char>(Bytes[Pos]);
  if (Pos + 1 < Bytes.size() && IsDBCSLeadByteEx(CodePage, uint8_t(Lead)) &&
      IsTrailByte(CodePage, Lead, static_cast<unsigned char>(Bytes[Pos + 1])))
    return 2;
  return 1;
}

}  // namespace quillamy
