// RTF into documents: text, styles, paragraphs, page breaks and pictures; RTF that other programs
// wrote; our own writer's RTF read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "import/rtf_reader_properties.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_item.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/png_image.h"
#include "tests/import/rtf_import_helpers.h"
#include "tests/model/test_rv_data.h"

namespace quillamy {
namespace {
using namespace rtf_test;

// Text in the code pages of the document and of its fonts, read as Unicode text.
struct TCodePageCase {
  const char* Name;
  std::string Rtf;
  std::u16string Text;
};

class RTFImportCodePages : public ::testing::TestWithParam<TCodePageCase> {};

TEST_P(RTFImportCodePages, ReadsTheRightCharacters) {
  auto S = NewStyle();
  TImportData D(S.get());
  auto P = EditorOptions();
  P.UnicodeMode = rvruOnlyUnicode;
  ASSERT_EQ(Load(D, GetParam().Rtf, P), 0);
  EXPECT_EQ(DocText(D), GetParam().Text);
}

const TCodePageCase CodePageCases[] = {
    {"ShiftJis932", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}",
     u"\u65E5\u672C"},
    {"Gb2312_936", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c8\\'d5}", u"\u65E5"},
    {"Hangul949", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Batang;}}\\f0 \\'c7\\'d1}", u"\uD55C"},
    {"Big5_950", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'e9}", u"\u65E5"},
    {"AnsiCpgWithoutFontTable", "{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1}", u"\u0430\u0431"},
    {"AnsiCpgWithDefaultCharset", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Gothic;}}\\f0 \\'93\\'fa}", u"\u65E5"},
    {"FontCharsetWinsOverAnsiCpg", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'e0}",
     u"\u0430"},
    {"Charset0IsWestern", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'e0}", u"\u00E0"},
    {"DbcsFallbackOfUnicode", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\uc2 \\u26085\\'93\\'fa!}",
     u"\u65E5!"},
    {"Paragraphs", "{\\rtf1 a\\par b\\line c\\par}", u"a\nb\rc"},
};

INSTANTIATE_TEST_SUITE_P(Table, RTFImportCodePages, ::testing::ValuesIn(CodePageCases),
                         [](const ::testing::TestParamInfo<TCodePageCase>& I) { return std::string(I.param.Name); });

TEST(RTFImport, StylesAreAddedOnceAndKeptWithoutAFontTable) {
  auto S = NewStyle();
  TImportData D(S.get());
  // No font table at all: formatting stays (text style 0's font), equal runs share a style.
  ASSERT_EQ(Load(D, "{\\rtf1 plain {\\b bold} plain {\\b again}{\\sub\\fs24 low}}"), 0);
  ASSERT_EQ(D.GetItemCount(), 5);
  EXPECT_EQ(D.GetItem(1)->StyleNo, D.GetItem(3)->StyleNo);
  EXPECT_NE(D.GetItem(0)->StyleNo, D.GetItem(1)->StyleNo);
  EXPECT_TRUE(StyleOf(D, 1).Style.Contains(fsBold));
  EXPECT_EQ(StyleOf(D, 1).FontName, S->TextStyles().Items(0)->FontName);
  EXPECT_EQ(StyleOf(D, 4).Size, 6);
  EXPECT_EQ(StyleOf(D, 4).VShift, -25);
  for (int I = 1; I < S->TextStyles().Count(); ++I) EXPECT_FALSE(S->TextStyles().Items(I)->GetStandard());
}

