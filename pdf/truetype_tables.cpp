/*
 * Reads the big-endian tables of a TrueType face and writes the tables and the finished file of a
 * smaller font. The readers go through CheckFontRange, so a bad offset in a font raises an
 * exception instead of reading outside the data. To cut a font down, a caller splits glyf with
 * CutGlyphs, sets Used on the glyphs it wants, lets FlagComponents add the parts of composites,
 * copies the glyphs out and gives their lengths to BuildLoca. BuildFontFile comes last, because
 * its checksums cover the final bytes.
 */
#include "pdf/truetype_tables.h"

#include <algorithm>
#include <map>

#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/log_font.h"

namespace quillamy {

namespace {

[[noreturn]] void BadFont() { throw Exception(SIncorrectFontFormat); }

// The cast keeps a byte of 0x80 or more from being sign-extended where char is signed. The offset
// is not checked here, so callers check it first.
uint8_t Byte(std::string_view Data, uint64_t Offset) { return static_cast<uint8_t>(Data[Offset]); }

}  // namespace

void CheckFontRange(std::string_view Data, uint64_t Offset, uint64_t Size) {
  // Size is compared with what is left after Offset, because the sum Offset + Size could wrap. The
  // first test guards the subtraction in the second. An Offset equal to the size passes with Size
  // 0, which an empty last glyph needs.
  if (Offset > Data.size() || Size > Data.size() - Offset) BadFont();
}

uint16_t ReadU16(std::string_view Data, uint64_t Offset) {
  CheckFontRange(Data, Offset, 2);
  return static_cast<uint16_t>(Byte(Data, Offset) << 8 | Byte(Data, Offset + 1));
}

int16_t ReadS16(std::string_view Data, uint64_t Offset) { return static_cast<int16_t>(ReadU16(Data, Offset)); }

uint32_t ReadU32(std::string_view Data, uint64_t Offset) {
  // The high half is widened before the shift; as a promoted int, a value of 0x8000 or more would
  // not fit.
  return static_cast<uint32_t>(ReadU16(Data, Offset)) << 16 | ReadU16(Data, Offset + 2);
}

// Overwrites bytes that must already be there; it never lengthens the string.
void PutU16(std::string& Data, uint64_t Offset, uint16_t Value) {
  CheckFontRange(Data, Offset, 2);
  Data[Offset] = static_cast<char>(Value >> 8);
  Data[Offset + 1] = static_cast<char>(Value & 0xFF);
}

void PutU32(std::string& Data, uint64_t Offset, uint32_t Value) {
  PutU16(Data, Offset, static_cast<uint16_t>(Value >> 16));
  PutU16(Data, Offset + 2, static_cast<uint16_t>(Value & 0xFFFF));
}

void AppendU16(std::string& Data, uint16_t Value) {
  Data += static_cast<char>(Value >> 8);
  Data += static_cast<char>(Value & 0xFF);
}

void AppendU32(std::string& Data, uint32_t Value) {
  AppendU16(Data, static_cast<uint16_t>(Value >> 16));
  AppendU16(Data, static_cast<uint16_t>(Value & 0xFFFF));
}

namespace {

// The tables of an installed face, as FaceTableSource gives them; a named type so that
// RequireTableBytes can recognise it behind the function and reach the face.
struct TFaceTables {
  std::shared_ptr<TFontFace> Face;
  bool operator()(const char* Tag, std::string& Data) const {
    // A face with other outlines answers false for each tag, so RequireTable then reports missing
    // font data rather than a bad format.
    if (!Face->IsTrueType()) return false;
    return Face->GetTable(MakeTableTag(Tag[0], Tag[1], Tag[2], Tag[3]), Data);
  }
};

}  // namespace

TFontTableSource FaceTableSource(std::shared_ptr<TFontFace> Face) { return TFaceTables{std::move(Face)}; }

std::shared_ptr<TFontFace> FaceForStyle(const std::string& FontName, TFontStyles Style) {
  return TFontFace::ForRequest(CodePageToUnicode(FontName, 1252), Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL,
                               Style.Contains(fsItalic));
}

std::string RequireTable(const TFontTableSource& Source, const char* Tag, size_t MinSize) {
  std::string Data;
  if (!Source(Tag, Data)) throw Exception(SCannotReceiveFontData);
  if (Data.size() < MinSize) BadFont();
  return Data;
}

TFontTableBytes RequireTableBytes(const TFontTableSource& Source, const char* Tag) {
  TFontTableBytes Table;
  // target gives a pointer only when the function holds a TFaceTables, so a source of another kind
  // takes the copying path below. IsTrueType is asked again because this path bypasses the
  // function call that tests it.
  if (const TFaceTables* Installed = Source.target<TFaceTables>(); Installed && Installed->Face->IsTrueType())
    if (auto View = Installed->Face->TableInPlace(MakeTableTag(Tag[0], Tag[1], Tag[2], Tag[3]))) {
      // A non-null Keep is what makes Bytes() return View. On the copying path it stays null and
      // Bytes() makes its view from Copy at each call, so moving the result leaves no stale
      // pointer.
      Table.Keep = Installed->Face;
      Table.View = *View;
      return Table;
    }
  Table.Copy = RequireTable(Source, Tag);
  return Table;
}

std::string OptionalTable(const TFontTableSource& Source, const char* Tag) {
  std::string Data;
  // Clearing makes a false answer give an empty string, whatever the source left in Data.
  if (!Source(Tag, Data)) Data.clear();
  return Data;
}

// ---- cmap

TCmapFormat4 TCmapFormat4::Select(const std::string& Cmap, const char* OutsideError) {
  const uint16_t Count = ReadU16(Cmap, 2);
  uint32_t Offset = 0;
  bool Found = false, Symbol = false;
  // A symbol record is remembered but the scan goes on, since a (3,1) record further down must
  // replace it; a (3,1) record ends the scan.
  for (uint32_t I = 0; I < Count; ++I) {
    const uint64_t R = 4 + 8 * uint64_t(I);
    const uint16_t Platform = ReadU16(Cmap, R), Encoding = ReadU16(Cmap, R + 2);
    if (Platform != 3 || (Encoding != 1 && Encoding != 0)) continue;
    Offset = ReadU32(Cmap, R + 4);
    Found = true;
    Symbol = Encoding == 0;
    if (Encoding == 1) break;
  }
  if (!Found) BadFont();
  // Only the format field is tested here, to give the caller's own message; a subtable cut short
  // further on raises SIncorrectFontFormat through the reads.
  if (uint64_t(Offset) + 2 > Cmap.size()) throw Exception(OutsideError);
  if (ReadU16(Cmap, Offset) != 4) BadFont();
  TCmapFormat4 M;
  M.Symbol = Symbol;
  const uint16_t Length = ReadU16(Cmap, Offset + 2);
  // Some faces state a length that runs past the table; what the table holds is the limit.
  const uint64_t End = std::min<uint64_t>(uint64_t(Offset) + Length, Cmap.size());
  // The field holds twice the segment count.
  M.SegCount = ReadU16(Cmap, Offset + 6) / 2;
  if (M.SegCount == 0) BadFont();
  // Four parallel arrays follow the 14-byte header, with two bytes of padding after the end codes.
  // With Offset 12 and 2 segments, Ends is 26, Starts 32, Deltas 36, Ranges 40 and Ids 44.
  const uint64_t Ends = uint64_t(Offset) + 14, Starts = Ends + 2 * M.SegCount + 2, Deltas = Starts + 2 * M.SegCount,
                 Ranges = Deltas + 2 * M.SegCount, Ids = Ranges + 2 * M.SegCount;
  // Ids may equal End: a subtable that maps by deltas alone has no glyph array.
  if (Ids > End) BadFont();
  for (int I = 0; I < M.SegCount; ++I) {
    M.EndCodes.push_back(ReadU16(Cmap, Ends + 2 * I));
    M.StartCodes.push_back(ReadU16(Cmap, Starts + 2 * I));
    M.IdDeltas.push_back(ReadU16(Cmap, Deltas + 2 * I));
    M.IdRangeOffsets.push_back(ReadU16(Cmap, Ranges + 2 * I));
  }
  for (uint64_t P = Ids; P + 2 <= End; P += 2) M.GlyphIds.push_back(ReadU16(Cmap, P));
  return M;
}

uint16_t TCmapFormat4::GlyphOf(uint32_t Code, int I) const {
  if (I < 0 || I >= SegCount || Code > EndCodes[I] || Code < StartCodes[I]) return 0;
  // The sum is meant to wrap modulo 65536. Code 65 with delta 65507 gives 65572, which the cast
  // turns into glyph 36.
  if (IdRangeOffsets[I] == 0) return static_cast<uint16_t>(Code + IdDeltas[I]);
  // The range offset counts from the segment's own entry in the range-offset array.
  const int64_t Index = IdRangeOffsets[I] / 2 + int64_t(Code - StartCodes[I]) + I - SegCount;
  if (Index < 0 || Index >= static_cast<int64_t>(GlyphIds.size())) return 0;
  const uint16_t G = GlyphIds[static_cast<size_t>(Index)];
  // A 0 in the array means no glyph, so the delta must not turn it into a real one.
  return G == 0 ? 0 : static_cast<uint16_t>(G + IdDeltas[I]);
}

uint16_t TCmapFormat4::Lookup(uint32_t Code) const {
  // End codes ascend: the first segment ending at or above the code is the only candidate.
  const auto It = std::lower_bound(EndCodes.begin(), EndCodes.end(), Code);
  if (It == EndCodes.end()) return 0;
  return GlyphOf(Code, static_cast<int>(It - EndCodes.begin()));
}

void TCmapFormat4::ForEachMapping(const std::function<void(uint16_t, uint16_t)>& Visit) const {
  uint32_t Next = 0;  // codes already visited stay visited when segments overlap
  for (int I = 0; I < SegCount; ++I) {
    if (StartCodes[I] == 0xFFFF) continue;
    // The cap leaves out 0xFFFF even when the last segment starts below it, and the 32-bit counter
    // cannot wrap at the top.
    const uint32_t Last = std::min<uint32_t>(EndCodes[I], 0xFFFE);
    for (uint32_t C = std::max<uint32_t>(StartCodes[I], Next); C <= Last; ++C)
      if (const uint16_t G = GlyphOf(C, I)) Visit(static_cast<uint16_t>(C), G);
    // Segments 10-20 and 15-30 are visited as 10-20 and 21-30. Codes therefore strictly rise,
    // which callers that search the collected list by halves rely on.
    Next = std::max(Next, Last + 1);
  }
}

// Gives an empty map for damage instead of raising, so a bad subtable costs the face its wide
// characters but not its use.
TCmapFormat12 TCmapFormat12::Select(const std::string& Cmap) {
  TCmapFormat12 M;
  if (Cmap.size() < 4) return M;
  const uint16_t Count = ReadU16(Cmap, 2);
  for (uint32_t I = 0; I < Count && 4 + 8 * uint64_t(I) + 8 <= Cmap.size(); ++I) {
    const uint64_t R = 4 + 8 * uint64_t(I);
    if (ReadU16(Cmap, R) != 3 || ReadU16(Cmap, R + 2) != 10) continue;
    const uint64_t Offset = ReadU32(Cmap, R + 4);
    if (Offset + 16 > Cmap.size() || ReadU16(Cmap, Offset) != 12) return M;
    const uint64_t Groups = ReadU32(Cmap, Offset + 12);
    // Only what the table holds; groups must ascend for the binary search.
    if (Groups > (Cmap.size() - Offset - 16) / 12) return M;
    for (uint64_t G = 0; G < Groups; ++G) {
      const uint64_t P = Offset + 16 + 12 * G;
      const TGroup Group{ReadU32(Cmap, P), ReadU32(Cmap, P + 4), ReadU32(Cmap, P + 8)};
      // One reversed or overlapping group discards those already read too, since Lookup could not
      // search the list reliably.
      if (Group.End < Group.Start || (!M.Groups.empty() && Group.Start <= M.Groups.back().End)) {
        M.Groups.clear();
        return M;
      }
      M.Groups.push_back(Group);
    }
    return M;
  }
  return M;
}

uint32_t TCmapFormat12::Lookup(uint32_t Code) const {
  const auto It =
      std::lower_bound(Groups.begin(), Groups.end(), Code, [](const TGroup& G, uint32_t C) { return G.End < C; });
  if (It == Groups.end() || Code < It->Start) return 0;
  // A group starting at 0x1F600 with glyph 500 gives 503 for 0x1F603. The result is not compared
  // with the face's glyph count; the caller has to do that.
  return It->Glyph + (Code - It->Start);
}

std::string BuildFormat4Cmap(const std::vector<std::pair<uint16_t, uint16_t>>& CodeToGlyph, bool Symbol) {
  // Runs of consecutive codes on consecutive glyphs share a segment (one delta each).
  std::vector<uint16_t> Starts, Ends, Deltas;
  for (auto [Code, Glyph] : CodeToGlyph) {
    if (Code == 0xFFFF) continue;
    const uint16_t Delta = static_cast<uint16_t>(Glyph - Code);
    // The pairs (65,3), (66,4), (67,9) give two segments: 65-66 with delta 65474, and 67 with
    // delta 65478.
    if (!Ends.empty() && Ends.back() + 1 == Code && Deltas.back() == Delta)
      Ends.back() = Code;
    else {
      Starts.push_back(Code);
      Ends.push_back(Code);
      Deltas.push_back(Delta);
    }
  }
  // The format ends with a segment for 0xFFFF; delta 1 wraps it to glyph 0.
  Starts.push_back(0xFFFF);
  Ends.push_back(0xFFFF);
  Deltas.push_back(1);
  // The fixed part is 16 bytes and each segment takes 8, so 8189 segments fit. The test must
  // precede the narrowing casts below.
  if (16 + 8 * Starts.size() > 0xFFFF) return {};
  const uint16_t Seg = static_cast<uint16_t>(Starts.size());
  std::string Sub;
  AppendU16(Sub, 4);
  AppendU16(Sub, static_cast<uint16_t>(16 + 8 * Seg));
  AppendU16(Sub, 0);
  AppendU16(Sub, static_cast<uint16_t>(2 * Seg));
  AppendSearchFields(Sub, Seg, 2);
  for (uint16_t E : Ends) AppendU16(Sub, E);
  AppendU16(Sub, 0);
  for (uint16_t S : Starts) AppendU16(Sub, S);
  for (uint16_t D : Deltas) AppendU16(Sub, D);
  // Zero range offsets make each segment work by its delta alone, so no glyph array follows.
  for (uint16_t I = 0; I < Seg; ++I) AppendU16(Sub, 0);
  std::string Cmap;
  AppendU16(Cmap, 0);
  AppendU16(Cmap, 1);
  AppendU16(Cmap, 3);
  AppendU16(Cmap, Symbol ? 0 : 1);
  // The subtable starts after the 4-byte header and the single 8-byte record.
  AppendU32(Cmap, 12);
  return Cmap + Sub;
}

// ---- hmtx

void THorizontalMetrics::Validate() const {
  if (NumberOfHMetrics < 1) BadFont();
  const int Bearings = std::max(0, NumGlyphs - NumberOfHMetrics);
  CheckFontRange(Hmtx, 0, 4 * uint64_t(NumberOfHMetrics) + 2 * uint64_t(Bearings));
}

uint16_t THorizontalMetrics::Advance(uint32_t Glyph) const {
  const uint32_t Entry = std::min<uint32_t>(Glyph, NumberOfHMetrics - 1);
  return ReadU16(Hmtx, 4 * uint64_t(Entry));
}

int16_t THorizontalMetrics::LeftSideBearing(uint32_t Glyph) const {
  if (Glyph < static_cast<uint32_t>(NumberOfHMetrics)) return ReadS16(Hmtx, 4 * uint64_t(Glyph) + 2);
  // With 3 metrics, glyph 4 reads its bearing at 12 + 2 = 14, while its advance comes from entry 2
  // at byte 8.
  return ReadS16(Hmtx, 4 * uint64_t(NumberOfHMetrics) + 2 * uint64_t(Glyph - NumberOfHMetrics));
}

// ---- glyf

std::vector<TGlyphData> CutGlyphs(std::string_view Loca, std::string_view Glyf, int NumGlyphs, int IndexToLocFormat) {
  if (NumGlyphs < 1 || (IndexToLocFormat != 0 && IndexToLocFormat != 1)) BadFont();
  const bool Long = IndexToLocFormat == 1;
  auto Entry = [&](int G) -> uint64_t {
    // The short format stores half the offset, so 50 means byte 100.
    return Long ? ReadU32(Loca, 4 * uint64_t(G)) : 2 * uint64_t(ReadU16(Loca, 2 * uint64_t(G)));
  };
  std::vector<TGlyphData> Glyphs(static_cast<size_t>(NumGlyphs));
  uint64_t Start = Entry(0);
  for (int G = 0; G < NumGlyphs; ++G) {
    // Each end serves as the next start, so glyphs lie back to back; two equal offsets give an
    // empty glyph.
    const uint64_t End = Entry(G + 1);
    if (End < Start) BadFont();
    CheckFontRange(Glyf, Start, End - Start);
    Glyphs[G].Data = Glyf.substr(Start, End - Start);
    Start = End;
  }
  return Glyphs;
}

// Expects a composite glyph. The records start at byte 10, after the contour count and bounding
// box, and their length depends on their flags. Flags 0x0021 at byte 10 record offset 12 and move
// on to 18. Each turn moves forward and reads are checked, so a glyph whose last record still
// announces another raises instead of looping.
std::vector<size_t> ComponentOffsets(std::string_view Glyph) {
  constexpr uint16_t ArgsAreWords = 0x0001, HaveScale = 0x0008, MoreComponents = 0x0020, HaveXYScale = 0x0040,
                     HaveTwoByTwo = 0x0080;
  std::vector<size_t> Offsets;
  size_t P = 10;
  for (;;) {
    const uint16_t Flags = ReadU16(Glyph, P);
    CheckFontRange(Glyph, P + 2, 2);
    // The position of the number is kept rather than its value, so that a caller can also
    // overwrite it after renumbering.
    Offsets.push_back(P + 2);
    P += 4 + ((Flags & ArgsAreWords) ? 4 : 2);
    if (Flags & HaveScale)
      P += 2;
    else if (Flags & HaveXYScale)
      P += 4;
    else if (Flags & HaveTwoByTwo)
      P += 8;
    CheckFontRange(Glyph, 0, P);
    if (!(Flags & MoreComponents)) break;
  }
  return Offsets;
}

// Starts from the glyphs the caller has marked Used. If glyph 5 is built from 7 and 7 from 9,
// marking 5 flags all three.
void FlagComponents(std::vector<TGlyphData>& Glyphs) {
  std::vector<size_t> Pending;
  for (size_t G = 0; G < Glyphs.size(); ++G)
    if (Glyphs[G].Used) Pending.push_back(G);
  // Each glyph enters the work list once, so a composite that refers to itself cannot loop.
  while (!Pending.empty()) {
    const size_t G = Pending.back();
    Pending.pop_back();
    if (!Glyphs[G].IsComposite()) continue;
    for (size_t Off : ComponentOffsets(Glyphs[G].Data)) {
      const uint16_t C = ReadU16(Glyphs[G].Data, Off);
      if (C >= Glyphs.size()) BadFont();
      if (!Glyphs[C].Used) {
        Glyphs[C].Used = true;
        Pending.push_back(C);
      }
    }
  }
}

int BuildLoca(const std::vector<size_t>& Lengths, std::string& Loca) {
  uint64_t Total = 0;
  bool AllEven = true;
  for (size_t L : Lengths) {
    Total += L;
    AllEven = AllEven && L % 2 == 0;
  }
  // The largest short entry, 0xFFFF, stands for byte 0x1FFFE. A single odd length forces the long
  // format for the whole table.
  const bool Short = AllEven && Total <= 0x1FFFE;
  Loca.clear();
  uint64_t Offset = 0;
  auto Put = [&] {
    if (Short)
      AppendU16(Loca, static_cast<uint16_t>(Offset / 2));
    else
      AppendU32(Loca, static_cast<uint32_t>(Offset));
  };
  // The leading 0 makes one entry more than there are glyphs: lengths 10, 0, 6 give the short
  // entries 0, 5, 5, 8.
  Put();
  for (size_t L : Lengths) {
    Offset += L;
    Put();
  }
  return Short ? 0 : 1;
}

// ---- file

uint32_t TableChecksum(const std::string& Data) {
  uint32_t Sum = 0;
  for (size_t I = 0; I < Data.size(); I += 4) {
    uint32_t Word = 0;
    // Bytes past the end count as zero: 00 00 00 01 02 sums to 0x00000001 + 0x02000000.
    for (size_t K = 0; K < 4; ++K) Word = Word << 8 | (I + K < Data.size() ? Byte(Data, I + K) : 0);
    Sum += Word;
  }
  return Sum;
}

void AppendSearchFields(std::string& Data, uint16_t Count, uint16_t UnitSize) {
  uint16_t Power = 1, Selector = 0;
  // Finds the largest power of two not above Count. For 12 units of 16 bytes the fields are 128, 3
  // and 64.
  while (Power * 2 <= Count) {
    Power *= 2;
    ++Selector;
  }
  AppendU16(Data, static_cast<uint16_t>(Power * UnitSize));
  AppendU16(Data, Selector);
  AppendU16(Data, static_cast<uint16_t>((Count - Power) * UnitSize));
}

std::string BuildFontFile(const std::vector<TFontFileTable>& Tables) {
  const uint16_t Count = static_cast<uint16_t>(Tables.size());
  std::string File;
  AppendU32(File, 0x00010000);
  AppendU16(File, Count);
  AppendSearchFields(File, Count, 16);

  struct TRecord {
    std::string Tag;
    uint32_t Checksum, Offset, Length;
  };
  std::vector<TRecord> Records;
  std::string Body;
  size_t HeadOffset = std::string::npos;
  // The directory size follows from the table count, so offsets are known before any record is
  // written: 10 tables put the first data at byte 172.
  const size_t DataStart = 12 + 16 * size_t(Count);
  for (const TFontFileTable& T : Tables) {
    std::string Data = T.Data;
    // The file's checksum adjustment counts as zero in head's own checksum.
    if (T.Tag == "head") {
      PutU32(Data, 8, 0);
      HeadOffset = DataStart + Body.size();
    }
    Records.push_back({T.Tag, TableChecksum(Data), static_cast<uint32_t>(DataStart + Body.size()),
                       static_cast<uint32_t>(Data.size())});
    Body += Data;
    // Padding follows the record, so Length stays the true size while the next table starts on a
    // four-byte boundary.
    Body.append((4 - Body.size() % 4) % 4, '\0');
  }
  std::sort(Records.begin(), Records.end(), [](const TRecord& A, const TRecord& B) { return A.Tag < B.Tag; });
  for (const TRecord& R : Records) {
    File += R.Tag;
    AppendU32(File, R.Checksum);
    AppendU32(File, R.Offset);
    AppendU32(File, R.Length);
  }
  File += Body;
  // Has to be the last change to the file. The sum is taken while the field is still zero; storing
  // the difference makes the whole file add up to the constant.
  if (HeadOffset != std::string::npos) PutU32(File, HeadOffset + 8, 0xB1B0AFBAu - TableChecksum(File));
  return File;
}

uint16_t EmbeddingFlags(const TFontTableSource& Source) {
  const std::string Os2 = OptionalTable(Source, "OS/2");
  // A table too short for the field counts as one that is missing, and 0 passes both permission
  // tests.
  return Os2.size() >= 10 ? ReadU16(Os2, 8) : 0;
}

}  // namespace quillamy
