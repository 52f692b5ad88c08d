#include "platform/graphics/emf_reader.h"

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/fonts/log_font.h"

namespace quillamy {

namespace {
[[noreturn]] void Bad(const TEmfRecord& R, const char* What) {
  throw EInvalidGraphic(Format("Invalid metafile: %s in record %d at offset %d",
                               {std::string(What), static_cast<int64_t>(R.Type), static_cast<int64_t>(R.Offset)}));
}

// Smallest valid size of each record type this program reads (0: no fixed minimum known).
uint32_t MinimumSize(uint32_t Type) {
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
      return 28;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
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

void CheckBlock(const TEmfRecord& R, uint32_t Off, uint32_t Count, const char* What) {
  if (Count == 0) return;
  if (!R.Fits(Off, Count)) Bad(R, What);
}
}  // namespace

void TEmfRecord::FieldPastTheRecord() const { Bad(*this, "field past the record"); }

uint8_t TEmfRecord::Byte(size_t Off) const {
  if (Off >= Size) FieldPastTheRecord();
  return Data[Off];
}

float TEmfRecord::Float(size_t Off) const {
  uint32_t U = UInt(Off);
  float F;
  std::memcpy(&F, &U, 4);
  return F;
}

TLogFont TEmfRecord::LogFontW(size_t Off) const {
  TLogFont F;
  F.lfHeight = Int(Off);
  F.lfWidth = Int(Off + 4);
  F.lfEscapement = Int(Off + 8);
  F.lfOrientation = Int(Off + 12);
  F.lfWeight = Int(Off + 16);
  F.lfItalic = Byte(Off + 20);
  F.lfUnderline = Byte(Off + 21);
  F.lfStrikeOut = Byte(Off + 22);
  F.lfCharSet = Byte(Off + 23);
  F.lfOutPrecision = Byte(Off + 24);
  F.lfClipPrecision = Byte(Off + 25);
  F.lfQuality = Byte(Off + 26);
  F.lfPitchAndFamily = Byte(Off + 27);
  constexpr size_t MaxUnits = LF_FACESIZE - 1;
  if (Fits(Off + 28, MaxUnits, 2)) {
    // The whole name field inside the record, as in every font a page selects: its units up
    // to the first zero in one piece.
    const uint8_t* P = Data + Off + 28;
    size_t N = 0;
    while (N < MaxUnits && (P[2 * N] | P[2 * N + 1])) ++N;
    F.lfFaceName.resize(N);
    for (size_t K = 0; K < N; ++K) F.lfFaceName[K] = static_cast<char16_t>(P[2 * K] | (P[2 * K + 1] << 8));
    return F;
  }
  for (size_t K = 0; K < MaxUnits; ++K) {
    const char16_t C = static_cast<char16_t>(UShort(Off + 28 + K * 2));
    if (C == 0) break;
    F.lfFaceName += C;
  }
  return F;
}

std::string TEmfRecord::Bytes(size_t Off, size_t Count) const {
  if (!Fits(Off, Count)) Bad(*this, "data past the record");
  return std::string(reinterpret_cast<const char*>(Data + Off), Count);
}

void TEmfReader::CheckRecord(const TEmfRecord& R) {
  if (R.Size < MinimumSize(R.Type)) Bad(R, "record too short");
  switch (R.Type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      if (!R.Fits(28, R.UInt(24), 8)) Bad(R, "point count past the record");
      break;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      if (!R.Fits(28, R.UInt(24), 4)) Bad(R, "point count past the record");
      break;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16: {
      uint64_t N = R.UInt(24), Unit = R.Type == EMR_POLYDRAW ? 9 : 5;
      if (!R.Fits(28, N, Unit)) Bad(R, "point count past the record");
      break;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
      uint64_t Polys = R.UInt(24), Points = R.UInt(28);
      uint64_t Unit = (R.Type == EMR_POLYPOLYLINE || R.Type == EMR_POLYPOLYGON) ? 8 : 4;
      if (!R.Fits(32, Polys, 4)) Bad(R, "polygon count past the record");
      if (!R.Fits(32 + Polys * 4, Points, Unit)) Bad(R, "point count past the record");
      uint64_t Sum = 0;
      for (uint64_t I = 0; I < Polys; ++I) Sum += R.UInt(32 + I * 4);
      if (Sum != Points) Bad(R, "polygon counts do not add up");
      break;
    }
    case EMR_EXTSELECTCLIPRGN: {
      uint32_t Cb = R.UInt(8);
      CheckBlock(R, 16, Cb, "region data past the record");
      if (Cb) {
        if (Cb < 32) Bad(R, "region data too short");
        uint64_t N = R.UInt(24);
        if (N > (Cb - 32) / 16) Bad(R, "region rectangle count past the data");
      }
      break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      uint64_t N = R.UInt(44);
      uint32_t OffString = R.UInt(48), OffDx = R.UInt(72), Options = R.UInt(52);
      if (N) {
        if (!R.Fits(OffString, N, R.Type == EMR_EXTTEXTOUTW ? 2 : 1)) Bad(R, "text past the record");
        // A record without advances has offDx 0; otherwise they must lie inside it.
        if (OffDx && !R.Fits(OffDx, N, (Options & 0x2000) ? 8 : 4)) Bad(R, "advances past the record");
      }
      break;
    }
    case EMR_SMALLTEXTOUT: {
      uint64_t N = R.UInt(16);
      uint32_t Options = R.UInt(20);
      uint64_t Off = 36 + ((Options & 0x100) ? 0 : 16);  // ETO_NO_RECT leaves out the rectangle
      if (!R.Fits(Off, N, (Options & 0x200) ? 1 : 2)) Bad(R, "text past the record");
      break;
    }
    case EMR_BITBLT:
      CheckBlock(R, R.UInt(84), R.UInt(88), "bitmap header past the record");
      CheckBlock(R, R.UInt(92), R.UInt(96), "bitmap bits past the record");
      break;
    case EMR_STRETCHBLT:
      CheckBlock(R, R.UInt(84), R.UInt(88), "bitmap header past the record");
      CheckBlock(R, R.UInt(92), R.UInt(96), "bitmap bits past the record");
      break;
    case EMR_SETDIBITSTODEVICE:
      CheckBlock(R, R.UInt(48), R.UInt(52), "bitmap header past the record");
      CheckBlock(R, R.UInt(56), R.UInt(60), "bitmap bits past the record");
      break;
    case EMR_STRETCHDIBITS:
      CheckBlock(R, R.UInt(48), R.UInt(52), "bitmap header past the record");
      CheckBlock(R, R.UInt(56), R.UInt(60), "bitmap bits past the record");
      break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      CheckBlock(R, R.UInt(16), R.UInt(20), "bitmap header past the record");
      CheckBlock(R, R.UInt(24), R.UInt(28), "bitmap bits past the record");
      break;
    case EMR_EXTCREATEPEN:
      CheckBlock(R, R.UInt(12), R.UInt(16), "bitmap header past the record");
      CheckBlock(R, R.UInt(20), R.UInt(24), "bitmap bits past the record");
      if (!R.Fits(52, R.UInt(48), 4)) Bad(R, "style entries past the record");
      break;
    case EMR_CREATEPALETTE:
      if (!R.Fits(16, R.UShort(14), 4)) Bad(R, "palette entries past the record");
      break;
    case EMR_SETPALETTEENTRIES:
      if (R.Size < 20 || !R.Fits(20, R.UInt(16), 4)) Bad(R, "palette entries past the record");
      break;
    case EMR_GDICOMMENT:
      if (R.Size < 12 || !R.Fits(12, R.UInt(8))) Bad(R, "comment past the record");
      break;
    default:
      break;
  }
}

TEmfReader::TEmfReader(const void* Data, size_t Size) : Data_(static_cast<const uint8_t*>(Data)), Size_(Size) {
  TEmfRecord R;
  R.Data = Data_;
  R.Offset = 0;
  if (Size_ < 88) throw EInvalidGraphic("Invalid metafile: too short for a header");
  R.Type = ReadLe32(Data_);
  R.Size = ReadLe32(Data_ + 4);
  if (R.Type != EMR_HEADER || R.Size < 88 || R.Size > Size_ || R.Size % 4) Bad(R, "bad header");
  if (R.UInt(40) != ENHMETA_SIGNATURE) Bad(R, "no enhanced-metafile signature");
  Header_.Bounds = R.RectL(8);
  Header_.Frame = R.RectL(24);
  Header_.Version = R.UInt(44);
  Header_.Bytes = R.UInt(48);
  Header_.Records = R.UInt(52);
  Header_.Handles = R.UShort(56);
  Header_.Device = R.SizeL(72);
  Header_.Millimeters = R.SizeL(80);
  if (R.Size >= 108) Header_.Micrometers = R.SizeL(100);
  // The description and the pixel format, when present, lie inside the header record.
  uint32_t Chars = R.UInt(60), OffDescription = R.UInt(64);
  if (Chars && !R.Fits(OffDescription, Chars, 2)) Bad(R, "description past the header");
  if (R.Size >= 100) {
    uint32_t CbPixelFormat = R.UInt(88), OffPixelFormat = R.UInt(92);
    if (CbPixelFormat && !R.Fits(OffPixelFormat, CbPixelFormat)) Bad(R, "pixel format past the header");
  }
}

bool TEmfReader::Next(TEmfRecord& R) {
  if (Done_) return false;
  if (Pos_ == Size_) {
    Done_ = true;
    return false;
  }
  R = TEmfRecord{};
  R.Offset = Pos_;
  R.Data = Data_ + Pos_;
  if (Size_ - Pos_ < 8) {
    Done_ = true;
    Bad(R, "truncated record");
  }
  R.Type = ReadLe32(R.Data);
  R.Size = ReadLe32(R.Data + 4);
  if (R.Size < 8 || R.Size % 4) {
    Done_ = true;
    Bad(R, "bad record size");
  }
  if (R.Size > Size_ - Pos_) {
    Done_ = true;
    Bad(R, "record past the end of the file");
  }
  try {
    CheckRecord(R);
  } catch (...) {
    Done_ = true;
    throw;
  }
  Pos_ += R.Size;
  if (R.Type == EMR_EOF) Done_ = true;
  return true;
}

bool TEmfReader::NextValidated(TEmfRecord& R) {
  if (Done_ || Size_ - Pos_ < 8) {
    Done_ = true;
    return false;
  }
  R = TEmfRecord{};
  R.Offset = Pos_;
  R.Data = Data_ + Pos_;
  R.Type = ReadLe32(R.Data);
  R.Size = ReadLe32(R.Data + 4);
  if (R.Size < 8 || R.Size > Size_ - Pos_) {
    Done_ = true;
    return false;
  }
  Pos_ += R.Size;
  if (R.Type == EMR_EOF) Done_ = true;
  return true;
}

bool TEmfReader::Validate(const void* Data, size_t Size, std::string* Message) {
  try {
    TEmfReader Reader(Data, Size);
    TEmfRecord R;
    bool SawEof = false;
    while (Reader.Next(R)) SawEof = R.Type == EMR_EOF;
    if (!SawEof) throw EInvalidGraphic("Invalid metafile: no end-of-file record");
    return true;
  } catch (const EInvalidGraphic& E) {
    if (Message) *Message = E.what();
    return false;
  }
}

void TEmfReader::Enumerate(const void* Data, size_t Size, const std::function<bool(const TEmfRecord&)>& Visit) {
  TEmfReader Reader(Data, Size);
  TEmfRecord R;
  while (Reader.Next(R))
    if (!Visit(R)) return;
}

}  // namespace quillamy
