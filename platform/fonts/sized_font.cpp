#include "platform/fonts/sized_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/base/arith.h"
#include "platform/fonts/face_names.h"
#include "platform/fonts/text_shaper.h"

namespace quillamy {

namespace {
std::mutex SizedCacheLock;
// The cache's key; lookups compare a font in place (no copy of its face name per lookup).
struct TKeyRef {
  const TLogFont& Font;
  int Dpi;
};
struct TKey {
  TLogFont Font;
  int Dpi;
};
auto Tied(const TLogFont& A, const int& Dpi) {
  return std::tie(A.lfHeight, A.lfWidth, A.lfWeight, A.lfItalic, A.lfCharSet, A.lfFaceName, A.lfUnderline,
                  A.lfStrikeOut, A.lfEscapement, A.lfOrientation, A.lfPitchAndFamily, Dpi);
}
struct TKeyLess {
  using is_transparent = void;
  // Any mix of TKey and TKeyRef.
  template <class A, class B>
  bool operator()(const A& X, const B& Y) const {
    return Tied(X.Font, X.Dpi) < Tied(Y.Font, Y.Dpi);
  }
};
std::map<TKey, std::shared_ptr<const TSizedFont>, TKeyLess> SizedCache;
// Raised whenever the cache is emptied, so that no thread answers from an older one.
std::atomic<uint64_t> SizedCacheGeneration{0};
// The fonts a thread asked for last: text runs ask for the same few fonts (a paragraph's
// styles) record after record. A page converted to PDF asks for each of its fonts in several
// forms (as drawn, as measured at 1000 units, as the fallback search names it): some twenty
// requests in turn on a page of a few styles, which a smaller set pushes out of each other,
// every miss then taking the cache's lock that all page threads share.
struct TRecentSized {
  TLogFont Font;
  int Dpi = 0;
  uint64_t Generation = 0;
  std::shared_ptr<const TSizedFont> Sized;
};
struct TRecentFonts {
  static constexpr size_t Count = 32;
  TRecentSized Entries[Count];
  size_t Next = 0;  // the entry to replace
};
thread_local TRecentFonts RecentFonts;
// A == B, told faster: the face names by their length and then as a block of memory (the
// string's own equality compares UTF-16 text unit by unit, even when the lengths differ).
bool SameRequest(const TLogFont& A, const TLogFont& B) {
  return A.lfHeight == B.lfHeight && A.lfWidth == B.lfWidth && A.lfEscapement == B.lfEscapement &&
         A.lfOrientation == B.lfOrientation && A.lfWeight == B.lfWeight && A.lfItalic == B.lfItalic &&
         A.lfUnderline == B.lfUnderline && A.lfStrikeOut == B.lfStrikeOut && A.lfCharSet == B.lfCharSet &&
         A.lfOutPrecision == B.lfOutPrecision && A.lfClipPrecision == B.lfClipPrecision && A.lfQuality == B.lfQuality &&
         A.lfPitchAndFamily == B.lfPitchAndFamily && A.lfFaceName.size() == B.lfFaceName.size() &&
         std::memcmp(A.lfFaceName.data(), B.lfFaceName.data(), A.lfFaceName.size() * sizeof(char16_t)) == 0;
}
}  // namespace

std::shared_ptr<const TSizedFont> TSizedFont::Get(const TLogFont& LogFont, int Dpi) {
  // Only lfHeight 0 depends on the resolution.
  const TKeyRef Key{LogFont, LogFont.lfHeight == 0 ? Dpi : 0};
  TRecentFonts& Recent = RecentFonts;
  const uint64_t Generation = SizedCacheGeneration.load(std::memory_order_acquire);
  for (const TRecentSized& E : Recent.Entries)
    if (E.Sized && E.Generation == Generation && E.Font.lfHeight == LogFont.lfHeight && E.Dpi == Key.Dpi &&
        SameRequest(E.Font, LogFont))
      return E.Sized;
  std::shared_ptr<const TSizedFont> F;
  uint64_t Now = 0;
  {
    std::lock_guard<std::mutex> G(SizedCacheLock);
    auto It = SizedCache.find(Key);
    if (It != SizedCache.end()) {
      F = It->second;
    } else {
      if (SizedCache.size() > 512) {  // documents use a handful; keep memory bounded
        SizedCache.clear();
        SizedCacheGeneration.fetch_add(1, std::memory_order_acq_rel);
      }
      F = std::make_shared<const TSizedFont>(LogFont, Dpi);
      SizedCache.emplace(TKey{LogFont, Key.Dpi}, F);
    }
    Now = SizedCacheGeneration.load(std::memory_order_acquire);
  }
  TRecentSized& Last = Recent.Entries[Recent.Next];
  Recent.Next = (Recent.Next + 1) % TRecentFonts::Count;
  Last.Font = LogFont;
  Last.Dpi = Key.Dpi;
  Last.Generation = Now;
  Last.Sized = F;
  return F;
}

void TSizedFont::ResetCache() {
  std::lock_guard<std::mutex> G(SizedCacheLock);
  SizedCache.clear();
  SizedCacheGeneration.fetch_add(1, std::memory_order_acq_rel);
}

TSizedFont::TSizedFont(const TLogFont& LogFont, int Dpi) : LogFont_(LogFont) {
  Face_ = TFontFace::ForRequest(LogFont.lfFaceName, LogFont.lfWeight, LogFont.lfItalic != 0);
  CodePage_ = CodePageOfCharset(LogFont.lfCharSet);
  if (!Face_->HasSymbolCmap()) SymbolSet_ = SymbolSetOfFace(LogFont.lfFaceName);
  ComputeMetrics(Dpi > 0 ? Dpi : 96);
}

TSizedFont::~TSizedFont() {
  for (auto& Page : BmpPages_) delete[] Page.load(std::memory_order_relaxed);
}

std::atomic<int32_t>* TSizedFont::MakeAdvancePage(size_t Page) const {
  std::atomic<int32_t>* Known = nullptr;
  constexpr size_t Codes = size_t(1) << CachePageBits;
  auto Fresh = std::make_unique<std::atomic<int32_t>[]>(Codes);
  for (size_t I = 0; I < Codes; ++I) Fresh[I].store(-1, std::memory_order_relaxed);
  // Two threads may make the page at once: the first one's stays.
  if (BmpPages_[Page].compare_exchange_strong(Known, Fresh.get(), std::memory_order_acq_rel)) return Fresh.release();
  return Known;
}

void TSizedFont::ComputeMetrics(int Dpi) {
  const TFontFace& F = *Face_;
  const double Upem = F.UnitsPerEm();
  const int Cell = std::max(1, F.WinAscent() + F.WinDescent());
  if (LogFont_.lfHeight < 0)
    EmY_ = -static_cast<double>(LogFont_.lfHeight);
  else if (LogFont_.lfHeight > 0)
    EmY_ = static_cast<double>(Round(static_cast<double>(LogFont_.lfHeight) * Upem / Cell));
  else
    EmY_ = MulDiv(12, Dpi, 72);
  EmX_ = EmY_;
  if (LogFont_.lfWidth > 0 && F.AvgCharWidth() > 0)
    EmX_ = static_cast<double>(LogFont_.lfWidth) * Upem / F.AvgCharWidth();
  // A font record of a metafile may ask for any size; beyond a million pixels to the em no
  // drawing means anything, and scaled advances and metrics must still fit 32 bits.
  constexpr double MaxEm = 1 << 20;
  EmY_ = std::min(EmY_, MaxEm);
  EmX_ = std::min(EmX_, MaxEm);

  TTextMetric& M = Metrics_;
  // The platform's rule: height and descent rounded, ascent the rest.
  M.tmHeight = Round32(Cell * EmY_ / Upem);
  M.tmDescent = Round32(F.WinDescent() * EmY_ / Upem);
  M.tmAscent = M.tmHeight - M.tmDescent;
  M.tmInternalLeading = M.tmHeight - Round32(EmY_);
  int Gap = F.HheaAscender() - F.HheaDescender() + F.HheaLineGap() - Cell;
  M.tmExternalLeading = std::max(0, Round32(Gap * EmY_ / Upem));
  M.tmAveCharWidth = Scale(F.AvgCharWidth());
  M.tmMaxCharWidth = Scale(F.MaxAdvance());
  M.tmWeight = LogFont_.lfWeight ? LogFont_.lfWeight : FW_NORMAL;
  M.tmOverhang = 0;
  M.tmDigitizedAspectX = Dpi;
  M.tmDigitizedAspectY = Dpi;
  M.tmFirstChar = static_cast<char16_t>(std::min<uint32_t>(F.FirstChar(), 0xFFFF));
  M.tmLastChar = static_cast<char16_t>(std::min<uint32_t>(F.LastChar(), 0xFFFF));
  M.tmDefaultChar = 0x1F;
  M.tmBreakChar = 0x20;
  M.tmItalic = LogFont_.lfItalic ? 1 : 0;
  M.tmUnderlined = LogFont_.lfUnderline ? 1 : 0;
  M.tmStruckOut = LogFont_.lfStrikeOut ? 1 : 0;
  uint8_t Family = LogFont_.lfPitchAndFamily & 0xF0;
  if (Family == 0) {
    int Class = F.FamilyClass() >> 8;
    Family = F.IsFixedPitch() ? FF_MODERN : (Class >= 1 && Class <= 7) ? FF_ROMAN : FF_SWISS;
  }
  M.tmPitchAndFamily = static_cast<uint8_t>(Family | (F.IsTrueType() ? (TMPF_TRUETYPE | TMPF_VECTOR) : TMPF_VECTOR) |
                                            (F.IsFixedPitch() ? 0 : static_cast<int>(TMPF_FIXED_PITCH)));
  M.tmCharSet = LogFont_.lfCharSet == DEFAULT_CHARSET ? uint8_t{ANSI_CHARSET} : LogFont_.lfCharSet;
}

int32_t TSizedFont::Scale(int Units) const { return Round32(static_cast<double>(Units) * EmX_ / Face_->UnitsPerEm()); }

TOutlineTextMetric TSizedFont::GetOutlineTextMetrics() const {
  const TFontFace& F = *Face_;
  const double S = EmY_ / F.UnitsPerEm();
  auto Y = [S](int V) { return Round32(V * S); };
  TOutlineTextMetric O;
  O.otmTextMetrics = Metrics_;
  O.otmEMSquare = static_cast<uint32_t>(Round32(EmY_));
  O.otmDesignUnitsPerEm = static_cast<uint32_t>(F.UnitsPerEm());
  O.ItalicAngleDegrees = F.ItalicAngle();
  O.otmItalicAngle = Round32(F.ItalicAngle() * 10);
  O.otmAscent = Y(F.TypoAscender());
  O.otmDescent = Y(F.TypoDescender());
  O.otmLineGap = Y(F.TypoLineGap());
  O.otmsCapEmHeight = Y(F.CapHeight());
  O.otmsXHeight = Y(F.XHeight());
  O.otmrcFontBox = {Scale(F.XMin()), Y(F.YMax()), Scale(F.XMax()), Y(F.YMin())};
  O.otmsStrikeoutSize = Y(F.StrikeoutSize());
  O.otmsStrikeoutPosition = Y(F.StrikeoutPosition());
  O.otmsUnderscoreSize = Y(F.UnderlineThickness());
  O.otmsUnderscorePosition = Y(F.UnderlinePosition());
  O.otmfsType = static_cast<uint16_t>(F.FsType());
  O.MacStyle = static_cast<uint16_t>(F.MacStyle());
  int Class = F.FamilyClass() >> 8;
  O.IsSerif = Class >= 1 && Class <= 7;
  O.IsSymbolic = F.HasSymbolCmap();
  O.FamilyName = F.FamilyName();
  O.StyleName = F.StyleName();
  O.FullName = F.FamilyName() + (F.StyleName().empty() || F.StyleName() == u"Regular" ? u"" : u" " + F.StyleName());
  O.PostScriptName = F.PostScriptName();
  return O;
}

int32_t TSizedFont::GlyphAdvance(uint32_t Glyph) const { return Scale(Face_->GlyphAdvance(Glyph)); }

TSizedFont::TGlyphRef TSizedFont::GlyphFor(char32_t Code) const {
  const char32_t Shown = SymbolToUnicode(SymbolSet_, Code);
  const uint32_t Own = Face_->GlyphIndex(Shown);
  const bool Control = Shown < 0x20 || (Shown >= 0x7F && Shown < 0xA0) || (Shown >= 0xD800 && Shown < 0xE000);
  if (Own != 0 || Control) return {Face_, Own};
  {
    std::lock_guard<std::mutex> G(CacheLock_);
    if (auto It = Fallbacks_.find(Code); It != Fallbacks_.end()) return It->second;
  }
  TGlyphRef R{Face_, 0};
  const TFontMatch M = TFontMatcher::FallbackFor(LogFont_.lfFaceName, LogFont_.lfWeight, LogFont_.lfItalic != 0, Shown);
  // A face that cannot be opened draws nothing; the missing glyph stays.
  if (auto Other = M.Found ? TFontFace::ForMatch(M) : nullptr)
    if (const uint32_t Glyph = Other->GlyphIndex(Shown)) R = {Other, Glyph};
  std::lock_guard<std::mutex> G(CacheLock_);
  Fallbacks_.emplace(Code, R);
  return R;
}

int32_t TSizedFont::MeasureCharAdvance(char32_t Code) const {
  auto Measure = [this](char32_t C) {
    const TGlyphRef R = GlyphFor(C);
    if (R.Face == Face_) return GlyphAdvance(R.Glyph);
    return Round32(static_cast<double>(R.Face->GlyphAdvance(R.Glyph)) * EmX_ / R.Face->UnitsPerEm());
  };
  if (const size_t Page = Code >> CachePageBits; Page < CachePages) {
    std::atomic<int32_t>& Slot = AdvancePage(Page)[Code & ((size_t(1) << CachePageBits) - 1)];
    if (const int32_t Known = Slot.load(std::memory_order_relaxed); Known >= 0) return Known;
    const int32_t A = Measure(Code);
    Slot.store(A, std::memory_order_relaxed);
    return A;
  }
  return Measure(Code);
}

namespace {
// Calls Fn(index, advance) for every unit; a surrogate pair's advance sits on its first unit.
template <class Fn, class RestartFn>
void ForEachAdvance(const TSizedFont& F, const char16_t* Text, size_t Count, int32_t CharExtra, Fn&& Visit,
                    RestartFn&& Restart) {
  char16_t Seen = 0;
  for (size_t I = 0; I < Count; ++I) {
    char16_t C = Text[I];
    Seen |= C;
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Count && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      char32_t Code = 0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      Visit(I, F.CharAdvance(Code) + CharExtra);
      Visit(I + 1, 0);
      ++I;
    } else {
      Visit(I, F.CharAdvance(C) + CharExtra);
    }
  }
  // Complex text measures as it will be drawn: shaped, over again. Plain text (every unit
  // below U+0300) pays nothing for it.
  if (Seen >= 0x0300 && F.SymbolSet() == TSymbolSet::None && NeedsShaping(Text, Count)) [[unlikely]] {
    Restart();
    const std::vector<int32_t> Shaped = F.ShapedAdvances(Text, Count, CharExtra);
    for (size_t I = 0; I < Count; ++I) Visit(I, Shaped[I]);
  }
}
}  // namespace

