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

// Each line holds all the words that fit by their shaped widths: a line plus the next word
// passes the width. (A word cut short takes other letter forms, so the width of a prefix does
// not grow character by character; at these widths a search that assumed so broke a word
// early.)
TEST(ComplexText, ArabicLinesAreFittedByTheirShapedWidths) {
  const std::u16string Words[] = {First,
                                  Second,
                                  u"\u0647\u0630\u0647",
                                  u"\u0641\u0642\u0631\u0629",
                                  u"\u0639\u0631\u0628\u064A\u0629",
                                  u"\u0637\u0648\u064A\u0644\u0629",
                                  u"\u0644\u0627",
                                  u"\u0633\u0644\u0627\u0645",
                                  u"\u0627\u0644\u0633\u0644\u0627\u0645",
                                  u"\u0639\u0644\u064A\u0643\u0645",
                                  u"\u0628\u0646\u062F"};
  std::u16string Text;
  uint32_t R = 3;
  for (int I = 0; I < 60; ++I) {
    R = R * 1103515245u + 12345u;
    Text += Words[(R >> 16) % std::size(Words)] + u" ";
  }
  Text.pop_back();
  for (const int32_t Width : {164, 192, 199, 300}) {
    SCOPED_TRACE(Width);
    TLayoutDoc D(96, Width);
    UseArabicFace(D);
    D.Data->AddTextRaw(U(Text), 1, 0, 0);
    D.Data->FormatAll();
    MeasureAsLaidOut(D, rvbdUnspecified);
    ASSERT_GT(D.Data->DrawItems.Count(), 3);
    for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
      const TRVDrawLineInfo& L = *D.Data->DrawItems[I];
      const size_t From = static_cast<size_t>(L.Offs - 1);
      std::u16string Line = Text.substr(From, static_cast<size_t>(L.Length));
      while (!Line.empty() && Line.back() == u' ') Line.pop_back();
      EXPECT_LE(D.Canvas->TextWidthW(Line), Width) << I;
      // The piece is as wide as its shaped text (its trailing space included).
      EXPECT_EQ(L.Width, D.Canvas->TextWidthW(Text.substr(From, static_cast<size_t>(L.Length)))) << I;
      if (I + 1 < D.Data->DrawItems.Count()) {
        const TRVDrawLineInfo& N = *D.Data->DrawItems[I + 1];
        size_t End = Text.find(u' ', static_cast<size_t>(N.Offs - 1));
        if (End == std::u16string::npos) End = Text.size();
        EXPECT_GT(D.Canvas->TextWidthW(Text.substr(From, End - From)), Width) << I;
      }
    }
  }
}

// A long item measured as printing measures it: lines of plain text and lines that need shaping
// in any order, the shaped ones far from the item's start. Every line holds what fits by its
// shaped width; and an edit laid out in place gives what a whole pass gives.
TEST(ComplexText, ALongItemShapesTheLinesThatNeedIt) {
  const std::u16string Latin = u"plain words of latin text ";
  const std::u16string Arabic = First + u" " + Second + u" \u0647\u0630\u0647 ";
  std::u16string Text;
  for (int Part = 0; Part < 4; ++Part)
    for (int I = 0; I < 30; ++I) Text += Part % 2 == 0 ? Latin : Arabic;
  Text.pop_back();
  const auto Lay = [](TLayoutDoc& D, const std::u16string& T) {
    UseArabicFace(D);
    D.Data->Flags |= rvflPrintingMeasure;
    D.Data->AddTextRaw(U(T), 1, 0, 0);
    D.Data->FormatAll();
  };
  for (const int32_t Width : {150, 301}) {
    SCOPED_TRACE(Width);
    TLayoutDoc D(96, Width);
    Lay(D, Text);
    MeasureAsLaidOut(D, rvbdUnspecified);
    ASSERT_GT(D.Data->DrawItems.Count(), 20);
    int Shaped = 0;
    for (int I = 0; I < D.Data->DrawItems.Count(); ++I) {
      const TRVDrawLineInfo& L = *D.Data->DrawItems[I];
      const std::u16string Piece = Text.substr(static_cast<size_t>(L.Offs - 1), static_cast<size_t>(L.Length));
      if (Piece.find(First[0]) != std::u16string::npos) ++Shaped;
      std::u16string Line = Piece;
      while (!Line.empty() && Line.back() == u' ') Line.pop_back();
      EXPECT_LE(D.Canvas->TextWidthW(Line), Width) << I;
      EXPECT_EQ(L.Width, D.Canvas->TextWidthW(Piece)) << I;
      if (I + 1 < D.Data->DrawItems.Count()) {
        const size_t From = static_cast<size_t>(L.Offs - 1);
        size_t End = Text.find(u' ', static_cast<size_t>(D.Data->DrawItems[I + 1]->Offs - 1));
        if (End == std::u16string::npos) End = Text.size();
        EXPECT_GT(D.Canvas->TextWidthW(Text.substr(From, End - From)), Width) << I;
      }
    }
    EXPECT_GT(Shaped, 5);
    // Words typed at the start and at the end, laid out in place.
    const std::u16string Edited = u"new " + Text + u" " + Second;
    D.Data->SetItemTextRaw(0, U(Edited));
    D.Data->FormatParas(0, D.Data->DrawItems.Count() - 1, 0);
    TLayoutDoc Whole(96, Width);
    Lay(Whole, Edited);
    EXPECT_EQ(DumpLayout(*D.Data), DumpLayout(*Whole.Data));
  }
}

}  // namespace
}  // namespace quillamy::test
