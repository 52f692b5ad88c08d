/*
 * Walks a metafile held in memory record by record, handing out each one as a pointer into the
 * caller's buffer, which must outlive both the reader and its records. The constructor checks the
 * header and fills Header_ but leaves Pos_ at 0, so Next delivers the header again as the first
 * record. Next checks a record's size, then its contents through CheckEmfRecord, and only then
 * moves Pos_; NextValidated walks with size checks alone. Validate and Enumerate are loops over
 * Next. Once Done_ is set, by the EOF record, the end of the data or a failure, no further record
 * comes out.
 */
#include "platform/graphics/emf_reader.h"

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/fonts/log_font.h"
#include "platform/graphics/emf_records.h"

namespace quillamy {

void RefuseEmfRecord(const TEmfRecord& R, const char* What) {
  throw EInvalidGraphic(Format("Invalid metafile: %s in record %d at offset %d",
                               {std::string(What), static_cast<int64_t>(R.Type), static_cast<int64_t>(R.Offset)}));
}

void TEmfRecord::FieldPastTheRecord() const { RefuseEmfRecord(*this, "field past the record"); }

uint8_t TEmfRecord::Byte(size_t Off) const {
  if (Off >= Size) FieldPastTheRecord();
  return Data[Off];
}

float TEmfRecord::Float(size_t Off) const {
  uint32_t U = UInt(Off);
  float F;
  // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f, not 1065353216.0f.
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
  // A font record keeps its LOGFONT at 12, so this needs 12 + 28 + 62 = 102 bytes; its minimum
  // size of 104 brings DecodeEmfFont here.
  if (Fits(Off + 28, MaxUnits, 2)) {
    // The whole name field inside the record, as in every font a page selects: its units up
    // to the first zero in one piece.
    const uint8_t* P = Data + Off + 28;
    // Both bytes of a unit must be zero to end the name: 0x0100 has a zero low byte and still
    // counts.
    size_t N = 0;
    while (N < MaxUnits && (P[2 * N] | P[2 * N + 1])) ++N;
    F.lfFaceName.resize(N);
    for (size_t K = 0; K < N; ++K) F.lfFaceName[K] = static_cast<char16_t>(P[2 * K] | (P[2 * K + 1] << 8));
    return F;
  }
  // In a shorter record the units are read one by one: a zero before the record's end finishes the
  // name, and a name running off the end raises from UShort.
  for (size_t K = 0; K < MaxUnits; ++K) {
    const char16_t C = static_cast<char16_t>(UShort(Off + 28 + K * 2));
    if (C == 0) break;
    F.lfFaceName += C;
  }
  return F;
}

std::string TEmfRecord::Bytes(size_t Off, size_t Count) const {
  if (!Fits(Off, Count)) RefuseEmfRecord(*this, "data past the record");
  return std::string(reinterpret_cast<const char*>(Data + Off), Count);
}

TEmfReader::TEmfReader(const void* Data, size_t Size) : Data_(static_cast<const uint8_t*>(Data)), Size_(Size) {
  TEmfRecord R;
  R.Data = Data_;
  R.Offset = 0;
  // Has to precede the two ReadLe32 calls, which check nothing themselves.
  if (Size_ < 88) throw EInvalidGraphic("Invalid metafile: too short for a header");
  R.Type = ReadLe32(Data_);
  R.Size = ReadLe32(Data_ + 4);
  if (R.Type != EMR_HEADER || R.Size < 88 || R.Size > Size_ || R.Size % 4) RefuseEmfRecord(R, "bad header");
  if (R.UInt(40) != ENHMETA_SIGNATURE) RefuseEmfRecord(R, "no enhanced-metafile signature");
  Header_.Bounds = R.RectL(8);
  Header_.Frame = R.RectL(24);
  Header_.Version = R.UInt(44);
  Header_.Bytes = R.UInt(48);
  Header_.Records = R.UInt(52);
  Header_.Handles = R.UShort(56);
  Header_.Device = R.SizeL(72);
  Header_.Millimeters = R.SizeL(80);
  // The field takes bytes 100 to 107, so shorter headers leave Micrometers as it was.
  if (R.Size >= 108) Header_.Micrometers = R.SizeL(100);
  // The description and the pixel format, when present, lie inside the header record.
  uint32_t Chars = R.UInt(60), OffDescription = R.UInt(64);
  // Chars counts 2-byte units: in a 108-byte header with the text at 100, 4 units fit and 5 are
  // refused.
  if (Chars && !R.Fits(OffDescription, Chars, 2)) RefuseEmfRecord(R, "description past the header");
  if (R.Size >= 100) {
    uint32_t CbPixelFormat = R.UInt(88), OffPixelFormat = R.UInt(92);
    if (CbPixelFormat && !R.Fits(OffPixelFormat, CbPixelFormat)) RefuseEmfRecord(R, "pixel format past the header");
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
  // Pos_ never passes Size_, so the subtraction cannot wrap. Done_ is set before every throw, so a
  // caller that catches the error and asks again gets false.
  if (Size_ - Pos_ < 8) {
    Done_ = true;
    RefuseEmfRecord(R, "truncated record");
  }
  R.Type = ReadLe32(R.Data);
  R.Size = ReadLe32(R.Data + 4);
  // A size of 0 would leave Pos_ standing still and the walk would never end; 8 bytes hold just
  // the type and the size.
  if (R.Size < 8 || R.Size % 4) {
    Done_ = true;
    RefuseEmfRecord(R, "bad record size");
  }
  if (R.Size > Size_ - Pos_) {
    Done_ = true;
    RefuseEmfRecord(R, "record past the end of the file");
  }
  try {
    CheckEmfRecord(R);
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
  // Where Next raises, this answers false, and it does not ask for a multiple of 4.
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
    // Each record overwrites this, and Next gives nothing after an EOF record, so the last value
    // tells whether the walk ended on one.
    bool SawEof = false;
    while (Reader.Next(R)) SawEof = R.Type == EMR_EOF;
    if (!SawEof) throw EInvalidGraphic("Invalid metafile: no end-of-file record");
    return true;
  } catch (const EInvalidGraphic& E) {
    // Only EInvalidGraphic turns into false; other exceptions go on to the caller. Message is left
    // alone on success.
    if (Message) *Message = E.what();
    return false;
  }
}

void TEmfReader::Enumerate(const void* Data, size_t Size, const std::function<bool(const TEmfRecord&)>& Visit) {
  TEmfReader Reader(Data, Size);
  TEmfRecord R;
  // Records are checked as they come, so Visit may have acted on earlier ones before a bad one
  // raises.
  while (Reader.Next(R))
    if (!Visit(R)) return;
}

}  // namespace quillamy
