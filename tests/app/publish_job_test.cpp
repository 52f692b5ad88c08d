// The publisher's arguments and input detection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/document_session.h"
#include "app/publish_job.h"
#include "app_test_support.h"
#include "stand_in_report_helper.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

TEST(PublishArguments, Accepted) {
  TPublishOptions O;
  EXPECT_FALSE(ParsePublishArguments({"a.rvf", "-o", "out.pdf", "--pdfset", "s.pdfset", "--html", "a.html",
                                      "--user-password-env", "PW"},
                                     O));
  ASSERT_EQ(O.Inputs.size(), 1u);
  EXPECT_EQ(*O.Output, "out.pdf");
  EXPECT_EQ(*O.PdfSet, "s.pdfset");
  EXPECT_EQ(*O.Html, "a.html");
  EXPECT_EQ(*O.UserPasswordEnv, "PW");
  TPublishOptions M;
  EXPECT_FALSE(ParsePublishArguments({"a.qlp", "b.txt", "--outdir", "out", "--", "-odd name.txt"}, M));
  EXPECT_EQ(M.Inputs.size(), 3u);
}

TEST(PublishArguments, Refused) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Error;
  } Cases[] = {{{}, "no input document (see --help)"},
               {{"a", "-o"}, "-o needs a value"},
               {{"a", "-o", "x.pdf", "-o", "y.pdf"}, "-o is given twice"},
               {{"a", "b", "-o", "x.pdf"}, "-o, --html, --rtf and --txt take one input document"},
               {{"a", "b", "--txt", "x.txt"}, "-o, --html, --rtf and --txt take one input document"},
               {{"a", "-o", "x.pdf", "--outdir", "d"}, "-o and --outdir exclude each other"},
               {{"a", "--password", "secret"}, "unknown option --password"},
               {{"a", "--user-password-file", "f", "--user-password-env", "E"}, "give the user password one way only"}};
  for (const TCase& C : Cases) {
    TPublishOptions O;
    const auto E = ParsePublishArguments(C.Args, O);
    ASSERT_TRUE(E.has_value()) << C.Error;
    EXPECT_EQ(*E, C.Error);
  }
}

TEST(PublishInput, KindByContent) {
  struct TCase {
    std::string Head;
    const char* File;
    TInputKind Kind;
  } Cases[] = {{"bvtd\0\0\0", "doc.txt", ikProject},
               {"-8 1 3\r\n0 1 0 0 0 0\r\nHello", "doc.txt", ikRVF},
               {"0 1 0 0 0 0\r\n", "x", ikRVF},
               {"{\\rtf1\\ansi", "doc.rvf", ikRTF},
               {"\xEF\xBB\xBF  <!DOCTYPE HTML PUBLIC", "a.txt", ikHTML},
               {"<html><body>", "a", ikHTML},
               {"<?xml version=\"1.0\"?>\n<html xmlns=", "a", ikHTML},
               {"1984 was a year\n", "a.txt", ikText},
               {"12 34\n", "notes.txt", ikRVF},
               {"garbage", "damaged.qlp", ikProject},
               {"garbage", "damaged.rvf", ikRVF},
               {"<b>bold</b> is not a page", "a.txt", ikText},
               {"", "empty.txt", ikText}};
  for (const TCase& C : Cases) EXPECT_EQ(DetectInputKind(C.Head, C.File), C.Kind) << C.Head;
}

// The publisher's PDF road, with a stand-in report helper registered as the layout library will
// register its own.
class PublishPdf : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    SetPdfReportHelperFactory([this] {
      auto H = std::make_unique<TStandInHelper>();
      H->Pages = Pages;
      H->ThrowOnPage = ThrowOnPage;
      return H;
    });
    WriteFileAtomically(Dir / "doc.txt", "Some text\r\n");
  }
  void TearDown() override {
    SetPdfReportHelperFactory(nullptr);
    TScratch::TearDown();
  }
  int Run(std::vector<std::string> Args) {
    Out.str("");
    Err.str("");
    return RunPublisher(Args, Out, Err);
  }
  std::string Info(const fs::path& F) { return testing::RunTool("pdfinfo " + testing::Quote(F)).Output; }

  int Pages = 2, ThrowOnPage = 0;
  std::ostringstream Out, Err;
};

