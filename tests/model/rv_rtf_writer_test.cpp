/*
 * Compares the RTF written for small documents with exact expected text, and lets unrtf, pandoc
 * and LibreOffice read some of the files back. A test fills a TRTFData container over the style
 * sheet from PlainStyle(), exports it with Rtf() and cuts out the part it checks with Body(),
 * Group() or ListTables(). The container works with a plain pointer to the style sheet, so the
 * sheet is declared first and lives longer. List ids come from a global random generator, which
 * the fixture seeds so that whole outputs can be compared.
 */
#include "model/rv_rtf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "model/rv_rtf_font_table.h"
#include "model/rv_str_funcs.h"
#include "model/rv_tab_item.h"
#include "platform/base/code_pages.h"
#include "platform/base/random.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "rvf_test_data.h"
#include "tests/support/run_tool.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy {
namespace {

using test::Raw;

// A container with the control's RTF settings and hooks.
class TRTFData : public test::TRVFTestData {
 public:
  explicit TRTFData(TRVStyle* Style) : TRVFTestData(Style) {}
  TRVRTFOptions GetRTFOptions() const override { return RTFOptions; }
  // Id is an item's jump index and picks a target from the list; an index past its end gives an
  // empty target. The extras are the same for every link of the container.
  void DoWriteHyperlink(int Id, TCustomRVData*, int, TRVSaveFormat, std::string& Target, std::string& Extras) override {
    Target = Id < static_cast<int>(Targets.size()) ? Targets[static_cast<size_t>(Id)] : std::string();
    Extras = LinkExtras;
  }
  // Code for areas other than the document header is left as the writer passed it in.
  void DoSaveRTFExtra(TRVRTFSaveArea Area, TObject*, int, int, bool, std::string& Code) override {
    if (Area == rv_rtfs_Doc) Code = DocExtra;
  }
  TRVRTFOptions RTFOptions = 0;
  std::vector<std::string> Targets;
  std::string LinkExtras;
  std::string DocExtra;
};

// Text style 0: Arial 10 (the default), paragraph style 0: plain.
std::unique_ptr<TRVStyle> PlainStyle() {
  auto S = std::make_unique<TRVStyle>();
  // The stock styles are removed so that the styles added here have the numbers 0, 1 and so on,
  // which the tests pass as literals.
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  // The charset and the code page are fixed because default values follow the system, and the
  // expected text would then change with it.
  S->TextStyles().Add()->Charset = ANSI_CHARSET;
  S->ParaStyles().Add();
  S->DefCodePage = 1252;
  return S;
}

// Exports as a document of its own: level 0 and no tables handed in, so the writer makes the
// header itself. The text is returned even when the export fails, which lets a test look at what
// was written up to then.
std::string Rtf(TCustomRVData& D, bool SelectionOnly = false, bool* Ok = nullptr) {
  TMemoryStream M;
  const bool R =
      D.SaveRTFToStream(M, "", SelectionOnly, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  if (Ok) *Ok = R;
  return M.DataString();
}

// The part after the header: the body starts with the first paragraph's line end.
std::string Body(const std::string& Out) {
  const size_t P = Out.find("\r\n\\uc1");
  return P == std::string::npos ? Out : Out.substr(P + 6);
}

// The group of the output that starts with Start ("{\\fonttbl"), whole; empty when there is none.
std::string Group(const std::string& Out, const std::string& Start) {
  const size_t B = Out.find(Start);
  if (B == std::string::npos) return {};
  int Depth = 0;
  for (size_t I = B; I < Out.size(); ++I) {
    // The character after a backslash is skipped, so escaped braces in names and text do not count
    // as group limits.
    if (Out[I] == '\\') {
      ++I;
      continue;
    }
    if (Out[I] == '{') ++Depth;
    if (Out[I] == '}' && --Depth == 0) return Out.substr(B, I + 1 - B);
  }
  // The group never closes: the rest of the output is returned, so that the comparison fails with
  // the text in view.
  return Out.substr(B);
}

// The 16 colours every colour table starts with, after the automatic one.
const std::string FixedColours =
    "\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
    "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;"
    "\\red128\\green128\\blue128;\\red192\\green192\\blue192;";

class RTFWriter : public ::testing::Test {
 protected:
  // The same seed for each test makes the list ids independent of which tests ran before.
  void SetUp() override { SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7)); }
  void TearDown() override { SetRandomGenerator(nullptr); }
};

TEST_F(RTFWriter, OneEmptyParagraphIsAWholeFile) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  // An empty text is still a paragraph, so its paragraph and character properties are written.
  // With no items at all the body would be just the closing brace.
  D.AddText("", 0, 0);
  EXPECT_EQ(Rtf(D),
            "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang1033\\deflangfe1033"
            "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
            "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
            "\\red255\\green255\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
            "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;"
            "\\red128\\green128\\blue128;\\red192\\green192\\blue192;}\r\n"
            "\r\n"
            "\\uc1\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 }");
}

TEST_F(RTFWriter, StyledRunsAndColours) {
  auto S = PlainStyle();
  TFontInfo* B = S->TextStyles().Add();  // 1: bold italic red on yellow, Times New Roman 12
  B->FontName = "Times New Roman";
  B->Charset = ANSI_CHARSET;
  // RTF counts font sizes in half points, so 12 becomes \fs24.
  B->Size = 12;
  B->Style = TFontStyles(fsBold) | fsItalic;
  B->Color = clRed;
  B->BackColor = clYellow;
  TFontInfo* C = S->TextStyles().Add();  // 2: an own colour, underlined, strike-out, caps, scaled
  C->Charset = ANSI_CHARSET;
  C->Color = RGB(1, 2, 3);
  C->Style = TFontStyles(fsUnderline) | fsStrikeOut;
  C->StyleEx = rvfsAllCaps;
  C->CharScale = 80;
  // Pixels become twips at 15 to the pixel, 1440 per inch over 96 pixels per inch, so 2 gives
  // \expndtw30.
  C->CharSpacing = 2;
  TRTFData D(S.get());
  // The arguments are the text, the text style and the paragraph style; -1 for the last one
  // continues the current paragraph.
  D.AddText("plain ", 0, 0);
  D.AddText("bold", 1, -1);
  D.AddText("odd", 2, -1);
  // This run has the style of the one before, so its properties are not repeated and the two words
  // come out joined.
  D.AddText("again", 2, -1);
  const std::string Out = Rtf(D);
  EXPECT_EQ(Group(Out, "{\\fonttbl"),
            "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Times New Roman;}}");
  // Style colours follow the 17 fixed ones, each once.
  EXPECT_EQ(Group(Out, "{\\colortbl"), "{\\colortbl;" + FixedColours + "\\red1\\green2\\blue3;}");
  EXPECT_EQ(Body(Out),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 plain "
            "\\plain \\f1\\b\\i\\fs24\\chcbpat7\\cf6 bold"
            "\\plain \\f0\\ul\\strike\\charscalex80\\expndtw30\\caps\\fs20\\cf17 oddagain}");
}

// Raised and lowered text is written at the size it is shown in, the header says so for our
// reader, and the raising is turned off before the character reset.
TEST_F(RTFWriter, RaisedAndLoweredTextKeepsItsSize) {
  auto S = PlainStyle();
  // This style keeps the default charset. The font table holds it apart from the ANSI charset of
  // style 0 although both are Arial, so the text is in \f1.
  TFontInfo* Up = S->TextStyles().Add();
  Up->VShift = 33;
  Up->Size = 10;
  TFontInfo* Down = S->TextStyles().Add();
  // The sign picks the control word: a positive shift is written as \super, a negative one as
  // \sub. The amount of the shift does not appear in the output.
  Down->VShift = -20;
  Down->Size = 7;
  TRTFData D(S.get());
  D.AddText("x", 1, 0);
  D.AddText("y", 2, -1);
  D.AddText("z", 0, -1);
  const std::string Out = Rtf(D);
  EXPECT_NE(Out.find("\\deflangfe1033\\viruzovishiftfs{\\fonttbl"), std::string::npos) << Out;
  EXPECT_EQ(Body(Out),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f1\\super\\fs20 x"
            "\\nosupersub\\plain \\f1\\sub\\fs14 y\\nosupersub\\plain \\f0\\fs20 z}");
  // Without raised or lowered text the header has no such word.
  auto PlainSheet = PlainStyle();
  TRTFData Plain(PlainSheet.get());
  Plain.AddText("x", 0, 0);
  EXPECT_EQ(Rtf(Plain).find("viruzovishiftfs"), std::string::npos);
}