TEST(RTFImport, RunsTakeTheFirstEqualTextStyle) {
  auto S = NewStyle();
  // Styles the sheet has before the reading: the name is matched without regard to case and
  // charset 1 takes any charset, so 1 and 2 both fit bold 12-point Arial; 3 is a link's.
  auto Add = [&](const char* Name, uint8_t Charset, bool Jump) {
    TFontInfo* F = S->TextStyles().Add();
    F->FontName = Name;
    F->Charset = Charset;
    F->Size = 12;
    F->Style = TFontStyles::FromBits(1);
    F->Jump = Jump;
  };
  Add("ARIAL", 1, false);
  Add("Arial", ANSI_CHARSET, false);
  Add("Arial", ANSI_CHARSET, true);
  S->TextStyles().Items(0)->FontName = "Arial";
  TImportData D(S.get());
  const std::string Rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs24\\b bold\\b0\\fs20  plain {\\fs24\\b again}\\par}";
  ASSERT_EQ(Load(D, Rtf), 0);
  ASSERT_EQ(D.GetItemCount(), 3);
  EXPECT_EQ(D.GetItem(0)->StyleNo, 1);
  EXPECT_EQ(D.GetItem(1)->StyleNo, 0);
  EXPECT_EQ(D.GetItem(2)->StyleNo, 1);
  EXPECT_EQ(S->TextStyles().Count(), 4);
  // A style changed between two readings no longer fits the next one: the next that does.
  S->TextStyles().Items(1)->Size = 14;
  TImportData D2(S.get());
  ASSERT_EQ(Load(D2, Rtf), 0);
  EXPECT_EQ(D2.GetItem(0)->StyleNo, 2);
  EXPECT_EQ(D2.GetItem(2)->StyleNo, 2);
  EXPECT_EQ(S->TextStyles().Count(), 4);
  // A style the reading adds is found by the runs after it.
  TImportData D3(S.get());
  ASSERT_EQ(Load(D3, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20\\i new\\i0  x {\\i again}\\par}"), 0);
  ASSERT_EQ(D3.GetItemCount(), 3);
  EXPECT_EQ(D3.GetItem(0)->StyleNo, 4);
  EXPECT_EQ(D3.GetItem(2)->StyleNo, 4);
  EXPECT_EQ(S->TextStyles().Count(), 5);
  // Two runs in a row ask for the same formatting: the second finds the style the first added.
  TImportData D4(S.get());
  ASSERT_EQ(Load(D4, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20\\ul{first}{ second}\\par}"), 0);
  ASSERT_GE(D4.GetItemCount(), 1);
  for (int I = 0; I < D4.GetItemCount(); ++I) EXPECT_EQ(D4.GetItem(I)->StyleNo, 5);
  EXPECT_EQ(S->TextStyles().Count(), 6);
}

TEST(RTFImport, CharacterAndParagraphFormatting) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D,
                 "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                 "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
                 "\\pard\\qc\\li720\\sb240\\keepn\\f1\\fs28\\cf1\\chcbpat2\\i\\caps\\expndtw30 X\\par"
                 "\\pard\\qj\\brdrb\\brdrs\\brdrw15\\brsp40 \\plain Y\\par}"),
            0);
  const TFontInfo& X = StyleOf(D, 0);
  EXPECT_EQ(X.FontName, "Times New Roman");
  EXPECT_EQ(X.Size, 14);
  EXPECT_EQ(X.Color, static_cast<TColor>(0x0000FF));
  EXPECT_EQ(X.BackColor, static_cast<TColor>(0x00FFFF));
  EXPECT_TRUE(X.Style.Contains(fsItalic));
  EXPECT_EQ(X.StyleEx, rvfsAllCaps);
  EXPECT_EQ(X.CharSpacing, 2);
  const TParaInfo* P0 = S->ParaStyles().Items(D.GetItem(0)->ParaNo);
  EXPECT_EQ(P0->Alignment, rvaCenter);
  EXPECT_EQ(P0->LeftIndent, 48);
  EXPECT_EQ(P0->SpaceBefore, 16);
  EXPECT_TRUE(P0->Options & rvpaoKeepWithNext);
  const TParaInfo* P1 = S->ParaStyles().Items(D.GetItem(1)->ParaNo);
  EXPECT_EQ(P1->Alignment, rvaJustify);
  EXPECT_EQ(P1->Border().Style, rvbSingle);
  EXPECT_TRUE(P1->Border().VisibleBorders().Bottom);
  EXPECT_FALSE(P1->Border().VisibleBorders().Top);
  EXPECT_EQ(P1->Border().BorderOffsets().Bottom, 3);
}

// A paragraph's reading order: \rtlpar and \ltrpar set it. In a right-to-left paragraph \ql
// and \qr name the reading's start and end, as the programs that write RTF mean them: \ql,
// the default, puts the lines at the right.
TEST(RTFImport, ParagraphReadingOrder) {
  struct TCase {
    const char* Para;
    TRVBiDiMode BiDi;
    TRVAlignment Align;
  };
  const TCase Cases[] = {
      {"\\pard", rvbdUnspecified, rvaLeft},
      {"\\pard\\rtlpar", rvbdRightToLeft, rvaRight},
      {"\\pard\\ql\\rtlpar", rvbdRightToLeft, rvaRight},
      {"\\pard\\rtlpar\\qr", rvbdRightToLeft, rvaLeft},
      {"\\pard\\qc\\rtlpar", rvbdRightToLeft, rvaCenter},
      {"\\pard\\qj\\rtlpar", rvbdRightToLeft, rvaJustify},
      {"\\pard\\qr\\ltrpar", rvbdLeftToRight, rvaRight},
      {"\\pard\\rtlpar\\ltrpar", rvbdLeftToRight, rvaLeft},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Para);
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, std::string("{\\rtf1\\ansi ") + C.Para + " x\\par\\pard y\\par}"), 0);
    ASSERT_EQ(D.GetItemCount(), 2);
    const TParaInfo* P = S->ParaStyles().Items(D.GetItem(0)->ParaNo);
    EXPECT_EQ(P->BiDiMode, C.BiDi);
    EXPECT_EQ(P->Alignment, C.Align);
    // \pard forgets it.
    EXPECT_EQ(S->ParaStyles().Items(D.GetItem(1)->ParaNo)->BiDiMode, rvbdUnspecified);
  }
}

