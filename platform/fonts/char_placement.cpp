/*
 * Measures one run for display: advances and levels come from ShapeText when the text needs
 * shaping, else from the font's own values, and a common pass turns them into visual advances,
 * caret positions and a width.
 */
#include "platform/fonts/char_placement.h"

#include "platform/fonts/text_shaper.h"

namespace quillamy {

bool GetCharacterPlacement(const TSizedFont& Font, const std::u16string& Text, uint32_t Flags, bool RightToLeft,
                           int32_t CharExtra, TGCPResults& Results) {
  Results = TGCPResults{};
  if (Text.empty()) return false;
  const size_t N = Text.size();
  const bool Reorder = (Flags & GCP_REORDER) != 0;
  std::vector<int32_t> Logical;
  if (Font.SymbolSet() == TSymbolSet::None && NeedsShaping(Text.data(), N, RightToLeft)) {
    TShapedText Shaped;
    ShapeText(Font, Text, RightToLeft, CharExtra, Shaped);
    Logical = std::move(Shaped.CharAdvances);
    Results.Order = std::move(Shaped.Order);
    Results.Levels = std::move(Shaped.Levels);
    for (const TShapedGlyph& G : Shaped.Glyphs) Results.Glyphs.push_back(G.Glyph);
  } else {
    Logical = Font.Advances(Text, CharExtra);
    Results.Order.resize(N);
    for (size_t I = 0; I < N; ++I) Results.Order[I] = static_cast<uint32_t>(I);
    Results.Levels.assign(N, 0);
    for (char16_t C : Text) Results.Glyphs.push_back(Font.GlyphIndex(C));
  }
  // Replaces the shaper's order as well; Glyphs and Levels stay as they were filled above.
  if (!Reorder)
    for (size_t I = 0; I < N; ++I) Results.Order[I] = static_cast<uint32_t>(I);
  Results.Dx.assign(N, 0);
  std::vector<int32_t> VisualPos(N + 1, 0);
  for (size_t I = 0; I < N; ++I) {
    uint32_t V = Results.Order[I];
    if (V >= N) continue;
    Results.Dx[V] = Logical[I];
  }
  // Advances 5 and 7 with Order 1, 0 give Dx 7, 5 and VisualPos 0, 7, hence CaretPos 7, 0: a caret
  // position is the left edge of its character, also in right-to-left text.
  int64_t X = 0;
  for (size_t V = 0; V < N; ++V) {
    VisualPos[V] = static_cast<int32_t>(X);
    X += Results.Dx[V];
  }
  Results.CaretPos.assign(N, 0);
  for (size_t I = 0; I < N; ++I) Results.CaretPos[I] = VisualPos[Results.Order[I] < N ? Results.Order[I] : 0];
  Results.Width = static_cast<uint32_t>(X < 0 ? 0 : X);
  Results.Height = static_cast<uint32_t>(Font.GetTextMetrics().tmHeight);
  return true;
}

}  // namespace quillamy
