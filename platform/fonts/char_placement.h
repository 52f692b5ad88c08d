// Character placement of a run for display: bidirectional reordering (ICU), glyphs and
// advances, with the meaning of the platform's GCP_RESULTS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts/sized_font.h"

namespace quillamy {

enum : uint32_t {
  GCP_DBCS = 0x0001,
  GCP_REORDER = 0x0002,
  GCP_USEKERNING = 0x0008,
  GCP_GLYPHSHAPE = 0x0010,
  GCP_LIGATE = 0x0020,
  GCP_DIACRITIC = 0x0100,
  GCP_KASHIDA = 0x0400,
  GCP_JUSTIFY = 0x00010000,
  GCP_MAXEXTENT = 0x00100000
};

struct TGCPResults {
  std::vector<uint32_t> Order;    // logical index -> visual position
  std::vector<int32_t> Dx;        // advances of the characters in visual order (character extra included)
  std::vector<int32_t> CaretPos;  // caret position of each character, logical order
  std::vector<uint32_t> Glyphs;   // the shaped glyphs, left to right (as many as the shaping made)
  std::vector<uint8_t> Levels;    // bidirectional embedding level of each character, logical order
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// Places Text for display. Complex text is shaped (joining, ligatures, marks, Indic and Thai
// clusters) and each character gets its share of its cluster's advance; other text keeps the
// font's own advances. With GCP_REORDER the characters are put in visual order by the
// Unicode bidirectional algorithm with a right-to-left base direction when RightToLeft is set
// (left-to-right otherwise); without it visual order equals logical order. Kerning is not
// applied. Answers false for empty text.
bool GetCharacterPlacement(const TSizedFont& Font, const std::u16string& Text, uint32_t Flags, bool RightToLeft,
                           int32_t CharExtra, TGCPResults& Results);

}  // namespace quillamy
