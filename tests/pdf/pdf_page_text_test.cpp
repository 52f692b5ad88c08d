#include "pdf/pdf_page_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/streams.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

class PageText : public testing::TPdfTest {
 protected:
  void SetUp() override {
    TPdfTest::SetUp();
    Doc.SetFileName("text.pdf");
    Doc.BeginDoc();
    Page = Doc.CurrentPage();
    Text = std::make_unique<TPDFPageText>(*Page);
  }
  void TearDown() override {
    Text.reset();
    if (Doc.Generating()) Doc.Abort();
    TPdfTest::TearDown();
  }
  int Count(const std::string& Suffix) const {
    int N = 0;
    for (const std::string& L : Page->Content())
      if (L.size() >= Suffix.size() && L.compare(L.size() - Suffix.size(), Suffix.size(), Suffix) == 0) ++N;
    return N;
  }
  // A document in the layout's pixels (96 dpi), begun.
  static void BeginInPixels(TPDFDocument& D, const std::string& Name) {
    D.SetFileName(Name);
    D.SetResolution(96);
    D.BeginDoc();
  }
  // The text of the first page of such a document, placed at baselines.
  static std::unique_ptr<TPDFPageText> BaselineTextInPixels(TPDFDocument& D, const std::string& Name) {
    BeginInPixels(D, Name);
    auto T = std::make_unique<TPDFPageText>(*D.CurrentPage());
    T->TextAtBaseline = true;
    return T;
  }
  // Where mutool draws the glyphs of File (points), spaces left out (mutool adds some of its
  // own where glyphs stand apart), in Lines lists by the line LineOf gives their baseline.
  static void DrawnGlyphs(const std::filesystem::path& File, const std::function<size_t(double)>& LineOf,
                          std::vector<std::vector<double>>& Lines) {
    const auto Structured = testing::RunTool("mutool draw -F stext -o - " + testing::Quote(File));
    ASSERT_EQ(Structured.Status, 0) << Structured.Output;
    std::istringstream In(Structured.Output);
    for (std::string L; std::getline(In, L);) {
      const size_t X = L.find(" x=\""), Y = L.find(" y=\"");
      if (!L.starts_with("<char ") || X == std::string::npos || Y == std::string::npos || L.ends_with("c=\" \"/>"))
        continue;
      if (const size_t Line = LineOf(std::stod(L.substr(Y + 4))); Line < Lines.size())
        Lines[Line].push_back(std::stod(L.substr(X + 4)));
    }
  }
  TPDFDocument Doc;
  TPDFPage* Page = nullptr;
  std::unique_ptr<TPDFPageText> Text;
};

TEST_F(PageText, FontIsSelectedOnlyWhenItChanges) {
  Text->SetActiveFont("Helvetica", {}, 10, 0);
  Text->TextOut("a", 0, 0, 0);
  Text->TextOut("b", 0, 20, 0);
  Text->SetActiveFont("Helvetica", {}, 10, 204);  // another charset alone
  EXPECT_EQ(Count(" Tf"), 1);
  // Selected inside a saved state, the font is gone with it.
  Text->SetActiveFont("Helvetica", {}, 12, 0);
  Page->GSave();
  Text->TextOut("c", 0, 40, 0);
  Page->GRestore();
  Text->TextOut("d", 0, 60, 0);
  EXPECT_EQ(Count(" Tf"), 3);
}

TEST_F(PageText, MixedScriptsAlternateRuns) {
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->WideTextOut(u"abЖЗcd", 0, 0, 0);
  std::vector<std::string> Shows;
  for (const std::string& L : Page->Content())
    if (L.find(" Tj") != std::string::npos || L.find(" Tf") != std::string::npos) Shows.push_back(L);
  ASSERT_EQ(Shows.size(), 6u);
  EXPECT_EQ(Shows[1], "(ab) Tj");
  EXPECT_EQ(Shows[3].front(), '<');
  EXPECT_EQ(Shows[5], "(cd) Tj");
}

