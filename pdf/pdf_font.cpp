#include "pdf/pdf_font.h"

#include <algorithm>
#include <cmath>

#include "pdf/compression_stream.h"
#include "pdf/pdf_document.h"
#include "pdf/standard_fonts.h"
#include "pdf/writer_utils.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/fonts/sized_font.h"

namespace quillamy {

namespace {

std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }

// PDF names: anything outside the regular printable characters as #xx.
std::string PdfName(const std::string& S) {
  std::string R;
  for (unsigned char C : S) {
    if (C <= 32 || C >= 127 || std::string_view("#()<>[]{}/%").find(static_cast<char>(C)) != std::string_view::npos)
      R += "#" + ByteToHex(C);
    else
      R += static_cast<char>(C);
  }
  return R;
}

}  // namespace

TPDFFont::TPDFFont() { Used = false; }
TPDFFont::~TPDFFont() = default;

void TPDFFont::LoadMetrics() {
  TLogFont L;
  L.lfHeight = -1000;
  L.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  L.lfItalic = Style.Contains(fsItalic) ? 1 : 0;
  L.lfCharSet = Symbolic ? SYMBOL_CHARSET : ANSI_CHARSET;
  L.lfFaceName = CodePageToUnicode(FontName, 1252);
  FSized = TSizedFont::Get(L, 96);
  if (!IsUnicode)
    for (int C = 0; C < 256; ++C) {
      const char16_t U = Symbolic ? FSized->DecodeBytes(std::string(1, static_cast<char>(C)))[0]
                                  : WinAnsiToUnicode(static_cast<uint8_t>(C));
      Widths[C] = FSized->CharAdvance(U);
    }
  const TTextMetric M = FSized->GetTextMetrics();
  Ascent = M.tmAscent;
  Descent = M.tmDescent;
  FixedPitch = M.IsFixedPitch();
  OutlineMetrics = FSized->GetOutlineTextMetrics();
}

void TPDFFont::UseChars(const std::string& Text) {
  for (char C : Text) UseChar(static_cast<uint8_t>(C));
}

void TPDFFont::UseChar(uint8_t C) {
  if (IsStandard || IsUnicode) return;
  UsedChars[C] = true;
  LastUsed = std::max<int>(LastUsed, C);
  FirstUsed = std::min<int>(FirstUsed, C);
}

int TPDFFont::GetAscent() const { return IsStandard ? StandardFontAscents[StandardIndex] : Ascent; }

int TPDFFont::ByteWidth(uint8_t C) const {
  if (IsStandard) return StandardFontWidths[StandardIndex][C];
  if (!IsUnicode) return Widths[C];
  return GetWidth(WinAnsiToUnicode(C));
}

uint16_t TPDFFont::GetGlyph(char16_t C) {
  if (!FSized) return 0;
  const uint32_t G = FSized->GlyphIndex(C);
  if (G == 0 || G > 0xFFFF) return 0;
  FUsedGlyphs.emplace(static_cast<uint16_t>(G), C);
  return static_cast<uint16_t>(G);
}

int TPDFFont::GetWidth(char16_t C) const { return FSized ? FSized->CharAdvance(C) : 0; }

std::string TPDFFont::BaseFontName() const {
  if (IsStandard) return StandardFontNames[StandardIndex];
  std::string Name = FSized ? FSized->Face().PostScriptName() : std::string();
  if (Name.empty()) {
    // A face without a PostScript name: the design's form, blanks and style spelled out.
    Name = FontName;
    if (Style.Contains(fsBold)) Name += " Bold";
    if (Style.Contains(fsItalic)) Name += " Italic";
  }
  return PdfName(Name);
}

void TPDFFont::Save(TPDFDocument& Document) {
  if (!Used) return;
  if (IsStandard)
    SaveStandard(Document);
  else if (IsUnicode)
    SaveUnicode(Document);
  else
    SaveSimple(Document);
}

void TPDFFont::SaveStandard(TPDFDocument& D) {
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /Type1");
  D.WriteLine("/BaseFont /" + std::string(StandardFontNames[StandardIndex]));
  if (StandardIndex < StandardSymbolIndex) D.WriteLine("/Encoding /WinAnsiEncoding");
  D.WriteLine("/FirstChar 32");
  D.WriteLine("/LastChar 255");
  D.EndDictionary();
  D.EndObject();
}

