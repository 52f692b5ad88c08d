// Numbers read from outside the program: files, the command line, the environment, what a user
// types into a dialog. Every reader of such a number goes through TryParseNumber, so that they
// all take the same form: the whole text is the number, in the C locale's form whatever locale
// is in force (a point before the decimals, no digit grouping), with no blanks, no '+' and,
// for unsigned types, no sign. "12abc" is no number, nor is "1e999", "inf" or "nan".
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace quillamy {

// The integer the whole of Text writes in Base (2 to 36; letters of either case above 9);
// nullopt for anything else, a value outside T included.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> TryParseNumber(std::string_view Text, int Base = 10) {
  T Value{};
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value, Base);
  if (Text.empty() || Ec != std::errc() || Ptr != End) return std::nullopt;
  return Value;
}

// The finite number the whole of Text writes, decimal with an optional exponent ("2.5",
// "-0.75", "1e3"); nullopt for anything else.
template <std::floating_point T>
std::optional<T> TryParseNumber(std::string_view Text) {
  T Value{};
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value, std::chars_format::general);
  if (Text.empty() || Ec != std::errc() || Ptr != End || !std::isfinite(Value)) return std::nullopt;
  return Value;
}

}  // namespace quillamy