// Spaced text selects the font character by character: after Cyrillic in the composite font,
// a space and Latin letters go back to the simple font, and the text reads the same.
TEST_F(PageText, SpacedTextLeavesTheUnicodeFontForCharactersTheSimpleFontShows) {
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->WideExtTextOut(u"\u0416\u0417 ab", {7, 7, 3, 6, 6}, 0, 0, 0);
  Text.reset();
  std::vector<std::string> Shows;
  for (const std::string& L : Page->Content())
    if (L.ends_with(" Tf") || L.ends_with(" TJ")) Shows.push_back(L);
  ASSERT_EQ(Shows.size(), 4u) << ::testing::PrintToString(Shows);
  EXPECT_TRUE(Shows[1].starts_with("[<")) << Shows[1];
  EXPECT_NE(Shows[2], Shows[0]);
  EXPECT_EQ(Shows[3].find('<'), std::string::npos) << Shows[3];
  EXPECT_NE(Shows[3].find("ab"), std::string::npos) << Shows[3];
  Doc.EndDoc();
  EXPECT_EQ(testing::RunTool("pdftotext " + testing::Quote(Path("text.pdf")) + " -").Output.substr(0, 7),
            "\u0416\u0417 ab");
}

TEST_F(PageText, Decorations) {
  Text->SetActiveFont("Helvetica", fsUnderline, 10, 0);
  Text->TextOut("ab", 0, 0, 0);
  // 0.05 S below the baseline, 0.05 S high: the width of "ab" is 1.112.
  const auto& C = Page->Content();
  EXPECT_NE(std::find(C.begin(), C.end(), "0 834.22 11.12 -0.5 re"), C.end()) << ::testing::PrintToString(C);
  Text->SetActiveFont("Helvetica", fsStrikeOut, 10, 0);
  Text->TextOut("ab", 0, 100, 30);
  const auto& After = Page->Content();
  EXPECT_EQ(std::count(After.begin(), After.end(), "f"), 2);
  // Underline and strike-out are drawn by us: the font and size stay, selected once.
  EXPECT_EQ(Count(" Tf"), 1);
}

TEST_F(PageText, LinksStartAtWordsWithAPrefix) {
  struct TCase {
    const char16_t* Text;
    std::vector<std::string> Urls;
  };
  const TCase Cases[] = {
      {u"see http://a.example/x, then", {"http://a.example/x,"}},
      {u"xhttp://a.example", {}},
      {u"https://b.example and www.c.example", {"https://b.example", "www.c.example"}},
      {u"\u0168ttp://no", {}},  // U+0168 is no "h"
      {u"word mailto:me@example.org", {"mailto:me@example.org"}},
      {u"nohttp://inside-without-space-after", {}},
      // Prefixes in any case, every one of them.
      {u"HTTP://UP.EXAMPLE", {"HTTP://UP.EXAMPLE"}},
      {u"get Ftp://f.example", {"Ftp://f.example"}},
      {u"Www.d.example MAILTO:you@example.org", {"Www.d.example", "MAILTO:you@example.org"}},
  };
  for (const TCase& C : Cases) {
    const int Before = Page->Annotations().Count();
    Text->SetActiveFont("Helvetica", {}, 10, 0);
    Text->WideTextOut(C.Text, 10, 10, 0);
    EXPECT_EQ(Page->Annotations().Count() - Before, static_cast<int>(C.Urls.size()))
        << ::testing::PrintToString(C.Urls);
  }
  // Rotated text makes no links.
  const int Before = Page->Annotations().Count();
  Text->WideTextOut(u"http://x.example", 10, 10, 30);
  EXPECT_EQ(Page->Annotations().Count(), Before);
  // 8-bit text, with and without advances.
  Text->TextOut("see WWW.e.example", 10, 10, 0);
  Text->ExtTextOut("ftp://g.example", std::vector<float>(15, 5.0f), 10, 30, 0);
  EXPECT_EQ(Page->Annotations().Count(), Before + 2);
}