int TPDFFont::SaveDescriptor(TPDFDocument& D) {
  const TOutlineTextMetric& M = OutlineMetrics;
  int Number = 0;
  D.StartObject(Number);
  D.WriteLine("/Type /FontDescriptor");
  D.WriteLine("/Ascent " + std::to_string(M.otmAscent));
  D.WriteLine("/CapHeight 666");
  D.WriteLine("/Descent " + std::to_string(M.otmDescent));
  // Symbol faces map their own codes; telling the viewer keeps it from re-encoding them.
  D.WriteLine(Symbolic ? "/Flags 4" : "/Flags 32");
  D.WriteLine("/FontBBox [" + std::to_string(M.otmrcFontBox.Left) + " " + std::to_string(M.otmrcFontBox.Bottom) + " " +
              std::to_string(M.otmrcFontBox.Right) + " " + std::to_string(M.otmrcFontBox.Top) + "]");
  D.WriteLine("/FontName /" + BaseFontName());
  // The metrics give tenths of a degree; the file wants degrees.
  D.WriteLine("/ItalicAngle " + FormatNumber(M.ItalicAngleDegrees));
  D.WriteLine("/StemV 87");
  D.EndDictionary();
  D.EndObject();
  return Number;
}

void TPDFFont::SaveSimple(TPDFDocument& D) {
  int First = FirstUsed, Last = LastUsed;
  if (First > Last) First = Last = 32;  // selected but never shown: one valid entry
  std::string W;
  for (int B = First; B <= Last; ++B) {
    W += UsedChars[B] || First == Last ? std::to_string(Widths[B]) + " " : "0 ";
    if (B % 16 == 0) W += "\r\n";
  }
  const int Descriptor = SaveDescriptor(D);
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /TrueType");
  D.WriteLine("/BaseFont /" + BaseFontName());
  D.WriteLine("/FirstChar " + std::to_string(First));
  D.WriteLine("/LastChar " + std::to_string(Last));
  D.WriteLine(Symbolic ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
  D.WriteLine("/FontDescriptor " + Ref(Descriptor));
  D.WriteLine("/Widths [" + W + "]");
  D.EndDictionary();
  D.EndObject();
}

std::string TPDFFont::GlyphWidthsText() const {
  std::string W = "[";
  for (const auto& [Glyph, Unit] : FUsedGlyphs)
    W += std::to_string(Glyph) + " [" + std::to_string(FSized->GlyphAdvance(Glyph)) + "]\r\n";
  return W + "]";
}

std::string TPDFFont::ToUnicodeMap() const {
  std::string S =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /" +
      Resource + "+0 def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto It = FUsedGlyphs.begin();
  size_t Left = FUsedGlyphs.size();
  while (Left > 0) {
    const size_t N = std::min<size_t>(Left, 100);  // a block holds at most 100 entries
    S += std::to_string(N) + " beginbfchar\n";
    for (size_t I = 0; I < N; ++I, ++It)
      S += "<" + WordToHex(It->first) + "> <" + WordToHex(static_cast<uint16_t>(It->second)) + ">\n";
    S += "endbfchar\n";
    Left -= N;
  }
  return S + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void TPDFFont::SaveUnicode(TPDFDocument& D) {
  const int Descriptor = SaveDescriptor(D);
  int Descendant = 0;
  D.StartObject(Descendant);
  D.WriteLine("/Type /Font");
  D.WriteLine("/BaseFont /" + BaseFontName());
  D.WriteLine("/Subtype /CIDFontType2");
  D.WriteLine("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
  D.WriteLine("/DW 1000");
  D.WriteLine("/W" + GlyphWidthsText());
  D.WriteLine("/CIDToGIDMap /Identity");
  D.WriteLine("/FontDescriptor " + Ref(Descriptor));
  D.EndDictionary();
  D.EndObject();
  int Map = 0;
  D.WriteStreamObject(Map, ToUnicodeMap(), true);
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /Type0");
  D.WriteLine("/BaseFont /" + BaseFontName());
  D.WriteLine("/Encoding /Identity-H");
  D.WriteLine("/DescendantFonts [" + Ref(Descendant) + "]");
  D.WriteLine("/ToUnicode " + Ref(Map));
  D.EndDictionary();
  D.EndObject();
}

}  // namespace quillamy
