// Both HTML writers: exact output of small documents, the output parts, anchors, spans,
// charsets, picture files beside the page, and hostile documents that must stay inert. The
// XHTML is checked by xmllint as XML, the classic output by xmllint's HTML parser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "platform/base/code_pages.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "test_rv_data.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::RunTool;
using quillamy::testing::TToolResult;

std::string Trim(std::string S) {
  while (!S.empty() && S.back() == '\n') S.pop_back();
  return S;
}

// A document whose hyperlink targets come from a table, as the application's handler gives them.
class THTMLData : public TTestRVData {
 public:
  using TTestRVData::TTestRVData;
  void DoWriteHyperlink(int Id, TCustomRVData*, int, TRVSaveFormat, std::string& Target, std::string& Extras) override {
    auto It = Targets.find(Id);
    if (It != Targets.end()) Target = It->second;
    if (Id == ExtrasId) Extras = "target=\"_blank\"";
  }
  void DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override {
    if (Hooks) HTMLCode = "[" + std::to_string(Area) + (CSSVersion ? "c" : "h") + "]";
  }
  void DoSaveParaToHTML(TCustomRVData*, int ItemNo, bool ParaStart, bool, std::string& HTMLCode) override {
    if (Hooks) HTMLCode = (ParaStart ? "{" : "}") + std::to_string(ItemNo);
  }
  bool DoSaveItemToFile(const std::string&, TCustomRVData*, int ItemNo, TRVSaveFormat Format, bool,
                        std::string& OutStr) override {
    if (!Hooks || Format != rvsfHTML || ItemNo != 1) return false;
    OutStr = "<own>";
    return true;
  }
  void DoHTMLSaveImage(TCustomRVData*, int ItemNo, const std::string&, TColor, std::string& Location,
                       bool& DoDefault) override {
    if (!Hooks) return;
    Location = "given" + std::to_string(ItemNo) + ".png";
    DoDefault = false;
  }
  std::map<int, std::string> Targets;
  int ExtrasId = -100;
  bool Hooks = false;
};

class HtmlWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quillamy_html_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = Dir.string() + "/";
  }
  void TearDown() override {
    std::error_code Ec;
    fs::permissions(Dir / "img1.jpg", fs::perms::owner_all, Ec);
    fs::remove_all(Dir, Ec);
  }

  std::string Classic(TRVSaveOptions Options, const std::string& Title = "T", TColor Color = clNone,
                      const TRVBackground* Back = nullptr) {
    TMemoryStream S;
    EXPECT_TRUE(Data.SaveHTMLToStream(S, Path, Title, "img", Options, Color, ImageSaveNo, 5, 6, 7, 8, Back, nullptr));
    return S.DataString();
  }
  std::string CSS(TRVSaveOptions Options, const std::string& Title = "T", const std::string& CPPrefix = "",
                  const std::string& ExternalCSS = "", const TRVBackground* Back = nullptr) {
    TMemoryStream S;
    TColor FileColor = clNone;
    EXPECT_TRUE(Data.SaveHTMLToStreamEx(S, Path, Title, "img", "", ExternalCSS, CPPrefix, Options, clNone, FileColor,
                                        ImageSaveNo, 5, 6, 7, 8, Back, nullptr));
    return S.DataString();
  }
  fs::path Write(const std::string& Name, const std::string& Text) {
    const fs::path F = Dir / Name;
    WriteFileAtomically(F, Text);
    return F;
  }
  // xmllint reads XHTML as XML (with the XHTML DTD's entities from the local catalogue).
  void ExpectWellFormedXML(const std::string& Text) {
    const fs::path F = Write("page.xhtml", Text);
    const TToolResult R = RunTool("xmllint --noout --nonet --loaddtd '" + F.string() + "'");
    EXPECT_EQ(R.Status, 0) << R.Output << Text;
    EXPECT_EQ(R.Output, "") << Text;
  }
  // xmllint's HTML parser: no errors (Strict) or no failure, and the answer of an XPath
  // expression.
  std::string HTMLXPath(const std::string& Text, const std::string& Expr, bool Strict = true) {
    const fs::path F = Write("page.html", Text);
    const TToolResult R = RunTool("xmllint --html --noout '" + F.string() + "'");
    EXPECT_EQ(R.Status, 0) << R.Output << Text;
    if (Strict) {
      EXPECT_EQ(R.Output, "") << Text;
    }
    const std::string Out = Trim(RunTool("xmllint --html --xpath '" + Expr + "' '" + F.string() + "'").Output);
    return Out.substr(Out.find_last_of('\n') + 1);
  }
  std::string XMLXPath(const std::string& Text, const std::string& Expr) {
    const fs::path F = Write("page.xhtml", Text);
    return Trim(RunTool("xmllint --nonet --loaddtd --xpath '" + Expr + "' '" + F.string() + "'").Output);
  }

  fs::path Dir;
  std::string Path;
  TRVStyle Style;
  THTMLData Data{&Style};
  int ImageSaveNo = 0;
};

