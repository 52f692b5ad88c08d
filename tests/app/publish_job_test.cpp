// The publisher's arguments and input detection.
#include "app/publish_job.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <sstream>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "app_test_support.h"
#include "platform/base/exceptions.h"
#include "stand_in_report_helper.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

TEST(PublishArguments, Accepted) {
  TPublishOptions O;
  EXPECT_FALSE(ParsePublishArguments(
      {"a.rvf", "-o", "out.pdf", "--pdfset", "s.pdfset", "--html", "a.html", "--user-password-env", "PW"}, O));
  ASSERT_EQ(O.Inputs.size(), 1u);
  EXPECT_EQ(*O.Output, "out.pdf");
  EXPECT_EQ(*O.PdfSet, "s.pdfset");
  EXPECT_EQ(*O.Html, "a.html");
  EXPECT_EQ(*O.UserPasswordEnv, "PW");
  TPublishOptions M;
  EXPECT_FALSE(ParsePublishArguments({"a.qlp", "b.txt", "--outdir", "out", "--", "-odd name.txt"}, M));
  EXPECT_EQ(M.Inputs.size(), 3u);
  // Standard streams, page setup, information and protection.
  TPublishOptions P;
  EXPECT_FALSE(ParsePublishArguments({"-", "-o", "-", "--paper", "100x150", "--landscape", "--margins", "5,6,7,8",
                                      "--title", "T", "--key-length", "40", "--allow", "print,copy", "-V"},
                                     P));
  EXPECT_EQ(P.Inputs.front(), "-");
  EXPECT_EQ(*P.Output, "-");
  EXPECT_EQ(*P.PageSizeKind, 0);
  EXPECT_EQ(P.PaperWidthMM, 100);
  EXPECT_EQ(P.PaperHeightMM, 150);
  EXPECT_TRUE(P.Landscape);
  EXPECT_EQ(*P.MarginsMM, (std::array<int, 4>{5, 6, 7, 8}));
  EXPECT_EQ(*P.Title, "T");
  EXPECT_FALSE(*P.KeyLength128);
  EXPECT_EQ(*P.Allow, (1u << coPrint) | (1u << coCopyInformation));
  EXPECT_TRUE(P.Version);
  TPublishOptions Q;
  EXPECT_FALSE(ParsePublishArguments({"a", "--paper", "letter", "--margins", "12", "--allow", "none"}, Q));
  EXPECT_EQ(*Q.PageSizeKind, 1);
  EXPECT_EQ(*Q.MarginsMM, (std::array<int, 4>{12, 12, 12, 12}));
  EXPECT_EQ(*Q.Allow, 0u);
  // A long option's value after "=", taken as it is even where it looks like an option.
  TPublishOptions G;
  EXPECT_FALSE(ParsePublishArguments(
      {"a", "--jobs=2", "--margins=10", "--output=out.pdf", "--title=-x", "--header=--p--", "--txt=-", "--paper=A5"},
      G));
  EXPECT_EQ(*G.Jobs, 2);
  EXPECT_EQ(*G.MarginsMM, (std::array<int, 4>{10, 10, 10, 10}));
  EXPECT_EQ(*G.Output, "out.pdf");
  EXPECT_EQ(*G.Title, "-x");
  EXPECT_EQ(*G.Header, "--p--");
  EXPECT_EQ(*G.Txt, "-");
  EXPECT_EQ(*G.PageSizeKind, 9);
  ASSERT_EQ(G.Inputs.size(), 1u);
}