// Words of a script the code page lacks come as \u characters between plain spaces and
// punctuation (pandoc writes them so). Mixed mode keeps text in the code page where it can,
// but what continues a Unicode run stays in it: split at its spaces, a right-to-left phrase
// would be laid out word by word from the left.
TEST(RTFImport, TextBetweenUnicodeWordsStaysInTheirRun) {
  struct TCase {
    const char* Body;
    std::vector<std::u16string> Runs;  // the paragraph's items
    std::vector<bool> Unicode;
  };
  const TCase Cases[] = {
      {"Hebrew: \\u1513?\\u1500?\\u1493?\\u1501? \\u1506?\\u1493?\\u1500?\\u1501?. End",
       {u"Hebrew: ", u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd. End"},
       {false, true}},
      // A formatting change ends the run; the code page's own text stays in the code page.
      {"\\u1513?\\u1500? {\\b x} caf\\'e9 \\u233?",
       {u"\u05e9\u05dc ", u"x", u" caf\u00e9 \u00e9"},
       {true, false, false}},
      {"caf\\u233?e", {u"caf\u00e9e"}, {false}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Body);
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ") + C.Body + "\\par}"), 0);
    // The runs the document keeps once adjacent items of one style and encoding are joined.
    std::vector<std::u16string> Runs;
    std::vector<bool> Unicode;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      const bool U = (D.GetItem(I)->ItemOptions & rvifUnicodeText) != 0;
      if (I > 0 && D.GetItem(I)->StyleNo == D.GetItem(I - 1)->StyleNo && U == Unicode.back()) {
        Runs.back() += D.GetItemTextW(I);
        continue;
      }
      Runs.push_back(D.GetItemTextW(I));
      Unicode.push_back(U);
    }
    EXPECT_EQ(Runs, C.Runs);
    EXPECT_EQ(Unicode, C.Unicode);
  }
}

// Our own writer's right-to-left paragraphs read back with their order and alignment; the
// alignment is written as the reading's start or end.
TEST(RTFImport, ReadingOrderSurvivesOurOwnRtf) {
  const std::pair<TRVAlignment, const char*> Cases[] = {{rvaLeft, "\\qr"}, {rvaRight, "\\ql"}, {rvaCenter, "\\qc"}};
  for (const auto& [Align, Word] : Cases) {
    SCOPED_TRACE(Word);
    auto S = NewStyle();
    TParaInfo* Rtl = S->ParaStyles().Add();
    Rtl->BiDiMode = rvbdRightToLeft;
    Rtl->Alignment = Align;
    TImportData Source(S.get());
    Source.AddTextRaw("ab", 0, 1, 0);
    TMemoryStream Out;
    ASSERT_TRUE(
        Source.SaveRTFToStream(Out, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_NE(Out.DataString().find(std::string(Word) + "\\ri0\\sb0\\sa0\\rtlpar"), std::string::npos)
        << Out.DataString();
    auto S2 = NewStyle();
    TImportData D(S2.get());
    ASSERT_EQ(Load(D, Out.DataString()), 0);
    const TParaInfo* P = S2->ParaStyles().Items(D.GetItem(0)->ParaNo);
    EXPECT_EQ(P->BiDiMode, rvbdRightToLeft);
    EXPECT_EQ(P->Alignment, Align);
  }
}

// LibreOffice writes subscripts and superscripts as lowered and raised text (\dn2, \up8):
// they become subscripts and superscripts, and \up0 ends them.
TEST(RTFImport, RaisedAndLoweredTextIsSuperscriptAndSubscript) {
  auto S = NewStyle();
  TImportData D(S.get());
  RegisterRTFReader();
  D.Props = CreateRTFReaderProperties();
  static_cast<TRVRTFReaderPropertiesImpl*>(D.Props.get())->TextStyleMode = rvrsAddIfNeeded;
  ASSERT_EQ(D.LoadRTF(Data / "libreoffice_scripts.rtf"), 0);
  EXPECT_EQ(DocText(D), u"Water is H2O and E = mc2.");
  std::vector<int32_t> Shifts;
  for (int I = 0; I < D.GetItemCount(); ++I) Shifts.push_back(StyleOf(D, I).VShift);
  ASSERT_EQ(Shifts.size(), 5u);
  EXPECT_LT(Shifts[1], 0);  // H2O
  EXPECT_EQ(Shifts[2], 0);
  EXPECT_GT(Shifts[3], 0);  // mc2
  EXPECT_EQ(Shifts[4], 0);
  EXPECT_LT(StyleOf(D, 3).Size, StyleOf(D, 2).Size);
  TImportData E(S.get());
  ASSERT_EQ(Load(E, "{\\rtf1 a{\\up6 b\\up0 c}\\dn d\\nosupersub e}"), 0);
  ASSERT_EQ(E.GetItemCount(), 5);
  EXPECT_GT(StyleOf(E, 1).VShift, 0);
  EXPECT_EQ(StyleOf(E, 2).VShift, 0);
  EXPECT_LT(StyleOf(E, 3).VShift, 0);
  EXPECT_EQ(StyleOf(E, 4).VShift, 0);
}

// Raised and lowered text comes back at the size it was shown in: our files that say so in the
// header give it at its size, older files of ours and other programs' files at twice it.
TEST(RTFImport, RaisedTextSizeByWhatTheFileSays) {
  RegisterRTFReader();
  const struct {
    const char* Name;
    const char* Rtf;
    int32_t Size;
  } Cases[] = {
      {"ours, saying so",
       "{\\rtf1\\ansi\\viruzovishiftfs{\\fonttbl{\\f0 Arial;}}\\pard\\plain \\f0\\fs24 a\\plain \\f0\\super\\fs24 b}",
       12},
      {"ours, older", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain \\f0\\fs24 a\\plain \\f0\\super\\fs48 b}",
       12},
      {"another program's", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 a{\\super\\fs24 b}}", 6},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, C.Rtf), 0);
    ASSERT_EQ(D.GetItemCount(), 2);
    EXPECT_EQ(StyleOf(D, 0).Size, 12);
    EXPECT_GT(StyleOf(D, 1).VShift, 0);
    EXPECT_EQ(StyleOf(D, 1).Size, C.Size);
  }
}

TEST(RTFImport, LineSpacing) {
  // A multiple of the line is a percentage; a height in twips ("at least" or "exactly") is the
  // space it leaves between lines of the paragraph's font.
  const struct {
    const char* Words;
    TRVLineSpacingType Type;
    int32_t Spacing;
  } Cases[] = {{"\\sl360\\slmult1", rvlsPercent, 150},
               {"\\sl-360\\slmult1", rvlsPercent, 150},
               {"\\sl0\\slmult1", rvlsPercent, 100},
               {"\\sl360\\slmult0", rvlsSpaceBetween, 6}};
  for (const auto& [Words, Type, Spacing] : Cases) {
    SCOPED_TRACE(Words);
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, std::string("{\\rtf1 \\pard") + Words + " a\\par\\pard" + Words + " b}"), 0);
    const TParaInfo* P = S->ParaStyles().Items(D.GetItem(0)->ParaNo);
    EXPECT_EQ(P->LineSpacingType, Type);
    EXPECT_EQ(P->LineSpacing, Spacing);
    EXPECT_EQ(D.GetItem(1)->ParaNo, D.GetItem(0)->ParaNo);  // found again, not added twice
  }
}

