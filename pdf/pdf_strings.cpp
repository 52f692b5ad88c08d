#include "pdf/pdf_strings.h"

#include "pdf/writer_utils.h"
#include "platform/base/code_pages.h"

namespace quillamy {

void AppendEscaped(std::string& Out, std::string_view S) {
  // Runs without a character to escape go in as one block.
  size_t From = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    const char* Escape = C == '\n'   ? "\\n"
                         : C == '\r' ? "\\r"
                         : C == '('  ? "\\("
                         : C == ')'  ? "\\)"
                         : C == '\\' ? "\\\\"
                                     : nullptr;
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
  // The platform's table, so that the text of a Hebrew, Arabic, Thai, Vietnamese or Johab
  // font converts as it measured; the placeholders (the system's code page) resolve here.
  return ResolveCodePage(CharsetToCodePage(Charset));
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

std::string PdfDate(TDateTime Value) { return "D:" + FormatDateTime("yyyymmddhhnnss", Value); }

}  // namespace quillamy