TEST_F(PublishPdf, WritesThePdfAndPrintsItsPath) {
  ASSERT_EQ(Run({(Dir / "doc.txt").string()}), 0) << Err.str();
  EXPECT_EQ(Out.str(), (Dir / "doc.pdf").string() + "\n");
  EXPECT_EQ(Err.str(), "");  // quiet when stderr is not a terminal
  EXPECT_EQ(testing::RunTool("qpdf --check " + testing::Quote(Dir / "doc.pdf")).Status, 0);
  const std::string I = Info(Dir / "doc.pdf");
  EXPECT_NE(I.find("Title:           doc"), std::string::npos) << I;
  EXPECT_NE(I.find("Creator:         Quillamy"), std::string::npos) << I;
  EXPECT_NE(I.find("Pages:           2"), std::string::npos) << I;
  // Several inputs into one folder.
  WriteFileAtomically(Dir / "two.txt", "Two\r\n");
  fs::create_directories(Dir / "out");
  ASSERT_EQ(Run({(Dir / "doc.txt").string(), (Dir / "two.txt").string(), "--outdir", (Dir / "out").string()}), 0)
      << Err.str();
  EXPECT_TRUE(fs::exists(Dir / "out" / "doc.pdf"));
  EXPECT_TRUE(fs::exists(Dir / "out" / "two.pdf"));
}

TEST_F(PublishPdf, RefusedAndFailedPassesLeaveNoFile) {
  // Margins too large, from a project file.
  TDocumentSession S;
  S.BottomMarginMM = 300;
  S.SaveProjectFile(Dir / "big.qlp");
  EXPECT_EQ(Run({(Dir / "big.qlp").string(), "-o", (Dir / "big.pdf").string()}), 1);
  EXPECT_EQ(Err.str(), "quillamy-publish: " + (Dir / "big.pdf").string() + ": Vertical margins are too large\n");
  EXPECT_FALSE(fs::exists(Dir / "big.pdf"));
  // A protected project without its passwords.
  TDocumentSession P;
  P.PDF().SetProtectionEnabled(true);
  P.SaveProjectFile(Dir / "prot.qlp");
  EXPECT_EQ(Run({(Dir / "prot.qlp").string()}), 1);
  EXPECT_NE(Err.str().find("prot.pdf: This document is protected"), std::string::npos) << Err.str();
  EXPECT_FALSE(fs::exists(Dir / "prot.pdf"));
  // A drawing failure keeps the previous file.
  ThrowOnPage = 2;
  WriteFileAtomically(Dir / "doc.pdf", "previous");
  EXPECT_EQ(Run({(Dir / "doc.txt").string()}), 1);
  EXPECT_EQ(Err.str(), "quillamy-publish: " + (Dir / "doc.pdf").string() + ": drawing failed\n");
  EXPECT_EQ(ReadFileBytes(Dir / "doc.pdf"), "previous");
}

TEST_F(PublishPdf, PasswordsFromAFileAndTheEnvironment) {
  TDocumentSession P;
  P.PDF().SetProtectionEnabled(true);
  P.PDF().SetProtectionOptions(TPDFCtiptoOptions{coPrint});
  P.SaveProjectFile(Dir / "prot.qlp");
  WriteFileAtomically(Dir / "user.pw", "reader secret\nignored line\n");
  setenv("QUILLAMY_TEST_OWNER_PW", "owner-pw", 1);
  ASSERT_EQ(Run({(Dir / "prot.qlp").string(), "--user-password-file", (Dir / "user.pw").string(),
                 "--owner-password-env", "QUILLAMY_TEST_OWNER_PW"}),
            0)
      << Err.str();
  unsetenv("QUILLAMY_TEST_OWNER_PW");
  const auto User =
      testing::RunTool("qpdf --password='reader secret' --check " + testing::Quote(Dir / "prot.pdf"));
  EXPECT_EQ(User.Status, 0) << User.Output;
  EXPECT_NE(User.Output.find("print low resolution: allowed"), std::string::npos) << User.Output;
  EXPECT_NE(User.Output.find("modify document assembly: not allowed"), std::string::npos) << User.Output;
  EXPECT_EQ(testing::RunTool("qpdf --password=owner-pw --check " + testing::Quote(Dir / "prot.pdf")).Status, 0);
  EXPECT_NE(testing::RunTool("qpdf --check " + testing::Quote(Dir / "prot.pdf")).Status, 0);
}

}  // namespace
}  // namespace quillamy::test
