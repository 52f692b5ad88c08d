#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/base/streams.h"
#include "tests/pdf/pdf_test_support.h"

using namespace quillamy;
using namespace quillamy::testing;
namespace fs = std::filesystem;

class PdfSamples : public TPdfTest {};

TEST_F(PdfSamples, EveryFileSatisfiesTheOutsideReaders) {
  const TToolResult Run = RunTool(std::string(PDF_SAMPLES_EXE) + " " + Quote(Path("out")));
  ASSERT_EQ(Run.Status, 0) << Run.Output;
  int Files = 0;
  for (const auto& Entry : fs::directory_iterator(Path("out"))) {
    const fs::path File = Entry.path();
    SCOPED_TRACE(File.filename().string());
    ++Files;
    const bool Protected = File.filename().string().starts_with("protected");
    ExpectQpdfClean(File, Protected ? "user" : "");
    const std::string Pw = Protected ? " -p user" : "";
    const TToolResult Info = RunTool("mutool info" + Pw + " " + Quote(File));
    EXPECT_EQ(Info.Status, 0) << Info.Output;
    const TToolResult Draw = RunTool("mutool draw -q" + Pw + " -o /dev/null -F png " + Quote(File));
    EXPECT_EQ(Draw.Status, 0) << Draw.Output;
    EXPECT_EQ(Draw.Output.find("error"), std::string::npos) << Draw.Output;
    const TToolResult Text =
        RunTool("pdftotext" + std::string(Protected ? " -upw user" : "") + " " + Quote(File) + " -");
    EXPECT_EQ(Text.Status, 0) << Text.Output;
  }
  EXPECT_EQ(Files, 17);
  EXPECT_TRUE(
      std::regex_search(RunTool("pdfinfo " + Quote(Path("out/page_sizes.pdf"))).Output, std::regex("Pages: +38\n")));
  EXPECT_NE(
      RunTool("qpdf --show-encryption --password=owner " + Quote(Path("out/protected_40.pdf"))).Output.find("R = 2"),
      std::string::npos);
  EXPECT_NE(
      RunTool("qpdf --show-encryption --password=owner " + Quote(Path("out/protected_128.pdf"))).Output.find("R = 3"),
      std::string::npos);
  // The same folder gets the same bytes again.
  const std::string Before = ReadFileBytes(Path("out/protected_128.pdf"));
  ASSERT_EQ(RunTool(std::string(PDF_SAMPLES_EXE) + " " + Quote(Path("out"))).Status, 0);
  EXPECT_EQ(ReadFileBytes(Path("out/protected_128.pdf")), Before);
}

TEST_F(PdfSamples, UsageAndFailuresAreReported) {
  EXPECT_EQ(RunTool(PDF_SAMPLES_EXE).Status, 2);
  WriteFileAtomically(Path("file"), std::string("x"));
  const TToolResult R = RunTool(std::string(PDF_SAMPLES_EXE) + " " + Quote(Path("file")));
  EXPECT_EQ(R.Status, 1) << R.Output;
}
