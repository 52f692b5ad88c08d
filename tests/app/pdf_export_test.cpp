// The PDF export pass with a stand-in for the layout's report helper: units, margins, pages,
// orientation, link annotations, and what is left behind when a pass is refused or fails.
// The files are checked with qpdf, pdfinfo and pdftotext.
#include "app/pdf_export.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/document_session.h"
#include "app/program_options.h"
#include "app_test_support.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"
#include "stand_in_report_helper.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

TEST(MmToPdfUnits, Table) {
  struct TCase {
    int Mm, Resolution, Units;
  } Cases[] = {{10, 96, 38}, {10, 72, 28}, {10, 300, 118}, {1, 96, 4}, {0, 96, 0}, {-10, 96, -38}, {25, 127, 125}};
  for (const TCase& C : Cases) EXPECT_EQ(MmToPdfUnits(C.Mm, C.Resolution), C.Units) << C.Mm << "@" << C.Resolution;
  EXPECT_THROW(MmToPdfUnits(1, 429496730), EIntOverflow);
}

class PdfExport : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    Options.AutoLaunch = false;
    S.Rich().AddAnsiTextTag("document", 0, 0, 0);
  }
  bool Run(const fs::path& File) {
    TPdfExportDriver D(Options, Progress, Messages, nullptr);
    return D.RenderDocumentToPdf(S, Helper, File);
  }
  // The value pdfinfo gives for Key ("Pages", "Page    1 size"), without the padding.
  static std::string Field(const std::string& Info, const std::string& Key) {
    const size_t P = Info.find("\n" + Key + ":") != std::string::npos ? Info.find("\n" + Key + ":") + 1
                     : Info.rfind(Key + ":", 0) == 0                  ? 0
                                                                      : std::string::npos;
    if (P == std::string::npos) return "(none)";
    const size_t B = Info.find_first_not_of(' ', P + Key.size() + 1);
    return Info.substr(B, Info.find('\n', B) - B);
  }
  std::string Info(const fs::path& F, const std::string& Extra = "") {
    return RunTool("pdfinfo " + Extra + " " + Quote(F)).Output;
  }

  TBVpdfoptions Options;
  TNullProgressHost Progress;
  TScriptedMessages Messages;
  TDocumentSession S;
  TStandInHelper Helper;
};

TEST_F(PdfExport, A4AtNinetySixWithTheDesignMargins) {
  ASSERT_TRUE(Run(Dir / "a4.pdf"));
  EXPECT_EQ(Helper.InitWidth, 793 - 76);
  EXPECT_EQ(Helper.FormatHeight, 1123 - 76);
  EXPECT_EQ(Helper.Shared, &S);
  EXPECT_EQ(RunTool("qpdf --check " + Quote(Dir / "a4.pdf")).Status, 0);
  const std::string I = Info(Dir / "a4.pdf");
  EXPECT_EQ(Field(I, "Pages"), "2") << I;
  EXPECT_EQ(Field(I, "Page size"), "595 x 842 pts (A4)") << I;
  EXPECT_EQ(Field(I, "Author"), "Ostrabel") << I;
  EXPECT_EQ(Field(I, "Title"), "No Title") << I;
  EXPECT_EQ(Field(I, "Creator"), "Inkarrow") << I;
  EXPECT_NE(RunTool("pdftotext -f 2 -l 2 " + Quote(Dir / "a4.pdf") + " -").Output.find("Page 2"), std::string::npos);
}

TEST_F(PdfExport, ThePrintableWidthInScreenPixels) {
  // A4 with the design's 10 mm side margins is 793 - 76 units at 96; the page's units are
  // turned into the screen's.
  struct TCase {
    int Kind, Orientation, Resolution, Screen;
    int32_t Width;
  };
  const TCase Cases[] = {
      {2, 0, 96, 96, 793 - 76}, {2, 0, 192, 96, 718}, {2, 1, 96, 96, 1123 - 76}, {2, 0, 96, 120, 896}};
  for (const TCase& C : Cases) {
    TDocumentSession T;
    T.PageSizeKind = static_cast<uint8_t>(C.Kind);
    T.PageOrientation = static_cast<uint8_t>(C.Orientation);
    T.PDF().SetResolution(C.Resolution);
    EXPECT_EQ(PrintableWidthOnScreen(T, C.Screen), C.Width) << C.Kind << " " << C.Orientation << " " << C.Resolution;
  }
  // Margins wider than the page leave nothing.
  TDocumentSession Wide;
  Wide.LeftMargin = 150;
  Wide.RightMargin = 150;
  EXPECT_EQ(PrintableWidthOnScreen(Wide, 96), 0);
}