TEST(RTFImport, TheFirstItemStartsAParagraph) {
  // The hidden run is dropped; the text after it was reported as continuing a paragraph.
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, "{\\rtf1 {\\v hidden}x}"), 0);
  ASSERT_EQ(D.GetItemCount(), 1);
  EXPECT_TRUE(D.GetItem(0)->StartsParagraph());
}

TEST(RTFImport, PageBreaksGoToTheNextItem) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, "{\\rtf1 a\\par\\page b\\sect\\sectd\\sbknone c\\sect\\sectd d}"), 0);
  ASSERT_EQ(D.GetItemCount(), 4);
  EXPECT_FALSE(D.GetPageBreakBefore(0));
  EXPECT_TRUE(D.GetPageBreakBefore(1));
  EXPECT_FALSE(D.GetPageBreakBefore(2));
  EXPECT_TRUE(D.GetPageBreakBefore(3));
}

TEST(RTFImport, HiddenTextAndSpecifiedStyles) {
  auto S = NewStyle();
  S->TextStyles().Add();
  TImportData D(S.get());
  auto P = EditorOptions();
  P.TextStyleMode = rvrsUseSpecified;
  ASSERT_EQ(Load(D, "{\\rtf1 a{\\v hidden}b}", P), 0);
  EXPECT_EQ(DocText(D), u"ab");
  EXPECT_EQ(D.GetItem(0)->StyleNo, P.GetTextStyleNo());
}

TEST(RTFImport, SymbolFieldCharacterTakesItsFontAndSize) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D,
                 "{\\rtf1 {\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 16}"
                 "{\\fldrslt x}}}"),
            0);
  ASSERT_GE(D.GetItemCount(), 1);
  EXPECT_EQ(StyleOf(D, 0).FontName, "Symbol");
  EXPECT_EQ(StyleOf(D, 0).Size, 16);
  EXPECT_EQ(StyleOf(D, 0).Charset, 2);
}

TEST(RTFImport, AssignKeepsTheTargetsOwnTwoOptions) {
  TRVRTFReaderPropertiesImpl A, B;
  A.UnicodeMode = rvruOnlyUnicode;
  A.StoreImagesFileNames = true;
  A.AutoHideTableGridLines = true;
  B.Assign(&A);
  EXPECT_EQ(B.UnicodeMode, rvruOnlyUnicode);
  EXPECT_FALSE(B.StoreImagesFileNames);
  EXPECT_FALSE(B.AutoHideTableGridLines);
}

