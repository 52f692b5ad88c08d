/*
 * Turns the raw bytes of one metafile record into typed values, refusing the record when a count
 * or offset leads outside it. Each decoder first calls NeedFixedPart, which compares the size with
 * the minimum for the type, and then checks the variable parts with Fits or Block before making a
 * view of them. The views do no checking of their own when indexed, so these tests are what keeps
 * later reads inside the record. CheckEmfRecord picks the decoder by type and drops its result,
 * which makes checking and decoding the same code. No state is kept between calls.
 */
#include "platform/graphics/emf_records.h"

#include "platform/graphics/gdi_consts.h"

namespace quillamy {

namespace {

// Smallest valid size of each record type this program reads (8: no fixed part known).
uint32_t MinimumSize(uint32_t Type) {
  // A type that falls to the default is promised only its type and size fields, so its decoder has
  // to test for more itself, as CheckPalette and DecodeEmfComment do. Raising a number here
  // refuses files; lowering one can break the unchecked Fixed reads.
  switch (Type) {
    case EMR_HEADER:
      return 88;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      // Type and size take 8 bytes, the bounds 16 and the point count 4; the points start right
      // after, at 28.
      return 28;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
      // One more count than the simple forms: figures at 24, points at 28.
      return 32;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_OFFSETCLIPRGN:
      return 16;
    case EMR_EOF:
      return 20;
    case EMR_SETPIXELV:
      return 20;
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SELECTCLIPPATH:
    case EMR_SELECTPALETTE:
      return 12;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
      return 24;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
      return 24;
    case EMR_SETWORLDTRANSFORM:
      return 32;
    case EMR_MODIFYWORLDTRANSFORM:
      return 36;
    case EMR_CREATEPEN:
      return 28;
    case EMR_CREATEBRUSHINDIRECT:
      return 24;
    case EMR_ANGLEARC:
      return 28;
    case EMR_ROUNDRECT:
      return 32;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
      return 40;
    case EMR_EXTSELECTCLIPRGN:
      return 16;
    case EMR_BITBLT:
      // The last field is the size of the bits at 96. STRETCHBLT adds the source's width and
      // height at 100 and 104, hence 108.
      return 100;
    case EMR_STRETCHBLT:
      return 108;
    case EMR_SETDIBITSTODEVICE:
      return 76;
    case EMR_STRETCHDIBITS:
      return 80;
    case EMR_EXTCREATEFONTINDIRECTW:
      return 104;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      return 76;
    case EMR_EXTCREATEPEN:
      return 52;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      return 32;
    case EMR_CREATEPALETTE:
      return 16;
    case EMR_SMALLTEXTOUT:
      return 36;
    default:
      return 8;
  }
}

// Every decoder first: a record shorter than the fixed part of its type is refused.
void NeedFixedPart(const TEmfRecord& R) {
  if (R.Size < MinimumSize(R.Type)) RefuseEmfRecord(R, "record too short");
}

// Fields inside the fixed part of a record that NeedFixedPart took, read in place: the text
// records, most of a page's, are decoded twice (checked, then drawn).
uint32_t FixedUInt(const TEmfRecord& R, size_t Off) { return ReadLe32(R.Data + Off); }
// Nothing is checked here: Off + 4 must not exceed the size already established. The last field
// DecodeEmfText reads this way is at 72 and ends exactly at 76.
int32_t FixedInt(const TEmfRecord& R, size_t Off) { return static_cast<int32_t>(ReadLe32(R.Data + Off)); }
TRect FixedRect(const TEmfRecord& R, size_t Off) {
  return {FixedInt(R, Off), FixedInt(R, Off + 4), FixedInt(R, Off + 8), FixedInt(R, Off + 12)};
}

// The block at the offset and size read at OffAt: inside the record unless it is empty.
TEmfBlock Block(const TEmfRecord& R, size_t OffAt, const char* What) {
  const uint32_t Off = R.UInt(OffAt), Size = R.UInt(OffAt + 4);
  // Tested before the offset is looked at, so an empty block with a stray offset does not refuse
  // the record; the caller gets null Data.
  if (Size == 0) return {};
  if (!R.Fits(Off, Size)) RefuseEmfRecord(R, What);
  return {R.Data + Off, Size};
}

// Decides between 4 and 8 bytes a point in both the size checks and the views, so a 16-bit type
// left out here would be measured and read as 32-bit pairs.
bool ShortPoints(uint32_t Type) {
  return Type == EMR_POLYBEZIER16 || Type == EMR_POLYGON16 || Type == EMR_POLYLINE16 || Type == EMR_POLYBEZIERTO16 ||
         Type == EMR_POLYLINETO16 || Type == EMR_POLYPOLYLINE16 || Type == EMR_POLYPOLYGON16 || Type == EMR_POLYDRAW16;
}

// The records only checked, never drawn: their counts inside the record.
void CheckSmallText(const TEmfRecord& R) {
  const uint64_t N = R.UInt(16);
  const uint32_t Options = R.UInt(20);
  const uint64_t Off = 36 + ((Options & 0x100) ? 0 : 16);  // ETO_NO_RECT leaves out the rectangle
  // With neither option set the text starts at 52 in 2-byte units, so a 60-byte record holds at
  // most (60 - 52) / 2 = 4 of them.
  if (!R.Fits(Off, N, (Options & 0x200) ? 1 : 2)) RefuseEmfRecord(R, "text past the record");
}

// CREATEPALETTE has a 16-bit count at 14 and its 4-byte entries from 16; SETPALETTEENTRIES has a
// 32-bit count at 16 and entries from 20. MinimumSize gives the second only 8, so its fixed part
// is tested here before the count is read.
void CheckPalette(const TEmfRecord& R) {
  if (R.Type == EMR_CREATEPALETTE) {
    if (!R.Fits(16, R.UShort(14), 4)) RefuseEmfRecord(R, "palette entries past the record");
  } else if (R.Size < 20 || !R.Fits(20, R.UInt(16), 4)) {
    RefuseEmfRecord(R, "palette entries past the record");
  }
}

}  // namespace

// Goes by the type alone and says nothing about the record's size: the index at offset 8 still
// needs a checked read.
bool EmfHasObjectIndex(uint32_t Type) {
  switch (Type) {
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEPALETTE:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETPALETTEENTRIES:
    case EMR_RESIZEPALETTE:
      return true;
    default:
      return false;
  }
}

// The ranges rely on the numeric order of the EMR_* values. EXTSELECTCLIPRGN (75) falls between
// two of them and stays out, because its field at 8 is a data size; the font record (82) likewise
// separates the bitmap range from the text records. Boxes in logical units, such as RECTANGLE's,
// are not bounds.
bool EmfHasBounds(uint32_t Type) {
  return (Type >= EMR_POLYBEZIER && Type <= EMR_POLYPOLYGON) || (Type >= EMR_POLYBEZIER16 && Type <= EMR_POLYDRAW16) ||
         Type == EMR_POLYDRAW || (Type >= EMR_FILLPATH && Type <= EMR_STROKEPATH) ||
         (Type >= EMR_FILLRGN && Type <= EMR_PAINTRGN) || (Type >= EMR_BITBLT && Type <= EMR_STRETCHDIBITS) ||
         Type == EMR_EXTTEXTOUTA || Type == EMR_EXTTEXTOUTW || Type == EMR_POLYTEXTOUTA || Type == EMR_POLYTEXTOUTW ||
         Type == EMR_ALPHABLEND || Type == EMR_TRANSPARENTBLT || Type == EMR_GRADIENTFILL;
}

// The copy no longer depends on the record's bytes, unlike the view it is made from.
std::vector<TPoint> TEmfPoints::ToVector() const {
  std::vector<TPoint> P;
  P.reserve(Count_);
  for (uint32_t I = 0; I < Count_; ++I) P.push_back((*this)[I]);
  return P;
}

uint32_t DecodeEmfValue(const TEmfRecord& R) {
  NeedFixedPart(R);
  // A type with a minimum of only 8 is still covered, since UInt checks the field again.
  return R.UInt(8);
}

TPoint DecodeEmfPoint(const TEmfRecord& R) {
  NeedFixedPart(R);
  return R.PointL(8);
}

TSize DecodeEmfExtent(const TEmfRecord& R) {
  NeedFixedPart(R);
  return R.SizeL(8);
}

TRect DecodeEmfBox(const TEmfRecord& R) {
  NeedFixedPart(R);
  return R.RectL(8);
}

TEmfScale DecodeEmfScale(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.Int(8), R.Int(12), R.Int(16), R.Int(20)};
}

