/*
 * Opens font files with FreeType and hands out shared faces from a process-wide cache. Opening
 * fills the design metrics and advances before a face enters the cache, so they can be read later
 * without a lock. Glyph lookups try a table of atomic slots first and take the face's lock when
 * FreeType has to answer; table reads take it too. The shaping font is a separate HarfBuzz object
 * that reads the same file by itself, made at the first request for it.
 */
#include "platform/fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include <hb.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// The cache slot of a code point, or -1 when it is not kept.
constexpr int GlyphCacheLow = 0x600, GlyphCachePunctuation = 0x2000, GlyphCacheSize = GlyphCacheLow + 0x100;
// Codes below 0x600 are their own slot, and U+2000 to U+20FF follow them: U+2014 gets slot 0x600 +
// 0x14 = 0x614. The last slot is 0x6FF, so another range needs a larger GlyphCacheSize too.
int GlyphCacheSlot(char32_t Code) {
  if (Code < GlyphCacheLow) return static_cast<int>(Code);
  if (Code >= GlyphCachePunctuation && Code < GlyphCachePunctuation + 0x100)
    return GlyphCacheLow + static_cast<int>(Code - GlyphCachePunctuation);
  return -1;
}

}  // namespace

// FreeType's and HarfBuzz's handles for one face. The face goes before its library, since
// FT_Done_FreeType frees the faces still open in it and a later FT_Done_Face would free one twice.
// Null handles are skipped, so a face whose opening failed halfway can be dropped as it is.
struct TFontFace::TImpl {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  std::once_flag ShapingOnce;
  hb_font_t* Shaping = nullptr;
  ~TImpl() {
    if (Shaping) hb_font_destroy(Shaping);
    if (Face) FT_Done_Face(Face);
    if (Library) FT_Done_FreeType(Library);
  }
};

namespace {
std::mutex FaceCacheLock;
std::map<std::pair<std::string, int>, std::shared_ptr<TFontFace>> FaceCache;
}  // namespace

TFontFace::~TFontFace() = default;

std::shared_ptr<TFontFace> TFontFace::Open(const TFontMatch& Match) {
  auto Key = std::make_pair(Match.FileName.string(), Match.FaceIndex);
  // Held until the face is stored, so two threads asking for the same file cannot open it twice. A
  // failed opening is not remembered, and the next request tries again.
  std::lock_guard<std::mutex> G(FaceCacheLock);
  auto It = FaceCache.find(Key);
  if (It != FaceCache.end()) return It->second;
  std::shared_ptr<TFontFace> F(new TFontFace());
  F->Impl_ = std::make_unique<TImpl>();
  // One library per face: faces are then independent and each carries its own lock.
  if (FT_Init_FreeType(&F->Impl_->Library) != 0) return nullptr;
  if (FT_New_Face(F->Impl_->Library, Key.first.c_str(), Match.FaceIndex, &F->Impl_->Face) != 0) return nullptr;
  // Set before LoadMetrics, which fills in a family name the match left empty.
  F->Match_ = Match;
  F->LoadMetrics();
  FaceCache.emplace(Key, F);
  return F;
}

std::shared_ptr<TFontFace> TFontFace::ForRequest(const std::u16string& FaceName, int Weight, bool Italic) {
  TFontMatch M = TFontMatcher::Match(FaceName, Weight, Italic);
  std::shared_ptr<TFontFace> F;
  if (M.Found) F = Open(M);
  if (!F) {
    TFontMatch Fallback = TFontMatcher::Match(u"DejaVu Sans", Weight, Italic);
    if (Fallback.Found) F = Open(Fallback);
  }
  if (!F) throw EOutOfResources("No font can be opened");
  return F;
}

std::shared_ptr<TFontFace> TFontFace::FromFile(const std::filesystem::path& FileName, int FaceIndex) {
  TFontMatch M;
  M.Found = true;
  M.FileName = FileName;
  M.FaceIndex = FaceIndex;
  auto F = Open(M);
  if (!F) throw EOutOfResources("Font file cannot be opened");
  return F;
}

