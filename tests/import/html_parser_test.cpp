// The HTML tokenizer, references, value conversions and the page encoding.
#include "import/html_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/html_encoding.h"

namespace quillamy {
namespace {

// Every token as "T:text", "<name|attr|attr>" or "C:comment".
std::vector<std::string> Tokens(const std::string& Html, bool Collapse = true) {
  THtmlParser P(Html);
  P.CollapseSpaces = Collapse;
  // Starting as if a space came before makes a collapsed run drop its leading spaces. With
  // Collapse false the flag changes nothing: "  a  b" keeps both of its first spaces.
  P.LastEndedWithSpace = true;
  std::vector<std::string> R;
  while (!P.EndOfText()) {
    P.Next();
    if (P.TokenKind == htkText) {
      R.push_back("T:" + P.Data);
    } else if (P.TokenKind == htkComment) {
      R.push_back("C:" + P.Data);
    } else {
      // A closing tag carries its slash in Data, so "</p>" comes out whole, while the slash of
      // "<br/>" is gone and gives "<br>".
      std::string T = "<" + P.Data;
      // Each attribute is one string, name=value with the quotes removed and references decoded;
      // one without a value, such as hidden, is the bare name.
      for (const auto& A : P.Attributes) T += "|" + A;
      R.push_back(T + ">");
    }
  }
  return R;
}

using V = std::vector<std::string>;

TEST(HtmlParser, TokensOfPages) {
  struct Case {
    std::string Html;
    V Expected;
  };
  // A "<" that opens no tag stays text, at the end of the input too. A zero byte ends the input,
  // so that string needs its explicit length to reach the parser whole.
  const Case Cases[] = {
      {"two  \t words\n", {"T:two words "}},
      {"a \n  b", {"T:a ", "T:b"}},  // the second run starts with spaces after a space: dropped
      {"<img src=pic.png width=20>", {"<img|src=pic.png|width=20>"}},
      {"<br/>x", {"<br>", "T:x"}},
      {"<P ALIGN=\"center\" hidden>", {"<P|ALIGN=center|hidden>"}},
      {"</p>", {"</p>"}},
      {"<!-- a <b> -->t", {"C:<!-- a <b> -->", "T:t"}},
      {"<a href='x y.html'>", {"<a|href=x y.html>"}},
      {"<a href=\"r?a=1&amp;b=2\">", {"<a|href=r?a=1&b=2>"}},
      {"a < b", {"T:a < b"}},
      {"<!-- never closed", {}},
      {"x<", {"T:x<"}},
      {"<td", {"<td>"}},
      {std::string("a\0b", 3), {"T:a"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Html);
    V Got = Tokens(C.Html);
    // An unterminated comment gives a comment token with no data.
    if (!Got.empty() && Got.back() == "C:") Got.pop_back();
    EXPECT_EQ(Got, C.Expected);
  }
}

// Without collapsing, a line feed ends the token and is left out of it, but the carriage return
// before it stays in the text.
TEST(HtmlParser, PreformattedKeepsSpacesAndLines) { EXPECT_EQ(Tokens("  a  b\r\nc", false), (V{"T:  a  b\r", "T:c"})); }

TEST(HtmlParser, LineCounterAdvancesInText) {
  THtmlParser P("a\nb\nc");
  while (!P.EndOfText()) P.Next();
  // Two line feeds lead to 3, because counting starts at 1.
  EXPECT_EQ(P.Line, 3);
}

TEST(HtmlParser, References) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  // An unknown name with a semicolon becomes "?", but "&T" without one stays as typed. Zero,
  // surrogates and numbers beyond Unicode also give "?". Decoding runs once, so "&amp;lt;" yields
  // "&lt;" and not "<".
  const Case Cases[] = {
      {"&nbsp;", " "},
      {"&Ucirc;", "\xC3\x9B"},
      {"&euro;&mdash;&rsquo;&hellip;&apos;", "\xE2\x82\xAC\xE2\x80\x94\xE2\x80\x99\xE2\x80\xA6'"},
      {"&#233;", "\xC3\xA9"},
      {"&#xE9;&#XE9;", "\xC3\xA9\xC3\xA9"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#0;", "?"},
      {"&#xD800;", "?"},
      {"&#99999999999999999999;", "?"},
      {"&#70000;", "\xF0\x91\x85\xB0"},  // Unicode is kept: a character beyond the BMP
      {"&bogus;", "?"},
      {"AT&T", "AT&T"},
      {"a & b", "a & b"},
      {"&copy 2026", "\xC2\xA9 2026"},
      {"x&#;y", "x&#;y"},
      {"&amp;lt;", "&lt;"},
      {"&lt&gt", "<>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    THtmlParser P(C.Text);
    // A single Next must return the whole text: a reference neither splits the token nor, when it
    // decodes to "<", opens a tag.
    P.Next();
    EXPECT_EQ(P.Data, C.Expected);
  }
}

TEST(HtmlParser, Colours) {
  struct Case {
    const char* Text;
    TColor Expected;
  };
  // TColor holds red in its lowest byte, so "#123456" becomes 0x563412. The "#" is optional, names
  // ignore case, and malformed or overlong digits give black.
  const Case Cases[] = {
      {"#FF0000", 0x0000FF}, {"ff0000", 0x0000FF}, {"#", clBlack},        {"#zz", clBlack},
      {"SiLvEr", 0xC0C0C0},  {"navy", 0x800000},   {"#123456", 0x563412}, {"#123456789", clBlack},
  };
  for (const auto& C : Cases) EXPECT_EQ(ParseHTMLColor(C.Text), C.Expected) << C.Text;
}

TEST(HtmlParser, FontSizesListKindsAndAlignment) {
  // Sizes beyond either end are clamped: 9 gives the largest, 36 points, and 0 the smallest, 8.
  EXPECT_EQ(HTMLSizeToPoints(9), 36);
  EXPECT_EQ(HTMLSizeToPoints(0), 8);
  EXPECT_EQ(PointsToHTMLSize(11), 3);
  // A point size between two steps goes up: 12 is still size 3, 13 is already 4.
  EXPECT_EQ(PointsToHTMLSize(12), 3);
  EXPECT_EQ(PointsToHTMLSize(13), 4);
  EXPECT_EQ(PointsToHTMLSize(40), 7);
  // The words ignore case, but single letters must not, since "a" and "A" are different kinds.
  const std::pair<const char*, int> Kinds[] = {{"DISC", 1}, {"circle", 2}, {"Square", 3}, {"1", 4}, {"a", 5},
                                               {"A", 6},    {"i", 7},      {"I", 8},      {"x", 0}};
  for (const auto& K : Kinds) EXPECT_EQ(ParseListKind(K.first, 0), K.second) << K.first;
  EXPECT_EQ(ParseAlign({"ALIGN=Right"}, 0), 1);
  EXPECT_EQ(ParseAlign({"align=justify"}, 2), 2);
  // The name matches in any case and the value starts after the first "=", so later ones belong to
  // it.
  EXPECT_EQ(GetAttr({"alt", "Src=a=b"}, "src"), "a=b");
  EXPECT_EQ(GetAttr({"alt"}, "alt"), "");
}

TEST(HtmlEncoding, PagesBecomeUtf8) {
  struct Case {
    std::string Page;
    unsigned Default;
    std::string Expected;
  };
  // A declared charset outranks the default, and an unknown one falls back to it. ISO-8859-1 is
  // read as Windows-1252, which is why byte 80 becomes the euro sign. The declaration itself stays
  // in the output unchanged, and zero bytes are dropped.
  const Case Cases[] = {
      {"<meta charset=\"windows-1251\"><p>\xcf\xf0", 1252, "<meta charset=\"windows-1251\"><p>\xD0\x9F\xD1\x80"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\x80", 0,
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\xE2\x82\xAC"},
      {"plain \xC3\xA9", 1251, "plain \xC3\xA9"},      // well-formed UTF-8 without a declaration
      {"plain \xE9", 1252, "plain \xC3\xA9"},          // else the default code page
      {"\xEF\xBB\xBFx\xC3\xA9", 1252, "x\xC3\xA9"},    // byte-order mark
      {std::string("\xFF\xFEh\0i\0", 6), 1252, "hi"},  // UTF-16LE
      {std::string("\xFE\xFF\0h\0i", 6), 1252, "hi"},  // UTF-16BE
      {std::string("a\0b", 3), 1252, "ab"},
      {"<meta charset=klingon>\xE9", 1252, "<meta charset=klingon>\xC3\xA9"},
  };
  for (const auto& C : Cases) EXPECT_EQ(HtmlPageToUtf8(C.Page, C.Default), C.Expected) << C.Page;
  EXPECT_EQ(HtmlCharsetToCodePage("cp1250"), 1250u);
  EXPECT_EQ(HtmlCharsetToCodePage("UTF8"), 65001u);
  // 0 means an unrecognised charset; a "windows-" prefix with a number is not enough.
  EXPECT_EQ(HtmlCharsetToCodePage("windows-99999"), 0u);
}

}  // namespace
}  // namespace quillamy