TEST_F(RTFWriter, ParagraphProperties) {
  // Each case changes paragraph style 0 through Set, and Props is all that may stand between \pard
  // and \itap0.
  struct TCase {
    const char* Name;
    std::function<void(TParaInfo&)> Set;
    const char* Props;
  };
  // Line spacing is written in 240ths of a line, so 150 per cent is 240 x 1.5 = 360 with \slmult1.
  // At 100 per cent nothing is written, as that is what a reader assumes after \pard.
  const TCase Cases[] = {
      {"spacing 150", [](TParaInfo& P) { P.LineSpacing = 150; }, "\\sl360\\slmult1\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"spacing 100", [](TParaInfo& P) { P.LineSpacing = 100; }, "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"space between",
       [](TParaInfo& P) {
         // Extra space between lines has no counterpart in the output: the properties are those of
         // a plain paragraph.
         P.LineSpacingType = rvlsSpaceBetween;
         P.LineSpacing = 300;
       },
       "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"indents",
       [](TParaInfo& P) {
         // Indents and spacing are pixels and are written in twips, 15 to the pixel: -10 gives
         // \fi-150 and 20 gives \li300.
         P.FirstIndent = -10;
         P.LeftIndent = 20;
         P.RightIndent = 4;
         P.SpaceBefore = 1;
         P.SpaceAfter = 2;
         P.Alignment = rvaJustify;
         P.Options = rvpaoKeepLinesTogether | rvpaoKeepWithNext;
         P.BiDiMode = rvbdRightToLeft;
       },
       "\\keep\\keepn\\fi-150\\li300\\qj\\ri60\\sb15\\sa30\\rtlpar"},
      {"tabs",
       [](TParaInfo& P) {
         auto* T1 = P.Tabs().Add();
         T1->SetPosition(40);
         T1->Align = rvtaRight;
         // A hyphen and a middle dot have leader words of their own; another character, like the x
         // of the third tab, falls back to \tldot. The alignment and leader words must come before
         // the \tx they belong to.
         T1->Leader = "-";
         auto* T2 = P.Tabs().Add();
         T2->SetPosition(80);
         T2->Align = rvtaCenter;
         T2->Leader = "\xB7";
         auto* T3 = P.Tabs().Add();
         T3->SetPosition(100);
         T3->Leader = "x";
       },
       "\\fi0\\li0\\tqr\\tlhyph\\tx600\\tqc\\tlmdot\\tx1200\\tldot\\tx1500\\ql\\ri0\\sb0\\sa0"},
      {"background", [](TParaInfo& P) { P.Background().Color = clRed; }, "\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\cbpat6"},
      {"thick border",
       [](TParaInfo& P) {
         // The two sides get mirrored line names, \brdrthtnmg on the left and \brdrtnthmg on the
         // right, so that the thick line is on the same side of the text's frame. The width 2 is
         // 30 twips, doubled to 60 for the thick line. An offset of 1 on the left gives \brsp15.
         P.Border().Style = rvbThickInside;
         P.Border().Color = clBlue;
         P.Border().Width = 2;
         P.Border().VisibleBorders().SetValues(true, false, true, false);
         P.Border().BorderOffsets().Left = 1;
       },
       "\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\brdrbtw\\brdrl\\brsp15\\brdrthtnmg\\brdrcf2\\brdrw60\\brdrr\\brsp0\\brdrtnthmg\\"
       "brdrcf2\\brdrw60"},
  };
  for (const TCase& C : Cases) {
    auto S = PlainStyle();
    C.Set(*S->ParaStyles().Items(0));
    TRTFData D(S.get());
    D.AddText("a", 0, 0);
    const std::string Out = Body(Rtf(D));
    EXPECT_EQ(Out, "\r\n\\pard" + std::string(C.Props) + "\\itap0 \\plain \\f0\\fs20 a}") << C.Name;
    // Searching backwards from position 0 tests how the name starts. Among the spacing cases only
    // the one of 150 per cent may write a line spacing word.
    if (std::string(C.Name).rfind("spacing", 0) == 0 || std::string(C.Name) == "space between") {
      EXPECT_EQ(Out.find("\\sl") != std::string::npos, std::string(C.Name) == "spacing 150") << C.Name;
    }
  }
}

TEST_F(RTFWriter, ParagraphsLineBreaksPageBreaksAndBreaks) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  D.AddText("one", 0, 0);
  D.AddText("two", 0, 0);
  // Before a text paragraph the page break comes after the \par that ends the previous one. The
  // run properties are not repeated for "two", since neither \par nor \pard resets them.
  D.SetPageBreakBefore(1, true);
  // RTF has no rule item, so it becomes an empty paragraph with a bottom border, 2 pixels being 30
  // twips. With a page break before it the order is \page and then \par. Its \plain resets the
  // character properties, so the next text has to write them again.
  D.AddBreakItem(2, 0, clRed, 0);
  D.SetPageBreakBefore(2, true);
  D.AddText("three", 0, 0);
  D.AddText("four", 0, 0);
  // A line break inside a paragraph gives \line, and the paragraph properties carry on without a
  // new \pard.
  D.GetItem(4)->SetLineBreakBefore(true);
  // An empty paragraph at the end has no text to stand for it, so it is closed by a \par of its
  // own.
  D.AddText("", 0, 0);
  EXPECT_EQ(Body(Rtf(D)),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 one"
            "\r\n\\par \\page \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 two"
            "\r\n\\page \\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
            "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf6\\par\\pard"
            "\r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 three"
            "\r\n\\line four"
            "\r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\par}");
}

TEST_F(RTFWriter, TextEscapesAndUnicode) {
  auto S = PlainStyle();
  TFontInfo* U = S->TextStyles().Add();
  U->Unicode = true;
  TFontInfo* Code = S->TextStyles().Add();
  Code->Options = rvteoRTFCode;
  TFontInfo* Html = S->TextStyles().Add();
  Html->Options = rvteoHTMLCode;
  TRTFData D(S.get());
  // Braces and the backslash are escaped. The bytes 95 and A0 have control words of their own,
  // while E9 and 01 are written as hex escapes.
  D.AddText(std::string("{a}\\b \x95\xA0\xE9\x01", 10), 0, 0);
  D.AddUnicodeTextTag(Raw(u"\u2014\u0416{"), 1, -1, 0);
  // Text in a style marked as RTF code goes out unescaped, so its braces do form a group. The HTML
  // code that follows leaves nothing in the output.
  D.AddText("{\\b raw}", 2, -1);
  D.AddText("<b>html</b>", 3, -1);
  EXPECT_EQ(Body(Rtf(D)),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 \\{a\\}\\\\b \\bullet \\~\\'e9\\'01"
            "\\plain \\f1\\fs20 \\emdash \\u1046 ?\\{\\plain \\f1\\fs20 {\\b raw}}");
}