TEmfTransform DecodeEmfTransform(const TEmfRecord& R) {
  NeedFixedPart(R);
  TEmfTransform T;
  T.XForm = {R.Float(8), R.Float(12), R.Float(16), R.Float(20), R.Float(24), R.Float(28)};
  // SETWORLDTRANSFORM may end at 32, where this field would begin, so it is read only for the
  // other type.
  if (R.Type == EMR_MODIFYWORLDTRANSFORM) T.Mode = R.UInt(32);
  return T;
}

TEmfPen DecodeEmfPen(const TEmfRecord& R) {
  NeedFixedPart(R);
  TEmfPen P;
  P.Index = R.UInt(8);
  if (R.Type == EMR_EXTCREATEPEN) {
    // The brush's bitmap and the style entries (neither is drawn) lie inside the record too.
    Block(R, 12, "bitmap header past the record");
    // Block is called here for its refusal alone; the result is dropped.
    Block(R, 20, "bitmap bits past the record");
    // The entries are 4 bytes each from 52 on: a 60-byte record may claim 2, not 3.
    if (!R.Fits(52, R.UInt(48), 4)) RefuseEmfRecord(R, "style entries past the record");
    P.Style = R.UInt(28);
    P.Width = R.Int(32);
    P.Color = R.UInt(40);
  } else {
    P.Style = R.UInt(12);
    // The width is stored as a pair; the second half, at 20, is not taken.
    P.Width = R.Int(16);
    P.Color = R.UInt(24);
  }
  return P;
}

