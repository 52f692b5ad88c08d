// Both HTML writers: exact output of small documents, the output parts, anchors, spans,
// charsets, picture files beside the page, and hostile documents that must stay inert. The
// XHTML is checked by xmllint as XML, the classic output by xmllint's HTML parser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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
#include "model/rv_graphic_item.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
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
#include "tests/support/swallowed_capture.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::RunTool;
using quillamy::testing::TToolResult;

// The tools end their output with a line break, which would otherwise spoil a comparison with the
// bare answer.
std::string Trim(std::string S) {
  while (!S.empty() && S.back() == '\n') S.pop_back();
  return S;
}

// A document whose hyperlink targets come from a table, as the application's handler gives them.
class THTMLData : public TTestRVData {
 public:
  using TTestRVData::TTestRVData;
  // A link without an entry in Targets keeps the target it came with. The extras are built from up
  // to two pieces, the fixed target attribute for ExtrasId and the item's hint, with a blank
  // between them only when both are there.
  void DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat, std::string& Target,
                        std::string& Extras) override {
    auto It = Targets.find(Id);
    if (It != Targets.end()) Target = It->second;
    if (Id == ExtrasId) Extras = "target=\"_blank\"";
    // A link's hint goes with it, as the application's handler gives it.
    std::string Hint;
    if (RVData->GetItemExtraStrProperty(ItemNo, rvspHint, Hint) && !Hint.empty())
      Extras += (Extras.empty() ? "" : " ") + FormatHintAttribute(1, Hint);
  }
  // Writes a mark made of the area number and a letter, c for the CSS writer and h for the classic
  // one, so that the expected text in ApplicationHooks shows where each piece lands and which
  // writer asked for it.
  void DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override {
    if (Hooks) HTMLCode = "[" + std::to_string(Area) + (CSSVersion ? "c" : "h") + "]";
  }
  // An opening brace marks the call before a paragraph and a closing one the call after it, each
  // followed by the item number received.
  void DoSaveParaToHTML(TCustomRVData*, int ItemNo, bool ParaStart, bool, std::string& HTMLCode) override {
    if (Hooks) HTMLCode = (ParaStart ? "{" : "}") + std::to_string(ItemNo);
  }
  // Takes over item 1 in HTML output only. Returning false leaves an item to the writer.
  bool DoSaveItemToFile(const std::string&, TCustomRVData*, int ItemNo, TRVSaveFormat Format, bool,
                        std::string& OutStr) override {
    if (!Hooks || Format != rvsfHTML || ItemNo != 1) return false;
    OutStr = "<own>";
    return true;
  }
  // The item number goes into the name, which makes the caller visible: the background picture
  // comes with item number -1 and so becomes given-1.png.
  void DoHTMLSaveImage(TCustomRVData*, int ItemNo, const std::string&, TColor, std::string& Location,
                       bool& DoDefault) override {
    if (!Hooks) return;
    Location = "given" + std::to_string(ItemNo) + ".png";
    DoDefault = false;
  }
  std::map<int, std::string> Targets;
  // Link numbers in these tests start at 0, so -100 matches no link and adds no extras until a
  // test sets another value.
  int ExtrasId = -100;
  bool Hooks = false;
};

// The page from Start ("<body", "<style") to its end; empty when Start is not there.
std::string From(const std::string& Page, const std::string& Start) {
  const size_t P = Page.find(Start);
  return P == std::string::npos ? std::string() : Page.substr(P);
}

class HtmlWriter : public ::testing::Test {
 protected:
  // The process id and the test name make the folder unique, so tests running at the same time do
  // not see each other's numbered picture files. Path ends in a slash because picture names are
  // appended to it directly.
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quillamy_html_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = Dir.string() + "/";
  }
  void TearDown() override {
    std::error_code Ec;
    // One test makes img1.jpg read-only, so its permissions are restored before the folder is
    // removed. The error code overloads keep a missing file, the usual case, from throwing.
    fs::permissions(Dir / "img1.jpg", fs::perms::owner_all, Ec);
    fs::remove_all(Dir, Ec);
  }

  // The margins 5, 6, 7 and 8 are left, top, right and bottom; being all different, they show up
  // any mix-up. ImageSaveNo belongs to the fixture and carries on from one call to the next, so a
  // test that wants numbering to start again has to reset it.
  std::string Classic(TRVSaveOptions Options, const std::string& Title = "T", TColor Color = clNone,
                      const TRVBackground* Back = nullptr) {
    TMemoryStream S;
    EXPECT_TRUE(Data.SaveHTMLToStream(S, Path, Title, "img", Options, Color, ImageSaveNo, 5, 6, 7, 8, Back, nullptr));
    return S.DataString();
  }
  // Takes the same margins as Classic, but a CSS margin lists top, right, bottom and left, so they
  // appear in the page as 6px 7px 8px 5px.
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
    // Without the DTD, entities such as &nbsp; would be undefined in XML and count as errors.
    // --nonet keeps the tool from fetching it over the network. A warning fails the check as well,
    // since the output must be empty.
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
    // The expression is put between single quotes for the shell, so the expressions passed in may
    // use only double quotes.
    const std::string Out = Trim(RunTool("xmllint --html --xpath '" + Expr + "' '" + F.string() + "'").Output);
    // Parser messages may come before the answer, so just the last line is returned. When there is
    // a single line, nothing is found, npos + 1 wraps to 0 and the whole text is returned. An
    // answer that spans several lines would be cut to its last one.
    return Out.substr(Out.find_last_of('\n') + 1);
  }
  std::string XMLXPath(const std::string& Text, const std::string& Expr) {
    const fs::path F = Write("page.xhtml", Text);
    return Trim(RunTool("xmllint --nonet --loaddtd --xpath '" + Expr + "' '" + F.string() + "'").Output);
  }

  fs::path Dir;
  std::string Path;
  TRVStyle Style;
  // Declared after Style because it is constructed with a pointer to it; members are initialised
  // in the order of their declaration, and Data is destroyed first.
  THTMLData Data{&Style};
  int ImageSaveNo = 0;
};

