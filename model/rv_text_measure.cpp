/*
 * Measures item text on a canvas and, for runs whose characters are reordered for display, turns
 * the canvas's placement into caret positions or partial drawing. Stored bytes become UTF-16
 * units, one per stored character, so an index into the placement arrays is also a character
 * index. Caret and drawing functions pass the same gate: RunUnits makes the units, then Place asks
 * for the placement and refuses one that disagrees with the formatted width. A refusal comes back
 * as false before anything is drawn, which leaves the caller free to take its plain path.
 */
#include "model/rv_text_measure.h"

#include <unicode/uchar.h>

#include <cstdlib>

#include "model/rv_unicode.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

constexpr char16_t ZWSP = 0x200B;

// The run as UTF-16 units, one per character of the stored text; empty when an 8-bit text
// does not map one unit per byte.
std::u16string RunUnits(const TCanvas& Canvas, const std::string& Text, TRVItemOptions ItemOptions) {
  if (ItemOptions & rvifUnicodeText) return RawUnicodeToWideString(Text);
  // An empty result makes Place fail, so a multi-byte text is refused rather than indexed by the
  // wrong characters.
  std::u16string W = RawLEToUtf16(AnsiToRawUnicode(CharsetToCodePage(Canvas.Font().GetCharset()), Text));
  return W.size() == Text.size() ? W : std::u16string();
}

// Only the strong right-to-left classes count; spaces, digits and punctuation answer false. It is
// the fallback for a placement without levels.
bool IsRightToLeft(char16_t C) {
  const UCharDirection D = u_charDirection(C);
  return D == U_RIGHT_TO_LEFT || D == U_RIGHT_TO_LEFT_ARABIC;
}

// The placement of a run, checked against the width it was formatted to.
bool Place(const TCanvas& Canvas, const std::u16string& W, int32_t Width, TGCPResults& Results) {
  if (W.empty()) return false;
  const uint32_t R =
      Canvas.GetCharacterPlacementW(W, GCP_REORDER | GCP_USEKERNING | GCP_GLYPHSHAPE | GCP_DIACRITIC, Results);
  // The result packs the width in the low 16 bits and the height in the high 16. Read as signed, a
  // width above 32767 turns negative and fails the comparison with Width.
  const int16_t PlacedWidth = static_cast<int16_t>(R & 0xFFFF);
  const int16_t PlacedHeight = static_cast<int16_t>(R >> 16);
  // One pixel of rounding is tolerated: 99 to 101 pass for a Width of 100. The array sizes are
  // checked here because the callers index Order and Dx by unit without further tests.
  return std::abs(PlacedWidth - Width) < 2 && PlacedHeight > 0 && Results.Order.size() == W.size() &&
         Results.Dx.size() == W.size();
}

}  // namespace

int32_t GetZeroWidthSpaceWidth(const TCanvas& Canvas) {
  TSize S;
  Canvas.GetTextExtentPoint32W(std::u16string(1, ZWSP), S);
  return S.cx;
}

void MeasureTextW(const TCanvas& Canvas, std::u16string_view Text, TSize& Size) {
  Canvas.GetTextExtentPoint32W(std::u16string(Text), Size);
  // -1 means not measured yet, so text without U+200B costs no second canvas call and text with
  // several costs just one.
  int32_t ZW = -1;
  for (char16_t C : Text)
    if (C == ZWSP) {
      if (ZW < 0) ZW = GetZeroWidthSpaceWidth(Canvas);
      Size.cx -= ZW;
    }
}

