/*
 * Compares the exact output of the text, RTF, HTML, URL, unit and colour helpers with expected
 * strings and numbers. Inputs go straight into the helpers and the results are compared byte for
 * byte, so a changed space or quote fails a test. Tables of cases run through one loop where a
 * helper has many small variants. The checks are non-fatal EXPECT macros, so one mismatch does not
 * hide the later ones. The tests build their own data; only the screen resolution setting lives
 * outside them.
 */
#include "model/rv_str_funcs.h"

#include <gtest/gtest.h>

#include "model/rv_style.h"
#include "platform/base/int_text.h"
#include "platform/base/streams.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::Raw;

// Each call gets a new stream, so the returned bytes belong to this one text alone.
std::string RTFOf(const std::u16string& Text, unsigned CodePage, bool Duplicate, bool CodeMode = false) {
  TMemoryStream S;
  WriteRTFUnicodeText(S, Raw(Text), CodePage, Duplicate, CodeMode);
  return S.DataString();
}

TEST(RTF, UnicodeTextGolden) {
  struct {
    // A std::u16string rather than a pointer, so that the last case can hold a single NUL; a
    // literal would end there and test empty text.
    std::u16string Text;
    unsigned CodePage;
    bool Duplicate, CodeMode;
    const char* Expected;
  } Cases[] = {
      {u"\uf020", 1252, false, false, "\\u-4064 ?"},
      {u"\u20ac", 1252, true, false, "\\u8364 \\'80"},
      {u"\u20ac", 1252, false, false, "\\u8364 \\'80"},
      {u"\u0416", 1251, false, false, "\\u1046 \\'c6"},
      {u"\u4e2d\U0001D11E", 932, false, false, "\\u20013 ?\\u-10188 ?\\u-8930 ?"},  // one character each
      {u"\u00e9\u00ff", 1252, false, true, "\\u233 \\'e9\\u255 \\'ff"},
      {u"\u0416", 1252, true, false, "\\u1046 ?"},
      {u"\u4e2d", 932, true, false, "\\uc2\\u20013 \\'92\\'86\\uc1 "},
      {u"a{\\}", 1252, false, false, "a\\{\\\\\\}"},
      {u"a{", 1252, false, true, "a{"},
      {u"\u2014\u2018\u201d\u00a0\u00ad", 1252, true, false, "\\emdash \\lquote \\rdblquote \\~\\-"},
      {u"\u2014", 1252, false, true, "\\u8212 \\'97"},
      {u"\t", 1252, false, false, "\\'09"},
      {std::u16string(1, u'\0'), 1252, false, false, "\\u0 ?"},
  };
  for (const auto& C : Cases) EXPECT_EQ(RTFOf(C.Text, C.CodePage, C.Duplicate, C.CodeMode), C.Expected);
}