// Two paragraphs: a heading run and a normal one, then a centred paragraph.
void AddSimpleDocument(TCustomRVData& D) {
  D.AddText("Hello", 1, 0);
  // A paragraph number of -1 continues the current paragraph, so this run follows "Hello" on the
  // same line. A number of 0 or more starts a new paragraph with that style.
  D.AddTextTag(" world", 0, -1, 0);
  D.AddText("x < y & z", 0, 1);
}

// Text style 0 becomes one font element around the whole body, and other styles write just what
// differs from it: the heading adds its colour and bold but repeats neither size nor face.
// Paragraph alignment is an attribute, and the default left one is left out.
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
  // Two neighbouring runs in style 1 must share one span, so "Hel" and "lo" come out as a single
  // word. The run in style 0 gets no span, because the body rule already describes it.
  Data.AddText("Hel", 1, 0);
  Data.AddTextTag("lo", 1, -1, 0);
  Data.AddTextTag(" world", 0, -1, 0);
  const std::string H = CSS(0);
  EXPECT_EQ(H.substr(0, H.find("<style")),
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
            "<html><head><title>T</title>\r\n");
  // Every text and paragraph style gets its rule; the default paragraph is bare.
  EXPECT_EQ(From(H, "<style"),
            "<style type=\"text/css\"><!--\r\n"
            "body {\r\n"
            "  margin: 6px 7px 8px 5px;\r\n"
            "}\r\n"
            "/* ========== Text Styles ========== */\r\n"
            "hr { color: #000000}\r\n"
            "body, table /* Normal text */\r\n"
            "{\r\n"
            " font-size: 10pt;\r\n"
            " font-family: 'Arial';\r\n"
            " font-style: normal;\r\n"
            " font-weight: normal;\r\n"
            " color: #000000;\r\n"
            " text-decoration: none;\r\n"
            "}\r\n"
            "span.rvts1 /* Heading */\r\n"
            "{\r\n"
            " font-weight: bold;\r\n"
            " color: #0000ff;\r\n"
            "}\r\n"
            "span.rvts2 /* Subheading */\r\n"
            "{\r\n"
            " font-weight: bold;\r\n"
            " color: #000080;\r\n"
            "}\r\n"
            "span.rvts3 /* Keywords */\r\n"
            "{\r\n"
            " font-style: italic;\r\n"
            " color: #800000;\r\n"
            "}\r\n"
            "a.rvts4, span.rvts4 /* Jump 1 */\r\n"
            "{\r\n"
            " color: #008000;\r\n"
            " text-decoration: underline;\r\n"
            "}\r\n"
            "a.rvts5, span.rvts5 /* Jump 2 */\r\n"
            "{\r\n"
            " color: #008000;\r\n"
            " text-decoration: underline;\r\n"
            "}\r\n"
            "/* ========== Para Styles ========== */\r\n"
            "p,ul,ol /* Paragraph Style */\r\n"
            "{\r\n"
            " text-align: left;\r\n"
            " text-indent: 0px;\r\n"
            " padding: 0px 0px 0px 0px;\r\n"
            " margin: 0px 0px 0px 0px;\r\n"
            "}\r\n"
            ".rvps1 /* Centered */\r\n"
            "{\r\n"
            " text-align: center;\r\n"
            "}\r\n"
            "--></style>\r\n"
            "</head>\r\n"
            "<body>\r\n"
            "\r\n"
            "<p><span class=rvts1>Hello</span> world</p>\r\n"
            "\r\n"
            "</body></html>\r\n");
}

TEST_F(HtmlWriter, OnlyTheRequestedPartsAreWritten) {
  AddSimpleDocument(Data);
  struct TCase {
    TRVSaveOptions Options;
    bool Head, Body, End;
  };
  // With none of the three part options the whole page is written. Each option alone gives exactly
  // one part, so the pieces of several documents can be put together into one page.
  const TCase Cases[] = {{0, true, true, true},
                         {rvsoFirstOnly, true, false, false},
                         {rvsoMiddleOnly, false, true, false},
                         {rvsoLastOnly, false, false, true}};
  for (const TCase& C : Cases) {
    for (bool UseCSS : {false, true}) {
      const std::string H = UseCSS ? CSS(C.Options) : Classic(C.Options);
      // The page itself is the trace text, so a failed check prints the output it looked at.
      SCOPED_TRACE(H);
      EXPECT_EQ(H.find("<html") != std::string::npos, C.Head);
      EXPECT_EQ(H.find("Hello") != std::string::npos, C.Body);
      EXPECT_EQ(H.find("</body></html>") != std::string::npos, C.End);
    }
  }
}