// A style sheet that leaves the code page, charsets and language to the system writes the
// system's, the language that of the charset the font table names.
TEST_F(RTFWriter, DefaultCodePageAndCharsetAreTheSystemOnes) {
  // Header and Font begin and end where the fixed parts of the expected string are joined to them.
  // Header brings the backslash of the next word, which is why the pieces below go on with a bare
  // "uc1".
  struct Case {
    unsigned SystemCodePage;
    const char* Header;
    const char* Font;
    int Lang;                // of the system's charset, as the font table writes it
    const char16_t* Letter;  // "é", "ж", "ジ" or "ل" in a default-charset 8-bit style
    const char* Text;
  } Cases[] = {{1252, "\\ansicpg1252\\", "\\fcharset0 Arial;", 1033, u"\u00e9", "\\'e9"},
               {1251, "\\ansicpg1251\\", "\\fcharset204 Arial;", 1049, u"\u0436", "\\'e6"},
               {932, "\\ansicpg932\\", "\\fcharset128 Arial;", 1041, u"\u30b8", "\\'83W"},
               // A charset whose language the table leaves open keeps the table's 0.
               {1256, "\\ansicpg1256\\", "\\fcharset178 Arial;", 0, u"\u0644", "\\'e1"}};
  for (const auto& C : Cases) {
    // The system code page is set first, because the encoding of the sample letter and the export
    // both depend on it.
    SetACP(C.SystemCodePage);
    auto S = PlainStyle();
    S->DefCodePage = CP_ACP;
    S->TextStyles().Items(0)->Charset = DEFAULT_CHARSET;
    S->TextStyles().Add()->Charset = SYMBOL_CHARSET;  // a charset of its own stays
    TRTFData D(S.get());
    // The letter is a byte string in the current code page. In 932 it takes two bytes, 83 and 57;
    // the second is the letter W, so the expected text is one hex escape followed by a plain W.
    D.AddText(UnicodeToCodePage(C.Letter, CP_ACP), 0, 0);
    const std::string Out = Rtf(D);
    // The code page is global, so it is put back as soon as the output has been made.
    SetACP(1252);
    EXPECT_EQ(Out.substr(0, Out.find("{\\colortbl")),
              std::string("{\\rtf1\\ansi") + C.Header + "uc1\\deff0\\deflang" + std::to_string(C.Lang) + "\\deflangfe" +
                  std::to_string(C.Lang) + "{\\fonttbl{\\f0\\fnil" + C.Font + "}{\\f1\\fnil\\fcharset2 Arial;}}");
    EXPECT_EQ(Body(Out),
              std::string("\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 ") + C.Text + "}");
  }
}

TEST_F(RTFWriter, DuplicateUnicodeWritesFallbacks) {
  auto S = PlainStyle();
  S->TextStyles().Items(0)->Unicode = true;
  TRTFData D(S.get());
  D.RTFOptions = rvrtfDuplicateUnicode;
  D.AddUnicodeTextTag(Raw(u"\u00E9"), 0, 0, 0);
  const std::string Out = Rtf(D);
  EXPECT_EQ(Out.substr(0, Out.find("{\\fonttbl")),
            "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang1033\\deflangfe1033");
  EXPECT_EQ(Body(Out), "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 \\u233 \\'e9}");
}

TEST_F(RTFWriter, FontTableSharesNamesAcrossCaseAndEscapesHostileNames) {
  auto S = PlainStyle();
  // Only the case differs from style 0 and the charset is the same, so no new font is added and
  // the text uses \f0.
  S->TextStyles().Add()->FontName = "ARIAL";
  S->TextStyles().Items(1)->Charset = ANSI_CHARSET;
  S->TextStyles().Add()->FontName = "Arial";
  // The same name in another charset is a font of its own, and text in it also gets the language
  // word \lang1049.
  S->TextStyles().Items(2)->Charset = RUSSIAN_CHARSET;
  // A bare semicolon would end the name in the font table, so it is written as the hex escape
  // \'3b. The braces and the backslash get a backslash in front.
  S->TextStyles().Add()->FontName = "{\\evil};x";
  S->TextStyles().Items(3)->Charset = ANSI_CHARSET;
  TRTFData D(S.get());
  D.AddText("a", 1, 0);
  D.AddText("b", 2, -1);
  D.AddText("c", 3, -1);
  const std::string Out = Rtf(D);
  EXPECT_EQ(Group(Out, "{\\fonttbl"),
            "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial;}"
            "{\\f2\\fnil\\fcharset0 \\{\\\\evil\\}\\'3bx;}}");
  EXPECT_EQ(Body(Out),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 a\\plain \\f1\\lang1049\\fs20 b"
            "\\plain \\f2\\fs20 c}");
}

TEST_F(RTFWriter, HyperlinksBecomeFields) {
  auto S = PlainStyle();
  S->TextStyles().Add()->Jump = true;
  TRTFData D(S.get());
  // The backslash in the address is doubled twice, once for the field instruction and once for
  // RTF, so one becomes four. The braces mean nothing to the field and are escaped once.
  D.Targets = {"http://a.example/{x}\\y", ""};
  D.AddText("see ", 0, 0);
  D.AddText("here", 1, -1);
  D.AddText("none", 1, -1);
  // A linked item looks up target 0 unless told otherwise; index 1 is the empty target.
  D.GetItem(2)->JumpIndex = 1;
  D.AddText(" end", 0, -1);
  // No target and no extras: the run "none" stays plain text.
  EXPECT_EQ(Body(Rtf(D)),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 see "
            "{\\field{\\*\\fldinst { HYPERLINK \"http://a.example/\\{x\\}\\\\\\\\y\"}}"
            "{\\fldrslt \\plain \\f1\\fs20 here}}\\plain \\f1\\fs20 none\\plain \\f0\\fs20  end}");
  // Extras make a field even without a target.
  D.LinkExtras = "\\o \"{tip}\"";
  // The extras are already written as field instructions, so they are escaped for RTF alone: the
  // backslash of \o is doubled once and not twice. The link text repeats its properties inside the
  // result group, since what is set in a group ends with it.
  EXPECT_EQ(Body(Rtf(D)),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 see "
            "{\\field{\\*\\fldinst { HYPERLINK \"http://a.example/\\{x\\}\\\\\\\\y\" \\\\o \"\\{tip\\}\"}}"
            "{\\fldrslt \\plain \\f1\\fs20 here}}"
            "{\\field{\\*\\fldinst { HYPERLINK \"\" \\\\o \"\\{tip\\}\"}}{\\fldrslt \\plain \\f1\\fs20 none}}"
            "\\plain \\f0\\fs20  end}");
  // A hint with a character above ASCII is escaped once, with the instruction.
  D.LinkExtras = FormatHintAttribute(2, "caf\xe9");
  const std::string Out = Rtf(D);
  EXPECT_NE(Out.find("{\\field{\\*\\fldinst { HYPERLINK \"http://a.example/\\{x\\}\\\\\\\\y\" \\\\o \"caf\\'e9\"}}"),
            std::string::npos)
      << Out;
  // A hint in UTF-8 is written as its characters, which a reader takes in any code page.
  D.LinkExtras = FormatHintAttribute(2, "caf\xc3\xa9 \xd0\xb6");
  const std::string Utf8Out = Rtf(D);
  EXPECT_NE(Utf8Out.find("\\\\o \"caf\\u233? \\u1078?\"}}{\\fldrslt"), std::string::npos) << Utf8Out;
}