// A character beyond 16 bits is two code units with an advance each: the text goes on after
// both, whether the character is shown or not.
TEST_F(PageText, SpacedTextMovesOnByBothAdvancesOfACharacterBeyondSixteenBits) {
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->WideExtTextOut(u"a\U0001D400b", {6, 5, 5, 6}, 20, 100, 0);
  Text->WideExtTextOut(u"c", {6}, 20, 140, 0);
  Text.reset();
  Doc.EndDoc();
  ExpectQpdfClean(Path("text.pdf"));
  std::vector<std::vector<double>> Drawn(2);
  DrawnGlyphs(
      Path("text.pdf"), [](double Y) { return Y < 120 ? 0 : 1; }, Drawn);
  ASSERT_GE(Drawn[0].size(), 2u);
  EXPECT_NEAR(Drawn[0].front(), 20, 0.01);
  EXPECT_NEAR(Drawn[0].back(), 36, 0.01);  // 6 + 5 + 5 on
  ASSERT_EQ(Drawn[1].size(), 1u);
  EXPECT_NEAR(Drawn[1].front(), 20, 0.01);
}

// Spaced text of the simple font goes a run of characters at a time: a control character in
// it shows nothing but moves the next one on by its advance, a C1 character that WinAnsi
// keeps (U+0081) and one above 255 that WinAnsi has (U+2019) stay in the simple font, and
// a character only the composite font shows comes between without moving the rest. The
// second line shows characters the first one has asked about already.
TEST_F(PageText, SpacedTextPlacesEveryCharacterOfARunAtItsAdvance) {
  Text->SetActiveFont("Arial", {}, 10, 0);
  const std::u16string Line = u"ab\tc\u0081d\u2019e\u0416f";
  const std::vector<float> Advances = {6, 6, 9, 5, 7, 6, 3, 6, 8, 4};
  Text->WideExtTextOut(Line, Advances, 20, 100, 0);
  Text->WideExtTextOut(Line, Advances, 20, 140, 0);
  Text.reset();
  int Composite = 0;
  for (const std::string& L : Page->Content())
    if (L.ends_with(" TJ")) Composite += L.find('<') != std::string::npos ? 1 : 0;
  EXPECT_EQ(Composite, 2) << ::testing::PrintToString(Page->Content());
  Doc.EndDoc();
  ExpectQpdfClean(Path("text.pdf"));
  std::vector<std::vector<double>> Drawn(2);
  DrawnGlyphs(
      Path("text.pdf"), [](double Y) { return Y < 120 ? 0 : 1; }, Drawn);
  // Every character but the tab is drawn where the advances before it put it.
  std::vector<double> Wanted;
  double X = 20;
  for (size_t I = 0; I < Line.size(); X += Advances[I++])
    if (Line[I] != u'\t') Wanted.push_back(X);
  for (const std::vector<double>& Glyphs : Drawn) {
    ASSERT_EQ(Glyphs.size(), Wanted.size()) << ::testing::PrintToString(Glyphs);
    for (size_t I = 0; I < Wanted.size(); ++I) EXPECT_NEAR(Glyphs[I], Wanted[I], 0.01) << I;
  }
}

// A narrowed font draws its runs scaled, the same face at its own width unscaled: text that
// goes from one to the other and back is written with each one's own scaling every time.
TEST_F(PageText, ANarrowedFontAndTheFaceAtItsOwnWidthKeepTheirScalings) {
  TPDFDocument Pixels;
  auto T = BaselineTextInPixels(Pixels, "narrowed.pdf");
  TPDFPage& P = *Pixels.CurrentPage();
  const std::vector<float> Advances(5, 8.0f);
  double Y = 100;
  for (const double Scale : {1.0, 0.8, 1.0, 0.8}) {
    T->SetActiveFont("Arial", {}, 11.25, 0);
    T->SetGlyphWidthScale(Scale);
    T->ExtTextOut("abcde", Advances, 40, Y, 0);
    Y += 40;
  }
  T.reset();
  std::vector<std::string> Scalings;
  for (const std::string& L : P.Content())
    if (L.ends_with(" Tz")) Scalings.push_back(L);
  ASSERT_EQ(Scalings.size(), 4u) << ::testing::PrintToString(P.Content());
  EXPECT_EQ(Scalings[0], "99.5025 Tz");                       // a pixel a whole number of thousandths of the em
  EXPECT_TRUE(Scalings[1].starts_with("80")) << Scalings[1];  // 0.8 of the run scaling
  EXPECT_EQ(Scalings[2], Scalings[0]);
  EXPECT_EQ(Scalings[3], Scalings[1]);
  Pixels.EndDoc();
  ExpectQpdfClean(Path("narrowed.pdf"));
}

