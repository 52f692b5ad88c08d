// Shaping and ordering of complex text: the Unicode bidirectional algorithm (ICU) puts a run
// into visual order, and each stretch of one direction, script and face is shaped (HarfBuzz):
// Arabic joining and ligatures, marks placed on their bases, Indic conjuncts and reordering,
// Thai. The character placement, the measuring and the text output of the canvases all ask
// here, so layout, painting, metafiles and print agree on every glyph and advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillamy {

class TFontFace;
class TSizedFont;

// One glyph of shaped text. Pixel values are device pixels of the sized font; the Units
// values are the same in the font units of the glyph's face, as the shaper gave them.
struct TShapedGlyph {
  uint32_t Glyph = 0;
  uint32_t Face = 0;         // index into TShapedText::Faces
  uint32_t Cluster = 0;      // the first UTF-16 unit of the characters the glyph belongs to
  uint32_t ClusterEnd = 0;   // one past the last of them
  int32_t Advance = 0;       // pixels
  int32_t XOffset = 0;       // pixels, to the right
  int32_t YOffset = 0;       // pixels, upwards
  int32_t AdvanceUnits = 0;  // font units
  int32_t XOffsetUnits = 0;
  int32_t YOffsetUnits = 0;
};

// A glyph where it is drawn: X from the start of the text, Y downwards from the base line
// (device pixels).
struct TPlacedGlyph {
  uint32_t Glyph = 0;
  uint32_t Face = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

// What one shaping leaves for the next to reuse (the shaper's buffer, the bidirectional
// state, scratch lists); never copied with the text.
class TShapeScratch {
 public:
  TShapeScratch();
  TShapeScratch(const TShapeScratch&);
  TShapeScratch& operator=(const TShapeScratch&);
  ~TShapeScratch();
  struct TImpl;
  TImpl& Get();

 private:
  std::unique_ptr<TImpl> Impl_;
};

struct TShapedText {
  // Faces[0] is the sized font's own face; others stand in for characters it lacks.
  std::vector<std::shared_ptr<TFontFace>> Faces;
  std::vector<TShapedGlyph> Glyphs;   // visual order, left to right
  std::vector<uint32_t> Order;        // logical unit -> visual position
  std::vector<uint8_t> Levels;        // logical unit -> bidirectional embedding level
  std::vector<int32_t> CharAdvances;  // logical unit -> its share of its cluster's advance
  int64_t Width = 0;                  // the sum of CharAdvances
  TShapeScratch Scratch;

  // The glyphs placed for the per-unit advances Advances (logical order, Text.size() of them;
  // null: CharAdvances). A cluster takes the sum of its units' advances; its glyphs keep
  // their shaped places inside it.
  void Place(const int32_t* Advances, std::vector<TPlacedGlyph>& Out) const;
};

// Whether Text needs shaping or reordering: right-to-left or complex-script characters,
// combining marks, joiners or direction controls, or a right-to-left reading order. Plain
// left-to-right text answers false after one comparison per unit.
bool NeedsShaping(const char16_t* Text, size_t Count, bool RightToLeft = false);
// The index of the first unit of Text that needs shaping in any reading order, Count when none:
// NeedsShaping(Text, N) is FirstShapedUnit(Text, Count) < N for every N up to Count.
size_t FirstShapedUnit(const char16_t* Text, size_t Count);

// Shapes Text (UTF-16) with Font in the reading order given. Every unit gets an advance
// (CharExtra added per character, nothing on the second unit of a surrogate pair); the
// advances of a cluster are shared among its characters that are not marks or joiners.
void ShapeText(const TSizedFont& Font, const char16_t* Text, size_t Count, bool RightToLeft, int32_t CharExtra,
               TShapedText& Out);
inline void ShapeText(const TSizedFont& Font, const std::u16string& Text, bool RightToLeft, int32_t CharExtra,
                      TShapedText& Out) {
  ShapeText(Font, Text.data(), Text.size(), RightToLeft, CharExtra, Out);
}

}  // namespace quillamy
