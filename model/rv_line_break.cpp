#include "model/rv_line_break.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace quillamy {

namespace {

// Rows: the left character's class; columns: the right character's class.
constexpr uint8_t PairTable[20][20] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},  // OP
    {0, 2, 1, 1, 2, 2, 2, 2, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // CL
    {2, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},  // QU
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},  // GL
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // NS
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // EX
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // SY
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // IS
    {1, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 2, 1},  // PR
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // PO
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},  // NU
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},  // AL
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1},  // ID
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 2, 1},  // IN
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // HY
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1},  // BA
    {1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1},  // BB
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 2, 1},  // B2
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1},  // ZW
    {0, 2, 1, 1, 1, 2, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 2, 1},  // CM
};

bool IsHigh(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLow(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

// The class of the character that unit I belongs to.
TRVBreakClass ClassAt(std::u16string_view T, size_t I) {
  const char16_t C = T[I];
  if (IsHigh(C) && I + 1 < T.size() && IsLow(T[I + 1]))
    return GetBreakClassOfCodePoint(0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (T[I + 1] - 0xDC00));
  if (IsLow(C) && I > 0 && IsHigh(T[I - 1]))
    return GetBreakClassOfCodePoint(0x10000 + ((static_cast<char32_t>(T[I - 1]) - 0xD800) << 10) + (C - 0xDC00));
  return GetBreakClassW(C);
}

}  // namespace

TRVBreakClass GetBreakClassOfCodePoint(char32_t Ch) {
  // Controls are combining marks here, whatever the property says of them, except the line
  // and page ends, which the engine treats as letters.
  if (Ch <= 0x08 || Ch == 0x0B || (Ch >= 0x0E && Ch <= 0x1F) || (Ch >= 0x7F && Ch <= 0x9F)) return rvbcCM;
  if (Ch == 0x0A || Ch == 0x0C || Ch == 0x0D || Ch == 0x20) return rvbcAL;
  switch (static_cast<ULineBreak>(u_getIntPropertyValue(static_cast<UChar32>(Ch), UCHAR_LINE_BREAK))) {
    case U_LB_OPEN_PUNCTUATION:
      return rvbcOP;
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
      return rvbcCL;
    case U_LB_QUOTATION:
      return rvbcQU;
    case U_LB_GLUE:
    case U_LB_WORD_JOINER:
      return rvbcGL;
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
      return rvbcNS;
    case U_LB_EXCLAMATION:
      return rvbcEX;
    case U_LB_BREAK_SYMBOLS:
      return rvbcSY;
    case U_LB_INFIX_NUMERIC:
      return rvbcIS;
    case U_LB_PREFIX_NUMERIC:
      return rvbcPR;
    case U_LB_POSTFIX_NUMERIC:
      return rvbcPO;
    case U_LB_NUMERIC:
      return rvbcNU;
    case U_LB_IDEOGRAPHIC:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL:
    case U_LB_JV:
    case U_LB_JT:
      return rvbcID;
    case U_LB_INSEPARABLE:
      return rvbcIN;
    case U_LB_HYPHEN:
      return rvbcHY;
    case U_LB_BREAK_AFTER:
      return rvbcBA;
    case U_LB_BREAK_BEFORE:
      return rvbcBB;
    case U_LB_BREAK_BOTH:
      return rvbcB2;
    case U_LB_ZWSPACE:
      return rvbcZW;
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
      return rvbcCM;
    case U_LB_COMPLEX_CONTEXT: {
      // Thai, Lao, Khmer and Myanmar: their marks combine, their letters are letters.
      const int8_t Cat = u_charType(static_cast<UChar32>(Ch));
      return (Cat == U_NON_SPACING_MARK || Cat == U_COMBINING_SPACING_MARK) ? rvbcCM : rvbcAL;
    }
    default:
      return rvbcAL;
  }
}

TRVBreakClass GetBreakClassW(char16_t Ch) { return GetBreakClassOfCodePoint(Ch); }

uint8_t GetBreakAction(TRVBreakClass Left, TRVBreakClass Right) { return PairTable[Left][Right]; }

int FindWrapPointW(std::u16string_view Text, int Pos, bool SkipSpaceAtPos) {
  if (Pos < 0 || static_cast<size_t>(Pos) >= Text.size()) return -1;
  if (SkipSpaceAtPos && Text[static_cast<size_t>(Pos)] == u' ') {
    if (Pos <= 1) return -1;
    --Pos;
  }
  TRVBreakClass R = ClassAt(Text, static_cast<size_t>(Pos));
  for (int I = Pos - 1; I >= 0; --I) {
    const size_t U = static_cast<size_t>(I);
    if (Text[U] == u' ') continue;
    const TRVBreakClass L = ClassAt(Text, U);
    uint8_t A = PairTable[L][R];
    if (A == 1 && Text[U + 1] != u' ') A = 2;
    // Never between the two halves of a character.
    if (IsHigh(Text[U]) && IsLow(Text[U + 1])) A = 2;
    if (A < 2) {
      while (I + 1 < Pos && Text[static_cast<size_t>(I + 1)] == u' ') ++I;
      return I;
    }
    R = L;
  }
  return -1;
}

namespace {

// Plain text of the first blocks has an edge between any two units but CR and LF.
bool PlainEdge(std::u16string_view Text, int Pos) {
  const char16_t A = Text[static_cast<size_t>(Pos) - 1], B = Text[static_cast<size_t>(Pos)];
  return A < 0x0300 && B < 0x0300 && !(A == u'\r' && B == u'\n');
}

// Reads Text where it lies: a copy would cost the whole rest of a long paragraph for a question
// about one place in it. The iterator is made once per thread and given each text in turn:
// making one costs far more than the questions put to it.
icu::BreakIterator* ClusterIterator(std::u16string_view Text, icu::LocalUTextPointer& Holder) {
  thread_local std::unique_ptr<icu::BreakIterator> Made;
  UErrorCode Err = U_ZERO_ERROR;
  if (!Made) {
    std::unique_ptr<icu::BreakIterator> It(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), Err));
    if (U_FAILURE(Err) || !It) return nullptr;
    Made = std::move(It);
  }
  Holder.adoptInstead(utext_openUChars(nullptr, Text.data(), static_cast<int64_t>(Text.size()), &Err));
  if (U_FAILURE(Err)) return nullptr;
  Made->setText(Holder.getAlias(), Err);
  if (U_FAILURE(Err)) return nullptr;
  return Made.get();
}

}  // namespace

