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
  // The pen position of each glyph.
  std::vector<double> X;
};

// Text is UTF-16 (surrogate pairs make one glyph), or glyph indexes of the font's face when
// GlyphIndexes is set; Dx holds one advance per UTF-16 unit; the first glyph stands at X0.
// Characters no face has are left out (their advance still counts).
std::vector<TGlyphRun> MakeGlyphRuns(const TSizedFont& Font, const std::u16string& Text,
                                     const std::vector<int32_t>& Dx, bool GlyphIndexes, double X0);

}  // namespace quillamy