void TFontFace::ResetCache() {
  std::lock_guard<std::mutex> G(FaceCacheLock);
  FaceCache.clear();
}

void TFontFace::LoadMetrics() {
  FT_Face F = Impl_->Face;
  IsCollection_ = F->num_faces > 1;
  UnitsPerEm_ = F->units_per_EM ? F->units_per_EM : 1000;
  NumGlyphs_ = static_cast<int>(F->num_glyphs);
  FixedPitch_ = FT_IS_FIXED_WIDTH(F);
  HheaAscender_ = F->ascender;
  HheaDescender_ = F->descender;
  // FreeType's height is the line spacing, so the gap is what ascent and descent leave of it: with
  // 900, -200 and 1150 it is 1150 - 1100 = 50.
  HheaLineGap_ = F->height - (F->ascender - F->descender);
  MaxAdvance_ = F->max_advance_width;
  XMin_ = static_cast<int>(F->bbox.xMin);
  YMin_ = static_cast<int>(F->bbox.yMin);
  XMax_ = static_cast<int>(F->bbox.xMax);
  YMax_ = static_cast<int>(F->bbox.yMax);
  UnderlinePosition_ = F->underline_position;
  UnderlineThickness_ = F->underline_thickness;
  if (F->style_name) StyleName_ = Utf8ToUtf16(F->style_name);
  if (const char* Ps = FT_Get_Postscript_Name(F)) PostScriptName_ = Ps;
  if (Match_.FamilyName.empty() && F->family_name) Match_.FamilyName = Utf8ToUtf16(F->family_name);
  // Defaults for a face without an OS/2 table, whose values replace them below where present. The
  // descender is negative below the baseline and WinDescent_ positive, hence the sign change.
  WinAscent_ = HheaAscender_;
  WinDescent_ = -HheaDescender_;
  TypoAscender_ = HheaAscender_;
  TypoDescender_ = HheaDescender_;
  TypoLineGap_ = HheaLineGap_;
  StrikeoutSize_ = UnderlineThickness_;
  StrikeoutPosition_ = UnitsPerEm_ / 4;
  CapHeight_ = HheaAscender_;
  bool StatedCapHeight = false;
  XHeight_ = UnitsPerEm_ / 2;
  AvgCharWidth_ = UnitsPerEm_ / 2;
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (auto* Os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2)); Os2 && Os2->version != 0xFFFF) {
    WinAscent_ = Os2->usWinAscent;
    WinDescent_ = Os2->usWinDescent;
    TypoAscender_ = Os2->sTypoAscender;
    TypoDescender_ = Os2->sTypoDescender;
    TypoLineGap_ = Os2->sTypoLineGap;
    AvgCharWidth_ = Os2->xAvgCharWidth;
    StrikeoutSize_ = Os2->yStrikeoutSize;
    StrikeoutPosition_ = Os2->yStrikeoutPosition;
    FsType_ = Os2->fsType;
    FsSelection_ = Os2->fsSelection;
    WeightClass_ = Os2->usWeightClass;
    FamilyClass_ = Os2->sFamilyClass;
    for (size_t I = 0; I < Panose_.size(); ++I) Panose_[I] = Os2->panose[I];
    FirstChar_ = Os2->usFirstCharIndex;
    LastChar_ = Os2->usLastCharIndex;
    if (Os2->version >= 2) {
      if (Os2->sCapHeight > 0) {
        CapHeight_ = Os2->sCapHeight;
        StatedCapHeight = true;
      }
      XHeight_ = Os2->sxHeight;
    }
  }
  // FT_LOAD_NO_SCALE makes the top of the H come in font units, like the other metrics. A face
  // without an H, or one whose H does not load, keeps the ascender.
  if (!StatedCapHeight)
    if (const FT_UInt H = FT_Get_Char_Index(F, 'H');
        H && FT_Load_Glyph(F, H, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      if (F->glyph->metrics.horiBearingY > 0) CapHeight_ = static_cast<int>(F->glyph->metrics.horiBearingY);
  if (auto* Post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(F, FT_SFNT_POST)))
    ItalicAngle_ = static_cast<double>(Post->italicAngle) / 65536.0;
  if (auto* Head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(F, FT_SFNT_HEAD))) MacStyle_ = Head->Mac_Style;
  for (int I = 0; I < F->num_charmaps; ++I)
    if (F->charmaps[I]->encoding == FT_ENCODING_MS_SYMBOL) SymbolCmap_ = true;
  // A symbol face has its charmap chosen anew at each uncached lookup instead, in LookUpGlyph.
  if (!SymbolCmap_) FT_Select_Charmap(F, FT_ENCODING_UNICODE);
  GlyphCache_ = std::make_unique<std::atomic<uint32_t>[]>(GlyphCacheSize);
  for (int I = 0; I < GlyphCacheSize; ++I) GlyphCache_[I].store(GlyphNotLooked, std::memory_order_relaxed);
  // Unscaled advances straight from the metrics table.
  Advances_.assign(static_cast<size_t>(NumGlyphs_), 0);
  for (int G = 0; G < NumGlyphs_; ++G) {
    FT_Fixed Adv = 0;
    if (FT_Get_Advance(F, G, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &Adv) == 0)
      Advances_[G] = static_cast<uint16_t>(Adv);
  }
}