int ClusterStartAt(std::u16string_view Text, int Pos) {
  const int N = static_cast<int>(Text.size());
  if (Pos <= 0 || Pos >= N || PlainEdge(Text, Pos)) return std::clamp(Pos, 0, N);
  // The iterator is asked at the start of the code point that holds Pos.
  const char16_t C = Text[static_cast<size_t>(Pos)], B = Text[static_cast<size_t>(Pos) - 1];
  if (C >= 0xDC00 && C <= 0xDFFF && B >= 0xD800 && B <= 0xDBFF) --Pos;
  icu::LocalUTextPointer Holder;
  icu::BreakIterator* const It = ClusterIterator(Text, Holder);
  if (!It || It->isBoundary(Pos)) return Pos;
  const int32_t P = It->preceding(Pos);
  return P == icu::BreakIterator::DONE ? 0 : P;
}

int ClusterEndAfter(std::u16string_view Text, int Pos) {
  const int N = static_cast<int>(Text.size());
  if (Pos < 0) return 0;
  if (Pos >= N - 1) return N;
  if (PlainEdge(Text, Pos + 1)) return Pos + 1;
  icu::LocalUTextPointer Holder;
  icu::BreakIterator* const It = ClusterIterator(Text, Holder);
  if (!It) return Pos + 1;
  const int32_t P = It->following(Pos);
  return P == icu::BreakIterator::DONE ? N : P;
}

}  // namespace quillamy
