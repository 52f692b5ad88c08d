// Integers as settings files and stored styles write them: decimal, or hexadecimal after a
// '$', with an optional leading '-'. Hexadecimal digits are a 32-bit pattern ("$FFFFFFFF" is
// -1, as colours are stored) and the sign applies to that value ("-$FFFFFFFF" is 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillamy {

// nullopt for anything else (empty, a second sign, blanks, other characters, more than 32
// bits of hexadecimal digits, a decimal value outside 32 bits).
std::optional<int32_t> TryStrToInt(std::string_view Text);
// The same; raises EConvertError "'TEXT' is not a valid integer value".
int32_t StrToInt(const std::string& Text);

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char C);
// Pairs of hexadecimal digits as bytes; false (Bytes cleared) for an odd length or a character
// that is no hexadecimal digit.
bool HexToBytes(std::string_view Hex, std::string& Bytes);

}  // namespace quillamy