std::vector<int32_t> TSizedFont::ShapedAdvances(const char16_t* Text, size_t Count, int32_t CharExtra) const {
  // Letters join and marks attach within a word, never across a space: each word shapes
  // alone, and its advances are kept for the next time it is measured.
  constexpr size_t MostWords = 8192, LongestWord = 64;
  std::vector<int32_t> Out(Count, 0);
  TShapedText Shaped;
  for (size_t I = 0; I < Count;) {
    if (Text[I] == u' ') {
      Out[I++] = CharAdvance(u' ') + CharExtra;
      continue;
    }
    size_t E = I;
    while (E < Count && Text[E] != u' ') ++E;
    const size_t N = E - I;
    const std::u16string_view Word(Text + I, N);
    bool Known = false;
    if (N <= LongestWord) {
      std::lock_guard<std::mutex> G(CacheLock_);
      if (auto It = ShapedWords_.find(Word); It != ShapedWords_.end()) {
        std::copy(It->second.begin(), It->second.end(), Out.begin() + static_cast<std::ptrdiff_t>(I));
        Known = true;
      }
    }
    if (!Known) {
      ShapeText(*this, Word.data(), N, false, 0, Shaped);
      std::copy(Shaped.CharAdvances.begin(), Shaped.CharAdvances.end(), Out.begin() + static_cast<std::ptrdiff_t>(I));
      if (N <= LongestWord) {
        std::lock_guard<std::mutex> G(CacheLock_);
        if (ShapedWords_.size() >= MostWords) ShapedWords_.clear();
        ShapedWords_.emplace(std::u16string(Word), Shaped.CharAdvances);
      }
    }
    I = E;
  }
  if (CharExtra != 0)
    for (size_t I = 0; I < Count; ++I)
      if (Text[I] != u' ' &&
          !(Text[I] >= 0xDC00 && Text[I] < 0xE000 && I > 0 && Text[I - 1] >= 0xD800 && Text[I - 1] < 0xDC00))
        Out[I] += CharExtra;
  return Out;
}