// Links that would run a script or carry their own content are left out, in any spelling, as
// the PDF and HTML writers leave them out: their text stays, in the link's style. An address
// that only mentions a scheme stays a link.
TEST_F(RTFWriter, ScriptLinksLeaveTheirTextWithoutAField) {
  auto S = PlainStyle();
  S->TextStyles().Add()->Jump = true;
  TRTFData D(S.get());
  // The spellings vary what a simple comparison of the start would miss: upper case, leading
  // spaces, and a tab before or within the scheme.
  D.Targets = {"javascript:alert(1)",  "  JavaScript:alert(2)", "java\tscript:x",
               "\tvbscript:msgbox(3)", "DATA:text/html,four",   "https://example.org/javascript:ok"};
  // Extras alone are enough to make a field, so this shows that a refused address gets no field
  // even when it has a hint.
  D.LinkExtras = FormatHintAttribute(2, "tip");
  for (size_t I = 0; I < D.Targets.size(); ++I) {
    D.AddText("link" + std::to_string(I), 1, I == 0 ? 0 : -1);
    D.GetItem(static_cast<int>(I))->JumpIndex = static_cast<int>(I);
  }
  const std::string Out = Body(Rtf(D));
  // The five refused links form one run in the link's style with no properties between them. The
  // last address has the word in its path only and keeps its field.
  EXPECT_EQ(Out,
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f1\\fs20 link0link1link2link3link4"
            "{\\field{\\*\\fldinst { HYPERLINK \"https://example.org/javascript:ok\" \\\\o \"tip\"}}"
            "{\\fldrslt \\plain \\f1\\fs20 link5}}}");
}

TEST_F(RTFWriter, CheckpointsBecomeBookmarks) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  D.AddCheckpoint("Intro part", false, 0);
  D.AddText("a", 0, 0);
  // A checkpoint without a name gets one from its number. The count starts at 0 and includes named
  // checkpoints, so this second one is number 1.
  D.AddCheckpoint("", false, 0);
  D.AddText("b", 0, 0);
  D.AddCheckpoint("{evil}\\ t\u0436", false, 0);
  D.AddText("c", 0, 0);
  D.AddCheckpoint("", false, 0);  // after the last item
  // Names keep their characters (the links to them write the same), escaped; the end
  // checkpoint takes the next number without advancing it.
  EXPECT_EQ(Body(Rtf(D)),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 {\\*\\bkmkstart Intro part}{\\*\\bkmkend Intro part}"
            "\\plain \\f0\\fs20 a"
            "\r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
            "{\\*\\bkmkstart ViruZoviCheckpoint1}{\\*\\bkmkend ViruZoviCheckpoint1}b"
            "\r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
            "{\\*\\bkmkstart \\{evil\\}\\\\ t\\u1078?}{\\*\\bkmkend \\{evil\\}\\\\ t\\u1078?}c"
            "{\\*\\bkmkstart ViruZoviCheckpoint3}{\\*\\bkmkend ViruZoviCheckpoint3}}");
}

TEST_F(RTFWriter, StyleSheet) {
  auto S = PlainStyle();
  // In the style sheet, braces and backslashes in names are replaced by underscores, not escaped.
  S->ParaStyles().Items(0)->SetStyleName("Body {x}");
  S->TextStyles().Items(0)->SetStyleName("Normal\\text");
  // A style that is not standard is left out of the style sheet, and its text carries the direct
  // properties without a \cs number.
  S->TextStyles().Add()->SetStandard(false);
  TRTFData D(S.get());
  D.RTFOptions = rvrtfSaveStyleSheet;
  D.AddText("a", 0, 0);
  D.AddText("b", 1, -1);
  const std::string Out = Rtf(D);
  // Paragraph and character styles share one numbering here: the only paragraph style takes 0, so
  // text style 0 is \cs1.
  EXPECT_EQ(Group(Out, "{\\stylesheet"),
            "{\\stylesheet{\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0 Body _x_;}{\\*\\cs1\\f0\\fs20 Normal_text;}}");
  EXPECT_EQ(Body(Out),
            "\r\n\\pard\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\cs1\\f0\\fs20 a\\plain \\f1\\fs20 b}");
}

TEST_F(RTFWriter, SelectionInsideOneTextItem) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  D.AddText("hello world", 0, 0);
  D.AddText("next", 0, 0);
  D.SelStartItem = 0;
  // Offsets in a text count from 1 and stand before a character. From 3 up to 8 covers characters
  // 3 to 7 of "hello world", which are "llo w".
  D.SelStartOffs = 3;
  D.SelEndItem = 0;
  D.SelEndOffs = 8;
  EXPECT_EQ(Body(Rtf(D, true)), "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 llo w}");
  // A selection from the end of one item skips it.
  D.SelStartOffs = 12;
  // Offset 12 is behind the eleventh and last character of the first item, so nothing of that item
  // is selected, and no paragraph end is written for it either.
  D.SelEndItem = 1;
  D.SelEndOffs = 3;
  EXPECT_EQ(Body(Rtf(D, true)), "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 ne}");
}

TEST_F(RTFWriter, HeaderExtrasAndDocumentDirection) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  // Code for the document area goes on a line of its own between the colour table and the body.
  D.DocExtra = "\\paperw11906";
  D.AddText("a", 0, 0);
  const std::string Out = Rtf(D);
  EXPECT_EQ(Out.substr(Out.find("{\\colortbl")),
            "{\\colortbl;" + FixedColours +
                "}\r\n\\paperw11906\r\n\\uc1\r\n"
                "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 a}");
}

// The list table and the list-override table of the header.
std::string ListTables(const std::string& Out) {
  const size_t B = Out.find("{\\*\\listtable");
  const size_t E = Out.find("\r\n\\uc1") + 2;
  return B == std::string::npos ? std::string() : Out.substr(B, E - B);
}

