// Complex text through the canvases: shaped and ordered once, recorded as glyph indexes with
// their characters beside them, and played back as it was drawn.
#include <gtest/gtest.h>

#include "emf_test_util.h"
#include "platform/fonts/char_placement.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/raster_canvas.h"

namespace quillamy {
namespace {

const std::u16string Bnd = u"\u0628\u0646\u062F";  // beh noon dal: "bnd"

void UseFont(TCanvas& C, const char* Name, int Size = 20) {
  C.Font().SetName(Name);
  C.Font().SetSize(Size);
}

// The result points into Records, so the vector must outlive it; the test below also steps back
// from it to the neighbouring record.
const TEmfRecord* First(const std::vector<TEmfRecord>& Records, uint32_t Type) {
  for (const TEmfRecord& R : Records)
    if (R.Type == Type) return &R;
  return nullptr;
}

TEST(ShapedText, RecordedAsJoinedGlyphsWithTheirCharacters) {
  const std::string Emf = Record(96, [](TCanvas& C) {
    UseFont(C, "DejaVu Sans");
    C.SetTextAlign(TA_RTLREADING);
    C.TextOutW(10, 10, Bnd);
  });
  const auto Records = ReadRecords(Emf);
  const TEmfRecord* Text = First(Records, EMR_EXTTEXTOUTW);
  ASSERT_NE(Text, nullptr);
  // The text record keeps its character count at 44, the offset of its string at 48 and its
  // options at 52. With glyph indexes the string holds 16-bit indexes in place of characters, two
  // bytes apart.
  const uint32_t Options = Text->UInt(52);
  EXPECT_TRUE(Options & ETO_GLYPH_INDEX);
  ASSERT_EQ(Text->UInt(44), 3u);
  std::vector<uint32_t> Glyphs;
  for (uint32_t I = 0; I < 3; ++I) Glyphs.push_back(Text->UShort(Text->UInt(48) + 2 * I));
  // Final dal, medial noon, initial beh: the face's own joining forms, from the left.
  TLogFont LF;
  LF.lfFaceName = u"DejaVu Sans";
  const TFontFace& Face = TSizedFont::Get(LF)->Face();
  EXPECT_EQ(Glyphs, (std::vector<uint32_t>{Face.GlyphIndex(0xFEAA), Face.GlyphIndex(0xFEE8), Face.GlyphIndex(0xFE91)}));
  // The comment just before the text gives the characters back in logical order.
  const TEmfRecord* Comment = &Text[-1];
  ASSERT_EQ(Comment->Type, EMR_GDICOMMENT);
  // A comment record has its byte count at offset 8 and its payload from offset 12.
  const auto Source = DecodeGlyphSource(Comment->Data + 12, Comment->UInt(8));
  ASSERT_TRUE(Source);
  EXPECT_EQ(Source->Text, Bnd);
  EXPECT_TRUE(Source->RightToLeft);
  // One range of characters, end exclusive, for each glyph from the left: the leftmost glyph is
  // dal, character 2, and the rightmost is beh, character 0.
  EXPECT_EQ(Source->Clusters, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 3}, {1, 2}, {0, 1}}));
}

TEST(ShapedText, MeasuredAsDrawn) {
  TRasterCanvas C(10, 10);
  UseFont(C, "DejaVu Sans");
  TGCPResults R;
  ASSERT_NE(C.GetCharacterPlacementW(Bnd, GCP_REORDER | GCP_GLYPHSHAPE | GCP_LIGATE, R), 0u);
  const int32_t Shaped = static_cast<int32_t>(R.Width);
  EXPECT_EQ(C.TextWidthW(Bnd), Shaped);
  int32_t Isolated = 0;
  // Adds up the advances of the unjoined letters. If shaping did nothing, the two widths would
  // agree and the comparison below would fail.
  for (char16_t Ch : Bnd) Isolated += C.CurrentFont().GlyphAdvance(C.CurrentFont().GlyphIndex(Ch));
  EXPECT_NE(Shaped, Isolated);
  // Fitting sees the same widths.
  std::vector<int32_t> Dx;
  int Fit = 0;
  TSize S;
  // The limit is one unit less than the whole width, so only two of the three characters fit. The
  // size and the running widths in Dx still cover the full text.
  C.GetTextExtentExPointW(Bnd, Shaped - 1, &Fit, &Dx, S);
  EXPECT_EQ(S.cx, Shaped);
  EXPECT_EQ(Dx.back(), Shaped);
  EXPECT_EQ(Fit, 2);
}

// Every complex sample, drawn straight onto the raster and through a recorded metafile,
// gives the same pixels.
TEST(ShapedText, PlaysBackAsDrawn) {
  const struct {
    const char* Font;
    std::u16string Text;
    bool RightToLeft;
  } Cases[] = {
      {"DejaVu Sans", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645.", true},
      {"DejaVu Sans", u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA 25 abc", true},
      {"DejaVu Sans", u"The word \u0643\u062A\u0627\u0628 means book.", false},
      {"Lohit Devanagari", u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F", false},
      {"Garuda", u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", false},
      {"Liberation Serif", u"Latin and \u0628\u0646\u062F together", false},
  };
  for (const auto& Case : Cases) {
    // Takes the base class, so the raster and the recorder receive exactly the same calls.
    auto Draw = [&](TCanvas& C) {
      UseFont(C, Case.Font);
      C.Brush().SetStyle(bsClear);
      if (Case.RightToLeft) C.SetTextAlign(TA_RTLREADING);
      C.TextOutW(5, 5, Case.Text);
    };
    TRasterCanvas Direct(400, 50);
    Draw(Direct);
    TMetafile M;
    M.SetWidth(400);
    M.SetHeight(50);
    {
      TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 400, 50));
      Draw(C);
    }
    TRasterCanvas Played(400, 50);
    Played.Draw(0, 0, M);
    const TPixelBuffer A = Direct.Snapshot(), B = Played.Snapshot();
    int64_t Ink = 0, Differ = 0;
    for (int Y = 0; Y < A.Height(); ++Y)
      for (int X = 0; X < A.Width(); ++X) {
        // Each comparison adds 0 or 1. Ink is counted as well, because two blank surfaces would
        // have no differing pixels either.
        Ink += A.GetPixel(X, Y) != 0xFFFFFFu;
        Differ += A.GetPixel(X, Y) != B.GetPixel(X, Y);
      }
    EXPECT_GT(Ink, 100) << Case.Font;
    // No tolerance is given: raster and recording share 96 dpi and one size, so playback needs no
    // scaling.
    EXPECT_EQ(Differ, 0) << Case.Font;
  }
}

TEST(ShapedText, RightAlignedTextEndsAtItsPoint) {
  TRasterCanvas A(300, 40), B(300, 40);
  for (TRasterCanvas* C : {&A, &B}) UseFont(*C, "DejaVu Sans");
  const int32_t W = A.TextWidthW(Bnd);
  A.SetTextAlign(TA_RIGHT);
  A.TextOutW(200, 5, Bnd);
  // With right alignment the point is the text's right end, so the same picture must come from
  // left alignment at 200 - W. This also ties the measured width to the drawn one.
  B.TextOutW(200 - W, 5, Bnd);
  EXPECT_EQ(A.Snapshot().Bits(), B.Snapshot().Bits());
}

}  // namespace
}  // namespace quillamy