void MeasureTextFit(const TCanvas& Canvas, const std::string& Text, int Len, TSize& Size, TRVItemOptions ItemOptions,
                    std::vector<int32_t>* Positions, int& Fit, int32_t MaxExtent) {
  if (Len <= 0) {
    Fit = 0;
    return;
  }
  if (!(ItemOptions & rvifUnicodeText)) {
    Canvas.GetTextExtentExPointA(Text.substr(0, static_cast<size_t>(Len)), MaxExtent, &Fit, Positions, Size);
    return;
  }
  const std::u16string W = RawLEToUtf16(Text.substr(0, static_cast<size_t>(Len) * 2));
  const bool HasZW = W.find(ZWSP) != std::u16string::npos;
  std::vector<int32_t> Scratch;
  // Removing the width of U+200B needs the extents even when the caller wants none, hence the
  // scratch array.
  std::vector<int32_t>* P = Positions ? Positions : (HasZW ? &Scratch : nullptr);
  Canvas.GetTextExtentExPointW(W, MaxExtent, &Fit, P, Size);
  if (!HasZW || !P) return;
  std::vector<int32_t>& Pos = *P;
  const int N = std::min(static_cast<int>(W.size()), static_cast<int>(Pos.size()));
  for (int J = 0; J < N; ++J) {
    if (W[static_cast<size_t>(J)] != ZWSP) continue;
    // Earlier corrections moved both neighbours by the same amount, so their difference is still
    // this character's own width. With widths 10, 4 (the U+200B) and 10, the extents 10, 14, 24
    // become 10, 10, 20. For a MaxExtent of 21 the canvas fitted 2 characters, and the loop at the
    // end raises Fit to 3.
    const int32_t Own = J == 0 ? Pos[0] : Pos[static_cast<size_t>(J)] - Pos[static_cast<size_t>(J - 1)];
    if (Own != 0)
      for (int K = J; K < N; ++K) Pos[static_cast<size_t>(K)] -= Own;
  }
  while (Fit < N && Pos[static_cast<size_t>(Fit)] < MaxExtent) ++Fit;
}

void MeasureItemTextFit(const TCanvas& Canvas, const std::string& Text, int32_t MaxExtent, TRVItemOptions ItemOptions,
                        std::vector<int32_t>* Positions, int& Fit) {
  TSize Scratch;
  MeasureTextFit(Canvas, Text, GetItemTextLength(Text, ItemOptions), Scratch, ItemOptions, Positions, Fit, MaxExtent);
}

int32_t GetItemTextWidth(const std::string& Text, const TCanvas& Canvas, TRVItemOptions ItemOptions) {
  TSize S;
  if (ItemOptions & rvifUnicodeText)
    MeasureTextW(Canvas, RawUnicodeToWideString(Text), S);
  else
    Canvas.GetTextExtentPoint32A(Text, S);
  return S.cx;
}

// Walks the run from left to right on screen, adding up the widths, and stores each boundary under
// its logical index. Two left-to-right characters of widths 5 and 7 give 0, 6, 13; two
// right-to-left ones give 12, 7, 0. Positions is left untouched when the result is false.
bool GetBiDiCharPositions(const TCanvas& Canvas, const std::string& Text, std::vector<int32_t>& Positions,
                          TRVItemOptions ItemOptions, int32_t Width) {
  const std::u16string W = RunUnits(Canvas, Text, ItemOptions);
  TGCPResults R;
  if (!Place(Canvas, W, Width, R)) return false;
  const size_t N = W.size();
  // Order maps a logical index to its visual place; the inverse answers which character stands at
  // a given place. An entry outside the run would write past the array, so it refuses the whole
  // placement.
  std::vector<size_t> Inverse(N, 0);
  for (size_t I = 0; I < N; ++I) {
    if (R.Order[I] >= N) return false;
    Inverse[R.Order[I]] = I;
  }
  Positions.assign(N + 1, 0);
  int32_t X = 0;
  for (size_t P = 0; P < N; ++P) {
    const size_t L = Inverse[P];
    if ((ItemOptions & rvifUnicodeText) && W[L] == ZWSP) R.Dx[P] = 0;
    const int32_t D = R.Dx[P];
    // The side a caret takes follows the character's resolved direction (its level), so
    // spaces and punctuation between right-to-left words behave like their neighbours.
    const bool RightToLeft = R.Levels.size() == N ? (R.Levels[L] & 1) != 0 : IsRightToLeft(W[L]);
    if (RightToLeft) {
      Positions[L + 1] = X;
      if (L == 0) Positions[0] = X + D;
    } else {
      Positions[L + 1] = X + D + 1;
      if (L == 0) Positions[0] = X;
    }
    X += D;
  }
  return true;
}

