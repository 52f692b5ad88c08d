// HTML export: the page passes an outside HTML parser, and every picture becomes a numbered
// file beside it in the chosen format, which an outside program recognises.
#include "app/html_export.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/document_session.h"
#include "app/program_options.h"
#include "app_test_support.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_item.h"
#include "model/rv_style.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

// Exports a small document with varying options and checks the page's bytes, the picture files
// beside it, and how the tools xmllint and file read them. The fixture holds text, a link and two
// pictures. A test adjusts the options, builds a driver over them, exports into the scratch folder
// and reads the results back. The driver numbers pictures as it meets them, passes over names
// already in use and lists what it wrote in PictureFiles. The last part puts scripted title and
// file dialogs and a recording shell around the same export.
std::unique_ptr<TBitmap> Solid(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas().Brush().SetColor(C);
  B->Canvas().FillRect(TRect{0, 0, W, H});
  return B;
}

class HtmlExport : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    Options.LoadOptions();  // the defaults of an empty store
    // Drivers are mostly built with a null shell, so opening the page is turned off here and
    // turned on again only where a recording shell is supplied.
    Options.AutoLaunch = false;
    // Styles 1 and 4 produce the bold blue text and the green underlined link that the page
    // comparisons spell out. The ampersands in the text and in the link target show that both
    // places are escaped.
    S.Rich().AddText("Pictures & text", 1, 0);
    S.Rich().AddItem("", TRVGraphicItemInfo::CreateWithGraphic(&S.Rich(), Solid(8, 6, clRed), rvvaBaseline));
    S.Rich().AddTextTag("a link", 4, 0, TRVTag(std::string("https://example.org/?a=1&b=2")));
    S.Rich().AddItem("", TRVGraphicItemInfo::CreateWithGraphic(&S.Rich(), Solid(5, 5, clBlue), rvvaBaseline));
  }
  // The tool ends its answer with a newline, so the expected types carry one too.
  std::string Mime(const fs::path& F) { return RunTool("file -b --mime-type " + Quote(F)).Output; }
  // 8-bit text styles of two code pages, each with a word in its code page ("zhizn'", "cafe").
  void AddWordsOfTwoCodePages() {
    const std::pair<uint8_t, const char*> Words[] = {{RUSSIAN_CHARSET, "\xe6\xe8\xe7\xed\xfc"},
                                                     {ANSI_CHARSET, "caf\xe9"}};
    for (const auto& [Charset, Word] : Words) {
      TFontInfo* F = S.Style().TextStyles().Add();
      F->Charset = Charset;
      // Marks the style's text as 8-bit, so the bytes are read by the code page of its charset and
      // not as Unicode.
      F->Unicode = false;
      // The style just added is the last one, so its index is the count minus one.
      S.Rich().AddText(Word, S.Style().TextStyles().Count() - 1, 0);
    }
  }
  // The picture files a page refers to, in its order.
  static std::vector<std::string> Pictures(const std::string& Html) {
    std::vector<std::string> R;
    // Stopping at ">" keeps each match inside a single img tag; the group takes only the file
    // name.
    const std::regex Src("<img [^>]*src=\"([^\"]*)\"");
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Src); It != std::sregex_iterator(); ++It)
      R.push_back((*It)[1]);
    return R;
  }

  TBVpdfoptions Options;
  TDocumentSession S;
};