TSize TSizedFont::TextExtent(const char16_t* Text, size_t Count, int32_t CharExtra) const {
  int64_t W = 0;
  ForEachAdvance(
      *this, Text, Count, CharExtra, [&W](size_t, int32_t A) { W += A; }, [&W] { W = 0; });
  return {static_cast<int32_t>(W), Metrics_.tmHeight};
}

std::vector<int32_t> TSizedFont::Advances(const std::u16string& Text, int32_t CharExtra) const {
  std::vector<int32_t> R;
  Advances(Text, CharExtra, R);
  return R;
}

void TSizedFont::Advances(const std::u16string& Text, int32_t CharExtra, std::vector<int32_t>& Out) const {
  Out.resize(Text.size());
  ForEachAdvance(
      *this, Text.data(), Text.size(), CharExtra, [&Out](size_t I, int32_t A) { Out[I] = A; }, [] {});
}

TSize TSizedFont::TextExtentEx(const std::u16string& Text, int32_t MaxExtent, int* Fit, std::vector<int32_t>* Dx,
                               int32_t CharExtra) const {
  int64_t W = 0;
  int Fitting = 0;
  bool Stopped = false;
  if (Dx) Dx->assign(Text.size(), 0);
  ForEachAdvance(
      *this, Text.data(), Text.size(), CharExtra,
      [&](size_t I, int32_t A) {
        W += A;
        if (Dx) (*Dx)[I] = static_cast<int32_t>(W);
        if (!Stopped && (MaxExtent < 0 || W <= MaxExtent))
          Fitting = static_cast<int>(I + 1);
        else
          Stopped = true;
      },
      [&] {
        W = 0;
        Fitting = 0;
        Stopped = false;
      });
  if (Fit) *Fit = Fitting;
  return {static_cast<int32_t>(W), Metrics_.tmHeight};
}

std::u16string TSizedFont::DecodeBytes(const std::string& Bytes) const {
  std::u16string R;
  DecodeBytes(Bytes, R);
  return R;
}

void TSizedFont::DecodeBytes(const std::string& Bytes, std::u16string& Out) const {
  if (CodePage_ != 0) return DecodeCodePageText(Bytes, CodePage_, Out);
  // Symbol charset: the bytes are the codes of a symbol face's own encoding.
  Out.resize(Bytes.size());
  const char16_t Base = Face_->HasSymbolCmap() ? 0xF000 : 0;
  for (size_t I = 0; I < Bytes.size(); ++I) Out[I] = static_cast<char16_t>(Base + static_cast<unsigned char>(Bytes[I]));
}

TSize TSizedFont::TextExtentA(const std::string& Bytes, int32_t CharExtra) const {
  return TextExtent(DecodeBytes(Bytes), CharExtra);
}

}  // namespace quillamy
