// The binary TrueType tables the embedded font programs are built from: big-endian access
// checked against each table's size, the format-4 character map, glyphs cut by loca, the
// composite-glyph walk, and the assembly of a font file with its directory and checksums.
// Fonts are outside input: every offset, count and glyph number is checked before use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/font.h"

namespace quillamy {

class TFontFace;

inline constexpr const char* SCannotReceiveFontData = "Cannot recieve data from font";
inline constexpr const char* SIncorrectFontFormat = "Incorrect or unknown font format";
// The WinAnsi subset's word for a character-map subtable that lies outside the table.
inline constexpr const char* SOffsetError = "Offset Error";

// Raises Exception(SIncorrectFontFormat) when Offset + Size lies beyond Data.
void CheckFontRange(std::string_view Data, uint64_t Offset, uint64_t Size);
uint16_t ReadU16(std::string_view Data, uint64_t Offset);
int16_t ReadS16(std::string_view Data, uint64_t Offset);
uint32_t ReadU32(std::string_view Data, uint64_t Offset);
void PutU16(std::string& Data, uint64_t Offset, uint16_t Value);
void PutU32(std::string& Data, uint64_t Offset, uint32_t Value);
void AppendU16(std::string& Data, uint16_t Value);
void AppendU32(std::string& Data, uint32_t Value);

// A face's tables by their four-letter tag ("cmap", "cvt "); false when the face has none.
using TFontTableSource = std::function<bool(const char* Tag, std::string& Data)>;
// The tables of an installed face.
TFontTableSource FaceTableSource(std::shared_ptr<TFontFace> Face);
// A table that is only read: where the source is an installed face that holds the table in
// memory, a view of it there (Keep holds the face, so the view cannot outlive it), else a copy.
// Saves copying a large table (glyf) of which a subset reads a few glyphs.
class TFontTableBytes {
 public:
  std::string_view Bytes() const { return Keep ? View : std::string_view(Copy); }

 private:
  friend TFontTableBytes RequireTableBytes(const TFontTableSource& Source, const char* Tag);
  std::shared_ptr<const TFontFace> Keep;
  std::string_view View;
  std::string Copy;
};
// The face the system chooses for a name and style (bold and italic).
std::shared_ptr<TFontFace> FaceForStyle(const std::string& FontName, TFontStyles Style);
// A table that must exist (Exception(SCannotReceiveFontData) otherwise); MinSize bytes at least.
std::string RequireTable(const TFontTableSource& Source, const char* Tag, size_t MinSize = 0);
// RequireTable's table, read in place where the face allows.
TFontTableBytes RequireTableBytes(const TFontTableSource& Source, const char* Tag);
// A table that may be missing (empty then).
std::string OptionalTable(const TFontTableSource& Source, const char* Tag);

// The face's format-4 Unicode subtable: the (3,1) record wins, a (3,0) symbol record serves
// when there is none.
struct TCmapFormat4 {
  int SegCount = 0;
  bool Symbol = false;  // read through the (3,0) symbol record
  std::vector<uint16_t> EndCodes, StartCodes, IdDeltas, IdRangeOffsets, GlyphIds;