TEST_F(RTFWriter, ListTableWithSeededIds) {
  auto S = PlainStyle();
  TRVListInfo* Bullets = S->ListStyles().Add();
  TRVListLevel* B = Bullets->Levels().Add();
  B->ListType = rvlstBullet;
  B->FormatString = "\xB7";
  // The left indent gives \li, the marker indent less the left indent gives \fi, and the left
  // indent plus the first indent gives the tab. Here 24 pixels are 360 twips, so the three are
  // 360, -360 and 360.
  B->LeftIndent = 24;
  B->FirstIndent = 0;
  B->MarkerIndent = 0;
  TFont BF;
  BF.SetName("Symbol");
  BF.SetCharset(SYMBOL_CHARSET);
  BF.SetSize(10);
  B->SetFont(&BF);
  TRVListInfo* Numbers = S->ListStyles().Add();
  TRVListLevel* N0 = Numbers->Levels().Add();
  N0->ListType = rvlstDecimal;
  // In the level text a placeholder is a single character whose code is the level. "%0:s." is
  // therefore two characters long, \'02\'00., and the level numbers say that the placeholder is
  // the first of them.
  N0->FormatString = "%0:s.";
  N0->StartFrom = 3;
  N0->MarkerAlignment = rvmaRight;
  // Continuous numbering is written as \levelnorestart1, and the right alignment as \leveljc2.
  N0->Options = rvloContinuous;
  TRVListLevel* N1 = Numbers->Levels().Add();
  N1->ListType = rvlstLowerRoman;
  // The text has four characters: level 0, a dot, level 1 and a bracket. The placeholders are at 1
  // and 3, counted from 1 without the length byte.
  N1->FormatString = "%0:s.%1:s)";
  N1->Options = rvloLevelReset | rvloLegalStyleNumbering;
  N1->GetFont().SetColor(clRed);
  TRVListInfo* Pictures = S->ListStyles().Add();
  // A picture marker has no text form, so the level is written as a bullet with a text of length 0
  // and without a font.
  Pictures->Levels().Add()->ListType = rvlstPicture;
  // A list style without levels still takes an entry and an override. Leaving it out would shift
  // the \ls numbers of the lists after it.
  TRVListInfo* Empty = S->ListStyles().Add();
  (void)Empty;
  TRTFData D(S.get());
  D.AddText("a", 0, 0);
  const std::string Out = Rtf(D);
  EXPECT_NE(Out.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                     "{\\f2\\fnil\\fcharset0 Arial;}}"),
            std::string::npos)
      << Out;
  // A multilevel RTF list has nine levels. The sheet defines two, so levels 2 to 8 repeat the last
  // one, with its text and colour unchanged.
  const std::string Levels9 = [] {
    std::string R;
    for (int I = 2; I < 9; ++I)
      R += "{\\listlevel\\levelnfc2\\leveljc0\\li0\\fi0\\jclisttab\\tx150\\levelstartat1\\levellegal1"
           "{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}\\f2\\fs16\\cf6}\r\n";
    return R;
  }();
  // Each list draws two random numbers, the template id and then the list id. The list id is what
  // ties an override to its list, and the override number counts from 1. Lists with a single level
  // are marked \listsimple1 and are not filled up to nine.
  EXPECT_EQ(
      ListTables(Out),
      "{\\*\\listtable{\\list\\listtemplateid837153009\\listsimple1\r\n"
      "{\\listlevel\\levelnfc23\\leveljc0\\li360\\fi-360\\jclisttab\\tx360"
      "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fs20\\lang1024}\r\n"
      "\\listid36052587}\r\n"
      "{\\list\\listtemplateid1934368831\r\n"
      "{\\listlevel\\levelnfc0\\leveljc2\\li0\\fi0\\jclisttab\\tx150\\levelstartat3\\levelnorestart1"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\f2\\fs16}\r\n"
      "{\\listlevel\\levelnfc2\\leveljc0\\li0\\fi0\\jclisttab\\tx150\\levelstartat1\\levellegal1"
      "{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}\\f2\\fs16\\cf6}\r\n" +
          Levels9 +
          "\\listid1251833271}\r\n"
          "{\\list\\listtemplateid971611570\\listsimple1\r\n"
          "{\\listlevel\\levelnfc23\\leveljc0\\li0\\fi0\\jclisttab\\tx150{\\leveltext\\'00;}{\\levelnumbers;}}\r\n"
          "\\listid535650114}\r\n"
          "{\\list\\listtemplateid1004921424\r\n"
          "\\listid704539432}\r\n"
          "}\r\n"
          "{\\*\\listoverridetable\r\n"
          "{\\listoverride\\listid36052587\\listoverridecount0\\ls1}\r\n"
          "{\\listoverride\\listid1251833271\\listoverridecount0\\ls2}\r\n"
          "{\\listoverride\\listid535650114\\listoverridecount0\\ls3}\r\n"
          "{\\listoverride\\listid704539432\\listoverridecount0\\ls4}\r\n"
          "}\r\n"
          "\r\n");
  // The same seed gives the same file.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7));
  // Seeding again is needed for this: a further export draws further numbers and would get other
  // ids.
  EXPECT_EQ(Rtf(D), Out);
}

TEST_F(RTFWriter, LevelTextsAreEscapedAndBounded) {
  struct TCase {
    TRVListType Type;
    std::string Format;
    std::string Text;
    std::string Numbers;
  };
  // The level's group around the text and the numbers.
  const auto Level = [](const TCase& C) {
    // A bullet level has number format 23 and no start value; a decimal level has format 0 and
    // starts at 1. The rest of the group is the same for both.
    return std::string(C.Type == rvlstBullet
                           ? "{\\listlevel\\levelnfc23\\leveljc0\\li0\\fi0\\jclisttab\\tx150"
                           : "{\\listlevel\\levelnfc0\\leveljc0\\li0\\fi0\\jclisttab\\tx150\\levelstartat1") +
           "{\\leveltext" + C.Text + ";}{\\levelnumbers" + C.Numbers + ";}\\f1\\fs16}";
  };
  // The length byte counts characters before they are escaped, so "{\evil}" is 7. One byte cannot
  // count past 255, so longer texts are cut there. In the last case 254 letters and the first
  // placeholder fill the text: the placeholder stands at 255, FF, and the second one is dropped
  // together with its number.
  const TCase Cases[] = {
      {rvlstBullet, "{\\evil}", "\\'07\\{\\\\evil\\}", ""},
      {rvlstDecimal, "{%0:s}\\", "\\'04\\{\\'00\\}\\\\", "\\'02"},
      {rvlstDecimal, "%5:s-%0:s", "\\'03\\'05-\\'00", "\\'01\\'03"},
      // A pattern the formatter refuses gives an empty text, not a failed export.
      {rvlstDecimal, "%9:s %d", "\\'00", ""},
      {rvlstBullet, std::string(300, 'x'), "\\'FF" + std::string(255, 'x'), ""},
      {rvlstDecimal, std::string(254, 'x') + "%0:s%1:s", "\\'FF" + std::string(254, 'x') + "\\'00", "\\'FF"},
  };
  for (const TCase& C : Cases) {
    auto S = PlainStyle();
    TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
    L->ListType = C.Type;
    L->FormatString = C.Format;
    TRTFData D(S.get());
    D.AddText("a", 0, 0);
    // Starts as false, so a pass means that the export itself reported success, also for the
    // pattern it refused.
    bool Ok = false;
    const std::string Out = Rtf(D, false, &Ok);
    EXPECT_TRUE(Ok);
    EXPECT_EQ(Group(Out, "{\\listlevel"), Level(C)) << C.Format;
  }
  // Unicode bullets count UTF-16 units and never split a pair.
  auto S = PlainStyle();
  TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
  L->ListType = rvlstUnicodeBullet;
  // The emoji takes two UTF-16 units, which makes 256 in all. Keeping 255 would leave half a pair,
  // so the whole character goes and the length is 254, FE.
  L->FormatStringW = std::u16string(254, u'x') + u"\U0001F600";
  TRTFData D(S.get());
  D.AddText("a", 0, 0);
  EXPECT_EQ(Group(Rtf(D), "{\\leveltext"), "{\\leveltext\\'FE" + std::string(254, 'x') + ";}");
  L->FormatStringW = u"\u2022";
  EXPECT_EQ(Group(Rtf(D), "{\\leveltext"), "{\\leveltext\\'01\\u8226 \\'95;}");
}

