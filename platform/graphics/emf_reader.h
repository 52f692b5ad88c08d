// Reading enhanced-metafile records without trusting them. Every record's size is checked
// against the file, and the counts and offsets inside the records this program reads are
// checked against the record before anyone sees it, by the records' decoders
// (emf_records.h, which also give every reader the records' fields); field access is checked
// again. A bad
// file ends the enumeration with EInvalidGraphic (message with the record's offset), never
// with a read outside the data or an endless loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/base/geometry.h"

namespace quillamy {

struct TLogFont;

// A 32-bit little-endian value at P.
inline uint32_t ReadLe32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}

// EMR_* record types.
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_SETPALETTEENTRIES = 50,
  EMR_RESIZEPALETTE = 51,
  EMR_REALIZEPALETTE = 52,
  EMR_EXTFLOODFILL = 53,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65,
  EMR_WIDENPATH = 66,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97,
  EMR_SMALLTEXTOUT = 108,
  EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115,
  EMR_TRANSPARENTBLT = 116,
  EMR_GRADIENTFILL = 118,
  EMR_SETTEXTJUSTIFICATION = 120
};

constexpr uint32_t ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

// One record, read in place. Field offsets count from the record's start (the type field).
class TEmfRecord {
 public:
  uint32_t Type = 0;
  uint32_t Size = 0;  // nSize in bytes
  size_t Offset = 0;  // of the record inside the file
  const uint8_t* Data = nullptr;

  // Checked reads: EInvalidGraphic when the field lies outside the record.
  uint32_t UInt(size_t Off) const {
    if (Off > Size || Size - Off < 4) FieldPastTheRecord();
    return ReadLe32(Data + Off);
  }
  int32_t Int(size_t Off) const { return static_cast<int32_t>(UInt(Off)); }
  int16_t Short(size_t Off) const {
    if (Off > Size || Size - Off < 2) FieldPastTheRecord();
    return static_cast<int16_t>(Data[Off] | (Data[Off + 1] << 8));
  }
  uint16_t UShort(size_t Off) const { return static_cast<uint16_t>(Short(Off)); }
  uint8_t Byte(size_t Off) const;
  float Float(size_t Off) const;
  TPoint PointL(size_t Off) const { return {Int(Off), Int(Off + 4)}; }
  TSize SizeL(size_t Off) const { return {Int(Off), Int(Off + 4)}; }
  TRect RectL(size_t Off) const { return {Int(Off), Int(Off + 4), Int(Off + 8), Int(Off + 12)}; }
  // Count bytes from Off (checked).
  std::string Bytes(size_t Off, size_t Count) const;
  // The wide LOGFONT at Off (EXTCREATEFONTINDIRECTW keeps it at 12); the face name ends at its
  // first NUL or after 31 characters, the last slot being the terminator's.
  TLogFont LogFontW(size_t Off) const;
  // True when [Off, Off + Count * Unit) lies inside the record.
  bool Fits(uint64_t Off, uint64_t Count, uint64_t Unit = 1) const {
    return Off <= Size && Count <= (Size - Off) / (Unit ? Unit : 1);
  }

 private:
  // Raises EInvalidGraphic naming the record.
  [[noreturn]] void FieldPastTheRecord() const;
};

// Raises EInvalidGraphic naming the record: "Invalid metafile: What in record T at offset O".
[[noreturn]] void RefuseEmfRecord(const TEmfRecord& R, const char* What);

struct TEmfHeader {
  TRect Bounds;  // inclusive device pixels
  TRect Frame;   // inclusive 0.01 mm
  uint32_t Version = 0;
  uint32_t Bytes = 0;
  uint32_t Records = 0;
  uint16_t Handles = 0;
  TSize Device;       // reference device in pixels
  TSize Millimeters;  // reference device in mm
  TSize Micrometers;  // the same more precisely (0 when the header has no such field)
};

class TEmfReader {
 public:
  // Checks the header record; raises EInvalidGraphic when the data is no EMF.
  TEmfReader(const void* Data, size_t Size);
  const TEmfHeader& Header() const { return Header_; }

  // The next record (the header first). False after the EOF record or at the end of the
  // data. Raises EInvalidGraphic for a malformed record.
  bool Next(TEmfRecord& Record);
  // The next record of data that a walk with Next has already passed whole (Validate): only
  // its type and size are read. Still stops, without reading outside the data, where a
  // record does not fit.
  bool NextValidated(TEmfRecord& Record);

  // Whole-file check: every record, and an EOF record. Message receives the error.
  static bool Validate(const void* Data, size_t Size, std::string* Message = nullptr);
  // Calls Visit for each record until EOF or until Visit answers false.
  static void Enumerate(const void* Data, size_t Size, const std::function<bool(const TEmfRecord&)>& Visit);

 private:
  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
  bool Done_ = false;
  TEmfHeader Header_;
};

}  // namespace quillamy