TEST(RTF, Escaping) {
  // Control byte 0x01 is hex-escaped along with the high bytes, while 0x7F passes through
  // untouched.
  std::string S = "\x95\xa0\xe9\x01\x7f";
  EscapeRTFHighChars(S);
  EXPECT_EQ(S, "\\bullet \\~\\'e9\\'01\x7f");
  EXPECT_EQ(MakeRTFText("a\\{b}", false), "a\\\\\\{b\\}");
  EXPECT_EQ(MakeRTFText("a\\{b}", true), "a\\{b}");
  // A backslash in a link target is escaped twice, one becoming four, whereas a brace gets a
  // single escape.
  EXPECT_EQ(MakeRTFHyperlinkTarget("c:\\x"), "c:\\\\\\\\x");
  EXPECT_EQ(MakeRTFHyperlinkTarget("{"), "\\{");
  EXPECT_EQ(MakeRTFHyperlinkTarget("}}\\"), "\\}\\}\\\\\\\\");
  // Special characters are replaced here, not escaped, so the style name keeps its length.
  EXPECT_EQ(MakeRTFStyleName("a{b}\\"), "a_b__");
  EXPECT_EQ(MakeRTFUnicodeText("a b-{\\}\xd0\xb6\xf0\x9f\x98\x80"), "a b-\\{\\\\\\}\\u1078?\\u-10179?\\u-8704?");
  EXPECT_EQ(MakeRTFUnicodeText("caf\xe9"), "caf\\'e9");
  EXPECT_EQ(FormatHintAttribute(1, "say \"hi\""), "title=\"say 'hi'\"");
  // Kind 2 builds a \o field switch instead of a title attribute; braces and backslashes turn into
  // underscores there, and double quotes into single ones as in kind 1.
  EXPECT_EQ(FormatHintAttribute(2, "a{\""), "\\o \"a_'\"");
  EXPECT_EQ(FormatHintAttribute(2, "caf\xe9 \\x"), "\\o \"caf\xe9 _x\"");
  EXPECT_EQ(FormatHintAttribute(1, ""), "");
  // Markup in a hint stays text inside the attribute.
  EXPECT_EQ(FormatHintAttribute(1, "\"><script>&"), "title=\"'&gt;&lt;script&gt;&amp;\"");
  EXPECT_EQ(EscapeHTMLAttribute("a&b <c> \"d\"  e"), "a&amp;b &lt;c&gt; &quot;d&quot;  e");
}

TEST(HTML, EscapingAndAttributes) {
  // In a run of spaces the last one stays ordinary: three become two &nbsp; and a space, which
  // keeps the width and still allows a line break.
  EXPECT_EQ(MakeHTMLText("a   b", false), "a&nbsp;&nbsp; b");
  EXPECT_EQ(MakeHTMLText("<&>\"", false), "&lt;&amp;&gt;\"");
  EXPECT_EQ(MakeHTMLText("<&>\"", false, true), "&lt;&amp;&gt;&quot;");
  EXPECT_EQ(MakeHTMLText("<x>", true), "<x>");
  EXPECT_EQ(ColorToHTML(clWindowText, false), "#000000");
  EXPECT_EQ(ColorToHTML(clNone, true), "");
  EXPECT_EQ(ColorToHTML(RGB(255, 0, 16), true), "\"#ff0010\"");
  EXPECT_EQ(ColorToHTMLOrTransparent(clNone), "transparent");
  EXPECT_EQ(HTMLEmptyTagEnd(rvsoXHTML, true), " /");
  // The slash needs both the XHTML option and the flag; the option alone gives nothing.
  EXPECT_EQ(HTMLEmptyTagEnd(rvsoXHTML, false), "");
  EXPECT_EQ(HTMLBoolAttr("noshade", rvsoXHTML, true), "noshade=\"noshade\"");
  EXPECT_EQ(HTMLIntAttrValue(5, rvsoXHTML, true), "\"5\"");
  // A value that already carries quotes is not quoted a second time.
  EXPECT_EQ(HTMLStrAttrValue("\"x\"", rvsoXHTML, true), "\"x\"");
  EXPECT_EQ(HTMLStrAttrValue("x", 0, true), "x");
  EXPECT_EQ(FileNameToHTML("a\\b\xe9.png", rvsoUTF8, 1252), "a/b\xc3\xa9.png");
  // Addresses and texts in UTF-8, or else in the code page: a UTF-8 page keeps the letters; an
  // 8-bit one gets an address percent-encoded as UTF-8 and a text as references.
  EXPECT_EQ(FileNameToHTML("a\\\xd0\xb6.png", rvsoUTF8, 1252), "a/\xd0\xb6.png");
  EXPECT_EQ(FileNameToHTML("a\\\xd0\xb6.png", 0, 1252), "a/%D0%B6.png");
  // Byte 0xE6 is U+0436 in code page 1251, hence %D0%B6. The ? and # keep their role in the
  // address, and only the ampersand becomes a reference.
  EXPECT_EQ(URLToHTML("http://x/\xe6?a&b#\xe6", 0, 1251), "http://x/%D0%B6?a&amp;b#%D0%B6");
  EXPECT_EQ(URLToHTML("#t\xe6", rvsoUTF8, 1251), "#t\xd0\xb6");
  EXPECT_EQ(TextToHTML("t\xd0\xb6 <&>\xf0\x9f\x98\x80", 0, 1251), "t&#1078; &lt;&amp;&gt;&#128512;");
  EXPECT_EQ(TextToHTML("t\xe6", rvsoUTF8, 1251), "t\xd0\xb6");
  // Hints and the attributes a handler gives read the same way, in UTF-8 or the code page:
  // references in an 8-bit page, letters (converted once) in a UTF-8 one.
  EXPECT_EQ(HintToHTML("Caf\xc3\xa9 \"\xd0\xb6\" &", 0, 1252), "title=\"Caf&#233; '&#1078;' &amp;\"");
  EXPECT_EQ(HintToHTML("caf\xe9", 0, 1252), "title=\"caf&#233;\"");
  EXPECT_EQ(HintToHTML("caf\xe9", rvsoUTF8, 1252), "title=\"caf\xc3\xa9\"");
  EXPECT_EQ(HintToHTML("\xd0\xb6", rvsoUTF8, 1252), "title=\"\xd0\xb6\"");
  EXPECT_EQ(HintToHTML("", 0, 1252), "");
  // The handler's own quotes must survive, since this is finished markup; only the letter is
  // converted.
  EXPECT_EQ(MarkupToHTML("target=\"_blank\" title=\"\xe6\"", 0, 1251), "target=\"_blank\" title=\"&#1078;\"");
  // Names and hints from a document can never leave their attribute.
  EXPECT_EQ(EscapeHTMLAttribute("\"><a b='c'>&  d"), "&quot;&gt;&lt;a b='c'&gt;&amp;  d");
  EXPECT_EQ(FileNameToHTML("x\"><y.jpg", 0, 1252), "x&quot;&gt;&lt;y.jpg");
  EXPECT_EQ(FormatHintAttribute(1, "\"><b>&"), "title=\"'&gt;&lt;b&gt;&amp;\"");
  EXPECT_EQ(GetHTMLCharsetName(RUSSIAN_CHARSET), "Windows-1251");
  EXPECT_EQ(GetHTMLCharsetName(ANSI_CHARSET), "");
  const std::pair<int, int> Sizes[] = {{8, 1}, {9, 2}, {12, 3}, {14, 4}, {18, 5}, {24, 6}, {25, 7}};
  for (const auto& [Points, Html] : Sizes) EXPECT_EQ(PointsToHTMLFontSize(Points), Html) << Points;
}

