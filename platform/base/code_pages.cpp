#include "platform/base/code_pages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <atomic>
#include <map>
#include <memory>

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
  throw EConvertError(Format("Code page %d is not supported", {int64_t(CodePage)}));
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
  if (Count > MaxConvertedRun) throw EConvertError("Text too long to convert");
}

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
  if (U_FAILURE(Error) && Error != U_STRING_NOT_TERMINATED_WARNING) throw EConvertError("Code page conversion failed");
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
  if (U_FAILURE(Error) && Error != U_STRING_NOT_TERMINATED_WARNING) throw EConvertError("Code page conversion failed");
  Out.resize(Start + static_cast<size_t>(Length));
}

template <class TChar>
bool IsAscii(const std::basic_string<TChar>& S) {
  for (TChar C : S)
    if (static_cast<unsigned>(static_cast<std::make_unsigned_t<TChar>>(C)) >= 0x80) return false;
  return true;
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

namespace {

// Converts In with ICU, passing control characters through unchanged (see IsControl).
template <class TOut, class TIn, class TAppend>
TOut ConvertAroundControls(const TIn& In, unsigned CodePage, bool* UsedDefault, TAppend Append) {
  TConverter& Conv = ConverterFor(CodePage);
  if (IsAscii(In)) return TOut(In.begin(), In.end());
  Conv.UsedDefault = false;
  TOut Result;
  Result.reserve(In.size());
  size_t RunStart = 0;
  for (size_t I = 0; I <= In.size(); ++I) {
    const auto Unit = I < In.size() ? static_cast<std::make_unsigned_t<typename TIn::value_type>>(In[I]) : 0u;
    if (I < In.size() && !IsControl(Unit)) continue;
    Append(Conv, In.data() + RunStart, I - RunStart, Result);
    if (I < In.size()) Result.push_back(static_cast<typename TOut::value_type>(Unit));
    RunStart = I + 1;
  }
  if (UsedDefault) *UsedDefault = Conv.UsedDefault;
  return Result;
}

}  // namespace

std::u16string CodePageToUnicode(const std::string& Bytes, unsigned CodePage, bool* UsedDefault) {
  CodePage = ResolveCodePage(CodePage);
  if (UsedDefault) *UsedDefault = false;
  if (CodePage == JohabCodePage) return JohabToUnicode(Bytes, UsedDefault);
  return ConvertAroundControls<std::u16string>(Bytes, CodePage, UsedDefault, AppendToUnicode);
}

std::string UnicodeToCodePage(const std::u16string& Text, unsigned CodePage, bool* UsedDefault) {
  CodePage = ResolveCodePage(CodePage);
  if (UsedDefault) *UsedDefault = false;
  if (CodePage == JohabCodePage) return UnicodeToJohab(Text, UsedDefault);
  return ConvertAroundControls<std::string>(Text, CodePage, UsedDefault, AppendFromUnicode);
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
