#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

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
  EXPECT_EQ(Files, 19);
  EXPECT_TRUE(
      std::regex_search(RunTool("pdfinfo " + Quote(Path("out/page_sizes.pdf"))).Output, std::regex("Pages: +38\n")));
  EXPECT_NE(
      RunTool("qpdf --show-encryption --password=owner " + Quote(Path("out/protected_40.pdf"))).Output.find("R = 2"),
      std::string::npos);
  EXPECT_NE(
      RunTool("qpdf --show-encryption --password=owner " + Quote(Path("out/protected_128.pdf"))).Output.find("R = 3"),
      std::string::npos);
  // Every font of the Unicode page is an embedded subset; the composite ones carry ToUnicode maps.
  const TToolResult Fonts = RunTool("pdffonts " + Quote(Path("out/metafile_unicode_text.pdf")));
  ASSERT_EQ(Fonts.Status, 0) << Fonts.Output;
  int Composite = 0;
  std::istringstream FontLines(Fonts.Output);
  for (std::string Line; std::getline(FontLines, Line);) {
    if (Line.find("TrueType") == std::string::npos) continue;
    const bool Cid = Line.find("CID TrueType") != std::string::npos;
    Composite += Cid;
    EXPECT_TRUE(std::regex_search(Line, std::regex(Cid ? "^\\w{6}\\+.* yes +yes +yes " : "^\\w{6}\\+.* yes +yes ")))
        << Line;
  }
  // Four faces, and a fifth for the Latin letters of the CJK line, which its face lacks.
  EXPECT_EQ(Composite, 5) << Fonts.Output;
  const std::string Text =
      RunTool("pdftotext -enc UTF-8 " + Quote(Path("out/metafile_unicode_text.pdf")) + " -").Output;
  for (const char* Line :
       {"Latin: Zażółć gęślą jaźń, café naïve", "Cyrillic: Съешь же ещё", "Greek: Καλημέρα κόσμε", "CJK: 漢字のテスト"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\n" << Text;
  // The image page lists one image per encoding, and the masked picture with its mask.
  const TToolResult Images = RunTool("pdfimages -list " + Quote(Path("out/images.pdf")));
  ASSERT_EQ(Images.Status, 0) << Images.Output;
  std::string Kinds;
  std::istringstream Rows(Images.Output);
  for (std::string Row; std::getline(Rows, Row);) {
    std::istringstream F(Row);
    std::vector<std::string> W;
    for (std::string X; F >> X;) W.push_back(X);
    // page num type width height color comp bpc enc
    if (W.size() > 8 && std::isdigit(static_cast<unsigned char>(W[0][0])))
      Kinds += W[2] + "/" + W[5] + "/" + W[8] + " ";
  }
  EXPECT_EQ(Kinds,
            "image/rgb/image image/rgb/jpeg image/gray/jpeg image/gray/ccitt image/gray/ccitt image/gray/ccitt "
            "image/rgb/image mask/-/ccitt ")
      << Images.Output;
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