TEST(HTML, SymbolTable) {
  EXPECT_EQ(SymbolToHTML("a!'"), "&alpha;!?");
  // These bytes vanish from the result, unlike the apostrophe above, which leaves a question mark.
  EXPECT_EQ(SymbolToHTML(std::string("\x1f\x82\xff", 3)), "");
  EXPECT_EQ(SymbolToHTML("\xe5\xf0\xf3\xbd"), "&sum;&euro;&#8992;|");
  EXPECT_EQ(SymbolUnicodeToHTML(Raw(u"\uf061A")), "&alpha;&Alpha;");
}

TEST(HTML, FontTags) {
  TFontInfo Base, Style;
  Style.Size = 12;
  Style.Color = clRed;
  Style.Style = TFontStyles(fsBold) | fsUnderline;
  Style.VShift = 3;
  // Base stands for the formatting already open around the text. Its italic has to be closed
  // before the run and reopened after it, which is why </i> is in the opening tags and <i> in the
  // closing ones.
  Base.Style = fsItalic;
  EXPECT_EQ(HTMLOpenFontTags(Style, Base, true), "<font size=3 color=\"#ff0000\"></i><b><u><sup>");
  EXPECT_EQ(HTMLCloseFontTags(Style, Base, true), "</sup></u></b><i></font>");
  // Font names compare without regard to case, so with size and colour also equal to Base no font
  // tag is written.
  Style.FontName = "ARIAL";
  Style.Size = Base.Size;
  Style.Color = Base.Color;
  EXPECT_EQ(HTMLOpenFontTags(Style, Base, true), "</i><b><u><sup>");
  // With the last argument false nothing is left out as inherited, even when both styles are the
  // same object.
  EXPECT_EQ(HTMLOpenFontTags(Base, Base, false), "<font size=2 color=\"#000000\" face=\"Arial\"><i>");
}

