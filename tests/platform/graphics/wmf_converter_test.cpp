/*
 * Converts Windows metafiles to EMF and checks the resulting records field by field. Whole
 * pictures come from fixture files; broken ones and a pattern brush are put together from
 * little-endian words by small helpers. The conversion is reached directly through ConvertWmfToEmf
 * or through TMetafile, which adds the picture's size in pixels. Numbers passed to UInt, Int,
 * PointL and the like are byte offsets from the start of an EMF record, whose first eight bytes
 * are its type and size.
 */
#include "platform/graphics/wmf_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

std::string Fixture(const char* Name) {
  TMemoryStream S;
  S.LoadFromFile(std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / Name);
  return S.DataString();
}

// The result points into Records and is valid only as long as that vector; it is null when no
// record has the type.
const TEmfRecord* First(const std::vector<TEmfRecord>& Records, uint32_t Type) {
  for (const TEmfRecord& R : Records)
    if (R.Type == Type) return &R;
  return nullptr;
}

TEST(WmfConverter, PlaceableMetafileBecomesEmfRecords) {
  TMemoryStream In(Fixture("placeable_shapes.wmf"));
  TMetafile M;
  M.LoadFromStream(In);
  EXPECT_FALSE(M.GetEnhanced());
  EXPECT_EQ(M.GetWidth(), 96);  // 1000 units at 1000 per inch, 96 dpi
  EXPECT_EQ(M.GetHeight(), 48);
  auto Records = ReadRecords(M.Data());
  ASSERT_NE(First(Records, EMR_SETMAPMODE), nullptr);
  EXPECT_EQ(First(Records, EMR_SETMAPMODE)->UInt(8), MM_ANISOTROPIC);
  EXPECT_EQ(First(Records, EMR_RECTANGLE)->RectL(8), Rect(50, 50, 300, 200));
  EXPECT_EQ(First(Records, EMR_ELLIPSE)->RectL(8), Rect(350, 50, 600, 200));
  // A polygon record has its bounds at 8, the number of points at 24 and the points themselves
  // from 28.
  EXPECT_EQ(First(Records, EMR_POLYGON)->UInt(24), 3u);
  EXPECT_EQ(First(Records, EMR_POLYGON)->PointL(28), Point(700, 200));
  const TEmfRecord* Pen = First(Records, EMR_CREATEPEN);
  // Slot 0 of an EMF handle table belongs to the metafile itself, so the converter has to shift
  // object numbers by one.
  EXPECT_EQ(Pen->UInt(8), 1u);  // WMF object 0 sits in EMF slot 1
  EXPECT_EQ(Pen->UInt(24), 0x008000u);
  const TEmfRecord* Font = First(Records, EMR_EXTCREATEFONTINDIRECTW);
  // The log font starts at 12, which puts its weight at 28 and its face name at 40. A negative
  // height asks for the character height rather than the cell height.
  EXPECT_EQ(Font->Int(12), -100);
  EXPECT_EQ(Font->Int(28), 700);
  EXPECT_EQ(Font->UShort(40), u'A');
  const TEmfRecord* Text = First(Records, EMR_EXTTEXTOUTA);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->PointL(36), Point(50, 300));
  // The ANSI text has one byte per character, so the count at 44 serves as the length and 48 gives
  // the offset.
  EXPECT_EQ(Text->Bytes(Text->UInt(48), Text->UInt(44)), "WMF text");
  EXPECT_EQ(First(Records, EMR_DELETEOBJECT)->UInt(8), 1u);

  // The process number in the name keeps test processes running side by side from overwriting each
  // other's files.
  const auto File = std::filesystem::temp_directory_path() / ("quillamy_wmf_" + std::to_string(::getpid()) + ".emf");
  TMemoryStream(M.Data()).SaveToFile(File);
  std::string Cmd = "emf2svg-conv -i '" + File.string() + "' -o '" + File.string() + ".svg' > /dev/null 2>&1";
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  std::filesystem::remove(File);
  std::filesystem::remove(File.string() + ".svg");
}