// Two threads may look up the same code at once; both store the same index and no other data
// depends on the slot, so relaxed order is enough. Index 0 is kept as well, so a character the
// face lacks does not reach FreeType again.
uint32_t TFontFace::GlyphIndex(char32_t Code) const {
  const int Slot = GlyphCache_ ? GlyphCacheSlot(Code) : -1;
  if (Slot >= 0) {
    const uint32_t Known = GlyphCache_[Slot].load(std::memory_order_relaxed);
    if (Known != GlyphNotLooked) return Known;
  }
  const uint32_t Glyph = LookUpGlyph(Code);
  if (Slot >= 0) GlyphCache_[Slot].store(Glyph, std::memory_order_relaxed);
  return Glyph;
}

// The selected charmap is state of the shared FT_Face, so selection and lookup must happen under
// one hold of the lock. A symbol face tries its symbol map with the code as it is, then with
// 0xF000 added (0x41 becomes 0xF041), and then its Unicode map.
uint32_t TFontFace::LookUpGlyph(char32_t Code) const {
  std::lock_guard<std::mutex> G(Lock_);
  FT_Face F = Impl_->Face;
  if (SymbolCmap_) {
    if (FT_Select_Charmap(F, FT_ENCODING_MS_SYMBOL) == 0) {
      uint32_t Gi = FT_Get_Char_Index(F, Code);
      if (!Gi && Code >= 0x20 && Code <= 0xFF) Gi = FT_Get_Char_Index(F, 0xF000 + Code);
      if (Gi) return Gi;
    }
    if (FT_Select_Charmap(F, FT_ENCODING_UNICODE) != 0) return 0;
  }
  return FT_Get_Char_Index(F, Code);
}

int TFontFace::GlyphAdvance(uint32_t Glyph) const { return Glyph < Advances_.size() ? Advances_[Glyph] : 0; }

namespace {

// Tags arrive packed first-letter-low; FreeType and the table directory have first-letter-high.
FT_ULong SfntTag(uint32_t Tag) {
  // Reverses the bytes: 'head' arrives as 0x64616568 and leaves as 0x68656164.
  return ((Tag & 0xFF) << 24) | (((Tag >> 8) & 0xFF) << 16) | (((Tag >> 16) & 0xFF) << 8) | ((Tag >> 24) & 0xFF);
}

uint32_t BigEndian32(const FT_Byte* P) {
  return static_cast<uint32_t>(P[0]) << 24 | static_cast<uint32_t>(P[1]) << 16 | static_cast<uint32_t>(P[2]) << 8 |
         P[3];
}

}  // namespace