TEST_F(HtmlWriter, EmptyParagraphIsABreakClosedInXHTML) {
  Data.AddText("a", 0, 0);
  // An element with nothing in it would take up no height in a browser, so the empty paragraph
  // gets a line break to keep its line.
  Data.AddText("", 0, 0);
  Data.AddText("b", 0, 0);
  EXPECT_EQ(Classic(rvsoMiddleOnly),
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div>a</div>\r\n"
            "<div><br></div>\r\n"
            "<div>b</div>\r\n"
            "</font>\r\n");
  const std::string X = CSS(rvsoXHTML);
  EXPECT_EQ(From(X, "<body"),
            "<body>\r\n"
            "\r\n"
            "<p>a</p>\r\n"
            "<p><br /></p>\r\n"
            "<p>b</p>\r\n"
            "\r\n"
            "</body></html>\r\n");
  ExpectWellFormedXML(X);
}

TEST_F(HtmlWriter, AnchorsAreNumberedOrNamed) {
  // A checkpoint belongs to whatever is added next, so its anchor comes out inside the following
  // paragraph. The last one has nothing after it and is written after the text.
  Data.AddCheckpoint("first", false, 0);
  Data.AddText("a", 0, 0);
  Data.AddText("b", 0, 0);
  Data.AddCheckpoint("", false, 0);
  Data.AddText("c", 0, 0);
  Data.AddCheckpoint("end", false, 0);
  EXPECT_EQ(Classic(rvsoMiddleOnly),
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div>\r\n"
            "<a name=ViruZoviCheckpoint0></a>\r\n"
            "a</div>\r\n"
            "<div>b</div>\r\n"
            "<div>\r\n"
            "<a name=ViruZoviCheckpoint1></a>\r\n"
            "c</div>\r\n"
            "</font>\r\n"
            "<a name=ViruZoviCheckpoint2></a>\r\n");
  // With names requested, a named checkpoint uses its own name in quotes. The unnamed one falls
  // back to the given prefix and its number, and as the count includes the named ones before it,
  // the second checkpoint is cp1 and not cp0.
  EXPECT_EQ(CSS(rvsoMiddleOnly | rvsoUseCheckpointsNames, "T", "cp"),
            "\r\n"
            "<p><a name=\"first\"></a>\r\n"
            "a</p>\r\n"
            "<p>b</p>\r\n"
            "<p><a name=cp1></a>\r\n"
            "c</p>\r\n"
            "<a name=\"end\"></a>\r\n");
}

