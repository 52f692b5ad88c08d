/*
 * Builds small EMF files, sound and damaged, and checks that the reader takes the first and
 * refuses the second, and that the writer gives the same bytes by either of its routes. The
 * helpers make single records, and FileWith puts them between a header and an EOF record for
 * TEmfReader::Validate and Enumerate. The writer tests depend on an order of calls: a builder
 * opens on the writer's stream, Add closes the record, and Finish hands the bytes out and empties
 * the writer.
 */
#include "platform/graphics/emf_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/emf_writer.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

// A writer without records gives 128 bytes, this header and a 20-byte EOF. The totals in the
// header still describe that empty file, so files built on it pass only because validation does
// not compare them with the real content.
std::string Header() {
  TEmfWriter W;
  std::string Emf = W.Finish({0, 0, 9, 9}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26});
  return Emf.substr(0, 108);  // the header alone
}

std::string Eof() {
  TEmfRecordBuilder B(EMR_EOF);
  B.U32(0).U32(16).U32(20);
  return B.Finish();
}

// A file of the header, the given record bytes and EOF.
std::string FileWith(const std::string& Body) { return Header() + Body + Eof(); }

// A type or size field as it stands in the file, lowest byte first, for sizes the builder would
// not write: Le(10) is 0A 00 00 00.
std::string Le(uint32_t V) {
  std::string S(4, '\0');
  for (int I = 0; I < 4; ++I) S[I] = static_cast<char>((V >> (8 * I)) & 0xFF);
  return S;
}

// The count stands at offset 24 and the 8-byte points start at 28. The record's size follows
// RealPoints alone: Polyline(3, 2) is 44 bytes long but claims points up to 52.
std::string Polyline(uint32_t DeclaredPoints, uint32_t RealPoints) {
  TEmfRecordBuilder B(EMR_POLYLINE);
  B.Rect({0, 0, 1, 1}).U32(DeclaredPoints);
  for (uint32_t I = 0; I < RealPoints; ++I) B.Point({1, 1});
  return B.Finish();
}

// The fixed fields end at offset 76, where the Tail zeros begin. Two characters at 76 and two
// advances at 80 need a tail of 12.
std::string TextRecord(uint32_t Chars, uint32_t OffString, uint32_t OffDx, size_t Tail) {
  TEmfRecordBuilder B(EMR_EXTTEXTOUTW);
  B.Rect({0, 0, 1, 1}).U32(1).F32(0).F32(0).Point({0, 0}).U32(Chars).U32(OffString).U32(0).Rect({}).U32(OffDx);
  B.Zeros(Tail);
  return B.Finish();
}

// The fixed fields end at offset 80; the 44 zeros leave room for a 40-byte bitmap header there and
// 4 bytes of bits at 120.
std::string StretchDib(uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits) {
  TEmfRecordBuilder B(EMR_STRETCHDIBITS);
  B.Rect({0, 0, 1, 1}).Point({0, 0}).I32(0).I32(0).I32(1).I32(1).U32(OffBmi).U32(CbBmi).U32(OffBits).U32(CbBits);
  B.U32(0).U32(0x00CC0020).I32(1).I32(1).Zeros(44);
  return B.Finish();
}

// Counts are written as given, from offset 32, so Polys can claim more entries than follow and the
// entries need not add up to Points.
std::string PolyPolygon(uint32_t Polys, uint32_t Points, std::vector<uint32_t> Counts) {
  TEmfRecordBuilder B(EMR_POLYPOLYGON);
  B.Rect({0, 0, 1, 1}).U32(Polys).U32(Points);
  for (uint32_t C : Counts) B.U32(C);
  for (uint32_t I = 0; I < Points; ++I) B.Point({0, 0});
  return B.Finish();
}

struct THostileCase {
  const char* Name;
  std::string Bytes;
};