TEST(URLs, DetectionAndDecoding) {
  struct {
    const char* S;
    bool URL;
  } Cases[] = {{"www.", false},  {"WWW.x", true},      {"http://", false},   {"http://a", true}, {"ftp.x", true},
               {"news:x", true}, {"xhttp://a", false}, {"Mailto:a@b", true}, {"wais:", false},   {"", false}};
  // A prefix counts in either case, but only at the start and with at least one character after
  // it.
  for (const auto& C : Cases) EXPECT_EQ(IsURL(C.S), C.URL) << C.S;
  EXPECT_FALSE(IsEmailAddress("a.b@c"));
  EXPECT_TRUE(IsEmailAddress("a@b.c"));
  EXPECT_FALSE(IsEmailAddress("ab"));
  EXPECT_EQ(DecodePercentEscapes("%41%4"), "A%4");
  // Decoding is a single pass: %25 gives a percent sign, which is not joined with the following 41
  // to make an A.
  EXPECT_EQ(DecodePercentEscapes("%2541"), "%41");
  EXPECT_EQ(DecodePercentEscapes("%zz%4a%"), "%zzJ%");
  // The shared digit helper refuses what is no digit, so hex fields with stray characters are
  // refused instead of read as zeros.
  EXPECT_EQ(HexDigitValue('g'), -1);
  EXPECT_EQ(HexDigitValue('F'), 15);
  std::string Bytes = "old";
  EXPECT_TRUE(HexToBytes("4a4B", Bytes));
  EXPECT_EQ(Bytes, "JK");
  EXPECT_FALSE(HexToBytes("4g", Bytes));
  // A failed conversion empties the output, so the earlier JK does not survive.
  EXPECT_EQ(Bytes, "");
  EXPECT_FALSE(HexToBytes("4a4", Bytes));
}

TEST(Strings, SmallHelpers) {
  // A tab becomes a fixed number of spaces, not a jump to a column: with stops at every 2 the
  // second tab would add just one.
  EXPECT_EQ(ExpandTabsA("\ta\t", 2), "  a  ");
  EXPECT_EQ(ExpandTabsW(Raw(u"\u0409\t"), 1), Raw(u"\u0409 "));
  std::string S;
  AppendWithSpace(S, "a");
  // An empty piece adds no separator, otherwise the result would hold two spaces.
  AppendWithSpace(S, "");
  AppendWithSpace(S, "b");
  EXPECT_EQ(S, "a b");
  ReplaceCharsInSet(S, '_', " ");
  EXPECT_EQ(S, "a_b");
  InsertBeforeCharsInSet(S, '\\', "_b");
  EXPECT_EQ(S, "a\\_\\b");
  std::string F = "x1x";
  ReplaceAllForward(F, "x", "xx");
  EXPECT_EQ(F, "xx1xx");
  std::string G = "aXa";
  ReplaceAllFromStart(G, "X", "aXa");  // would never end searching from the start
  EXPECT_EQ(G, "aaXaa");
}