TEST(PrintableArea, MarginsADocumentStatesInTwipsHoldUntilGivenInMillimetres) {
  // One inch (1440 twips) is kept as 25 mm; the page places it at 96 units of 96 (72 pt), not at
  // the 94 of 25 mm. A side whose millimetres changed takes them; 2 cm (1134 twips) is 75.6.
  TDocumentSession T;
  T.PageSizeKind = 1;  // Letter, 816 units wide at 96
  T.LeftMargin = T.RightMargin = T.TopMarginMM = 25;
  T.BottomMarginMM = 20;
  T.StatedMarginsTw = TDocumentSession::TStatedMargins{1440, 1440, 1440, 1134};
  TPDFPage Page(&T.PDF());
  SizePage(Page, T);
  TPrintableArea A = PrintableArea(T, Page);
  EXPECT_EQ(A.Left, 96);
  EXPECT_EQ(A.Right, 96);
  EXPECT_EQ(A.Top, 96);
  EXPECT_EQ(A.Bottom, 76);
  EXPECT_EQ(A.Width, 816 - 2 * 96);
  T.RightMargin = 30;
  A = PrintableArea(T, Page);
  EXPECT_EQ(A.Left, 96);
  EXPECT_EQ(A.Right, MmToPdfUnits(30, 96));
  T.StatedMarginsTw.reset();
  EXPECT_EQ(PrintableArea(T, Page).Left, MmToPdfUnits(25, 96));
  EXPECT_EQ(TwipsToMM(1440), 25);
  EXPECT_EQ(TwipsToMM(1134), 20);
}

TEST_F(PdfExport, StatusAndProgressOfThePass) {
  TRecordingProgress P;
  Helper.Pages = 2;
  TPdfExportDriver D(Options, P, Messages, nullptr);
  ASSERT_TRUE(D.RenderDocumentToPdf(S, Helper, Dir / "p.pdf"));
  EXPECT_EQ(P.Calls, (std::vector<std::string>{"status Formatting...", "busy", "show Creating PDF... 0..2", "step",
                                               "step", "hide", "default cursor"}));
}

TEST_F(PdfExport, MarginsTooLargeShowTheMessageAndLeaveNoFile) {
  // A4 at 96 dpi is 793 x 1123 units; the four margins leave 49 or 50 units.
  struct TCase {
    int Top, Bottom, Left, Right;
    const char* Message;                                               // null: the file is written
  } Cases[] = {{10, 274, 10, 10, "Vertical margins are too large"},    // 1123 - 38 - 1036 = 49
               {12, 272, 10, 10, nullptr},                             // 1123 - 45 - 1028 = 50
               {10, 10, 184, 13, "Horizontal margins are too large"},  // 793 - 695 - 49 = 49
               {10, 10, 500, 10, "Horizontal margins are too large"},
               // Margins from a file may be any number: none overflows or publishes silently.
               {10, 10, INT32_MAX, 10, "Horizontal margins are too large"},
               {10, 10, 10, INT32_MAX, "Horizontal margins are too large"},
               {INT32_MAX, INT32_MAX, 10, 10, "Vertical margins are too large"},
               {10, 10, -1000, 10, "Margins cannot be negative"},
               {10, INT32_MIN, 10, 10, "Margins cannot be negative"},
               {-1, 10, INT32_MAX, 10, "Margins cannot be negative"},
               {0, 0, 0, 0, nullptr}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Top << " " << C.Bottom << " " << C.Left << " " << C.Right);
    S.TopMarginMM = C.Top;
    S.BottomMarginMM = C.Bottom;
    S.LeftMargin = C.Left;
    S.RightMargin = C.Right;
    Messages.Texts.clear();
    const fs::path F = Dir / "m.pdf";
    fs::remove(F);
    Helper.Formatted = 0;
    EXPECT_EQ(Run(F), C.Message == nullptr);
    EXPECT_EQ(fs::exists(F), C.Message == nullptr);
    if (C.Message) {
      ASSERT_EQ(Messages.Texts.size(), 1u);
      EXPECT_EQ(Messages.Texts[0], C.Message);
      EXPECT_EQ(Messages.Types[0], mtError);
    }
    EXPECT_FALSE(S.PDF().Generating());
  }
}