// Two numbered lists, each restarting once: the second list's plain override number is one
// more than the number of entries of the first (its plain override and one per restart).
TEST_F(RTFWriter, ListOverridesCountTheRestarts) {
  auto S = PlainStyle();
  // Both lists get the same indents, so paragraphs can pass from one list to the other without new
  // paragraph properties.
  for (int I = 0; I < 2; ++I) {
    TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
    L->ListType = rvlstDecimal;
    L->FormatString = "%0:s.";
    L->LeftIndent = 20;
    L->FirstIndent = 10;
    L->MarkerIndent = 4;
  }
  // The second level keeps the default indents and shows just its own number, so the start value 7
  // gives the marker "g)".
  TRVListLevel* Sub = S->ListStyles().Items(1)->Levels().Add();
  Sub->ListType = rvlstLowerAlpha;
  Sub->FormatString = "%1:s)";
  S->ParaStyles().Items(0)->Tabs().Add()->SetPosition(20);  // inside the marker's room
  // The level's own tab is at 20 + 10 = 30 pixels. The tab at 20 falls before it and is dropped at
  // that level, while this one at 40 stays as \tx600. The sublevel has its tab at 10 and keeps
  // both.
  S->ParaStyles().Items(0)->Tabs().Add()->SetPosition(40);
  TRTFData D(S.get());
  // The marker is an item of its own that starts the paragraph, placed behind the last item; the
  // text then continues that paragraph, hence the -1.
  auto Para = [&](int ListNo, int Level, bool Reset, int StartFrom, const char* Text) {
    D.SetListMarker(D.GetItemCount(), ListNo, Level, StartFrom, 0, Reset);
    D.AddText(Text, 0, -1);
  };
  Para(0, 0, false, 1, "a1");
  Para(0, 0, true, 5, "a5");
  Para(1, 0, false, 1, "b1");
  Para(1, 1, true, 7, "b1g");
  Para(1, 0, true, 3, "b3");
  // The last restart in the document belongs to the first list. Override numbers are given list by
  // list, so it gets \ls3, ahead of the second list's plain override, \ls4.
  Para(0, 0, true, 9, "a9");
  D.AddText("plain", 0, 0);
  const std::string Out = Rtf(D);
  const std::string T = ListTables(Out);
  const size_t O = T.find("{\\*\\listoverridetable");
  ASSERT_NE(O, std::string::npos) << T;
  std::string Table = T.substr(O);
  // The list ids are random: compare with the ids taken out.
  for (const char* Id : {"36052587", "1251833271"}) ReplaceAllForward(Table, Id, "ID");
  // A level's override is found by its place in the entry, so the restart of level 1 needs an
  // empty \lfolevel for level 0 in front of it, and the count is 2.
  EXPECT_EQ(Table,
            "{\\*\\listoverridetable\r\n"
            "{\\listoverride\\listidID\\listoverridecount0\\ls1}\r\n"
            "{\\listoverride\\listidID\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}\r\n"
            "{\\listoverride\\listidID\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls3}\r\n"
            "{\\listoverride\\listidID\\listoverridecount0\\ls4}\r\n"
            "{\\listoverride\\listidID\\listoverridecount2{\\lfolevel}{\\lfolevel\\listoverridestartat\\levelstartat7}"
            "\\ls5}\r\n"
            "{\\listoverride\\listidID\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls6}\r\n"
            "}\r\n\r\n");
  // The markers use the override numbers of the table: restarts count on from their list's
  // plain override, the others use it.
  // List paragraphs take their indents from the level; the tab inside the marker's room goes.
  // The paragraph after a list paragraph drops the marker's character properties first.
  const std::string Pard = "\\pard\\li300\\fi-240\\jclisttab\\tx450\\tx600\\ql\\ri0\\sb0\\sa0\\itap0 ";
  const std::string Par = "\r\n\\plain\\par ";
  const std::string Marker = "\\plain {\\listtext\\pard\\plain\\f1\\fs16 ";
  // \pard appears again only where the paragraph properties change: before the sublevel, on the
  // way back from it, and before the plain paragraph, which gets both of its tabs back. The marker
  // text is written out for readers that do not number lists themselves.
  EXPECT_EQ(Body(Out), "\r\n" + Pard + Marker + "1.\\tab}\\ls1\\ilvl0 \\f0\\fs20 a1" +  //
                           Par + Marker + "5.\\tab}\\ls2\\ilvl0 \\f0\\fs20 a5" +        //
                           Par + Marker + "1.\\tab}\\ls4\\ilvl0 \\f0\\fs20 b1" +        //
                           Par + "\\pard\\li0\\fi0\\jclisttab\\tx150\\tx300\\tx600\\ql\\ri0\\sb0\\sa0\\itap0 " +
                           Marker + "g)\\tab}\\ls5\\ilvl1 \\f0\\fs20 b1g" +              //
                           Par + Pard + Marker + "3.\\tab}\\ls6\\ilvl0 \\f0\\fs20 b3" +  //
                           Par + Marker + "9.\\tab}\\ls3\\ilvl0 \\f0\\fs20 a9" +         //
                           Par + "\\pard\\fi0\\li0\\tx300\\tx600\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 plain}");
}

TEST_F(RTFWriter, ListParagraphsOfOneLevelShareTheirProperties) {
  auto S = PlainStyle();
  TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
  // No pattern is set, so the marker shows the default bullet, byte B7.
  L->ListType = rvlstBullet;
  TRTFData D(S.get());
  for (const char* Text : {"one", "two"}) {
    D.SetListMarker(D.GetItemCount(), 0, 0, 1, 0, false);
    D.AddText(Text, 0, -1);
  }
  // One \pard for both paragraphs: the second goes straight on with its marker.
  const std::string Marker = "\\plain {\\listtext\\pard\\plain\\f1\\fs16 \\'b7\\tab}\\ls1\\ilvl0 \\f0\\fs20 ";
  EXPECT_EQ(Body(Rtf(D)), "\r\n\\pard\\li0\\fi0\\jclisttab\\tx150\\ql\\ri0\\sb0\\sa0\\itap0 " + Marker + "one" +
                              "\r\n\\plain\\par " + Marker + "two}");
  // A selection from inside a numbered paragraph starts with that paragraph's properties and
  // marker; the next paragraph of the same level shares them.
  D.SelStartItem = 1;
  // Items 0 and 2 are the markers, 1 and 3 the texts. The selection starts inside "one", so its
  // marker is not selected itself but is written all the same, followed by "ne".
  D.SelStartOffs = 2;
  D.SelEndItem = 3;
  D.SelEndOffs = 3;
  EXPECT_EQ(Body(Rtf(D, true)), "\r\n\\pard\\li0\\fi0\\jclisttab\\tx150\\ql\\ri0\\sb0\\sa0\\itap0 " + Marker +
                                    "ne\r\n\\plain\\par " + Marker + "tw}");
}

// Group depth over the output: never below zero inside, zero at the end, and the document
// group closes only at the very end.
bool GroupsBalanced(const std::string& Out) {
  int Depth = 0;
  for (size_t I = 0; I < Out.size(); ++I) {
    if (Out[I] == '\\') {
      ++I;  // an escaped character or the first letter of a control word
      continue;
    }
    if (Out[I] == '{') ++Depth;
    // The depth goes down just for a closing brace, because the second half of the condition is
    // not evaluated otherwise. Reaching zero before the last character means that the document
    // group was closed too early.
    if (Out[I] == '}' && --Depth == 0 && I + 1 != Out.size()) return false;
    if (Depth < 0) return false;
  }
  return Depth == 0;
}

std::string RunUnrtf(const std::filesystem::path& File) {
  std::string Out;
  // Error output is merged in, so a message from the tool appears in the failure text. The path
  // stands in single quotes and must not contain one. unrtf has to be installed, as the caller
  // does not skip.
  FILE* P = ::popen(("unrtf --text '" + File.string() + "' 2>&1").c_str(), "r");
  if (!P) return Out;
  char Buf[4096];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  ::pclose(P);
  return Out;
}

TEST_F(RTFWriter, AnotherReaderGetsTheTextBack) {
  auto S = PlainStyle();
  TFontInfo* Bold = S->TextStyles().Add();
  Bold->Style = fsBold;
  // Font, style, link and bookmark names and the level pattern below all carry stray braces or
  // backslashes. If one of them went out as it is, it would close or open a group, and the reader
  // would lose text or show part of a name.
  Bold->FontName = "{\\evil};}}}";
  TFontInfo* Link = S->TextStyles().Add();
  Link->Jump = true;
  Link->Color = clBlue;
  S->ParaStyles().Items(0)->SetStyleName("}}}{\\rtf1");
  TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
  L->ListType = rvlstDecimal;
  L->FormatString = "}}%0:s{\\";
  TRTFData D(S.get());
  D.RTFOptions = rvrtfSaveStyleSheet;
  D.Targets = {"}}}}{\\evil x"};
  D.LinkExtras = "}{";
  D.AddCheckpoint("}{", false, 0);
  D.AddText("Alpha {one}", 0, 0);
  D.AddText(" bold\\two", 1, -1);
  D.AddText("Beta", 0, 0);
  D.AddText("linked", 2, -1);
  D.AddText("Gamma", 0, 0);
  // The checkpoint is not counted as an item, so item 4 is "Gamma". The rule is item 5, which
  // makes "Omega" item 7.
  D.SetPageBreakBefore(4, true);
  D.AddBreakItem(1, 0, clRed, 0);
  D.AddText("Delta", 0, 0);
  D.AddText("Omega", 0, 0);
  D.GetItem(7)->SetLineBreakBefore(true);
  // The process id keeps runs that go on at the same time from writing to one file.
  const auto File = std::filesystem::temp_directory_path() / ("quillamy_rtf_" + std::to_string(::getpid()) + ".rtf");
  ASSERT_TRUE(D.SaveRTF(File, false, clWindow, nullptr));
  const std::string Ours = ReadFileBytes(File);
  EXPECT_TRUE(GroupsBalanced(Ours)) << Ours;
  const std::string Text = RunUnrtf(File);
  std::filesystem::remove(File);
  // Each search starts where the last word was found, so the words must be there and in the order
  // of the document.
  size_t At = 0;
  for (const char* Word : {"Alpha {one} bold\\two", "Beta", "linked", "Gamma", "Delta", "Omega"}) {
    const size_t P = Text.find(Word, At);
    ASSERT_NE(P, std::string::npos) << Word << " in\n" << Text;
    At = P;
  }
  // The word occurs only in the font name and the link target, so finding it in the text would
  // mean that one of them broke out of its group.
  EXPECT_EQ(Text.find("evil"), std::string::npos) << Text;
}

