// Letter case of the ASCII letters alone, whatever the locale: for names that files, formats
// and command lines spell in ASCII (extensions, keywords, font and section names), where a
// byte of UTF-8 text must pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace quillamy {

constexpr char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
constexpr char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

inline std::string AsciiLower(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiLower(C);
  return R;
}

inline std::string AsciiUpper(std::string_view S) {
  std::string R(S);
  for (char& C : R) C = AsciiUpper(C);
  return R;
}

}  // namespace quillamy