TEST_F(HtmlExport, PagePassesXmllintWithPicturesBesideIt) {
  THTMLExportDriver D(Options, nullptr);
  ASSERT_TRUE(D.ExportHTML(S, Dir / "page.html", "My page"));
  // The whole page is compared byte for byte, including its CR LF line ends, so a change in the
  // writer's layout has to be repeated here.
  EXPECT_EQ(
      ReadFileBytes(Dir / "page.html"),
      "<html><head><title>My page</title>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"></head>\r\n"
      "<body leftmargin=5 topmargin=5 rightmargin=5 bottommargin=5>\r\n"
      "<font size=2 color=\"#000000\" face=\"Arial\">\r\n"
      "<div><font color=\"#0000ff\"><b>Pictures &amp; text</b></font></div>\r\n"
      "<div><img border=0 hspace=1 vspace=1 src=\"img_0.png\"></div>\r\n"
      "<div><a href=\"https://example.org/?a=1&amp;b=2\"><font color=\"#008000\"><u>a link</u></font></a></div>\r\n"
      "<div><img border=0 hspace=1 vspace=1 src=\"img_1.png\"></div>\r\n"
      "</font>\r\n"
      "</body></html>\r\n");
  EXPECT_EQ(Mime(Dir / "img_0.png"), "image/png\n");
  EXPECT_EQ(Mime(Dir / "img_1.png"), "image/png\n");
  // With --noout the tool prints nothing but complaints, so empty output means it found none.
  const auto Lint = RunTool("xmllint --html --noout " + Quote(Dir / "page.html"));
  EXPECT_EQ(Lint.Status, 0) << Lint.Output;
  EXPECT_EQ(Lint.Output, "");
  // The second export counts from 0 again, but the first export's files are not replaced: its
  // pictures take the next free numbers.
  const std::string First = ReadFileBytes(Dir / "img_0.png");
  ASSERT_TRUE(D.ExportHTML(S, Dir / "again.html", "Again"));
  EXPECT_EQ(Pictures(ReadFileBytes(Dir / "again.html")), (std::vector<std::string>{"img_2.png", "img_3.png"}));
  // The same driver ran both exports, and the list names only the pictures of the latest one.
  EXPECT_EQ(D.PictureFiles, (std::vector<std::string>{"img_2.png", "img_3.png"}));
  EXPECT_EQ(ReadFileBytes(Dir / "img_0.png"), First);
}

// A picture never replaces a file that is there already, the user's own or one of an earlier
// export, in the page's folder or (for a page written elsewhere first) in its final folder.
TEST_F(HtmlExport, PicturesNeverReplaceFilesThatAreThere) {
  // Each row gives the files planted beforehand, the folder they lie in, and the names the two
  // pictures must get. With img_1.png planted, the first picture takes 0 and the second steps over
  // 1 to 2. Names with another extension or none do not block a number.
  const struct {
    std::vector<std::string> There;
    bool InFinalFolder;
    std::vector<std::string> Written;
  } Cases[] = {{{"img_0.png"}, false, {"img_1.png", "img_2.png"}},
               {{"img_1.png"}, false, {"img_0.png", "img_2.png"}},
               {{"img_0.png", "img_1.png", "img_2.png"}, false, {"img_3.png", "img_4.png"}},
               {{"img_0.gif", "img_0"}, false, {"img_0.png", "img_1.png"}},
               {{"img_0.png"}, true, {"img_1.png", "img_2.png"}}};
  int Run = 0;
  for (const auto& C : Cases) {
    // The two declarations run in order, so both folders get the same number and the increment
    // counts for the next case.
    const fs::path Page = Dir / ("run" + std::to_string(Run)), Final = Dir / ("final" + std::to_string(Run++));
    fs::create_directories(Page);
    fs::create_directories(Final);
    for (const std::string& Name : C.There)
      WriteFileAtomically((C.InFinalFolder ? Final : Page) / Name, std::string("mine"));
    THTMLExportDriver D(Options, nullptr);
    // The pictures are still written beside the page, but a name taken in the final folder has to
    // be avoided as well.
    if (C.InFinalFolder) D.FinalFolder = Final;
    ASSERT_TRUE(D.ExportHTML(S, Page / "page.html", "T"));
    EXPECT_EQ(Pictures(ReadFileBytes(Page / "page.html")), C.Written);
    EXPECT_EQ(D.PictureFiles, C.Written);
    // The planted files must keep their contents, not merely exist.
    for (const std::string& Name : C.There)
      EXPECT_EQ(ReadFileBytes((C.InFinalFolder ? Final : Page) / Name), "mine") << Name;
    for (const std::string& Name : C.Written) EXPECT_EQ(Mime(Page / Name), "image/png\n") << Name;
  }
}