// Items whose hook fails stop the writer with False, keeping what it wrote.
class TThrowingItem : public TRVNonTextItemInfo {
 public:
  using TRVNonTextItemInfo::TRVNonTextItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TThrowingItem>(); }
  // Fails before writing a byte, so the output ends exactly where the item would have begun.
  void WriteRTF(TStream&, const std::string&, TCustomRVData*, int, const std::string&, double, int, TRVColorList&,
                TRVIntegerList*, TRVIntegerList*, TRVIntegerList*, TRVRTFFontTable*) override {
    throw std::runtime_error("hook failed");
  }
};

TEST_F(RTFWriter, AFailingItemGivesFalse) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  D.AddText("before", 0, 0);
  auto Item = std::make_unique<TThrowingItem>(&D);
  Item->StyleNo = rvsPicture;
  Item->ParaNo = 0;
  D.AddItem("", std::move(Item));
  // Starts as true, so the false checked below can only come from the writer.
  bool Ok = true;
  // Has to exist before the export to see the exception that the writer catches; one entry shows
  // that the error was reported and not lost.
  test::TSwallowedCapture Swallowed;
  const std::string Out = Rtf(D, false, &Ok);
  EXPECT_FALSE(Ok);
  EXPECT_EQ(Swallowed.Seen().size(), 1u);
  // The writer stops at once. The text before the item and the new paragraph's properties stay,
  // and the closing brace of the document is not written.
  EXPECT_EQ(Body(Out),
            "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 before\r\n\\par "
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ");
}

TEST(RTFFontTable, FindIgnoresCaseButNotCharset) {
  TRVRTFFontTable T;
  // Adding returns the index of the entry, new or existing. Names are compared without regard to
  // case but the charset must be equal, so ARIAL in charset 204 becomes a third entry.
  EXPECT_EQ(T.AddUnique("Arial", 0), 0);
  EXPECT_EQ(T.AddUnique("Courier New", 0), 1);
  EXPECT_EQ(T.AddUnique("arial", 0), 0);
  EXPECT_EQ(T.AddUnique("ARIAL", 204), 2);
  EXPECT_EQ(T.Find("COURIER new", 0), 1);
  EXPECT_EQ(T.Find("Courier New", 1), -1);
  EXPECT_EQ(T.Find("Times", 0), -1);
  EXPECT_EQ(T.GetItem(2)->FontName, "ARIAL");
  EXPECT_EQ(T.GetItem(2)->Charset, 204);
}