TEST(PublishArguments, Refused) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Error;
  } Cases[] = {{{}, "no input document (see --help)"},
               {{"a", "-o"}, "-o needs a file name"},
               {{"a", "-o", "--txt", "t.txt"}, "-o needs a file name"},
               {{"a", "--pdfset", "-"}, "--pdfset needs a file name"},
               {{"a", "--title", "--author"}, "--title needs a text"},
               {{"a", "--paper", "B7"}, "--paper needs A4, Letter, Legal, A5 or WxH in millimetres"},
               {{"a", "--paper", "10x10"}, "--paper needs A4, Letter, Legal, A5 or WxH in millimetres"},
               {{"a", "--margins", "1,2,3"}, "--margins needs millimetres: one number or top,right,bottom,left"},
               {{"a", "--margins", "50,2,3,4,x"}, "--margins needs millimetres: one number or top,right,bottom,left"},
               {{"a", "--margins", "1,2,3,4,5"}, "--margins needs millimetres: one number or top,right,bottom,left"},
               {{"a", "--margins", "-1"}, "--margins needs millimetres: one number or top,right,bottom,left"},
               {{"a", "--key-length", "64"}, "--key-length needs 40 or 128"},
               {{"a", "--allow", "print,fly"},
                "--allow needs a list of print,print-high,modify,assemble,copy,extract,annotate,fill-forms, or none"},
               {{"-"}, "standard input (-) needs an output: -o FILE, --html, --rtf or --txt (- for standard output)"},
               {{"a", "-o", "x.pdf", "-o", "y.pdf"}, "-o is given twice"},
               {{"a", "b", "-o", "x.pdf"}, "-o, --html, --rtf and --txt take one input document"},
               {{"a", "b", "--txt", "x.txt"}, "-o, --html, --rtf and --txt take one input document"},
               {{"a", "-o", "x.pdf", "--outdir", "d"}, "-o and --outdir exclude each other"},
               {{"a", "--password", "secret"}, "unknown option --password"},
               // The GNU form: a value after "=" is checked as any value; a switch takes none.
               {{"a", "--password=secret"}, "unknown option --password"},
               {{"a", "--jobs=0"}, "--jobs needs a number of threads from 1 to 64"},
               {{"a", "--jobs=2", "--jobs", "3"}, "--jobs is given twice"},
               {{"a", "--output="}, "--output needs a file name"},
               {{"a", "--pdfset=-"}, "--pdfset needs a file name"},
               {{"a", "--landscape=yes"}, "--landscape takes no value"},
               {{"a", "--user-password-file", "f", "--user-password-env", "E"}, "give the user password one way only"}};
  for (const TCase& C : Cases) {
    TPublishOptions O;
    const auto E = ParsePublishArguments(C.Args, O);
    ASSERT_TRUE(E.has_value()) << C.Error;
    EXPECT_EQ(*E, C.Error);
  }
}

// A paper size is two plain numbers around the 'x': no blanks, signs or anything after them.
TEST(PublishArguments, PaperSizeIsTwoPlainNumbers) {
  TPublishOptions O;
  EXPECT_FALSE(ParsePublishArguments({"a", "--paper", "100x150"}, O));
  EXPECT_EQ(O.PaperWidthMM, 100);
  EXPECT_EQ(O.PaperHeightMM, 150);
  for (const char* Size : {"100x 150", " 100x150", "+100x150", "100x+150", "100x150x", "x150", "100x"}) {
    SCOPED_TRACE(Size);
    TPublishOptions P;
    EXPECT_EQ(ParsePublishArguments({"a", "--paper", Size}, P).value_or(""),
              "--paper needs A4, Letter, Legal, A5 or WxH in millimetres");
  }
}

TEST(PublishInput, KindByContent) {
  struct TCase {
    std::string Head;
    const char* File;
    TInputKind Kind;
  } Cases[] = {{std::string("bvtd\0\0\0", 7), "doc.txt", ikProject},
               // Text may begin with the project's letters: its reserved bytes tell a project.
               {"bvtd is not a project", "notes.txt", ikText},
               {"bvtd", "notes.txt", ikText},
               {"bvtd", "damaged.qlp", ikProject},
               // A page saved in UTF-16 with its byte-order mark, in either order.
               {std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14), "a.txt", ikHTML},
               {std::string("\xFE\xFF\0<\0!\0D\0O\0C\0T\0Y\0P\0E\0 \0h\0t\0m\0l", 30), "a", ikHTML},
               {std::string("\xFF\xFE<\0p\0>\0", 8), "a.htm", ikHTML},
               {std::string("\xFF\xFE<\0p\0>\0", 8), "a.txt", ikText},
               {std::string("\xFF\xFEH\0i\0", 6), "a.html", ikText},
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
               // A page may open with comments, or without its <html>; its name settles a fragment.
               {"<!-- saved by hand -->\n<HTML><body>", "a.txt", ikHTML},
               {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><!DOCTYPE html>", "a", ikHTML},
               {"<head><title>T</title></head><body>", "a.html", ikHTML},
               {"<p>Hi <b>there</b></p>", "a.HTM", ikHTML},
               {"<!-- a licence longer than the start looked at", "a.html", ikHTML},
               {"<p>Hi</p>", "a.txt", ikText},
               {"<pathway> is a word in angle brackets", "a.html", ikText},
               {"Hi <b>there</b>", "a.html", ikText},
               {"<!-- unended", "a.txt", ikText},
               {"", "empty.txt", ikText}};
  for (const TCase& C : Cases) EXPECT_EQ(DetectInputKind(C.Head, C.File), C.Kind) << C.Head;
}