// Letters narrowed so far that they stand closer than a tenth of the font's height (a run at
// 20 %, laid out in whole pixels, gives an "i" no advance at all) are read as copies of the
// letter before drawn over it: a reader drops them and breaks the word. Each such word is
// marked with its text and its space; words of wider letters are written as before.
TEST_F(PageText, WordsOfLettersCloserThanReadersAllowAreMarkedWithTheirText) {
  TPDFDocument Pixels;
  auto T = BaselineTextInPixels(Pixels, "close.pdf");
  TPDFPage& P = *Pixels.CurrentPage();
  // "illicit little" at 16 pixels narrowed to a tenth: the layout's advances of i, l and the
  // space are 0 or 1 pixel.
  const std::string Line = "illicit little";
  const std::vector<float> Close = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1};
  T->SetActiveFont("Arial", {}, 12, 0);
  T->SetGlyphWidthScale(0.1);
  T->ExtTextOut(Line, Close, 40, 100, 0);
  // The same at the face's own width.
  T->SetGlyphWidthScale(1);
  T->ExtTextOut(Line, {4, 4, 4, 4, 8, 4, 4, 4, 4, 4, 4, 4, 4, 9}, 40, 200, 0);
  T.reset();
  int Marked = 0, Shows = 0;
  for (const std::string& L : P.Content()) {
    Marked += L.starts_with("/Span <</ActualText <FEFF") ? 1 : 0;
    Shows += L.ends_with(" TJ") ? 1 : 0;
  }
  // Two marked words in their own arrays, one array for the wide line.
  EXPECT_EQ(Marked, 2) << ::testing::PrintToString(P.Content());
  EXPECT_EQ(Shows, 3) << ::testing::PrintToString(P.Content());
  const auto& C = P.Content();
  EXPECT_NE(std::find(C.begin(), C.end(), "/Span <</ActualText <FEFF0069006C006C00690063006900740020>>> BDC"), C.end());
  Pixels.EndDoc();
  ExpectQpdfClean(Path("close.pdf"));
  const auto Words = testing::RunTool("pdftotext " + testing::Quote(Path("close.pdf")) + " -");
  EXPECT_EQ(Words.Output, "illicit little\n\nillicit little\n\n\f") << Words.Output;
}

TEST_F(PageText, WidthsIgnoreNegativeSpacing) {
  Text->SetActiveFont("Helvetica", {}, 10, 0);
  const double W = Text->TextWidthPt("AW");
  EXPECT_DOUBLE_EQ(W, (667 + 944) / 100.0);
  Text->SetCharacterSpacing(-2);
  EXPECT_DOUBLE_EQ(Text->TextWidthPt("AW"), W);
}

// Text with advances is one TJ run: each glyph moved to its place by a whole-number
// adjustment computed from where the earlier ones left the pen; text further along the same
// baseline continues the run, text on another line starts a new one.
TEST_F(PageText, SpacedTextIsOneRunAlongItsLine) {
  Text->SetActiveFont("Helvetica", {}, 10, 0);
  Text->ExtTextOut("abc", {10, 10, 10}, 0, 0, 0);
  Text->ExtTextOut("ab", {10, 10}, 50, 0, 0);
  Text->ExtTextOut("c", {10}, 0, 20, 0);
  // Helvetica: a and b 556, c 500 thousandths; the gap from the pen after c (25) to 50 is
  // 2500 thousandths of 10 points.
  const std::vector<std::string> C = Page->Content();
  std::vector<std::string> Shows;
  for (const std::string& L : C)
    if (L.ends_with(" TJ") || L.ends_with(" Td")) Shows.push_back(L);
  EXPECT_EQ(Shows,
            (std::vector<std::string>{"0 834.72 Td", "[(a)-444(b)-444(c)-2500(a)-444(b)] TJ", "0 -20 Td", "[(c)] TJ"}))
      << ::testing::PrintToString(C);
  // Advances shorter than the widths: every glyph is moved back by what the one before overran.
  Text->ExtTextOut("aaaa", {5.5f, 5.5f, 5.5f, 5.5f}, 0, 40, 0);
  EXPECT_EQ(Page->Content().back(), "[(a)6(a)6(a)6(a)] TJ");
}