TEST(RTFImport, NothingInsertedAnswersMinusOne) {
  auto S = NewStyle();
  TImportData D(S.get());
  auto P = EditorOptions();
  TMemoryStream M(std::string("{\\rtf1 {\\*\\generator x;}}"));
  int Index = 0;
  EXPECT_EQ(P.InsertFromStream(M, &D, Index), 0);
  EXPECT_EQ(Index, -1);
  EXPECT_EQ(D.GetItemCount(), 0);
}

TEST(RTFImport, PicturesWithTheirSizes) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, "{\\rtf1 a{\\pict\\pngblip\\picw8\\pich4\\picwgoal240\\pichgoal120\\picscalex50 " + PictureRtf() +
                        "}b{\\pict\\macpict 0102}}"),
            0);
  ASSERT_EQ(DocText(D), u"a[pic]b[pic]");
  auto* Pic = static_cast<TRVGraphicItemInfo*>(D.GetItem(1));
  ASSERT_TRUE(Pic->Image);
  EXPECT_EQ(Pic->Image->GetWidth(), 8);
  EXPECT_EQ(Pic->ImageWidth, 8);   // 16 goal pixels at 50 %
  EXPECT_EQ(Pic->ImageHeight, 8);  // 8 goal pixels at 100 %, not the picture's own 4
  // A picture of a kind without a graphic shows as the invalid picture.
  auto* Bad = static_cast<TRVGraphicItemInfo*>(D.GetItem(3));
  EXPECT_TRUE(Bad->Image);
}

TEST(RTFImport, ADamagedPictureIsLeftOutWithOneWarningThatSaysWhere) {
  struct TCase {
    std::string Picture;
    std::string Reason;
  } Cases[] = {
      {"\\wbitmap0\\picw2000000000\\pich2000000000\\wbitsperpixel1 00", "Invalid bitmap size"},
      {"\\wbitmap0\\picw-5\\pich-5\\wbitsperpixel1 00", "Invalid bitmap size"},
      {"\\jpegblip 0102", "JPEG image is not valid"},
      {"\\pngblip " + PictureRtf("png_bomb.png"), ""},
      {"\\pngblip 0x" + PictureRtf(), "picture data is not hexadecimal"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Picture.substr(0, 40));
    auto S = NewStyle();
    TImportData D(S.get());
    auto P = EditorOptions();
    TMemoryStream M("{\\rtf1 a{\\pict" + C.Picture + "}b}");
    int Index = 0;
    ASSERT_EQ(P.InsertFromStream(M, &D, Index), 0);
    EXPECT_EQ(DocText(D), u"ab");
    ASSERT_EQ(P.Warnings.size(), 1u);
    // The picture's group starts at byte 8; the reader knows it past "\\pict".
    EXPECT_EQ(P.Warnings[0].rfind("picture at byte 14 left out: " + C.Reason, 0), 0u) << P.Warnings[0];
  }
  {
    // The most negative 32-bit parameter is a number like any other, in a picture too.
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, "{\\rtf1 a{\\pict\\pngblip\\u-2147483648 " + PictureRtf() + "}b\\u-2147483648 c}"), 0);
    EXPECT_EQ(DocText(D).substr(0, 2), u"a[");
  }
  // Many damaged pictures give a bounded number of lines.
  std::string Many = "{\\rtf1 ";
  for (int I = 0; I < 300; ++I) Many += "{\\pict\\jpegblip 0102}";
  auto S = NewStyle();
  TImportData D(S.get());
  TRVRTFReaderPropertiesImpl Read = EditorOptions();
  TMemoryStream M(Many + "}");
  int Index = 0;
  ASSERT_EQ(Read.InsertFromStream(M, &D, Index), 0);
  ASSERT_EQ(Read.Warnings.size(), TRVRTFReader::MaxWarnings + 1);
  EXPECT_EQ(Read.Warnings.back(), "further warnings left out");
}

TEST(RTFImport, FootnotesHeadersAndFootersLeftOutAreSaidOneLineForEachKind) {
  std::string Pictures;
  for (int I = 0; I < 300; ++I) Pictures += "{\\pict\\jpegblip 0102}";
  struct TCase {
    std::string Rtf;
    std::vector<std::string> Said;
    size_t Others;  // warnings before those
  } Cases[] = {
      // Footnotes as other writers put them, with their number mark and a "\*" before them.
      {"{\\rtf1 a{\\super\\chftn}{\\*\\footnote \\chftn\\pard one}b{\\footnote\\pard two}c"
       "{\\footnote\\ftnalt\\pard three}\\par}",
       {"2 footnotes left out: footnotes are not read", "1 endnote left out: endnotes are not read"},
       0},
      // Every kind of page header and footer; a group with no text leaves nothing out.
      {"{\\rtf1{\\header\\pard top\\par}{\\headerf\\pard first\\par}{\\headerl\\pard left}{\\headerr\\pard}"
       "{\\footer\\pard\\plain {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}{\\footerf\\pard \\par}abc\\par}",
       {"3 headers left out: page headers are not read", "1 footer left out: page footers are not read"},
       0},
      // Nothing skipped, nothing said; a skipped group of another kind says nothing either.
      {"{\\rtf1{\\info{\\author someone}}{\\*\\comment note}abc\\par}", {}, 0},
      // Said after as many other warnings as the reading keeps.
      {"{\\rtf1 " + Pictures + "{\\footnote x}}",
       {"1 footnote left out: footnotes are not read"},
       TRVRTFReader::MaxWarnings + 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rtf.substr(0, 80));
    auto S = NewStyle();
    TImportData D(S.get());
    auto P = EditorOptions();
    TMemoryStream M(C.Rtf);
    int Index = 0;
    ASSERT_EQ(P.InsertFromStream(M, &D, Index), 0);
    ASSERT_EQ(P.Warnings.size(), C.Others + C.Said.size());
    EXPECT_EQ(std::vector<std::string>(P.Warnings.begin() + static_cast<std::ptrdiff_t>(C.Others), P.Warnings.end()),
              C.Said);
  }
}

