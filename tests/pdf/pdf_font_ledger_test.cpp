// Pages converted side by side keep what they do with the fonts to themselves until their
// turn: a page whose widths an earlier page settled another way meanwhile is converted again,
// a page that would make a font or add a picture waits for its turn, and what comes out is
// what converting the pages one after another gives. These tests also run under
// ThreadSanitizer (scripts/tsan.sh).
#include "pdf/pdf_font_ledger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/font_registry.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_page.h"
#include "pdf/truetype_unicode_data.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

using TMode = TPDFFontLedger::TMode;

// A document being generated with a simple TrueType font of Arial at 10 points.
struct TLedgerDocument {
  TLedgerDocument() {
    Doc.SetFileName("ledger.pdf");
    Doc.BeginDoc();
    Font = Fonts.GetFont("Arial", {}, false, 10);
    Initial = Font->Widths['A'];
  }
  ~TLedgerDocument() { Doc.Abort(); }
  TPDFDocument Doc;
  TPDFFonts Fonts{Doc};
  TPDFFont* Font = nullptr;
  double Initial = 0;
};

class FontLedger : public testing::TPdfTest {
 protected:
  void SetUp() override {
    TPdfTest::SetUp();
    L = std::make_unique<TLedgerDocument>();
  }
  void TearDown() override {
    L.reset();
    TPdfTest::TearDown();
  }
  std::unique_ptr<TLedgerDocument> L;
};

TEST_F(FontLedger, ALaterPageCommitsOnlyWhatTheEarlierOneLeftAsItSaw) {
  // The later page reads or settles 'A' first (it runs ahead), then the earlier page settles
  // it and commits; the later page's commit holds only where it used the same width.
  struct TCase {
    const char* Name;
    double Earlier;   // the width the earlier page settles 'A' at (0: it does not show 'A')
    bool LaterShows;  // the later page shows 'A' at 600, else only measures it
    bool Commits;
  };
  const TCase Cases[] = {
      {"same width", 600, true, true},
      {"another width", 650, true, false},
      {"measured, then settled by the earlier page", 600, false, false},
      {"earlier page shows other characters", 0, true, true},
      {"measured, earlier page shows other characters", 0, false, true},
  };
  L.reset();
  for (const TCase& C : Cases) {
    TLedgerDocument D;
    TPDFFontLedger Later(D.Doc, TMode::Ahead), Earlier(D.Doc, TMode::Ahead);
    TPDFFontUse& L = Later.Use(*D.Font);
    if (C.LaterShows)
      EXPECT_EQ(L.ShownByteWidth('A', 600.4), 600) << C.Name;
    else
      EXPECT_EQ(L.ByteWidth('A'), D.Initial) << C.Name;
    L.ShownByteWidth('C', 777);  // only the later page shows it
    TPDFFontUse& E = Earlier.Use(*D.Font);
    E.ShownByteWidth(C.Earlier > 0 ? 'A' : 'B', C.Earlier > 0 ? C.Earlier : 500);
    EXPECT_FALSE(D.Font->WidthSettled['A']) << C.Name;  // nothing changes before a commit
    ASSERT_TRUE(Earlier.Commit()) << C.Name;
    EXPECT_EQ(Later.Commit(), C.Commits) << C.Name;
    // A page that cannot commit hands nothing over; it is converted again in its turn.
    EXPECT_EQ(D.Font->WidthSettled['C'], C.Commits) << C.Name;
    EXPECT_EQ(D.Font->Widths['C'] == 777, C.Commits) << C.Name;
  }
}

TEST_F(FontLedger, WidthsSettledBeforeAPageBeganAreFinal) {
  TPDFFontLedger First(L->Doc, TMode::InTurn);
  First.Use(*L->Font).ShownByteWidth('A', 612);
  First.Use(*L->Font).UseChar('A');
  First.Use(*L->Font).MarkUsed();
  EXPECT_FALSE(L->Font->Used);
  ASSERT_TRUE(First.Commit());
  EXPECT_TRUE(L->Font->Used && L->Font->UsedChars['A'] && L->Font->WidthSettled['A']);
  EXPECT_EQ(L->Font->Widths['A'], 612);
  EXPECT_EQ(L->Font->FirstUsed, 'A');
  TPDFFontLedger Later(L->Doc, TMode::Ahead), Earlier(L->Doc, TMode::Ahead);
  EXPECT_EQ(Later.Use(*L->Font).ShownByteWidth('A', 700), 612);
  Earlier.Use(*L->Font).ShownByteWidth('A', 650);
  ASSERT_TRUE(Earlier.Commit());
  EXPECT_TRUE(Later.Commit());
  EXPECT_EQ(L->Font->Widths['A'], 612);
}

