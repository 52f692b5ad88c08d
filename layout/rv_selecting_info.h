// The state of a selection the mouse is making: where it was anchored and where it is now,
// as draw items and offsets, with the bounds of the word at each end when selecting words
// (word state 3: selecting whole paragraphs).
#pragma once

#include <cstdint>

namespace quillamy {

struct TRVSelectingInfo {
  int32_t AnchorOffs = 0;
  int32_t EndOffs = 0;
  int32_t AnchorWordStart = 0;
  int32_t AnchorWordEnd = 0;
  int32_t EndWordStart = 0;
  int32_t EndWordEnd = 0;
  int32_t AnchorDrawItemNo = -1;
  int32_t EndDrawItemNo = -1;
  uint8_t AnchorWordState = 0;
  uint8_t EndWordState = 0;

  void InitEnd(uint8_t Mode) {
    EndDrawItemNo = AnchorDrawItemNo;
    EndOffs = AnchorOffs;
    EndWordStart = AnchorWordStart;
    EndWordEnd = AnchorWordEnd;
    if (Mode == 3) {
      AnchorWordState = EndWordState = 3;
    } else {
      AnchorWordState = Mode;
      EndWordState = 0;
    }
  }
  bool IsInAnchorWord(int32_t DrawItemNo, int32_t Offs) const {
    return DrawItemNo == AnchorDrawItemNo && AnchorWordStart <= Offs && Offs <= AnchorWordEnd;
  }
  bool IsAfterAnchorWord(int32_t DrawItemNo, int32_t Offs) const {
    return AnchorDrawItemNo < DrawItemNo || (AnchorDrawItemNo == DrawItemNo && Offs > AnchorWordEnd);
  }
  bool IsBeforeAnchorWord(int32_t DrawItemNo, int32_t Offs) const {
    return DrawItemNo < AnchorDrawItemNo || (DrawItemNo == AnchorDrawItemNo && Offs < AnchorWordStart);
  }
  bool IsEndWord(int32_t DrawItemNo, int32_t WordStart, int32_t WordEnd) const {
    return DrawItemNo == EndDrawItemNo && WordStart == EndWordStart && WordEnd == EndWordEnd;
  }
  bool IsAcrossAnchor(int32_t DrawItemNo, int32_t Offs) const {
    return (IsBeforeAnchorWord(DrawItemNo, Offs) && Offs > EndOffs) ||
           (IsAfterAnchorWord(DrawItemNo, Offs) && Offs < EndOffs);
  }
};

}  // namespace quillamy