TEST_F(HtmlExport, PictureFormats) {
  struct TCase {
    uint8_t SaveAs;
    const char* File;
    const char* Mime;
    const char* Second;
  } Cases[] = {{1, "pic0.jpg", "image/jpeg\n", "pic1.jpg"},
               {2, "pic0.gif", "image/gif\n", "pic1.gif"},
               {3, "pic0.bmp", "image/bmp\n", "pic1.bmp"}};
  // Each format starts again at 0 in the same folder, because a number counts as taken only under
  // the same extension.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    Options.HTMLImgSaveAs = C.SaveAs;
    Options.HTMLImgPrefix = "pic";
    THTMLExportDriver D(Options, nullptr);
    ASSERT_TRUE(D.ExportHTML(S, Dir / "f.html", "T"));
    EXPECT_EQ(Pictures(ReadFileBytes(Dir / "f.html")), (std::vector<std::string>{C.File, C.Second}));
    const std::string M = Mime(Dir / C.File);
    // The tool reports bitmaps under either of two type names, depending on its version.
    EXPECT_TRUE(M == C.Mime || (C.SaveAs == 3 && M == "image/x-ms-bmp\n")) << M;
  }
  // A value no dialog offers writes no file, and the reference has no extension.
  Options.HTMLImgSaveAs = 9;
  THTMLExportDriver D(Options, nullptr);
  ASSERT_TRUE(D.ExportHTML(S, Dir / "n.html", "T"));
  EXPECT_EQ(Pictures(ReadFileBytes(Dir / "n.html")), (std::vector<std::string>{"pic0", "pic1"}));
  EXPECT_FALSE(fs::exists(Dir / "pic0"));
}

TEST_F(HtmlExport, CSSFileBesideThePage) {
  Options.HTMLUseCSS = true;
  THTMLExportDriver D(Options, nullptr);
  ASSERT_TRUE(D.ExportHTML(S, Dir / "css.html", "T"));
  EXPECT_TRUE(fs::exists(Dir / "styles.css"));
  // The class names follow the document's style numbers: style 1 becomes rvts1 and style 4 becomes
  // rvts4. Paragraphs are p elements here, and the pictures carry an empty alt, unlike in the page
  // without CSS.
  EXPECT_EQ(ReadFileBytes(Dir / "css.html"),
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
            "<html><head><title>T</title>\r\n"
            "<style type=\"text/css\"><!--\r\n"
            "body {\r\n"
            "  margin: 5px 5px 5px 5px;\r\n"
            "}\r\n"
            "--></style>\r\n"
            "<link type=\"text/css\" href=\"styles.css\" rel=\"stylesheet\">\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"></head>\r\n"
            "<body>\r\n"
            "\r\n"
            "<p><span class=rvts1>Pictures &amp; text</span></p>\r\n"
            "<p><img border=0 alt=\"\" hspace=1 vspace=1 src=\"img_0.png\"></p>\r\n"
            "<p><a class=rvts4 href=\"https://example.org/?a=1&amp;b=2\">a link</a></p>\r\n"
            "<p><img border=0 alt=\"\" hspace=1 vspace=1 src=\"img_1.png\"></p>\r\n"
            "\r\n"
            "</body></html>\r\n");
  const auto Lint = RunTool("xmllint --html --noout " + Quote(Dir / "css.html"));
  EXPECT_EQ(Lint.Output, "");
}