TEST(RTFMarkerFont, Properties) {
  auto S = PlainStyle();
  TRVRTFFontTable T;
  T.AddUnique("Arial", 0);
  T.AddUnique("Symbol", 2);
  // The colour word is the index in this list, so red is \cf1 here and not the 6 it has in a full
  // document.
  TRVColorList Colors;
  Colors.Add(clWindowText);
  Colors.Add(clRed);
  TFont F;
  F.SetName("symbol");
  F.SetCharset(SYMBOL_CHARSET);
  F.SetSize(9);
  F.SetStyle(TFontStyles(fsBold) | fsUnderline);
  F.SetColor(clRed);
  TMemoryStream M;
  WriteRTFMarkerFontProps(M, F, Colors, S.get(), &T);
  // The font is found as number 1 although its name is in lower case. Size 9 gives 18 half points,
  // and \lang1024 goes with the symbol charset, as in the bullet level of the list table.
  EXPECT_EQ(M.DataString(), "\\f1\\b\\ul\\fs18\\lang1024\\cf1");
  // Without a font table, in the default charset and colour.
  TFont G;
  G.SetName("Nowhere");
  G.SetSize(8);
  TMemoryStream N;
  // With no table there is no number to refer to, so the font word is left out, and the size alone
  // remains.
  WriteRTFMarkerFontProps(N, G, Colors, S.get(), nullptr);
  EXPECT_EQ(N.DataString(), "\\fs16");
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

using quillamy::testing::Quote;
using quillamy::testing::RunTool;
using quillamy::testing::TToolResult;

// Text in several scripts, with characters outside the system code page, in a Unicode style;
// an 8-bit paragraph with accents beside it. A character outside the Basic Multilingual Plane
// is written as its surrogate pair, each unit with its fallback, as other writers do; pandoc
// 2.x reads each unit on its own, so only LibreOffice is asked for it.
const char16_t* const UnicodeSample =
    u"Caf\u00e9 \u0401\u043b\u043a\u0430 \u03a9\u03bc\u03ad\u03b3\u03b1 "
    u"\u65e5\u672c\u8a9e \u2014 \u201cq\u201d \u20ac5";
// U+1D11E lies above FFFF and takes two UTF-16 units, D834 and DD1E.
const char16_t* const AstralSample = u"clef \U0001D11E end";

// Writes the sample document to a temporary file, which the caller removes. Name keeps the files
// of the tests apart within one process.
std::filesystem::path UnicodeRtfFile(const std::string& Name) {
  auto S = PlainStyle();
  S->DefCodePage = CP_ACP;
  TFontInfo* U = S->TextStyles().Add();
  U->Unicode = true;
  U->Charset = DEFAULT_CHARSET;
  TRTFData D(S.get());
  D.AddUnicodeTextTag(Raw(UnicodeSample), 1, 0, 0);
  // These bytes are in the system code page, which the style sheet follows here; the readers must
  // get back the accented letters they stand for in 1252.
  D.AddText("na\xefve d\xe9j\xe0 vu", 0, 0);
  D.AddUnicodeTextTag(Raw(AstralSample), 1, 0, 0);
  const auto File =
      std::filesystem::temp_directory_path() / ("quillamy_" + Name + "_" + std::to_string(::getpid()) + ".rtf");
  EXPECT_TRUE(D.SaveRTF(File, false, clWindow, nullptr));
  return File;
}

// The tools print UTF-8, so the samples are converted before they are searched for.
std::string Utf8Of(const char16_t* Text) { return Utf16ToUtf8(Text); }

// unrtf shows a superscript of a 12-point run at the body's size, not larger.
TEST_F(RTFWriter, AnotherReaderShowsRaisedTextAtItsSize) {
  // Two questions are asked because a failing version call alone does not prove that the tool is
  // absent; the test is skipped only when both fail.
  if (RunTool("unrtf --version").Status != 0 && RunTool("which unrtf").Status != 0) GTEST_SKIP() << "no unrtf";
  auto S = PlainStyle();
  S->TextStyles().Items(0)->Size = 12;
  TFontInfo* Up = S->TextStyles().Add();
  Up->VShift = 45;
  Up->Size = 12;
  TRTFData D(S.get());
  D.AddText("E=mc", 0, 0);
  D.AddText("2", 1, -1);
  D.AddText(" and the rest", 0, -1);
  const auto File =
      std::filesystem::temp_directory_path() / ("quillamy_rtf_super_" + std::to_string(::getpid()) + ".rtf");
  ASSERT_TRUE(D.SaveRTF(File, false, clWindow, nullptr));
  // Messages are thrown away here, so that just the HTML is searched.
  const std::string Html = RunTool("unrtf --html " + Quote(File) + " 2>/dev/null").Output;
  std::filesystem::remove(File);
  // Shows that the text is still raised; without it the single font size below would prove
  // nothing.
  ASSERT_NE(Html.find("<sup>"), std::string::npos) << Html;
  ASSERT_NE(Html.find("and the rest"), std::string::npos) << Html;
  std::set<std::string> Sizes;
  // The 12 is the length of the text searched for, so what is cut out reaches from the opening
  // quote to the closing one. The set keeps each size once.
  for (size_t P = Html.find("<font size=\""); P != std::string::npos; P = Html.find("<font size=\"", P + 1))
    Sizes.insert(Html.substr(P + 12, Html.find('"', P + 12) - P - 12));
  EXPECT_EQ(Sizes, std::set<std::string>{"3"}) << Html;
}

// An empty document is a whole file with no paragraphs, which another reader opens; an empty
// selection gives nothing, and a nested document with nothing adds nothing.
TEST_F(RTFWriter, AnEmptyDocumentIsAFileWithoutParagraphs) {
  auto S = PlainStyle();
  TRTFData D(S.get());
  bool Ok = false;
  const std::string Out = Rtf(D, false, &Ok);
  EXPECT_TRUE(Ok);
  // The group starting at \rtf1 is the entire output, so nothing precedes or follows the document
  // group.
  EXPECT_EQ(Out, Group(Out, "{\\rtf1"));
  EXPECT_EQ(Body(Out), "}");
  EXPECT_TRUE(GroupsBalanced(Out)) << Out;
  const auto File =
      std::filesystem::temp_directory_path() / ("quillamy_rtf_empty_" + std::to_string(::getpid()) + ".rtf");
  ASSERT_TRUE(D.SaveRTF(File, false, clWindow, nullptr));
  // Without pandoc this part is left out and the rest of the test still runs.
  if (RunTool("pandoc --version").Status == 0) {
    const auto R = RunTool("pandoc -f rtf -t plain " + Quote(File));
    EXPECT_EQ(R.Status, 0) << R.Output;
    // Nothing but spaces and line ends may come back; a stray paragraph mark is allowed, text is
    // not.
    EXPECT_EQ(R.Output.find_first_not_of(" \r\n"), std::string::npos) << R.Output;
  }
  // A selection with nothing in it has not produced a file: the file keeps what it held.
  WriteFileAtomically(File, std::string("old"));
  EXPECT_FALSE(D.SaveRTF(File, true, clWindow, nullptr));
  EXPECT_EQ(ReadFileBytes(File), "old");
  std::filesystem::remove(File);
  TMemoryStream M;
  TRVColorList C;
  TRVIntegerList F, R1, R2;
  TRVRTFFontTable T;
  // Level 1 with the tables passed in is a nested document. It writes no header of its own, so an
  // empty one succeeds with a size of 0, while at level 0 the header would be there.
  EXPECT_TRUE(D.SaveRTFToStream(M, "", false, 1, clWindow, nullptr, &C, &F, &R1, &R2, &T, 15));
  EXPECT_EQ(M.GetSize(), 0);
}

TEST(RTFOtherReaders, PandocReadsUnicodeTextWhole) {
  if (RunTool("pandoc --version").Status != 0) GTEST_SKIP() << "pandoc is not installed";
  const auto File = UnicodeRtfFile("pandoc");
  // Wrapping is switched off because pandoc would otherwise break long lines, and the sample could
  // not be found in one piece.
  const TToolResult R = RunTool("pandoc -f rtf -t plain --wrap=none " + Quote(File));
  // Removed before the checks, as a failed assertion leaves the test at once.
  std::filesystem::remove(File);
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_NE(R.Output.find(Utf8Of(UnicodeSample)), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("na\xc3\xafve d\xc3\xa9j\xc3\xa0 vu"), std::string::npos) << R.Output;
}

TEST(RTFOtherReaders, LibreOfficeReadsUnicodeTextWhole) {
  if (RunTool("soffice --version").Status != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const auto File = UnicodeRtfFile("soffice");
  const auto Dir = std::filesystem::temp_directory_path() / ("quillamy_soffice_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  // A profile of its own in the temporary directory keeps the conversion apart from an office that
  // is already running and from the user's settings.
  const TToolResult R =
      RunTool("soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
              " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + Quote(Dir) + " " + Quote(File));
  // The converted file has the name of the input with another extension. It is read before the
  // directory is removed.
  const std::string Text = ReadFileBytes(Dir / File.filename().replace_extension(".txt"));
  std::filesystem::remove(File);
  std::filesystem::remove_all(Dir);
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_NE(Text.find(Utf8Of(UnicodeSample)), std::string::npos) << Text;
  EXPECT_NE(Text.find("na\xc3\xafve d\xc3\xa9j\xc3\xa0 vu"), std::string::npos) << Text;
  EXPECT_NE(Text.find(Utf8Of(AstralSample)), std::string::npos) << Text;
}

// A selection copied from inside a list paragraph keeps that paragraph's indents in another
// reader: without its \\pard and properties LibreOffice set the first paragraph at the margin.
TEST(RTFOtherReaders, LibreOfficeKeepsTheIndentsOfASelectionFromInsideAListParagraph) {
  if (RunTool("soffice --version").Status != 0) GTEST_SKIP() << "LibreOffice is not installed";
  // This test does not use the fixture, so it seeds the generator itself; the list ids in the file
  // are then the same in each run. The generator is taken out again once the file is written.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7));
  auto S = PlainStyle();
  TRVListLevel* L = S->ListStyles().Add()->Levels().Add();
  L->ListType = rvlstDecimal;
  L->FormatString = "%0:s.";
  L->LeftIndent = 48;  // half an inch at 96 pixels per inch
  L->MarkerIndent = 24;
  L->FirstIndent = 0;
  TRTFData D(S.get());
  for (const char* Text : {"one", "two"}) {
    D.SetListMarker(D.GetItemCount(), 0, 0, 1, 0, false);
    D.AddText(Text, 0, -1);
  }
  // Items 1 and 3 are the texts, as the markers are items too: the selection runs from "ne" to
  // "tw" and begins behind the first marker.
  D.SelStartItem = 1;
  D.SelStartOffs = 2;
  D.SelEndItem = 3;
  D.SelEndOffs = 3;
  const auto Dir = std::filesystem::temp_directory_path() / ("quillamy_soffice_list_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const auto File = Dir / "selection.rtf";
  ASSERT_TRUE(D.SaveRTF(File, true, clWindow, nullptr));
  SetRandomGenerator(nullptr);
  // The flat format is a single XML file, so paragraph properties can be found with a plain text
  // search.
  const TToolResult R = RunTool("soffice -env:UserInstallation=file://" + (Dir / "profile").string() +
                                " --headless --convert-to fodt --outdir " + Quote(Dir) + " " + Quote(File));
  const std::string Doc = ReadFileBytes(Dir / "selection.fodt");
  std::filesystem::remove_all(Dir);
  ASSERT_EQ(R.Status, 0) << R.Output;
  // The left indent of 48 pixels must come back as half an inch. The next check then makes sure
  // that no paragraph style was left with a margin of zero.
  EXPECT_NE(Doc.find("<style:paragraph-properties fo:margin-left=\"0.5in\""), std::string::npos) << Doc;
  EXPECT_EQ(Doc.find("<style:paragraph-properties fo:margin-left=\"0in\""), std::string::npos) << Doc;
}

}  // namespace
}  // namespace quillamy