TEST_F(PdfExport, NoPagesGiveOneEmptyPage) {
  Helper.Pages = 0;
  ASSERT_TRUE(Run(Dir / "empty.pdf"));
  EXPECT_EQ(RunTool("qpdf --check " + Quote(Dir / "empty.pdf")).Status, 0);
  EXPECT_EQ(Field(Info(Dir / "empty.pdf"), "Pages"), "1");
}

TEST_F(PdfExport, LandscapeOnEveryPageAndInOnePassMode) {
  for (bool OnePass : {false, true}) {
    SCOPED_TRACE(OnePass);
    S.PageOrientation = 1;
    S.PDF().SetOnePass(OnePass);
    Helper.Pages = 3;
    Helper.Formatted = 0;
    const fs::path F = Dir / "land.pdf";
    ASSERT_TRUE(Run(F));
    const std::string I = Info(F, "-f 1 -l 3");
    for (int P = 1; P <= 3; ++P)
      EXPECT_EQ(Field(I, "Page    " + std::to_string(P) + " size"), "842 x 595 pts (A4)") << I;
    EXPECT_EQ(RunTool("qpdf --check " + Quote(F)).Status, 0);
  }
}

TEST_F(PdfExport, HyperlinksBecomeAnnotationsOnTheirPages) {
  S.Rich().AddTextTag("link", 4, 0, TRVTag(std::string("https://example.org/x")));
  S.Rich().AddTextTag("empty", 4, 0, TRVTag(std::string()));
  S.Rich().AddText("no tag", 4, 0);
  Helper.Pages = 3;
  Helper.Links = {{2, &S.Rich(), 1, Rect(10, 20, 110, 40)},
                  {2, &S.Rich(), 2, Rect(10, 50, 110, 70)},
                  {3, &S.Rich(), 3, Rect(10, 50, 110, 70)},
                  {3, &S.Rich(), 99, Rect(10, 50, 110, 70)}};  // a bad item is skipped too
  ASSERT_TRUE(Run(Dir / "links.pdf"));
  // Page number, URI and rectangle of every link annotation, as qpdf sees the file.
  const std::string Script =
      "import json,sys\n"
      "d=json.load(sys.stdin)\n"
      "objs={}\n"
      "for part in d['qpdf'][1:]:\n"
      "  objs.update(part)\n"
      "def get(v):\n"
      "  return objs['obj:'+v]['value'] if isinstance(v,str) and v.endswith(' R') else v\n"
      "for p in d['pages']:\n"
      "  page=get(p['object'])\n"
      "  for a in get(page.get('/Annots',[])):\n"
      "    o=get(a)\n"
      "    act=get(o['/A'])\n"
      "    print(p['pageposfrom1'], act['/URI'], [round(get(x)) for x in get(o['/Rect'])])\n";
  WriteFileAtomically(Dir / "annots.py", Script);
  const auto R = RunTool("qpdf --json=2 " + Quote(Dir / "links.pdf") + " | python3 " + Quote(Dir / "annots.py"));
  // Moved by the margins (38 units) and turned into points (x 0.75, y from the bottom of 842).
  EXPECT_EQ(R.Output, "2 u:https://example.org/x [36, 784, 111, 798]\n") << R.Output;

  // A justified line draws a link word by word: the words of one line become one annotation;
  // the next line, another link, a part far along the line and the next page start new ones.
  S.Rich().AddTextTag("other", 4, 0, TRVTag(std::string("https://example.org/y")));
  Helper.Formatted = 0;
  Helper.Links = {{1, &S.Rich(), 1, Rect(10, 20, 40, 40)},   {1, &S.Rich(), 1, Rect(45, 20, 80, 40)},
                  {1, &S.Rich(), 1, Rect(86, 22, 110, 38)},  {1, &S.Rich(), 1, Rect(10, 42, 50, 62)},
                  {1, &S.Rich(), 4, Rect(55, 42, 90, 62)},   {1, &S.Rich(), 1, Rect(95, 42, 120, 62)},
                  {1, &S.Rich(), 1, Rect(300, 42, 320, 62)}, {2, &S.Rich(), 1, Rect(325, 42, 340, 62)}};
  ASSERT_TRUE(Run(Dir / "joined.pdf"));
  const auto J = RunTool("qpdf --json=2 " + Quote(Dir / "joined.pdf") + " | python3 " + Quote(Dir / "annots.py"));
  EXPECT_EQ(J.Output,
            "1 u:https://example.org/x [36, 784, 111, 798]\n"
            "1 u:https://example.org/x [36, 767, 66, 782]\n"
            "1 u:https://example.org/y [70, 767, 96, 782]\n"
            "1 u:https://example.org/x [100, 767, 118, 782]\n"
            "1 u:https://example.org/x [254, 767, 268, 782]\n"
            "2 u:https://example.org/x [272, 767, 284, 782]\n")
      << J.Output;
}