// Two paragraphs: a heading run and a normal one, then a centred paragraph.
void AddSimpleDocument(TCustomRVData& D) {
  D.AddText("Hello", 1, 0);
  D.AddTextTag(" world", 0, -1, 0);
  D.AddText("x < y & z", 0, 1);
}

TEST_F(HtmlWriter, ClassicWholePage) {
  AddSimpleDocument(Data);
  EXPECT_EQ(Classic(0),
            "<html><head><title>T</title>\r\n"
            "</head>\r\n"
            "<body leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n"
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div><font color=\"#0000ff\"><b>Hello</b></font> world</div>\r\n"
            "<div align=center>x &lt; y &amp; z</div>\r\n"
            "</font>\r\n"
            "</body></html>\r\n");
}

TEST_F(HtmlWriter, CSSWholePageSharesSpansAndLeavesTheBodyDefaultBare) {
  Data.AddText("Hel", 1, 0);
  Data.AddTextTag("lo", 1, -1, 0);
  Data.AddTextTag(" world", 0, -1, 0);
  const std::string H = CSS(0);
  EXPECT_EQ(H.substr(0, H.find("<style")),
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
            "<html><head><title>T</title>\r\n");
  EXPECT_NE(H.find("body {\r\n  margin: 6px 7px 8px 5px;\r\n}\r\n"), std::string::npos) << H;
  EXPECT_NE(H.find("span.rvts1"), std::string::npos);
  const std::string Body = H.substr(H.find("<body>"));
  EXPECT_EQ(Body, "<body>\r\n\r\n<p><span class=rvts1>Hello</span> world</p>\r\n\r\n</body></html>\r\n");
}

TEST_F(HtmlWriter, OnlyTheRequestedPartsAreWritten) {
  AddSimpleDocument(Data);
  struct TCase {
    TRVSaveOptions Options;
    bool Head, Body, End;
  };
  const TCase Cases[] = {{0, true, true, true},
                         {rvsoFirstOnly, true, false, false},
                         {rvsoMiddleOnly, false, true, false},
                         {rvsoLastOnly, false, false, true}};
  for (const TCase& C : Cases) {
    for (bool UseCSS : {false, true}) {
      const std::string H = UseCSS ? CSS(C.Options) : Classic(C.Options);
      SCOPED_TRACE(H);
      EXPECT_EQ(H.find("<html") != std::string::npos, C.Head);
      EXPECT_EQ(H.find("Hello") != std::string::npos, C.Body);
      EXPECT_EQ(H.find("</body></html>") != std::string::npos, C.End);
    }
  }
}

TEST_F(HtmlWriter, EmptyParagraphIsABreakClosedInXHTML) {
  Data.AddText("a", 0, 0);
  Data.AddText("", 0, 0);
  Data.AddText("b", 0, 0);
  EXPECT_NE(Classic(rvsoMiddleOnly).find("<div><br></div>"), std::string::npos);
  const std::string X = CSS(rvsoXHTML);
  EXPECT_NE(X.find("<p><br /></p>"), std::string::npos) << X;
  ExpectWellFormedXML(X);
}