TEmfBrush DecodeEmfBrush(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.UInt(8), R.UInt(12), R.UInt(16), R.UInt(20)};
}

TEmfFont DecodeEmfFont(const TEmfRecord& R) {
  NeedFixedPart(R);
  // The minimum of 104 bytes covers the whole LOGFONT with its full name field.
  return {R.UInt(8), R.LogFontW(12)};
}

TEmfPatternBrush DecodeEmfPatternBrush(const TEmfRecord& R) {
  NeedFixedPart(R);
  TEmfPatternBrush B;
  B.Index = R.UInt(8);
  B.Usage = R.UInt(12);
  // Offset and size pairs lie at 16 and 24. Either block may be empty, so a user of the brush has
  // to look at Size before Data.
  B.Info = Block(R, 16, "bitmap header past the record");
  B.Bits = Block(R, 24, "bitmap bits past the record");
  return B;
}

TEmfPoly DecodeEmfPoly(const TEmfRecord& R) {
  NeedFixedPart(R);
  const bool Short = ShortPoints(R.Type);
  const uint32_t N = R.UInt(24);
  // In a 44-byte record the 16 bytes after the count hold 4 short points or 2 long ones. Fits
  // divides the space instead of multiplying the count, so a huge N cannot wrap round and pass.
  if (!R.Fits(28, N, Short ? 4 : 8)) RefuseEmfRecord(R, "point count past the record");
  return {R.RectL(8), TEmfPoints(R.Data + 28, N, Short)};
}

TEmfPolyPoly DecodeEmfPolyPoly(const TEmfRecord& R) {
  NeedFixedPart(R);
  const bool Short = ShortPoints(R.Type);
  const uint32_t Polys = R.UInt(24), Points = R.UInt(28);
  if (!R.Fits(32, Polys, 4)) RefuseEmfRecord(R, "polygon count past the record");
  // Worked out in 64 bits after the count array has been found to fit; 2 figures put the points at
  // 32 + 8 = 40.
  const uint64_t PointsAt = 32 + uint64_t{Polys} * 4;
  if (!R.Fits(PointsAt, Points, Short ? 4 : 8)) RefuseEmfRecord(R, "point count past the record");
  const TEmfInts Counts(R.Data + 32, Polys);
  uint64_t Sum = 0;
  // The counts are summed as unsigned values in 64 bits. In 32 bits, two counts of 0x80000000
  // would add up to 0 and match an empty point list; here a negative count becomes at least
  // 2147483648, more than the points that can fit.
  for (uint32_t I = 0; I < Polys; ++I) Sum += static_cast<uint32_t>(Counts[I]);
  // A reader that steps through the figures by their counts depends on this to end exactly at the
  // last point.
  if (Sum != Points) RefuseEmfRecord(R, "polygon counts do not add up");
  return {R.RectL(8), Counts, TEmfPoints(R.Data + PointsAt, Points, Short)};
}

