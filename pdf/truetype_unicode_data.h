// TTTFData: what a composite (Type0, Identity-H) font needs of one TrueType face: glyph numbers
// and widths of UTF-16 code units through the face's own character map, the glyphs a document
// used, and at the end the embedded font file (the used glyphs, their composite parts and
// glyph 0, renumbered densely), the map from the face's glyph numbers that the content
// streams show to the subset's glyphs, the /W widths text and the ToUnicode character map.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pdf/truetype_tables.h"
#include "platform/base/object.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TStream;

class TTTFData : public TObject {
 public:
  struct TCharMapEntry {
    char32_t Code = 0;
    uint16_t Glyph = 0;
    int16_t Width = 0;  // thousandths of an em
    bool Used = false;
  };

  // The installed face the system chooses for the name and style. Embed is accepted for the
  // callers' sake: composite fonts are always embedded.
  TTTFData(const std::string& FontName, bool Embed, TFontStyles Style);
  // Any table source (an installed face, or tables made by hand).
  explicit TTTFData(TFontTableSource Source);
  std::string ClassName() const override { return "TTTFData"; }

  // The glyph of character C (a code unit, or a code point beyond the BMP through the face's
  // format-12 map), flagged as used; a character the face does not map answers the space's
  // glyph (glyph 0 when the face has no space either), flagged instead.
  uint16_t GetGlyph(char32_t C);
  int GetWidth(char32_t C) const;
  // The glyph GetGlyph answers for C, without marking it used.
  uint16_t GlyphOf(char32_t C) const { return Find(C)->Glyph; }
  // Whether the face maps C to a glyph of its own.
  bool HasGlyph(char32_t C) const;
  // The entry of a code unit that the face's own map gives a glyph, null for any other code
  // (one beyond the BMP too). Read only from what loading made, which nothing changes after
  // (marking an entry used writes its flag alone): any thread may ask while another one
  // marks glyphs used.
  const TCharMapEntry* MappedUnit(char32_t C) const;
  // A glyph shown by its number (shaped text), flagged as used, with the characters it stands
  // for (the first characters given for a glyph stay: the map has one text per glyph).
  void UseGlyph(uint16_t Glyph, const std::u16string& Chars);
  // The width the widths text gives Glyph (thousandths of an em).
  double ShownGlyphWidth(uint16_t Glyph) const;

  // The font program: the used glyphs, the parts of used composites and glyph 0, numbered
  // densely in the face's order. A face whose licence forbids subsetting is written whole.
  std::string FontFile();
  // After FontFile: the subset glyph of every face glyph number up to the last kept one, two
  // big-endian bytes each (0 for glyphs left out); empty when the numbering is the identity.
  std::string CIDToGIDMap() const;
  std::string ToUnicode(const std::string& CMapName) const;
  std::string GetWidthsText() const;
  // A width the document gives a glyph in place of the face's (thousandths of an em); the
  // widths text carries it.
  void SetShownWidth(uint16_t Glyph, double Width) { FShownWidths[Glyph] = Width; }
  const std::map<uint16_t, double>& ShownWidths() const { return FShownWidths; }

  // The licence bits of the face's OS/2 table.
  uint16_t FsType() const { return FFsType; }
  bool CanEmbed() const { return EmbeddingAllowed(FFsType); }

  int NumGlyphs() const { return FNumGlyphs; }
  int UnitsPerEm() const { return FUnitsPerEm; }
  // Test seam: the tests read state that the program keeps for its own use.
  const std::vector<TCharMapEntry>& CharMap() const { return FCharMap; }

 private:
  void Load();
  int16_t GlyphWidth(uint16_t Glyph) const;
  // The entry of C, or null when the face does not map it.
  const TCharMapEntry* Lookup(char32_t C) const;
  const TCharMapEntry* Find(char32_t C) const;
  TCharMapEntry* Find(char32_t C) { return const_cast<TCharMapEntry*>(static_cast<const TTTFData*>(this)->Find(C)); }
  std::vector<const TCharMapEntry*> UsedEntries() const;

  TFontTableSource FSource;
  std::string FCmap, FHead, FHhea, FMaxp;
  THorizontalMetrics FMetrics;
  TCmapFormat4 FSubtable;
  TCmapFormat12 FWideSubtable;
  // Characters beyond the BMP met so far, made on first lookup.
  mutable std::map<char32_t, TCharMapEntry> FWide;
  // Characters the face lacks drawn with the glyph of an equivalent one it has (a
  // non-breaking hyphen with the hyphen's), each keeping its own code for the text layer.
  mutable std::map<char32_t, TCharMapEntry> FStandIns;
  int FNumGlyphs = 0, FUnitsPerEm = 0, FIndexToLocFormat = 0;
  uint16_t FFsType = 0;
  std::vector<TCharMapEntry> FCharMap;
  std::vector<uint16_t> FNewGlyph;  // by face glyph: its number in the subset
  // Stands for the space when the face maps none: glyph 0.
  TCharMapEntry FMissingSpace;
  std::map<uint16_t, double> FShownWidths;
  std::map<uint16_t, std::u16string> FGlyphChars;  // glyphs shown by number
};

}  // namespace quillamy