bool GetBiDiCharRange(const TCanvas& Canvas, const std::string& Text, int StartChar, int Count,
                      TRVItemOptions ItemOptions, int32_t Width, int32_t& X1, int32_t& X2) {
  std::vector<int32_t> P;
  if (!GetBiDiCharPositions(Canvas, Text, P, ItemOptions, Width)) return false;
  const int First = StartChar - 1;
  const int Last = StartChar - 1 + Count;
  if (First < 0 || Last < First || static_cast<size_t>(Last) >= P.size()) return false;
  X1 = P[static_cast<size_t>(First)];
  X2 = P[static_cast<size_t>(Last)];
  // In a right-to-left run the boundaries fall as the index rises, so the ends are put in order:
  // boundaries 12, 7, 0 give 7..12 for the first character.
  if (X2 < X1) std::swap(X1, X2);
  return true;
}

// Draws the whole run once per stretch and lets the clip rectangle show just the wanted part, so
// letters keep the shapes and joins they have in the full run. An empty range draws nothing and
// still returns true.
bool DrawBiDiText(int32_t X, int32_t Y, int32_t Width, int32_t Height, const std::string& Text, TCanvas& Canvas,
                  int From, int To, TRVItemOptions ItemOptions) {
  const std::u16string W = RunUnits(Canvas, Text, ItemOptions);
  TGCPResults R;
  if (!Place(Canvas, W, Width, R)) return false;
  const int N = static_cast<int>(W.size());
  // A range outside the run draws what lies inside it.
  From = std::max(From, 1);
  To = std::min(To, N);
  std::vector<int> Inverse(static_cast<size_t>(N), 0);
  for (int I = 0; I < N; ++I) {
    if (R.Order[static_cast<size_t>(I)] >= static_cast<uint32_t>(N)) return false;
    Inverse[R.Order[static_cast<size_t>(I)]] = I;
  }
  std::vector<bool> Pending(static_cast<size_t>(N), false);
  for (int C = From; C <= To; ++C) Pending[static_cast<size_t>(C - 1)] = true;
  auto Visual = [&](int L) { return static_cast<int>(R.Order[static_cast<size_t>(L)]); };
  for (;;) {
    // Each pass starts at the leftmost character not yet drawn and clears at least that one, so
    // the loop ends.
    int P = 0;
    while (P < N && !Pending[static_cast<size_t>(Inverse[static_cast<size_t>(P)])]) ++P;
    if (P >= N) break;
    // A stretch grows while logical neighbours are also visual neighbours in the same order. With
    // Order 0, 1, 3, 2 the first two characters form one stretch, then the fourth and the third
    // are drawn separately.
    int First = Inverse[static_cast<size_t>(P)], Last = First;
    while (Last + 1 <= To - 1 && Visual(Last + 1) == Visual(Last) + 1) ++Last;
    while (First - 1 >= From - 1 && Visual(First - 1) == Visual(First) - 1) --First;
    int MinVisual = N, MaxVisual = -1;
    for (int L = First; L <= Last; ++L) {
      Pending[static_cast<size_t>(L)] = false;
      MinVisual = std::min(MinVisual, Visual(L));
      MaxVisual = std::max(MaxVisual, Visual(L));
    }
    int32_t S = 0, StretchWidth = 0;
    // Dx is in visual order, so the widths of the places to the left of the stretch add up to its
    // offset from X.
    for (int V = 0; V < MinVisual; ++V) S += R.Dx[static_cast<size_t>(V)];
    for (int V = MinVisual; V <= MaxVisual; ++V) StretchWidth += R.Dx[static_cast<size_t>(V)];
    const TRect Clip = Rect(X + S, Y, X + S + StretchWidth, Y + Height);
    Canvas.ExtTextOutW(X, Y, ETO_OPAQUE | ETO_CLIPPED, &Clip, W);
  }
  return true;
}

// False means nothing was drawn, whether reordering is off or the placement was refused, so one
// test tells the caller to draw the plain way.
bool TryDrawBiDiText(int32_t X, int32_t Y, int32_t Width, int32_t Height, const std::string& Text, TCanvas& Canvas,
                     int From, int To, TRVItemOptions ItemOptions, bool UseBiDi) {
  return UseBiDi && DrawBiDiText(X, Y, Width, Height, Text, Canvas, From, To, ItemOptions);
}

}  // namespace quillamy
