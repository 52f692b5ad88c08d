// The embedded font programs, checked by FreeType (a reader we did not write) and against the
// TrueType rules: directory, checksums, glyph counts, character maps, composite glyphs.
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "pdf/truetype_subset.h"
#include "pdf/truetype_tables.h"
#include "pdf/truetype_unicode_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/fonts/font_face.h"
#include "tests/pdf/freetype_font.h"

namespace quillamy {
namespace {

using testing::TFreeTypeFont;

std::shared_ptr<TFontFace> Face(const char* Name) { return FaceForStyle(Name, TFontStyles()); }

// The installed face's tables with some replaced or removed (empty string: removed).
TFontTableSource Patched(const char* Name, std::map<std::string, std::string> Changes) {
  // The returned function holds its own copies of the base source and the changes, so it can
  // outlive this call.
  TFontTableSource Base = FaceTableSource(Face(Name));
  return [Base, Changes](const char* Tag, std::string& Data) {
    auto It = Changes.find(Tag);
    if (It == Changes.end()) return Base(Tag, Data);
    Data = It->second;
    return !Data.empty();
  };
}

std::string Table(const char* Name, const char* Tag) { return RequireTable(FaceTableSource(Face(Name)), Tag); }

// Every table's checksum and the file's checksum adjustment verify; records are sorted,
// tables aligned to four bytes.
void ExpectValidDirectory(const std::string& File) {
  // The table count stands at byte 4. Records of 16 bytes follow the 12-byte header, each with
  // tag, checksum, offset and length; the third record starts at 12 + 32 = 44.
  const uint16_t Count = ReadU16(File, 4);
  std::string Previous;
  for (uint16_t I = 0; I < Count; ++I) {
    const size_t R = 12 + 16 * size_t(I);
    const std::string Tag = File.substr(R, 4);
    // The strict comparison rules out a tag that occurs twice, too. The empty start value sorts
    // before every tag.
    EXPECT_LT(Previous, Tag);
    Previous = Tag;
    const uint32_t Offset = ReadU32(File, R + 8), Length = ReadU32(File, R + 12);
    EXPECT_EQ(Offset % 4, 0u) << Tag;
    std::string Data = File.substr(Offset, Length);
    // The checksum of head is defined with its adjustment field at byte 8 set to zero, because
    // that field depends on the sum of the whole file.
    if (Tag == "head") PutU32(Data, 8, 0);
    EXPECT_EQ(TableChecksum(Data), ReadU32(File, R + 4)) << Tag;
  }
  EXPECT_EQ(File.size() % 4, 0u);
  // The adjustment is chosen so that the finished file sums to this constant. A change to a byte
  // after that step would break it.
  EXPECT_EQ(TableChecksum(File), 0xB1B0AFBAu);
}

// A format-4 cmap (3,1) mapping each code to its glyph, one segment per code.
std::string HandmadeCmap(const std::vector<std::pair<uint16_t, uint16_t>>& Map) {
  std::string Sub;
  // One segment more than the map has entries, since format 4 must close with a segment for
  // 0xFFFF. One entry gives two segments and a length of 16 + 16 = 32 bytes.
  const uint16_t Seg = static_cast<uint16_t>(Map.size() + 1);
  AppendU16(Sub, 4);
  AppendU16(Sub, static_cast<uint16_t>(16 + 8 * Seg));
  AppendU16(Sub, 0);
  AppendU16(Sub, 2 * Seg);
  // The three binary search hints stay zero; the tests that use this map need only the segments.
  for (int I = 0; I < 3; ++I) AppendU16(Sub, 0);
  // End codes come first, then a padding word and the start codes. Map must be in ascending code
  // order, as the format requires sorted segments.
  for (auto [C, G] : Map) AppendU16(Sub, C);
  AppendU16(Sub, 0xFFFF);
  AppendU16(Sub, 0);
  for (auto [C, G] : Map) AppendU16(Sub, C);
  AppendU16(Sub, 0xFFFF);
  // Deltas work modulo 65536. For 'A' (65) and glyph 36 the delta is -29, stored as 65507, and 65
  // + 65507 wraps round to 36.
  for (auto [C, G] : Map) AppendU16(Sub, static_cast<uint16_t>(G - C));
  // The closing segment gets delta 1, so that 0xFFFF wraps to glyph 0.
  AppendU16(Sub, 1);
  // A range offset of zero means that the glyph follows from the delta alone.
  for (uint16_t I = 0; I < Seg; ++I) AppendU16(Sub, 0);
  std::string Cmap;
  AppendU16(Cmap, 0);
  AppendU16(Cmap, 1);
  AppendU16(Cmap, 3);
  AppendU16(Cmap, 1);
  // The subtable begins at byte 12, after the 4-byte header and the single 8-byte record.
  AppendU32(Cmap, 12);
  return Cmap + Sub;
}

// ---- Unicode fonts

TEST(TTFDataTest, MapsEveryCodeOfTheFaceAndMeasuresInThousandths) {
  auto F = Face("DejaVu Sans");
  TTTFData Data(FaceTableSource(F));
  // The count stops short of 0xFFFF, the code that closes a format-4 map and is no character.
  size_t Mapped = 0;
  for (char32_t C = 0; C < 0xFFFF; ++C)
    if (F->GlyphIndex(C) != 0) ++Mapped;
  // More codes than the face has glyphs: none may be lost.
  EXPECT_EQ(Data.CharMap().size(), Mapped);
  EXPECT_EQ(Data.GetGlyph(u'Ж'), F->GlyphIndex(U'Ж'));
  // Widths are whole thousandths of the em: an advance of 1024 in an em of 2048 units would give
  // 500.
  EXPECT_EQ(Data.GetWidth(u'A'), F->GlyphAdvance(F->GlyphIndex(U'A')) * 1000 / F->UnitsPerEm());
  // A code the face lacks shows and measures as the space.
  EXPECT_EQ(Data.GetGlyph(u'漢'), F->GlyphIndex(U' '));
  EXPECT_EQ(Data.GetWidth(u'漢'), Data.GetWidth(u' '));
  // The list names the glyphs requested through GetGlyph. 'A' was only measured and is therefore
  // absent, while the lacking character brought in the space.
  EXPECT_EQ(Data.GetWidthsText(), "[" + std::to_string(F->GlyphIndex(U' ')) + "[" +
                                      std::to_string(Data.GetWidth(u' ')) + "]" + std::to_string(F->GlyphIndex(U'Ж')) +
                                      "[" + std::to_string(Data.GetWidth(u'Ж')) + "]]");
}

// The subset glyph that a face glyph number reaches through the map (the identity when empty).
unsigned Mapped(const std::string& Map, unsigned Glyph) {
  if (Map.empty()) return Glyph;
  // The map holds two bytes for each old glyph number, so glyph 5 is read from bytes 10 and 11.
  // Both must lie inside the map; a glyph past its end counts as not kept.
  return 2 * Glyph + 1 < Map.size() ? ReadU16(Map, 2 * Glyph) : 0;
}

TEST(TTFDataTest, SubsetKeepsUsedGlyphsTheirPartsAndGlyphZeroRenumberedDensely) {
  auto F = Face("DejaVu Sans");
  std::string Whole;
  F->GetTable(0, Whole);
  TFreeTypeFont Full(Whole);
  const std::string Glyf = Table("DejaVu Sans", "glyf");
  // The word at byte 50 of head tells whether loca holds 16-bit or 32-bit offsets, and without it
  // the glyphs can't be cut apart.
  const std::vector<TGlyphData> Glyphs =
      CutGlyphs(Table("DejaVu Sans", "loca"), Glyf, F->NumGlyphs(), ReadS16(Table("DejaVu Sans", "head"), 50));
  // MaxGlyphs is an upper limit with room for composite parts. The second text needs glyph 0, five
  // shown glyphs and whatever é is built from.
  struct TCase {
    const char* Name;
    std::u16string Text;
    int MaxGlyphs;
  } Cases[] = {
      {"nothing shown: glyph 0 alone", u"", 1},
      {"letters and a composite", u"Hé Жя", 10},
      {"accented capitals built from parts", u"ÅÉÎÕÜ", 16},
  };
  for (const TCase& C : Cases) {
    TTTFData Data(FaceTableSource(F));
    // Asking for a glyph is what marks it as used, so this has to come before FontFile.
    for (char16_t U : C.Text) Data.GetGlyph(U);
    const std::string File = Data.FontFile();
    ExpectValidDirectory(File);
    const std::string Map = Data.CIDToGIDMap();
    TFreeTypeFont Sub(File);
    ASSERT_EQ(Sub.Error, 0) << C.Name;
    EXPECT_LE(Sub.Face->num_glyphs, C.MaxGlyphs) << C.Name;
    // The missing-glyph box stays glyph 0.
    EXPECT_EQ(Sub.Points(0), Full.Points(0)) << C.Name;
    EXPECT_EQ(Mapped(Map, 0), 0u);
    for (char16_t U : C.Text) {
      const unsigned Old = F->GlyphIndex(U), New = Mapped(Map, Old);
      ASSERT_LT(New, static_cast<unsigned>(Sub.Face->num_glyphs)) << C.Name << " " << int(U);
      EXPECT_EQ(Sub.Points(New), Full.Points(Old)) << C.Name << " " << int(U);
      if (U != u' ') {
        EXPECT_NE(New, 0u) << C.Name << " " << int(U);
      }
      // The advance travels with the glyph; the subset's own character map finds it too.
      ASSERT_EQ(FT_Load_Glyph(Sub.Face, New, FT_LOAD_NO_SCALE), 0);
      // Without scaling FreeType reports font units, which compare directly with the face's own
      // advance.
      EXPECT_EQ(Sub.Face->glyph->metrics.horiAdvance, F->GlyphAdvance(Old)) << int(U);
      EXPECT_EQ(Sub.CharIndex(U), New) << int(U);
      // A composite's parts come along under their new numbers.
      if (Glyphs[Old].IsComposite()) {
        // The parts are read from the original glyph data and so carry old numbers, which the map
        // must lead to glyphs with outlines.
        for (size_t Off : ComponentOffsets(Glyphs[Old].Data))
          EXPECT_GT(Sub.Points(Mapped(Map, ReadU16(Glyphs[Old].Data, Off))), 0) << int(U);
      }
    }
    // Letters not shown are gone.
    for (char16_t U : std::u16string(u"ZBжЯ")) EXPECT_EQ(Mapped(Map, F->GlyphIndex(U)), 0u) << C.Name;
  }
}

TEST(TTFDataTest, TheNoOpSubsetIsTheFaceWithTheIdentityMap) {
  // Every code the face maps: each glyph with a character is kept, in its own place.
  auto F = Face("Liberation Mono");
  TTTFData Data(FaceTableSource(F));
  // The loop runs over a copy of the map, so it does not depend on what GetGlyph does to the
  // original.
  for (const auto& E : std::vector<TTTFData::TCharMapEntry>(Data.CharMap())) Data.GetGlyph(E.Code);
  const std::string File = Data.FontFile();
  ExpectValidDirectory(File);
  TFreeTypeFont Sub(File);
  ASSERT_EQ(Sub.Error, 0);
  std::string Whole;
  F->GetTable(0, Whole);
  TFreeTypeFont Full(Whole);
  const std::string Map = Data.CIDToGIDMap();
  for (char16_t U : std::u16string(u"AzÅЖ€"))
    EXPECT_EQ(Sub.Points(Mapped(Map, F->GlyphIndex(U))), Full.Points(F->GlyphIndex(U))) << int(U);
  // Glyphs that no character and no composite reaches may still drop out and shift the numbers. An
  // empty map is expected only when the count is unchanged.
  if (Sub.Face->num_glyphs == F->NumGlyphs()) {
    EXPECT_TRUE(Map.empty());
  }
}

TEST(TTFDataTest, ToUnicodeInBlocksOfAHundred) {
  TTTFData Data(FaceTableSource(Face("DejaVu Sans")));
  int Used = 0;
  for (const auto& E : std::vector<TTTFData::TCharMapEntry>(Data.CharMap()))
    if (Used < 250 && E.Code >= 0x21) {
      Data.GetGlyph(E.Code);
      ++Used;
    }
  const std::string Map = Data.ToUnicode("TT2");
  EXPECT_EQ(Map.find("/CMapName /TT2+0 def\r"), Map.find("/CMapName"));
  EXPECT_NE(Map.find("1 begincodespacerange <0000> <FFFF> endcodespacerange\r"), std::string::npos);
  std::vector<std::string> Headers;
  // The text between the last CR and the keyword is the number of entries that the block
  // announces.
  for (size_t P = Map.find(" beginbfchar"); P != std::string::npos; P = Map.find(" beginbfchar", P + 1))
    Headers.push_back(Map.substr(Map.rfind('\r', P) + 1, P - Map.rfind('\r', P) - 1));
  // A CMap block may hold at most 100 entries, so 250 used characters need two full blocks and one
  // of 50.
  EXPECT_EQ(Headers, (std::vector<std::string>{"100", "100", "50"}));
  EXPECT_TRUE(Map.ends_with("endcmap CMapName currentdict /CMap defineresource pop end end"));
}

// A face without the non-breaking hyphen (Liberation Sans) draws it with its hyphen, not a
// blank, and its text layer still says U+2011.
TEST(TTFDataTest, LackedCharactersWithAnEquivalentTakeItsGlyph) {
  TTTFData Data(FaceTableSource(Face("Liberation Sans")));
  ASSERT_FALSE(Data.HasGlyph(0x2011));
  const uint16_t Hyphen = Data.GlyphOf('-');
  ASSERT_NE(Hyphen, Data.GlyphOf(' '));
  EXPECT_EQ(Data.GetGlyph(0x2011), Hyphen);
  EXPECT_EQ(Data.GetWidth(0x2011), Data.GetWidth('-'));
  // A character without an equivalent still takes the space's glyph.
  EXPECT_EQ(Data.GlyphOf(0x4E00), Data.GlyphOf(' '));
  const std::string Map = Data.ToUnicode("TT1");
  char Entry[32];
  // Only U+2011 went through GetGlyph, so the hyphen's glyph is listed with that code and not with
  // U+002D.
  std::snprintf(Entry, sizeof Entry, "<%04X> <2011>", Hyphen);
  EXPECT_NE(Map.find(Entry), std::string::npos) << Map;
}

TEST(TTFDataTest, AFaceWithoutASpaceFallsBackToGlyphZero) {
  // This map knows only 'A', so both 'B' and the space that would replace it are missing.
  TTTFData Data(Patched("DejaVu Sans", {{"cmap", HandmadeCmap({{'A', 36}})}}));
  EXPECT_EQ(Data.GetGlyph('A'), 36);
  EXPECT_EQ(Data.GetGlyph('B'), 0);
  // Glyph 0 stands in for the space here, and the text layer gives it as U+0020.
  EXPECT_NE(Data.ToUnicode("TT0").find("<0000> <0020>"), std::string::npos);
}

TEST(TTFDataTest, LicenceBits) {
  // The embedding permissions are the 16-bit word at byte 8 of OS/2. Bit 0x0002 forbids embedding,
  // 0x0200 allows bitmaps only, 0x0008 allows editable embedding and 0x0100 forbids subsetting.
  auto WithFsType = [](uint16_t Bits) {
    std::string Os2 = Table("DejaVu Sans", "OS/2");
    PutU16(Os2, 8, Bits);
    return Patched("DejaVu Sans", {{"OS/2", Os2}});
  };
  EXPECT_FALSE(TTTFData(WithFsType(0x0002)).CanEmbed());
  EXPECT_FALSE(TTTFData(WithFsType(0x0200)).CanEmbed());
  EXPECT_TRUE(TTTFData(WithFsType(0x0008)).CanEmbed());
  // No subsetting: every glyph stays where it was, and no map is needed.
  TTTFData Whole(WithFsType(0x0100));
  Whole.GetGlyph('A');
  TFreeTypeFont Sub(Whole.FontFile());
  ASSERT_EQ(Sub.Error, 0);
  EXPECT_EQ(Sub.Face->num_glyphs, Face("DejaVu Sans")->NumGlyphs());
  // 'Z' was never asked for, so its outline shows that the whole face was written.
  EXPECT_GT(Sub.Points(Face("DejaVu Sans")->GlyphIndex(U'Z')), 0);
  EXPECT_EQ(Whole.CIDToGIDMap(), "");
  // Subsetting allowed: the same text keeps only its glyphs.
  TTTFData Small(WithFsType(0x0008));
  Small.GetGlyph('A');
  TFreeTypeFont SmallSub(Small.FontFile());
  // Glyph 0 and 'A'.
  EXPECT_EQ(SmallSub.Face->num_glyphs, 2);
}

TEST(TTFDataTest, MalformedTablesAreRefused) {
  std::string Cmap = Table("DejaVu Sans", "cmap");
  std::string FarCmap = Cmap;
  for (uint16_t I = 0; I < ReadU16(Cmap, 2); ++I) PutU32(FarCmap, 4 + 8 * I + 4, 0x7FFFFFF0);
  std::string Loca = Table("DejaVu Sans", "loca");
  std::string BackwardsLoca = Loca;
  // This lifts one glyph offset far above the one after it, which would give a glyph of negative
  // length.
  PutU16(BackwardsLoca, 20, 0xFFFF);
  const std::string Maxp = Table("DejaVu Sans", "maxp");
  std::string HugeHhea = Table("DejaVu Sans", "hhea");
  // The word at byte 34 of hhea counts the advance entries in hmtx. At 4 bytes each, 65535 of them
  // would need 262140 bytes.
  PutU16(HugeHhea, 34, 0xFFFF);
  struct TCase {
    const char* Name;
    std::map<std::string, std::string> Changes;
    // True when the constructor must already throw. Otherwise loading succeeds and the error comes
    // when the glyphs are read, since loca and glyf are needed only then.
    bool AtLoad;
    const char* Message;
  } Cases[] = {
      {"cmap offsets outside", {{"cmap", FarCmap}}, true, SIncorrectFontFormat},
      {"no Windows subtable", {{"cmap", std::string("\0\0\0\0", 4)}}, true, SIncorrectFontFormat},
      {"short maxp", {{"maxp", Maxp.substr(0, 6)}}, true, SIncorrectFontFormat},
      {"hmtx shorter than hhea says", {{"hhea", HugeHhea}}, true, SIncorrectFontFormat},
      {"no hmtx", {{"hmtx", ""}}, true, SCannotReceiveFontData},
      {"loca runs backwards", {{"loca", BackwardsLoca}}, false, SIncorrectFontFormat},
      {"loca cut short", {{"loca", Loca.substr(0, 10)}}, false, SIncorrectFontFormat},
      {"no glyf", {{"glyf", ""}}, false, SCannotReceiveFontData},
  };
  for (const TCase& C : Cases) {
    try {
      TTTFData Data(Patched("DejaVu Sans", C.Changes));
      // Reaching this line means that the constructor accepted the tables.
      EXPECT_FALSE(C.AtLoad) << C.Name;
      Data.GetGlyph('A');
      Data.FontFile();
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Message) << C.Name;
    }
  }
}

TEST(TTFDataTest, CompositeWalkStopsAtTheGlyphEnd) {
  std::string Glyph(10, '\0');
  // The contour count of -1 marks a composite; the other eight bytes of the header are its
  // bounding box.
  Glyph[0] = Glyph[1] = '\xFF';
  AppendU16(Glyph, 0x0020);  // more components follow, but the data ends
  AppendU16(Glyph, 5);
  AppendU16(Glyph, 0);
  EXPECT_THROW(ComponentOffsets(Glyph), Exception);
  std::vector<TGlyphData> Glyphs(2);
  // The two zero bytes are the part's offsets, a byte each because the flags are cleared below.
  // The record is now complete, and only the glyph number is out of range.
  std::string Composite = Glyph.substr(0, 14) + std::string(2, '\0');
  PutU16(Composite, 10, 0);  // one component: glyph 5 of a two-glyph face
  Glyphs[1].Data = Composite;
  // The walk starts from used glyphs, so without this flag the bad part would not be looked at.
  Glyphs[1].Used = true;
  EXPECT_THROW(FlagComponents(Glyphs), Exception);
}

TEST(TTFDataTest, LocaFormatFollowsTheData) {
  // The short format stores half of each offset in 16 bits, so it needs even offsets up to
  // 0x1FFFE. Lengths 0x10000 and 0xFFFE just fit, while two of 0x10000 do not. There is one entry
  // more than glyphs: three lengths give 4 * 2 = 8 bytes.
  struct TCase {
    std::vector<size_t> Lengths;
    int Format;
    size_t Size;
  } Cases[] = {{{0, 10, 20}, 0, 8}, {{0, 11}, 1, 12}, {{0x10000, 0xFFFE}, 0, 6}, {{0x10000, 0x10000}, 1, 12}};
  for (const TCase& C : Cases) {
    std::string Loca;
    EXPECT_EQ(BuildLoca(C.Lengths, Loca), C.Format);
    EXPECT_EQ(Loca.size(), C.Size);
  }
}

// ---- WinAnsi subsets

std::vector<uint16_t> Units(const std::u16string& S) { return std::vector<uint16_t>(S.begin(), S.end()); }

TEST(AnsiSubsetTest, TwoLettersGiveGlyphsThreeAndFour) {
  TAnsiFontSubset Subset(FaceTableSource(Face("DejaVu Sans")));
  // The letters are passed as B, A, but 'A' still receives the lower number: the order of the
  // argument does not decide the numbering.
  const std::string File = Subset.Build(Units(u"BA"));
  ExpectValidDirectory(File);
  EXPECT_EQ(ReadU16(File, 4), 12);
  TFreeTypeFont Sub(File);
  ASSERT_EQ(Sub.Error, 0);
  // Glyphs 0 to 2 are always present, with the space at 2, and the two letters follow.
  EXPECT_EQ(Sub.Face->num_glyphs, 5);
  EXPECT_EQ(std::string(Sub.Face->family_name), "DejaVu Sans");
  EXPECT_EQ(Sub.CharIndex('A'), 3u);
  EXPECT_EQ(Sub.CharIndex('B'), 4u);
  EXPECT_EQ(Sub.CharIndex(' '), 2u);
  EXPECT_EQ(Sub.CharIndex('A', FT_ENCODING_APPLE_ROMAN), 3u);
  EXPECT_GT(Sub.Points(0), 0);
  EXPECT_GT(Sub.Points(3), 0);
  EXPECT_EQ(Sub.Points(2), 0);
  auto* Post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(Sub.Face, FT_SFNT_POST));
  ASSERT_NE(Post, nullptr);
  // Version 3.0 as a 16.16 fixed-point number: a post table without glyph names.
  EXPECT_EQ(Post->FormatType, 0x00030000);
}

