/*
 * Reads and writes Windows icon data. ReadIconDirectory turns the file's table into bounds-checked
 * entries, BestIconEntry picks one, and ReadIconImage decodes it from the same data, telling PNG
 * from DIB by the signature. For a DIB, transparency comes from the image's own alpha or else from
 * the 1-bit mask stored after the colours. WriteIconFile goes the other way and builds a one-image
 * file in memory.
 */
#include "platform/graphics/codecs/ico_codec.h"

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/codecs/png_codec.h"

namespace quillamy {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidIcon); }

// The directory cannot name more than 256 x 256 pixels; the bound leaves room for writers
// that store larger images anyway. Checked before decoding: a run-length image of millions of
// pixels fits in a few hundred bytes.
constexpr int64_t MaxIconSide = 1024;

void CheckDIBSize(const uint8_t* Image, size_t Size) {
  // Twelve bytes cover the fields read below in both header layouts.
  if (Size < 12) Invalid();
  int64_t Width, Height;
  // A header size of 12 marks the old core header, whose sides are unsigned 16-bit values; the
  // later headers store signed 32-bit ones.
  if (GetU32LE(Image) == 12) {
    Width = GetU16LE(Image + 4);
    Height = GetU16LE(Image + 6);
  } else {
    // The cast to int32_t keeps the sign, since a negative height means top-down rows. Widening to
    // 64 bits lets even the lowest 32-bit height be negated without overflow. A 32-pixel icon
    // stores 64 here, and the halving gives 32 again.
    Width = static_cast<int32_t>(GetU32LE(Image + 4));
    Height = static_cast<int32_t>(GetU32LE(Image + 8));
  }
  // The header counts the colour rows and the mask's.
  Height = (Height < 0 ? -Height : Height) / 2;
  if (Width > MaxIconSide || Height > MaxIconSide)
    throw EInvalidGraphic(
        Format("Icon image is too large: %d x %d pixels (at most %d x %d)", {Width, Height, MaxIconSide, MaxIconSide}));
}

}  // namespace

std::vector<TIconEntry> ReadIconDirectory(const uint8_t* Data, size_t Size) {
  // The size test stands first so that the reads after it stay inside the data.
  if (Size < 6 || GetU16LE(Data) != 0 || (GetU16LE(Data + 2) != 1 && GetU16LE(Data + 2) != 2)) Invalid();
  size_t Count = GetU16LE(Data + 4);
  // Dividing the remaining bytes avoids any overflow: 38 bytes leave 32 after the header, room for
  // two 16-byte entries.
  if (Count == 0 || Count > (Size - 6) / 16) Invalid();
  std::vector<TIconEntry> Entries;
  for (size_t I = 0; I < Count; ++I) {
    const uint8_t* E = Data + 6 + I * 16;
    TIconEntry Entry;
    // A side of 256 does not fit in the byte and is stored as 0.
    Entry.Width = E[0] ? E[0] : 256;
    Entry.Height = E[1] ? E[1] : 256;
    Entry.BitCount = GetU16LE(E + 6);
    Entry.Size = GetU32LE(E + 8);
    Entry.Offset = GetU32LE(E + 12);
    // The offset is tested first, so the subtraction cannot wrap around.
    if (Entry.Offset > Size || Entry.Size > Size - Entry.Offset || Entry.Size < 8) Invalid();
    Entries.push_back(Entry);
  }
  return Entries;
}

// An empty list also gives 0, so callers must rule it out before indexing; ReadIconDirectory never
// returns one.
size_t BestIconEntry(const std::vector<TIconEntry>& Entries) {
  size_t Best = 0;
  for (size_t I = 1; I < Entries.size(); ++I) {
    const TIconEntry &A = Entries[I], &B = Entries[Best];
    int64_t AreaA = int64_t(A.Width) * A.Height, AreaB = int64_t(B.Width) * B.Height;
    // Strict comparisons keep the earlier entry on a full tie. 48 x 48 at 4 bits beats 32 x 32 at
    // 32 bits, because depth counts only between equal areas.
    if (AreaA > AreaB || (AreaA == AreaB && A.BitCount > B.BitCount)) Best = I;
  }
  return Best;
}

