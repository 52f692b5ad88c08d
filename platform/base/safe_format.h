// The one formatter for messages and list-number texts. Only these directives exist:
//   %s  a string argument        %d  a signed integer      %u  an unsigned integer
//   %x  an integer in hex (upper-case letters)
//   %n:s (or %n:d, %n:x)  argument n (0-based); later directives continue from n + 1
//   %%  a percent sign
// with an optional "-" (left-justify), a width and a ".precision" (minimum digits for
// integers, maximum characters for strings) between the "%" and the type. Letters of the type
// are case-insensitive. Anything else, a missing argument or an argument of the wrong kind
// raises EConvertError; nothing is ever read past the arguments. Text from a document or a file
// is never a format: pass it as an argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace quillamy {

using TFormatArg = std::variant<int64_t, std::string>;
using TWideFormatArg = std::variant<int64_t, std::u16string>;

// Width and precision above this raise EConvertError: a format must never make us allocate
// what a hostile file asks for.
inline constexpr int MaxFormatWidth = 1024;

std::string Format(const std::string& Fmt, const std::vector<TFormatArg>& Args);
std::u16string FormatW(const std::u16string& Fmt, const std::vector<TWideFormatArg>& Args);

// Hexadecimal and decimal helpers used beside the formatter.
std::string IntToStr(int64_t Value);
std::string IntToHex(uint64_t Value, int Digits);

}  // namespace quillamy