TEmfPolyDraw DecodeEmfPolyDraw(const TEmfRecord& R) {
  NeedFixedPart(R);
  const bool Short = ShortPoints(R.Type);
  const uint32_t N = R.UInt(24);
  // One type byte goes with each point, so a point costs 4 + 1 or 8 + 1 bytes.
  if (!R.Fits(28, N, Short ? 5 : 9)) RefuseEmfRecord(R, "point count past the record");
  // The types follow the last point: with 3 short points these occupy 28 to 39 and the types 40 to
  // 42. The type values themselves are not checked.
  return {R.RectL(8), TEmfPoints(R.Data + 28, N, Short), R.Data + 28 + size_t{N} * (Short ? 4 : 8)};
}

TEmfRoundRect DecodeEmfRoundRect(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.RectL(8), R.SizeL(24)};
}

TEmfArc DecodeEmfArc(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.RectL(8), R.PointL(24), R.PointL(32)};
}

TEmfAngleArc DecodeEmfAngleArc(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.PointL(8), R.UInt(16), R.Float(20), R.Float(24)};
}

TEmfPixel DecodeEmfPixel(const TEmfRecord& R) {
  NeedFixedPart(R);
  return {R.PointL(8), R.UInt(16)};
}

TEmfClipRegion DecodeEmfClipRegion(const TEmfRecord& R) {
  NeedFixedPart(R);
  TEmfClipRegion C;
  C.DataSize = R.UInt(8);
  C.Mode = R.UInt(12);
  // Bound and Rects stay empty here, so callers must look at DataSize to tell a reset from a
  // region without rectangles.
  if (C.DataSize == 0) return C;
  if (!R.Fits(16, C.DataSize)) RefuseEmfRecord(R, "region data past the record");
  // The region's own header is 32 bytes from offset 16. This must come before the count at 24 is
  // used, as the unsigned DataSize - 32 below would otherwise wrap to a huge number.
  if (C.DataSize < 32) RefuseEmfRecord(R, "region data too short");
  const uint32_t N = R.UInt(24);
  // The count is held against the region data, not the whole record: a DataSize of 64 leaves room
  // for (64 - 32) / 16 = 2 rectangles, even if more bytes follow.
  if (N > (C.DataSize - 32) / EmfRegionRectSize) RefuseEmfRecord(R, "region rectangle count past the data");
  C.Bound = R.RectL(EmfRegionBoundAt);
  C.Rects = TEmfRects(R.Data + EmfRegionRectsAt, N);
  return C;
}

TEmfText DecodeEmfText(const TEmfRecord& R) {
  NeedFixedPart(R);
  if (R.Size < 76) RefuseEmfRecord(R, "record too short");  // not a text record: its fields are not there
  TEmfText T;
  // From here the unchecked reads are allowed, because 76 bytes are known to be present.
  T.Bounds = FixedRect(R, 8);
  T.Reference = {FixedInt(R, 36), FixedInt(R, 40)};
  T.Count = FixedUInt(R, 44);
  const uint32_t OffString = FixedUInt(R, 48), OffDx = FixedUInt(R, 72);
  T.Options = FixedUInt(R, 52);
  T.Rect = FixedRect(R, 56);
  T.Wide = R.Type == EMR_EXTTEXTOUTW;
  // With ETO_PDY each character has a horizontal and a vertical advance, so 3 characters need 24
  // bytes instead of 12.
  T.DxStep = (T.Options & ETO_PDY) ? 8 : 4;
  // With no characters both offsets are ignored, whatever they hold, and Chars and Dx stay null.
  if (T.Count) {
    if (!R.Fits(OffString, T.Count, T.Wide ? 2 : 1)) RefuseEmfRecord(R, "text past the record");
    T.Chars = R.Data + OffString;
    // A record without advances has offDx 0; otherwise they must lie inside it.
    if (OffDx) {
      if (!R.Fits(OffDx, T.Count, T.DxStep)) RefuseEmfRecord(R, "advances past the record");
      T.Dx = R.Data + OffDx;
    }
  }
  return T;
}

