// The style sheet component: CSS of the whole sheet, text style CSS, tab stops, drawing hooks.
#include "model/rv_style.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

std::string SheetCSS(const TRVStyle& S, TRVSaveCSSOptions Options) {
  TMemoryStream M;
  S.SaveCSSToStream(M, Options);
  return M.DataString();
}

// Without a base the full set of declarations is written; with one, mainly those that differ from
// it. Multiline puts each declaration on a line of its own.
std::string TextCSS(const TCustomRVFontInfo& F, const TCustomRVFontInfo* Base, bool Multiline = false,
                    bool UTF8 = false) {
  TMemoryStream M;
  F.SaveCSSToStream(M, Base, Multiline, UTF8);
  return M.DataString();
}

// The text is compared byte for byte, so the golden files must keep their CR LF line ends.
std::string ReadFixture(const std::string& Name) {
  TMemoryStream M;
  M.LoadFromFile(std::filesystem::path(QUILLAMY_TEST_DATA) / "model" / Name);
  return M.DataString();
}

// The line of the sheet that starts with Start, without its line end; empty when there is none.
std::string Line(const std::string& Sheet, const std::string& Start) {
  // The line break is part of the search, so Start matches only at the beginning of a line. The
  // very first line of the sheet has no break before it and is not found.
  const size_t B = Sheet.find("\r\n" + Start);
  if (B == std::string::npos) return {};
  // B + 2 is where the line starts. With B at 10 and the next break at 30, the line is the 18
  // characters from 12 on. If no break follows, the length becomes huge and substr stops at the
  // end of the text.
  return Sheet.substr(B + 2, Sheet.find("\r\n", B + 2) - B - 2);
}

TEST(SheetCSS, DefaultSheetMatchesTheGoldenFile) {
  TRVStyle S;
  EXPECT_EQ(SheetCSS(S, 0), ReadFixture("default_sheet.css"));
}

TEST(SheetCSS, NoDefaultStyleGivesEveryStyleItsOwnRule) {
  TRVStyle S;
  // No "body, table" and "p,ul,ol" rules: span.rvts0 and .rvps0 instead, and without a base,
  // style 1 writes every declaration again.
  EXPECT_EQ(SheetCSS(S, cssNoDefaultStyle), ReadFixture("sheet_without_default_style.css"));
}

TEST(SheetCSS, HoverRulesBaseStylesAndLeftAlignment) {
  TRVStyle S;
  S.TextStyles().Items(4)->HoverColor = clRed;
  S.TextStyles().Items(5)->HoverBackColor = clYellow;
  S.TextStyles().Items(5)->SetBaseStyleNo(4);
  S.TextStyles().Items(3)->SetStandard(false);
  // Style 5 is based on style 4 (a hyperlink) and has no hover colour of its own to write;
  // style 3 is not standard and has no comment; no "text-align: left" anywhere.
  EXPECT_EQ(SheetCSS(S, cssUseBaseStyles | cssOmitLeftAlign), ReadFixture("sheet_with_base_styles.css"));
  // Style 5 sets only a hover background, so the hover colour of the sheet fills in the missing
  // text colour.
  S.HoverColor = clBlue;
  EXPECT_EQ(Line(SheetCSS(S, 0), "a.rvts5:hover"), "a.rvts5:hover { color: #0000ff; background-color: #ffff00; }");
}

TEST(SheetCSS, StyleNamesCannotLeaveTheComment) {
  TRVStyle S;
  S.TextStyles().Items(1)->SetStyleName("evil */ body { color: red } </style><script>");
  const std::string C = SheetCSS(S, 0);
  // A space is put between the star and the slash, so the name cannot end the comment early, and
  // the angle brackets are dropped. The rest of the name stays readable.
  EXPECT_EQ(Line(C, "span.rvts1"), "span.rvts1 /* evil * / body { color: red } /stylescript */");
  EXPECT_EQ(C.find("</style>"), std::string::npos);
}