// A TrueType face takes the advances the text is first shown with as its widths, so that
// text laid out with rounded advances needs no adjustments; every font maps its codes back
// to Unicode.
TEST_F(PageText, TrueTypeWidthsAreTheAdvancesShownFirst) {
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->ExtTextOut("aab", {7, 7, 6}, 0, 0, 0);
  Text->ExtTextOut("ab", {8, 6}, 0, 20, 0);
  const std::vector<std::string> C = Page->Content();
  EXPECT_NE(std::find(C.begin(), C.end(), "[(aab)] TJ"), C.end()) << ::testing::PrintToString(C);
  EXPECT_NE(std::find(C.begin(), C.end(), "[(a)-100(b)] TJ"), C.end()) << ::testing::PrintToString(C);
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->WideExtTextOut(u"\u0416\u0416", {9, 9}, 0, 40, 0);
  Text->WideExtTextOut(u"\u0416\u0416", {9, 10}, 0, 60, 0);
  Text.reset();
  Doc.EndDoc();
  ExpectQpdfClean(Path("text.pdf"));
  const std::string File = ReadFileBytes(Path("text.pdf"));
  EXPECT_NE(File.find("/Widths [700 600 ]"), std::string::npos);
  EXPECT_NE(File.find("[900]"), std::string::npos);  // the composite font's /W entry
  const auto Fonts = testing::RunTool("pdffonts " + testing::Quote(Path("text.pdf")));
  EXPECT_NE(Fonts.Output.find("WinAnsi          yes yes yes"), std::string::npos) << Fonts.Output;
  EXPECT_NE(Fonts.Output.find("Identity-H       yes yes yes"), std::string::npos) << Fonts.Output;
  const auto Words = testing::RunTool("pdftotext " + testing::Quote(Path("text.pdf")) + " -");
  EXPECT_NE(Words.Output.find("aab"), std::string::npos) << Words.Output;
  EXPECT_NE(Words.Output.find("\u0416\u0416"), std::string::npos) << Words.Output;
}

