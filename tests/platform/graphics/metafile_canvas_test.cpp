/*
 * Drives TMetafileCanvas with small drawings and checks the EMF bytes that come out. Record takes
 * a resolution, a drawing callback and sometimes a page size and returns the finished bytes;
 * ReadRecords and RecordTypes split them so that a test can look a record up by type and read its
 * fields. Field offsets count from the start of the record, whose type and size fill the first
 * eight bytes, so the first field sits at 8. Tests that read a TMetafile directly draw in an inner
 * block and read it after the canvas is gone. Two tests also run the emf2svg-conv command, which
 * must be installed on the machine.
 */
#include "platform/graphics/metafile_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tests/platform/graphics/emf_test_util.h"
#include "tools/emf_sample/sample_page.h"

namespace quillamy {
namespace {

bool Has(const std::vector<uint32_t>& Types, uint32_t T) {
  return std::find(Types.begin(), Types.end(), T) != Types.end();
}

// The result points into Records, so the vector must stay alive and unchanged while it is used;
// callers keep what ReadRecords returns in a local for that reason. Null means that no record has
// the type.
const TEmfRecord* First(const std::vector<TEmfRecord>& Records, uint32_t Type) {
  for (const TEmfRecord& R : Records)
    if (R.Type == Type) return &R;
  return nullptr;
}

// Recorded at 96 dpi on a page of the sample's own size. The test for reused memory compares bytes
// against this result, so its canvas has to be set up with the same resolution and size.
std::string SamplePage() {
  return Record(
      96, [](TCanvas& C) { DrawSamplePage(C); }, SamplePageWidth, SamplePageHeight);
}

// Reads the page back twice: with the project's own reader, for the structure, and with an outside
// converter, which would not share a misreading of the format.
TEST(MetafileCanvas, SamplePageReadsBackAndConvertsWithAnotherProgram) {
  const std::string Emf = SamplePage();
  std::vector<TEmfRecord> Records = ReadRecords(Emf);
  std::vector<uint32_t> Types = RecordTypes(Emf);
  ASSERT_GE(Records.size(), 20u);
  EXPECT_EQ(Types.front(), EMR_HEADER);
  EXPECT_EQ(Types.back(), EMR_EOF);
  for (uint32_t T : {EMR_EXTTEXTOUTW, EMR_EXTCREATEFONTINDIRECTW, EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT,
                     EMR_SETVIEWPORTORGEX, EMR_BITBLT, EMR_LINETO, EMR_POLYLINE, EMR_POLYGON, EMR_SAVEDC, EMR_RESTOREDC,
                     EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT})
    EXPECT_TRUE(Has(Types, T)) << "record type " << T;

  TEmfReader Reader(Emf.data(), Emf.size());
  // The record count and the byte count in the header depend on the whole recording, so they can
  // be right only if they are filled in after the last record is known.
  EXPECT_EQ(Reader.Header().Records, Records.size());
  EXPECT_EQ(Reader.Header().Bytes, Emf.size());
  uint32_t MaxSlot = 0;
  // These three create records hold the slot of the new object in their first field, at offset 8.
  for (const TEmfRecord& R : Records)
    if (R.Type == EMR_CREATEPEN || R.Type == EMR_CREATEBRUSHINDIRECT || R.Type == EMR_EXTCREATEFONTINDIRECTW)
      MaxSlot = std::max(MaxSlot, R.UInt(8));
  // Slot 0 belongs to the metafile itself and counts as a handle, so with a highest slot of 5 the
  // header has to say at least 6.
  EXPECT_GT(Reader.Header().Handles, MaxSlot);
  // Bounds are inside the page and start at the viewport origin.
  EXPECT_GE(Reader.Header().Bounds.Left, 46);
  EXPECT_LE(Reader.Header().Bounds.Left, 48);
  EXPECT_LT(Reader.Header().Bounds.Right, SamplePageWidth);

  // Fonts of three faces, all with character heights.
  std::vector<std::u16string> Faces;
  for (const TEmfRecord& R : Records)
    if (R.Type == EMR_EXTCREATEFONTINDIRECTW) {
      // The LOGFONT starts at 12, after the slot, and its first field is the height. A negative
      // height means the size of the characters, a positive one the size of the cell.
      EXPECT_LT(R.Int(12), 0);
      std::u16string Face;
      // The face name lies 28 bytes into the LOGFONT, thus at 12 + 28 = 40. It holds up to 32
      // UTF-16 units and ends early at a zero, which is why both conditions are needed.
      for (size_t I = 0; I < 32 && R.UShort(40 + 2 * I); ++I) Face.push_back(R.UShort(40 + 2 * I));
      if (std::find(Faces.begin(), Faces.end(), Face) == Faces.end()) Faces.push_back(Face);
    }
  // A face is added when it is first met, so the expected list also fixes the order in which the
  // page first uses them.
  EXPECT_EQ(Faces, (std::vector<std::u16string>{u"Arial", u"Times New Roman", u"Courier New"}));

  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto Dir = std::filesystem::temp_directory_path() / ("quillamy_emf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  TMemoryStream(Emf).SaveToFile(Dir / "sample.emf");
  std::string Cmd = "emf2svg-conv -i '" + (Dir / "sample.emf").string() + "' -o '" + (Dir / "sample.svg").string() +
                    "' > /dev/null 2>&1";
  // The shell reports a command it cannot find as a nonzero status, so a machine without the
  // converter fails here, before the SVG is read.
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  std::ifstream Svg(Dir / "sample.svg");
  std::stringstream S;
  S << Svg.rdbuf();
  EXPECT_NE(S.str().find("<svg"), std::string::npos);
  // The phrase has to come through as readable text in one piece, which shows that the converter
  // understood the character codes and did not just accept the file.
  EXPECT_NE(S.str().find("quick brown fox"), std::string::npos);
  EXPECT_NE(S.str().find("ellipse"), std::string::npos);
  std::filesystem::remove_all(Dir);
}

TEST(MetafileCanvas, EmptyRecordingHasEmptyBounds) {
  std::string Emf = Record(96, [](TCanvas&) {});
  TEmfReader Reader(Emf.data(), Emf.size());
  // Bounds include their right and bottom pixels, so (0, 0, 0, 0) would already cover one pixel. A
  // right edge below the left one is how an empty area is written.
  EXPECT_EQ(Reader.Header().Bounds, Rect(0, 0, -1, -1));
  EXPECT_EQ(RecordTypes(Emf), (std::vector<uint32_t>{EMR_HEADER, EMR_EOF}));
}

TEST(MetafileCanvas, BoundsAreInclusiveDevicePixels) {
  std::string Emf = Record(96, [](TCanvas& C) {
    C.SetViewportOrgEx(5, 7);
    C.Pen().SetStyle(psClear);
    C.Rectangle(10, 10, 20, 30);
  });
  TEmfReader Reader(Emf.data(), Emf.size());
  // The viewport origin moves the rectangle by (5, 7), so it starts at (15, 17). Its right and
  // bottom edges are exclusive: the last pixels are 19 + 5 = 24 across and 29 + 7 = 36 down.
  EXPECT_EQ(Reader.Header().Bounds, Rect(15, 17, 24, 36));
}

TEST(MetafileCanvas, TextCarriesAdvancesWithCharacterExtra) {
  std::vector<int32_t> Expected;
  std::string Emf = Record(120, [&Expected](TCanvas& C) {
    C.Font().SetName("Arial");
    C.Font().SetSize(10);
    C.SetTextCharacterExtra(3);
    // The advances are measured inside the callback, where the canvas and its selected font exist,
    // and after the font is set. The 3 is the character extra, which has to be part of each
    // recorded advance.
    for (char16_t Ch : std::u16string(u"Abc")) Expected.push_back(C.CurrentFont().CharAdvance(Ch) + 3);
    C.TextOut(10, 20, "Abc");
  });
  auto Records = ReadRecords(Emf);
  const TEmfRecord* Font = First(Records, EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_NE(Font, nullptr);
  // 10 points at 120 dpi are 10 * 120 / 72 = 16.67 pixels, rounded to 17 and recorded as -17.
  EXPECT_EQ(Font->Int(12), -MulDiv(10, 120, 72));
  const TEmfRecord* Text = First(Records, EMR_EXTTEXTOUTW);
  ASSERT_NE(Text, nullptr);
  // In a text record the reference point is at 36, the character count at 44, the offset of the
  // string at 48 and the offset of the advances at 72. Both offsets count from the start of the
  // record.
  EXPECT_EQ(Text->PointL(36), Point(10, 20));
  ASSERT_EQ(Text->UInt(44), 3u);
  uint32_t OffString = Text->UInt(48), OffDx = Text->UInt(72);
  EXPECT_EQ(Text->UShort(OffString), u'A');
  // The string is UTF-16 with two bytes to a unit, so the third letter is 4 bytes in.
  EXPECT_EQ(Text->UShort(OffString + 4), u'c');
  for (size_t I = 0; I < 3; ++I) EXPECT_EQ(Text->Int(OffDx + 4 * I), Expected[I]);
  // The pen moves on past the text, as on the platform canvas.
  EXPECT_EQ(RecordTypes(Emf)[RecordTypes(Emf).size() - 2], EMR_MOVETOEX);
}

// A canvas drawing into the memory of an earlier drawing records the same bytes as one with
// memory of its own: what the memory held is never part of the recording.
TEST(MetafileCanvas, ReusedMemoryLeavesNothingOfItsOwnInTheRecording) {
  const std::string Fresh = SamplePage();
  TMetafile M;
  M.SetWidth(SamplePageWidth);
  M.SetHeight(SamplePageHeight);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, SamplePageWidth, SamplePageHeight));
    // The buffer is larger than the whole recording and filled with one nonzero byte value.
    // Padding or a field that the canvas skipped instead of writing would keep that value and show
    // up in the comparison below.
    C.ReuseBuffer(std::string(Fresh.size() + 4096, '\xA5'));
    DrawSamplePage(C);
  }
  EXPECT_EQ(M.Data(), Fresh);
}

// The font of each text as the recording selects it: a level restored brings back the font
// selected before it, so the canvas font is selected again though it did not change since.
TEST(MetafileCanvas, TextAfterARestoredLevelKeepsTheCanvasFont) {
  std::string Emf = Record(96, [](TCanvas& C) {
    C.Font().SetSize(10);
    C.TextOut(0, 0, "a");
    C.SaveDC();
    C.Font().SetSize(20);
    C.TextOut(0, 10, "b");
    // The restore brings back the 10 point font in the recording, while the canvas's Font object
    // still says 20 points. The next text therefore needs the large font selected again.
    C.RestoreDC(-1);
    C.TextOut(0, 20, "c");
    C.Font().SetColor(clRed);  // not a change of the font the text is recorded with
    C.TextOut(0, 30, "d");
  });
  std::map<uint32_t, int32_t> Heights;  // font slot -> recorded height
  // Replays the font selection the way a reader would: the last entry is the current level, SAVEDC
  // copies it and RESTOREDC drops it. The starting 0 stands for no font chosen yet.
  std::vector<uint32_t> Selected{0};
  std::vector<int32_t> TextHeights;
  for (const TEmfRecord& R : ReadRecords(Emf)) {
    if (R.Type == EMR_EXTCREATEFONTINDIRECTW) Heights[R.UInt(8)] = R.Int(12);
    // Pens and brushes are selected with the same record type, so a selection counts only if its
    // slot is known to hold a font.
    if (R.Type == EMR_SELECTOBJECT && Heights.count(R.UInt(8))) Selected.back() = R.UInt(8);
    if (R.Type == EMR_SAVEDC) Selected.push_back(Selected.back());
    // One level is dropped for each restore, which is enough here because the drawing restores
    // with -1. The size check keeps the bottom entry, so that back() stays valid.
    if (R.Type == EMR_RESTOREDC && Selected.size() > 1) Selected.pop_back();
    // A text drawn before a font was selected gets the height 0, which cannot match either
    // expected value.
    if (R.Type == EMR_EXTTEXTOUTW) TextHeights.push_back(Heights.count(Selected.back()) ? Heights[Selected.back()] : 0);
  }
  // At 96 dpi, 10 points give 13.33 and so -13, and 20 points give 26.67 and so -27.
  const int32_t Small = -MulDiv(10, 96, 72), Large = -MulDiv(20, 96, 72);
  EXPECT_EQ(TextHeights, (std::vector<int32_t>{Small, Large, Large, Large}));
}

// Advances given per byte join per character as the code page reads the bytes: in 949 a lead
// byte before a byte that cannot be its trail is a character of its own.
TEST(MetafileCanvas, ByteAdvancesJoinPerDecodedCharacter) {
  // One advance for each of the five bytes of the string below. Those bytes decode to four
  // characters, so the last two advances have to become one.
  const int32_t Dx[] = {10, 20, 30, 40, 50};
  std::string Emf = Record(96, [&Dx](TCanvas& C) {
    C.Font().SetName("Arial");
    C.Font().SetCharset(129);  // Hangul: code page 949
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow, and
    // the letter a is one of them.
    C.ExtTextOutA(0, 0, 0, nullptr,
                  "\xB0\x7B"
                  "a\xB0\xA1",
                  Dx);
  });
  auto Records = ReadRecords(Emf);
  const TEmfRecord* Text = First(Records, EMR_EXTTEXTOUTW);
  ASSERT_NE(Text, nullptr);
  ASSERT_EQ(Text->UInt(44), 4u);
  const uint32_t OffDx = Text->UInt(72);
  // B0 cannot pair with 7B, so the two bytes stay separate with 10 and 20, and the letter a keeps
  // 30. B0 A1 is one Hangul character and gets 40 + 50 = 90.
  const int32_t Expected[] = {10, 20, 30, 90};
  for (size_t I = 0; I < 4; ++I) EXPECT_EQ(Text->Int(OffDx + 4 * I), Expected[I]) << I;
}

TEST(MetafileCanvas, ClearBrushAndColoursAsRecorded) {
  std::string Emf = Record(96, [](TCanvas& C) {
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clWindowText);
    C.TextOut(0, 0, "x");
  });
  auto Records = ReadRecords(Emf);
  const TEmfRecord* Mode = First(Records, EMR_SETBKMODE);
  ASSERT_NE(Mode, nullptr);
  // With a clear brush the text must not paint its background, which the recording expresses
  // through the background mode.
  EXPECT_EQ(Mode->UInt(8), TRANSPARENT);
  const TEmfRecord* Color = First(Records, EMR_SETTEXTCOLOR);
  // The window-text system colour is black: no colour record is needed for the default.
  if (Color) {
    EXPECT_EQ(Color->UInt(8), ColorToRGB(clWindowText));
  }
  std::string Filled = Record(96, [](TCanvas& C) {
    C.Brush().SetColor(clHighlight);
    C.FillRect(Rect(0, 0, 10, 10));
  });
  auto F = ReadRecords(Filled);
  const TEmfRecord* Brush = First(F, EMR_CREATEBRUSHINDIRECT);
  ASSERT_NE(Brush, nullptr);
  EXPECT_EQ(Brush->UInt(16), ColorToRGB(clHighlight));
  // The fill has no record of its own: it is a BITBLT with the PATCOPY operation, which paints
  // with the selected brush and needs no source.
  const TEmfRecord* Blt = First(F, EMR_BITBLT);
  ASSERT_NE(Blt, nullptr);
  EXPECT_EQ(Blt->UInt(40), PATCOPY);
  // Offset 88 holds the size of the source bitmap's header; zero means that the record has none.
  EXPECT_EQ(Blt->UInt(88), 0u);  // no source bitmap
}