TEST_F(HtmlWriter, AnchorsAreNumberedOrNamed) {
  Data.AddCheckpoint("first", false, 0);
  Data.AddText("a", 0, 0);
  Data.AddText("b", 0, 0);
  Data.AddCheckpoint("", false, 0);
  Data.AddText("c", 0, 0);
  Data.AddCheckpoint("end", false, 0);
  const std::string C = Classic(rvsoMiddleOnly);
  EXPECT_NE(C.find("<div>\r\n<a name=ViruZoviCheckpoint0></a>\r\na</div>"), std::string::npos) << C;
  EXPECT_NE(C.find("<a name=ViruZoviCheckpoint1></a>\r\nc"), std::string::npos) << C;
  EXPECT_NE(C.find("</font>\r\n<a name=ViruZoviCheckpoint2></a>\r\n"), std::string::npos) << C;
  const std::string N = CSS(rvsoMiddleOnly | rvsoUseCheckpointsNames, "T", "cp");
  EXPECT_NE(N.find("<p><a name=\"first\"></a>\r\na</p>"), std::string::npos) << N;
  EXPECT_NE(N.find("<a name=cp1></a>\r\nc"), std::string::npos) << N;
  EXPECT_NE(N.find("<a name=\"end\"></a>"), std::string::npos) << N;
}