// A justified line drawn word by word widens its spaces by word spacing instead of a move
// before each space: the gap most spaces follow becomes "Tw", other gaps stay moves, and the
// glyphs land where the layout put them. Composite fonts (two-byte codes) keep their moves.
TEST_F(PageText, JustifiedLinesWidenTheirSpacesByWordSpacing) {
  struct TWord {
    std::string Text;
    double Gap;  // before the word, points
  };
  struct TLine {
    std::vector<TWord> Words;
    double Y;
    bool Saved;  // drawn between "q" and "Q"
  };
  const std::vector<TLine> Lines = {
      {{{"Publish", 0}, {" every", 1.5}, {" word", 1.5}, {" here", 3}}, 0, false},
      {{{"Set as it comes", 0}}, 20, false},
      {{{"Inside", 0}, {" a", 1.5}, {" save", 1.5}}, 40, true},
      {{{"After", 0}, {" the", 1.5}, {" restore", 1.5}}, 60, false},
  };
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->TextAtBaseline = true;
  std::vector<std::pair<char, double>> Placed;  // every glyph but the spaces, with its x
  for (const TLine& L : Lines) {
    if (L.Saved) Page->GSave();
    double X = 20;
    for (const TWord& W : L.Words) {
      X += W.Gap;
      std::vector<float> Advances;
      const double Start = X;
      for (char C : W.Text) {
        if (C != ' ') Placed.emplace_back(C, X);
        Advances.push_back(C == ' ' ? 3.0f : 6.0f);
        X += Advances.back();
      }
      Text->ExtTextOut(W.Text, Advances, Start, L.Y + 100, 0);
    }
    if (L.Saved) {
      Text->EndText();
      Page->GRestore();
    }
  }
  Text->SetActiveFont("Arial", {}, 10, 0);
  Text->WideExtTextOut(u"\u0416\u0416", {9, 9}, 20, 200, 0);
  Text->WideExtTextOut(u" \u0416", {3, 9}, 39.5, 200, 0);
  const std::vector<std::string> C = Page->Content();
  std::vector<std::string> Shown;
  for (const std::string& L : C)
    if (L.ends_with(" TJ") || L.ends_with(" Tw")) Shown.push_back(L);
  // The widened space between the Cyrillic letters is shown in the simple font, where the
  // word spacing in effect (1.5) widens it: no adjustment is needed.
  EXPECT_EQ(Shown, (std::vector<std::string>{"1.5 Tw", "[(Publish every word)-150( here)] TJ", "0 Tw",
                                             "[(Set as it comes)] TJ", "1.5 Tw", "[(Inside a save)] TJ", "1.5 Tw",
                                             "[(After the restore)] TJ", "[<03C703C7>] TJ", "[( )] TJ", "[<03C7>] TJ"}))
      << ::testing::PrintToString(C);
  Text.reset();
  Doc.EndDoc();
  ExpectQpdfClean(Path("text.pdf"));
  const auto Words = testing::RunTool("pdftotext " + testing::Quote(Path("text.pdf")) + " -");
  for (const char* Line : {"Publish every word here", "Set as it comes", "Inside a save", "After the restore"})
    EXPECT_NE(Words.Output.find(Line), std::string::npos) << Words.Output;
  const auto Structured = testing::RunTool("mutool draw -F stext -o - " + testing::Quote(Path("text.pdf")));
  ASSERT_EQ(Structured.Status, 0) << Structured.Output;
  std::vector<std::pair<char, double>> Drawn;
  std::istringstream In(Structured.Output);
  for (std::string L; std::getline(In, L);) {
    const size_t X = L.find(" x=\""), Ch = L.find(" c=\"");
    if (!L.starts_with("<char ") || X == std::string::npos || Ch == std::string::npos) continue;
    const char Glyph = L[Ch + 4];
    if (Glyph != ' ' && Glyph != '&') Drawn.emplace_back(Glyph, std::stod(L.substr(X + 4)));
  }
  ASSERT_EQ(Drawn.size(), Placed.size()) << Structured.Output;
  for (size_t I = 0; I < Drawn.size(); ++I) {
    EXPECT_EQ(Drawn[I].first, Placed[I].first) << I;
    EXPECT_NEAR(Drawn[I].second, Placed[I].second, 0.01) << I << " " << Drawn[I].first;
  }
}

