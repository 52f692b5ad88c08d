// The embedded font program of a simple TrueType font (WinAnsi text): only the glyphs of the
// used characters and their composite components, renumbered densely after three leading
// glyphs (0 the face's own missing-glyph outline, 1 empty, 2 the space), in a complete font
// file whose character maps address them by WinAnsi byte and by Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/truetype_tables.h"
#include "platform/base/object.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TStream;

class TAnsiFontSubset : public TObject {
 public:
  struct TEntry {
    uint8_t AnsiCode = 0;  // 0: no WinAnsi byte, in no character map
    uint16_t Code = 0;
    uint16_t OldGlyph = 0;
    uint16_t NewGlyph = 0;
  };

  explicit TAnsiFontSubset(TFontTableSource Source);
  std::string ClassName() const override { return "TAnsiFontSubset"; }

  // The font file for the code units Codes (any order; duplicates are harmless).
  std::string Build(const std::vector<uint16_t>& Codes);

  // After Build: the kept glyphs in subset order (glyph 3 onwards).
  const std::vector<TEntry>& Entries() const { return FEntries; }
  // Test seam: the tests read state that the program keeps for its own use.
  int KeptCount() const { return static_cast<int>(FKept.size()); }

 private:
  std::string BuildCmap() const;
  std::string BuildName() const;
  std::string BuildPost() const;

  TFontTableSource FSource;
  std::vector<uint16_t> FKept;  // face glyph numbers in subset order
  std::vector<TEntry> FEntries;
};

}  // namespace quillamy
