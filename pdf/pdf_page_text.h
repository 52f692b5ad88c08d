// The text output of a PDF page: text state (font, size, spacing, scaling, text matrix and
// angle), font selection through the document's font registry, 8-bit text in WinAnsi and
// UTF-16 text as glyphs of a composite font, underline and strike-out, text widths, and the
// links made over words that begin with a link prefix. Positions of the drawing-unit outputs
// are the top-left point of the text, or its baseline start with TextAtBaseline.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/font_registry.h"
#include "pdf/writer_utils.h"
#include "platform/fonts/symbol_encodings.h"
#include "platform/graphics/font.h"
#include "platform/graphics/glyph_source.h"

namespace quillamy {

class TPDFPage;
class TPDFFont;
class TPDFFontLedger;
class TPDFFontUse;
class TSizedFont;

class TPDFPageText {
 public:
  struct TFaceAnswers;  // the fallback families of one face's characters
  explicit TPDFPageText(TPDFPage& Page);
  ~TPDFPageText();

  // ---- text state
  void SetActiveFont(const std::string& Name, TFontStyles Style, double Size, int Charset);
  // A symbol font drawn by a face that covers its characters: the codes of the text (8-bit
  // bytes, or UTF-16 units 0x20..0xFF and 0xF020..0xF0FF) are shown as the characters they
  // stand for, as the font layer measures and draws them. None for every other font.
  void SetSymbolSet(TSymbolSet Set) { FSymbolSet = Set; }
  TSymbolSet SymbolSet() const { return FSymbolSet; }
  void SetCharacterSpacing(double V);  // drawing units
  // How wide the font's glyphs are drawn against their own width (1: as designed): a font
  // made narrower or wider (an average character width of its own) scales its glyphs
  // horizontally, as it is measured and as the screen draws it.
  void SetGlyphWidthScale(double Scale);
  bool TextAtBaseline = false;
  void BeginText();
  void EndText();
  void SetTextMatrix(double A, double B, double C, double D, double E, double F);
  void ConcatTextMatrix(double A, double B, double C, double D, double E, double F);
  void SetTextPosition(double X, double Y);  // points
  void SetTextAngle(double Angle);           // degrees
  // The page's font (Fallback empty) or, for characters its face lacks, the Unicode font of
  // the face that has them.
  void SelectFont(bool Unicode, const std::string& Fallback = {});
  // Points from the top of the text to its baseline (0 with TextAtBaseline).
  double GetBaselineOffset();

  // ---- output at the current text position
  void ShowText(const std::string& Text);
  void ShowWideText(const std::u16string& Text);
  // Advances in points, one per character.
  void ShowTextSpaced(const std::string& Text, const std::vector<float>& Advances);
  void ShowWideTextSpaced(const std::u16string& Text, const std::vector<float>& Advances);

  // ---- widths
  double TextWidthPt(const std::string& Text);
  double WideTextWidthPt(const std::u16string& Text);
  double TextWidth(const std::string& Text);  // drawing units
  double WideTextWidth(const std::u16string& Text);

  // ---- output in drawing units (angle in degrees, counter-clockwise)
  void TextOut(const std::string& Text, double X, double Y, double Angle);
  void WideTextOut(const std::u16string& Text, double X, double Y, double Angle);
  // Advances in drawing units; none given means the font's own.
  void ExtTextOut(const std::string& Text, const std::vector<float>& Advances, double X, double Y, double Angle);
  void WideExtTextOut(const std::u16string& Text, const std::vector<float>& Advances, double X, double Y, double Angle);
  // Shaped text: glyph numbers of the font's face with their advances along and across the
  // baseline (drawing units, y downwards), shown in the font's composite form. Source (when
  // known) gives the characters behind the glyphs: the glyphs map to them, and the text is
  // marked with them in logical order for readers that extract it.
  void GlyphTextOut(const std::vector<uint16_t>& Glyphs, const std::vector<float>& XAdvances,
                    const std::vector<float>& YAdvances, const TGlyphSource* Source, double X, double Y, double Angle);

  const std::string& FontName() const { return FName; }
  TFontStyles FontStyle() const { return FStyle; }
  double FontSize() const { return FSize; }

