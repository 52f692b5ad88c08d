// Fonts as other readers see them: pdffonts lists our TrueType fonts embedded, as subsets and
// with ToUnicode maps, pdftotext reads the text back, and the font programs that mutool
// extracts load in FreeType with only the glyphs the text needs.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_page_text.h"
#include "platform/base/streams.h"
#include "platform/fonts/font_face.h"
#include "tests/pdf/freetype_font.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

using testing::Quote;
using testing::RunTool;

class FontEmbedding : public testing::TPdfTest {
 protected:
  void Write(const std::string& Name) {
    TPDFDocument Doc;
    Doc.SetFileName(Name);
    Doc.BeginDoc();
    TPDFPageText Text(*Doc.CurrentPage());
    Text.SetActiveFont("Arial", {}, 12, 0);
    Text.TextOut("Hello World, caf\xE9", 50, 50, 0);
    Text.WideTextOut(u"Привет мир Καλημέρα κόσμε", 50, 100, 0);
    Text.SetActiveFont("Droid Sans Fallback", {}, 12, 0);
    Text.WideTextOut(u"漢字のテスト", 50, 150, 0);
    Doc.EndDoc();
    ExpectQpdfClean(Path(Name));
  }
};

TEST_F(FontEmbedding, OtherReadersSeeSubsetsWithToUnicode) {
  ASSERT_TRUE(TFontFace::ForRequest(u"Droid Sans Fallback", 400, false)->FamilyName() == u"Droid Sans Fallback");
  Write("fonts.pdf");

  const testing::TToolResult Fonts = RunTool("pdffonts " + Quote(Path("fonts.pdf")));
  ASSERT_EQ(Fonts.Status, 0) << Fonts.Output;
  int Composite = 0, Simple = 0;
  std::istringstream Lines(Fonts.Output);
  for (std::string Line; std::getline(Lines, Line);) {
    std::istringstream F(Line);
    std::vector<std::string> W;
    for (std::string X; F >> X;) W.push_back(X);
    if (W.size() < 8 || W[1] == "type") continue;
    // name, type words, encoding, emb, sub, uni, object, generation
    const size_t N = W.size();
    EXPECT_EQ(W[0][6], '+') << Line;
    if (Line.find("CID TrueType") != std::string::npos) {
      ++Composite;
      EXPECT_EQ(W[N - 5] + W[N - 4] + W[N - 3], "yesyesyes") << Line;
    } else if (Line.find("TrueType") != std::string::npos) {
      ++Simple;
      EXPECT_EQ(W[N - 5] + W[N - 4], "yesyes") << Line;
    }
  }
  EXPECT_EQ(Composite, 2);
  EXPECT_EQ(Simple, 1);

  const testing::TToolResult Text = RunTool("pdftotext -enc UTF-8 " + Quote(Path("fonts.pdf")) + " -");
  ASSERT_EQ(Text.Status, 0) << Text.Output;
  for (const char* Part : {"Hello World, café", "Привет мир Καλημέρα κόσμε", "漢字のテスト"})
    EXPECT_NE(Text.Output.find(Part), std::string::npos) << Part << "\n" << Text.Output;

  const testing::TToolResult Extract = RunTool("cd " + Quote(Dir) + " && mutool extract fonts.pdf");
  ASSERT_EQ(Extract.Status, 0) << Extract.Output;
  int Programs = 0;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    if (E.path().extension() != ".ttf") continue;
    ++Programs;
    testing::TFreeTypeFont Font(ReadFileBytes(E.path()));
    ASSERT_EQ(Font.Error, 0) << E.path();
    int Drawn = 0;
    for (long G = 0; G < Font.Face->num_glyphs; ++G) {
      const int P = Font.Points(static_cast<unsigned>(G));
      ASSERT_GE(P, 0) << E.path() << " glyph " << G;
      if (P > 0) ++Drawn;
    }
    // The letters of the text, their parts and the missing-glyph box; nothing else, not even
    // empty slots for the rest of the face.
    EXPECT_GT(Drawn, 5) << E.path();
    EXPECT_LT(Drawn, 40) << E.path();
    EXPECT_LT(Font.Face->num_glyphs, 40) << E.path();
  }
  EXPECT_EQ(Programs, 3);
}