  // Raises SIncorrectFontFormat when the table has no usable subtable.
  // A subtable whose offset lies outside the table raises Exception(OutsideError).
  static TCmapFormat4 Select(const std::string& Cmap, const char* OutsideError = SIncorrectFontFormat);
  // The glyph of Code in segment I (0 outside it or for an entry beyond the glyph array).
  uint16_t GlyphOf(uint32_t Code, int I) const;
  // The glyph of Code through every segment, 0 when unmapped.
  uint16_t Lookup(uint32_t Code) const;
  // Calls Visit(code, glyph) for every code with a glyph other than 0, ascending; the final
  // 0xFFFF segment is left out.
  void ForEachMapping(const std::function<void(uint16_t, uint16_t)>& Visit) const;
};

// The groups of the face's (3,10) format-12 subtable, for characters beyond the BMP; empty when
// the face has none or it cannot be read.
struct TCmapFormat12 {
  struct TGroup {
    uint32_t Start, End, Glyph;
  };
  std::vector<TGroup> Groups;
  static TCmapFormat12 Select(const std::string& Cmap);
  uint32_t Lookup(uint32_t Code) const;
};

// Horizontal metrics: advance and left side bearing by the hmtx rules (glyphs at or beyond
// numberOfHMetrics share the last advance and read their bearing from the bearings array).
struct THorizontalMetrics {
  std::string Hmtx;
  int NumberOfHMetrics = 0;
  int NumGlyphs = 0;
  // Checks the table holds what the counts promise.
  void Validate() const;
  uint16_t Advance(uint32_t Glyph) const;
  int16_t LeftSideBearing(uint32_t Glyph) const;
};

// One glyph of glyf: its bytes inside the glyf table it was cut from, which must outlive it.
struct TGlyphData {
  std::string_view Data;  // empty for a glyph without outline
  bool Used = false;
  bool IsComposite() const {
    return Data.size() >= 10 && static_cast<uint8_t>(Data[0]) == 0xFF && static_cast<uint8_t>(Data[1]) == 0xFF;
  }
};

// Cuts glyf by loca (format 0 short, 1 long): raises SIncorrectFontFormat for offsets that run
// backwards or beyond glyf, or a loca shorter than NumGlyphs + 1 entries. The glyphs point
// into Glyf, so it cannot be a temporary.
std::vector<TGlyphData> CutGlyphs(std::string_view Loca, std::string_view Glyf, int NumGlyphs, int IndexToLocFormat);
std::vector<TGlyphData> CutGlyphs(std::string_view Loca, std::string&& Glyf, int NumGlyphs,
                                  int IndexToLocFormat) = delete;
// The byte offsets of the component glyph numbers of a composite glyph, in order.
std::vector<size_t> ComponentOffsets(std::string_view Glyph);
// Flags the components of used composite glyphs, recursively; components beyond the glyph
// count raise SIncorrectFontFormat.
void FlagComponents(std::vector<TGlyphData>& Glyphs);
// loca for glyph lengths in order: short (offsets / 2) when every length is even and the total
// fits, else long. Returns the format chosen.
int BuildLoca(const std::vector<size_t>& Lengths, std::string& Loca);

// A cmap table with one format-4 subtable, (3,1) or (3,0) for a symbol face, mapping each code
// to its glyph; pairs sorted by code (0xFFFF is left out). Empty when the segments would not
// fit the subtable's 16-bit length.
std::string BuildFormat4Cmap(const std::vector<std::pair<uint16_t, uint16_t>>& CodeToGlyph, bool Symbol);

// searchRange, entrySelector and rangeShift of a binary-searchable array of Count units.
void AppendSearchFields(std::string& Data, uint16_t Count, uint16_t UnitSize);

// The checksum of a table padded with zeros to four bytes: big-endian words summed mod 2^32.
uint32_t TableChecksum(const std::string& Data);

struct TFontFileTable {
  std::string Tag;  // four letters
  std::string Data;
};
// A complete font file: the offset table, the records sorted by tag (readers search them),
// the data in the given order, each table at a four-byte boundary and padded with zeros,
// checksums over the bytes as written, and head's checkSumAdjustment set for the whole file.
std::string BuildFontFile(const std::vector<TFontFileTable>& Tables);

// fsType of OS/2 (0 when the face has none): the embedding licence.
uint16_t EmbeddingFlags(const TFontTableSource& Source);
// Restricted-licence and bitmap-only faces may not carry outlines into a document.
inline bool EmbeddingAllowed(uint16_t FsType) { return (FsType & 0x000F) != 0x0002 && !(FsType & 0x0200); }
inline bool SubsettingAllowed(uint16_t FsType) { return !(FsType & 0x0100); }

}  // namespace quillamy
