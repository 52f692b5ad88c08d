// Text as the canvases draw it: runs of glyphs of one face each, placed at the advances the
// canvas measured. Characters the font's face lacks come from the face the font layer
// measured them with, so drawing agrees with measuring.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillamy {

class TFontFace;
class TSizedFont;

struct TGlyphRun {
  std::shared_ptr<TFontFace> Face;
  std::vector<uint32_t> Glyphs;
  // The pen position of each glyph, and its distance below the base line.
  std::vector<double> X;
  std::vector<double> Y;
};

// Text is UTF-16 (surrogate pairs make one glyph), or glyph indexes of the font's face when
// GlyphIndexes is set; Dx holds one advance per UTF-16 unit, or with Pairs (glyph indexes
// only) an x and a y advance per glyph, y downwards; the first glyph stands at X0.
// Characters no face has are left out (their advance still counts).
std::vector<TGlyphRun> MakeGlyphRuns(const TSizedFont& Font, const std::u16string& Text, const std::vector<int32_t>& Dx,
                                     bool GlyphIndexes, double X0, bool Pairs = false);
// The same into Runs, whose first entries and their room are reused (a canvas drawing text
// after text allocates nothing then); answers how many runs the text makes.
size_t MakeGlyphRuns(std::vector<TGlyphRun>& Runs, const TSizedFont& Font, const std::u16string& Text,
                     const std::vector<int32_t>& Dx, bool GlyphIndexes, double X0, bool Pairs = false);

// The sum of the x advances of Dx (every second entry with Pairs).
int64_t TotalAdvance(const std::vector<int32_t>& Dx, size_t Count, bool Pairs);

}  // namespace quillamy
