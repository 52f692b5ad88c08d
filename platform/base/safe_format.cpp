/*
 * Expands a format pattern with typed arguments, and raises EConvertError when the pattern is
 * malformed, an argument is missing or its type does not fit. DoFormat serves narrow and wide text
 * alike: Digits yields ASCII that is copied into either, and Narrow brings the pattern into the
 * error message.
 */
#include "platform/base/safe_format.h"

#include <cstdio>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

template <class Ch>
std::string Narrow(const std::basic_string<Ch>& S) {
  std::string R;
  // Exception text is narrow, so each unit outside ASCII becomes '?'; a surrogate pair gives two.
  for (Ch C : S) R += (static_cast<uint32_t>(C) < 0x80) ? static_cast<char>(C) : '?';
  return R;
}

[[noreturn]] void Invalid(const std::string& Fmt) {
  throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void Missing(const std::string& Fmt) { throw EConvertError("No argument for format '" + Fmt + "'"); }

std::string Digits(int64_t V, char Type, int Precision) {
  std::string D;
  bool Neg = false;
  uint64_t U;
  if (Type == 'd' && V < 0) {
    Neg = true;
    // Negated as unsigned because the lowest int64_t has no positive counterpart; here it gives
    // 2^63 without overflow.
    U = 0 - static_cast<uint64_t>(V);
  } else if (Type == 'x' && V < 0 && V >= INT32_MIN) {
    U = static_cast<uint32_t>(V);  // 32-bit two's complement: the program's integers are 32-bit
  } else {
    U = static_cast<uint64_t>(V);
  }
  if (Type == 'x') {
    static const char Hex[] = "0123456789ABCDEF";
    do {
      D.insert(D.begin(), Hex[U & 15]);
      U >>= 4;
    } while (U);
  } else {
    // Runs at least once, so that 0 gives "0" and not an empty string.
    do {
      D.insert(D.begin(), static_cast<char>('0' + U % 10));
      U /= 10;
    } while (U);
  }
  // Zeros go in before the sign, which precision therefore does not count: -5 with "%.3d" gives
  // "-005".
  if (Precision >= 0 && static_cast<int>(D.size()) < Precision)
    D.insert(0, static_cast<size_t>(Precision) - D.size(), '0');
  if (Neg) D.insert(D.begin(), '-');
  return D;
}

template <class Ch, class Arg>
std::basic_string<Ch> DoFormat(const std::basic_string<Ch>& Fmt, const std::vector<Arg>& Args) {
  using Str = std::basic_string<Ch>;
  Str Out;
  size_t ArgIndex = 0;
  const size_t N = Fmt.size();
  size_t I = 0;
  auto ReadNumber = [&](int& Value) -> bool {
    if (I >= N || Fmt[I] < '0' || Fmt[I] > '9') return false;
    int64_t V = 0;
    while (I < N && Fmt[I] >= '0' && Fmt[I] <= '9') {
      V = V * 10 + (Fmt[I] - '0');
      // Tested at each digit, so a long run of digits is refused before V can overflow.
      if (V > MaxFormatWidth) Invalid(Narrow(Fmt));
      ++I;
    }
    Value = static_cast<int>(V);
    return true;
  };
  while (I < N) {
    const Ch C = Fmt[I++];
    if (C != '%') {
      Out += C;
      continue;
    }
    if (I >= N) Invalid(Narrow(Fmt));
    if (Fmt[I] == '%') {
      Out += Ch('%');
      ++I;
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    int Number = -1;
    const size_t Save = I;
    if (ReadNumber(Number) && I < N && Fmt[I] == ':') {
      // An explicit index also moves the running one: "%1:s %s" takes arguments 1 and 2.
      ArgIndex = static_cast<size_t>(Number);
      ++I;
    } else {
      I = Save;
    }
    bool Left = false;
    if (I < N && Fmt[I] == '-') {
      Left = true;
      ++I;
    }
    int Width = 0;
    ReadNumber(Width);
    int Precision = -1;
    if (I < N && Fmt[I] == '.') {
      ++I;
      if (!ReadNumber(Precision)) Invalid(Narrow(Fmt));
    }
    if (I >= N) Invalid(Narrow(Fmt));
    Ch T = Fmt[I++];
    if (T >= 'A' && T <= 'Z') T = static_cast<Ch>(T - 'A' + 'a');
    if (T != 's' && T != 'd' && T != 'u' && T != 'x') Invalid(Narrow(Fmt));
    if (ArgIndex >= Args.size()) Missing(Narrow(Fmt));
    const Arg& A = Args[ArgIndex++];
    Str Piece;
    if (T == 's') {
      const Str* S = std::get_if<Str>(&A);
      if (!S) Invalid(Narrow(Fmt));
      // Precision cuts text by units of Ch, not by characters, so it can split a multi-byte
      // sequence.
      Piece = (Precision >= 0 && static_cast<size_t>(Precision) < S->size())
                  ? S->substr(0, static_cast<size_t>(Precision))
                  : *S;
    } else {
      const int64_t* V = std::get_if<int64_t>(&A);
      if (!V) Invalid(Narrow(Fmt));
      if (T == 'u' && *V < 0) {
        // Cut to 32 bits first, so -1 prints as 4294967295; the result is no longer negative and
        // can go through 'd'.
        const std::string D = Digits(static_cast<int64_t>(static_cast<uint32_t>(*V)), 'd', Precision);
        Piece.assign(D.begin(), D.end());
      } else {
        const std::string D = Digits(*V, T == 'x' ? 'x' : 'd', Precision);
        Piece.assign(D.begin(), D.end());
      }
    }
    // Width only pads, with blanks even for numbers; a longer piece is kept whole.
    if (static_cast<int>(Piece.size()) < Width) {
      const Str Pad(static_cast<size_t>(Width) - Piece.size(), Ch(' '));
      Piece = Left ? Piece + Pad : Pad + Piece;
    }
    Out += Piece;
  }
  return Out;
}

}  // namespace

std::string Format(const std::string& Fmt, const std::vector<TFormatArg>& Args) { return DoFormat(Fmt, Args); }

std::u16string FormatW(const std::u16string& Fmt, const std::vector<TWideFormatArg>& Args) {
  return DoFormat(Fmt, Args);
}

std::string IntToStr(int64_t Value) { return Digits(Value, 'd', -1); }

// Has its own loop because Digits would shorten a value with all 64 bits set to "FFFFFFFF"; this
// gives all sixteen digits. The parameter hides the function Digits here.
std::string IntToHex(uint64_t Value, int Digits) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string D;
  do {
    D.insert(D.begin(), Hex[Value & 15]);
    Value >>= 4;
  } while (Value);
  // An excessive count is lowered quietly, where DoFormat would raise; zero or less means no
  // padding.
  if (Digits > MaxFormatWidth) Digits = MaxFormatWidth;
  if (static_cast<int>(D.size()) < Digits) D.insert(0, static_cast<size_t>(Digits) - D.size(), '0');
  return D;
}

}  // namespace quillamy
