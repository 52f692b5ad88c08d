// Publishing through the real layout (the report helper quillamy-publish registers), checked
// with qpdf and poppler: a landscape pass puts every page in a landscape box and lays the text
// out across it; a protected file opens with the user password given in a file or in the
// environment, and shows the permissions chosen in a PDF settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "app/pdf_export.h"
#include "app/pdf_report_adapter.h"
#include "app/program_options.h"
#include "app/publish_job.h"
#include "app_test_support.h"
#include "model/rv_control_item.h"
#include "platform/base/streams.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/host/headless_control.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

class PublishLayout : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    // The whole engine, as the publisher registers it: without the table import an RTF table
    // would be read as paragraphs.
    RegisterEngine();
    // Enough paragraphs for several pages either way round, each wrapping on either.
    TDocumentSession D;
    const std::string Sentence =
        " of the published document, long enough to wrap on a page of either orientation and to "
        "show how wide the laid-out lines are.";
    for (int P = 1; P <= 60; ++P)
      D.Rich().AddAnsiTextTag("Paragraph " + std::to_string(P) + Sentence + Sentence + Sentence, 0, 0, 0);
    TMemoryStream Rvf;
    D.SaveRVFToStream(Rvf);
    WriteFileAtomically(Dir / "doc.rvf", Rvf.DataString());
  }
  void TearDown() override {
    SetPdfReportHelperFactory(nullptr);
    TScratch::TearDown();
  }
  // Page count and the widest right edge of a word, as pdftotext sees the file.
  std::pair<int, double> PagesAndRightmostWord(const fs::path& F, const std::string& Password = "") {
    const std::string Pw = Password.empty() ? "" : " -upw " + Password;
    const auto R =
        RunTool("pdftotext" + Pw + " -bbox " + Quote(F) +
                " - | python3 -c \"import re,sys\n"
                "t=sys.stdin.read()\n"
                "print(t.count('<page '), max([float(x) for x in re.findall(r'xMax=\\\"([0-9.]+)', t)] or [0]))\"");
    std::istringstream In(R.Output);
    int Pages = 0;
    double Right = 0;
    In >> Pages >> Right;
    return {Pages, Right};
  }
  // The MediaBox of every page, as qpdf reads the file.
  std::string MediaBoxes(const fs::path& F, const std::string& Password = "") {
    const std::string Pw = Password.empty() ? "" : " --password=" + Password;
    return RunTool("qpdf" + Pw + " --json=2 --json-key=qpdf --json-key=pages " + Quote(F) +
                   " | python3 -c \"import json,sys\n"
                   "d=json.load(sys.stdin)\n"
                   "objs=d['qpdf'][1]\n"
                   "for p in d['pages']:\n"
                   "  print(objs['obj:'+p['object']]['value']['/MediaBox'])\"")
        .Output;
  }
};

TEST_F(PublishLayout, LandscapeBoxOnEveryPageAndTextAcrossIt) {
  TBVpdfoptions Options;
  Options.AutoLaunch = false;
  TNullProgressHost Progress;
  TScriptedMessages Messages;
  std::unique_ptr<TPdfReportHelper> Helper = CreatePdfReportHelper();
  ASSERT_TRUE(Helper);
  for (const int Orientation : {0, 1}) {
    SCOPED_TRACE(Orientation);
    TDocumentSession S;
    TMemoryStream In(ReadFileBytes(Dir / "doc.rvf"));
    ASSERT_TRUE(S.LoadRVFFromStream(In));
    S.PageOrientation = static_cast<uint8_t>(Orientation);
    const fs::path F = Dir / (Orientation ? "landscape.pdf" : "portrait.pdf");
    TPdfExportDriver D(Options, Progress, Messages, nullptr);
    ASSERT_TRUE(D.RenderDocumentToPdf(S, *Helper, F));
    EXPECT_EQ(RunTool("qpdf --check " + Quote(F)).Status, 0);
    const auto [Pages, Right] = PagesAndRightmostWord(F);
    EXPECT_GE(Pages, 3);
    const std::string Boxes = MediaBoxes(F);
    const std::string Box = Orientation ? "[0, 0, 842, 595]" : "[0, 0, 595, 842]";
    std::istringstream Lines(Boxes);
    int Count = 0;
    for (std::string L; std::getline(Lines, L); ++Count) EXPECT_EQ(L, Box);
    EXPECT_EQ(Count, Pages) << Boxes;
    // The lines use the page's width: past the portrait page's right edge when landscape.
    if (Orientation)
      EXPECT_GT(Right, 595) << Right;
    else
      EXPECT_LT(Right, 595) << Right;
  }
}