TEST(AnsiSubsetTest, CompositeKeepsItsComponentsUnderNewNumbers) {
  TAnsiFontSubset Subset(FaceTableSource(Face("DejaVu Sans")));
  TFreeTypeFont Sub(Subset.Build(Units(u"é")));
  ASSERT_EQ(Sub.Error, 0);
  EXPECT_GE(Sub.Face->num_glyphs, 6);  // é and at least two parts
  const unsigned E = Sub.CharIndex(u'é');
  ASSERT_GE(E, 3u);
  EXPECT_GT(Sub.Points(E), 0);
  // The part "e" is in the maps too.
  EXPECT_GT(Sub.Points(Sub.CharIndex('e')), 0);
  // This map is looked up by the WinAnsi byte. In the real Mac Roman encoding é would be 0x8E, not
  // 0xE9.
  EXPECT_EQ(Sub.CharIndex(0xE9, FT_ENCODING_APPLE_ROMAN), E);
}

TEST(AnsiSubsetTest, EveryWinAnsiCharacterTheNoOpSubset) {
  auto F = Face("DejaVu Sans");
  std::vector<uint16_t> Codes;
  // Codes without a glyph are replaced by the space, so Build can receive the same code several
  // times.
  for (int B = 32; B < 256; ++B) Codes.push_back(F->GlyphIndex(B) ? B : 0x20);
  // WinAnsi keeps these at bytes between 0x80 and 0x9F, but their Unicode values lie above 255,
  // where the loop does not reach.
  for (uint16_t C : {0x20AC, 0x2026, 0x201C, 0x0152, 0x017E}) Codes.push_back(C);
  TAnsiFontSubset Subset(FaceTableSource(F));
  const std::string File = Subset.Build(Codes);
  ExpectValidDirectory(File);
  TFreeTypeFont Sub(File);
  ASSERT_EQ(Sub.Error, 0);
  std::string Data;
  F->GetTable(0, Data);
  TFreeTypeFont Full(Data);
  // The same outlines (the no-break space has none in either).
  for (uint16_t C : Codes) {
    if (C <= 0x20) continue;
    // Glyph numbers differ between the two fonts, so each side is looked up through its own
    // character map.
    EXPECT_EQ(Sub.Points(Sub.CharIndex(C)), Full.Points(Full.CharIndex(C))) << C;
  }
}

