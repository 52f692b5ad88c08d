// Line-break opportunities in Unicode text: the 20 break classes (the Unicode line-break
// property folded onto them) and the search for the last place a line may end.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillamy {

enum TRVBreakClass : uint8_t {
  rvbcOP = 0,
  rvbcCL = 1,
  rvbcQU = 2,
  rvbcGL = 3,
  rvbcNS = 4,
  rvbcEX = 5,
  rvbcSY = 6,
  rvbcIS = 7,
  rvbcPR = 8,
  rvbcPO = 9,
  rvbcNU = 10,
  rvbcAL = 11,
  rvbcID = 12,
  rvbcIN = 13,
  rvbcHY = 14,
  rvbcBA = 15,
  rvbcBB = 16,
  rvbcB2 = 17,
  rvbcZW = 18,
  rvbcCM = 19
};

TRVBreakClass GetBreakClassW(char16_t Ch);
// The class of a code point (a surrogate pair is classed as its character).
TRVBreakClass GetBreakClassOfCodePoint(char32_t Ch);
// 0 break allowed, 1 only when a space follows the left character, 2 no break.
uint8_t GetBreakAction(TRVBreakClass Left, TRVBreakClass Right);

// The index of the last character that stays on the line when the line is broken before
// character Pos (0-based: the first that does not fit), or -1 when no break is allowed.
// A surrogate pair is never split.
int FindWrapPointW(std::u16string_view Text, int Pos, bool SkipSpaceAtPos);

// Grapheme clusters (a letter with its marks, a surrogate pair, a Hangul syllable of jamo)
// stay whole on a line: the start of the cluster that holds unit Pos (Pos itself when a
// cluster starts there), and the end of the cluster that starts at or holds Pos.
int ClusterStartAt(std::u16string_view Text, int Pos);
int ClusterEndAfter(std::u16string_view Text, int Pos);

}  // namespace quillamy
