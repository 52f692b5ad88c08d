// TPDFFontLedger: what the conversion of one page's drawing does with the document's fonts.
// Fonts are shared by every page, and what one page does with them shows in the next: the
// first advance a character is shown with becomes its width, which later pages then measure
// with and adjust to. So that pages can be converted side by side and still give the file
// that converting them one after another gives, a page's conversion reads each font once
// (under the document's font lock) and keeps what it changes to itself until the page's turn
// comes. Then Commit checks that no page before it settled, in the meantime, a width this
// page read or settled otherwise (the page is converted again if one did), and hands the
// changes over.
//
// A conversion ahead of its turn may not change the document in any other way: a font not
// yet made, or a picture, raises EConvertInTurn, and the page is converted in its turn.
// Outside conversions (text drawn on a page directly) the ledger writes through.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/font.h"

namespace quillamy {

class TPDFDocument;
class TPDFFont;
class TPDFFonts;

// A conversion ahead of its page's turn needs something only the turn may do.
class EConvertInTurn : public std::exception {
 public:
  const char* what() const noexcept override { return "The page is converted in its turn"; }
};

// One font as one page's conversion sees it. The methods mirror TPDFFont's (and, for shaped
// text, TTTFData's) and answer what they would answer had every page before been converted.
class TPDFFontUse {
 public:
  // Lock null: every call goes to the font itself.
  TPDFFontUse(TPDFFont& Font, std::mutex* Lock);
  TPDFFont& Font() const { return FFont; }

  // The font is selected on the page: the document writes it.
  void MarkUsed();
  double ByteWidth(uint8_t C);
  double ShownByteWidth(uint8_t C, double Wanted);
  void UseChar(uint8_t C);
  // ShownByteWidth, then UseChar: a byte shown in a run. Nearly every byte a page shows was
  // settled before, by the document or by an earlier showing on the page: that width is
  // answered here, as every character of a text asks, and Wanted (a callable giving the
  // wanted width) is asked only for a byte that may take it.
  template <typename TWanted>
  double ShowByte(uint8_t C, const TWanted& Wanted) {
    if (FBytes && FBytes->Settled[C]) {
      FBytes->Used[C] = true;
      return FBytes->Width[C];
    }
    return ShowUnsettledByte(C, Wanted());
  }
  void UseChars(const std::string& Text);
  uint16_t GetGlyph(char32_t C);
  double GetWidth(char32_t C);
  double ShownGlyphWidth(char32_t C, uint16_t G, double Wanted);
  void SettleGlyph(uint16_t G);
  bool HasGlyph(char32_t C);
  uint16_t GlyphOf(char32_t C);
  // The width the font's widths give glyph G (shaped text).
  double GlyphWidth(uint16_t G);
  void UseGlyph(uint16_t G, const std::u16string& Chars);

  // With the document's font lock held: whether a page committed since this one read the
  // font settled something this page used another way; and handing the changes over.
  bool Conflicts() const;
  void Apply();

 private:
  bool Through() const { return FLock == nullptr; }
  double ShowUnsettledByte(uint8_t C, double Wanted);  // ShowByte beyond the settled bytes
  // Simple TrueType fonts: the widths and settled marks as the page found them.
  struct TByteState {
    std::array<double, 256> Before{}, Width{};
    std::array<bool, 256> Settled{}, GlobalSettled{}, LocalSettled{}, ReadUnsettled{}, Used{};
  };
  struct TCharState {
    uint16_t Glyph = 0;
    int16_t Width = 0;
    bool Has = false, Used = false;
  };
  struct TGlyphState {
    bool GlobalSettled = false, LocalSettled = false, ReadUnsettled = false;
    bool HasShown = false;  // a shown width, the document's or settled here
    double Shown = 0;
    double Base = 0;  // the face's width, where no shown width is given
    bool Settled() const { return GlobalSettled || LocalSettled; }
  };
  // The glyphs of a font that conversions on this thread found settled, as they found them.
  using TSettledGlyphs = std::unordered_map<uint16_t, TGlyphState>;
  static std::shared_ptr<TSettledGlyphs> SettledSeen(uint64_t Font);
  TCharState& Char(char32_t C);
  TGlyphState& Glyph(uint16_t G);

  TPDFFont& FFont;
  std::mutex* FLock;
  bool FSelected = false;
  std::unique_ptr<TByteState> FBytes;
  std::unordered_map<char32_t, TCharState> FChars;
  std::unordered_map<uint16_t, TGlyphState> FGlyphs;
  std::shared_ptr<TSettledGlyphs> FSettledSeen;                  // composite fonts in a conversion
  std::vector<std::pair<uint16_t, std::u16string>> FGlyphChars;  // UseGlyph calls, in order
};

class TPDFFontLedger {
 public:
  enum class TMode {
    WriteThrough,  // text drawn on a page directly
    InTurn,        // a conversion in the page's turn: nothing can come between
    Ahead          // a conversion before the page's turn
  };
  TPDFFontLedger(TPDFDocument& Document, TMode Mode);
  ~TPDFFontLedger();
  TPDFFontLedger(const TPDFFontLedger&) = delete;
  TPDFFontLedger& operator=(const TPDFFontLedger&) = delete;

  bool Ahead() const { return FMode == TMode::Ahead; }
  // Whether a conversion ahead needed its turn (it raised EConvertInTurn).
  bool Missed() const { return FMissed; }
  // Raises EConvertInTurn ahead of the turn: the caller is about to change the document.
  void RequireTurn();
  // The registry's font for the request: ahead of the turn only one made already.
  TPDFFont* GetFont(TPDFFonts& Fonts, const std::string& Name, TFontStyles Style, bool Unicode, double Size = 0);
  TPDFFontUse& Use(TPDFFont& Font);
  // Hands what the page did with the fonts to the document. False, with nothing handed over,
  // when a page committed meanwhile settled differently something that this one used.
  bool Commit();

 private:
  TPDFDocument& FDocument;
  TMode FMode;
  bool FMissed = false;
  struct TAsked {
    std::string Name;
    uint32_t Style;
    bool Unicode;
    double Size;
    TPDFFont* Font;
  };
  std::vector<TAsked> FAsked;
  std::vector<std::unique_ptr<TPDFFontUse>> FUses;  // in the order the page met them
  std::unordered_map<const TPDFFont*, size_t> FUseOf;
};

}  // namespace quillamy