TEST(WmfConverter, PlainMetafileTakesItsWindowAsSize) {
  bool IsWmf = false;
  std::string Emf = ConvertWmfToEmf(Fixture("plain_lines.wmf"), &IsWmf);
  EXPECT_TRUE(IsWmf);
  TEmfReader Reader(Emf.data(), Emf.size());
  // Bounds include their last pixel, so a window of 200 x 100 gives 199 and 99.
  EXPECT_EQ(Reader.Header().Bounds, Rect(0, 0, 199, 99));
  auto Records = ReadRecords(Emf);
  EXPECT_EQ(First(Records, EMR_MOVETOEX)->PointL(8), Point(10, 10));
  EXPECT_EQ(First(Records, EMR_LINETO)->PointL(8), Point(190, 90));
  const TEmfRecord* Dib = First(Records, EMR_STRETCHDIBITS);
  ASSERT_NE(Dib, nullptr);
  EXPECT_EQ(Dib->PointL(24), Point(30, 40));
  // The destination size is at 72 and 76, apart from the destination point at 24; 60 holds the
  // length of the bits.
  EXPECT_EQ(Dib->Int(72), 20);
  EXPECT_EQ(Dib->Int(76), 10);
  EXPECT_EQ(Dib->UInt(60), 8u);
}

std::string Le16(uint16_t V) { return std::string{static_cast<char>(V & 0xFF), static_cast<char>(V >> 8)}; }
std::string Le32(uint32_t V) { return Le16(static_cast<uint16_t>(V)) + Le16(static_cast<uint16_t>(V >> 16)); }

std::string Wmf(const std::string& Records, uint16_t Objects = 1) {
  // The header is 18 bytes, the 9 words its second field states. File size and largest record are
  // fixed at 100 and 10 words whatever Records holds, so conversion must not insist on them: a pen
  // and an end record make only 20 words in all.
  return Le16(1) + Le16(9) + Le16(0x300) + Le32(100) + Le16(Objects) + Le32(10) + Le16(0) + Records;
}
std::string Rec(uint16_t Function, const std::string& Params) {
  // Record sizes count 16-bit words, including three for the size and function fields. The pen
  // below has 10 bytes of parameters, giving 3 + 5 = 8. Params needs an even length, since an odd
  // byte would be lost in the division.
  return Le32(static_cast<uint32_t>(3 + Params.size() / 2)) + Le16(Function) + Params;
}
const std::string Eof = Rec(0, "");

TEST(WmfConverter, HostileInputsEndWithAnError) {
  const std::string Pen = Rec(0x02FA, Le16(0) + Le16(1) + Le16(0) + Le32(0));
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"empty", ""},
      {"no header", std::string(30, 'x')},
      {"record size 0", Wmf(Le32(0) + Le16(0x0213) + Eof)},
      {"record past the end", Wmf(Le32(1000) + Le16(0x0213))},
      {"truncated record", Wmf(Le16(5))},
      {"no EOF record", Wmf(Rec(0x0213, Le16(1) + Le16(2)))},
      {"polygon count past the record", Wmf(Rec(0x0324, Le16(500) + Le16(1) + Le16(1)) + Eof)},
      {"text count past the record", Wmf(Rec(0x0521, Le16(400) + "ab" + Le16(1) + Le16(1)) + Eof)},
      {"parameters missing", Wmf(Rec(0x041B, Le16(1)) + Eof)},
      {"more objects than declared", Wmf(Pen + Pen + Eof, 1)},
      {"bitmap header past the record",
       Wmf(Rec(0x0F43, Le32(0xCC0020) + std::string(18, '\0') + Le32(4000) + std::string(36, '\0')) + Eof)},
  };
  // Among these, a record of size 0 would never advance a reader that steps by the size, and two
  // pens do not fit a table declared for one object.
  for (const auto& C : Cases) EXPECT_THROW(ConvertWmfToEmf(C.Bytes), EInvalidGraphic) << C.Name;
  // The same helpers with one pen and an end record must convert, which shows that the errors
  // above come from the damage and not from the hand-made header.
  EXPECT_NO_THROW(ConvertWmfToEmf(Wmf(Pen + Eof, 1)));
}

// A DIB pattern brush keeps its picture (a 2 x 2 24-bit DIB here) for the readers that paint
// patterns.
TEST(WmfConverter, PatternBrushKeepsItsPicture) {
  const std::string Info =
      Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(24) + Le32(0) + Le32(16) + std::string(16, '\0');
  const std::string Bits = "\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0a\x0b\x0c\0\0";
  const std::string Brush = Rec(0x0142, Le16(5) + Le16(0) + Info + Bits);
  // The brush is the first object created, so the select record names object 0, which must come
  // out as slot 1.
  const std::string Emf = ConvertWmfToEmf(Wmf(Brush + Rec(0x012D, Le16(0)) + Eof));
  auto Records = ReadRecords(Emf);
  const TEmfRecord* B = First(Records, EMR_CREATEDIBPATTERNBRUSHPT);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->UInt(8), 1u);
  // The brush record gives the offset and length of the header at 16 and 20, and those of the bits
  // at 24 and 28.
  EXPECT_EQ(B->Bytes(B->UInt(16), B->UInt(20)), Info);
  EXPECT_EQ(B->Bytes(B->UInt(24), B->UInt(28)), Bits);
  EXPECT_EQ(First(Records, EMR_SELECTOBJECT)->UInt(8), 1u);
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