TEST(MetafileCanvas, WindowOriginIsFoldedIntoCoordinates) {
  std::string Emf = Record(96, [](TCanvas& C) {
    C.MoveWindowOrg(30, 40);  // logical (0, 0) lands on device (30, 40)
    C.MoveTo(0, 0);
    C.LineTo(10, 10);
  });
  auto Types = RecordTypes(Emf);
  // The shift is already contained in the recorded points, so a window origin record as well would
  // move the drawing twice.
  EXPECT_FALSE(Has(Types, EMR_SETWINDOWORGEX));
  auto Records = ReadRecords(Emf);
  EXPECT_EQ(First(Records, EMR_MOVETOEX)->PointL(8), Point(30, 40));
  EXPECT_EQ(First(Records, EMR_LINETO)->PointL(8), Point(40, 50));
}

// The red pen is selected when the level is saved, so the restore will select its slot again.
// Deleting the pen while the level is open, when blue and green replace it, would leave the
// restored state with a pen that no longer exists.
TEST(MetafileCanvas, ObjectsSurviveSavedLevelsAndAreDeletedAfterwards) {
  std::string Emf = Record(96, [](TCanvas& C) {
    C.Pen().SetColor(clRed);
    C.LineTo(5, 5);
    C.SaveDC();
    C.Pen().SetColor(clBlue);
    C.LineTo(6, 6);
    C.Pen().SetColor(clGreen);
    C.LineTo(7, 7);
    C.RestoreDC(-1);
    C.LineTo(8, 8);
  });
  auto Records = ReadRecords(Emf);
  uint32_t RedSlot = 0;
  std::vector<uint32_t> Deleted;
  bool RestoreSeen = false, RedDeletedInsideSave = false;
  for (const TEmfRecord& R : Records) {
    // The slot is found by colour, at offset 24 behind the slot, the style and the two-part width,
    // so the test does not depend on how slots are numbered.
    if (R.Type == EMR_CREATEPEN && R.UInt(24) == ColorToRGB(clRed)) RedSlot = R.UInt(8);
    if (R.Type == EMR_RESTOREDC) RestoreSeen = true;
    if (R.Type == EMR_DELETEOBJECT) {
      Deleted.push_back(R.UInt(8));
      // Only a deletion before the restore counts as wrong; once the level is closed, the pen may
      // go as soon as another one replaces it.
      if (!RestoreSeen && R.UInt(8) == RedSlot) RedDeletedInsideSave = true;
    }
  }
  EXPECT_NE(RedSlot, 0u);
  EXPECT_FALSE(RedDeletedInsideSave);
  EXPECT_FALSE(Deleted.empty());
}