// A page the option makes UTF-8 holds text stored in a code page as UTF-8, under the one
// declaration the writer makes: xmllint reads it as the page says.
TEST_F(HtmlExport, AUTF8PageConvertsTextOfEveryCodePage) {
  AddWordsOfTwoCodePages();
  // Both spellings of the option must lead to the same declaration, "UTF-8".
  for (const char* Charset : {"UTF-8", "utf8"})
    for (bool UseCSS : {false, true}) {
      Options.HTMLCharset = Charset;
      Options.HTMLUseCSS = UseCSS;
      THTMLExportDriver D(Options, nullptr);
      ASSERT_TRUE(D.ExportHTML(S, Dir / "page.html", "T"));
      const std::string Page = ReadFileBytes(Dir / "page.html");
      EXPECT_NE(Page.find("charset=UTF-8"), std::string::npos) << Page;
      // The first and last match are at the same place only if there is exactly one declaration.
      EXPECT_EQ(Page.find("charset="), Page.rfind("charset=")) << Page;
      const auto Read = RunTool("xmllint --html --xpath 'string(//body)' " + Quote(Dir / "page.html"));
      // The word was stored in Windows-1251, where byte E6 is U+0436. In UTF-8 that letter is D0
      // B6, the first pair looked for here. Likewise E9 in the other word becomes C3 A9.
      EXPECT_NE(Read.Output.find("\xd0\xb6\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c"), std::string::npos) << Read.Output;
      EXPECT_NE(Read.Output.find("caf\xc3\xa9"), std::string::npos) << Read.Output;
      EXPECT_EQ(Read.Output.find("error"), std::string::npos) << Read.Output;
    }
}

// An 8-bit page is in the code page of text style 0, declared once: text stored in another
// code page, and a picture's alternative text in UTF-8 or the document's code page, go out as
// references, so that xmllint reads every word as the page says.
TEST_F(HtmlExport, AnEightBitPageReadsTextOfEveryCodePage) {
  AddWordsOfTwoCodePages();
  S.Style().DefCodePage = 1252;
  // Each pair holds the stored bytes and the UTF-8 expected back. The first is valid UTF-8
  // already. In the second, EF followed by "v" is not, so it is read in code page 1252 set above,
  // where EF is U+00EF, or C3 AF in UTF-8.
  const std::pair<const char*, const char*> Alts[] = {{"\xd0\xbb\xd0\xb5\xd1\x81", "\xd0\xbb\xd0\xb5\xd1\x81"},
                                                      {"na\xefve", "na\xc3\xafve"}};
  for (const auto& [Alt, Read] : Alts) {
    auto Picture = TRVGraphicItemInfo::CreateWithGraphic(&S.Rich(), Solid(2, 2, clRed), rvvaBaseline);
    Picture->SetExtraStrProperty(rvspAlt, Alt);
    S.Rich().AddItem("", std::move(Picture));
  }
  for (uint8_t Style0 : {ANSI_CHARSET, RUSSIAN_CHARSET})
    for (bool UseCSS : {false, true}) {
      // The charset is turned into an int because a uint8_t would be printed as a character.
      SCOPED_TRACE(::testing::Message() << int{Style0} << " " << UseCSS);
      // Style 0 decides the page's code page, so the two words swap roles between the runs: one
      // fits the page and the other has to go out as references.
      S.Style().TextStyles().GetItem(0)->Charset = Style0;
      Options.HTMLUseCSS = UseCSS;
      THTMLExportDriver D(Options, nullptr);
      ASSERT_TRUE(D.ExportHTML(S, Dir / "page.html", "T"));
      const std::string Page = ReadFileBytes(Dir / "page.html");
      const size_t Declared = Page.find("charset=");
      ASSERT_NE(Declared, std::string::npos) << Page;
      EXPECT_EQ(Declared, Page.rfind("charset=")) << Page;
      // The page must not be declared in the code page that belongs to the other run.
      EXPECT_EQ(Page.find(Style0 == ANSI_CHARSET ? "charset=Windows-1251" : "charset=ISO-8859-1"), std::string::npos)
          << Page;
      const auto Read = RunTool("xmllint --html --xpath 'string(//body)' " + Quote(Dir / "page.html"));
      EXPECT_NE(Read.Output.find("\xd0\xb6\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c"), std::string::npos) << Read.Output;
      EXPECT_NE(Read.Output.find("caf\xc3\xa9"), std::string::npos) << Read.Output;
      for (const auto& [Alt, Text] : Alts) {
        // The picture is looked up by its decoded alternative text. If none matches, the
        // expression gives an empty string and the comparison below fails.
        const auto AltRead = RunTool("xmllint --html --xpath 'string(//img[@alt=\"" + std::string(Text) +
                                     "\"]/@alt)' " + Quote(Dir / "page.html"));
        EXPECT_EQ(AltRead.Output, std::string(Text) + "\n") << Page;
      }
    }
}