TEST(AnsiSubsetTest, CodesOutsideTheFaceAreDroppedAndSpaceOnlyStillWrites) {
  TAnsiFontSubset Subset(FaceTableSource(Face("DejaVu Sans")));
  TFreeTypeFont Sub(Subset.Build(Units(u" \uE000")));
  ASSERT_EQ(Sub.Error, 0);
  EXPECT_EQ(Sub.Face->num_glyphs, 3);
  // KeptCount leaves out the three fixed glyphs, so a text of spaces alone counts as zero.
  EXPECT_EQ(Subset.KeptCount(), 0);
  // The space keeps the face's advance.
  ASSERT_EQ(FT_Load_Glyph(Sub.Face, 2, FT_LOAD_NO_SCALE), 0);
  auto F = Face("DejaVu Sans");
  EXPECT_EQ(Sub.Face->glyph->metrics.horiAdvance, F->GlyphAdvance(F->GlyphIndex(U' ')));
}

TEST(AnsiSubsetTest, FailuresNameTheirReason) {
  std::string FarCmap = Table("DejaVu Sans", "cmap");
  // The same damage as in the TTTFData test, but this class reports it with its own message,
  // SOffsetError.
  for (uint16_t I = 0; I < ReadU16(FarCmap, 2); ++I) PutU32(FarCmap, 4 + 8 * I + 4, 0x7FFFFFF0);
  const struct {
    const char* Name;
    std::map<std::string, std::string> Changes;
    const char* Message;
  } Cases[] = {
      {"subtable outside the cmap", {{"cmap", FarCmap}}, SOffsetError},
      {"no Windows subtable", {{"cmap", std::string("\0\0\0\0", 4)}}, SIncorrectFontFormat},
      {"no glyf", {{"glyf", ""}}, SCannotReceiveFontData},
      {"no hmtx", {{"hmtx", ""}}, SCannotReceiveFontData},
  };
  for (const auto& C : Cases) {
    // Constructed outside the try block, so the expected errors have to come from Build.
    TAnsiFontSubset Subset(Patched("DejaVu Sans", C.Changes));
    try {
      Subset.Build(Units(u"AB"));
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Message) << C.Name;
    }
  }
}