// Text laid out in whole pixels: a horizontal scaling that makes a pixel a whole number of
// thousandths of the em (99.5025 % at 15 pixels) lets every glyph land on its pixel without
// an adjustment. Where that scaling would change
// the glyphs' shape by more than a hundredth (64 pixels: 15.625 thousandths a pixel), the
// text is drawn unscaled with adjustments as before.
TEST_F(PageText, WholePixelAdvancesNeedNoAdjustments) {
  struct TCase {
    double Points;
    const char* Scaling;  // the Tz written, none when empty
  } Cases[] = {{11.25, "99.5025 Tz"}, {48, ""}};
  TPDFDocument Pixels;
  Pixels.SetFileName("pixels.pdf");
  Pixels.SetResolution(96);
  Pixels.BeginDoc();
  TPDFPage& P = *Pixels.CurrentPage();
  auto T = std::make_unique<TPDFPageText>(P);
  const std::string Sample = "Quillamy publishes justified lines, whole pixels.";
  std::vector<std::vector<double>> Placed;  // x of every glyph but the spaces, per case
  double Y = 100;
  for (const TCase& C : Cases) {
    T->SetActiveFont("Arial", {}, C.Points, 0);
    T->TextAtBaseline = true;
    std::vector<float> Advances;
    std::vector<double> X;
    double At = 40;
    for (char Ch : Sample) {
      Advances.push_back(Ch == ' ' ? 4.0f : Ch == 'm' || Ch == 'Q' ? 13.0f : Ch == 'i' || Ch == 'l' ? 3.0f : 8.0f);
      if (Ch != ' ') X.push_back(At * 0.75);
      At += Advances.back();
    }
    Placed.push_back(X);
    T->ExtTextOut(Sample, Advances, 40, Y, 0);
    Y += 120;
  }
  T->EndText();
  const std::vector<std::string> Content = P.Content();
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Points);
    EXPECT_EQ(std::find(Content.begin(), Content.end(), Cases[I].Scaling) != Content.end(), *Cases[I].Scaling != 0)
        << ::testing::PrintToString(Content);
  }
  // Whole pixels at 15 pixels: the run is one string.
  EXPECT_NE(std::find(Content.begin(), Content.end(), "[(" + Sample + ")] TJ"), Content.end())
      << ::testing::PrintToString(Content);
  T.reset();
  Pixels.EndDoc();
  ExpectQpdfClean(Path("pixels.pdf"));
  const auto Structured = testing::RunTool("mutool draw -F stext -o - " + testing::Quote(Path("pixels.pdf")));
  ASSERT_EQ(Structured.Status, 0) << Structured.Output;
  std::vector<std::vector<double>> Lines(std::size(Cases));  // x of every glyph but the spaces
  std::istringstream In(Structured.Output);
  for (std::string L; std::getline(In, L);) {
    const size_t X = L.find(" x=\""), Yp = L.find(" y=\"");
    // Spaces left out: mutool adds some of its own where glyphs stand apart.
    if (!L.starts_with("<char ") || X == std::string::npos || Yp == std::string::npos || L.ends_with("c=\" \"/>"))
      continue;
    Lines[std::stod(L.substr(Yp + 4)) < 150 ? 0 : 1].push_back(std::stod(L.substr(X + 4)));
  }
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Points);
    ASSERT_EQ(Lines[I].size(), Placed[I].size()) << Structured.Output;
    // Unscaled text is moved when off by more than half a thousandth of the em.
    const double Tolerance = std::max(0.01, Cases[I].Points / 2000 + 0.001);
    for (size_t K = 0; K < Lines[I].size(); ++K) EXPECT_NEAR(Lines[I][K], Placed[I][K], Tolerance) << K;
  }
  const auto Words = testing::RunTool("pdftotext " + testing::Quote(Path("pixels.pdf")) + " -");
  EXPECT_NE(Words.Output.find(Sample), std::string::npos) << Words.Output;
}

