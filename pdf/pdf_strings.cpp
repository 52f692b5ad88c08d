#include "pdf/pdf_strings.h"

#include "pdf/writer_utils.h"
#include "platform/base/code_pages.h"

namespace quillamy {

void AppendEscaped(std::string& Out, std::string_view S) {
  // Runs without a character to escape go in as one block.
  size_t From = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    const char* Escape = C == '\n' ? "\\n" : C == '\r' ? "\\r" : C == '(' ? "\\(" : C == ')' ? "\\)" : C == '\\' ? "\\\\" : nullptr;
    if (!Escape) continue;
    Out.append(S.substr(From, I - From));
    Out.append(Escape);
    From = I + 1;
  }
  Out.append(S.substr(From));
}

std::string EscapeName(const std::string& S) {
  std::string R;
  for (unsigned char C : S) {
    if (C <= 32 || C >= 127 || std::string_view("#()<>[]{}/%").find(static_cast<char>(C)) != std::string_view::npos)
      R += "#" + ByteToHex(C);
    else
      R += static_cast<char>(C);
  }
  return R;
}

std::string EscapeString(const std::string& S) {
  std::string Out;
  Out.reserve(S.size() + 8);
  AppendEscaped(Out, S);
  return Out;
}

unsigned CharsetCodePage(int Charset) {
  switch (Charset) {
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 238:
      return 1250;
    default:
      return 1252;
  }
}

std::string UnicodeToHex(const std::u16string& S) {
  if (S.empty()) return "";
  std::string Out = "FEFF";
  Out.reserve(4 + S.size() * 4);
  for (char16_t C : S) Out += WordToHex(static_cast<uint16_t>(C));
  return Out;
}

std::string StrToUnicodeHex(const std::string& S, int Charset) {
  return UnicodeToHex(CodePageToUnicode(S, CharsetCodePage(Charset)));
}

std::string ZeroPad(int64_t Value, int Width) {
  std::string S = std::to_string(Value);
  if (static_cast<int>(S.size()) < Width) S.insert(0, static_cast<size_t>(Width) - S.size(), '0');
  return S;
}

std::string ReplaceChar(const std::string& S, char C, const std::string& Replacement) {
  std::string Out;
  Out.reserve(S.size());
  for (char Ch : S) {
    if (Ch == C)
      Out += Replacement;
    else
      Out += Ch;
  }
  return Out;
}

std::string PdfDate(TDateTime Value) { return "D:" + FormatDateTime("yyyymmddhhnnss", Value); }

}  // namespace quillamy
