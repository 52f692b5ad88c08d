/*
 * Converts between Johab bytes and UTF-16 in both directions. A Hangul pair is taken apart into
 * three 5-bit fields and computed arithmetically, while a symbol or Hanja pair is moved to its
 * place in code page 949 and looked up there. The two halves mirror each other: DecodeHangul with
 * EncodeHangul, SymbolToEuc with EucToSymbol. Whatever finds no counterpart becomes '?' and sets
 * the caller's flag, if one was passed.
 */
#include "platform/base/johab.h"

#include "platform/base/code_pages.h"

namespace quillamy {

namespace {

constexpr unsigned KoreanCodePage = 949;
constexpr char16_t SyllableBase = 0xAC00, SyllableLast = 0xD7A3;
constexpr char16_t CompatConsonantFirst = 0x3131, CompatVowelFirst = 0x314F, CompatVowelLast = 0x3163;
constexpr char16_t HangulFiller = 0x3164;
// Both are negative, so an index of 0 or more is a real jamo; DecodeHangul rejects Bad first,
// after which a negative index means Fill.
constexpr int Fill = -1, Bad = -2;

// Field code -> jamo index (Fill for the filler code, Bad for codes that mean nothing).
int InitialIndex(unsigned Code) { return Code == 1 ? Fill : (Code >= 2 && Code <= 20 ? int(Code) - 2 : Bad); }
// The valid codes come in runs with two unused codes between them, so the amount taken off grows
// by two at each gap: 7 gives 4, 10 gives 5, 18 gives 11 and 29 gives 20.
int MedialIndex(unsigned Code) {
  if (Code == 2) return Fill;
  if (Code >= 3 && Code <= 7) return int(Code) - 3;
  if (Code >= 10 && Code <= 15) return int(Code) - 5;
  if (Code >= 18 && Code <= 23) return int(Code) - 7;
  if (Code >= 26 && Code <= 29) return int(Code) - 9;
  return Bad;
}
// Final index 0 is "no final consonant".
int FinalIndex(unsigned Code) {
  // Code 18 is unused, hence the step: 17 gives 16 and 19 gives 17. FinalCode makes the same jump
  // the other way.
  if (Code == 1) return 0;
  if (Code >= 2 && Code <= 17) return int(Code) - 1;
  if (Code >= 19 && Code <= 29) return int(Code) - 2;
  return Bad;
}
// The inverse of MedialIndex; the two must change together.
constexpr unsigned MedialCodes[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
unsigned FinalCode(int Index) { return Index <= 16 ? unsigned(Index) + 1 : unsigned(Index) + 2; }

// Compatibility jamo (offset from U+3131) of each initial and final consonant.
constexpr int InitialCompat[19] = {0, 1, 3, 6, 7, 8, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
// Entry 0 stands for no final consonant and has no letter; the search in EncodeHangul therefore
// starts at 1.
constexpr int FinalCompat[28] = {-1, 0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 17, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29};

// Gives 0 for a pair that stands for no character. 0xD065 splits into the fields 20, 3 and 5, so
// the indexes are 18, 0 and 4, and (18 * 21 + 0) * 28 + 4 = 10588 above U+AC00 is U+D55C.
char16_t DecodeHangul(unsigned Code) {
  const int I = InitialIndex((Code >> 10) & 31), M = MedialIndex((Code >> 5) & 31), F = FinalIndex(Code & 31);
  if (I == Bad || M == Bad || F == Bad) return 0;
  if (I >= 0 && M >= 0) return static_cast<char16_t>(SyllableBase + (I * 21 + M) * 28 + F);
  if (I >= 0 && F == 0) return static_cast<char16_t>(CompatConsonantFirst + InitialCompat[I]);
  if (M >= 0 && I == Fill && F == 0) return static_cast<char16_t>(CompatVowelFirst + M);
  // A final consonant alone gives the same letter as the initial one: 0x8442 and 0x8841 both
  // decode to U+3131, so encoding again does not always return the original bytes.
  if (I == Fill && M == Fill)
    return F == 0 ? HangulFiller : static_cast<char16_t>(CompatConsonantFirst + FinalCompat[F]);
  return 0;
}

// Gives 0 when C has no Hangul code; Pack sets the top bit, so no real code is 0.
unsigned EncodeHangul(char16_t C) {
  const auto Pack = [](unsigned I, unsigned M, unsigned F) { return 0x8000u | (I << 10) | (M << 5) | F; };
  if (C >= SyllableBase && C <= SyllableLast) {
    const int S = C - SyllableBase;
    // 588 is 21 medials times 28 finals, the syllables that share one initial. U+D55C is 10588
    // above the base: initial 18, medial 0 and final 4 pack to 0xD065.
    return Pack(unsigned(S / 588) + 2, MedialCodes[(S % 588) / 28], FinalCode(S % 28));
  }
  if (C == HangulFiller) return Pack(1, 2, 1);
  if (C >= CompatVowelFirst && C <= CompatVowelLast) return Pack(1, MedialCodes[C - CompatVowelFirst], 1);
  if (C >= CompatConsonantFirst && C < CompatVowelFirst) {
    const int Offset = C - CompatConsonantFirst;
    // Initials are tried first, so a consonant that can stand in both places is written as an
    // initial. U+3133 is only a final and falls to the second loop, giving 0x8444.
    for (int I = 0; I < 19; ++I)
      if (InitialCompat[I] == Offset) return Pack(unsigned(I) + 2, 2, 1);
    for (int F = 1; F < 28; ++F)
      if (FinalCompat[F] == Offset) return Pack(1, 2, FinalCode(F));
  }
  return 0;
}

// The lead byte holds the top bit, the initial field and the upper two bits of the medial: initial
// code 1 starts at 0x84, and code 20 ends at 0xD3.
bool IsHangulLead(unsigned B) { return B >= 0x84 && B <= 0xD3; }
bool IsSymbolLead(unsigned B) { return (B >= 0xD9 && B <= 0xDE) || (B >= 0xE0 && B <= 0xF9); }
// 0xD8 leads the user-defined row: a pair with it is one character the table leaves empty.
bool IsReservedLead(unsigned B) { return B == 0xD8; }
bool IsHangulTrail(unsigned B) { return (B >= 0x41 && B <= 0x7E) || (B >= 0x81 && B <= 0xFE); }
bool IsSymbolTrail(unsigned B) { return (B >= 0x31 && B <= 0x7E) || (B >= 0x91 && B <= 0xFE); }

// Symbol and Hanja pairs <-> the KS X 1001 pair in code page 949 (EUC) form.
std::string SymbolToEuc(unsigned Lead, unsigned Trail) {
  // One lead byte covers two rows of 94, and the trail, with the gap from 0x7F to 0x90 closed up,
  // counts 0 to 187 across them. 0xE0 0x31 is row 41, column 0, thus 0xCA 0xA1; 0xE0 0xA1 has T2 =
  // 0x5E and starts the next row.
  const unsigned T1 = Lead < 0xE0 ? 2 * (Lead - 0xD9) : 2 * Lead - 0x197;
  const unsigned T2 = Trail < 0x91 ? Trail - 0x31 : Trail - 0x43;
  const unsigned Row = T1 + (T2 < 0x5E ? 0 : 1), Col = T2 < 0x5E ? T2 : T2 - 0x5E;
  return {static_cast<char>(0xA1 + Row), static_cast<char>(0xA1 + Col)};
}

bool EucToSymbol(const std::string& Euc, std::string& Out) {
  if (Euc.size() != 2) return false;
  // Unsigned on purpose: a byte below 0xA1 wraps to a huge number and fails the range checks
  // below.
  const unsigned Row = static_cast<unsigned char>(Euc[0]) - 0xA1u, Col = static_cast<unsigned char>(Euc[1]) - 0xA1u;
  if (Col >= 94) return false;
  unsigned Lead;
  // Rows 12 to 40 and those above 92 have no symbol lead byte. Out is written only after these
  // checks, so a refusal leaves it as it was.
  if (Row <= 11)
    Lead = 0xD9 + Row / 2;
  else if (Row >= 41 && Row <= 92)
    Lead = 0xE0 + (Row - 41) / 2;
  else
    return false;
  const unsigned T2 = Col + ((Row <= 11 ? Row : Row - 41) % 2) * 0x5E;
  Out.push_back(static_cast<char>(Lead));
  Out.push_back(static_cast<char>(T2 < 0x4E ? T2 + 0x31 : T2 + 0x43));
  return true;
}

}  // namespace

std::u16string JohabToUnicode(const std::string& Bytes, bool* UsedDefault) {
  std::u16string Result;
  Result.reserve(Bytes.size());
  bool Used = false;
  const auto Unknown = [&] {
    Result.push_back(u'?');
    Used = true;
  };
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const unsigned B = static_cast<unsigned char>(Bytes[I]);
    if (B < 0x80) {
      Result.push_back(static_cast<char16_t>(B));
      continue;
    }
    // A last byte without a follower gets trail 0, which no trail range contains, so it ends in
    // the final branch.
    const unsigned Trail = I + 1 < Bytes.size() ? static_cast<unsigned char>(Bytes[I + 1]) : 0;
    if (IsHangulLead(B) && IsHangulTrail(Trail)) {
      // The pair is consumed even if its fields mean nothing, so it yields one '?' and its trail
      // is not read again.
      ++I;
      if (const char16_t C = DecodeHangul((B << 8) | Trail))
        Result.push_back(C);
      else
        Unknown();
    } else if (IsSymbolLead(B) && IsSymbolTrail(Trail)) {
      ++I;
      bool SymbolUsed = false;
      const std::u16string C = CodePageToUnicode(SymbolToEuc(B, Trail), KoreanCodePage, &SymbolUsed);
      // The modern letters of that row live in the Hangul area; their row positions are unused.
      if (SymbolUsed || C.size() != 1 || (C[0] >= CompatConsonantFirst && C[0] <= CompatVowelLast))
        Unknown();
      else
        Result += C;
    } else if (IsReservedLead(B) && IsSymbolTrail(Trail)) {
      ++I;
      Unknown();
    } else {
      Unknown();  // a lone byte, or a lead byte whose trail is not one: the trail is read again
    }
  }
  if (UsedDefault) *UsedDefault = Used;
  return Result;
}

std::string UnicodeToJohab(const std::u16string& Text, bool* UsedDefault) {
  std::string Result;
  Result.reserve(Text.size() * 2);
  bool Used = false;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C < 0x80) {
      Result.push_back(static_cast<char>(C));
      continue;
    }
    // Tried before the 949 table, because that table also holds the modern jamo, in positions
    // JohabToUnicode refuses.
    if (const unsigned Code = EncodeHangul(C)) {
      Result.push_back(static_cast<char>(Code >> 8));
      Result.push_back(static_cast<char>(Code & 0xFF));
      continue;
    }
    // A surrogate pair is one character, and never in KS X 1001.
    const bool Pair =
        C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF;
    if (Pair) ++I;
    bool SymbolUsed = false;
    const std::string Euc = Pair ? std::string() : UnicodeToCodePage(std::u16string(1, C), KoreanCodePage, &SymbolUsed);
    // The order matters: SymbolUsed is tested before EucToSymbol may append to Result, so a
    // character adds either its pair or one '?'.
    if (Pair || SymbolUsed || !EucToSymbol(Euc, Result)) {
      Result.push_back('?');
      Used = true;
    }
  }
  if (UsedDefault) *UsedDefault = Used;
  return Result;
}

}  // namespace quillamy