// Content that no reader takes is refused; text in any encoding the text reader reads is not.
TEST(PublishInput, NotADocument) {
  const struct {
    std::string Bytes;
    bool Refused;
  } Cases[] = {{"%PDF-1.4\n1 0 obj", true},
               {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", true},
               {"PK\x03\x04\x14\0", true},
               {"GIF89a", true},
               {"\x7f"
                "ELF\x02\x01",
                true},
               // A stray zero byte in a text is read as "?" by the text reader; zeros are no text.
               {std::string("A line of text that has one zero byte") + '\0' +
                    " in it, among enough words to make that one byte a rare one of its characters.\n",
                false},
               {std::string(63, '\0'), true},
               {"\x01\x02\x03\x04\x05\x06\x07\x08 mostly control characters \x0e\x0f\x10\x11", true},
               {"Plain text\r\nwith lines\tand tabs\f", false},
               {"caf\xe9 cr\xe8me (8-bit)", false},
               {"\xEF\xBB\xBFnaïve café", false},
               {std::string("\xFF\xFEH\0i\0\n\0", 8), false},
               {std::string("\xFE\xFF\0H\0i", 6), false},
               {std::string("H\0i\0", 4), false},
               {std::string("\xFF\xFE\x00\xD8\x41\x00", 6), true},  // a surrogate out of its pair
               // A vertical tab is a line break inside the paragraph in UTF-16 text.
               {std::string("\xFF\xFEH\0\v\0i\0", 8), false},
               {std::string("\xFE\xFF\0H\0\v\0i", 8), false},
               // Picture signatures hold a zero byte: text that starts with their letters is text.
               {"MMXXVI was the year", false},
               {"II* marks the second", false},
               {std::string("MM\0*\0\0\0\x08", 8), true},
               {std::string("II*\0\x08\0\0\0", 8), true},
               // Text may begin with the letters of a signature; what follows tells the format.
               {"ID3 tags explained\n", false},
               {"RIFF and WAVE notes\n", false},
               {"OggS\n", false},
               {"Rar!\n", false},
               {"GIF89a is old\n", false},
               {"%PDF-1.7 overview\n", false},
               {"BZh, a sound\n", false},
               {std::string("ID3\x04\0\0\0\0\x01\x7f", 10), true},
               {std::string("RIFF\x04\0\0\0WAVE", 12), true},
               {std::string("OggS\0\x02", 6), true},
               {"Rar!\x1a\x07\x01", true},
               {"GIF89a\x01\x01\x01\x01\x80\x01\x01", true},
               {"%PDF-1.7\n1 0 obj << >> endobj\n", true},
               {"BZh91AY&SY\x8a\x9b", true},
               // A damaged picture or sound that has lost its structure is still not text.
               {"GIF89a is old\x01\x02\x03", true},
               {"", false}};
  for (const auto& C : Cases) EXPECT_EQ(IsNotADocument(C.Bytes), C.Refused) << ::testing::PrintToString(C.Bytes);
}

// The publisher's PDF road, with a stand-in report helper registered as the layout library will
// register its own.
class PublishPdf : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    // What the program registers at its start; the layout's helper is then stood in for.
    RegisterEngine();
    SetPdfReportHelperFactory([this] {
      auto H = std::make_unique<TStandInHelper>();
      H->Pages = Pages;
      H->ThrowOnPage = ThrowOnPage;
      H->Fault = Fault;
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
  std::exception_ptr Fault;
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
  // Margins of the document's own that leave no room, from a project file or an RTF file: the
  // document is named, not the output it would have given.
  TDocumentSession S;
  S.BottomMarginMM = 300;
  S.SaveProjectFile(Dir / "big.qlp");
  TDocumentSession N;
  N.LeftMargin = -5;
  N.SaveProjectFile(Dir / "r0.qlp");
  WriteFileAtomically(Dir / "wide.rtf", std::string("{\\rtf1\\paperw11906\\paperh16838\\margl200000\\margr1440"
                                                    "\\margt1440\\margb1440 Words\\par}"));
  for (const auto& [In, Said] :
       {std::pair{"big.qlp", "Vertical margins are too large"}, std::pair{"r0.qlp", "Margins cannot be negative"},
        std::pair{"wide.rtf", "Horizontal margins are too large"}}) {
    EXPECT_EQ(Run({(Dir / In).string(), "-o", (Dir / "big.pdf").string()}), 1) << In;
    EXPECT_EQ(Err.str(), "quillamy-publish: " + (Dir / In).string() + ": " + Said + "\n");
    EXPECT_FALSE(fs::exists(Dir / "big.pdf")) << In;
  }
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
  EXPECT_EQ(Err.str(), "quillamy-publish: internal error: drawing failed\n");
  EXPECT_EQ(ReadFileBytes(Dir / "doc.pdf"), "previous");
}

// A fault of ours while a page is laid out or written is said to be one, never passed off as the
// document's; what the document or the system is at fault for (memory that ran out too) names
// the file and the reason.
TEST_F(PublishPdf, PageFaultsAreToldByWhoseFaultTheyAre) {
  const std::string Pdf = (Dir / "doc.pdf").string();
  const struct {
    std::exception_ptr Fault;
    std::string Said;
  } Cases[] = {
      {std::make_exception_ptr(EListError("List index out of bounds (7)")),
       "internal error: List index out of bounds (7)"},
      {std::make_exception_ptr(std::out_of_range("vector::_M_range_check")), "internal error: vector::_M_range_check"},
      {std::make_exception_ptr(ERangeError(SRangeError)), "internal error: Range check error"},
      // Memory the system cannot give is its failure; a size no allocation could have is ours.
      {std::make_exception_ptr(std::bad_alloc()), Pdf + ": not enough memory"},
      {std::make_exception_ptr(std::bad_array_new_length()), "internal error: std::bad_array_new_length"},
      {std::make_exception_ptr(EInput<EViruZoviError>("damaged picture data")), Pdf + ": damaged picture data"},
      {std::make_exception_ptr(EWriteError("Stream write error. No space left on device")),
       Pdf + ": Stream write error. No space left on device"},
  };
  ThrowOnPage = 1;
  for (const auto& C : Cases) {
    Fault = C.Fault;
    EXPECT_EQ(Run({(Dir / "doc.txt").string()}), 1) << C.Said;
    EXPECT_EQ(Err.str(), "quillamy-publish: " + C.Said + "\n");
    EXPECT_FALSE(fs::exists(Dir / "doc.pdf")) << C.Said;
  }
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
  const auto User = testing::RunTool("qpdf --password='reader secret' --check " + testing::Quote(Dir / "prot.pdf"));
  EXPECT_EQ(User.Status, 0) << User.Output;
  EXPECT_NE(User.Output.find("print low resolution: allowed"), std::string::npos) << User.Output;
  EXPECT_NE(User.Output.find("modify document assembly: not allowed"), std::string::npos) << User.Output;
  EXPECT_EQ(testing::RunTool("qpdf --password=owner-pw --check " + testing::Quote(Dir / "prot.pdf")).Status, 0);
  EXPECT_NE(testing::RunTool("qpdf --check " + testing::Quote(Dir / "prot.pdf")).Status, 0);
}

// Restricted permissions hold only with an owner password of their own: without one the user
// password opens the file as its owner. The file is still written, and the publisher says so.
TEST_F(PublishPdf, PermissionsWithoutAnOwnerPasswordAreWarnedOf) {
  WriteFileAtomically(Dir / "user.pw", "secret\n");
  WriteFileAtomically(Dir / "owner.pw", "owner-pw\n");
  WriteFileAtomically(Dir / "same.pw", "secret\n");
  const struct {
    std::vector<std::string> Args;
    bool Warned;
    const char* Seen;  // what qpdf says of the user password
  } Cases[] = {
      {{"--user-password-file", (Dir / "user.pw").string(), "--allow", "print"}, true, "is owner password"},
      {{"--user-password-file", (Dir / "user.pw").string(), "--owner-password-file", (Dir / "same.pw").string(),
        "--allow", "print"},
       true,
       "is owner password"},
      {{"--user-password-file", (Dir / "user.pw").string(), "--owner-password-file", (Dir / "owner.pw").string(),
        "--allow", "print"},
       false,
       "is user password"},
      // Nothing restricted: nothing to lift.
      {{"--user-password-file", (Dir / "user.pw").string()}, false, "is owner password"},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Args{(Dir / "doc.txt").string()};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    ASSERT_EQ(Run(Args), 0) << Err.str();
    const std::string Warning =
        "quillamy-publish: warning: " + (Dir / "doc.txt").string() + ": " + SPermissionsCannotHold + "\n";
    EXPECT_EQ(Err.str(), C.Warned ? Warning : "") << C.Args.back();
    const auto Shown = testing::RunTool("qpdf --show-encryption --password=secret " + testing::Quote(Dir / "doc.pdf"));
    EXPECT_NE(Shown.Output.find(std::string("Supplied password ") + C.Seen), std::string::npos) << Shown.Output;
  }
}

// Text that the intake once took for something else is published as text: UTF-16 with a
// vertical tab (a line break inside the paragraph) and text that starts with the letters of a
// picture signature.
TEST_F(PublishPdf, TextThatLooksLikeOtherContentIsPublished) {
  const struct {
    std::string Bytes;
    std::string Text;  // the --txt output
  } Cases[] = {{std::string("\xFF\xFEO\0n\0e\0\v\0t\0w\0o\0", 16), "One\r\ntwo"},
               {"MMXXVI was the year\n", "MMXXVI was the year"},
               {"II* marks the second\n", "II* marks the second"},
               // A stray zero byte, in 8-bit and in UTF-8 text, is read as "?" (in a file of an odd
               // length: an even one with a zero byte early on is taken for UTF-16).
               {std::string("A zero byte") + '\0' + " among words, in a line long enough for it to be a rare one.\r\n" +
                    "And a second line to make it rarer still.\r\n",
                "A zero byte? among words"},
               {std::string("Cr\xC3\xA8me") + '\0' +
                    " br\xC3\xBBl\xC3\xA9"
                    "e, in a line long enough for a zero byte to be "
                    "a rare one of its many characters, once.\n",
                "Cr\xC3\xA8me? br\xC3\xBBl\xC3\xA9"
                "e"}};
  for (const auto& C : Cases) {
    WriteFileAtomically(Dir / "in.txt", C.Bytes);
    ASSERT_EQ(Run({(Dir / "in.txt").string(), "--txt", (Dir / "out.txt").string()}), 0)
        << ::testing::PrintToString(C.Bytes) << Err.str();
    EXPECT_EQ(ReadFileBytes(Dir / "out.txt").substr(0, C.Text.size()), C.Text) << ::testing::PrintToString(C.Bytes);
  }
}

// Permissions are part of the protection: without a password the file is not protected and
// --allow restricts nothing, which the publisher says.
TEST_F(PublishPdf, AllowWithoutAnyPasswordIsWarnedOf) {
  WriteFileAtomically(Dir / "owner.pw", "owner-pw\n");
  const struct {
    std::vector<std::string> Args;
    bool Warned;
    const char* Shown;  // what qpdf says of the file
  } Cases[] = {
      {{"--allow", "print"}, true, "File is not encrypted"},
      {{"--allow", "none"}, true, "File is not encrypted"},
      {{"--allow", "print", "--owner-password-file", (Dir / "owner.pw").string()},
       false,
       "print low resolution: allowed"},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Args{(Dir / "doc.txt").string()};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    ASSERT_EQ(Run(Args), 0) << Err.str();
    const std::string Warning = "quillamy-publish: warning: " + (Dir / "doc.txt").string() +
                                ": --allow does nothing without a password: the file is not protected, so "
                                "everything is allowed\n";
    EXPECT_EQ(Err.str(), C.Warned ? Warning : "") << C.Args[1];
    const auto Shown = testing::RunTool("qpdf --show-encryption " + testing::Quote(Dir / "doc.pdf"));
    EXPECT_NE(Shown.Output.find(C.Shown), std::string::npos) << Shown.Output;
  }
}

// Each input is opened once: every reader takes the bytes read first, so that a file replaced
// on disk while it is read cannot give part of one version and part of another.
TEST_F(PublishPdf, ReadsEachInputFileOnce) {
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"doc.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Once read\\par}"},
      {"utf8.txt", "Once read \xC5\xBC\r\n"},
      {"utf16.txt", std::string("\xFF\xFEO\0n\0c\0e\0 \0r\0e\0a\0d\0\r\0\n\0", 24)},
      {"cp1252.txt", "Once read \xE9\r\n"},
      {"page.html", "<html><body><p>Once read</p></body></html>"},
  };
  for (const auto& C : Cases) {
    const fs::path In = Dir / C.Name;
    WriteFileAtomically(In, C.Bytes);
    const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    // Closes are watched too: the system folds an event into the same one just before it.
    ASSERT_GE(::inotify_add_watch(Watch, In.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    ASSERT_EQ(Run({In.string(), "--txt", (Dir / "out.txt").string()}), 0) << C.Name << ": " << Err.str();
    int Opens = 0;
    alignas(inotify_event) char Buffer[4096];
    for (ssize_t N; (N = ::read(Watch, Buffer, sizeof Buffer)) > 0;)
      for (ssize_t At = 0; At < N;) {
        const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
        if (Event->mask & IN_OPEN) ++Opens;
        At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
      }
    ::close(Watch);
    EXPECT_EQ(Opens, 1) << C.Name;
    EXPECT_NE(ReadFileBytes(Dir / "out.txt").find("Once read"), std::string::npos) << C.Name;
  }
}

}  // namespace
}  // namespace quillamy::test