TEST(EmfReader, HostileInputsEndWithAnError) {
  const std::string Good = FileWith(Polyline(2, 2));
  std::string SizeZero = FileWith(Le(EMR_SAVEDC) + Le(0));
  std::string SizeOdd = FileWith(Le(EMR_SAVEDC) + Le(10) + "xx");
  std::string PastEnd = Header() + Le(EMR_SAVEDC) + Le(4096);
  std::string Truncated = Header() + Le(EMR_SAVEDC);
  std::string BadSignature = FileWith("");
  BadSignature[40] = 'X';
  std::string HeaderPastEnd = FileWith("");
  HeaderPastEnd[4] = '\x7f';
  HeaderPastEnd[5] = '\x7f';
  std::string DescriptionPastHeader = FileWith("");
  DescriptionPastHeader[60] = 10;   // nDescription
  DescriptionPastHeader[64] = 100;  // offDescription: 20 bytes from 100 run past the 108-byte header
  // Several values would wrap to something small in 32-bit arithmetic and then seem to fit:
  // 0x40000000 points of 8 bytes give 0, 0x7FFFFFFF characters of 2 bytes from offset 76 end at
  // 74, and a 40-byte bitmap header at 0xFFFFFFF0 ends at 24.
  const THostileCase Cases[] = {
      {"description past the header", DescriptionPastHeader},
      {"nSize 0", SizeZero},
      {"nSize not a multiple of four", SizeOdd},
      {"record past the end", PastEnd},
      {"truncated record header", Truncated},
      {"no EOF record", Header() + Polyline(2, 2)},
      {"point count past the record", FileWith(Polyline(0x40000000, 2))},
      {"point count just past the record", FileWith(Polyline(3, 2))},
      {"polygon counts past the record", FileWith(PolyPolygon(0x3FFFFFFF, 2, {2}))},
      {"polygon counts that do not add up", FileWith(PolyPolygon(2, 3, {1, 1}))},
      {"text offset past the record", FileWith(TextRecord(2, 4000, 0, 8))},
      {"text count past the record", FileWith(TextRecord(0x7FFFFFFF, 76, 80, 8))},
      {"advances past the record", FileWith(TextRecord(2, 76, 80, 4))},
      {"bitmap header offset past the record", FileWith(StretchDib(0xFFFFFFF0, 40, 80, 4))},
      {"bitmap bits past the record", FileWith(StretchDib(80, 40, 120, 0x10000))},
      {"record shorter than its fields", FileWith(Le(EMR_EXTTEXTOUTW) + Le(16) + Le(0) + Le(0))},
      {"bad signature", BadSignature},
      {"header size past the end", HeaderPastEnd},
      {"too short for a header", std::string(40, '\0')},
  };
  std::string Message;
  ASSERT_TRUE(TEmfReader::Validate(Good.data(), Good.size(), &Message)) << Message;
  for (const auto& C : Cases) {
    Message.clear();
    EXPECT_FALSE(TEmfReader::Validate(C.Bytes.data(), C.Bytes.size(), &Message)) << C.Name;
    if (std::string(C.Name) == "no EOF record") continue;  // the records themselves are sound
    EXPECT_NE(Message.find("Invalid metafile"), std::string::npos) << C.Name;
    // Enumeration stops with the error, never loops.
    int Seen = 0;
    // A record of size 0 would leave the walk at the same offset. After 1000 calls the callback
    // stops it without an exception, so such a loop fails the test instead of hanging it.
    EXPECT_THROW(
        TEmfReader::Enumerate(C.Bytes.data(), C.Bytes.size(), [&Seen](const TEmfRecord&) { return ++Seen < 1000; }),
        EInvalidGraphic)
        << C.Name;
  }
}

TEST(EmfReader, FieldReadsAreChecked) {
  std::string Emf = FileWith(Polyline(1, 1));
  auto Records = ReadRecords(Emf);
  ASSERT_EQ(Records.size(), 3u);
  const TEmfRecord& P = Records[1];
  EXPECT_EQ(P.UInt(24), 1u);
  EXPECT_EQ(P.PointL(28), Point(1, 1));
  // The record is 36 bytes, so 4 bytes from 34 would end at 38. The next two reads test the check
  // itself with sums that wrap: 30 + 0xFFFFFFFF gives 29 in 32 bits, and SIZE_MAX - 1 + 4 gives 2.
  EXPECT_THROW(P.UInt(P.Size - 2), EInvalidGraphic);
  EXPECT_THROW(P.Bytes(30, 0xFFFFFFFF), EInvalidGraphic);
  EXPECT_THROW(P.UInt(SIZE_MAX - 1), EInvalidGraphic);
  EXPECT_TRUE(P.Fits(28, 1, 8));
  EXPECT_FALSE(P.Fits(28, 2, 8));
}

