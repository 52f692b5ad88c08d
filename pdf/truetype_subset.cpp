/*
 * Cuts a TrueType face down to the glyphs that a set of character codes needs and builds a new
 * font file from them. Build flags the used glyphs and their components, renumbers them into FKept
 * and records the code of each in FEntries, then writes metrics, outlines and offsets in the new
 * order. BuildCmap reads FEntries, so it must run after they are filled, while BuildName and
 * BuildPost take only the source face's tables. Both lists are cleared on each Build and describe
 * its latest call.
 */
#include "pdf/truetype_subset.h"

#include <algorithm>
#include <map>

#include "pdf/writer_utils.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

constexpr uint16_t FirstKeptGlyph = 3;  // 0 missing glyph, 1 empty, 2 space
constexpr uint16_t SpaceGlyph = 2;

// A name of the face's name table as UTF-16: the Windows Unicode record for US English first,
// any Windows Unicode record next, the Macintosh Roman record last.
std::u16string FaceName(const std::string& Name, uint16_t NameId) {
  if (Name.size() < 6) return {};
  const uint16_t Count = ReadU16(Name, 2), Strings = ReadU16(Name, 4);
  std::u16string Best;
  int BestRank = 0;
  // The loop also ends at the first 12-byte record that would run past the table, whatever Count
  // says.
  for (uint32_t I = 0; I < Count && 6 + 12 * uint64_t(I) + 12 <= Name.size(); ++I) {
    const uint64_t R = 6 + 12 * uint64_t(I);
    if (ReadU16(Name, R + 6) != NameId) continue;
    const uint16_t Platform = ReadU16(Name, R), Encoding = ReadU16(Name, R + 2), Language = ReadU16(Name, R + 4);
    const uint64_t Length = ReadU16(Name, R + 8), Offset = uint64_t(Strings) + ReadU16(Name, R + 10);
    // Offset is tested first, so that the subtraction cannot wrap below zero.
    if (Offset > Name.size() || Length > Name.size() - Offset) continue;
    int Rank = 0;
    if (Platform == 3 && Encoding == 1) Rank = Language == 0x0409 ? 3 : 2;
    if (Platform == 1 && Encoding == 0) Rank = 1;
    // Among equal ranks the earlier record stays; rank 0, any other platform or encoding, is not
    // taken.
    if (Rank <= BestRank) continue;
    std::u16string S;
    if (Platform == 3)
      for (uint64_t K = 0; K + 1 < Length; K += 2) S += static_cast<char16_t>(ReadU16(Name, Offset + K));
    else
      for (uint64_t K = 0; K < Length; ++K) S += static_cast<char16_t>(static_cast<uint8_t>(Name[Offset + K]));
    Best = S;
    BestRank = Rank;
  }
  return Best;
}

// Printable ASCII has the same codes in Macintosh Roman; every other code unit becomes a question
// mark, so a surrogate pair gives two.
std::string MacBytes(const std::u16string& S) {
  std::string R;
  for (char16_t C : S) R += C >= 0x20 && C < 0x7F ? static_cast<char>(C) : '?';
  return R;
}

}  // namespace

TAnsiFontSubset::TAnsiFontSubset(TFontTableSource Source) : FSource(std::move(Source)) {}