TEST(SheetCSS, FontNamesStayInsideTheirQuotes) {
  TFontInfo F;
  // The quote, semicolon, brace and angle brackets are dropped and the spaces stay, which is why
  // two spaces stand before "/style" in the result.
  F.FontName = "Ar'ial; } </style>";
  EXPECT_EQ(TextCSS(F, nullptr),
            " font-size: 10pt; font-family: 'Arial  /style'; font-style: normal; font-weight: normal; color: #000000; "
            "background-color: transparent; text-decoration: none;");
}

TEST(TextCSS, DeclarationsAsWritten) {
  TFontInfo F;
  // The multiline form leaves out a transparent background, while the single-line form below
  // writes it.
  EXPECT_EQ(TextCSS(F, nullptr, true),
            " font-size: 10pt;\r\n font-family: 'Arial';\r\n font-style: normal;\r\n font-weight: normal;\r\n"
            " color: #000000;\r\n text-decoration: none;\r\n");
  EXPECT_EQ(TextCSS(F, nullptr),
            " font-size: 10pt; font-family: 'Arial'; font-style: normal; font-weight: normal; color: #000000;"
            " background-color: transparent; text-decoration: none;");
  TFontInfo G;
  G.Size = 14;
  // This font name is matched without regard to case and replaced by a list of Unicode fonts.
  G.FontName = "symbol";
  G.Style = fsItalic | fsBold | fsUnderline | fsStrikeOut;
  G.StyleEx = rvfsOverline | rvfsAllCaps;
  G.Color = clNavy;
  G.BackColor = clAqua;
  G.CharSpacing = -2;
  // Only the sign of the shift reaches the CSS: 33 gives "super", and -5 further down gives "sub".
  G.VShift = 33;
  EXPECT_EQ(TextCSS(G, &F),
            " font-size: 14pt; font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'; font-style: italic;"
            " font-weight: bold; color: #000080; letter-spacing: -2px; text-transform: uppercase;"
            " background-color: #00ffff; vertical-align: super; text-decoration: underline line-through overline;");
  // In the other direction the base has spacing, capitals, a background and a shift that F lacks.
  // Each must be reset explicitly, as in "letter-spacing: 0px", or the text would inherit it.
  EXPECT_EQ(TextCSS(F, &G),
            " font-size: 10pt; font-family: 'Arial'; font-style: normal; font-weight: normal; color: #000000;"
            " letter-spacing: 0px; text-transform: none; background-color: transparent; vertical-align: baseline;"
            " text-decoration: none;");
  G.VShift = -5;
  // The size now equals that of F, so "font-size" disappears from the result.
  G.Size = 10;
  EXPECT_EQ(TextCSS(G, &F),
            " font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'; font-style: italic; font-weight: bold; "
            "color: #000080; letter-spacing: -2px; text-transform: uppercase; background-color: #00ffff; "
            "vertical-align: sub; text-decoration: underline line-through overline;");
  // A hyperlink writes "none" even when the base has no decoration either.
  TFontInfo Link;
  Link.Jump = true;
  EXPECT_EQ(TextCSS(Link, &F), " text-decoration: none;");
  EXPECT_EQ(TextCSS(F, &F), "");
}

TEST(TextCSS, FontNameInUTF8) {
  TFontInfo F;
  // The single byte E9 becomes the two bytes C3 A9, the UTF-8 form of the same letter.
  F.FontName = "Caf\xE9";
  EXPECT_EQ(TextCSS(F, nullptr, false, true),
            " font-size: 10pt; font-family: 'Caf\xC3\xA9'; font-style: normal; font-weight: normal; color: #000000; "
            "background-color: transparent; text-decoration: none;");
}

// Gathers the three results of GetNextTab, so that one comparison covers position, leader and
// alignment.
struct TTab {
  int32_t Position;
  std::string Leader;
  TRVTabAlign Align;
  friend bool operator==(const TTab&, const TTab&) = default;
};