// A document with a button: the publisher, which shows no controls, says so on stderr and
// still publishes the rest.
TEST_F(PublishLayout, ControlsLeftOutAreNamedOnStderr) {
  {
    TDocumentSession D;
    D.Rich().AddAnsiTextTag("Before the button", 0, 0, 0);
    auto Item = std::make_unique<TRVControlItemInfo>(&D.Rich());
    auto Button = std::make_unique<THeadlessControl>();
    Button->SetBounds(0, 0, 60, 20);
    Button->Caption = "Press";
    Item->Control = std::move(Button);
    Item->ParaNo = 0;
    D.Rich().AddItem("button", std::move(Item));
    TMemoryStream Rvf;
    D.SaveRVFToStream(Rvf);
    WriteFileAtomically(Dir / "button.rvf", Rvf.DataString());
  }
  std::ostringstream Out, Err;
  ASSERT_EQ(RunPublisher({(Dir / "button.rvf").string(), "-o", (Dir / "button.pdf").string()}, Out, Err), 0)
      << Err.str();
  EXPECT_NE(Err.str().find("button.rvf: the document's controls (buttons, edit boxes) are left out"), std::string::npos)
      << Err.str();
  EXPECT_NE(RunTool("pdftotext " + Quote(Dir / "button.pdf") + " -").Output.find("Before the button"),
            std::string::npos);
  // A document without controls gets no such word.
  std::ostringstream Out2, Err2;
  ASSERT_EQ(RunPublisher({(Dir / "doc.rvf").string(), "-o", (Dir / "doc.pdf").string()}, Out2, Err2), 0);
  EXPECT_EQ(Err2.str().find("controls"), std::string::npos) << Err2.str();
}

// --paper WxH is the width, then the height; --landscape asks for pages wider than tall.
TEST_F(PublishLayout, PaperSizeIsWidthThenHeight) {
  struct TCase {
    std::vector<std::string> Options;
    const char* Box;
  };
  const TCase Cases[] = {
      {{"--paper", "210x100"}, "[0, 0, 595, 283]"},
      {{"--paper", "100x210"}, "[0, 0, 283, 595]"},
      {{"--paper", "100x210", "--landscape"}, "[0, 0, 595, 283]"},
      {{"--paper", "210x100", "--landscape"}, "[0, 0, 595, 283]"},
      {{"--paper", "A5", "--landscape"}, "[0, 0, 595, 419]"},
  };
  for (const TCase& C : Cases) {
    std::vector<std::string> Args = {(Dir / "doc.rvf").string(), "-o", (Dir / "paper.pdf").string()};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    SCOPED_TRACE(Args.back());
    std::ostringstream Out, Err;
    ASSERT_EQ(RunPublisher(Args, Out, Err), 0) << Err.str();
    const std::string Boxes = MediaBoxes(Dir / "paper.pdf");
    EXPECT_EQ(Boxes.substr(0, Boxes.find('\n')), C.Box) << Boxes;
  }
}

