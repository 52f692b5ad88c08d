// The characters behind glyph-index text, and how they travel in a metafile: a comment record
// (EMR_GDICOMMENT) just before the text record, so readers that know it can give back the
// logical text of shaped glyphs, and all others pass it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillamy {

// The text in logical order and, for each glyph drawn, the units [First, End) of it that the
// glyph stands for.
struct TGlyphSource {
  std::u16string Text;
  std::vector<std::pair<uint32_t, uint32_t>> Clusters;
  bool RightToLeft = false;
};

// The comment's data (what follows the record's size fields).
std::string EncodeGlyphSource(const TGlyphSource& Source);
// Null for any other comment, or one whose counts and ranges do not fit its bytes.
std::optional<TGlyphSource> DecodeGlyphSource(const void* Data, size_t Size);

}  // namespace quillamy