TEST(AnsiSubsetTest, WorksWithoutInstructionTables) {
  // Table tags have four characters, so the space at the end of "cvt " is part of the key.
  TAnsiFontSubset Subset(Patched("DejaVu Sans", {{"cvt ", ""}, {"fpgm", ""}, {"prep", ""}}));
  const std::string File = Subset.Build(Units(u"Q"));
  // Three fewer than the twelve tables of a face that has them; missing instruction tables are
  // left out, not written empty.
  EXPECT_EQ(ReadU16(File, 4), 9);
  ExpectValidDirectory(File);
  TFreeTypeFont Sub(File);
  ASSERT_EQ(Sub.Error, 0);
  EXPECT_GT(Sub.Points(Sub.CharIndex('Q')), 0);
}

TEST(AnsiSubsetTest, TheBoldFaceOfAFamilyIsSubset) {
  const std::string File =
      TAnsiFontSubset(FaceTableSource(FaceForStyle("Arial", TFontStyles(fsBold)))).Build(Units(u"Hi"));
  TFreeTypeFont Sub(File);
  ASSERT_EQ(Sub.Error, 0);
  // The request for Arial is met by Liberation Sans, and the subset carries the name of the face
  // really used.
  EXPECT_EQ(std::string(Sub.Face->family_name), "Liberation Sans");
  // The three fixed glyphs, 'H' and 'i'.
  EXPECT_EQ(Sub.Face->num_glyphs, 5);
}

}  // namespace
}  // namespace quillamy