TEST_F(PublishLayout, ProtectedFileOpensWithTheUserPasswordAndShowsThePermissions) {
  TDocumentSession Set;
  Set.PDF().SetProtectionOptions(TPDFCtiptoOptions{coPrint, coCopyInformation});
  Set.SavePdfSettingsFile(Dir / "protect.pdfset");
  WriteFileAtomically(Dir / "user.pw", "reader pass\n");
  setenv("QUILLAMY_TEST_OWNER_PW", "owner-pass", 1);
  std::ostringstream Out, Err;
  const int Status = RunPublisher(
      {(Dir / "doc.rvf").string(), "-o", (Dir / "p.pdf").string(), "--pdfset", (Dir / "protect.pdfset").string(),
       "--user-password-file", (Dir / "user.pw").string(), "--owner-password-env", "QUILLAMY_TEST_OWNER_PW"},
      Out, Err);
  unsetenv("QUILLAMY_TEST_OWNER_PW");
  ASSERT_EQ(Status, 0) << Err.str();
  const fs::path F = Dir / "p.pdf";
  // Without a password the file does not open; with the user or the owner password it does.
  EXPECT_NE(RunTool("qpdf --check " + Quote(F)).Status, 0);
  EXPECT_EQ(RunTool("qpdf --password=owner-pass --check " + Quote(F)).Status, 0);
  const auto Shown = RunTool("qpdf --password='reader pass' --show-encryption " + Quote(F));
  EXPECT_EQ(Shown.Status, 0) << Shown.Output;
  for (const char* Line : {"print low resolution: allowed", "extract for accessibility: allowed",
                           "extract for any purpose: allowed", "modify document assembly: not allowed",
                           "modify forms: not allowed", "modify annotations: not allowed", "modify other: not allowed"})
    EXPECT_NE(Shown.Output.find(Line), std::string::npos) << Line << "\n" << Shown.Output;
  EXPECT_EQ(RunTool("qpdf --password='reader pass' --check " + Quote(F)).Status, 0);
  // The real layout drew the document's text on several pages.
  const auto [Pages, Right] = PagesAndRightmostWord(F, "'reader pass'");
  EXPECT_GE(Pages, 3);
  EXPECT_GT(Right, 0);
  EXPECT_NE(RunTool("pdftotext -upw 'reader pass' " + Quote(F) + " -").Output.find("Paragraph 60 of the published"),
            std::string::npos);
}

