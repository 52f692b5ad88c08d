#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/base/streams.h"
#include "tests/pdf/pdf_test_support.h"
#include "tools/pdf_samples/image_samples.h"

using namespace quillamy;
using namespace quillamy::testing;
namespace fs = std::filesystem;
using nlohmann::json;

class PdfSamples : public TPdfTest {};

namespace {

using TObjects = std::map<std::string, json>;

// Every object of File as qpdf parses it, by its reference ("12 0 R"); a stream stands for its
// dictionary. Strings come decrypted when a password is given.
TObjects QpdfObjects(const fs::path& File, const std::string& Password) {
  const TToolResult R =
      RunTool("qpdf --json=2 --json-key=qpdf" + (Password.empty() ? std::string() : " --password=" + Quote(Password)) +
              " " + Quote(File));
  EXPECT_EQ(R.Status, 0) << R.Output;
  const json Doc = json::parse(R.Output, nullptr, false);
  TObjects Objects;
  if (Doc.is_discarded() || !Doc.contains("qpdf") || Doc["qpdf"].size() < 2) {
    ADD_FAILURE() << "qpdf gave no objects: " << R.Output.substr(0, 2000);
    return Objects;
  }
  for (const auto& [Key, Item] : Doc["qpdf"][1].items()) {
    if (!Key.starts_with("obj:")) continue;
    if (Item.contains("value"))
      Objects[Key.substr(4)] = Item["value"];
    else if (Item.contains("stream"))
      Objects[Key.substr(4)] = Item["stream"]["dict"];
  }
  return Objects;
}

std::string Text(const json& Value) {
  const std::string S = Value.is_string() ? Value.get<std::string>() : "";
  return S.starts_with("u:") ? S.substr(2) : S;
}

// Walks the outline items below Parent and answers how many a reader shows when Parent is open
// (every item, and below the open ones what they show). Each item's own /Count must be that
// number for its items, negative when it is closed; Counts gathers them by title.
int ShownBelow(const TObjects& Objects, const json& Parent, std::map<std::string, int>& Counts, int Depth = 0) {
  int Shown = 0;
  std::string Ref = Parent.contains("/First") ? Text(Parent["/First"]) : "";
  for (int Guard = 0; !Ref.empty() && Guard < 1000 && Depth < 20; ++Guard) {
    const auto It = Objects.find(Ref);
    if (It == Objects.end()) {
      ADD_FAILURE() << "outline item " << Ref << " missing";
      break;
    }
    const json& Item = It->second;
    const int Count = Item.value("/Count", 0);
    EXPECT_EQ(std::abs(Count), ShownBelow(Objects, Item, Counts, Depth + 1)) << Item.dump();
    if (Count != 0) Counts[Text(Item["/Title"])] = Count;
    Shown += 1 + std::max(Count, 0);
    Ref = Item.contains("/Next") ? Text(Item["/Next"]) : "";
  }
  return Shown;
}

bool IsFax(const json& Filter) {
  if (Filter.is_array())
    return std::any_of(Filter.begin(), Filter.end(), [](const json& F) { return F == "/CCITTFaxDecode"; });
  return Filter == "/CCITTFaxDecode";
}

}  // namespace