// The value after Key in a one-line object as mutool prints it ("/Flags 98/FontName/ABC+X").
std::string Entry(const std::string& Line, const std::string& Key) {
  size_t P = Line.find("/" + Key);
  if (P == std::string::npos) return {};
  P += Key.size() + 1;
  if (Line[P] == ' ') ++P;
  if (Line[P] == '/') ++P;
  return Line.substr(P, Line.find_first_of("/>", P) - P);
}

TEST_F(FontEmbedding, DescriptorsDescribeTheFace) {
  // Expected values from each face's own tables: OS/2 cap height (DejaVu states none: the top
  // of its "H"), post italic angle and fixed pitch, PANOSE serif style, OS/2 weight class.
  struct TCase {
    const char* Face;
    TFontStyles Style;
    const char16_t* Text;
    const char* FontName;
    const char* Flags;  // 1 fixed, 2 serif, 4 symbolic, 32 nonsymbolic, 64 italic
    const char* CapHeight;
    const char* ItalicAngle;
    const char* StemV;
  } Cases[] = {
      {"Arial", {}, u"Hi", "LiberationSans", "32", "688", "0", "88"},
      {"Arial", TFontStyles(fsBold), u"Hi", "LiberationSans-Bold", "32", "688", "0", "166"},
      {"Times New Roman", TFontStyles(fsItalic), u"Hi", "LiberationSerif-Italic", "98", "655", "-16.333", "88"},
      {"Courier New", {}, u"Hi", "LiberationMono", "35", "659", "0", "88"},
      {"DejaVu Sans", {}, u"Hi", "DejaVuSans", "32", "729", "0", "88"},
      {"DejaVu Serif", TFontStyles(fsItalic), u"Hi", "DejaVuSerif-Italic", "98", "729", "-11", "88"},
      {"Symbola", {}, u"αβ", "Symbola", "6", "657", "0", "88"},
  };
  TPDFDocument Doc;
  Doc.SetFileName("descriptors.pdf");
  Doc.BeginDoc();
  TPDFPageText Text(*Doc.CurrentPage());
  int Y = 50;
  for (const TCase& C : Cases) {
    Text.SetActiveFont(C.Face, C.Style, 12, 0);
    Text.WideTextOut(C.Text, 50, Y += 30, 0);
  }
  Doc.EndDoc();
  ExpectQpdfClean(Path("descriptors.pdf"));
  const testing::TToolResult Objects = RunTool("mutool show " + Quote(Path("descriptors.pdf")) + " grep");
  ASSERT_EQ(Objects.Status, 0) << Objects.Output;
  std::map<std::string, std::string> Descriptors;  // font name without the subset tag -> line
  std::istringstream Lines(Objects.Output);
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.find("/Type/FontDescriptor") != std::string::npos) {
      std::string Name = Entry(Line, "FontName");
      if (Name.size() > 7 && Name[6] == '+') Name = Name.substr(7);
      Descriptors[Name] = Line;
    }
  for (const TCase& C : Cases) {
    ASSERT_TRUE(Descriptors.count(C.FontName)) << C.FontName << "\n" << Objects.Output;
    const std::string& D = Descriptors[C.FontName];
    EXPECT_EQ(Entry(D, "Flags"), C.Flags) << D;
    EXPECT_EQ(Entry(D, "CapHeight"), C.CapHeight) << D;
    EXPECT_EQ(Entry(D, "ItalicAngle").substr(0, std::string(C.ItalicAngle).size()), C.ItalicAngle) << D;
    EXPECT_EQ(Entry(D, "StemV"), C.StemV) << D;
  }
}

