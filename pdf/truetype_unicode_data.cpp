/*
 * Maps characters to a face's glyphs, records which are shown, and writes from that record the
 * reduced font file, the glyph number map, the character texts and the widths. Load builds the
 * character list once; GetGlyph and UseGlyph then mark what is used, and the writers read those
 * marks. Content keeps the face's own glyph numbers, while FontFile renumbers the glyphs inside
 * the font and stores the relation in FNewGlyph. FontFile must therefore run after the last glyph
 * is marked and before CIDToGIDMap.
 */
#include "pdf/truetype_unicode_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "pdf/to_unicode_cmap.h"
#include "pdf/writer_utils.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

namespace quillamy {

TTTFData::TTTFData(const std::string& FontName, bool /*Embed*/, TFontStyles Style)
    : FSource(FaceTableSource(FaceForStyle(FontName, Style))) {
  Load();
}

TTTFData::TTTFData(TFontTableSource Source) : FSource(std::move(Source)) { Load(); }

void TTTFData::Load() {
  FCmap = RequireTable(FSource, "cmap");
  FMetrics.Hmtx = RequireTable(FSource, "hmtx");
  FMaxp = RequireTable(FSource, "maxp", 6);
  FHead = RequireTable(FSource, "head", 54);
  FHhea = RequireTable(FSource, "hhea", 36);
  // FontFile writes these copies out again, so extra bytes are cut off; the minimum sizes above
  // ensure that resize never pads.
  FHead.resize(54);
  FHhea.resize(36);
  // Version 0.5 (6 bytes) belongs to outline formats other than TrueType; glyf needs 1.0.
  if (FMaxp.size() < 32) throw Exception(SIncorrectFontFormat);
  FMaxp.resize(32);
  FNumGlyphs = ReadU16(FMaxp, 4);
  FUnitsPerEm = ReadU16(FHead, 18);
  FIndexToLocFormat = ReadS16(FHead, 50);
  FMetrics.NumberOfHMetrics = ReadU16(FHhea, 34);
  FMetrics.NumGlyphs = FNumGlyphs;
  if (FNumGlyphs < 1 || FUnitsPerEm < 1) throw Exception(SIncorrectFontFormat);
  // Has to precede the first GlyphWidth call, made while the character list is filled, as does the
  // test for a zero units-per-em.
  FMetrics.Validate();
  FFsType = EmbeddingFlags(FSource);
  FSubtable = TCmapFormat4::Select(FCmap);
  // Every code the face maps, however many there are; glyph numbers beyond the face's
  // count would address nothing, so such codes count as unmapped.
  FSubtable.ForEachMapping([this](uint16_t Code, uint16_t Glyph) {
    // Codes arrive in ascending order and are appended that way, which the binary search in
    // MappedUnit needs.
    if (Glyph < FNumGlyphs) FCharMap.push_back({Code, Glyph, GlyphWidth(Glyph), false});
  });
  FWideSubtable = TCmapFormat12::Select(FCmap);
  // The last resort of Find when the face maps no space: glyph 0 with its own width.
  FMissingSpace = {0x20, 0, GlyphWidth(0), false};
}

int16_t TTTFData::GlyphWidth(uint16_t Glyph) const {
  // Scales to thousandths of the em and drops the fraction: an advance of 1229 at 2048 units per
  // em gives 600.
  return static_cast<int16_t>(std::trunc(FMetrics.Advance(Glyph) / (FUnitsPerEm / 1000.0)));
}

const TTTFData::TCharMapEntry* TTTFData::Lookup(char32_t C) const {
  if (C > 0xFFFF) {
    if (auto It = FWide.find(C); It != FWide.end()) return &It->second;
    const uint32_t G = FWideSubtable.Lookup(C);
    // The format-12 groups are not checked against the glyph count when read, so it is done here,
    // before the number is narrowed to 16 bits.
    if (G == 0 || G >= static_cast<uint32_t>(FNumGlyphs)) return nullptr;
    const uint16_t Glyph = static_cast<uint16_t>(G);
    // The entry is made at the first request and kept, so that a later Used mark has a place to
    // stay.
    return &FWide.emplace(C, TCharMapEntry{C, Glyph, GlyphWidth(Glyph), false}).first->second;
  }
  return MappedUnit(C);
}

const TTTFData::TCharMapEntry* TTTFData::MappedUnit(char32_t C) const {
  if (C > 0xFFFF) return nullptr;
  const auto It = std::lower_bound(FCharMap.begin(), FCharMap.end(), C,
                                   [](const TCharMapEntry& E, char32_t Code) { return E.Code < Code; });
  if (It != FCharMap.end() && It->Code == C) return &*It;
  return nullptr;
}

namespace {

// The character whose glyph shows C as well, where one does: the non-breaking hyphens as the
// hyphen-minus, the non-breaking spaces as the space. 0 for none.
char32_t EquivalentOf(char32_t C) {
  switch (C) {
    case 0x2010:
    case 0x2011:
      return 0x2D;
    case 0x00A0:
    case 0x2007:
    case 0x202F:
      return 0x20;
    default:
      return 0;
  }
}

}  // namespace

// Tries the character's own glyph, then an equivalent's, then the space, then FMissingSpace, so
// the result is never null. The recursion goes one level deep, because the call for 0x20 cannot
// reach it again. An unmapped character shares the space's entry, and marking it marks the space.
const TTTFData::TCharMapEntry* TTTFData::Find(char32_t C) const {
  if (const TCharMapEntry* E = Lookup(C)) return E;
  if (auto It = FStandIns.find(C); It != FStandIns.end()) return &It->second;
  if (const char32_t Equivalent = EquivalentOf(C))
    if (const TCharMapEntry* E = Lookup(Equivalent))
      return &FStandIns.emplace(C, TCharMapEntry{C, E->Glyph, E->Width, false}).first->second;
  if (C != 0x20) return Find(0x20);
  return &FMissingSpace;
}

bool TTTFData::HasGlyph(char32_t C) const { return Lookup(C) != nullptr; }

void TTTFData::UseGlyph(uint16_t Glyph, const std::u16string& Chars) {
  if (Glyph >= FNumGlyphs) return;
  // A glyph first met without characters of its own takes them when they come.
  auto [It, New] = FGlyphChars.emplace(Glyph, Chars);
  // The first non-empty text stays: calls for one glyph with no text, then "fi", then "x" leave
  // "fi".
  if (!New && It->second.empty()) It->second = Chars;
}

double TTTFData::ShownGlyphWidth(uint16_t Glyph) const {
  const auto Shown = FShownWidths.find(Glyph);
  return Shown != FShownWidths.end() ? Shown->second : GlyphWidth(Glyph);
}

// Returns the face's glyph number, not the one in the reduced font, and marks the entry so that
// FontFile keeps its outline. GetWidth only measures and marks nothing.
uint16_t TTTFData::GetGlyph(char32_t C) {
  TCharMapEntry* E = Find(C);
  E->Used = true;
  return E->Glyph;
}

int TTTFData::GetWidth(char32_t C) const { return Find(C)->Width; }

std::vector<const TTTFData::TCharMapEntry*> TTTFData::UsedEntries() const {
  std::vector<const TCharMapEntry*> Used;
  if (FMissingSpace.Used) Used.push_back(&FMissingSpace);
  for (const TCharMapEntry& E : FCharMap)
    if (E.Used) Used.push_back(&E);
  for (const auto& [Code, E] : FWide)
    if (E.Used) Used.push_back(&E);
  for (const auto& [Code, E] : FStandIns)
    if (E.Used) Used.push_back(&E);
  return Used;
}

std::string TTTFData::FontFile() {
  // The cut glyphs point into these bytes, so Glyf has to live until the outlines are copied.
  const TFontTableBytes Glyf = RequireTableBytes(FSource, "glyf");
  const TFontTableBytes Loca = RequireTableBytes(FSource, "loca");
  std::vector<TGlyphData> Glyphs = CutGlyphs(Loca.Bytes(), Glyf.Bytes(), FNumGlyphs, FIndexToLocFormat);
  // A face that forbids subsetting keeps all its glyphs.
  const bool KeepAll = !SubsettingAllowed(FFsType);
  Glyphs[0].Used = true;
  for (size_t G = 1; G < Glyphs.size(); ++G) Glyphs[G].Used = KeepAll;
  for (const TCharMapEntry* E : UsedEntries()) Glyphs[E->Glyph].Used = true;
  for (const auto& [Glyph, Chars] : FGlyphChars)
    if (Glyph < Glyphs.size()) Glyphs[Glyph].Used = true;
  FlagComponents(Glyphs);

  // The kept glyphs, renumbered densely in the face's order: glyph 0 stays 0, and the
  // content streams' glyph numbers reach them through the CIDToGIDMap.
  FNewGlyph.assign(Glyphs.size(), 0);
  std::vector<uint16_t> Kept;
  for (size_t G = 0; G < Glyphs.size(); ++G)
    if (Glyphs[G].Used) {
      // With glyphs 0, 5 and 9 kept, entries 5 and 9 become 1 and 2, and the dropped ones stay 0.
      FNewGlyph[G] = static_cast<uint16_t>(Kept.size());
      Kept.push_back(static_cast<uint16_t>(G));
    }
  const uint16_t Count = static_cast<uint16_t>(Kept.size());

  std::vector<size_t> Lengths;
  std::string NewGlyf, Hmtx;
  for (uint16_t G : Kept) {
    const std::string_view Data = Glyphs[G].Data;
    const size_t At = NewGlyf.size();
    NewGlyf += Data;
    if (Glyphs[G].IsComposite())
      for (size_t Off : ComponentOffsets(Data)) PutU16(NewGlyf, At + Off, FNewGlyph[ReadU16(Data, Off)]);
    Lengths.push_back(Data.size());
    // Each kept glyph gets its own advance and bearing, even where the face shared the last
    // advance; that is why hhea's metric count becomes Count below.
    AppendU16(Hmtx, FMetrics.Advance(G));
    AppendU16(Hmtx, static_cast<uint16_t>(FMetrics.LeftSideBearing(G)));
  }
  std::string NewLoca;
  std::string Head = FHead, Hhea = FHhea, Maxp = FMaxp;
  PutU16(Head, 50, static_cast<uint16_t>(BuildLoca(Lengths, NewLoca)));
  PutU16(Hhea, 34, Count);
  PutU16(Maxp, 4, Count);

  // A character map of the codes shown, for readers that look glyphs up by character.
  std::vector<std::pair<uint16_t, uint16_t>> Codes;
  // Only this list is used because its codes fit 16 bits and ascend, as BuildFormat4Cmap expects.
  for (const TCharMapEntry& E : FCharMap)
    if (E.Used) Codes.push_back({static_cast<uint16_t>(E.Code), FNewGlyph[E.Glyph]});

  std::vector<TFontFileTable> Tables = {{"hhea", Hhea}, {"loca", NewLoca}};
  // When the segments do not fit, the font goes out without a character map.
  if (std::string Cmap = BuildFormat4Cmap(Codes, FSubtable.Symbol); !Cmap.empty()) Tables.push_back({"cmap", Cmap});
  Tables.push_back({"head", Head});
  Tables.push_back({"maxp", Maxp});
  // Unhinted faces have no instruction tables; the font is complete without them.
  for (const char* Tag : {"cvt ", "prep"})
    if (std::string T = OptionalTable(FSource, Tag); !T.empty()) Tables.push_back({Tag, T});
  Tables.push_back({"glyf", NewGlyf});
  Tables.push_back({"hmtx", Hmtx});
  if (std::string T = OptionalTable(FSource, "fpgm"); !T.empty()) Tables.push_back({"fpgm", T});
  return BuildFontFile(Tables);
}

// An empty result means that no number changed. Otherwise the map stops at the last kept glyph:
// new numbers 0, 0, 1, 0, 2, 0 give five entries, ten bytes.
std::string TTTFData::CIDToGIDMap() const {
  bool Identity = true;
  size_t Last = 0;
  for (size_t G = 0; G < FNewGlyph.size(); ++G) {
    Identity = Identity && FNewGlyph[G] == G;
    if (FNewGlyph[G] != 0) Last = G;
  }
  if (Identity) return {};
  std::string Map;
  Map.reserve(2 * (Last + 1));
  for (size_t G = 0; G <= Last; ++G) AppendU16(Map, FNewGlyph[G]);
  return Map;
}

std::string TTTFData::ToUnicode(const std::string& CMapName) const {
  if (FGlyphChars.empty()) {
    std::vector<std::pair<uint32_t, char32_t>> Codes;
    for (const TCharMapEntry* E : UsedEntries()) Codes.emplace_back(E->Glyph, E->Code);
    return ToUnicodeCMap(CMapName, 2, Codes);
  }
  // Glyphs shown by number say which characters they stand for; every glyph gets one text.
  std::map<uint32_t, std::u16string> Texts;
  for (const TCharMapEntry* E : UsedEntries()) {
    // emplace keeps the first text, so a glyph reached through a character keeps that character
    // over any text given to UseGlyph.
    Texts.emplace(E->Glyph, CharToUtf16(E->Code));
  }
  for (const auto& [Glyph, Chars] : FGlyphChars)
    if (!Chars.empty()) Texts.emplace(Glyph, Chars);
  return ToUnicodeCMap(CMapName, 2, std::vector<std::pair<uint32_t, std::u16string>>(Texts.begin(), Texts.end()));
}

// Writes each glyph number with its width in brackets, such as [3[500]7[250]]. A width in
// FShownWidths replaces the face's own.
std::string TTTFData::GetWidthsText() const {
  std::string S = "[";
  std::set<uint16_t> Listed;
  for (const TCharMapEntry* E : UsedEntries()) {
    const auto Shown = FShownWidths.find(E->Glyph);
    S += std::to_string(E->Glyph) + "[" +
         (Shown != FShownWidths.end() ? FormatNumber(Shown->second) : std::to_string(E->Width)) + "]";
    Listed.insert(E->Glyph);
  }
  for (const auto& [Glyph, Chars] : FGlyphChars)
    if (Listed.insert(Glyph).second) S += std::to_string(Glyph) + "[" + FormatNumber(ShownGlyphWidth(Glyph)) + "]";
  return S + "]";
}

}  // namespace quillamy