TEST(RTFImport, APictureLargerThanThePageIsScaledToItsTextArea) {
  // Letter less its default margins is 8640 x 12600 twips: 576 x 840 pixels at 96 dpi.
  struct TCase {
    std::string Sizes;
    int32_t Width, Height;
  } Cases[] = {
      {"\\picwgoal2000000\\pichgoal2000000", 576, 576},
      {"\\picscalex2000000000\\picscaley2000000000", 576, 288},  // the picture is 8 x 4
      {"\\picscaley2000000000", 1, 840},
      {"\\picscalex-2000000000", 0, 4},
      {"\\picwgoal240\\pichgoal120", 16, 8},  // within the page: as given
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sizes);
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, "{\\rtf1 a{\\pict\\pngblip" + C.Sizes + " " + PictureRtf() + "}b}"), 0);
    ASSERT_EQ(DocText(D), u"a[pic]b");
    auto* Pic = static_cast<TRVGraphicItemInfo*>(D.GetItem(1));
    EXPECT_EQ(Pic->ImageWidth, C.Width);
    EXPECT_EQ(Pic->ImageHeight, C.Height);
  }
  // The page the document describes: 2 inches of text area across.
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, "{\\rtf1\\paperw4320\\margl720\\margr720 a{\\pict\\pngblip\\picwgoal2000000\\pichgoal2000000 " +
                        PictureRtf() + "}b}"),
            0);
  auto* Pic = static_cast<TRVGraphicItemInfo*>(D.GetItem(1));
  EXPECT_EQ(Pic->ImageWidth, 192);
  EXPECT_EQ(Pic->ImageHeight, 192);
}

TEST(RTFImport, FieldPicturesOnlyFromRegularLocalFilesInTheDocumentsFolder) {
  namespace fs = std::filesystem;
  const auto Top = fs::temp_directory_path() / ("quillamy_rtf_" + std::to_string(getpid()));
  const auto Dir = Top / "doc";  // the document's folder
  fs::remove_all(Top);
  fs::create_directories(Dir / "sub");
  for (const fs::path& To : {Dir / "red.png", Dir / "sub" / "red.png", Top / "outside.png"})
    fs::copy_file(Data / "red.png", To, fs::copy_options::overwrite_existing);
  fs::create_symlink(Top / "outside.png", Dir / "link.png");
  ASSERT_EQ(mkfifo((Dir / "fifo.png").c_str(), 0600), 0);
  struct TCase {
    std::string Instr;
    bool FromFile;
  } Cases[] = {
      // The file's picture is inserted once; the field result's picture is not.
      {"INCLUDEPICTURE \"red.png\" \\\\* MERGEFORMAT", true},
      {"INCLUDEPICTURE \"" + (Dir / "red.png").string() + "\"", true},
      {"INCLUDEPICTURE \"sub/red.png\"", true},
      {"INCLUDEPICTURE \"sub/../red.png\"", true},
      // A FIFO would block the reading forever; a device, a network address: never read.
      {"INCLUDEPICTURE \"fifo.png\"", false},
      {"INCLUDEPICTURE \"/dev/zero.png\"", false},
      {"INCLUDEPICTURE \"http://127.0.0.1/x.png\"", false},
      {"IMPORT missing.png", false},
      // Files elsewhere on the machine, however they are named.
      {"INCLUDEPICTURE \"../outside.png\"", false},
      {"INCLUDEPICTURE \"sub/../../outside.png\"", false},
      {"INCLUDEPICTURE \"%2E%2E/outside.png\"", false},
      {"INCLUDEPICTURE \"" + (Top / "outside.png").string() + "\"", false},
      {"INCLUDEPICTURE \"link.png\"", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Instr);
    auto S = NewStyle();
    TImportData D(S.get());
    auto P = EditorOptions();
    P.StoreImagesFileNames = true;
    P.BasePath = Dir;
    ASSERT_EQ(
        Load(D, "{\\rtf1 {\\field{\\*\\fldinst " + C.Instr + "}{\\fldrslt{\\pict\\pngblip " + PictureRtf() + "}}}}", P),
        0);
    EXPECT_EQ(DocText(D), u"[pic]");
    auto* Pic = static_cast<TRVGraphicItemInfo*>(D.GetItem(0));
    // Only the loaded file names the picture; otherwise it is the field result's.
    EXPECT_EQ(!Pic->ImageFileName.empty(), C.FromFile);
  }
  // Read from a stream, a document has no folder and names no files.
  auto S = NewStyle();
  TImportData D(S.get());
  auto P = EditorOptions();
  P.StoreImagesFileNames = true;
  ASSERT_EQ(Load(D,
                 "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"" + (Dir / "red.png").string() +
                     "\"}{\\fldrslt{\\pict\\pngblip " + PictureRtf() + "}}}}",
                 P),
            0);
  EXPECT_TRUE(static_cast<TRVGraphicItemInfo*>(D.GetItem(0))->ImageFileName.empty());
  fs::remove_all(Top);
}