TEST(MetafileCanvas, BitmapsAreStretchDibits) {
  TDibData Dib;
  // A plain 40-byte BITMAPINFOHEADER filled in by hand: its own size at 0, width at 4, height at
  // 8, planes at 12 and bits per pixel at 14, with the low bytes first.
  Dib.Info.assign(40, '\0');
  Dib.Info[0] = 40;
  Dib.Info[4] = 2;   // width
  Dib.Info[8] = 1;   // height
  Dib.Info[12] = 1;  // planes
  Dib.Info[14] = 24;
  // Two pixels of 3 bytes make 6 bytes, and rows of a DIB are padded to a multiple of 4, so the
  // single row takes 8.
  Dib.Bits.assign(8, '\x7f');
  std::string Emf = Record(96, [&Dib](TCanvas& C) { C.StretchDIBits(10, 10, 20, 10, 0, 0, 2, 1, Dib); });
  auto Records = ReadRecords(Emf);
  const TEmfRecord* S = First(Records, EMR_STRETCHDIBITS);
  ASSERT_NE(S, nullptr);
  // The bounds come from the destination, not from the 2 x 1 source, and include their last
  // pixels: 10 + 20 - 1 = 29 and 10 + 10 - 1 = 19.
  EXPECT_EQ(S->RectL(8), Rect(10, 10, 29, 19));
  // Header and pixels are each found through a pair of offset and length. Comparing the bytes
  // shows that the bitmap is stored as it was given.
  EXPECT_EQ(S->Bytes(S->UInt(48), S->UInt(52)), Dib.Info);
  EXPECT_EQ(S->Bytes(S->UInt(56), S->UInt(60)), Dib.Bits);
  EXPECT_EQ(S->Int(72), 20);
  EXPECT_EQ(S->Int(76), 10);
}

