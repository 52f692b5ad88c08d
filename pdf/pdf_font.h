// TPDFFont: one font resource of a PDF document. A standard Type1 font, a simple TrueType
// font for WinAnsi bytes, or a composite font addressing TrueType glyphs for UTF-16 text.
// Pages select it, measure with its widths and record what they show; Save writes it once at
// the end of the document with the subset of its face that the text needs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pdf/pdf_resource.h"
#include "platform/fonts/text_metrics.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TFontFace;
class TPDFFont;
class TSizedFont;
class TTTFData;

// An embedded font program as it is written: the subset, its tag, and (when it was made ahead
// of the writing, on another thread) the subset compressed.
struct TPDFFontProgram {
  bool Made = false;
  std::string Bytes;     // the subset; empty: the face is named only
  std::string Tag;       // "ABCDEF+" for a subset, else empty
  std::string Deflated;  // Bytes at the best compression, when made ahead
};

// What the simple fonts of one face at several text sizes share: one descriptor and one
// embedded program holding the glyphs every size shows, written by the first of them saved.
struct TPDFFaceProgram {
  std::vector<TPDFFont*> Sizes;  // owned by the document's font list, like the font holding this
  TPDFFontProgram Program;
  bool Claimed = false;  // one of the sizes makes the program ahead
  int Descriptor = 0;
  int ToUnicode = 0;
  std::string Name;  // the BaseFont, subset tag included
};

// Font-descriptor values of a face: the /Flags bits (fixed pitch, serif, symbolic or
// nonsymbolic, script, italic) from its OS/2, post and head tables, and the /StemV estimate.
int DescriptorFlags(const TFontFace& Face, bool Symbolic);
int DescriptorStemV(const TFontFace& Face);

class TPDFFont : public TPDFResourceObject {
 public:
  TPDFFont();
  ~TPDFFont() override;
  std::string ClassName() const override { return "TPDFFont"; }

  std::string FontName;  // the face name as the registry chose it
  TFontStyles Style;     // bold and italic only
  bool IsUnicode = false;
  bool IsStandard = false;
  int StandardIndex = 0;
  std::string Resource;
  bool Embedded = true;
  bool Symbolic = false;
  bool FixedPitch = false;
  int Ascent = 0, Descent = 0;  // thousandths of an em
  TOutlineTextMetric OutlineMetrics;
  std::array<double, 256> Widths{};  // simple TrueType fonts, by byte
  std::array<bool, 256> UsedChars{};
  std::array<bool, 256> WidthSettled{};  // shown or measured: the width may not change
  int FirstUsed = 255, LastUsed = 0;
  // Simple TrueType fonts: the text size (points) whose advances the widths hold, 0 for any.
  // Advances are whole pixels at each size, so another size gets a font of its own.
  double Size = 0;
  std::shared_ptr<TPDFFaceProgram> FaceProgram;

  std::string ResourceName() const override { return Resource; }
  // Tells the font from every other one made in the process, one made later at its address too.
  uint64_t Serial() const { return FSerial; }

  // Opens the face and fills widths and metrics (TrueType fonts).
  void LoadMetrics();
  void UseChars(const std::string& Text);
  void UseChar(uint8_t C);
  // Thousandths of the font size.
  int GetAscent() const;
  // Width of a byte in thousandths of an em (standard and simple fonts).
  double ByteWidth(uint8_t C) const;
  // The width a simple TrueType font gives byte C where it is shown with an advance of its
  // own (Wanted, thousandths of an em): the first such advance, rounded to a whole number as
  // some viewers keep widths, becomes the byte's width, so that text laid out with rounded
  // advances needs few adjustments. Settles it.
  double ShownByteWidth(uint8_t C, double Wanted);

  // Unicode fonts: the glyph of a character (0 when the face has none) and its width in
  // thousandths of an em. GetGlyph records the glyph as used with the unit it shows.
  uint16_t GetGlyph(char32_t C);
  double GetWidth(char32_t C) const;
  // Unicode fonts: as ShownByteWidth, for the glyph G of character C.
  double ShownGlyphWidth(char32_t C, uint16_t G, double Wanted);
  // Unicode fonts: G is shown at its width as it stands, which may not change any more.
  void SettleGlyph(uint16_t G) { FSettledGlyphs.insert(G); }
  bool GlyphSettled(uint16_t G) const { return FSettledGlyphs.count(G) != 0; }
  // Whether the face maps C to a glyph of its own (Unicode fonts).
  bool HasGlyph(char32_t C) const;
  // The face the font draws with (TrueType fonts, after LoadMetrics).
  std::shared_ptr<TFontFace> SharedFace() const;
  // The PostScript name of the face that stands for the font (TrueType fonts).
  std::string BaseFontName() const;

  void Save(TPDFDocument& Document) override;
  // The making of the program Save embeds (the subset of the glyphs shown, and the subset
  // compressed), to run on any thread once no page shows more text and before Save; none when
  // the font embeds nothing of its own or another size of its face makes it. The programs are
  // what takes the time at the end of a document, and each depends on its font alone.
  std::function<void()> ProgramMaker();

  // Unicode fonts: the face's TrueType data (glyphs, widths, used glyphs, font program).
  std::unique_ptr<TTTFData> TTFData;

 private:
  void SaveStandard(TPDFDocument& D);
  void SaveSimple(TPDFDocument& D);
  // The descriptor and program of the face, shared by its sizes (written once).
  void SaveFaceProgram(TPDFDocument& D);
  void SaveUnicode(TPDFDocument& D);
  int SaveDescriptor(TPDFDocument& D, const std::string& Name, int FontFile);
  // The ToUnicode map of the one-byte codes First..Last (only those Shown, unless null) as a
  // stream object; 0 when there is nothing to map.
  int SaveToUnicode(TPDFDocument& D, int First, int Last, const std::array<bool, 256>* Shown);
  // The bytes every size of the face shows, and the first and last of them.
  void FaceShown(std::array<bool, 256>& Shown, int& First, int& Last) const;
  // The subset of the face that SaveFaceProgram embeds; empty when it embeds none.
  std::string FaceProgramBytes() const;
  // Program with Bytes, its tag and, when Ahead, its compressed bytes.
  static void MakeProgram(TPDFFontProgram& Program, std::string Bytes, bool Ahead);
  // The font program as a deflated stream object; 0 when none is written.
  int SaveFontFile(TPDFDocument& D, const TPDFFontProgram& Program);
  // "ABCDEF+": marks a font whose program holds a subset, derived from the program so that
  // equal input gives an equal file.
  static std::string SubsetTag(const std::string& Program);

  std::shared_ptr<const TSizedFont> FSized;  // the face at an em of 1000 pixels
  std::set<uint16_t> FSettledGlyphs;
  TPDFFontProgram FProgram;  // Unicode fonts
  uint64_t FSerial;
};

}  // namespace quillamy