TTab NextTab(const TRVStyle& S, int32_t ParaNo, int32_t X, const TRVScreenDeviceRes& Res, int32_t LeftIndent = 0,
             int32_t RightIndent = 0, TRVBiDiMode BiDi = rvbdUnspecified) {
  // The starting leader and alignment are values that no test expects, so a result that GetNextTab
  // failed to set would show up in a full comparison.
  TTab T{0, "?", rvtaRight};
  // GetNextTab takes the direction before the indents, whereas this helper takes the indents
  // first.
  S.GetNextTab(ParaNo, X, Res, T.Position, T.Leader, T.Align, BiDi, LeftIndent, RightIndent);
  return T;
}

TEST(NextTab, DefaultStopsTabsAndIndents) {
  TRVStyle S;
  const TRVScreenDeviceRes Screen;
  EXPECT_EQ(NextTab(S, 0, 0, Screen), (TTab{48, "", rvtaLeft}));
  EXPECT_EQ(NextTab(S, 0, 47, Screen), (TTab{48, "", rvtaLeft}));
  EXPECT_EQ(NextTab(S, 0, 48, Screen), (TTab{96, "", rvtaLeft}));  // on a stop: the next one
  // The width of 48 screen pixels scales to 48 * 600 / 96 = 300 device pixels, and the stops are
  // counted from the offset 50. That puts them at 350 and 650.
  TRVScreenDeviceRes Printer{96, 96, 600, 600, 50, 0};
  EXPECT_EQ(NextTab(S, 0, 50, Printer), (TTab{350, "", rvtaLeft}));
  EXPECT_EQ(NextTab(S, 0, 350, Printer), (TTab{650, "", rvtaLeft}));

  TParaInfo& P = *S.ParaStyles().Items(1);
  for (int32_t Pos : {100, 200}) {
    TRVTabInfo* T = P.Tabs().Add();
    T->SetPosition(Pos);
    T->Leader = ".";
    T->Align = rvtaCenter;
  }
  EXPECT_EQ(NextTab(S, 1, 10, Screen), (TTab{100, ".", rvtaCenter}));
  EXPECT_EQ(NextTab(S, 1, 100, Screen), (TTab{200, ".", rvtaCenter}));  // strictly right of X
  EXPECT_EQ(NextTab(S, 1, 10, Screen, 60), (TTab{60, "", rvtaLeft}));   // the indent comes first
  // Beyond the last tab of the paragraph the default stops take over. The first multiple of 48 to
  // the right of 200 is 240.
  EXPECT_EQ(NextTab(S, 1, 200, Screen), (TTab{240, "", rvtaLeft}));
  // An indent of 230 lies before the default stop at 240 and therefore wins.
  EXPECT_EQ(NextTab(S, 1, 200, Screen, 230), (TTab{230, "", rvtaLeft}));
  // Right to left: measured from the right indent, answered in left-to-right terms.
  EXPECT_EQ(NextTab(S, 0, 10, Screen, 20, 5, rvbdRightToLeft), (TTab{5 - 5 + 20, "", rvtaLeft}));
  // X 30 is 30 - 20 + 5 = 15 when measured from the right side. The next stop there is 48, which
  // converts back to 48 - 5 + 20 = 63. In the case above, X 10 gives -5, so the right indent at 5
  // is the first stop.
  EXPECT_EQ(NextTab(S, 0, 30, Screen, 20, 5, rvbdRightToLeft), (TTab{48 - 5 + 20, "", rvtaLeft}));
}