TEST_F(FontLedger, GlyphWidthsOfCompositeFontsAreSettledFirstComeFirstServed) {
  TPDFFont* Wide = L->Fonts.GetFont("Arial", {}, true);
  ASSERT_TRUE(Wide->IsUnicode && Wide->TTFData);
  for (const double EarlierWidth : {640.0, 700.0}) {
    TPDFFont& F = *Wide;
    const char16_t Zhe = u'\u0416';
    TPDFFontLedger Later(L->Doc, TMode::Ahead), Earlier(L->Doc, TMode::Ahead);
    TPDFFontUse& U = Later.Use(F);
    const uint16_t G = U.GetGlyph(Zhe);
    ASSERT_NE(G, 0);
    EXPECT_EQ(U.ShownGlyphWidth(Zhe, G, 640.2), 640);
    TPDFFontUse& E = Earlier.Use(F);
    EXPECT_EQ(E.GetGlyph(Zhe), G);
    E.ShownGlyphWidth(Zhe, G, EarlierWidth);
    ASSERT_TRUE(Earlier.Commit());
    EXPECT_EQ(Later.Commit(), EarlierWidth == 640.0) << EarlierWidth;
    EXPECT_TRUE(F.GlyphSettled(G));
    EXPECT_EQ(F.GetWidth(Zhe), EarlierWidth);
    // A face whose glyph nobody settled yet for the second round.
    Wide = L->Fonts.GetFont("Times New Roman", {}, true);
  }
}

TEST_F(FontLedger, LaterPagesSeeTheGlyphWidthsEarlierPagesSettledInTheirOwnDocument) {
  // Each document settles the glyph at a width of its own; the pages after see that width,
  // whatever the thread remembers of the documents before (whose fonts may have had the
  // same address).
  L.reset();
  const char16_t Zhe = u'\u0416';
  for (const double Width : {640.0, 700.0, 655.0}) {
    TLedgerDocument D;
    TPDFFont& F = *D.Fonts.GetFont("Arial", {}, true);
    TPDFFontLedger First(D.Doc, TMode::Ahead);
    TPDFFontUse& U = First.Use(F);
    const uint16_t G = U.GetGlyph(Zhe);
    EXPECT_EQ(U.GetWidth(Zhe), F.GetWidth(Zhe)) << Width;  // not settled yet: the face's own
    EXPECT_EQ(U.ShownGlyphWidth(Zhe, G, Width), Width);
    ASSERT_TRUE(First.Commit()) << Width;
    for (int Page = 0; Page < 2; ++Page) {
      TPDFFontLedger Later(D.Doc, TMode::Ahead);
      TPDFFontUse& V = Later.Use(F);
      EXPECT_EQ(V.GetWidth(Zhe), Width) << Width;
      EXPECT_EQ(V.ShownGlyphWidth(Zhe, V.GetGlyph(Zhe), 999), Width) << Width;
      EXPECT_EQ(V.GlyphWidth(G), Width) << Width;
      EXPECT_TRUE(Later.Commit()) << Width;
    }
    EXPECT_EQ(F.GetWidth(Zhe), Width);
  }
}

TEST_F(FontLedger, APageGetsTheFontsOfItsOwnDocument) {
  // What a thread's pages found for a request is not the answer in another document, whose
  // fonts may have the same addresses, nor in the same document begun again.
  L.reset();
  for (int Round = 0; Round < 3; ++Round) {
    TLedgerDocument D;
    for (int Begun = 0; Begun < 2; ++Begun) {
      if (Begun > 0) {
        D.Doc.Abort();
        D.Doc.BeginDoc();
        // Fonts made in another order: the same request has another answer.
        D.Fonts.GetFont("Times New Roman", {}, false, 12);
        D.Font = D.Fonts.GetFont("Arial", {}, false, 10);
      }
      TPDFFont* Wide = D.Fonts.GetFont("Arial", {}, true);
      for (int Page = 0; Page < 2; ++Page) {
        TPDFFontLedger Ledger(D.Doc, TMode::Ahead);
        EXPECT_EQ(Ledger.GetFont(D.Fonts, "Arial", {}, false, 10), D.Font) << Round << " " << Begun;
        EXPECT_EQ(Ledger.GetFont(D.Fonts, "Arial", {}, true), Wide) << Round << " " << Begun;
        EXPECT_FALSE(Ledger.Missed());
      }
    }
  }
}