// A face shown at two sizes (a title, then headings) gets a font of its own per size, each
// with the widths of its own advances, so neither needs moves between its glyphs; both share
// one descriptor and one embedded program holding the glyphs of both.
TEST_F(PageText, EachSizeOfAFaceHasItsOwnWidthsAndSharesItsProgram) {
  struct TLine {
    double Points;
    std::string Text;
    std::vector<float> Advances;  // whole pixels at 96 dpi, one per glyph and size as the layout gives them
  } Lines[] = {{20.25, "Morning", {23, 17, 12, 17, 7, 17, 17}},
               {14.25, "Morning", {16, 12, 8, 12, 5, 12, 12}},
               {14.25, "Evening rain", {13, 11, 11, 12, 5, 12, 12, 5, 8, 11, 5, 12}},
               {20.25, "Rain", {20, 15, 7, 17}}};
  TPDFDocument Sized;
  BeginInPixels(Sized, "sizes.pdf");
  TPDFPage& P = *Sized.CurrentPage();
  auto T = std::make_unique<TPDFPageText>(P);
  std::vector<std::vector<double>> Placed;  // x of every glyph but the spaces, per line
  double Y = 40;
  for (const TLine& L : Lines) {
    T->SetActiveFont("Arial", fsBold, L.Points, 0);
    T->TextAtBaseline = true;
    std::vector<double> X;
    double At = 40;
    for (size_t I = 0; I < L.Text.size(); ++I) {
      if (L.Text[I] != ' ') X.push_back(At * 0.75);
      At += L.Advances[I];
    }
    Placed.push_back(X);
    T->ExtTextOut(L.Text, L.Advances, 40, Y, 0);
    Y += 60;
  }
  T.reset();
  Sized.EndDoc();
  ExpectQpdfClean(Path("sizes.pdf"));
  const std::string Plain =
      testing::RunTool("qpdf --qdf --object-streams=disable " + testing::Quote(Path("sizes.pdf")) + " -").Output;
  auto Occurrences = [&](const std::string& What) {
    int N = 0;
    for (size_t At = Plain.find(What); At != std::string::npos; At = Plain.find(What, At + 1)) ++N;
    return N;
  };
  // Every line is one string without a move, in the font of its size.
  std::map<double, std::set<std::string>> FontsBySize;
  std::istringstream In(Plain);
  std::string Font;
  for (std::string L; std::getline(In, L);) {
    if (L.ends_with(" Tf")) Font = L;
    if (L.ends_with(" TJ")) {
      const double Size = std::stod(Font.substr(Font.find(' ') + 1));
      FontsBySize[Size].insert(Font.substr(0, Font.find(' ')));
      EXPECT_TRUE(L.starts_with("[(") && L.ends_with(")] TJ") && L.find(")", 2) == L.size() - 5) << L;
    }
  }
  ASSERT_EQ(FontsBySize.size(), 2u) << Plain;
  EXPECT_EQ(FontsBySize[20.25].size(), 1u);
  EXPECT_EQ(FontsBySize[14.25].size(), 1u);
  EXPECT_NE(*FontsBySize[20.25].begin(), *FontsBySize[14.25].begin());
  // Two font dictionaries, one descriptor, one program.
  EXPECT_EQ(Occurrences("/Subtype /TrueType"), 2) << Plain;
  EXPECT_EQ(Occurrences("/Type /FontDescriptor"), 1) << Plain;
  EXPECT_EQ(Occurrences("/FontFile2"), 1) << Plain;
  const auto Fonts = testing::RunTool("pdffonts " + testing::Quote(Path("sizes.pdf")));
  std::vector<std::string> Names;
  std::istringstream Listed(Fonts.Output);
  for (std::string L; std::getline(Listed, L);)
    if (L.find("WinAnsi          yes yes yes") != std::string::npos) Names.push_back(L.substr(0, L.find(' ')));
  ASSERT_EQ(Names.size(), 2u) << Fonts.Output;
  EXPECT_EQ(Names[0], Names[1]);  // the same subset of the same face
  EXPECT_EQ(Names[0][6], '+');
  // The glyphs land where the layout put them.
  std::vector<std::vector<double>> Drawn(std::size(Lines));
  // Baselines 60 px (45 pt) apart from 30 pt down.
  auto LineOf = [](double Y) { return static_cast<size_t>(std::lround((Y - 30) / 45)); };
  DrawnGlyphs(Path("sizes.pdf"), LineOf, Drawn);
  for (size_t I = 0; I < std::size(Lines); ++I) {
    SCOPED_TRACE(Lines[I].Text);
    ASSERT_EQ(Drawn[I].size(), Placed[I].size());
    for (size_t K = 0; K < Drawn[I].size(); ++K) EXPECT_NEAR(Drawn[I][K], Placed[I][K], 0.01) << K;
  }
  const auto Words = testing::RunTool("pdftotext " + testing::Quote(Path("sizes.pdf")) + " -");
  for (const TLine& L : Lines) EXPECT_NE(Words.Output.find(L.Text), std::string::npos) << Words.Output;
}

}  // namespace
}  // namespace quillamy
