// Right-to-left and joined text in layout: the words of a right-to-left paragraph run from the
// right, and lines of Arabic break where the shaped widths say.
#include <gtest/gtest.h>

#include "layout_test_doc.h"
#include "model/rv_text_measure.h"
#include "platform/base/unicode_strings.h"

namespace quillamy::test {
namespace {

// Text style 1 (Unicode) in a face with Arabic letters.
void UseArabicFace(TLayoutDoc& D) { D.Style->TextStyles().GetItem(1)->FontName = "DejaVu Sans"; }

// The canvas as the layout measured style 1 with, in a paragraph of the direction given.
void MeasureAsLaidOut(TLayoutDoc& D, TRVBiDiMode Mode) { D.Style->ApplyStyle(*D.Canvas, 1, Mode, false); }

const std::u16string First = u"\u0645\u0631\u062D\u0628\u0627";               // marhaban
const std::u16string Second = u"\u0628\u0627\u0644\u0639\u0627\u0644\u0645";  // bil-alam

TEST(ComplexText, FirstWordOfARightToLeftParagraphIsRightmost) {
  TLayoutDoc D(96, 400);
  UseArabicFace(D);
  int P = 0;
  D.AddPara(P).BiDiMode = rvbdRightToLeft;
  // One text item: the placement puts the first word's letters right of the second's.
  const std::u16string Text = First + u" " + Second;
  D.Data->AddTextRaw(U(Text), 1, P, 0);
  // Two items: the line is reordered, the first item right of the second.
  D.Data->AddTextRaw(U(First + u" "), 1, P, 0);
  D.Data->AddTextRaw(U(Second), 1, -1, 0);
  D.Data->FormatAll();
  ASSERT_EQ(D.Data->DrawItems.Count(), 3);
  const TRVDrawLineInfo& One = *D.Data->DrawItems[0];
  MeasureAsLaidOut(D, rvbdRightToLeft);
  std::vector<int32_t> Positions;
  ASSERT_TRUE(GetBiDiCharPositions(*D.Canvas, U(Text), Positions, rvifUnicodeText, One.Width));
  for (size_t I = 0; I < First.size(); ++I)
    for (size_t K = First.size() + 1; K < Text.size(); ++K)
      EXPECT_GT(Positions[I + 1], Positions[K + 1]) << I << " " << K;
  // Its first letter's caret stands at the right end.
  EXPECT_EQ(Positions[0], One.Width);
  const TRVDrawLineInfo& A = *D.Data->DrawItems[1];
  const TRVDrawLineInfo& B = *D.Data->DrawItems[2];
  EXPECT_GT(A.Left, B.Left);
}

TEST(ComplexText, ArabicLinesAreFittedByTheirShapedWidths) {
  const int32_t Width = 300;
  TLayoutDoc D(96, Width);
  UseArabicFace(D);
  std::u16string Text;
  const std::u16string Words[] = {First, Second, u"\u0647\u0630\u0647", u"\u0641\u0642\u0631\u0629",
                                  u"\u0639\u0631\u0628\u064A\u0629", u"\u0637\u0648\u064A\u0644\u0629",
                                  u"\u0644\u0627", u"\u0633\u0644\u0627\u0645"};
  for (int I = 0; I < 40; ++I) Text += Words[(I * 5) % std::size(Words)] + u" ";
  Text.pop_back();
  D.Data->AddTextRaw(U(Text), 1, 0, 0);
  D.Data->FormatAll();
  MeasureAsLaidOut(D, rvbdUnspecified);
  ASSERT_GT(D.Data->DrawItems.Count(), 3);
  // Each line holds words that fit by their shaped widths, and is as wide as they are shaped.
  for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
    const TRVDrawLineInfo& L = *D.Data->DrawItems[I];
    std::u16string Line = Text.substr(L.Offs - 1, L.Length);
    while (!Line.empty() && Line.back() == u' ') Line.pop_back();
    const int32_t Shaped = D.Canvas->TextWidthW(Line);
    EXPECT_LE(Shaped, Width) << I;
    // The piece is as wide as its shaped text (its trailing space included).
    EXPECT_EQ(L.Width, D.Canvas->TextWidthW(Text.substr(L.Offs - 1, L.Length))) << I;
  }
}

}  // namespace
}  // namespace quillamy::test