TEST(MetafileCanvas, MetafileRoundTripsThroughAStream) {
  TMetafile M;
  M.SetWidth(100);
  M.SetHeight(50);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 100, 50));
    C.Rectangle(0, 0, 10, 10);
  }
  TMemoryStream S;
  M.SaveToStream(S);
  // Saving leaves the stream at its end, so it has to be rewound before it can be loaded.
  S.SetPosition(0);
  TMetafile Copy;
  Copy.LoadFromStream(S);
  EXPECT_EQ(Copy.Data(), M.Data());
  // The frame in an EMF header is measured in hundredths of a millimetre, so a size in pixels can
  // come back one off after rounding.
  EXPECT_NEAR(Copy.GetWidth(), 100, 1);
  EXPECT_NEAR(Copy.GetHeight(), 50, 1);
  TMemoryStream Junk(std::string("not a metafile at all"));
  EXPECT_THROW(Copy.LoadFromStream(Junk), EInvalidGraphic);
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

TEST(MetafileCanvas, PlayedMetafilesAreEmbeddedInPlace) {
  // The inner picture: 100 x 50 pixels at 96 dpi with a pen, a rectangle and a bitmap.
  TMetafile Inner;
  Inner.SetWidth(100);
  Inner.SetHeight(50);
  TDibData Dib;
  Dib.Info.assign(40, '\0');
  Dib.Info[0] = 40;
  Dib.Info[4] = 1;
  Dib.Info[8] = 1;
  Dib.Info[12] = 1;
  Dib.Info[14] = 24;
  Dib.Bits.assign(4, '\x10');
  {
    TMetafileCanvas C(Inner, TDeviceCaps::ForResolution(96, 100, 50));
    C.Pen().SetColor(clRed);
    C.Rectangle(0, 0, 100, 50);
    C.StretchDIBits(50, 0, 50, 50, 0, 0, 1, 1, Dib);
  }
  std::string Emf = Record(
      96,
      [&Inner](TCanvas& C) {
        C.SetViewportOrgEx(10, 10);
        C.Pen().SetColor(clBlue);
        C.LineTo(5, 5);
        C.StretchDraw(Rect(100, 100, 300, 200), Inner);  // twice the size
        C.LineTo(6, 6);
      },
      400, 300);
  auto Records = ReadRecords(Emf);
  auto Types = RecordTypes(Emf);
  // The first SAVEDC and the first RESTOREDC are taken as the brackets around the embedded
  // picture; the checks below look between them.
  size_t Save = std::find(Types.begin(), Types.end(), EMR_SAVEDC) - Types.begin();
  size_t Restore = std::find(Types.begin(), Types.end(), EMR_RESTOREDC) - Types.begin();
  ASSERT_LT(Save, Restore);
  ASSERT_LT(Restore, Types.size());
  const TEmfRecord& World = Records[Save + 1];
  ASSERT_EQ(World.Type, EMR_SETWORLDTRANSFORM);
  // The matrix starts at 8, with the horizontal scale there, the vertical one at 20 and the shift
  // at 24 and 28. A target 200 x 100 for a picture 100 x 50 gives a scale of 2. The shift is 100
  // and not 110, because the outer viewport origin is applied after the world transform.
  EXPECT_NEAR(World.Float(8), 2.0, 0.03);
  EXPECT_NEAR(World.Float(20), 2.0, 0.03);
  EXPECT_NEAR(World.Float(24), 100.0, 0.5);
  EXPECT_NEAR(World.Float(28), 100.0, 0.5);
  // Inner objects live in slots above the outer pen's, and go after the picture.
  uint32_t OuterPen = First(Records, EMR_CREATEPEN)->UInt(8);
  for (size_t I = Save; I < Restore; ++I)
    if (Records[I].Type == EMR_CREATEPEN) {
      EXPECT_GT(Records[I].UInt(8), OuterPen);
    }
  // Once the outer state is restored, none of the picture's objects is selected any longer, so
  // they can be deleted from here on.
  EXPECT_EQ(Types[Restore + 1], EMR_DELETEOBJECT);
  // The bitmap's bounds are in the outer device: x from 10 + 100 + 2 * 50.
  const TEmfRecord* Bits = nullptr;
  for (size_t I = Save; I < Restore; ++I)
    if (Records[I].Type == EMR_STRETCHDIBITS) Bits = &Records[I];
  ASSERT_NE(Bits, nullptr);
  // The right edge, read at 16, is 10 + 100 + 2 * 100 - 1 = 309, as the last pixel is included.
  EXPECT_NEAR(Bits->Int(8), 210, 1);
  EXPECT_NEAR(Bits->Int(16), 309, 1);
  TEmfReader Reader(Emf.data(), Emf.size());
  EXPECT_GE(Reader.Header().Bounds.Right, 309);
  std::string Message;
  EXPECT_TRUE(TEmfReader::Validate(Emf.data(), Emf.size(), &Message)) << Message;
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

TEST(MetafileCanvas, EveryPrimitiveConvertsWithAnotherProgram) {
  std::string Emf = Record(
      96,
      [](TCanvas& C) {
        // World transforms are accepted only in the advanced graphics mode, so the mode has to be
        // set first.
        C.SetGraphicsMode(GM_ADVANCED);
        C.SetWorldTransform({1.5f, 0, 0, 1.5f, 10, 10});
        C.Brush().SetStyle(bsDiagCross);
        C.Brush().SetColor(clTeal);
        C.Pen().SetStyle(psDashDot);
        C.RoundRect(0, 0, 80, 40, 10, 10);
        C.Pie(90, 0, 150, 40, 150, 20, 90, 20);
        C.Chord(0, 50, 60, 90, 60, 70, 0, 70);
        C.Arc(70, 50, 130, 90, 130, 70, 70, 70);
        // MWT_IDENTITY resets the transform and ignores the matrix passed with it, so the shapes
        // that follow are drawn in plain page units.
        C.ModifyWorldTransform({}, MWT_IDENTITY);
        C.Pen().SetStyle(psSolid);
        C.PolyBezier({{0, 150}, {30, 100}, {60, 200}, {90, 150}});
        // The second list says how many points belong to each polygon: the six points make two
        // triangles. The polyline call below divides its four points into two lines in the same
        // way.
        C.PolyPolygon({{100, 100}, {150, 100}, {125, 140}, {160, 100}, {200, 100}, {180, 140}}, {3, 3});
        C.PolyPolyline({{0, 210}, {50, 210}, {0, 220}, {50, 220}}, {2, 2});
        C.BeginPath();
        C.MoveTo(220, 10);
        C.LineTo(280, 10);
        C.LineTo(250, 60);
        C.CloseFigure();
        C.EndPath();
        C.StrokeAndFillPath();
        TRegion Region;
        Region.Rects = {Rect(200, 100, 260, 160), Rect(260, 120, 300, 140)};
        // The fill below covers the whole page, so the region of two rectangles is what limits it.
        // Selecting a null region afterwards removes that clip again.
        C.SelectClipRgn(&Region);
        C.Brush().SetStyle(bsSolid);
        C.FillRect(Rect(0, 0, 400, 300));
        C.SelectClipRgn(nullptr);
        C.ExcludeClipRect(0, 0, 10, 10);
        // This pixel lies inside the rectangle just excluded, yet its record is expected below:
        // clipping is left to whoever plays the file.
        C.SetPixel(5, 5, clRed);
        C.DrawFocusRect(Rect(300, 200, 350, 250));
        C.SetTextAlign(TA_BASELINE | TA_CENTER);
        C.SetBkMode(OPAQUE);
        TRect Box = Rect(300, 260, 390, 290);
        C.ExtTextOutW(345, 280, ETO_OPAQUE | ETO_CLIPPED, &Box, u"Box", nullptr);
      },
      400, 300);
  std::string Message;
  // The project's own check comes first and stops the test, so that a malformed file is reported
  // with its message and not as a failed conversion.
  ASSERT_TRUE(TEmfReader::Validate(Emf.data(), Emf.size(), &Message)) << Message;
  auto Types = RecordTypes(Emf);
  for (uint32_t T :
       {EMR_ROUNDRECT, EMR_PIE, EMR_CHORD, EMR_ARC, EMR_POLYBEZIER, EMR_POLYPOLYGON, EMR_POLYPOLYLINE, EMR_BEGINPATH,
        EMR_CLOSEFIGURE, EMR_ENDPATH, EMR_STROKEANDFILLPATH, EMR_EXTSELECTCLIPRGN, EMR_EXCLUDECLIPRECT, EMR_SETPIXELV,
        EMR_SETROP2, EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM, EMR_SETTEXTALIGN})
    EXPECT_TRUE(Has(Types, T)) << "record type " << T;
  const auto File = std::filesystem::temp_directory_path() / ("quillamy_all_" + std::to_string(::getpid()) + ".emf");
  TMemoryStream(Emf).SaveToFile(File);
  std::string Cmd = "emf2svg-conv -i '" + File.string() + "' -o '" + File.string() + ".svg' > /dev/null 2>&1";
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  std::filesystem::remove(File);
  std::filesystem::remove(File.string() + ".svg");
}

// Letters whose middle lies outside the page (the reference device), the clip or their own
// clipping rectangle are counted as hidden once counting is on; blanks are no letters. Six
// letters 10 apart on a page 200 x 100, their middles 5, 15, ... 55 right of where they start.
TEST(MetafileCanvas, CountsTheLettersDrawnWhereNoReaderSeesThem) {
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Setup;
    int32_t X, Y;
    const char16_t* Text;
    const TRect* Clip;  // the text's own clipping rectangle
    int64_t Hidden;
  };
  // Leaves room for the middles at 15 and 25 of a text that starts at 10; the other four letters
  // count as hidden.
  const TRect Own{0, 0, 30, 100};
  // Text at 170 has its middles at 175, 185, 195, 205, 215 and 225, so three lie past 200; with
  // blanks third and fifth, only d and f count. Right alignment at 30 starts the 60 wide text at
  // -30, which puts the middles -25, -15 and -5 off the page.
  const TCase Cases[] = {
      {"inside", nullptr, 10, 10, u"abcdef", nullptr, 0},
      {"past the right edge", nullptr, 170, 10, u"abcdef", nullptr, 3},
      {"blanks past the edge", nullptr, 170, 10, u"ab d f", nullptr, 2},
      {"above the top", nullptr, 10, -40, u"abcdef", nullptr, 6},
      {"aligned right of the left edge", [](TCanvas& C) { C.SetTextAlign(TA_RIGHT | TA_TOP); }, 30, 10, u"abcdef",
       nullptr, 3},
      {"clipped", [](TCanvas& C) { C.IntersectClipRect(0, 0, 40, 100); }, 10, 10, u"abcdef", nullptr, 3},
      {"clipped by its own rectangle", nullptr, 10, 10, u"abcdef", &Own, 4},
      {"scaled onto the page",
       [](TCanvas& C) {
         // Halved, the start at 300 lands on 150 and the last middle at 355 on 177.5. The letters
         // are therefore judged by their device position, not by their logical one.
         C.SetGraphicsMode(GM_ADVANCED);
         C.SetWorldTransform({0.5f, 0, 0, 0.5f, 0, 0});
       },
       300, 10, u"abcdef", nullptr, 0},
  };
  // Fixed advances make the positions of the middles independent of the font's real widths.
  const int32_t Dx[] = {10, 10, 10, 10, 10, 10};
  for (const TCase& T : Cases) {
    // A new canvas for each case keeps the clip, the alignment, the transform and the count of one
    // case out of the next.
    TMetafile M;
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, 200, 100));
    C.Font().SetName("Arial");
    C.Font().SetSize(10);
    if (T.Setup) T.Setup(C);
    // The text is drawn once before counting starts and once after. The first drawing must leave
    // the count at 0, and the expected number then comes from the second drawing alone.
    C.ExtTextOutW(T.X, T.Y, T.Clip ? uint32_t{ETO_CLIPPED} : 0u, T.Clip, T.Text, Dx);
    EXPECT_EQ(C.HiddenLetters(), 0) << T.Name << ": counted before counting began";
    C.CountHiddenLetters();
    C.ExtTextOutW(T.X, T.Y, T.Clip ? uint32_t{ETO_CLIPPED} : 0u, T.Clip, T.Text, Dx);
    EXPECT_EQ(C.HiddenLetters(), T.Hidden) << T.Name;
  }
}

}  // namespace
}  // namespace quillamy