TEST(LinkTargetFor, FilesInThePdfsFolderAreNamedRelatively) {
  // Document folder, PDF folder, the document's target, what the PDF's link names.
  const struct {
    const char *Document, *Pdf, *Target, *Written;
  } Cases[] = {
      {"", "/home/u/docs/", "/home/u/docs/a b.txt", "a b.txt"},
      {"", "/home/u/docs/", "/home/u/docs/sub/../sub/a.txt", "sub/a.txt"},
      {"", "/home/u/docs/", "/home/u/docs/./a%20b.txt", "a%20b.txt"},
      {"", "/home/u/docs/", "/home/u/other/a.txt", "/home/u/other/a.txt"},      // outside: its full name
      {"", "/home/u/docs/", "/home/u/docs/../a.txt", "/home/u/docs/../a.txt"},  // above the folder
      {"", "/home/u/docs/", "/home/u/docsx/a.txt", "/home/u/docsx/a.txt"},      // a folder that starts alike
      {"", "/home/u/docs/", "/home/u/docs/", "/home/u/docs/"},                  // the folder itself
      {"", "/", "//host/docs/a.txt", "//host/docs/a.txt"},                      // a network path
      {"", "/home/u/docs/", "/home/u/docs/a.txt", "a.txt"},
      {"", "", "/home/u/docs/a.txt", "/home/u/docs/a.txt"},  // no folder: a PDF on a stream
      // A relative name lies in the document's folder, wherever the PDF goes.
      {"/home/u/docs/", "/home/u/docs/", "sub/a.txt", "sub/a.txt"},
      {"/home/u/docs/", "/home/u/out/", "sub/a.txt", "/home/u/docs/sub/a.txt"},
      {"/home/u/docs/", "/home/u/", "sub/a.txt", "docs/sub/a.txt"},
      {"", "/home/u/out/", "sub/a.txt", "sub/a.txt"},  // no document folder: as written
      // Addresses are no file names.
      {"/home/u/docs/", "/home/u/docs/", "https://example.org/a", "https://example.org/a"},
      {"/home/u/docs/", "/home/u/docs/", "www.example.org", "www.example.org"},
      {"/home/u/docs/", "/home/u/docs/", "team@example.org", "team@example.org"},
      {"/home/u/docs/", "/home/u/docs/", "C:\\notes.txt", "C:\\notes.txt"},
      {"/home/u/docs/", "/home/u/docs/", "#place", "#place"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(LinkTargetFor(C.Target, C.Document, C.Pdf), C.Written) << C.Target << " in " << C.Document;
}

TEST(LinkActionURI, AFileNamedByItsFullPathIsAFileURI) {
  const struct {
    const char *Target, *URI;
  } Cases[] = {
      {"/home/u/docs/a b.txt", "file:///home/u/docs/a b.txt"},
      {"/home/u/docs/no#1?.txt", "file:///home/u/docs/no%231%3F.txt"},
      {"sub/a.txt", "sub/a.txt"},                  // relative to the PDF: a relative reference
      {"//host/docs/a.txt", "//host/docs/a.txt"},  // a network path
      {"https://example.org/a", "https://example.org/a"},
      {"mailto:team@example.org", "mailto:team@example.org"},
      {"/", "/"},
  };
  for (const auto& C : Cases) EXPECT_EQ(LinkActionURI(C.Target), C.URI) << C.Target;
}

TEST_F(PdfExport, FailureLeavesNoFileAndTheDocumentIdle) {
  const fs::path F = Dir / "fail.pdf";
  WriteFileAtomically(F, "previous");
  Helper.ThrowOnPage = 2;
  Options.FirstTimeExecute = true;
  EXPECT_THROW(Run(F), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(F), "previous");
  EXPECT_FALSE(S.PDF().Generating());
  EXPECT_TRUE(Options.FirstTimeExecute);  // not used up by a failed export
  // The next export of the same document works.
  Helper.ThrowOnPage = 0;
  Helper.Formatted = 0;
  Messages.Answer = mrNo;
  ASSERT_TRUE(Run(F));
  EXPECT_FALSE(Options.FirstTimeExecute);
  EXPECT_FALSE(Options.ShowLaunchQuestion);
  EXPECT_EQ(Messages.Texts.size(), 2u);  // asked on both tries, once per export
  EXPECT_EQ(Messages.Texts.back(),
            "Would do you like open created document to view it?\n\nYour answer is kept: \"Auto launch created "
            "document\" in Program settings changes it.");
  EXPECT_EQ(RunTool("qpdf --check " + Quote(F)).Status, 0);
}

// The layout is let go when the pass ends (the desktop and a batch go on with other
// documents), except after a pass that succeeded in a process that ends right after it.
TEST_F(PdfExport, TheLayoutGoesUnlessTheProcessEndsAfterThePass) {
  struct TCase {
    bool ProcessEndsAfter, Fails, Released;
  } Cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.ProcessEndsAfter) + " " + std::to_string(C.Fails));
    Helper.Formatted = Helper.Released = 0;
    Helper.ThrowOnPage = C.Fails ? 2 : 0;
    TPdfExportDriver D(Options, Progress, Messages, nullptr);
    D.ProcessEndsAfter = C.ProcessEndsAfter;
    if (C.Fails)
      EXPECT_THROW(D.RenderDocumentToPdf(S, Helper, Dir / "ends.pdf"), std::runtime_error);
    else
      EXPECT_TRUE(D.RenderDocumentToPdf(S, Helper, Dir / "ends.pdf"));
    EXPECT_EQ(Helper.Released > 0, C.Released);
    EXPECT_FALSE(S.PDF().Generating());
  }
  EXPECT_EQ(RunTool("qpdf --check " + Quote(Dir / "ends.pdf")).Status, 0);
}