// What strict readers hold every sample to, object by object: links have a border array of
// three numbers, Group 3 fax data (which ends without the end-of-block pattern) says so, and
// outline counts are the numbers of items shown. The Group 3 images decode to the picture we
// drew through two readers.
TEST_F(PdfSamples, ObjectsSatisfyStrictReaders) {
  const TToolResult Run = RunTool(std::string(PDF_SAMPLES_EXE) + " " + Quote(Path("out")));
  ASSERT_EQ(Run.Status, 0) << Run.Output;
  int Files = 0, Links = 0, Roots = 0;
  std::vector<std::string> Group3;  // in images.pdf
  for (const auto& Entry : fs::directory_iterator(Path("out"))) {
    const fs::path File = Entry.path();
    const std::string Name = File.filename().string();
    SCOPED_TRACE(Name);
    ++Files;
    const TObjects Objects = QpdfObjects(File, Name.starts_with("protected") ? "user" : "");
    for (const auto& [Ref, Object] : Objects) {
      if (!Object.is_object()) continue;
      if (Object.value("/Subtype", json()) == "/Link") {
        ++Links;
        EXPECT_EQ(Object.value("/Border", json()), json::array({0, 0, 0})) << Ref << " " << Object.dump();
      }
      if (Object.value("/Subtype", json()) == "/Image" && IsFax(Object.value("/Filter", json()))) {
        json Parms = Object.value("/DecodeParms", json::object());
        if (Parms.is_array()) Parms = Parms.empty() ? json::object() : Parms[0];
        if (Parms.value("/K", 0) >= 0) {
          EXPECT_EQ(Parms.value("/EndOfBlock", json()), json(false)) << Ref << " " << Object.dump();
          if (Name == "images.pdf") Group3.push_back(Ref);
        }
      }
      if (Object.value("/Type", json()) == "/Outlines") {
        ++Roots;
        std::map<std::string, int> Counts;
        EXPECT_EQ(Object.value("/Count", 0), ShownBelow(Objects, Object, Counts));
        // Closed: chapter 2, section 3.2; a third level below sections 1.1, 2.1 and 3.2.
        EXPECT_EQ(Object.value("/Count", 0), 9);
        EXPECT_EQ(Counts, (std::map<std::string, int>{{"Chapter 1", 4},
                                                      {"Section 1.1", 2},
                                                      {"Chapter 2", -3},
                                                      {"Section 2.1", 1},
                                                      {"Chapter 3", 2},
                                                      {"Section 3.2", -1}}));
      }
    }
  }
  EXPECT_EQ(Files, 19);
  EXPECT_EQ(Links, 4);
  EXPECT_EQ(Roots, 1);
  ASSERT_EQ(Group3.size(), 2u);  // one-dimensional and two-dimensional

  // The decoded pixels, from MuPDF (the stream's samples) and from poppler (a PBM per image).
  const TPixelBuffer Picture = FaxSamplePicture();
  const std::vector<std::string> Drawn = PixelRows(Picture);
  const fs::path Images = Path("out/images.pdf");
  const TToolResult List = RunTool("pdfimages -list " + Quote(Images));
  ASSERT_EQ(List.Status, 0) << List.Output;
  ASSERT_EQ(RunTool("pdfimages " + Quote(Images) + " " + Quote(Path("img"))).Status, 0);
  for (const std::string& Ref : Group3) {
    SCOPED_TRACE(Ref);
    const std::string Number = Ref.substr(0, Ref.find(' '));
    const TToolResult Samples = RunTool("mutool show -b " + Quote(Images) + " " + Number);
    ASSERT_EQ(Samples.Status, 0) << Samples.Output;
    // Gray samples of one bit: 0 is black.
    EXPECT_EQ(BitRows(Samples.Output, Picture.Width(), Picture.Height(), false), Drawn);
    std::istringstream Rows(List.Output);
    int Extracted = 0;
    for (std::string Row; std::getline(Rows, Row);) {
      std::istringstream F(Row);
      std::vector<std::string> W;
      for (std::string X; F >> X;) W.push_back(X);
      // page num type width height color comp bpc enc interp object ...
      if (W.size() < 11 || W[10] != Number || W[2] != "image") continue;
      char Pbm[32];
      std::snprintf(Pbm, sizeof Pbm, "img-%03d.pbm", std::stoi(W[1]));
      EXPECT_EQ(ReadPbm(ReadFileBytes(Path(Pbm))), Drawn) << Pbm;
      ++Extracted;
    }
    EXPECT_EQ(Extracted, 1) << List.Output;
  }
}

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
  EXPECT_EQ(Composite, 4) << Fonts.Output;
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