std::string TAnsiFontSubset::Build(const std::vector<uint16_t>& Codes) {
  const std::string Cmap = RequireTable(FSource, "cmap");
  std::string Head = RequireTable(FSource, "head", 54);
  std::string Hhea = RequireTable(FSource, "hhea", 36);
  std::string Maxp = RequireTable(FSource, "maxp", 32);
  THorizontalMetrics Metrics;
  Metrics.Hmtx = RequireTable(FSource, "hmtx");
  const TFontTableBytes Loca = RequireTableBytes(FSource, "loca");
  const TFontTableBytes Glyf = RequireTableBytes(FSource, "glyf");
  // Bytes beyond these standard lengths are dropped; the fields patched further down, at 50, 34
  // and 4, lie within what remains.
  Head.resize(54);
  Hhea.resize(36);
  Maxp.resize(32);
  const int NumGlyphs = ReadU16(Maxp, 4);
  Metrics.NumberOfHMetrics = ReadU16(Hhea, 34);
  Metrics.NumGlyphs = NumGlyphs;
  Metrics.Validate();
  const TCmapFormat4 Subtable = TCmapFormat4::Select(Cmap, SOffsetError);
  std::vector<TGlyphData> Glyphs = CutGlyphs(Loca.Bytes(), Glyf.Bytes(), NumGlyphs, ReadS16(Head, 50));

  // Codes outside every segment, the space and the control characters choose no glyph.
  std::vector<uint16_t> Used;
  for (uint16_t C : Codes) {
    const uint16_t G = C > 0x20 ? Subtable.Lookup(C) : 0;
    if (G == 0 || G >= NumGlyphs) continue;
    Glyphs[G].Used = true;
    Used.push_back(C);
  }
  std::sort(Used.begin(), Used.end());
  Used.erase(std::unique(Used.begin(), Used.end()), Used.end());
  // Must come after the used glyphs are flagged and before numbering: a component without a flag
  // would get no new number, and its composite would then refer to glyph 0.
  FlagComponents(Glyphs);

  std::vector<uint16_t> NewNumber(Glyphs.size(), 0);
  FKept.clear();
  for (size_t G = 1; G < Glyphs.size(); ++G)
    if (Glyphs[G].Used) {
      // Numbers follow the face's order after the three fixed glyphs: if only 36 and 68 are used,
      // they become 3 and 4. Glyphs left out keep 0.
      NewNumber[G] = static_cast<uint16_t>(FKept.size() + FirstKeptGlyph);
      FKept.push_back(static_cast<uint16_t>(G));
    }
  // The glyph count is stored in 16 bits in maxp and hhea, so a larger one must fail here.
  if (FKept.size() + FirstKeptGlyph > 0xFFFF) throw Exception(SIncorrectFontFormat);
  const uint16_t Total = static_cast<uint16_t>(FKept.size() + FirstKeptGlyph);

  // Components are renumbered in copies, so a glyph shared by several composites is
  // translated once.
  auto Renumbered = [&](uint16_t G) {
    std::string Data(Glyphs[G].Data);
    if (Glyphs[G].IsComposite())
      for (size_t Off : ComponentOffsets(Data)) PutU16(Data, Off, NewNumber[ReadU16(Data, Off)]);
    return Data;
  };

  // The character maps: every used code, then for each kept glyph that no used code names
  // (a component) the first code the face gives it.
  FEntries.clear();
  std::vector<bool> Named(Glyphs.size(), false), AnsiTaken(256, false);
  auto AddEntry = [&](uint16_t Code, uint16_t Glyph) {
    uint8_t Ansi = Code > 0x20 ? UnicodeToWinAnsi(Code) : 0;
    // A WinAnsi byte belongs to the first code that claims it. A later claimant, or a code without
    // such a byte, is recorded with 0 for both byte and code: BuildCmap skips it, but its glyph
    // stays in the font.
    if (AnsiTaken[Ansi]) Ansi = 0;
    if (Ansi) AnsiTaken[Ansi] = true;
    FEntries.push_back({Ansi, static_cast<uint16_t>(Ansi ? Code : 0), Glyph, NewNumber[Glyph]});
    Named[Glyph] = true;
  };
  for (uint16_t C : Used) AddEntry(C, Subtable.Lookup(C));
  std::map<uint16_t, uint16_t> FirstCode;
  Subtable.ForEachMapping([&](uint16_t Code, uint16_t Glyph) {
    // emplace leaves an existing entry alone, so the first code reported for a glyph is the one
    // kept.
    if (Glyph < Glyphs.size() && Glyphs[Glyph].Used && !Named[Glyph]) FirstCode.emplace(Glyph, Code);
  });
  for (uint16_t G : FKept)
    if (!Named[G]) AddEntry(FirstCode.count(G) ? FirstCode[G] : 0, G);

  // Glyph 0 keeps the face's missing-glyph outline unless it is a composite, whose parts
  // would have to come along.
  const bool KeepGlyph0 = !Glyphs[0].IsComposite();
  const uint16_t Space = Subtable.Lookup(0x20);
  // In a face without a space, glyph 1 lends its metrics, or glyph 0 when it is the only one.
  const uint16_t SpaceSource = Space && Space < NumGlyphs ? Space : std::min<uint16_t>(1, NumGlyphs - 1);
  std::string Hmtx, NewGlyf;
  std::vector<size_t> Lengths;
  // Metrics, lengths and outlines grow together, so the order of the calls is the glyph numbering:
  // 0, 1, the space, then FKept in order. A call added or moved here would shift every number
  // given out above.
  auto AddGlyph = [&](uint16_t Advance, int16_t Bearing, std::string_view Data) {
    AppendU16(Hmtx, Advance);
    AppendU16(Hmtx, static_cast<uint16_t>(Bearing));
    Lengths.push_back(Data.size());
    NewGlyf += Data;
  };
  if (KeepGlyph0)
    AddGlyph(Metrics.Advance(0), Metrics.LeftSideBearing(0), Glyphs[0].Data);
  else
    AddGlyph(0, 0, {});
  AddGlyph(0, 0, {});
  AddGlyph(Metrics.Advance(SpaceSource), Metrics.LeftSideBearing(SpaceSource), {});
  for (uint16_t G : FKept) AddGlyph(Metrics.Advance(G), Metrics.LeftSideBearing(G), Renumbered(G));
  std::string NewLoca;
  // The new offsets may need another format than the face's, so the format that BuildLoca reports
  // replaces the old one in head.
  PutU16(Head, 50, static_cast<uint16_t>(BuildLoca(Lengths, NewLoca)));
  // Every glyph got a full advance and bearing pair, so the count of metrics equals the count of
  // glyphs.
  PutU16(Hhea, 34, Total);
  PutU16(Maxp, 4, Total);

  // Tables are listed in ascending tag order, as a font's table directory requires; a table added
  // later belongs at its place by tag. The optional cvt, fpgm and prep come along because the
  // instructions in the copied glyphs may rely on them.
  std::vector<TFontFileTable> Tables = {{"cmap", BuildCmap()}};
  for (const char* Tag : {"cvt ", "fpgm"})
    if (std::string T = OptionalTable(FSource, Tag); !T.empty()) Tables.push_back({Tag, T});
  Tables.insert(Tables.end(), {{"glyf", NewGlyf},
                               {"head", Head},
                               {"hhea", Hhea},
                               {"hmtx", Hmtx},
                               {"loca", NewLoca},
                               {"maxp", Maxp},
                               {"name", BuildName()},
                               {"post", BuildPost()}});
  if (std::string T = OptionalTable(FSource, "prep"); !T.empty()) Tables.push_back({"prep", T});
  return BuildFontFile(Tables);
}

