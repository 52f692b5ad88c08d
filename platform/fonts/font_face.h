// An opened font face (FreeType): design metrics, glyph lookup, unscaled advances and the
// raw TrueType tables. Faces are shared and cached by file and face index.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/font_matcher.h"

struct hb_font_t;

namespace quillamy {

// A four-letter table tag as the platform packs it: 'h','e','a','d' -> 0x64616568 (first
// letter in the low byte), the way the tables are asked for.
constexpr uint32_t MakeTableTag(char A, char B, char C, char D) {
  return static_cast<uint32_t>(static_cast<uint8_t>(A)) | (static_cast<uint32_t>(static_cast<uint8_t>(B)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(C)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(D)) << 24);
}

class TFontFace {
 public:
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  // The face a request resolves to. Never null: when nothing matches, the fallback face
  // (DejaVu Sans, else any installed face) answers. Raises EOutOfResources when no face at all
  // can be opened.
  static std::shared_ptr<TFontFace> ForRequest(const std::u16string& FaceName, int Weight, bool Italic);
  static std::shared_ptr<TFontFace> FromFile(const std::filesystem::path& FileName, int FaceIndex);
  // The face of a match the matcher found (null when its file cannot be opened).
  static std::shared_ptr<TFontFace> ForMatch(const TFontMatch& Match) { return Open(Match); }
  // Test seam: each test starts from the state the program starts in.
  static void ResetCache();

  const TFontMatch& Match() const { return Match_; }
  const std::filesystem::path& FileName() const { return Match_.FileName; }
  int FaceIndex() const { return Match_.FaceIndex; }
  bool IsTrueType() const { return Match_.IsTrueType; }

  // Design metrics in font units.
  int UnitsPerEm() const { return UnitsPerEm_; }
  int WinAscent() const { return WinAscent_; }
  int WinDescent() const { return WinDescent_; }
  int HheaAscender() const { return HheaAscender_; }
  int HheaDescender() const { return HheaDescender_; }
  int HheaLineGap() const { return HheaLineGap_; }
  int TypoAscender() const { return TypoAscender_; }
  int TypoDescender() const { return TypoDescender_; }
  int TypoLineGap() const { return TypoLineGap_; }
  int AvgCharWidth() const { return AvgCharWidth_; }
  int MaxAdvance() const { return MaxAdvance_; }
  // OS/2's cap height, or where the face states none the top of its "H", else the ascender.
  int CapHeight() const { return CapHeight_; }
  int XHeight() const { return XHeight_; }
  int UnderlinePosition() const { return UnderlinePosition_; }
  int UnderlineThickness() const { return UnderlineThickness_; }
  int StrikeoutPosition() const { return StrikeoutPosition_; }
  int StrikeoutSize() const { return StrikeoutSize_; }
  int XMin() const { return XMin_; }
  int YMin() const { return YMin_; }
  int XMax() const { return XMax_; }
  int YMax() const { return YMax_; }
  double ItalicAngle() const { return ItalicAngle_; }
  int FsType() const { return FsType_; }
  int FsSelection() const { return FsSelection_; }
  int MacStyle() const { return MacStyle_; }
  int WeightClass() const { return WeightClass_; }
  int FamilyClass() const { return FamilyClass_; }
  // The ten PANOSE classification bytes of OS/2 (zeros when the face has none).
  const std::array<uint8_t, 10>& Panose() const { return Panose_; }
  bool IsFixedPitch() const { return FixedPitch_; }
  bool HasSymbolCmap() const { return SymbolCmap_; }
  int NumGlyphs() const { return NumGlyphs_; }
  const std::u16string& FamilyName() const { return Match_.FamilyName; }
  const std::u16string& StyleName() const { return StyleName_; }
  const std::string& PostScriptName() const { return PostScriptName_; }
  uint32_t FirstChar() const { return FirstChar_; }
  uint32_t LastChar() const { return LastChar_; }

  // Glyph index of a code point (0 when the face has none). For a symbol face, a code in
  // 0x20..0xFF also tries the private-use form 0xF000 + code.
  uint32_t GlyphIndex(char32_t Code) const;
  // Advance of a glyph in font units, unhinted.
  int GlyphAdvance(uint32_t Glyph) const;

  // A raw table by tag (MakeTableTag), or the whole font file (collections: the whole file)
  // for tag 0. False when the face has no such table.
  bool GetTable(uint32_t Tag, std::string& Data) const;
  // The same bytes as GetTable gives for a table (not tag 0), seen where they lie in the face's
  // own memory (the mapped or read font file) instead of copied: a large table (glyf) then
  // costs only the pages that are read. Valid while the face lives. Empty when the face cannot
  // show the table in place (the caller copies it with GetTable then, which also says whether
  // it exists).
  std::optional<std::string_view> TableInPlace(uint32_t Tag) const;

  // The face as the shaper reads it (OpenType layout tables, font units as its scale),
  // made on first use; immutable, so any thread may shape with it. Null when the file
  // cannot be read.
  hb_font_t* ShapingFont() const;

 private:
  TFontFace() = default;
  struct TImpl;
  static std::shared_ptr<TFontFace> Open(const TFontMatch& Match);
  void LoadMetrics();

  std::unique_ptr<TImpl> Impl_;
  TFontMatch Match_;
  bool IsCollection_ = false;
  int UnitsPerEm_ = 1000, WinAscent_ = 0, WinDescent_ = 0, HheaAscender_ = 0, HheaDescender_ = 0, HheaLineGap_ = 0;
  int TypoAscender_ = 0, TypoDescender_ = 0, TypoLineGap_ = 0, AvgCharWidth_ = 0, MaxAdvance_ = 0;
  int CapHeight_ = 0, XHeight_ = 0, UnderlinePosition_ = 0, UnderlineThickness_ = 0, StrikeoutPosition_ = 0,
      StrikeoutSize_ = 0;
  int XMin_ = 0, YMin_ = 0, XMax_ = 0, YMax_ = 0, FsType_ = 0, FsSelection_ = 0, MacStyle_ = 0, WeightClass_ = 400,
      FamilyClass_ = 0;
  double ItalicAngle_ = 0;
  std::array<uint8_t, 10> Panose_{};
  bool FixedPitch_ = false, SymbolCmap_ = false;
  int NumGlyphs_ = 0;
  uint32_t FirstChar_ = 0x20, LastChar_ = 0xFFFF;
  std::u16string StyleName_;
  std::string PostScriptName_;
  // Unscaled advances per glyph, read once; FreeType faces are not thread-safe, so glyph
  // queries that reach FreeType hold the lock.
  std::vector<uint16_t> Advances_;
  mutable std::mutex Lock_;
  // Glyph indexes of the code points text uses most (Latin, Greek, Cyrillic, Hebrew and
  // general punctuation), looked up once: painting asks for every glyph each time it draws.
  // Slots start as GlyphNotLooked; any thread may fill one.
  static constexpr uint32_t GlyphNotLooked = 0xFFFFFFFF;
  std::unique_ptr<std::atomic<uint32_t>[]> GlyphCache_;
  uint32_t LookUpGlyph(char32_t Code) const;
};

}  // namespace quillamy
