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
  std::vector<int32_t> Dx;        // advances in visual order (character extra included)
  std::vector<int32_t> CaretPos;  // caret position of each character, logical order
  std::vector<uint32_t> Glyphs;   // glyph indexes in visual order
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// Places Text for display. With GCP_REORDER the characters are put in visual order by the
// Unicode bidirectional algorithm with a right-to-left base direction when RightToLeft is set
// (left-to-right otherwise); without it visual order equals logical order. Kerning, shaping
// and diacritic flags are accepted and change nothing: advances are the font's own.
// Answers false for empty text.
bool GetCharacterPlacement(const TSizedFont& Font, const std::u16string& Text, uint32_t Flags, bool RightToLeft,
                           int32_t CharExtra, TGCPResults& Results);

// The visual order (logical index -> visual position) of a run under the bidirectional algorithm.
std::vector<uint32_t> BidiVisualOrder(const std::u16string& Text, bool RightToLeft);

}  // namespace quillamy