TPixelBuffer ReadIconImage(const uint8_t* Data, size_t Size, const TIconEntry& Entry) {
  // Checked again because the entry is a plain struct that could be filled in elsewhere or paired
  // with other data.
  if (Entry.Offset > Size || Entry.Size > Size - Entry.Offset) Invalid();
  const uint8_t* Image = Data + Entry.Offset;
  if (IsPngSignature(Image, Entry.Size)) {
    TPixelBuffer Png = ReadPngImage(Image, Entry.Size);
    TPixelBuffer Out = Png.Converted(pf32bit);
    // Converted writes 255 into the fourth byte of an opaque PNG but leaves HasAlpha false, so it
    // is set here.
    Out.HasAlpha = true;
    return Out;
  }
  CheckDIBSize(Image, Entry.Size);
  TDIBImage Dib;
  try {
    Dib = ReadPackedDIB(Image, Entry.Size, true);
  } catch (const EInvalidGraphic&) {
    Invalid();
  }
  // Taken from the decoded image, because Out.HasAlpha is set to true in either case.
  bool OwnAlpha = Dib.Pixels.PixelFormat() == pf32bit && Dib.Pixels.HasAlpha;
  TPixelBuffer Out = Dib.Pixels.Converted(pf32bit);
  Out.HasAlpha = true;
  const int W = Out.Width(), H = Out.Height();
  // The AND mask follows the colours, bottom-up, one bit per pixel; some writers leave it
  // out of 32-bit images that carry alpha.
  int64_t MaskStride = BytesPerScanLine(W, 1);
  // Each test guards the next: the stride may be -1 for an insane width, and BitsEnd must not
  // exceed the size before it is subtracted.
  bool HasMask =
      MaskStride > 0 && Dib.BitsEnd <= Entry.Size && static_cast<uint64_t>(MaskStride) * H <= Entry.Size - Dib.BitsEnd;
  // With neither a mask nor alpha, nothing tells which pixels are transparent.
  if (!HasMask && !OwnAlpha) Invalid();
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* Row = Out.ScanLine(Y);
    const uint8_t* Mask = HasMask ? Image + Dib.BitsEnd + static_cast<size_t>(MaskStride) * (H - 1 - Y) : nullptr;
    for (int X = 0; X < W; ++X) {
      // The leftmost pixel is the top bit: X = 10 reads bit 5 of byte 1.
      bool Transparent = Mask && ((Mask[X >> 3] >> (7 - (X & 7))) & 1);
      if (!OwnAlpha) Row[X * 4 + 3] = Transparent ? 0 : 255;
    }
  }
  return Out;
}

std::string WriteIconFile(const TPixelBuffer& Pixels) {
  if (Pixels.Empty() || Pixels.Width() > 256 || Pixels.Height() > 256) Invalid();
  TPixelBuffer Source = Pixels.Converted(pf32bit);
  // This matters for a 32-bit source without alpha: Converted returns it unchanged, with whatever
  // its unused fourth byte holds.
  if (!(Pixels.PixelFormat() == pf32bit && Pixels.HasAlpha))
    for (int Y = 0; Y < Source.Height(); ++Y)
      for (int X = 0; X < Source.Width(); ++X) Source.ScanLine(Y)[X * 4 + 3] = 255;
  const int W = Source.Width(), H = Source.Height();
  std::string Image;
  PutU32LE(Image, 40);
  PutU32LE(Image, static_cast<uint32_t>(W));
  // The height counts the colour rows and the mask rows, as CheckDIBSize expects.
  PutU32LE(Image, static_cast<uint32_t>(H * 2));
  PutU16LE(Image, 1);
  PutU16LE(Image, 32);
  // These 24 zero bytes complete the 40-byte header; a zero compression field means plain
  // uncompressed rows.
  for (int I = 0; I < 6; ++I) PutU32LE(Image, 0);
  // A positive height means bottom-up rows, so the last row goes first. Four bytes per pixel need
  // no padding.
  for (int Y = H - 1; Y >= 0; --Y)
    Image.append(reinterpret_cast<const char*>(Source.ScanLine(Y)), static_cast<size_t>(W) * 4);
  auto MaskStride = static_cast<size_t>(BytesPerScanLine(W, 1));
  for (int Y = H - 1; Y >= 0; --Y) {
    // Zero bits mean opaque. Only alpha 0 sets a bit, so half-transparent pixels stay opaque in
    // the mask.
    std::string Row(MaskStride, '\0');
    for (int X = 0; X < W; ++X)
      if (Source.ScanLine(Y)[X * 4 + 3] == 0) Row[X >> 3] = static_cast<char>(Row[X >> 3] | (0x80 >> (X & 7)));
    Image += Row;
  }
  std::string S;
  PutU16LE(S, 0);
  PutU16LE(S, 1);
  PutU16LE(S, 1);
  S.push_back(static_cast<char>(W == 256 ? 0 : W));
  S.push_back(static_cast<char>(H == 256 ? 0 : H));
  S.push_back(0);
  S.push_back(0);
  PutU16LE(S, 1);
  PutU16LE(S, 32);
  PutU32LE(S, static_cast<uint32_t>(Image.size()));
  // The image starts right after the 6-byte header and the single 16-byte entry.
  PutU32LE(S, 22);
  return S + Image;
}

}  // namespace quillamy