std::string TAnsiFontSubset::BuildCmap() const {
  std::vector<TEntry> Mapped;
  uint16_t Highest = SpaceGlyph;
  for (const TEntry& E : FEntries)
    if (E.AnsiCode) {
      Mapped.push_back(E);
      Highest = std::max(Highest, E.NewGlyph);
    }
  // Format 4 needs its segments in ascending order of code.
  std::sort(Mapped.begin(), Mapped.end(), [](const TEntry& A, const TEntry& B) { return A.Code < B.Code; });

  // By byte: format 0 holds glyph numbers up to 255; more glyphs need the two-byte format 6.
  std::vector<uint16_t> ByByte(256, 0);
  ByByte[0x20] = SpaceGlyph;
  for (const TEntry& E : Mapped) ByByte[E.AnsiCode] = E.NewGlyph;
  std::string ByteTable;
  if (Highest <= 0xFF) {
    AppendU16(ByteTable, 0);
    // 262 is the 6-byte header plus one byte for each of the 256 codes; format 6 below takes 10
    // bytes plus two per code.
    AppendU16(ByteTable, 262);
    AppendU16(ByteTable, 0);
    for (uint16_t G : ByByte) ByteTable += static_cast<char>(G);
  } else {
    AppendU16(ByteTable, 6);
    AppendU16(ByteTable, 10 + 2 * 256);
    AppendU16(ByteTable, 0);
    AppendU16(ByteTable, 0);
    AppendU16(ByteTable, 256);
    for (uint16_t G : ByByte) AppendU16(ByteTable, G);
  }

  // By Unicode: consecutive codes with consecutive glyphs share a segment.
  struct TSegment {
    uint16_t Start, End, Delta;
  };
  // The space always opens the list, as every mapped code lies above 0x20. A delta is glyph minus
  // code modulo 65536, here 2 - 32, stored as 65506.
  std::vector<TSegment> Segments = {{0x20, 0x20, static_cast<uint16_t>(SpaceGlyph - 0x20)}};
  uint16_t EndGlyph = SpaceGlyph;
  for (const TEntry& E : Mapped) {
    TSegment& S = Segments.back();
    // Codes 0x41 and 0x42 with glyphs 3 and 4 share a segment with delta 65474; 0x44 with glyph 5
    // starts a new one, because 0x43 is missing. S is not valid after the push_back.
    if (E.Code == S.End + 1 && E.NewGlyph == EndGlyph + 1) {
      S.End = E.Code;
    } else {
      Segments.push_back({E.Code, E.Code, static_cast<uint16_t>(E.NewGlyph - E.Code)});
    }
    EndGlyph = E.NewGlyph;
  }
  // The format requires a last segment for 0xFFFF; delta 1 wraps it to glyph 0.
  Segments.push_back({0xFFFF, 0xFFFF, 1});
  const uint16_t SegCount = static_cast<uint16_t>(Segments.size());
  std::string Unicode;
  AppendU16(Unicode, 4);
  // 16 fixed bytes, 8 per segment and 2 per entry of the trailing array: two mapped codes in one
  // segment, with the space and the end segment, give 16 + 24 + 6 = 46.
  AppendU16(Unicode, static_cast<uint16_t>(16 + 8 * SegCount + 2 * (Mapped.size() + 1)));
  AppendU16(Unicode, 0);
  AppendU16(Unicode, 2 * SegCount);
  AppendSearchFields(Unicode, SegCount, 2);
  for (const TSegment& S : Segments) AppendU16(Unicode, S.End);
  AppendU16(Unicode, 0);
  for (const TSegment& S : Segments) AppendU16(Unicode, S.Start);
  for (const TSegment& S : Segments) AppendU16(Unicode, S.Delta);
  for (uint16_t I = 0; I < SegCount; ++I) AppendU16(Unicode, 0);
  // A glyph array that no segment refers to (every range offset is 0), kept as the format
  // was always written.
  for (size_t I = 0; I <= Mapped.size(); ++I) AppendU16(Unicode, static_cast<uint16_t>(SpaceGlyph + I));

  std::string Cmap;
  AppendU16(Cmap, 0);
  AppendU16(Cmap, 2);
  AppendU16(Cmap, 1);
  AppendU16(Cmap, 0);
  // The byte table starts after the 4-byte header and two 8-byte records; the Unicode table
  // follows it directly.
  AppendU32(Cmap, 20);
  AppendU16(Cmap, 3);
  AppendU16(Cmap, 1);
  AppendU32(Cmap, static_cast<uint32_t>(20 + ByteTable.size()));
  return Cmap + ByteTable + Unicode;
}