// RTF that other programs wrote (see tests/data/import/rtf/README.md).
struct TFixture {
  const char* File;
  bool HasRedText;
};

class RTFImportFixtures : public ::testing::TestWithParam<TFixture> {};

TEST_P(RTFImportFixtures, LoadsTextStylesColoursAndPictures) {
  auto S = NewStyle();
  TImportData D(S.get());
  RegisterRTFReader();
  D.Props = CreateRTFReaderProperties();
  auto* P = static_cast<TRVRTFReaderPropertiesImpl*>(D.Props.get());
  P->UnicodeMode = rvruMixed;
  P->TextStyleMode = P->ParaStyleMode = rvrsAddIfNeeded;
  ASSERT_EQ(D.LoadRTF(Data / GetParam().File), 0);
  const std::u16string T = DocText(D);
  EXPECT_NE(T.find(u"Heading One"), std::u16string::npos);
  EXPECT_NE(T.find(u"na\u00EFve caf\u00E9 \u2014 \u201Cquoted\u201D \u20AC sign"), std::u16string::npos)
      << Utf16ToUtf8(T);
  const int Bold = FindText(D, u"bold");
  ASSERT_GE(Bold, 0);
  EXPECT_TRUE(StyleOf(D, Bold).Style.Contains(fsBold));
  const int Italic = FindText(D, u"italic");
  ASSERT_GE(Italic, 0);
  EXPECT_TRUE(StyleOf(D, Italic).Style.Contains(fsItalic));
  EXPECT_FALSE(StyleOf(D, FindText(D, u"Plain text")).Style.Contains(fsBold));
  if (GetParam().HasRedText) {
    const int Red = FindText(D, u"red");
    ASSERT_GE(Red, 0);
    EXPECT_EQ(StyleOf(D, Red).Color, static_cast<TColor>(0x0000FF));
  }
  // One picture: the red 8 x 4 PNG (the shape picture; its alternative is skipped).
  int Pictures = 0;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (auto* G = dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(I))) {
      ++Pictures;
      ASSERT_TRUE(G->Image);
      EXPECT_EQ(G->Image->GetWidth(), 8);
      EXPECT_EQ(G->Image->GetHeight(), 4);
    }
  EXPECT_EQ(Pictures, 1);
  SetRTFReaderPropertiesFactory(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Programs, RTFImportFixtures,
                         ::testing::Values(TFixture{"pandoc_from_markdown.rtf", false},
                                           TFixture{"libreoffice_from_odt.rtf", false},
                                           TFixture{"libreoffice_from_html.rtf", true},
                                           TFixture{"abiword_from_html.rtf", true}),
                         [](const ::testing::TestParamInfo<TFixture>& I) {
                           std::string N = I.param.File;
                           return N.substr(0, N.find('.'));
                         });

// Cut anywhere, the other programs' files read calmly: a result code, what was there before
// untouched, never a crash.
TEST(RTFImport, EveryCutOfTheFixturesReadsCalmly) {
  for (const char* File :
       {"pandoc_from_markdown.rtf", "libreoffice_from_odt.rtf", "libreoffice_from_html.rtf", "abiword_from_html.rtf"}) {
    SCOPED_TRACE(File);
    const std::string Rtf = ReadFileBytes(Data / File);
    const size_t Step = std::max<size_t>(1, Rtf.size() / 300);
    for (size_t N = 0; N < Rtf.size(); N += Step) {
      auto S = NewStyle();
      TImportData D(S.get());
      D.AddText("before", 0, 0);
      const int R = Load(D, Rtf.substr(0, N));
      EXPECT_TRUE(R == rtf_rr_UnclosedGroup || R == rtf_rr_EndInControl || R == rtf_rr_BadPicture ||
                  (N == 0 && R == rtf_rr_Ok))
          << N << ": " << R;
      ASSERT_GE(D.GetItemCount(), 1);
      EXPECT_EQ(D.GetItemTextA(0), "before");
    }
  }
}