TEST_F(HtmlExport, HyperlinkedPictureBorderFollowsTheOption) {
  auto Hot = TRVHotGraphicItemInfo::CreateWithGraphic(&S.Rich(), Solid(4, 4, clGreen), rvvaBaseline);
  Hot->Tag = TRVTag(std::string("https://example.org/pic"));
  S.Rich().AddItem("", std::move(Hot));
  for (bool Border : {false, true}) {
    SCOPED_TRACE(Border);
    Options.HTMLImgHyperLinkBorder = Border;
    THTMLExportDriver D(Options, nullptr);
    // Separate folders keep the numbering equal in both runs. The fixture's pictures take 0 and 1,
    // so the linked one is img_2.png each time; in a shared folder the second run would have to
    // move on to free numbers.
    const fs::path Folder = Dir / (Border ? "with" : "without");
    fs::create_directories(Folder);
    ASSERT_TRUE(D.ExportHTML(S, Folder / "hot.html", "T"));
    const std::string Html = ReadFileBytes(Folder / "hot.html");
    const size_t Link = Html.find("<a href=\"https://example.org/pic\"><img ");
    ASSERT_NE(Link, std::string::npos) << Html;
    // The closing bracket is searched from the img tag on, since the a tag before it has one of
    // its own. The piece cut out ends just before that bracket.
    const std::string Img = Html.substr(Link, Html.find('>', Html.find("<img", Link)) - Link);
    // With the option on, the border attribute is left out altogether and not set to another
    // width.
    EXPECT_EQ(Img, std::string("<a href=\"https://example.org/pic\"><img ") + (Border ? "" : "border=0 ") +
                       "hspace=1 vspace=1 src=\"img_2.png\"");
  }
}

// A picture that cannot be written keeps the system's reason for the export's message.
TEST_F(HtmlExport, APictureThatCannotBeWrittenGivesTheReason) {
  THTMLExportDriver D(Options, nullptr);
  auto Picture = Solid(3, 3, clRed);
  int No = 0;
  std::string Location;
  bool DoDefault = true;
  // New files cannot be created in /proc, even by root, so the write fails whoever runs the test.
  // The number 0 and the prefix make up the name expected in the message.
  EXPECT_THROW(D.RichSaveImage2(Picture.get(), rvsfHTML, "/proc/", "img_", No, Location, DoDefault), EStreamError);
  EXPECT_NE(D.LastError.find("/proc/img_0.png"), std::string::npos) << D.LastError;
  EXPECT_NE(D.LastError.find(". "), std::string::npos) << D.LastError;  // the system's words follow
}

TEST_F(HtmlExport, RefusedOptionsWriteNoPage) {
  Options.HTMLImgSaveAs = 1;
  // The quality matters because format 1 is JPEG. A quality of 0 is refused before the page is
  // opened for writing, so the page already there survives.
  Options.HTMLJpegQuality = 0;
  THTMLExportDriver D(Options, nullptr);
  WriteFileAtomically(Dir / "keep.html", "old page");
  EXPECT_FALSE(D.ExportHTML(S, Dir / "keep.html", "T"));
  EXPECT_EQ(ReadFileBytes(Dir / "keep.html"), "old page");
}