std::string TAnsiFontSubset::BuildName() const {
  const std::string Face = OptionalTable(FSource, "name");
  std::u16string Family = FaceName(Face, 1), Subfamily = FaceName(Face, 2), Full = FaceName(Face, 4),
                 PostScript = FaceName(Face, 6);
  if (Family.empty()) Family = u"Font";
  if (Subfamily.empty()) Subfamily = u"Regular";
  if (Full.empty()) Full = Family + u" " + Subfamily;
  // A missing PostScript name is made from the full name without its spaces, non-ASCII characters
  // and the delimiters tested here, so "Demo Sans" becomes "DemoSans".
  if (PostScript.empty())
    for (char16_t C : Full)
      if (C > 0x20 && C < 0x7F && C != '/' && C != '(' && C != ')' && C != '[' && C != ']') PostScript += C;
  const std::pair<uint16_t, std::u16string> Names[] = {
      {1, Family}, {2, Subfamily}, {3, u"Vellumkit: " + Family}, {4, Full}, {6, PostScript}};

  std::string Records, Strings;
  auto Add = [&](uint16_t Platform, uint16_t Encoding, uint16_t Language, uint16_t Id, const std::string& Bytes) {
    AppendU16(Records, Platform);
    AppendU16(Records, Encoding);
    AppendU16(Records, Language);
    AppendU16(Records, Id);
    AppendU16(Records, static_cast<uint16_t>(Bytes.size()));
    // The offset is the size before this text is appended, so it points at the text's first byte.
    AppendU16(Records, static_cast<uint16_t>(Strings.size()));
    Strings += Bytes;
  };
  // Records must be sorted by platform and then by name number, hence all Macintosh records first
  // and Names in ascending order. The cut to 255 characters keeps all strings within 3825 bytes,
  // so lengths and offsets fit 16 bits.
  for (const auto& [Id, Text] : Names) Add(1, 0, 0, Id, MacBytes(Text.substr(0, 255)));
  for (const auto& [Id, Text] : Names) {
    std::string Wide;
    for (char16_t C : Text.substr(0, 255)) AppendU16(Wide, C);
    Add(3, 1, 0x0409, Id, Wide);
  }
  std::string Name;
  AppendU16(Name, 0);
  // Five names for two platforms; this count must follow any change to Names.
  AppendU16(Name, 10);
  AppendU16(Name, static_cast<uint16_t>(6 + Records.size()));
  return Name + Records + Strings;
}

std::string TAnsiFontSubset::BuildPost() const {
  // Version 3: no glyph names, so nothing to keep consistent with the new glyph count.
  std::string Post = OptionalTable(FSource, "post");
  if (Post.size() >= 32) {
    Post.resize(32);
    // These 16 bytes are the memory-use hints for the old font; 0 means unknown. Italic angle,
    // underline and pitch before them are kept.
    for (size_t I = 16; I < 32; ++I) Post[I] = 0;
  } else {
    // Without a usable table the zeros stand for an upright, proportional face, and the underline
    // gets a default position and thickness.
    Post.assign(32, '\0');
    PutU16(Post, 8, static_cast<uint16_t>(-217));
    PutU16(Post, 10, 150);
  }
  PutU32(Post, 0, 0x00030000);
  return Post;
}

}  // namespace quillamy