TEST(RTFImport, WithoutARegisteredReaderLoadRTFAnswersSix) {
  auto S = NewStyle();
  TImportData D(S.get());
  SetRTFReaderPropertiesFactory(nullptr);
  D.Props = CreateRTFReaderProperties();
  EXPECT_EQ(D.LoadRTF(Data / "pandoc_from_markdown.rtf"), 6);
}

// One line per character (font, size, styles, colours) and per paragraph (alignment, indents,
// spacing).
std::vector<std::string> Formatting(TCustomRVData& D) {
  std::vector<std::string> R;
  const TRVStyle& S = *D.GetRVStyle();
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const auto* It = D.GetItem(I);
    if (It->StartsParagraph()) {
      const TParaInfo& P = *S.ParaStyles().Items(It->ParaNo);
      R.push_back("para " + std::to_string(P.Alignment) + " " + std::to_string(P.LeftIndent) + " " +
                  std::to_string(P.FirstIndent) + " " + std::to_string(P.SpaceBefore) + " " +
                  std::to_string(P.SpaceAfter));
    }
    if (It->StyleNo < 0) {
      R.push_back("item " + std::to_string(It->StyleNo));
      continue;
    }
    const TFontInfo& F = *S.TextStyles().Items(It->StyleNo);
    for (char16_t C : D.GetItemTextW(I))
      R.push_back(std::to_string(C) + " " + F.FontName + " " + std::to_string(F.Size) + " " +
                  std::to_string(F.Style.Bits()) + " " + std::to_string(F.Color) + " " + std::to_string(F.BackColor));
  }
  return R;
}

// Our writer's RTF read back gives the same text, styles and colours.
TEST(RTFImport, OurWriterRoundTrips) {
  auto S = NewStyle();
  S->TextStyles().Items(0)->FontName = "Arial";
  TFontInfo* B = S->TextStyles().Add();  // 1: bold italic red on yellow, Times New Roman 12
  B->FontName = "Times New Roman";
  B->Charset = ANSI_CHARSET;
  B->Size = 12;
  B->Style = TFontStyles(fsBold) | fsItalic;
  B->Color = clRed;
  B->BackColor = clYellow;
  TFontInfo* U = S->TextStyles().Add();  // 2: Unicode, underlined, an own colour
  U->FontName = "Courier New";
  U->Unicode = true;
  U->Style = TFontStyles(fsUnderline);
  U->Color = RGB(1, 2, 3);
  TParaInfo* C = S->ParaStyles().Add();  // 1: centred with indents
  C->Alignment = rvaCenter;
  C->LeftIndent = 20;
  C->SpaceAfter = 10;
  TImportData Src(S.get());
  Src.AddText("Plain start, ", 0, 0);
  Src.AddTextTag("bold italic", 1, -1, 0);
  Src.AddText("Centred", 0, 1);
  Src.AddUnicodeTextTag(test::Raw(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u20AC \u65E5"), 2, -1, 0);
  auto Png = std::make_unique<TPNGObject>();
  TFileStream F(Data / "red.png", fmOpenRead);
  Png->LoadFromStream(F);
  Src.AddItem("", TRVGraphicItemInfo::CreateWithGraphic(&Src, std::move(Png), rvvaBaseline));
  TMemoryStream Out;
  ASSERT_TRUE(
      Src.SaveRTFToStream(Out, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));

  auto S2 = NewStyle();
  TImportData D(S2.get());
  ASSERT_EQ(Load(D, Out.DataString()), 0);
  EXPECT_EQ(DocText(D), DocText(Src));
  const TFontInfo& B2 = StyleOf(D, FindText(D, u"bold italic"));
  EXPECT_EQ(B2.FontName, "Times New Roman");
  EXPECT_EQ(B2.Size, 12);
  EXPECT_EQ(B2.Style, B->Style);
  EXPECT_EQ(B2.Color, clRed);
  EXPECT_EQ(B2.BackColor, clYellow);
  const TFontInfo& U2 = StyleOf(D, FindText(D, u"\u041F\u0440\u0438"));
  EXPECT_EQ(U2.FontName, "Courier New");
  EXPECT_EQ(U2.Style, U->Style);
  EXPECT_EQ(U2.Color, RGB(1, 2, 3));
  const TParaInfo* C2 = S2->ParaStyles().Items(D.GetItem(FindText(D, u"Centred"))->ParaNo);
  EXPECT_EQ(C2->Alignment, rvaCenter);
  EXPECT_EQ(C2->LeftIndent, 20);
  EXPECT_EQ(C2->SpaceAfter, 10);
  auto* Pic = dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(D.GetItemCount() - 1));
  ASSERT_TRUE(Pic);
  EXPECT_EQ(Pic->Image->GetWidth(), 8);
  // Character by character the same text formatting, paragraph by paragraph the same
  // paragraph formatting (the reader may split a run where 8-bit and Unicode text meet).
  EXPECT_EQ(Formatting(D), Formatting(Src));
}

}  // namespace
}  // namespace quillamy
