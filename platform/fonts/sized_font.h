// A logical font resolved to a face and sized in device pixels: the one source of text
// measurement. Advances are the unhinted advances scaled to the pixel size and rounded to
// integers (halves to even), without kerning, so the screen, the printer and the PDF all
// measure alike.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/log_font.h"
#include "platform/fonts/symbol_encodings.h"
#include "platform/fonts/text_metrics.h"

namespace quillamy {

class TSizedFont {
 public:
  // LogFont's heights are device pixels. Dpi only serves lfHeight 0 (the default 12-point
  // size at that resolution). Cached; safe to share.
  static std::shared_ptr<const TSizedFont> Get(const TLogFont& LogFont, int Dpi = 96);
  static void ResetCache();

  TSizedFont(const TLogFont& LogFont, int Dpi);
  ~TSizedFont();
  TSizedFont(const TSizedFont&) = delete;
  TSizedFont& operator=(const TSizedFont&) = delete;

  const TLogFont& LogFont() const { return LogFont_; }
  const TFontFace& Face() const { return *Face_; }
  std::shared_ptr<TFontFace> SharedFace() const { return Face_; }
  // The em in pixels, vertically and horizontally (they differ when lfWidth is set).
  double EmY() const { return EmY_; }
  double EmX() const { return EmX_; }
  // The code page through which 8-bit text in this font's charset is read (0 for symbol).
  unsigned CodePage() const { return CodePage_; }

  TTextMetric GetTextMetrics() const { return Metrics_; }
  TOutlineTextMetric GetOutlineTextMetrics() const;

  // Advance of one character (a code point; surrogate pairs are combined by the string calls).
  int32_t CharAdvance(char32_t Code) const {
    // An advance measured before is read here, without a call: text measures every character.
    if (const size_t Page = Code >> CachePageBits; Page < CachePages)
      if (const std::atomic<int32_t>* Known = BmpPages_[Page].load(std::memory_order_acquire))
        if (const int32_t A = Known[Code & ((size_t(1) << CachePageBits) - 1)].load(std::memory_order_relaxed); A >= 0)
          return A;
    return MeasureCharAdvance(Code);
  }
  int32_t GlyphAdvance(uint32_t Glyph) const;

  // UTF-16 text. Every character gets CharExtra added to its advance. A surrogate pair counts
  // as one character whose advance sits on its first unit; the second unit advances 0.
  TSize TextExtent(const char16_t* Text, size_t Count, int32_t CharExtra = 0) const;
  TSize TextExtent(const std::u16string& Text, int32_t CharExtra = 0) const {
    return TextExtent(Text.data(), Text.size(), CharExtra);
  }
  // Per-unit advances of complex text as shaping gives them (CharExtra added per character).
  // Words are shaped apart from each other and kept: text repeats its words.
  std::vector<int32_t> ShapedAdvances(const char16_t* Text, size_t Count, int32_t CharExtra) const;
  // Per-unit advances (CharExtra included).
  std::vector<int32_t> Advances(const std::u16string& Text, int32_t CharExtra = 0) const;
  // The same into Out (its memory kept: the canvas measures every text it draws).
  void Advances(const std::u16string& Text, int32_t CharExtra, std::vector<int32_t>& Out) const;
  // Fit: how many units fit into MaxExtent (MaxExtent < 0: no fitting, Fit = Count);
  // Dx (when given) receives the cumulative extents of all units, as the platform fills them.
  TSize TextExtentEx(const std::u16string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                     int32_t CharExtra = 0) const;

  // 8-bit text through the charset's code page (symbol charset: the byte itself, or its
  // private-use form in a symbol face).
  std::u16string DecodeBytes(const std::string& Bytes) const;
  // The same into Out (its memory kept for the next text).
  void DecodeBytes(const std::string& Bytes, std::u16string& Out) const;
  TSize TextExtentA(const std::string& Bytes, int32_t CharExtra = 0) const;

  // The glyph that draws Code. A symbol font drawn by a face without a symbol character map
  // reads its codes as the characters they stand for (SymbolToUnicode).
  uint32_t GlyphIndex(char32_t Code) const { return Face_->GlyphIndex(SymbolToUnicode(SymbolSet_, Code)); }
  // The face and glyph that draw Code: this font's face, or where it has no glyph for the
  // character, the face fontconfig prefers among the installed faces that have one (as the
  // platform links fonts); glyph 0 of this font's face when no face has it. Control codes
  // never fall back.
  struct TGlyphRef {
    std::shared_ptr<TFontFace> Face;
    uint32_t Glyph = 0;
  };
  TGlyphRef GlyphFor(char32_t Code) const;
  // The symbol table this font reads its codes through (None for text faces and for faces
  // with their own symbol character map).
  TSymbolSet SymbolSet() const { return SymbolSet_; }

 private:
  void ComputeMetrics(int Dpi);
  int32_t Scale(int Units) const;  // font units -> pixels along x

  TLogFont LogFont_;
  std::shared_ptr<TFontFace> Face_;
  double EmY_ = 0;
  double EmX_ = 0;
  unsigned CodePage_ = 1252;
  TSymbolSet SymbolSet_ = TSymbolSet::None;
  TTextMetric Metrics_;
  // Pixel advances of the first 0x3000 code points, filled on first use (measurement is hot:
  // read without a lock; every writer stores the same value). Kept in pages of 256 codes made
  // when a code of theirs is first measured: a Latin text touches one or two of the 48.
  static constexpr size_t CachePageBits = 8;
  static constexpr size_t CachePages = 0x3000 >> CachePageBits;
  std::atomic<int32_t>* AdvancePage(size_t Page) const {
    std::atomic<int32_t>* Known = BmpPages_[Page].load(std::memory_order_acquire);
    return Known ? Known : MakeAdvancePage(Page);
  }
  std::atomic<int32_t>* MakeAdvancePage(size_t Page) const;
  // CharAdvance of a code not measured yet (kept when it is one of the first pages).
  int32_t MeasureCharAdvance(char32_t Code) const;
  mutable std::atomic<std::atomic<int32_t>*> BmpPages_[CachePages] = {};
  mutable std::map<char32_t, TGlyphRef> Fallbacks_;
  // Shaped advances of the words measured so far (bounded); looked up without copying the word.
  struct TWordHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view W) const { return std::hash<std::u16string_view>()(W); }
  };
  mutable std::unordered_map<std::u16string, std::vector<int32_t>, TWordHash, std::equal_to<>> ShapedWords_;
  mutable std::mutex CacheLock_;
};

}  // namespace quillamy