TEST_F(HtmlWriter, CharsetsAndEncodings) {
  Style.TextStyles().Items(0)->Charset = RUSSIAN_CHARSET;
  Data.AddText("\xcf\xf0\xe8", 0, 0);  // "При" in 1251
  Style.TextStyles().Items(1)->Unicode = true;
  // The length is given because the string contains a zero byte. The bytes are in low, high order:
  // 3B 04 is U+043B, decimal 1083, and 20 00 is a blank, which ends the run and is therefore
  // written as &nbsp;.
  Data.AddUnicodeTextTag(std::string("\x3b\x04\x20\x00", 4), 1, 0, 0);  // "л " as raw UTF-16
  // The page takes its charset from text style 0, and text in that charset goes out byte for byte.
  // Unicode text is written as numeric references even when, as here, the page's code page has the
  // letter.
  EXPECT_EQ(Classic(0),
            "<html><head><title>T</title>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\">\r\n"
            "</head>\r\n"
            "<body leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n"
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div>\xcf\xf0\xe8</div>\r\n"
            "<div><font color=\"#0000ff\"><b>&#1083;&nbsp;</b></font></div>\r\n"
            "</font>\r\n"
            "</body></html>\r\n");
  // With UTF-8 both runs are converted to real characters, whichever way the document holds them,
  // and no reference is needed for the Cyrillic letters.
  const std::string U = CSS(rvsoUTF8 | rvsoXHTML);
  EXPECT_EQ(U.substr(0, U.find('\r')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(From(U, "<body"),
            "<body>\r\n"
            "\r\n"
            "<p>\xd0\x9f\xd1\x80\xd0\xb8</p>\r\n"
            "<p><span class=\"rvts1\">\xd0\xbb&nbsp;</span></p>\r\n"
            "\r\n"
            "</body></html>\r\n");
  ExpectWellFormedXML(U);
  // ANSI text style 0 without UTF-8: no charset at all, except that XML must name its
  // encoding (it would be read as UTF-8).
  Style.TextStyles().Items(0)->Charset = ANSI_CHARSET;
  EXPECT_EQ(CSS(0).find("charset="), std::string::npos);
  EXPECT_EQ(Classic(0).find("charset="), std::string::npos);
  // E9 is é in code page 1252 but is not valid UTF-8 on its own. Without the encoding in the XML
  // declaration the page would not even parse; with it, xmllint gives the letter back as C3 A9.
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
  // The last two symbols take two UTF-16 units each. They have to be joined first, so U+1D11E
  // becomes the one reference 119070; a reference to half of a pair is not allowed in XML.
  const std::u16string Text = u"Caf\u00e9 \u0416 \u65e5 \U0001D11E & \U0001F600";
  Data.AddUnicodeTextTag(Utf16ToRawLE(Text), 1, 0, 0);
  // The text is written through a style class and through an inline style. The references must be
  // the same both ways, so the expected end of the page is shared.
  for (TRVSaveOptions Options : {TRVSaveOptions(rvsoXHTML), TRVSaveOptions(rvsoXHTML | rvsoInlineCSS)}) {
    const std::string A = CSS(Options);
    const std::string Run = "Caf&#233; &#1046; &#26085; &#119070; &amp; &#128512;</span></p>\r\n\r\n</body></html>\r\n";
    EXPECT_EQ(From(A, "<body"),
              "<body>\r\n\r\n" +
                  std::string(Options & rvsoInlineCSS
                                  ? "<p style=\"text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px; "
                                    "margin: 0px 0px 0px 0px;\"><span style=\"font-size: 10pt; font-family: 'Arial'; "
                                    "font-style: normal; font-weight: bold; color: #0000ff; "
                                    "background-color: transparent; text-decoration: none;\">"
                                  : "<p><span class=\"rvts1\">") +
                  Run);
    ExpectWellFormedXML(A);
    // Reading the text back shows that the references stand for the original characters, not
    // merely that the page parses.
    EXPECT_EQ(XMLXPath(A, "string(//*[local-name()=\"p\"][last()])"), Utf16ToUtf8(Text));
  }
}

TEST_F(HtmlWriter, ImageFilesAreNumberedBesideThePage) {
  TRVBackground Back(false);
  auto Bmp = std::make_unique<TBitmap>(4, 3);
  Back.Image = std::move(Bmp);
  Back.Style = bsTiled;
  Data.AddText("a", 0, 0);
  // The name img1.jpg is taken before the first save. Without rvsoOverrideImages an existing file
  // is left alone, so the writer moves on to img2.jpg and the counter ends at 2.
  Write("img1.jpg", "old");
  EXPECT_EQ(
      From(Classic(0, "T", clNone, &Back), "<body"),
      "<body background=\"img2.jpg\" bgproperties=fixed leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n"
      "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
      "<div>a</div>\r\n"
      "</font>\r\n"
      "</body></html>\r\n");
  EXPECT_EQ(ImageSaveNo, 2);
  ImageSaveNo = 0;
  const std::string Over = CSS(rvsoOverrideImages, "T", "", "", &Back);
  // Cuts out the body rule, from "body {" to the first closing brace after it.
  EXPECT_EQ(Over.substr(Over.find("body {"), Over.find("}", Over.find("body {")) + 1 - Over.find("body {")),
            "body {\r\n"
            "  margin: 6px 7px 8px 5px;\r\n"
            "  background-image: url(\"img1.jpg\");\r\n"
            "  background-repeat: repeat;\r\n"
            "  background-attachment: fixed;\r\n"
            "}");
  // A read-only file is never replaced.
  fs::permissions(Dir / "img1.jpg", fs::perms::owner_read);
  // Numbering starts again at 1, but that file can no longer be written. The writer must skip to
  // img2.jpg even though overriding is on.
  ImageSaveNo = 0;
  const std::string ReadOnly = CSS(rvsoOverrideImages, "T", "", "", &Back);
  // The page must equal the previous one except for the picture's name, whose length is the 8 that
  // is skipped.
  EXPECT_EQ(ReadOnly, Over.substr(0, Over.find("img1.jpg")) + "img2.jpg" + Over.substr(Over.find("img1.jpg") + 8));
  // The files are JPEG pictures another decoder reads.
  const TToolResult R = RunTool("djpeg -pnm '" + (Dir / "img2.jpg").string() + "' | head -c 2");
  // P6 is the signature of a binary colour PPM, which djpeg writes only after it has accepted the
  // file as a JPEG.
  EXPECT_EQ(R.Output, "P6");
}

TEST_F(HtmlWriter, TransparentMetafileBecomesJPEGOnWhite) {
  TMetafile Meta;
  Meta.SetWidth(20);
  Meta.SetHeight(20);
  {
    // Only the square from 8 to 12 is painted, so the corners of the 20 x 20 picture stay without
    // any drawing. The block ends the canvas before the metafile is used.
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
  // JPEG is lossy, so the corner is compared with a limit of 240 and not with exactly 255. An
  // unpainted background turned black would be far below it.
  EXPECT_GE(GetRValue(Corner), 240);
  EXPECT_GE(GetGValue(Corner), 240);
  EXPECT_GE(GetBValue(Corner), 240);
  fs::create_directory(Dir / "sub");
  // In RTF output the same picture becomes a BMP. The counter carries on from the HTML save
  // although the base name is different, hence pic2. The subfolder is created beforehand and stays
  // part of the returned location.
  EXPECT_EQ(Data.SaveImage(rvsfRTF, "sub/pic", Path, ImageSaveNo, false, clNone, &Meta), "sub/pic2.bmp");
  EXPECT_TRUE(fs::exists(Dir / "sub" / "pic2.bmp"));
}

// XHTML 1.1 has no hspace or vspace: a picture's blank is its CSS margin there, beside its
// vertical shift in the same style attribute, and the page is valid against the DTD. HTML keeps
// the attributes.
TEST_F(HtmlWriter, PicturesInXHTMLAreValid) {
  Data.AddText("before", 0, 0);
  auto Shifted = TRVGraphicItemInfo::CreateWithGraphic(&Data, std::make_unique<TBitmap>(8, 10), rvvaBaseline);
  Shifted->Spacing = 3;
  // The shift is a percentage of the picture's height: 50 % of 10 pixels gives the 5px in the
  // output. The spacing of 3 does not enter into it.
  Shifted->VShift = 50;
  Shifted->ParaNo = -1;  // in the text's paragraph
  Data.AddItem("", std::move(Shifted));
  auto Plain = TRVGraphicItemInfo::CreateWithGraphic(&Data, std::make_unique<TBitmap>(4, 4), rvvaBaseline);
  Plain->ParaNo = 0;
  Data.AddItem("", std::move(Plain));
  const std::string X = CSS(rvsoXHTML | rvsoUTF8);
  EXPECT_NE(X.find("<img alt=\"\" style=\"vertical-align: 5px; margin: 3px\" src=\"img1.jpg\" />"), std::string::npos)
      << X;
  EXPECT_NE(X.find("<img alt=\"\" style=\"margin: 1px\" src=\"img2.jpg\" />"), std::string::npos) << X;
  const fs::path F = Write("valid.xhtml", X);
  // --valid checks elements and attributes against the DTD, which is stricter than the
  // well-formedness test used elsewhere and would reject an hspace attribute.
  const TToolResult R = RunTool("xmllint --valid --noout --nonet '" + F.string() + "'");
  EXPECT_EQ(R.Status, 0) << R.Output << X;
  EXPECT_EQ(R.Output, "") << X;
  ImageSaveNo = 0;
  // With the counter back at 0 and overriding on, the HTML page uses img1.jpg again instead of
  // taking the next free number.
  const std::string H = CSS(rvsoOverrideImages);
  EXPECT_NE(H.find("<img alt=\"\" hspace=3 vspace=3 style=\"vertical-align: 5px\" src=\"img1.jpg\">"),
            std::string::npos)
      << H;
  // The count is not used. The call is made for the checks inside it, which require the HTML
  // parser to accept the page without messages.
  HTMLXPath(H, "count(//img)");
}

// The hints (titles) of links, text, pictures and rules read as their text in an 8-bit page
// (references) and in a UTF-8 one, whether the document holds them in UTF-8 or in its code page.
TEST_F(HtmlWriter, HintsReadAsTheirTextInEveryPage) {
  Data.AddText("go", 4, 0);
  Data.Targets[0] = "http://example.com/";
  Data.AddText("plain", 0, 0);
  Data.AddItem("", TRVGraphicItemInfo::CreateWithGraphic(&Data, std::make_unique<TBitmap>(4, 4), rvvaBaseline));
  Data.AddBreak();
  struct THint {
    const char* Stored;  // UTF-8 or code page 1252
    // The expected text has single quotes where the second hint was stored with double ones,
    // because the hint is written with its quotes replaced.
    const char* Read;    // UTF-8
    const char* XPath;
  } Hints[] = {{"Caf\xc3\xa9 \xd0\xb6", "Caf\xc3\xa9 \xd0\xb6", "string(//a/@title)"},
               {"caf\xe9 & \"x\"", "caf\xc3\xa9 & 'x'", "string(//span[@title]/@title)"},
               {"\xd0\x96 picture", "\xd0\x96 picture", "string(//img/@title)"},
               {"rule \xe9", "rule \xc3\xa9", "string(//hr/@title)"}};
  for (int I = 0; I < 4; ++I) ASSERT_TRUE(Data.GetItem(I)->SetExtraStrProperty(rvspHint, Hints[I].Stored));
  for (TRVSaveOptions Options : {TRVSaveOptions{0}, TRVSaveOptions{rvsoUTF8}})
    for (bool WithCSS : {false, true}) {
      const std::string Page = WithCSS ? CSS(Options) : Classic(Options);
      for (const THint& H : Hints)
        EXPECT_EQ(HTMLXPath(Page, H.XPath), H.Read) << H.XPath << " " << Options << " " << WithCSS << "\n" << Page;
      if (!(Options & rvsoUTF8)) {
        // In a page without UTF-8 anything beyond ASCII must be a reference. The cast matters
        // where char is signed: there a byte such as E9 is negative and would pass the comparison.
        EXPECT_TRUE(std::all_of(Page.begin(), Page.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; }))
            << Page;
      }
    }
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
  // Holds U+0001 and then x, four bytes with zeros between them, so the length is given. This
  // covers the Unicode path, as the bell character above covers the 8-bit one.
  Data.AddUnicodeTextTag(std::string("\x01\x00x\x00", 4), 1, 0, 0);
  const std::string Title = "</title><script>alert(6)</script>";
  const TRVSaveOptions Names = rvsoUseCheckpointsNames;
  for (TRVSaveOptions O : {TRVSaveOptions{0}, TRVSaveOptions{rvsoUTF8}}) {
    const std::string C = Classic(O | Names, Title);
    EXPECT_EQ(C.find("<script"), std::string::npos) << C;
    EXPECT_EQ(HTMLXPath(C, "count(//script)"), "0");
    // The text must be kept as well as neutralised: the parser has to read back the exact title
    // and the exact link target. Simply removing the awkward characters would fail here.
    EXPECT_EQ(HTMLXPath(C, "string(//title)"), Title);
    EXPECT_EQ(HTMLXPath(C, "string(//a/@href)"), Data.Targets[0]);
    // The name of the external style sheet holds a quote and angle brackets, so it tests the
    // escaping of that attribute too.
    const std::string X = CSS(O | Names | rvsoXHTML, Title, "", "a\"b<c>.css");
    EXPECT_EQ(X.find("<script"), std::string::npos) << X;
    ExpectWellFormedXML(X);
    EXPECT_EQ(XMLXPath(X, "count(//*[local-name()=\"script\"])"), "0");
    EXPECT_EQ(XMLXPath(X, "string(//*[local-name()=\"title\"])"), Title);
    const std::string H = CSS(O | Names, Title);
    EXPECT_EQ(H.find("<script"), std::string::npos) << H;
    // The first and the last </style> being the same one means that no style or font name managed
    // to add another.
    EXPECT_EQ(H.find("</style>"), H.rfind("</style>")) << H;
  }
}

TEST_F(HtmlWriter, HyperlinksCarryTargetsExtrasAndClasses) {
  Data.AddText("go", 4, 0);
  Data.AddTextTag(" there", 0, -1, 0);
  Data.Targets[0] = "http://example.com/?a=1&b=2";
  // Id 0 is the first link, so it gets the fixed extras as well as its target.
  Data.ExtrasId = 0;
  EXPECT_EQ(Classic(rvsoMiddleOnly),
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div><a href=\"http://example.com/?a=1&amp;b=2\" target=\"_blank\"><font "
            "color=\"#008000\"><u>go</u></font></a> there</div>\r\n"
            "</font>\r\n");
  EXPECT_EQ(CSS(rvsoMiddleOnly | rvsoXHTML),
            "\r\n"
            "<p><a class=\"rvts4\" href=\"http://example.com/?a=1&amp;b=2\" target=\"_blank\">go</a> there</p>\r\n");
  // UTF-8: the target is converted once, the inline style (already UTF-8) is left alone.
  Style.TextStyles().Items(4)->FontName = "Caf\xe9";
  // E9 in code page 1252 must become C3 A9 in both the target and the font name. Converting it a
  // second time would give the four bytes C3 83 C2 A9.
  Data.Targets[0] = "http://example.com/\xe9";
  EXPECT_EQ(CSS(rvsoMiddleOnly | rvsoUTF8 | rvsoInlineCSS),
            "\r\n<p style=\"text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px;\">"
            "<a style=\"font-size: 10pt; font-family: 'Caf\xc3\xa9'; font-style: normal; font-weight: normal; "
            "color: #008000; background-color: transparent; text-decoration: underline;\" "
            "href=\"http://example.com/\xc3\xa9\" target=\"_blank\">go</a>"
            "<span style=\"font-size: 10pt; font-family: 'Arial'; font-style: normal; font-weight: normal; "
            "color: #000000; background-color: transparent; text-decoration: none;\"> there</span></p>\r\n");
  // No target and no extras: no link at all.
  Data.Targets.clear();
  // With no entry in Targets and no matching ExtrasId the handler returns two empty strings, and
  // the text is written without an a element.
  Data.ExtrasId = -100;
  EXPECT_EQ(Classic(rvsoMiddleOnly).find("<a"), std::string::npos);
}

TEST_F(HtmlWriter, InlineCSSAndPageBreaks) {
  Data.AddText("a", 1, 0);
  Data.AddText("b", 0, 1);
  Data.SetPageBreakBefore(1, true);
  const std::string Para = "text-indent: 0px; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px;";
  const std::string Text = "font-size: 10pt; font-family: 'Arial'; font-style: normal; ";
  EXPECT_EQ(
      CSS(rvsoInlineCSS | rvsoMiddleOnly),
      "\r\n<p style=\"text-align: left; " + Para + "\"><span style=\"" + Text +
          "font-weight: bold; color: #0000ff; background-color: transparent; text-decoration: none;\">a</span></p>\r\n"
          "<p style=\"text-align: center; " +
          Para + " page-break-before: always;\"><span style=\"" + Text +
          "font-weight: normal; color: #000000; background-color: transparent; text-decoration: none;\">b</span>"
          "</p>\r\n");
  // With classes the centred paragraph refers to its rule, and only the page break, which belongs
  // to this paragraph and not to its style, is written inline.
  EXPECT_EQ(CSS(rvsoMiddleOnly),
            "\r\n<p><span class=rvts1>a</span></p>\r\n<p class=rvps1 style=\"page-break-before: always;\">b</p>\r\n");
  // rvsoForceNonTextCSS lets the classic writer use a style attribute for the page break, which
  // has no plain HTML attribute. rvsoDefault0Style leaves out the font element around the body.
  EXPECT_EQ(Classic(rvsoMiddleOnly | rvsoForceNonTextCSS | rvsoDefault0Style),
            "<div><font color=\"#0000ff\"><b>a</b></font></div>\r\n"
            "<div align=center style=\"page-break-before: always;\">b</div>\r\n");
}

TEST_F(HtmlWriter, BreaksAndHooks) {
  Data.AddText("a", 0, 0);
  Data.AddBreak();
  Data.AddText("b", 0, 0);
  const std::string C = Classic(rvsoMiddleOnly | rvsoDefault0Style);
  EXPECT_EQ(C, "<div>a</div>\r\n<hr noshade size=1 >\r\n<div>b</div>\r\n") << C;
  const std::string X = CSS(rvsoMiddleOnly | rvsoXHTML);
  EXPECT_EQ(X, "\r\n<p>a</p>\r\n<hr noshade=\"noshade\" size=\"1\"  />\r\n<p>b</p>\r\n");
  // The whole page is parsed here and not the middle part above, since XML needs a single root
  // element and that part has several at the top.
  ExpectWellFormedXML(CSS(rvsoXHTML));
}

// A numbered list of three items, the third with a nested bulleted item, then a plain paragraph.
void AddListDocument(TRVStyle& Style, TCustomRVData& D) {
  TRVListInfo& L = *Style.ListStyles().Add();
  TRVListLevel& Top = *L.Levels().Add();
  Top.ListType = rvlstDecimal;
  // The placeholder stands for the number at level 0, so with the dot the markers read 1., 2. and
  // 3.
  Top.FormatString = "%0:s.";
  TRVListLevel& Sub = *L.Levels().Add();
  Sub.ListType = rvlstBullet;
  Sub.FormatString = "\xB7";
  for (int Level : {0, 0, 0, 1}) {
    // Each marker is inserted at the end and starts a paragraph, and the text after it joins that
    // paragraph through -1. Swapping the two calls would leave the text ahead of its marker.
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
  const std::string ListStyle = " style=\"text-indent: 0px; margin-left: 0px; list-style-position: inside;\"";
  EXPECT_EQ(From(X, "<body"),
            "<body>\r\n\r\n<ol" + ListStyle +
                ">\r\n<li value=\"1\">item</li>\r\n<li value=\"2\">item</li>\r\n<li value=\"3\">item<ul" + ListStyle +
                ">\r\n<li>item</li>\r\n</ul>\r\n</li>\r\n</ol>\r\n<p>after</p>\r\n\r\n</body></html>\r\n");
  ExpectWellFormedXML(X);
  EXPECT_EQ(XMLXPath(X, "count(//*[local-name()=\"li\"])"), "4");
  // Markers as text: paragraphs with the level's indents, no lists.
  const std::string T = CSS(rvsoMiddleOnly | rvsoMarkersAsText | rvsoXHTML);
  // The paragraph's own declarations come first and the level's indents after them. In CSS the
  // later of two equal properties wins, so the second text-indent decides.
  const auto Marked = [](const std::string& Marker) {
    return "<p style=\"text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px; margin: 0px 0px 0px 0px; "
           "text-indent: 0px; margin-left: 0px;\"><span style=\"font-size: 8pt; font-family: 'Arial'; color: #000000; "
           "width: 10px;\">" +
           Marker + "</span>\r\nitem</p>\r\n";
  };
  EXPECT_EQ(T, "\r\n" + Marked("1.") + Marked("2.") + Marked("3.") + Marked("\xB7") + "<p>after</p>\r\n");
  ExpectWellFormedXML(CSS(rvsoMarkersAsText | rvsoXHTML));
}

TEST_F(HtmlWriter, ListItemsGetOneStyleAttribute) {
  AddListDocument(Style, Data);
  // A left indent in the paragraph style would be added to the indent of the list through the
  // class rvps0. Each li therefore carries margin-left: 0, which overrides the class because it is
  // inline.
  Style.ParaStyles().Items(0)->LeftIndent = 20;
  Data.SetPageBreakBefore(0, true);
  const std::string X = CSS(rvsoXHTML | rvsoNoDefCSSStyle);
  const std::string ListStyle = " style=\"text-indent: 0px; margin-left: 0px; list-style-position: inside;\"";
  const std::string Item = "<span class=\"rvts0\">item</span></li>\r\n";
  // The first item needs both a page break and the margin. They must share one style attribute, as
  // XML rejects an element that has the same attribute twice. rvsoNoDefCSSStyle makes the default
  // styles appear as rvps0 and rvts0.
  EXPECT_EQ(From(X, "<body"),
            "<body>\r\n\r\n<ol" + ListStyle +
                ">\r\n"
                "<li value=\"1\" class=\"rvps0\" style=\"page-break-before: always; margin-left: 0\">" +
                Item + "<li value=\"2\" class=\"rvps0\" style=\"margin-left: 0\">" + Item +
                "<li value=\"3\" class=\"rvps0\" style=\"margin-left: 0\"><span class=\"rvts0\">item</span><ul" +
                ListStyle + ">\r\n<li class=\"rvps0\" style=\"margin-left: 0\">" + Item +
                "</ul>\r\n</li>\r\n</ol>\r\n<p class=\"rvps0\"><span "
                "class=\"rvts0\">after</span></p>\r\n\r\n</body></html>\r\n");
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
  // Area 0 lands before the head closes, 1 inside the body tag, 2 right after it and 3 before the
  // body closes. The mark after a paragraph carries the number of the next item, so }1 follows
  // item 0, and }2 comes after the last one.
  EXPECT_EQ(
      C,
      "<html><head><title>T</title>\r\n[0h]</head>\r\n<body background=\"given-1.png\" bgproperties=fixed [1h]"
      " leftmargin=5 topmargin=6 rightmargin=7 bottommargin=8>\r\n[2h]{0<div>a</div>\r\n}1{1<div><own></div>\r\n}2"
      "[3h]</body></html>\r\n");
  const std::string X = CSS(rvsoXHTML, "T", "", "", &Back);
  EXPECT_EQ(X.substr(X.find("body {"), X.find("}", X.find("body {")) + 1 - X.find("body {")),
            "body {\r\n  margin: 6px 7px 8px 5px;\r\n  background-image: url(\"given-1.png\");\r\n"
            "  background-repeat: no-repeat;\r\n  background-attachment: fixed;\r\n  background-position: center "
            "center;\r\n}");
  EXPECT_EQ(From(X, "[0c]"),
            "[0c]</head>\r\n<body [1c]>\r\n[2c]\r\n{0<p>a</p>\r\n}1{1<p><own></p>\r\n}2\r\n[3c]</body></html>\r\n");
  // The application supplied the location, so no picture file was saved and no number was used up.
  EXPECT_EQ(ImageSaveNo, 0);
}

TEST_F(HtmlWriter, SymbolFontBecomesEntitiesInTheCSSWriter) {
  Style.TextStyles().Items(3)->FontName = "Symbol";
  Data.AddText("ab", 3, 0);
  // The letters a and b in this font show as alpha and beta. The CSS writer turns them into
  // entities, which read correctly without the font, while the classic writer keeps the letters
  // and names the face.
  EXPECT_EQ(CSS(rvsoMiddleOnly), "\r\n<p><span class=rvts3>&alpha;&beta;</span></p>\r\n");
  EXPECT_EQ(Classic(rvsoMiddleOnly),
            "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
            "<div><font color=\"#800000\" face=\"Symbol\"><i>ab</i></font></div>\r\n</font>\r\n");
}

TEST_F(HtmlWriter, NoStyleSheetWritesNothing) {
  // This document has no TRVStyle. Both writers must refuse before they write anything, so the
  // stream stays at size 0.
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
  // The last colour argument is an output: the CSS writer reports there the page colour it was
  // given.
  EXPECT_EQ(FC, clYellow);
  EXPECT_TRUE(fs::exists(Dir / "page.html"));
  // The folder is missing, so the file cannot be created. The message kept for the caller names
  // the full path and the system's reason.
  EXPECT_FALSE(Data.SaveHTML(Dir / "missing" / "page.html", "T", "img", 0, clNone, No, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(Data.GetLastFileError(),
            "Cannot create file \"" + (Dir / "missing" / "page.html").string() + "\". No such file or directory");
}

// An item whose output fails half-way (a picture too large to rasterise, say).
class TFailingData : public THTMLData {
 public:
  using THTMLData::THTMLData;
  // Throws in every format, unlike the handler it replaces, and only at the second item. By then
  // part of the document has been written, which is the state that a careless save would leave on
  // disk.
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
  // One entry for each file format, all with the same signature, so a single loop can put every
  // writer through the same failure.
  const std::pair<const char*, std::function<bool(const fs::path&)>> Writers[] = {
      {"classic.html",
       [&](const fs::path& F) { return D.SaveHTML(F, "T", "img", 0, clNone, No, 0, 0, 0, 0, nullptr); }},
      {"css.html",
       [&](const fs::path& F) {
         return D.SaveHTMLEx(F, "T", "img", "", "", "", rvsoXHTML, clNone, FC, No, 0, 0, 0, 0, nullptr);
       }},
      {"text.txt", [&](const fs::path& F) { return D.SaveText(F, 80, false); }},
      {"doc.rtf", [&](const fs::path& F) { return D.SaveRTF(F, false, clWindow, nullptr); }},
  };
  test::TSwallowedCapture Swallowed;
  for (const auto& [Name, Save] : Writers) {
    const fs::path F = Write(Name, "previous");
    EXPECT_FALSE(Save(F)) << Name;
    // The exception must not reach the caller. It becomes a false result and an error text, and
    // the earlier file keeps its contents.
    EXPECT_EQ(ReadFileBytes(F), "previous") << Name;
    EXPECT_EQ(D.GetLastFileError(), "picture too large to draw") << Name;
    // The folder must hold nothing but the target, so any temporary file has been removed. This is
    // also why the target is deleted at the end of each round, before the next writer is tried.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1)
        << Name << ": a file left behind";
    fs::remove(F);
  }
}

}  // namespace
}  // namespace quillamy::test