// A settings file's version is the version written, with compression on too: object streams
// only in 1.5, the publisher's own choice when no settings file or project chooses.
TEST_F(PublishLayout, TheSettingsFileChoosesTheVersionWritten) {
  const struct {
    const char* Name;
    std::optional<TPDFVersion> Version;
    const char* Written;
    bool Packed;
  } Cases[] = {{"v13", v13, "1.3", false}, {"v14", v14, "1.4", false}, {"default", std::nullopt, "1.5", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const fs::path F = Dir / (std::string(C.Name) + ".pdf");
    std::vector<std::string> Args = {(Dir / "doc.rvf").string(), "-o", F.string()};
    if (C.Version) {
      TDocumentSession Set;
      Set.PDF().Compression = ctFlate;
      Set.PDF().SetVersion(*C.Version);
      const fs::path Settings = Dir / (std::string(C.Name) + ".pdfset");
      Set.SavePdfSettingsFile(Settings);
      Args.insert(Args.end(), {"--pdfset", Settings.string()});
    }
    std::ostringstream Out, Err;
    ASSERT_EQ(RunPublisher(Args, Out, Err), 0) << Err.str();
    const std::string File = ReadFileBytes(F);
    EXPECT_EQ(File.substr(0, 9), std::string("%PDF-") + C.Written + "\r");
    EXPECT_EQ(File.find("/Type /ObjStm") != std::string::npos, C.Packed);
    EXPECT_EQ(File.find("/Type /XRef") != std::string::npos, C.Packed);
    // Compressed all the same.
    EXPECT_NE(File.find("/Filter /FlateDecode"), std::string::npos);
    EXPECT_EQ(RunTool("qpdf --check " + Quote(F)).Status, 0);
    EXPECT_NE(RunTool("pdfinfo " + Quote(F)).Output.find(std::string("PDF version:     ") + C.Written),
              std::string::npos);
    EXPECT_EQ(RunTool("qpdf --show-xref " + Quote(F)).Output.find("compressed; stream") != std::string::npos, C.Packed);
  }
}

// Pages drawn side by side on the page threads give the file that one thread draws: a table
// running over pages with links in its cells, cells merged across and down and a row longer
// than a page, bookmarks and jumps to them, a web link, a picture, a header and a footer.
// scripts/tsan.sh runs it under ThreadSanitizer too, where a race between the page threads
// fails it.
TEST_F(PublishLayout, PagesDrawnAtOnceGiveTheFileOneThreadDraws) {
  std::string Rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
      "{\\*\\bkmkstart top}{\\*\\bkmkend top}Start {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}"
      "{\\fldrslt a web link}}\\par\n"
      "{\\pict\\pngblip\\picw8\\pich4\\picwgoal1600\\pichgoal800 "
      "89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc080156117254b02"
      "005a5e1fe11e4284280000000049454e44ae426082}\\par\n";
  for (int R = 1; R <= 120; ++R) {
    const std::string N = std::to_string(R);
    std::string Cell = "row " + N;
    // A row taller than a page goes on over pages: its cells are drawn on each of them.
    if (R == 60)
      for (int P = 0; P < 90; ++P) Cell += "\\par line " + std::to_string(P) + " of the long row";
    // Every tenth row is one cell merged across both columns; the row after it starts a cell
    // merged down into the next.
    if (R % 10 == 0 && R != 60) {
      Rtf += "\\trowd\\clmgf\\cellx3000\\clmrg\\cellx7000\\intbl " + Cell + " across\\cell\\cell\\row\n";
      continue;
    }
    const char* Down = R % 10 == 1 && R > 1 ? "\\clvmgf" : R % 10 == 2 && R > 2 ? "\\clvmrg" : "";
    Rtf += std::string("\\trowd") + Down + "\\cellx3000\\cellx7000\\intbl " + Cell +
           "\\cell {\\field{\\*\\fldinst HYPERLINK \"https://example.org/" + N + "\"}{\\fldrslt site " + N +
           "}}\\cell\\row\n";
  }
  Rtf +=
      "{\\*\\bkmkstart end}{\\*\\bkmkend end}End {\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}"
      "{\\fldrslt back to the top}}\\par}\n";
  WriteFileAtomically(Dir / "mixed.rtf", Rtf);

  // What the page threads are given to draw: pages of this document, drawn apart.
  {
    TDocumentSession S;
    LoadPublishInput(S, Dir / "mixed.rtf", "mixed.rtf");
    std::unique_ptr<TPdfReportHelper> Helper = CreatePdfReportHelper();
    ASSERT_TRUE(Helper);
    Helper->ShareDocument(S);
    TMetafile Picture;
    TMetafileCanvas Canvas(Picture, TDeviceCaps::ForResolution(S.PDF().Resolution()));
    Helper->Init(Canvas, 700);
    while (Helper->FormatNextPage(1000)) {
    }
    EXPECT_GE(Helper->GetPagesCount(), 5);
    EXPECT_TRUE(Helper->CanDrawPagesAtOnce());
    // A handler set on the style sheet may keep anything between calls: drawn on one thread.
    S.Style().OnDrawTextBack = [](auto&&...) {};
    EXPECT_FALSE(Helper->CanDrawPagesAtOnce());
    Helper->ReleaseDocument();
  }

  // The file as qpdf writes it in its stable form, without the dates and the identifier.
  auto Stable = [](const fs::path& F) {
    return RunTool("qpdf --qdf --object-streams=disable --static-id " + Quote(F) +
                   " - | sed -E 's#/(CreationDate|ModDate) \\([^)]*\\)#/\\1 ()#g; s#/ID \\[[^]]*\\]#/ID []#'")
        .Output;
  };
  std::string One;
  for (const char* Jobs : {"1", "2", "5"}) {
    SCOPED_TRACE(Jobs);
    const fs::path F = Dir / (std::string("jobs") + Jobs + ".pdf");
    std::ostringstream Out, Err;
    ASSERT_EQ(RunPublisher({(Dir / "mixed.rtf").string(), "-o", F.string(), "--jobs", Jobs, "--header", "- &p -",
                            "--footer", "page &p of &P"},
                           Out, Err),
              0)
        << Err.str();
    EXPECT_EQ(RunTool("qpdf --check " + Quote(F)).Status, 0);
    const std::string File = Stable(F);
    ASSERT_GT(File.size(), 1000u);
    if (One.empty()) {
      One = File;
      // Every part is there: the header and footer on each page, the long row, the links.
      const std::string Text = RunTool("pdftotext " + Quote(F) + " -").Output;
      for (const char* Part :
           {"page 1 of", "page 2 of", "line 89 of the long row", "row 110 across", "site 119", "back to the top"})
        EXPECT_NE(Text.find(Part), std::string::npos) << Part;
      for (const char* Part : {"/URI (https://example.org/60)", "/Subtype /Image"})
        EXPECT_NE(File.find(Part), std::string::npos) << Part;
      continue;
    }
    EXPECT_TRUE(File == One) << "the file differs from the one of one thread";
  }
}

}  // namespace
}  // namespace quillamy::test