TEST_F(FontLedger, APageSeesEachCharacterAsTheFontItselfAnswers) {
  // A character the face maps is looked up without the document's font lock, any other one
  // under it: both answer what the font would.
  TPDFFont& F = *L->Fonts.GetFont("Arial", {}, true);
  ASSERT_TRUE(F.TTFData);
  const char32_t Cases[] = {
      U'A',           // mapped
      u'\u0416',      // mapped, beyond Latin
      u'\u2011',      // not mapped: drawn with the hyphen's glyph
      u'\uE123',      // not mapped at all: the space's glyph
      U'\U0001F600',  // beyond the BMP
  };
  TPDFFontLedger Page(L->Doc, TMode::Ahead);
  TPDFFontUse& U = Page.Use(F);
  for (const char32_t C : Cases) {
    EXPECT_EQ(U.HasGlyph(C), F.HasGlyph(C)) << static_cast<uint32_t>(C);
    EXPECT_EQ(U.GlyphOf(C), F.TTFData->GlyphOf(C)) << static_cast<uint32_t>(C);
    EXPECT_EQ(U.GetWidth(C), F.GetWidth(C)) << static_cast<uint32_t>(C);
  }
  EXPECT_TRUE(U.HasGlyph(U'A'));
  EXPECT_FALSE(U.HasGlyph(u'\uE123'));
  EXPECT_EQ(U.GlyphOf(u'\u2011'), U.GlyphOf(U'-'));
}

TEST_F(FontLedger, OnlyTheTurnMakesFontsOrAddsPictures) {
  const int Before = L->Fonts.Count();
  TPDFFontLedger Ahead(L->Doc, TMode::Ahead);
  EXPECT_EQ(Ahead.GetFont(L->Fonts, "Arial", {}, false, 10), L->Font);
  EXPECT_FALSE(Ahead.Missed());
  EXPECT_THROW(Ahead.GetFont(L->Fonts, "Courier New", TFontStyles(fsBold), false, 10), EConvertInTurn);
  EXPECT_TRUE(Ahead.Missed());
  EXPECT_EQ(L->Fonts.Count(), Before);
  TPDFFontLedger InTurn(L->Doc, TMode::InTurn);
  InTurn.RequireTurn();
  TPDFFont* Courier = InTurn.GetFont(L->Fonts, "Courier New", TFontStyles(fsBold), false, 10);
  EXPECT_EQ(L->Fonts.Count(), Before + 1);
  TPDFFontLedger Later(L->Doc, TMode::Ahead);
  EXPECT_EQ(Later.GetFont(L->Fonts, "Courier New", TFontStyles(fsBold), false, 10), Courier);
  EXPECT_THROW(Later.RequireTurn(), EConvertInTurn);
}