// A WMF carried without its placeable header is sized by the mapping mode and extents stored
// beside it: the scalable modes take 0.01 mm extents (none keeps the window), the fixed modes
// their own units, with y growing upwards in all but MM_TEXT.
TEST(WmfConverter, PictureMappingModeAndExtentsGiveTheSize) {
  // In the 0.01 mm case 2540 units are 25.4 mm, one inch, hence 96 pixels; 2880 twips are two
  // inches, hence 192. Zero or negative extents give no size, so the 200 x 100 window of the file
  // stands.
  const struct {
    const char* Name;
    TWmfPictureSize Size;
    int32_t Width, Height;
    int32_t ViewportY;  // the viewport's y extent: negative when y grows upwards
    uint32_t MapMode;
  } Cases[] = {
      {"anisotropic 2540 x 1270", {MM_ANISOTROPIC, 2540, 1270}, 96, 48, 48, MM_ANISOTROPIC},
      {"isotropic keeps its mode", {MM_ISOTROPIC, 5080, 1270}, 192, 48, 48, MM_ISOTROPIC},
      {"anisotropic without extents", {MM_ANISOTROPIC, 0, 0}, 200, 100, 100, MM_ANISOTROPIC},
      {"a proportion only", {MM_ANISOTROPIC, -2, -1}, 200, 100, 100, MM_ANISOTROPIC},
      {"pixels", {MM_TEXT, 150, 75}, 150, 75, 75, MM_ANISOTROPIC},
      {"twips", {MM_TWIPS, 2880, 1440}, 192, 96, -96, MM_ANISOTROPIC},
      {"0.01 mm", {MM_HIMETRIC, 2540, 2540}, 96, 96, -96, MM_ANISOTROPIC},
      {"0.1 mm", {MM_LOMETRIC, 254, 127}, 96, 48, -48, MM_ANISOTROPIC},
      {"0.01 inch", {MM_LOENGLISH, 100, 50}, 96, 48, -48, MM_ANISOTROPIC},
      {"0.001 inch", {MM_HIENGLISH, 500, 250}, 48, 24, -24, MM_ANISOTROPIC},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMetafile M;
    M.LoadWinMetaFileBits(Fixture("plain_lines.wmf"), C.Size);
    EXPECT_FALSE(M.GetEnhanced());
    EXPECT_EQ(M.GetWidth(), C.Width);
    EXPECT_EQ(M.GetHeight(), C.Height);
    auto Records = ReadRecords(M.Data());
    EXPECT_EQ(First(Records, EMR_SETMAPMODE)->UInt(8), C.MapMode);
    // The viewport extent record holds x at 8 and y at 12.
    EXPECT_EQ(First(Records, EMR_SETVIEWPORTEXTEX)->Int(12), C.ViewportY);
    // A fixed mode's window is its extents; the records' own window has no say.
    int WindowExts = 0;
    for (const TEmfRecord& R : Records) WindowExts += R.Type == EMR_SETWINDOWEXTEX;
    // A negative viewport height marks the fixed modes except MM_TEXT, which is tested by name.
    // They must have a single window record, while the scalable modes have two.
    EXPECT_EQ(WindowExts, C.ViewportY < 0 || C.Size.MapMode == MM_TEXT ? 1 : 2);
  }
}

// A placeable header that names no units per inch counts in twips.
TEST(WmfConverter, PlaceableHeaderWithoutUnitsCountsInTwips) {
  std::string Wmf = Fixture("placeable_shapes.wmf");
  // The units per inch are the 16-bit word at offset 14, after the 4-byte key, the 2-byte handle
  // and the 8-byte box.
  Wmf[14] = Wmf[15] = 0;
  TMemoryStream In(Wmf);
  TMetafile M;
  M.LoadFromStream(In);
  // 1000 * 96 / 1440 is 66.7 and rounds to 67; the height of 500 units gives 33.3 and rounds to
  // 33.
  EXPECT_EQ(M.GetWidth(), 67);  // 1000 units at 1440 per inch, 96 dpi
  EXPECT_EQ(M.GetHeight(), 33);
}

}  // namespace
}  // namespace quillamy
