/*
 * Checks the decoders that turn one EMF record into a typed form: text, bitmaps, figures and clip
 * regions. A test builds the record's bytes, TBuilt wraps them as a record, and a Decode function
 * returns the fields to compare. Refusal runs the reader's check and the decoder over the same
 * record and expects equal messages, so a rule changed on one side has to be changed on the other.
 */
#include "platform/graphics/emf_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {
namespace {

// A record of its own, read in place as the reader hands it out.
struct TBuilt {
  std::string Bytes;
  TEmfRecord R;
  // R points into this object's own Bytes, so the record in a copied TBuilt would still look at
  // the source's bytes. The offset 108 is the place right after a header and appears in the
  // refusal messages expected below.
  explicit TBuilt(std::string B) : Bytes(std::move(B)) {
    R.Data = reinterpret_cast<const uint8_t*>(Bytes.data());
    R.Type = ReadLe32(R.Data);
    R.Size = ReadLe32(R.Data + 4);
    R.Offset = 108;
  }
};

// The refusal message of a record, or "" when both the reader's check and the decoder take it.
template <class Decode>
std::string Refusal(const TEmfRecord& R, Decode&& D) {
  // The two calls are caught apart, so a refusal by the first does not hide what the second does.
  // Only EInvalidGraphic counts as a refusal; another exception leaves the function and fails the
  // test.
  std::string Checked, Decoded;
  try {
    CheckEmfRecord(R);
  } catch (const EInvalidGraphic& E) {
    Checked = E.what();
  }
  try {
    D(R);
  } catch (const EInvalidGraphic& E) {
    Decoded = E.what();
  }
  EXPECT_EQ(Checked, Decoded) << "the reader and the decoder disagree";
  return Decoded;
}

// The fixed fields end at offset 76, where the Tail zeros begin; counts and offsets go in as
// given, fitting or not.
std::string Text(uint32_t Type, uint32_t Chars, uint32_t OffString, uint32_t Options, uint32_t OffDx, size_t Tail) {
  TEmfRecordBuilder B(Type);
  B.Rect({1, 2, 3, 4}).U32(GM_COMPATIBLE).F32(0).F32(0).Point({10, 20}).U32(Chars).U32(OffString).U32(Options);
  B.Rect({5, 6, 7, 8}).U32(OffDx);
  B.Zeros(Tail);
  return B.Finish();
}

TEST(EmfRecords, TextGivesItsCharactersAndAdvances) {
  TEmfRecordBuilder B(EMR_EXTTEXTOUTW);
  // The two characters fill 76 to 80 and the advances follow at 80. With ETO_PDY each character
  // has a pair, here (9, -1) and (11, -2), so the second horizontal advance is the third value
  // stored.
  B.Rect({1, 2, 3, 4}).U32(GM_COMPATIBLE).F32(0).F32(0).Point({10, 20}).U32(2).U32(76).U32(ETO_PDY | ETO_OPAQUE);
  B.Rect({5, 6, 7, 8}).U32(80).U16(u'h').U16(u'i').I32(9).I32(-1).I32(11).I32(-2);
  const TBuilt Wide(B.Finish());
  const TEmfText T = DecodeEmfText(Wide.R);
  EXPECT_TRUE(T.Wide);
  EXPECT_EQ(T.Reference, Point(10, 20));
  EXPECT_EQ(T.Rect, Rect(5, 6, 7, 8));
  EXPECT_EQ(T.Options, uint32_t{ETO_PDY | ETO_OPAQUE});
  ASSERT_EQ(T.Count, 2u);
  EXPECT_EQ(T.WideChar(0), u'h');
  EXPECT_EQ(T.WideChar(1), u'i');
  ASSERT_TRUE(T.HasAdvances());
  EXPECT_EQ(T.Advance(1), 11);
  EXPECT_EQ(T.AdvanceY(1), -2);

  // Three one-byte characters in a tail of 4. Their count gives the length of the text, so zero
  // characters are kept and do not end it.
  const TBuilt Narrow(Text(EMR_EXTTEXTOUTA, 3, 76, 0, 0, 4));
  const TEmfText N = DecodeEmfText(Narrow.R);
  EXPECT_FALSE(N.Wide);
  EXPECT_EQ(N.Narrow(), std::string(3, '\0'));
  EXPECT_FALSE(N.HasAdvances());  // offDx 0: the font's own advances serve
}

// Records without a field of their own take it as drawing does.
TEST(EmfRecords, BitmapRecordsGiveOneForm) {
  struct TCase {
    uint32_t Type;
    int32_t CxDest, CyDest, CxSrc, CySrc;
    uint32_t Rop;
  };
  const TCase Cases[] = {
      {EMR_BITBLT, 30, 40, 30, 40, 0x00F00021u},
      {EMR_STRETCHBLT, 30, 40, 7, 8, 0x00F00021u},
      {EMR_SETDIBITSTODEVICE, 5, 6, 5, 6, SRCCOPY},
      {EMR_STRETCHDIBITS, 30, 40, 5, 6, 0x008800C6u},
  };
  // EMR_BITBLT has no source size, so its 30 by 40 serves for both. EMR_SETDIBITSTODEVICE has
  // neither a destination size nor an operation, so it takes the source's 5 by 6 and SRCCOPY. The
  // two stretching records carry both sizes.
  for (const TCase& C : Cases) {
    TEmfRecordBuilder B(C.Type);
    B.Rect({0, 0, 9, 9}).I32(1).I32(2);
    if (C.Type == EMR_BITBLT || C.Type == EMR_STRETCHBLT) {
      B.I32(30).I32(40).U32(0x00F00021u).I32(3).I32(4).XForm({}).U32(0).U32(DIB_RGB_COLORS);
      B.U32(0).U32(0).U32(0).U32(0);  // no source bitmap
      if (C.Type == EMR_STRETCHBLT) B.I32(7).I32(8);
    } else {
      B.I32(3).I32(4).I32(5).I32(6).U32(0).U32(0).U32(0).U32(0).U32(DIB_RGB_COLORS);
      if (C.Type == EMR_STRETCHDIBITS)
        B.U32(0x008800C6u).I32(30).I32(40);
      else
        B.U32(0).U32(6);  // first scan line, scan lines
    }
    const TBuilt Record(B.Finish());
    const TEmfBitmap Map = DecodeEmfBitmap(Record.R);
    EXPECT_EQ(Map.XDest, 1) << C.Type;
    EXPECT_EQ(Map.YSrc, 4) << C.Type;
    EXPECT_EQ(Map.CxDest, C.CxDest) << C.Type;
    EXPECT_EQ(Map.CyDest, C.CyDest) << C.Type;
    EXPECT_EQ(Map.CxSrc, C.CxSrc) << C.Type;
    EXPECT_EQ(Map.CySrc, C.CySrc) << C.Type;
    EXPECT_EQ(Map.Rop, C.Rop) << C.Type;
    EXPECT_EQ(Map.Info.Size, 0u) << C.Type;
  }
}

TEST(EmfRecords, FiguresGiveTheirPointsInBothSizes) {
  // 70000 does not fit in 16 bits, so this needs the long form; in the short one 0xFFFF has to be
  // sign-extended to -1.
  const TBuilt Long(TEmfRecordBuilder(EMR_POLYLINE).Rect({}).U32(2).Point({-70000, 1}).Point({2, 70000}).Finish());
  const TBuilt Short(TEmfRecordBuilder(EMR_POLYLINE16).Rect({}).U32(2).U16(0xFFFF).U16(1).U16(2).U16(3).Finish());
  EXPECT_EQ(DecodeEmfPoly(Long.R).Points.ToVector(), (std::vector<TPoint>{{-70000, 1}, {2, 70000}}));
  EXPECT_EQ(DecodeEmfPoly(Short.R).Points.ToVector(), (std::vector<TPoint>{{-1, 1}, {2, 3}}));

  TEmfRecordBuilder P(EMR_POLYPOLYGON16);
  // Two figures, of one and two points, share one list of three points; Points[2] is the last
  // point of the second figure.
  P.Rect({}).U32(2).U32(3).U32(1).U32(2).U16(1).U16(1).U16(2).U16(2).U16(3).U16(3);
  const TBuilt Poly(P.Finish());
  const TEmfPolyPoly D = DecodeEmfPolyPoly(Poly.R);
  ASSERT_EQ(D.Counts.size(), 2u);
  EXPECT_EQ(D.Counts[1], 2);
  EXPECT_EQ(D.Points[2], Point(3, 3));

  TEmfRecordBuilder G(EMR_EXTSELECTCLIPRGN);
  // The 48 bytes of region data are a 32-byte header, which ends with the bounding rectangle (0,
  // 0, 5, 5), and one rectangle of 16 bytes. The bounds must not turn up in Rects.
  G.U32(48).U32(RGN_AND).U32(32).U32(1).U32(1).U32(16).Rect({0, 0, 5, 5}).Rect({1, 2, 3, 4});
  const TBuilt Clip(G.Finish());
  const TEmfClipRegion C = DecodeEmfClipRegion(Clip.R);
  EXPECT_EQ(C.Mode, uint32_t{RGN_AND});
  ASSERT_EQ(C.Rects.size(), 1u);
  EXPECT_EQ(C.Rects[0], Rect(1, 2, 3, 4));
}

// Whatever the decoder refuses the reader refuses with the same words, so no reader of records
// can take a record another refused.
TEST(EmfRecords, RefusedAsTheReaderRefuses) {
  auto Poly = [](uint32_t Declared) {
    return TEmfRecordBuilder(EMR_POLYGON).Rect({}).U32(Declared).Point({0, 0}).Finish();
  };
  auto Bitmap = [](uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits) {
    TEmfRecordBuilder B(EMR_STRETCHDIBITS);
    B.Rect({}).I32(0).I32(0).I32(0).I32(0).I32(1).I32(1).U32(OffBmi).U32(CbBmi).U32(OffBits).U32(CbBits);
    B.U32(0).U32(SRCCOPY).I32(1).I32(1).Zeros(8);  // 80: four bytes of header, four of bits
    return B.Finish();
  };
  // The record really holds 48 bytes of region data, a header and one rectangle; a Count of 2
  // would need 64.
  auto Region = [](uint32_t Cb, uint32_t Count) {
    return TEmfRecordBuilder(EMR_EXTSELECTCLIPRGN)
        .U32(Cb)
        .U32(RGN_COPY)
        .U32(32)
        .U32(1)
        .U32(Count)
        .U32(0)
        .Zeros(32)
        .Finish();
  };
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Refused;  // "" for a record taken
  };
  // The text with a tail of 12 is 88 bytes long, so two 4-byte advances from 80 fit exactly, while
  // ETO_PDY doubles them and they would end at 96. An offset out of range is taken where its count
  // or size is 0, since there is nothing to read at it.
  const TCase Cases[] = {
      {"points that fit", Poly(1), ""},
      {"a point count past the record", Poly(2), "point count past the record"},
      {"text", Text(EMR_EXTTEXTOUTW, 2, 76, 0, 80, 12), ""},
      {"text past the record", Text(EMR_EXTTEXTOUTW, 3, 76, 0, 0, 4), "text past the record"},
      {"advances past the record", Text(EMR_EXTTEXTOUTW, 2, 76, ETO_PDY, 80, 12), "advances past the record"},
      {"no characters at an offset past the record", Text(EMR_EXTTEXTOUTW, 0, 4000, ETO_OPAQUE, 4000, 0), ""},
      {"text record shorter than its fields", TEmfRecordBuilder(EMR_EXTTEXTOUTA).Zeros(40).Finish(),
       "record too short"},
      {"a bitmap", Bitmap(80, 4, 84, 4), ""},
      {"no bits at an offset past the record", Bitmap(80, 4, 9000, 0), ""},
      {"bitmap header past the record", Bitmap(80, 400, 84, 4), "bitmap header past the record"},
      {"bitmap bits past the record", Bitmap(80, 4, 84, 400), "bitmap bits past the record"},
      {"a region", Region(48, 1), ""},
      {"region rectangles past its data", Region(48, 2), "region rectangle count past the data"},
      {"region data past the record", Region(4000, 1), "region data past the record"},
  };
  for (const TCase& C : Cases) {
    const TBuilt Record(C.Bytes);
    // The casts to void give the branches one return type, which the lambda needs. Both text
    // record types go to the default branch.
    const std::string Message = Refusal(Record.R, [](const TEmfRecord& R) {
      switch (R.Type) {
        case EMR_POLYGON:
          return (void)DecodeEmfPoly(R);
        case EMR_EXTSELECTCLIPRGN:
          return (void)DecodeEmfClipRegion(R);
        case EMR_STRETCHDIBITS:
          return (void)DecodeEmfBitmap(R);
        default:
          return (void)DecodeEmfText(R);
      }
    });
    if (*C.Refused == '\0') {
      EXPECT_EQ(Message, "") << C.Name;
    } else {
      EXPECT_EQ(Message, std::string("Invalid metafile: ") + C.Refused + " in record " + std::to_string(Record.R.Type) +
                             " at offset 108")
          << C.Name;
    }
  }
}

TEST(EmfRecords, EmptyBlocksAndCountsPointAtNothing) {
  // The offsets of 4000 lie outside this 76-byte record, so with no characters they must give null
  // and empty results, not pointers.
  const TBuilt Record(Text(EMR_EXTTEXTOUTW, 0, 4000, 0, 4000, 0));
  const TEmfText T = DecodeEmfText(Record.R);
  EXPECT_EQ(T.Chars, nullptr);
  EXPECT_FALSE(T.HasAdvances());
  EXPECT_EQ(T.Narrow(), "");
  EXPECT_EQ(TEmfBlock{}.ToString(), "");
}

}  // namespace
}  // namespace quillamy