TEmfBitmap DecodeEmfBitmap(const TEmfRecord& R) {
  NeedFixedPart(R);
  TEmfBitmap B;
  B.Bounds = R.RectL(8);
  B.XDest = R.Int(24);
  B.YDest = R.Int(28);
  // The two layouts agree only up to offset 31. Any type other than BITBLT and STRETCHBLT takes
  // the default branch, so callers must pass just the four types that CheckEmfRecord sends here.
  switch (R.Type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
      B.CxDest = R.Int(32);
      B.CyDest = R.Int(36);
      B.Rop = R.UInt(40);
      B.XSrc = R.Int(44);
      B.YSrc = R.Int(48);
      B.Usage = R.UInt(80);
      // A blit without a source bitmap passes with empty blocks; drawing code has to test their
      // Size.
      B.Info = Block(R, 84, "bitmap header past the record");
      B.Bits = Block(R, 92, "bitmap bits past the record");
      // BITBLT may end at 100, so these two fields are read only when the type has them.
      B.CxSrc = R.Type == EMR_STRETCHBLT ? R.Int(100) : B.CxDest;
      B.CySrc = R.Type == EMR_STRETCHBLT ? R.Int(104) : B.CyDest;
      break;
    default:  // SETDIBITSTODEVICE, STRETCHDIBITS
      B.XSrc = R.Int(32);
      B.YSrc = R.Int(36);
      B.CxSrc = R.Int(40);
      B.CySrc = R.Int(44);
      B.Info = Block(R, 48, "bitmap header past the record");
      B.Bits = Block(R, 56, "bitmap bits past the record");
      B.Usage = R.UInt(64);
      // Offsets 68 to 76 mean something else in SETDIBITSTODEVICE, so they are not read for it and
      // the values come from the source fields instead.
      if (R.Type == EMR_STRETCHDIBITS) {
        B.Rop = R.UInt(68);
        B.CxDest = R.Int(72);
        B.CyDest = R.Int(76);
      } else {
        B.Rop = SRCCOPY;
        B.CxDest = B.CxSrc;
        B.CyDest = B.CySrc;
      }
      break;
  }
  return B;
}

TEmfBlock DecodeEmfComment(const TEmfRecord& R) {
  NeedFixedPart(R);
  // MinimumSize promises only 8 bytes for a comment, so the size field is read only when it is
  // there; the next line then refuses the shorter record.
  const uint32_t Size = R.Size >= 12 ? R.UInt(8) : 0;
  if (R.Size < 12 || !R.Fits(12, Size)) RefuseEmfRecord(R, "comment past the record");
  // An empty comment yields Size 0 with a pointer that is not null, unlike an empty Block.
  return {R.Data + 12, Size};
}

// TEmfReader::Next runs this before handing a record out, and NextValidated counts on that earlier
// pass. A decoder that gains a count or offset check needs a case here, or its bad records are
// found only when someone decodes them.
void CheckEmfRecord(const TEmfRecord& R) {
  NeedFixedPart(R);
  switch (R.Type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      DecodeEmfPoly(R);
      break;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      DecodeEmfPolyDraw(R);
      break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
      DecodeEmfPolyPoly(R);
      break;
    case EMR_EXTSELECTCLIPRGN:
      DecodeEmfClipRegion(R);
      break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      DecodeEmfText(R);
      break;
    case EMR_SMALLTEXTOUT:
      CheckSmallText(R);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
      DecodeEmfBitmap(R);
      break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      DecodeEmfPatternBrush(R);
      break;
    case EMR_EXTCREATEPEN:
      DecodeEmfPen(R);
      break;
    case EMR_CREATEPALETTE:
    case EMR_SETPALETTEENTRIES:
      CheckPalette(R);
      break;
    case EMR_GDICOMMENT:
      DecodeEmfComment(R);
      break;
    // These types get the minimum size check alone, which is enough for pens, brushes, boxes and
    // fonts whose decoders read only fixed fields. The header's description and pixel format are
    // checked in the TEmfReader constructor.
    default:
      break;
  }
}

}  // namespace quillamy