TEST_F(HtmlWriter, CharsetsAndEncodings) {
  Style.TextStyles().Items(0)->Charset = RUSSIAN_CHARSET;
  Data.AddText("\xcf\xf0\xe8", 0, 0);  // "При" in 1251
  Style.TextStyles().Items(1)->Unicode = true;
  Data.AddUnicodeTextTag(std::string("\x3b\x04\x20\x00", 4), 1, 0, 0);  // "л " as raw UTF-16
  const std::string C = Classic(0);
  EXPECT_NE(C.find("charset=Windows-1251\">"), std::string::npos);
  EXPECT_NE(C.find("\xcf\xf0\xe8"), std::string::npos);
  EXPECT_NE(C.find("&#1083;&nbsp;"), std::string::npos) << C;
  const std::string U = CSS(rvsoUTF8 | rvsoXHTML);
  EXPECT_EQ(U.substr(0, U.find('\r')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_NE(U.find("\xd0\x9f\xd1\x80\xd0\xb8"), std::string::npos);
  EXPECT_NE(U.find("\xd0\xbb&nbsp;"), std::string::npos);
  ExpectWellFormedXML(U);
  // ANSI text style 0 without UTF-8: no charset at all, except that XML must name its
  // encoding (it would be read as UTF-8).
  Style.TextStyles().Items(0)->Charset = ANSI_CHARSET;
  EXPECT_EQ(CSS(0).find("charset="), std::string::npos);
  EXPECT_EQ(Classic(0).find("charset="), std::string::npos);
  Data.AddText("caf\xe9", 0, 0);
  const std::string A = CSS(rvsoXHTML);
  EXPECT_EQ(A.substr(0, A.find('\r')), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
  ExpectWellFormedXML(A);
  EXPECT_EQ(XMLXPath(A, "string(//*[local-name()=\"p\"][last()])"), "caf\xc3\xa9");
}

// A Unicode document in an 8-bit page: every character outside the code page is one reference,
// a character outside the Basic Multilingual Plane included, and xmllint reads the text back.
TEST_F(HtmlWriter, UnicodeTextInAn8BitXHTMLPage) {
  Style.TextStyles().Items(1)->Unicode = true;
  const std::u16string Text = u"Caf\u00e9 \u0416 \u65e5 \U0001D11E & \U0001F600";
  Data.AddUnicodeTextTag(Utf16ToRawLE(Text), 1, 0, 0);
  for (TRVSaveOptions Options : {TRVSaveOptions(rvsoXHTML), TRVSaveOptions(rvsoXHTML | rvsoInlineCSS)}) {
    const std::string A = CSS(Options);
    EXPECT_NE(A.find("&#119070; &amp; &#128512;"), std::string::npos) << A;
    EXPECT_EQ(A.find("&#55348;"), std::string::npos) << A;
    ExpectWellFormedXML(A);
    EXPECT_EQ(XMLXPath(A, "string(//*[local-name()=\"p\"][last()])"), Utf16ToUtf8(Text));
  }
}

TEST_F(HtmlWriter, ImageFilesAreNumberedBesideThePage) {
  TRVBackground Back(false);
  auto Bmp = std::make_unique<TBitmap>(4, 3);
  Back.Image = std::move(Bmp);
  Back.Style = bsTiled;
  Data.AddText("a", 0, 0);
  Write("img1.jpg", "old");
  EXPECT_NE(Classic(0, "T", clNone, &Back).find("<body background=\"img2.jpg\" bgproperties=fixed "),
            std::string::npos);
  EXPECT_EQ(ImageSaveNo, 2);
  ImageSaveNo = 0;
  const std::string Over = CSS(rvsoOverrideImages, "T", "", "", &Back);
  EXPECT_NE(Over.find("  background-image: url(\"img1.jpg\");\r\n  background-repeat: repeat;\r\n"
                      "  background-attachment: fixed;\r\n}"),
            std::string::npos)
      << Over;
  // A read-only file is never replaced.
  fs::permissions(Dir / "img1.jpg", fs::perms::owner_read);
  ImageSaveNo = 0;
  EXPECT_NE(CSS(rvsoOverrideImages, "T", "", "", &Back).find("url(\"img2.jpg\")"), std::string::npos);
  // The files are JPEG pictures another decoder reads.
  const TToolResult R = RunTool("djpeg -pnm '" + (Dir / "img2.jpg").string() + "' | head -c 2");
  EXPECT_EQ(R.Output, "P6");
}

TEST_F(HtmlWriter, TransparentMetafileBecomesJPEGOnWhite) {
  TMetafile Meta;
  Meta.SetWidth(20);
  Meta.SetHeight(20);
  {
    TMetafileCanvas C(Meta, TDeviceCaps::ForResolution(96, 20, 20));
    C.Brush().SetColor(clRed);
    C.FillRect(Rect(8, 8, 12, 12));
  }
  const std::string Loc = Data.SaveImage(rvsfHTML, "pic", Path, ImageSaveNo, false, clNone, &Meta);
  EXPECT_EQ(Loc, "pic1.jpg");
  TJPEGImage J;
  TFileStream F(Dir / "pic1.jpg", fmOpenRead);
  J.LoadFromStream(F);
  const TPixelBuffer& P = J.Pixels();
  const TColorRef Corner = P.GetPixel(0, 0);
  EXPECT_GE(GetRValue(Corner), 240);
  EXPECT_GE(GetGValue(Corner), 240);
  EXPECT_GE(GetBValue(Corner), 240);
  fs::create_directory(Dir / "sub");
  EXPECT_EQ(Data.SaveImage(rvsfRTF, "sub/pic", Path, ImageSaveNo, false, clNone, &Meta), "sub/pic2.bmp");
  EXPECT_TRUE(fs::exists(Dir / "sub" / "pic2.bmp"));
}

// Document content must never become markup: link targets, titles, checkpoint names, style
// names, hints and file names are all escaped.
TEST_F(HtmlWriter, HostileDocumentIsInert) {
  Style.TextStyles().Items(4)->SetStyleName("*/</style><script>alert(1)</script>");
  Style.TextStyles().Items(4)->FontName = "Ar&ial</style>";
  Style.ParaStyles().Items(0)->SetStyleName("p */ </style>&amp");
  Data.AddCheckpoint("\"><script>alert(2)</script>", false, 0);
  Data.AddText("click", 4, 0);
  Data.Targets[0] = "\"><script>alert(3)</script>";
  Data.AddText("<script>alert(4)</script>", 0, 0);
  Data.GetItem(1)->Hint = "\"><script>alert(5)</script>";
  // Control characters have no place in XML: they are dropped from XHTML.
  Data.AddText("bell\x07", 0, 0);
  Style.TextStyles().Items(1)->Unicode = true;
  Data.AddUnicodeTextTag(std::string("\x01\x00x\x00", 4), 1, 0, 0);
  const std::string Title = "</title><script>alert(6)</script>";
  const TRVSaveOptions Names = rvsoUseCheckpointsNames;
  for (TRVSaveOptions O : {TRVSaveOptions{0}, TRVSaveOptions{rvsoUTF8}}) {
    const std::string C = Classic(O | Names, Title);
    EXPECT_EQ(C.find("<script"), std::string::npos) << C;
    EXPECT_EQ(HTMLXPath(C, "count(//script)"), "0");
    EXPECT_EQ(HTMLXPath(C, "string(//title)"), Title);
    EXPECT_EQ(HTMLXPath(C, "string(//a/@href)"), Data.Targets[0]);
    const std::string X = CSS(O | Names | rvsoXHTML, Title, "", "a\"b<c>.css");
    EXPECT_EQ(X.find("<script"), std::string::npos) << X;
    ExpectWellFormedXML(X);
    EXPECT_EQ(XMLXPath(X, "count(//*[local-name()=\"script\"])"), "0");
    EXPECT_EQ(XMLXPath(X, "string(//*[local-name()=\"title\"])"), Title);
    const std::string H = CSS(O | Names, Title);
    EXPECT_EQ(H.find("<script"), std::string::npos) << H;
    EXPECT_EQ(H.find("</style>"), H.rfind("</style>")) << H;
  }
}

TEST_F(HtmlWriter, HyperlinksCarryTargetsExtrasAndClasses) {
  Data.AddText("go", 4, 0);
  Data.AddTextTag(" there", 0, -1, 0);
  Data.Targets[0] = "http://example.com/?a=1&b=2";
  Data.ExtrasId = 0;
  EXPECT_NE(Classic(rvsoMiddleOnly)
                .find("<a href=\"http://example.com/?a=1&amp;b=2\" target=\"_blank\"><font color=\"#008000\"><u>go</u>"
                      "</font></a> there"),
            std::string::npos)
      << Classic(rvsoMiddleOnly);
  const std::string X = CSS(rvsoMiddleOnly | rvsoXHTML);
  EXPECT_NE(X.find("<p><a class=\"rvts4\" href=\"http://example.com/?a=1&amp;b=2\" target=\"_blank\">go</a> there</p>"),
            std::string::npos)
      << X;
  // UTF-8: the target is converted once, the inline style (already UTF-8) is left alone.
  Style.TextStyles().Items(4)->FontName = "Caf\xe9";
  Data.Targets[0] = "http://example.com/\xe9";
  const std::string U = CSS(rvsoMiddleOnly | rvsoUTF8 | rvsoInlineCSS);
  EXPECT_NE(U.find("'Caf\xc3\xa9'"), std::string::npos) << U;
  EXPECT_NE(U.find("href=\"http://example.com/\xc3\xa9\""), std::string::npos) << U;
  // No target and no extras: no link at all.
  Data.Targets.clear();
  Data.ExtrasId = -100;
  EXPECT_EQ(Classic(rvsoMiddleOnly).find("<a"), std::string::npos);
}

TEST_F(HtmlWriter, InlineCSSAndPageBreaks) {
  Data.AddText("a", 1, 0);
  Data.AddText("b", 0, 1);
  Data.SetPageBreakBefore(1, true);
  const std::string I = CSS(rvsoInlineCSS | rvsoMiddleOnly);
  EXPECT_EQ(I.find("class="), std::string::npos) << I;
  EXPECT_NE(I.find("<span style=\""), std::string::npos) << I;
  EXPECT_NE(I.find("page-break-before: always;\"><span"), std::string::npos) << I;
  const std::string C = CSS(rvsoMiddleOnly);
  EXPECT_NE(C.find("<p class=rvps1 style=\"page-break-before: always;\">b</p>"), std::string::npos) << C;
  EXPECT_NE(Classic(rvsoMiddleOnly | rvsoForceNonTextCSS | rvsoDefault0Style)
                .find("<div align=center style=\"page-break-before: always;\">b</div>"),
            std::string::npos);
}

TEST_F(HtmlWriter, BreaksAndHooks) {
  Data.AddText("a", 0, 0);
  Data.AddBreak();
  Data.AddText("b", 0, 0);
  const std::string C = Classic(rvsoMiddleOnly | rvsoDefault0Style);
  EXPECT_EQ(C, "<div>a</div>\r\n<hr noshade size=1 >\r\n<div>b</div>\r\n") << C;
  const std::string X = CSS(rvsoMiddleOnly | rvsoXHTML);
  EXPECT_NE(X.find("<hr noshade=\"noshade\" size=\"1\"  />"), std::string::npos) << X;
  ExpectWellFormedXML(CSS(rvsoXHTML));
}

// A numbered list of three items, the third with a nested bulleted item, then a plain paragraph.
void AddListDocument(TRVStyle& Style, TCustomRVData& D) {
  TRVListInfo& L = *Style.ListStyles().Add();
  TRVListLevel& Top = *L.Levels().Add();
  Top.ListType = rvlstDecimal;
  Top.FormatString = "%0:s.";
  TRVListLevel& Sub = *L.Levels().Add();
  Sub.ListType = rvlstBullet;
  Sub.FormatString = "\xB7";
  for (int Level : {0, 0, 0, 1}) {
    D.SetListMarker(D.GetItemCount(), 0, Level, 1, 0, false);
    D.AddText("item", 0, -1);
  }
  D.AddText("after", 0, 0);
}

TEST_F(HtmlWriter, NumberedListsCountInValueAttributes) {
  AddListDocument(Style, Data);
  const std::string C = Classic(rvsoMiddleOnly | rvsoDefault0Style);
  EXPECT_EQ(C,
            "<ol>\r\n<li value=1>item</li>\r\n<li value=2>item</li>\r\n<li value=3>item<ul>\r\n"
            "<li>item</li>\r\n</ul>\r\n</li>\r\n</ol>\r\n<div>after</div>\r\n");
  // The nested list is inside the item it follows, where strict readers want it: the parser
  // finds the three items, the third holding the list.
  EXPECT_EQ(HTMLXPath(Classic(0), "count(//ol/li)", false), "3");
  EXPECT_EQ(HTMLXPath(Classic(0), "count(//ol/li[3]/ul/li)", false), "1");
  const std::string X = CSS(rvsoXHTML);
  EXPECT_NE(X.find("<li value=\"1\">item</li>\r\n<li value=\"2\">item</li>\r\n<li value=\"3\">item<ul"),
            std::string::npos)
      << X;
  ExpectWellFormedXML(X);
  EXPECT_EQ(XMLXPath(X, "count(//*[local-name()=\"li\"])"), "4");
  // Markers as text: paragraphs with the level's indents, no lists.
  const std::string T = CSS(rvsoMiddleOnly | rvsoMarkersAsText | rvsoXHTML);
  EXPECT_EQ(T.find("<ol"), std::string::npos) << T;
  EXPECT_NE(T.find("<p style=\""), std::string::npos) << T;
  ExpectWellFormedXML(CSS(rvsoMarkersAsText | rvsoXHTML));
}

TEST_F(HtmlWriter, ListItemsGetOneStyleAttribute) {
  AddListDocument(Style, Data);
  Style.ParaStyles().Items(0)->LeftIndent = 20;
  Data.SetPageBreakBefore(0, true);
  const std::string X = CSS(rvsoXHTML | rvsoNoDefCSSStyle);
  EXPECT_NE(X.find("<li value=\"1\" class=\"rvps0\" style=\"page-break-before: always; {"), std::string::npos) << X;
  ExpectWellFormedXML(X);
  ExpectWellFormedXML(CSS(rvsoXHTML | rvsoInlineCSS));
}

// The application's code lands in the head, the body tag, after it, at the end, around
// paragraphs; it may write an item itself and place the background picture.
TEST_F(HtmlWriter, ApplicationHooks) {
  Data.Hooks = true;
  Data.AddText("a", 0, 0);
  Data.AddText("b", 0, 0);
  TRVBackground Back(false);
  Back.Image = std::make_unique<TBitmap>(2, 2);
  Back.Style = bsCentered;
  const std::string C = Classic(rvsoDefault0Style, "T", clNone, &Back);
  EXPECT_EQ(
      C,
      "<html><head><title>T</title>\r\n[0h]</head>\r\n<body background=\"given-1.png\" bgproperties=fixed [1h]"
      " leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n[2h]{0<div>a</div>\r\n}1{1<div><own></div>\r\n}2"
      "[3h]</body></html>\r\n");
  const std::string X = CSS(rvsoXHTML, "T", "", "", &Back);
  EXPECT_NE(X.find("  background-image: url(\"given-1.png\");\r\n  background-repeat: no-repeat;\r\n"
                   "  background-attachment: fixed;\r\n  background-position: center center;\r\n}"),
            std::string::npos)
      << X;
  EXPECT_NE(X.find("[0c]</head>\r\n<body [1c]>\r\n[2c]\r\n{0<p>a</p>\r\n}1{1<p><own></p>\r\n}2\r\n[3c]</body></html>"),
            std::string::npos)
      << X;
  EXPECT_EQ(ImageSaveNo, 0);
}

TEST_F(HtmlWriter, SymbolFontBecomesEntitiesInTheCSSWriter) {
  Style.TextStyles().Items(3)->FontName = "Symbol";
  Data.AddText("ab", 3, 0);
  EXPECT_NE(CSS(rvsoMiddleOnly).find("&alpha;&beta;"), std::string::npos);
  EXPECT_NE(Classic(rvsoMiddleOnly).find(">ab<"), std::string::npos);
}

TEST_F(HtmlWriter, NoStyleSheetWritesNothing) {
  THTMLData Bare;
  TMemoryStream S;
  int No = 0;
  TColor FC = clNone;
  EXPECT_FALSE(Bare.SaveHTMLToStream(S, "", "", "", 0, clNone, No, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_FALSE(Bare.SaveHTMLToStreamEx(S, "", "", "", "", "", "", 0, clNone, FC, No, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(S.GetSize(), 0);
}

TEST_F(HtmlWriter, FileWrappersWriteAndReportFailure) {
  AddSimpleDocument(Data);
  int No = 0;
  TColor FC = clNone;
  EXPECT_TRUE(Data.SaveHTML(Dir / "page.html", "T", "img", 0, clNone, No, 0, 0, 0, 0, nullptr));
  EXPECT_TRUE(
      Data.SaveHTMLEx(Dir / "css.html", "T", "img", "", "", "", rvsoUTF8, clYellow, FC, No, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(FC, clYellow);
  EXPECT_TRUE(fs::exists(Dir / "page.html"));
  EXPECT_FALSE(Data.SaveHTML(Dir / "missing" / "page.html", "T", "img", 0, clNone, No, 0, 0, 0, 0, nullptr));
  EXPECT_NE(Data.GetLastFileError().find("missing"), std::string::npos) << Data.GetLastFileError();
}

// An item whose output fails half-way (a picture too large to rasterise, say).
class TFailingData : public THTMLData {
 public:
  using THTMLData::THTMLData;
  bool DoSaveItemToFile(const std::string&, TCustomRVData*, int ItemNo, TRVSaveFormat, bool, std::string&) override {
    if (ItemNo == 1) throw std::runtime_error("picture too large to draw");
    return false;
  }
};

// Every file writer replaces a file only when it wrote the whole document, and says why not.
TEST_F(HtmlWriter, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
  TFailingData D(&Style);
  AddSimpleDocument(D);
  int No = 0;
  TColor FC = clNone;
  const std::pair<const char*, std::function<bool(const fs::path&)>> Writers[] = {
      {"classic.html", [&](const fs::path& F) { return D.SaveHTML(F, "T", "img", 0, clNone, No, 0, 0, 0, 0, nullptr); }},
      {"css.html",
       [&](const fs::path& F) {
         return D.SaveHTMLEx(F, "T", "img", "", "", "", rvsoXHTML, clNone, FC, No, 0, 0, 0, 0, nullptr);
       }},
      {"text.txt", [&](const fs::path& F) { return D.SaveText(F, 80, false); }},
      {"doc.rtf", [&](const fs::path& F) { return D.SaveRTF(F, false, clWindow, nullptr); }},
  };
  for (const auto& [Name, Save] : Writers) {
    const fs::path F = Write(Name, "previous");
    EXPECT_FALSE(Save(F)) << Name;
    EXPECT_EQ(ReadFileBytes(F), "previous") << Name;
    EXPECT_EQ(D.GetLastFileError(), "picture too large to draw") << Name;
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << Name << ": a file left behind";
    fs::remove(F);
  }
}

}  // namespace
}  // namespace quillamy::test