// The answer is the automatic launch from then on: a No holds for the exports after it.
TEST_F(PdfExport, OpenAfterExportFollowsTheAnswer) {
  TRecordingShell Shell;
  Options.AutoLaunch = true;
  struct TCase {
    bool FirstTime;
    TModalResult Answer;
    size_t Opened;
  } Cases[] = {{true, mrNo, 0}, {false, mrYes, 0}, {true, mrYes, 1}, {false, mrNo, 1}};
  size_t Total = 0;
  for (const TCase& C : Cases) {
    Options.FirstTimeExecute = C.FirstTime;
    Messages.Answer = C.Answer;
    Helper.Formatted = 0;
    TPdfExportDriver D(Options, Progress, Messages, &Shell);
    ASSERT_TRUE(D.RenderDocumentToPdf(S, Helper, Dir / "open.pdf"));
    Total += C.Opened;
    EXPECT_EQ(Shell.Started.size(), Total);
  }
}

TEST_F(PdfExport, ProtectedProjectWithoutPasswordsIsRefused) {
  S.PDF().SetProtectionEnabled(true);
  S.SaveProjectFile(Dir / "p.qlp");
  TDocumentSession T;
  T.LoadProjectFile(Dir / "p.qlp");
  TPdfExportDriver D(Options, Progress, Messages, nullptr);
  EXPECT_FALSE(D.RenderDocumentToPdf(T, Helper, Dir / "p.pdf"));
  EXPECT_FALSE(fs::exists(Dir / "p.pdf"));
  ASSERT_EQ(Messages.Texts.size(), 1u);
  // With its passwords it is published, and opens with the user password.
  T.SetProtectionPasswords("reader", "owner");
  T.PDF().SetProtectionOptions(TPDFCtiptoOptions{coPrint});
  Helper.Formatted = 0;
  ASSERT_TRUE(D.RenderDocumentToPdf(T, Helper, Dir / "p.pdf"));
  const auto Check = RunTool("qpdf --password=reader --check " + Quote(Dir / "p.pdf"));
  EXPECT_EQ(Check.Status, 0) << Check.Output;
  EXPECT_NE(Check.Output.find("print low resolution: allowed"), std::string::npos) << Check.Output;
  EXPECT_NE(Check.Output.find("extract for any purpose: not allowed"), std::string::npos) << Check.Output;
  EXPECT_NE(RunTool("qpdf --password=wrong --check " + Quote(Dir / "p.pdf")).Status, 0);
}

}  // namespace
}  // namespace quillamy::test