 private:
  // Converts 8-bit text of a charset other than 0; TPDFException when nothing results.
  std::u16string ConvertText(const std::string& Text) const;
  TPDFFont* SimpleFont();
  TPDFFont* UnicodeFont();
  struct TShownChar {
    char32_t Code;  // surrogate pairs joined, symbol codes read through the symbol table
    size_t First;   // its first code unit in the text
    size_t Units;
  };
  std::vector<TShownChar> ShownChars(const std::u16string& Text) const;
  // The character that begins at unit I of the text (I < Text.size()).
  TShownChar ShownCharAt(const std::u16string& Text, size_t I) const {
    const char16_t C = Text[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF)
      return {0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Text[I + 1] - 0xDC00), I, 2};
    return {FSymbolSet == TSymbolSet::None ? C : SymbolToUnicode(FSymbolSet, C), I, 1};
  }
  // The family of the face that draws C where the page's face has no glyph for it (the face
  // the font layer measures and paints it with); empty when the page's face has it.
  const std::string& FallbackFamily(char32_t C);
  const std::string& AskFallbackFamily(char32_t C);  // FallbackFamily beyond the answers at hand
  void SelectFontFor(char32_t C);
  // Whether showing a character in this mode and fallback needs a font selection first.
  bool FontChanges(bool Unicode, const std::string& Fallback) const;
  // An advance in points as the width a glyph may settle: thousandths of an em of the current
  // font size, horizontally scaled by the run's scaling. NaN (the face's own width) at size 0
  // and for a narrowed or widened font.
  double RunThousandthsOf(double Points) const;
  class TPositionedRun;
  // The rooms below as the converting thread keeps them between its pages.
  struct TThreadRooms;
  static TThreadRooms& ThreadRooms();
  // The glyph run of the current text object and line (created when there is none), whether
  // the one kept can still be continued, and leaving it (written first when still held back).
  TPositionedRun& CurrentRun();
  // A new run from that place (in points), the page's run object reused.
  TPositionedRun& StartRun(double OriginX, double BaselineY);
  bool RunValid() const;
  void DropRun();
  // A text state value as the content has it: what was written last, and the page's restore
  // count then (-1: never written, so the initial value, which every "q" saves and every "Q"
  // brings back).
  struct TWrittenValue {
    double Value;
    int Restores = -1;
  };
  bool Known(const TWrittenValue& W) const;
  // Whether V must be written: another value, or one a restore may have changed.
  bool Stale(const TWrittenValue& W, double V) const;
  void Write(TWrittenValue& W, double V, const char* Operator);
  // Writes the word spacing and scaling the caller set when the content has others in effect
  // (a glyph run writes its own).
  void ApplyTextState();
  // The horizontal scaling, in percent as written, that makes one drawing unit a whole number
  // of thousandths of the selected font's em, so that advances of whole units need no
  // adjustments; 100 where that would change the glyphs' shape visibly or the widths are
  // the font's own.
  double RunScalingFor() const;
  void WriteRun(const std::u32string& Run, bool Unicode);
  double WidthRule(double Thousandths, const std::u16string& Text) const;
  void Decorate(double Width);
  void RotatedRectanglePt(double X, double Y, double W, double H, double Angle);
  void DrawText(const std::u16string* Wide, const std::string* Narrow, const std::vector<float>* Advances, double X,
                double Y, double Angle);
  void DetectLinks(const std::u16string& Text, const std::vector<double>& Widths, double X, double Y, double Off);

  // The fonts as the page's conversion sees them: the page's ledger during a conversion, else
  // one of the text output's own that writes through.
  TPDFFont* GetFont(const std::string& Name, TFontStyles Style, bool Unicode, double Size = 0);
  TPDFFontUse& Use(TPDFFont& Font);

  TPDFPage& FPage;
  TPDFFonts FFonts;
  std::unique_ptr<TPDFFontLedger> FOwnLedger;
  TPDFFontLedger* FLedger;
  std::string FName = "Helvetica";
  TFontStyles FStyle;
  int FCharset = 0;
  TSymbolSet FSymbolSet = TSymbolSet::None;
  std::string FFallback;  // family of the selected fallback font, empty for the page's own
  // The faces of the page's fonts, for fallback decisions, with their answers.
  struct TKnownFace {
    std::string Name;
    TFontStyles Style;
    std::shared_ptr<const TSizedFont> Sized;
    std::shared_ptr<TFaceAnswers> Answers;
  };
  std::deque<TKnownFace> FFaces;  // entries never move
  TKnownFace* FFace = nullptr;    // the current font's, null until asked after a change
  double FSize = 10;
  TPDFFont* FFont = nullptr;
  TPDFFontUse* FUse = nullptr;  // FFont's
  bool FFontMode = false;
  double FCharSpacing = 0, FWordSpacing = 0, FScaling = 100;
  double FGlyphWidthScale = 1;
  TWrittenValue FWrittenWordSpacing{0}, FWrittenScaling{100};
  double FRunScaling = 100;  // RunScalingFor the selected font
  TPDFMatrix FMatrix;
  double FTextAngle = 0, FMatrixAngle = 0;
  // Room kept for the page's next text: a page draws thousands of words, each of which
  // would otherwise allocate and free its own. The glyph runs keep theirs in the run object.
  std::vector<float> FAdvancesRoom;
  std::string FLineRoom;
  // One glyph of a positioned run.
  struct TRunGlyph {
    size_t Code, Length;  // in the run's codes
    bool Hex;
    bool Space;          // a simple font's space, which word spacing moves on
    double Width, Size;  // Size as scaled
    double Scaling;
    double Target;  // where the glyph belongs, points from the origin
    double Gap;     // how far the layout moved it on from the glyph before
    char32_t Char;  // the character a composite font's glyph shows (0: not known)
  };
  std::unique_ptr<TPositionedRun> FRun;  // made once; Open while a run is kept
  // The font selections made last: the font, its use and how its runs are written, for a
  // name, style, mode, size and glyph width scale (Font null: none).
  struct TSelection {
    std::string Name;
    TFontStyles Style;
    bool Unicode = false;
    double Size = 0, GlyphWidthScale = 1;
    TPDFFont* Font = nullptr;
    TPDFFontUse* Use = nullptr;
    double RunScaling = 100;
    std::string Tf;  // the operator that selects it
  };
  std::array<TSelection, 4> FSelections;
  size_t FNextSelection = 0;
};

}  // namespace quillamy