// Streams of File whose dictionary holds Key, as stored (still deflated), by object number.
std::map<int, std::string> StreamsWith(const std::filesystem::path& File, const std::string& Key) {
  const std::string Pdf = ReadFileBytes(File);
  std::map<int, std::string> Found;
  const std::regex Object(R"((\d+) 0 obj)");
  for (auto It = std::sregex_iterator(Pdf.begin(), Pdf.end(), Object); It != std::sregex_iterator(); ++It) {
    const size_t Start = static_cast<size_t>(It->position());
    const size_t End = Pdf.find("endobj", Start);
    const size_t Stream = Pdf.find("stream", Start);
    if (Stream > End || Pdf.substr(Start, Stream - Start).find(Key) == std::string::npos) continue;
    // Our files end lines with CR LF, qpdf's with LF; /Length is direct in both.
    const size_t Length = Pdf.find("/Length ", Start);
    size_t Data = Stream + 6;
    if (Pdf[Data] == '\r') ++Data;
    if (Pdf[Data] == '\n') ++Data;
    Found[std::stoi((*It)[1])] = Pdf.substr(Data, std::stoul(Pdf.substr(Length + 8)));
  }
  return Found;
}

TEST_F(FontEmbedding, FontProgramsTakeTheBestCompressionWhateverTheProtection) {
  // zlib's header names its level: 78 DA is the best compression, 78 9C the default.
  for (const bool Protected : {false, true}) {
    SCOPED_TRACE(Protected ? "protected" : "open");
    TPDFDocument Doc;
    Doc.SetFileName("levels.pdf");
    Doc.NonEmbeddedFont().Add("Times New Roman");
    if (Protected) {
      Doc.SetProtectionEnabled(true);
      Doc.SetUserPassword("user");
      Doc.SetOwnerPassword("owner");
    }
    Doc.BeginDoc();
    TPDFPageText Text(*Doc.CurrentPage());
    Text.SetActiveFont("Arial", {}, 12, 0);
    Text.TextOut(" !\"#$%&'()*+,-./0", 50, 50, 0);
    Text.WideTextOut(u"Привет", 50, 80, 0);
    Text.SetActiveFont("Times New Roman", {}, 12, 0);
    Text.TextOut("Plain", 50, 110, 0);
    Text.WideTextOut(u"Мир", 50, 140, 0);
    Doc.EndDoc();
    ExpectQpdfClean(Path("levels.pdf"), Protected ? "user" : "");
    std::filesystem::path Plain = Path("levels.pdf");
    if (Protected) {
      // qpdf decrypts every stream with its own object's key; a stream encrypted under another
      // key would not come out as a zlib stream.
      Plain = Path("decrypted.pdf");
      const testing::TToolResult R = RunTool(
          "qpdf --password=user --decrypt --object-streams=disable "
          "--stream-data=preserve " +
          Quote(Path("levels.pdf")) + " " + Quote(Plain));
      ASSERT_EQ(R.Status, 0) << R.Output;
    }
    // The embedded subsets: Arial simple, Arial composite, Times New Roman composite (a face left
    // out of the file is still embedded for Unicode text, never for 8-bit text).
    const auto Programs = StreamsWith(Plain, "/Length1");
    EXPECT_EQ(Programs.size(), 3u);
    for (const auto& [Number, Bytes] : Programs) EXPECT_EQ(Bytes.substr(0, 2), "\x78\xDA") << Number;
    // The character maps keep the default level.
    int Maps = 0;
    for (const auto& [Number, Bytes] : StreamsWith(Plain, "/Filter /FlateDecode"))
      if (testing::Inflate(Bytes).find("begincmap") != std::string::npos) {
        ++Maps;
        EXPECT_EQ(Bytes.substr(0, 2), "\x78\x9C") << Number;
      }
    EXPECT_GE(Maps, 3);
    if (!Protected) {
      const std::string Pdf = ReadFileBytes(Plain);
      // The simple Times New Roman font names its face without a program.
      const size_t Times = Pdf.find("/FontName /LiberationSerif\r\n");
      ASSERT_NE(Times, std::string::npos);
      EXPECT_EQ(Pdf.substr(Times, Pdf.find(">>", Times) - Times).find("/FontFile2"), std::string::npos);
      // Widths of bytes 32 to 48 break the line after the entries of 32 and 48.
      const std::regex Widths(R"(/FirstChar 32\r\n/LastChar 48\r\n[^]*?/Widths \[(\d+) \r\n((\d+ ){15})(\d+) \r\n\])");
      EXPECT_TRUE(std::regex_search(Pdf, Widths)) << Pdf.substr(0, 4000);
    }
  }
}

}  // namespace
}  // namespace quillamy