// A font's face name ends at its first zero unit, at the field's 31 units, or (with an error)
// where the record ends first; units are little-endian.
TEST(EmfReader, FontNamesEndAtAZeroTheFieldOrTheRecord) {
  struct TCase {
    const char* Name;
    std::u16string Units;  // what the name field holds (zeros after)
    // Less than 64 means that the record ends inside the name field; 8 leaves room for four units.
    size_t FieldBytes;     // of the name field inside the record
    std::u16string Expected;
    bool Throws;
  };
  const std::u16string Long(40, u'W');
  const TCase Cases[] = {
      {"plain", u"Liberation Sans", 64, u"Liberation Sans", false},
      {"beyond Latin-1", u"\u00c9t\u4e2d\u0416", 64, u"\u00c9t\u4e2d\u0416", false},
      {"no zero in the field", Long.substr(0, 32), 64, Long.substr(0, 31), false},
      {"empty", u"", 64, u"", false},
      {"zero inside a cut field", u"Ab", 8, u"Ab", false},
      {"cut before a zero", u"Abcdef", 8, u"", true},
  };
  for (const TCase& C : Cases) {
    std::string Bytes(28, '\0');
    Bytes[0] = static_cast<char>(0xF4);  // lfHeight -12
    for (int I = 1; I < 4; ++I) Bytes[I] = static_cast<char>(0xFF);
    // The low byte goes first: U+4E2D is stored as 2D 4E. In 8 bytes "Ab" still has a zero after
    // it, while "Abcdef" is cut to "Abcd" and has none.
    for (size_t K = 0; K * 2 < C.FieldBytes; ++K) {
      const char16_t U = K < C.Units.size() ? C.Units[K] : u'\0';
      Bytes += static_cast<char>(U & 0xFF);
      Bytes += static_cast<char>(U >> 8);
    }
    // Set up by hand without the type and size bytes, so the font structure starts at offset 0.
    // The record points into Bytes, which must outlive it.
    TEmfRecord R;
    R.Type = EMR_EXTCREATEFONTINDIRECTW;
    R.Data = reinterpret_cast<const uint8_t*>(Bytes.data());
    R.Size = static_cast<uint32_t>(Bytes.size());
    if (C.Throws) {
      EXPECT_THROW(R.LogFontW(0), EInvalidGraphic) << C.Name;
      continue;
    }
    const TLogFont F = R.LogFontW(0);
    EXPECT_EQ(F.lfHeight, -12) << C.Name;
    EXPECT_EQ(F.lfFaceName, C.Expected) << C.Name;
  }
}

TEST(EmfReader, EnumerationStopsAtEofAndWhenAsked) {
  std::string Emf = FileWith(Polyline(1, 1)) + "trailing bytes after EOF";
  EXPECT_EQ(RecordTypes(Emf), (std::vector<uint32_t>{EMR_HEADER, EMR_POLYLINE, EMR_EOF}));
  int Seen = 0;
  // The callback returns false at the second of three records, so the third is not visited.
  TEmfReader::Enumerate(Emf.data(), Emf.size(), [&Seen](const TEmfRecord&) { return ++Seen < 2; });
  EXPECT_EQ(Seen, 2);
}

