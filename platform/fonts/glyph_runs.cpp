/*
 * Walks the text once with a pen that starts at X0 on the base line, looks up the face and glyph
 * of each character, and starts a new run whenever the face changes. The pen moves by Dx even
 * where no glyph is drawn, so later glyphs keep their measured places.
 */
#include "platform/fonts/glyph_runs.h"

#include "platform/fonts/sized_font.h"

namespace quillamy {

std::vector<TGlyphRun> MakeGlyphRuns(const TSizedFont& Font, const std::u16string& Text, const std::vector<int32_t>& Dx,
                                     bool GlyphIndexes, double X0, bool Pairs) {
  std::vector<TGlyphRun> Runs;
  Runs.resize(MakeGlyphRuns(Runs, Font, Text, Dx, GlyphIndexes, X0, Pairs));
  return Runs;
}

size_t MakeGlyphRuns(std::vector<TGlyphRun>& Runs, const TSizedFont& Font, const std::u16string& Text,
                     const std::vector<int32_t>& Dx, bool GlyphIndexes, double X0, bool Pairs) {
  size_t Count = 0;
  double X = X0, Y = 0;
  // Plain text has one advance per unit, so reading its Dx as pairs would misplace the pen.
  Pairs = Pairs && GlyphIndexes;
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t Code = Text[I];
    size_t Units = 1;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; an unpaired surrogate is looked up as it
    // stands.
    if (!GlyphIndexes && Code >= 0xD800 && Code < 0xDC00 && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] < 0xE000) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      Units = 2;
    }
    const TSizedFont::TGlyphRef Ref =
        GlyphIndexes ? TSizedFont::TGlyphRef{Font.SharedFace(), Text[I]} : Font.GlyphFor(Code);
    // Glyph 0 is dropped for characters but kept when the caller gave indexes.
    if (Ref.Face && (Ref.Glyph != 0 || GlyphIndexes)) {
      if (Count == 0 || Runs[Count - 1].Face != Ref.Face) {
        // Entries from Count on are leftovers of an earlier call; clearing them keeps their
        // capacity.
        if (Count == Runs.size()) Runs.emplace_back();
        TGlyphRun& Run = Runs[Count++];
        if (Run.Face != Ref.Face) Run.Face = Ref.Face;
        Run.Glyphs.clear();
        Run.X.clear();
        Run.Y.clear();
        // Most text is one run of the font's own face: room for all of it at once.
        const size_t Left = Text.size() - I;
        Run.Glyphs.reserve(Left);
        Run.X.reserve(Left);
        Run.Y.reserve(Left);
      }
      TGlyphRun& Run = Runs[Count - 1];
      Run.Glyphs.push_back(Ref.Glyph);
      Run.X.push_back(X);
      Run.Y.push_back(Y);
    }
    if (Pairs) {
      if (2 * I + 1 < Dx.size()) {
        X += Dx[2 * I];
        Y += Dx[2 * I + 1];
      }
      continue;
    }
    // Both units of a pair count, wherever its advance sits.
    for (size_t K = 0; K < Units && I + K < Dx.size(); ++K) X += Dx[I + K];
    I += Units - 1;
  }
  return Count;
}

int64_t TotalAdvance(const std::vector<int32_t>& Dx, size_t Count, bool Pairs) {
  int64_t Total = 0;
  const size_t Step = Pairs ? 2 : 1;
  // With Pairs, Dx {5, 1, 7, 2} and Count 2 give 12.
  for (size_t I = 0; I < Count && I * Step < Dx.size(); ++I) Total += Dx[I * Step];
  return Total;
}

}  // namespace quillamy