TEST(NextTab, WidthIsAtLeastOnePixel) {
  TRVStyle S;
  const TRVScreenDeviceRes Screen;
  // With a width of zero the answer would never move past X. The width is raised to 1, so the stop
  // after 5 is 6.
  S.DefTabWidth = 0;
  EXPECT_EQ(NextTab(S, 0, 5, Screen).Position, 6);
  S.DefTabWidth = -7;
  EXPECT_EQ(NextTab(S, 0, 0, Screen).Position, 1);
  // A device far coarser than the screen: 48 screen pixels are 0 device pixels.
  S.DefTabWidth = 48;
  // Here 48 * 1 / 96 rounds down to 0, so the minimum applies after scaling as well as to the
  // setting itself.
  EXPECT_EQ(NextTab(S, 0, 3, TRVScreenDeviceRes{96, 96, 1, 1, 0, 0}).Position, 4);
  // A screen resolution of 0 cannot serve as a divisor. The step is then one pixel, from 3 to 4.
  EXPECT_EQ(NextTab(S, 0, 3, TRVScreenDeviceRes{0, 0, 96, 96, 0, 0}).Position, 4);
}

TEST(Sheet, InvalidPictureIsOurs) {
  TRVStyle S;
  // The picture is there on a new sheet without having been assigned.
  const TGraphic& P = S.GetInvalidPicture();
  EXPECT_EQ(P.GetWidth(), 32);
  EXPECT_EQ(P.GetHeight(), 32);
  EXPECT_FALSE(P.GetEmpty());
}

TEST(Sheet, CheckpointsPageBreaksAndParagraphBackgrounds) {
  TRVStyle S;
  // The paragraph needs a background colour of its own, or DrawParaBack would have no fill to
  // record.
  S.ParaStyles().Items(0)->Background().Color = clYellow;
  // Drawing goes into a metafile in memory, and the test looks only at the kinds of records found
  // there, not at pixels.
  const std::string Emf = Record(96, [&](TCanvas& C) {
    S.DrawCheckpoint(C, 30, 40, 0, 100, nullptr, 3, 5, true, nullptr);
    S.DrawPageBreak(C, 60, 0, rvpbPageBreak, nullptr, 120);
    S.DrawParaBack(C, 0, TRect{0, 0, 10, 10}, false, rvcmColor);
  });
  std::vector<uint32_t> Types = RecordTypes(Emf);
  auto Has = [&](uint32_t T) { return std::find(Types.begin(), Types.end(), T) != Types.end(); };
  EXPECT_TRUE(Has(EMR_ELLIPSE));
  // A polygon can be recorded with 32-bit or 16-bit points, so either record type is accepted.
  EXPECT_TRUE(Has(EMR_POLYGON) || Has(EMR_POLYGON16));
  // GDI records a rectangle filled with a brush as EMR_BITBLT.
  EXPECT_TRUE(Has(EMR_BITBLT));
  // A handler that says no stops the default drawing.
  S.OnDrawParaBack = [](TRVStyle*, TCanvas&, int32_t, const TRect&, bool& DoDefault) { DoDefault = false; };
  const std::string None = Record(96, [&](TCanvas& C) { S.DrawParaBack(C, 0, TRect{0, 0, 10, 10}, false, rvcmColor); });
  // Even an empty metafile holds a header and an end record, so the comparison is with an empty
  // recording and not with an empty list.
  EXPECT_EQ(RecordTypes(None), RecordTypes(Record(96, [](TCanvas&) {})));
}

TEST(Sheet, HoverSensitivity) {
  TRVStyle S;
  // Style 4 is a hyperlink, but that alone does not make it sensitive; a hover colour does.
  EXPECT_FALSE(S.StyleHoverSensitive(4));
  S.TextStyles().Items(4)->HoverBackColor = clYellow;
  EXPECT_TRUE(S.StyleHoverSensitive(4));
  // The handler has the last word: it turns the result to false although the hover background is
  // still set.
  S.OnStyleHoverSensitive = [](const TRVStyle*, int32_t, bool& Sensitive) { Sensitive = false; };
  EXPECT_FALSE(S.StyleHoverSensitive(4));
}

}  // namespace
}  // namespace quillamy
