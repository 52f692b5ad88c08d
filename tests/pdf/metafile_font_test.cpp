// Text drawn on the metafile canvas and converted to PDF is drawn in the face that measured
// it: outside readers (pdffonts, mutool's structured text, pdftotext) find that face, every
// glyph at the position layout measured and no glyph wider than the room it was given.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "platform/fonts/sized_font.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

using testing::Quote;
using testing::RunTool;

// One character as mutool's structured text gives it: its font, origin and the right edge of
// its box (origin plus the width the PDF font gives the glyph).
struct TShownGlyph {
  std::string Font;
  double X = 0, Y = 0, Right = 0;
};

std::string Attribute(const std::string& Line, const std::string& Name) {
  const size_t P = Line.find(" " + Name + "=\"");
  if (P == std::string::npos) return {};
  const size_t Start = P + Name.size() + 3;
  return Line.substr(Start, Line.find('"', Start) - Start);
}

std::vector<TShownGlyph> ShownGlyphs(const std::string& StructuredText) {
  std::vector<TShownGlyph> R;
  std::istringstream Lines(StructuredText);
  std::string Font;
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.starts_with("<font ")) Font = Attribute(Line, "name");
    if (!Line.starts_with("<char ")) continue;
    std::istringstream Quad(Attribute(Line, "quad"));
    double Q[8] = {};
    for (double& V : Q) Quad >> V;
    R.push_back({Font, std::stod(Attribute(Line, "x")), std::stod(Attribute(Line, "y")), Q[2]});
  }
  return R;
}

class MetafileFonts : public testing::TPdfTest {};

TEST_F(MetafileFonts, EveryLineIsDrawnInTheFaceThatMeasuredIt) {
  struct TCase {
    const char* Face;
    uint8_t Charset;
    std::string Bytes;      // 8-bit text, or
    std::u16string Wide;    // UTF-16 text
    const char* Extracted;  // what pdftotext reads back, when checked
  } Cases[] = {
      {"Arial", ANSI_CHARSET, "Publish caf\xE9 WAVE 1234", u"", "Publish café WAVE 1234"},
      {"Times New Roman", ANSI_CHARSET, "", u"Times \u0416\u0438\u0437\u043D\u044C fi", "Times Жизнь fi"},
      {"Courier New", ANSI_CHARSET, "Courier ii WW", u"", "Courier ii WW"},
      {"Tahoma", ANSI_CHARSET, "Tahoma is not installed", u"", "Tahoma is not installed"},
      {"Verdana", ANSI_CHARSET, "", u"Verdana \u03A9mega", "Verdana Ωmega"},
      {"No Such Face 42", ANSI_CHARSET, "Unknown name, wide glyphs MW", u"", "Unknown name, wide glyphs MW"},
      // Symbol bytes stand for Greek and mathematical characters.
      {"Symbol", SYMBOL_CHARSET, "abgdq p=3,14 \xA5", u"", "αβγδθ π=3,14 ∞"},
      {"Wingdings", SYMBOL_CHARSET, "AJQ\x30", u"", "✌☺✈\U0001F4C1"},
      // Characters the face lacks come from a face that has them, measured and drawn alike.
      {"Droid Sans Fallback", ANSI_CHARSET, "", u"CJK: \u6F22\u5B57", "CJK: 漢字"},
      {"Arial", ANSI_CHARSET, "", u"Kanji \u6F22\u5B57 \u30C6", "Kanji 漢字 テ"},
  };
  TPDFDocument Doc;
  Doc.SetFileName("fonts.pdf");
  Doc.SetResolution(96);
  Doc.BeginDoc();
  TPDFPage& Page = *Doc.CurrentPage();
  TMetafile Metafile;
  Metafile.SetReferenceDpi(96);
  Metafile.SetWidth(Page.Width());
  Metafile.SetHeight(Page.Height());
  struct TMeasured {
    std::vector<std::string> Faces;  // the face of each character
    std::vector<int32_t> Advances;   // pixels, one per character
    double X, Y;                     // start of the baseline in points
  };
  std::vector<TMeasured> Measured;
  {
    TMetafileCanvas C(Metafile, TDeviceCaps::ForResolution(96, Page.Width(), Page.Height()));
    C.SetTextAlign(TA_LEFT | TA_BASELINE);
    int32_t Y = 60;
    for (const TCase& T : Cases) {
      C.Font().SetName(T.Face);
      C.Font().SetCharset(T.Charset);
      C.Font().SetHeight(-16);
      const TSizedFont& F = C.CurrentFont();
      const std::u16string Units = T.Wide.empty() ? F.DecodeBytes(T.Bytes) : T.Wide;
      std::vector<int32_t> Advances;
      std::vector<std::string> Faces;
      for (size_t I = 0; I < Units.size(); ++I) {
        Advances.push_back(F.CharAdvance(Units[I]));
        Faces.push_back(F.GlyphFor(Units[I]).Face->PostScriptName());
      }
      Measured.push_back({Faces, Advances, 40 * 0.75, Y * 0.75});
      if (T.Wide.empty())
        C.TextOut(40, Y, T.Bytes);
      else
        C.TextOutW(40, Y, T.Wide);
      Y += 40;
    }
  }
  TEMWParser Parser(Page);
  Parser.LoadMetafile(Metafile);
  Parser.Execute();
  Doc.EndDoc();
  ExpectQpdfClean(Path("fonts.pdf"));

  const std::string Fonts = RunTool("pdffonts " + Quote(Path("fonts.pdf"))).Output;
  const testing::TToolResult Structured = RunTool("mutool draw -F stext -o - " + Quote(Path("fonts.pdf")));
  ASSERT_EQ(Structured.Status, 0) << Structured.Output;
  const std::vector<TShownGlyph> Glyphs = ShownGlyphs(Structured.Output);
  const std::string Text = RunTool("pdftotext -enc UTF-8 " + Quote(Path("fonts.pdf")) + " -").Output;
  // Half a device pixel: the room given to a glyph is its advance rounded to whole pixels.
  constexpr double Rounding = 0.5 * 0.75 + 0.001;
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& T = Cases[I];
    const TMeasured& M = Measured[I];
    SCOPED_TRACE(T.Face);
    for (const std::string& Face : M.Faces) EXPECT_NE(Fonts.find("+" + Face + " "), std::string::npos) << Fonts;
    std::vector<TShownGlyph> Line;
    for (const TShownGlyph& G : Glyphs)
      if (std::abs(G.Y - M.Y) < 1) Line.push_back(G);
    ASSERT_EQ(Line.size(), M.Advances.size()) << Structured.Output;
    double X = M.X;
    for (size_t K = 0; K < Line.size(); ++K) {
      EXPECT_EQ(Line[K].Font, M.Faces[K]) << K;
      EXPECT_NEAR(Line[K].X, X, 0.01) << K;
      X += M.Advances[K] * 0.75;
      EXPECT_LE(Line[K].Right, X + Rounding) << K;
    }
    EXPECT_NE(Text.find(T.Extracted), std::string::npos) << T.Extracted << "\n" << Text;
    // Mixed Latin and CJK: the face asked for draws part of the line, another face the rest.
    if (T.Wide.find(u'\u6F22') != std::u16string::npos) {
      EXPECT_EQ(std::set<std::string>(M.Faces.begin(), M.Faces.end()).size(), 2u);
    }
  }
}

}  // namespace
}  // namespace quillamy