TEST(Units, ScreenAndDevice) {
  TRVScreenDeviceRes Res;
  Res.DevicePpiX = 600;
  Res.DevicePpiY = 300;
  // Pixels scale by device over screen resolution and round to nearest: 10 * 600 / 96 is 62.5,
  // giving 63, and 10 * 300 / 96 is 31.25, giving 31.
  EXPECT_EQ(ScreenToDeviceX(10, Res), 63);
  EXPECT_EQ(ScreenToDeviceY(10, Res), 31);
  EXPECT_EQ(DeviceToScreenX(63, Res), 10);
  EXPECT_EQ(DeviceToScreenY(-300, Res), -96);
  EXPECT_EQ(GetScreenPixelsPerInch(), 96);
  SetScreenResolutionSetting(120);
  EXPECT_EQ(GetScreenPixelsPerInch(), 120);
  // The setting outlives this test, so leaving 120 in place would change the result for later
  // tests in the same process.
  SetScreenResolutionSetting(0);
}

TEST(Colors, PrintingModes) {
  EXPECT_EQ(ColorToLuminance(clWhite), 255);
  // Red weighs about 0.3 in the luminance: 100 gives 30, and the full 255 gives the 76 used for
  // grey below.
  EXPECT_EQ(ColorToLuminance(RGB(100, 0, 0)), 30);
  EXPECT_EQ(ColorToGray(clRed), RGB(76, 76, 76));
  EXPECT_EQ(ColorToGray(clNone), clNone);
  EXPECT_EQ(ColorToPrinterColor(clBtnFace), RGB(192, 192, 192));
  EXPECT_EQ(ColorToPrinterColor(clWindowText), RGB(0, 0, 0));
  EXPECT_EQ(ColorToPrinterColor(clRed), clRed);
  struct {
    TColor Color;
    TRVColorMode Mode;
    // Text and background are separate because black-and-white mode splits them: clWindow turns
    // into black as text but white as background. clNone means no colour and stays so in both.
    TColor Text, Back;
  } Cases[] = {
      {clWindow, rvcmBlackAndWhite, clBlack, clWhite},
      {clWhite, rvcmBlackOnWhite, clWhite, clWhite},
      {clRed, rvcmColor, clRed, clRed},
      {clBtnShadow, rvcmPrinterColor, clGray, clGray},
      {clWindow, rvcmGrayScale, clWhite, clWhite},
      {clNone, rvcmBlackAndWhite, clNone, clNone},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ConvertTextColor(C.Color, C.Mode), C.Text) << C.Color;
    EXPECT_EQ(ConvertBackColor(C.Color, C.Mode), C.Back) << C.Color;
  }
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

TEST(HTML, MarkerFontTagsAndCSS) {
  TFontInfo Base;
  TFont Marker;
  Marker.SetName("Symbol");
  // Size and colour are copied from Base so that only the font name and the bold style can produce
  // tags.
  Marker.SetSize(Base.Size);
  Marker.SetColor(Base.Color);
  Marker.SetStyle(TFontStyles(fsBold));
  EXPECT_EQ(HTMLOpenMarkerFontTags(Marker, Base, false), "<b>");
  EXPECT_EQ(HTMLCloseMarkerFontTags(Marker, Base, false), "</b>");
  EXPECT_EQ(HTMLOpenMarkerFontTags(Marker, Base, true), "<font face=\"Symbol\"><b>");
  EXPECT_EQ(HTMLCloseMarkerFontTags(Marker, Base, true), "</b></font>");
  Marker.SetStyle(TFontStyles(fsBold) | fsUnderline | fsStrikeOut);
  Marker.SetColor(clRed);
  // With the flag set, Symbol is replaced by a list of Unicode fonts, whereas Courier New below is
  // written under its own name.
  EXPECT_EQ(MarkerFontToCSS(Marker, true),
            "font-weight: bold; font-size: 10pt; font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'; "
            "text-decoration: underline line-through; color: #ff0000;");
  Marker.SetName("Courier New");
  Marker.SetStyle(TFontStyles());
  EXPECT_EQ(MarkerFontToCSS(Marker, false), "font-size: 10pt; color: #ff0000;");
  EXPECT_EQ(MarkerFontToCSS(Marker, true), "font-size: 10pt; font-family: 'Courier New'; color: #ff0000;");
}

}  // namespace
}  // namespace quillamy