bool TFontFace::GetTable(uint32_t Tag, std::string& Data) const {
  std::lock_guard<std::mutex> G(Lock_);
  FT_Face F = Impl_->Face;
  FT_ULong FtTag = Tag == 0 ? 0 : SfntTag(Tag);
  FT_ULong Length = 0;
  if (FT_Load_Sfnt_Table(F, FtTag, 0, nullptr, &Length) != 0) return false;
  Data.assign(Length, '\0');
  if (Length && FT_Load_Sfnt_Table(F, FtTag, 0, reinterpret_cast<FT_Byte*>(Data.data()), &Length) != 0) return false;
  return true;
}

// FreeType supplies the expected length; the table directory is then walked by hand in the file's
// memory to find where the bytes lie.
std::optional<std::string_view> TFontFace::TableInPlace(uint32_t Tag) const {
  if (Tag == 0) return std::nullopt;
  FT_ULong Length = 0;
  const FT_ULong FtTag = SfntTag(Tag);
  std::lock_guard<std::mutex> G(Lock_);
  FT_Face F = Impl_->Face;
  // Only a stream held whole in memory can be viewed; FreeType maps or reads the font file so.
  const FT_Stream S = F->stream;
  if (!FT_IS_SFNT(F) || !S || !S->base || FT_Load_Sfnt_Table(F, FtTag, 0, nullptr, &Length) != 0) return std::nullopt;
  const FT_Byte* Base = S->base;
  const uint64_t Size = S->size;
  auto Fits = [Size](uint64_t Offset, uint64_t Bytes) { return Offset <= Size && Bytes <= Size - Offset; };
  // The face's table directory: at the start of the file, or where a collection's header says.
  uint64_t Directory = 0;
  if (Fits(0, 16) && BigEndian32(Base) == 0x74746366 /* ttcf */) {
    // A collection's header has 12 bytes and then a 4-byte directory offset for each face, so the
    // one for face 2 is at 12 + 4 * 2 = 20.
    const uint64_t Entry = 12 + 4 * uint64_t(std::max(0, Match_.FaceIndex));
    if (!Fits(Entry, 4)) return std::nullopt;
    Directory = BigEndian32(Base + Entry);
  }
  if (!Fits(Directory, 12)) return std::nullopt;
  // The table count lies at bytes 4 and 5. Records of 16 bytes follow the 12-byte header, each
  // with tag, checksum, offset and length.
  const unsigned Count = static_cast<unsigned>(Base[Directory + 4]) << 8 | Base[Directory + 5];
  for (unsigned I = 0; I < Count; ++I) {
    const uint64_t Record = Directory + 12 + 16 * uint64_t(I);
    if (!Fits(Record, 16)) return std::nullopt;
    const uint32_t Offset = BigEndian32(Base + Record + 8), Bytes = BigEndian32(Base + Record + 12);
    if (BigEndian32(Base + Record) != FtTag || Bytes == 0) continue;
    // FreeType answers with the first such entry; anything it had to mend (an entry cut short
    // or past the end) is left to the copy, so the bytes are always the ones GetTable gives.
    if (Bytes != Length || !Fits(Offset, Bytes)) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(Base) + Offset, Bytes);
  }
  return std::nullopt;
}

hb_font_t* TFontFace::ShapingFont() const {
  // A failed attempt counts as the one call, so Shaping then stays null for the life of the face.
  std::call_once(Impl_->ShapingOnce, [this] {
    hb_blob_t* Blob = hb_blob_create_from_file_or_fail(Match_.FileName.c_str());
    if (!Blob) return;
    hb_face_t* Face = hb_face_create(Blob, static_cast<unsigned>(std::max(0, Match_.FaceIndex)));
    // The HarfBuzz face holds its own reference to the blob, and the font one to the face, so the
    // local ones are given up at once.
    hb_blob_destroy(Blob);
    hb_font_t* Font = hb_font_create(Face);
    hb_face_destroy(Face);
    hb_font_make_immutable(Font);
    Impl_->Shaping = Font;
  });
  return Impl_->Shaping;
}

}  // namespace quillamy