TEST(HtmlCharset, NamesParsersKnow) {
  // Readable option names are turned into the names parsers know, while names already in that form
  // pass with their spelling unchanged, as "utf-8" does. An empty option or one with markup
  // characters falls back to windows-1252; a quote passed on as it stands would end the attribute
  // in the page's meta tag.
  struct TCase {
    const char* Option;
    const char* Name;
  } Cases[] = {{"Western (Latin 1)", "ISO-8859-1"},
               {"Latin 1", "ISO-8859-1"},
               {"Windows 1252", "windows-1252"},
               {"Shift JIS", "Shift_JIS"},
               {"KOI8-R", "KOI8-R"},
               {"Windows-1251", "Windows-1251"},
               {"utf-8", "utf-8"},
               {"\"><script>", "windows-1252"},
               {"", "windows-1252"}};
  for (const TCase& C : Cases) EXPECT_EQ(HTMLCharsetName(C.Option), C.Name) << C.Option;
}

// Answers the title prompt and the file dialog separately, so a test can cancel at either step by
// leaving its value unset. Both record what they were shown before answering.
class TTitleDialogs : public TScriptedMessages {
 public:
  bool ExecuteFileDialog(TRVFileDialog& D) override {
    Filter = Utf16ToUtf8(D.Filter);
    Proposed = D.FileName;
    if (!File) return false;
    D.FileName = File->string();
    return true;
  }
  std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                          const std::u16string& Value) override {
    Asked = Utf16ToUtf8(Caption + u"|" + Prompt + u"|" + Value);
    if (!Title) return std::nullopt;
    return Utf8ToUtf16(*Title);
  }
  std::optional<std::string> Title;
  std::optional<fs::path> File;
  std::string Asked, Filter;
  fs::path Proposed;
};

TEST_F(HtmlExport, CommandAsksTitleThenFileAndOpensThePage) {
  TRecordingShell Shell;
  TTitleDialogs Dialogs;
  // The same object seen as its base class; the message box texts and types are read through it.
  TScriptedMessages& Messages = Dialogs;
  S.Caption = "New document 1";
  Options.AutoLaunch = true;
  THTMLExportDriver D(Options, &Shell);
  // With no title the command stops before the file dialog. The prompt offers the session's
  // caption as the title.
  EXPECT_FALSE(D.SaveHTMLActionExecute(S, Dialogs));  // title cancelled
  EXPECT_EQ(Dialogs.Asked, "Saving HTML|Please type the title of HTML document:|New document 1");
  Dialogs.Title = "Report";
  EXPECT_FALSE(D.SaveHTMLActionExecute(S, Dialogs));  // file cancelled
  // The title typed in the first step becomes the proposed file name in the second.
  EXPECT_EQ(Dialogs.Proposed, "Report");
  EXPECT_EQ(Dialogs.Filter, "HTML files (*.html,*.htm)|*.html;*.htm");
  Dialogs.File = Dir / "report.html";
  EXPECT_TRUE(D.SaveHTMLActionExecute(S, Dialogs));
  ASSERT_EQ(Shell.Started.size(), 1u);
  // The page's full path is the first argument handed to the shell.
  EXPECT_EQ(Shell.Started[0].second[0], (Dir / "report.html").string());
  EXPECT_NE(ReadFileBytes(Dir / "report.html").find("<title>Report</title>"), std::string::npos);
  // A failed export is reported and opens nothing.
  Dialogs.File = Dir / "missing" / "x.html";
  // The folder "missing" does not exist, so the export fails. The command returns false after one
  // error message, and the count of started programs stays at one.
  EXPECT_FALSE(D.SaveHTMLActionExecute(S, Dialogs));
  EXPECT_EQ(Shell.Started.size(), 1u);
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_EQ(Messages.Types[0], mtError);
}

}  // namespace
}  // namespace quillamy::test