// Records written straight onto the writer's stream give the bytes of records built on
// their own, header and padding included.
TEST(EmfWriter, RecordsInPlaceMatchRecordsOfTheirOwn) {
  // The fields make 23 bytes, 31 with the type and size, so each record needs one byte of padding
  // to reach a multiple of four.
  auto Fill = [](TEmfRecordBuilder& B) { B.Rect({1, 2, 3, 4}).U32(3).U16(7).U8(1); };
  TEmfWriter Direct, Apart;
  for (int I = 0; I < 3; ++I) {
    TEmfRecordBuilder A(Direct, EMR_GDICOMMENT);
    Fill(A);
    Direct.Add(A);
    TEmfRecordBuilder B(EMR_GDICOMMENT);
    Fill(B);
    Apart.AddRaw(B.Finish());
  }
  const std::string D = Direct.Finish({0, 0, 9, 9}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26});
  EXPECT_EQ(D, Apart.Finish({0, 0, 9, 9}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26}));
  EXPECT_TRUE(TEmfReader::Validate(D.data(), D.size()));
  TEmfReader R(D.data(), D.size());
  EXPECT_EQ(R.Header().Bytes, D.size());
  EXPECT_EQ(R.Header().Records, 5u);
  // The writer starts over empty after handing its bytes out.
  EXPECT_EQ(Direct.RecordCount(), 0u);
  EXPECT_EQ(Direct.Finish({0, 0, -1, -1}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26}).size(), 128u);
}

// A record left unfinished (its drawing failed) leaves nothing behind; a second record
// cannot start on a stream while one is open there, since their bytes would interleave.
TEST(EmfWriter, UnfinishedRecordsLeaveNothing) {
  TEmfWriter W;
  {
    TEmfRecordBuilder Open(W, EMR_LINETO);
    Open.Point({5, 5});
    EXPECT_THROW(TEmfRecordBuilder(W, EMR_MOVETOEX), std::logic_error);
    TEmfRecordBuilder Apart(EMR_MOVETOEX);
    Apart.Point({1, 1});
    // A record with memory of its own can be built at any time, but not added while Open holds the
    // stream.
    EXPECT_THROW(W.Add(Apart), std::logic_error);
  }
  TEmfRecordBuilder Line(W, EMR_LINETO);
  Line.Point({7, 7});
  W.Add(Line);
  const std::string Emf = W.Finish({0, 0, 9, 9}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26});
  ASSERT_TRUE(TEmfReader::Validate(Emf.data(), Emf.size()));
  std::vector<std::pair<uint32_t, int32_t>> Seen;
  TEmfReader::Enumerate(Emf.data(), Emf.size(), [&](const TEmfRecord& R) {
    // Offset 8 is the first field after type and size, here the point's x; 7 shows that the
    // abandoned record with 5 is gone.
    Seen.emplace_back(R.Type, R.Type == EMR_LINETO ? R.Int(8) : 0);
    return true;
  });
  EXPECT_EQ(Seen, (std::vector<std::pair<uint32_t, int32_t>>{{EMR_HEADER, 0}, {EMR_LINETO, 7}, {EMR_EOF, 0}}));
}

// A page's memory serves the next page: what it held before is gone, and a writer that has
// recorded something keeps its own stream.
TEST(EmfWriter, ReusedMemoryGivesTheSameFile) {
  auto Record = [](TEmfWriter& W) {
    TEmfRecordBuilder B(W, EMR_LINETO);
    B.Point({3, 4});
    W.Add(B);
  };
  auto Finish = [](TEmfWriter& W) { return W.Finish({0, 0, 9, 9}, {0, 0, 99, 99}, 1, {100, 100}, {26, 26}); };
  TEmfWriter Fresh;
  Record(Fresh);
  const std::string Expected = Finish(Fresh);

  // Far more than the 144 bytes of the file to come, so the string need not grow and the file can
  // come back in the same memory, as the pointer check below expects.
  std::string Old(4096, 'x');
  const char* Memory = Old.data();
  TEmfWriter Reused;
  Reused.Reuse(std::move(Old));
  Record(Reused);
  std::string Emf = Finish(Reused);
  EXPECT_EQ(Emf, Expected);
  EXPECT_EQ(Emf.data(), Memory);

  // Unused memory goes back out whole; a writer with records keeps its stream.
  TEmfWriter Unused;
  Unused.Reuse(std::move(Emf));
  EXPECT_GE(Unused.TakeUnused().capacity(), 4096u);
  TEmfWriter Busy;
  Record(Busy);
  // With a record in it the writer gives nothing away, and it ignores the memory offered on the
  // next line: no 'y' may reach the file.
  EXPECT_TRUE(Busy.TakeUnused().empty());
  Busy.Reuse(std::string(4096, 'y'));
  EXPECT_EQ(Finish(Busy), Expected);
}

}  // namespace
}  // namespace quillamy