// Pages driven one step at a time as the workers drive them, against the same pages
// converted one after another.
class PagesAhead : public testing::TPdfTest {
 protected:
  // Text in Arial 10 whose advances depend on Spread, with a link the text output finds.
  static void DrawText(TPDFPage& Page, int Spread, bool Picture = false) {
    Page.CreateCanvas();
    TMetafileCanvas& C = *Page.HandOutCanvas();
    C.Font().SetName("Arial");
    C.Font().SetSize(10);
    const std::string Text = Spread == 0 ? std::string("0123456789") : "Widths a page settles, see http://example.org";
    std::vector<int32_t> Dx(Text.size());
    for (size_t I = 0; I < Dx.size(); ++I) Dx[I] = 6 + static_cast<int32_t>((I + Spread) % 3);
    C.ExtTextOutA(40, 40, 0, nullptr, Text, Dx.data());
    if (Picture) {
      TBitmap B(2, 2);
      C.StretchDraw(TRect{100, 100, 140, 140}, B);
    }
    Page.FinishDrawing();
  }
  // The page's turn; Kept: whether what was converted ahead stood.
  static bool Converted(const std::string& Content) { return Content.find("TJ") != std::string::npos; }
  static std::string InTurn(TPDFPage& Page, bool* Kept = nullptr) {
    Page.SettleAhead();
    if (Kept) *Kept = Converted(Page.ContentText());
    Page.TakeTurn();
    Page.ConvertDrawing();
    return Page.ContentText();
  }
  // Three pages: the first makes the font (with digits only); the second and third show the
  // same text with other advances and are converted ahead (the third before the second's
  // turn) unless Ahead is false. Kept: per page, whether its conversion ahead stood.
  std::vector<std::string> Run(bool Ahead, bool Picture, std::vector<size_t>* Links = nullptr,
                               std::vector<std::string>* AheadContent = nullptr, std::vector<bool>* Kept = nullptr) {
    TPDFDocument D;
    D.SetFileName(Ahead ? "ahead.pdf" : "one_by_one.pdf");
    D.AutoCreateURL = true;
    D.SetJobs(2);
    D.BeginDoc();
    std::vector<std::unique_ptr<TPDFPage>> Pages;
    for (int I = 0; I < 3; ++I) {
      Pages.push_back(std::make_unique<TPDFPage>(&D));
      DrawText(*Pages.back(), I, Picture && I == 2);
    }
    std::vector<std::string> Content;
    Content.push_back(InTurn(*Pages[0]));
    if (Ahead) {
      for (int I = 1; I < 3; ++I) {
        Pages[I]->ConvertAhead();
        if (AheadContent) AheadContent->push_back(Pages[I]->ContentText());
      }
    }
    for (int I = 1; I < 3; ++I) {
      bool Stood = false;
      Content.push_back(InTurn(*Pages[I], &Stood));
      if (Kept) Kept->push_back(Stood);
    }
    if (Links)
      for (const auto& P : Pages) Links->push_back(static_cast<size_t>(P->Annotations().Count()));
    D.Abort();
    return Content;
  }
};

TEST_F(PagesAhead, APageConvertedAgainComesOutAsInItsTurn) {
  std::vector<size_t> LinksAhead, LinksInTurn;
  std::vector<std::string> Before;
  std::vector<bool> Kept;
  const std::vector<std::string> Ahead = Run(true, false, &LinksAhead, &Before, &Kept);
  const std::vector<std::string> OneByOne = Run(false, false, &LinksInTurn);
  // Both converted ahead; the third settled widths of its own that the second then settled
  // another way, so it was converted again in its turn.
  ASSERT_EQ(Before.size(), 2u);
  EXPECT_TRUE(Converted(Before[0]));
  EXPECT_TRUE(Converted(Before[1]));
  EXPECT_EQ(Kept, (std::vector<bool>{true, false}));
  EXPECT_EQ(Ahead, OneByOne);
  EXPECT_EQ(LinksAhead, LinksInTurn);
  EXPECT_EQ(LinksAhead, (std::vector<size_t>{0, 1, 1}));
}

// A page converted before the page that makes its font took its turn misses it and is left
// as it was, saying so; offered again after that turn it is converted ahead, and the
// conversion stands.
TEST_F(PagesAhead, APageThatMissedItsFontIsConvertedAheadOnceTheFontIsMade) {
  TPDFDocument D;
  D.SetFileName("again.pdf");
  D.AutoCreateURL = true;
  D.SetJobs(2);
  D.BeginDoc();
  TPDFPage First(&D), Second(&D);
  DrawText(First, 0);
  DrawText(Second, 1);
  EXPECT_FALSE(Second.ConvertAhead());
  EXPECT_FALSE(Converted(Second.ContentText()));
  InTurn(First);
  EXPECT_TRUE(Second.ConvertAhead());
  EXPECT_TRUE(Converted(Second.ContentText()));
  bool Stood = false;
  const std::string Content = InTurn(Second, &Stood);
  EXPECT_TRUE(Stood);
  D.Abort();
  EXPECT_EQ(Content, Run(false, false)[1]);
}

TEST_F(PagesAhead, APageWithAPictureWaitsForItsTurn) {
  std::vector<std::string> Before;
  const std::vector<std::string> Ahead = Run(true, true, nullptr, &Before);
  ASSERT_EQ(Before.size(), 2u);
  EXPECT_TRUE(Converted(Before[0]));
  EXPECT_FALSE(Converted(Before[1]));  // left as it was
  EXPECT_EQ(Ahead, Run(false, true));
}

}  // namespace
}  // namespace quillamy
