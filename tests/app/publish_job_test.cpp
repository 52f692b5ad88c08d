// The publisher's arguments and input detection.
#include <gtest/gtest.h>

#include "app/publish_job.h"

namespace quillamy::test {
namespace {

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

}  // namespace
}  // namespace quillamy::test
