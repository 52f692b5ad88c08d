/*
 * Rewrites a WMF as an EMF in a single pass, with each drawing record turned into its EMF
 * counterpart. Run reads the headers, settles the picture's box and device size, writes the
 * mapping records and then hands the WMF records one by one to Convert, which appends to a shared
 * EMF writer. The mapping has to go out first, since later coordinates are read through it. A
 * table of object slots, sized from the header, ties creation, selection and deletion together.
 * Malformed input leaves through Bad, which throws, so no partial result is returned.
 */
#include "platform/graphics/wmf_converter.h"

#include <algorithm>
#include <vector>

#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableSize = 22;
constexpr int DefaultDpi = 96;

// WMF record functions this converter understands.
enum : uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_SETPALENTRIES = 0x0037,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43
};

[[noreturn]] void Bad(const char* What, size_t Offset) {
  throw EInvalidGraphic(Format("Invalid metafile: %s at offset %d", {std::string(What), static_cast<int64_t>(Offset)}));
}

// One WMF record: parameters are 16-bit words after the 6-byte record header.
struct TWmfRecord {
  // Points into the caller's WMF bytes and owns nothing, so a record is valid only while that
  // string lives.
  const uint8_t* Data;
  size_t Bytes;   // whole record
  size_t Offset;  // in the file
  uint16_t Function;

  // Bytes is at least 6 because Run refuses records under three words; otherwise this subtraction
  // would wrap.
  size_t Words() const { return (Bytes - 6) / 2; }
  // Parameters are little-endian and signed. The index check here covers U and U32 as well, so
  // Convert can read words without testing the record's length first.
  int16_t W(size_t I) const {
    if (I >= Words()) Bad("parameter past the record", Offset);
    return static_cast<int16_t>(Data[6 + 2 * I] | (Data[7 + 2 * I] << 8));
  }
  uint16_t U(size_t I) const { return static_cast<uint16_t>(W(I)); }
  // The low word comes first: words 0x0020 and 0x00CC give 0x00CC0020.
  uint32_t U32(size_t I) const { return static_cast<uint32_t>(U(I)) | (static_cast<uint32_t>(U(I + 1)) << 16); }
  // ByteOffset counts from the first parameter, not from the record's start. The offset is tested
  // before the remaining length is computed, so neither the subtraction nor a large Count can wrap
  // past the check.
  std::string Raw(size_t ByteOffset, size_t Count) const {
    if (ByteOffset > Bytes - 6 || Count > Bytes - 6 - ByteOffset) Bad("data past the record", Offset);
    return std::string(reinterpret_cast<const char*>(Data + 6 + ByteOffset), Count);
  }
};

// okFree marks a slot open for reuse. okOther holds a slot for an object that has no EMF
// counterpart, so selecting or deleting it writes nothing.
enum TObjectKind { okFree, okPen, okBrush, okFont, okOther };

class TConverter {
 public:
  // Keeps pointers to the WMF bytes and to Size without copying them; both must outlive the
  // converter.
  TConverter(const std::string& Wmf, const TWmfPictureSize* Size, int PlainInch)
      : In_(reinterpret_cast<const uint8_t*>(Wmf.data())), Size_(Wmf.size()), PlainInch_(PlainInch), Picture_(Size) {}

  std::string Run() {
    size_t Pos = 0;
    bool Placeable = false;
    TRect Box;
    int Inch = 0;
    if (Size_ >= PlaceableSize && ReadLe32(In_) == PlaceableKey) {
      Placeable = true;
      // Reads a signed little-endian word at byte O; the size test above keeps every offset used
      // here inside the 22-byte header.
      auto S = [this](size_t O) { return static_cast<int16_t>(In_[O] | (In_[O + 1] << 8)); };
      Box = {S(6), S(8), S(10), S(12)};
      // The cast back to unsigned keeps a value above 32767 from turning negative.
      Inch = static_cast<uint16_t>(S(14));
      Pos = PlaceableSize;
    }
    // Pos is 0 or 22, and 22 only when the input is that long, so the subtraction cannot wrap.
    if (Size_ - Pos < 18) Bad("too short for a header", Pos);
    const uint8_t* H = In_ + Pos;
    uint16_t Type = static_cast<uint16_t>(H[0] | (H[1] << 8));
    uint16_t HeaderWords = static_cast<uint16_t>(H[2] | (H[3] << 8));
    uint16_t Version = static_cast<uint16_t>(H[4] | (H[5] << 8));
    if ((Type != 1 && Type != 2) || HeaderWords != 9 || (Version != 0x0100 && Version != 0x0300))
      Bad("no metafile header", Pos);
    // The header's object count fixes the number of slots for the whole conversion; NewObject
    // raises once they are all taken.
    Objects_.assign(static_cast<size_t>(H[10] | (H[11] << 8)), okFree);
    Pos += 18;

    // Where the picture lies: the placeable box (a header that names no units per inch counts
    // in twips), else the first window the records set.
    if (Placeable && Inch == 0) Inch = 1440;
    // A placeable header with an empty box is treated like a plain file: both the box and the
    // units per inch are replaced.
    if (!Placeable || Box.IsEmpty() || Inch <= 0) {
      Box = FindWindow(Pos);
      Inch = PlainInch_;
    }
    // A box 2880 units wide at 1440 units per inch becomes 192 pixels. With Inch 0 the width
    // passes through as pixels.
    int32_t Width = Inch > 0 ? MulDiv(Box.Width(), DefaultDpi, Inch) : Box.Width();
    int32_t Height = Inch > 0 ? MulDiv(Box.Height(), DefaultDpi, Inch) : Box.Height();
    // At least 1 on each axis, so that the window-to-viewport scale has no zero divisor.
    TSize WindowExt{std::max(1, Box.Width()), std::max(1, Box.Height())};
    bool FlipY = false;
    // The picture record's size counts only for plain files; a placeable header takes precedence.
    if (!Placeable && Picture_) SizeFromPicture(Width, Height, WindowExt, FlipY);
    Width = std::max(1, Width);
    Height = std::max(1, Height);
    // The mode goes first because extents have no effect in the fixed modes, and the window extent
    // precedes the viewport extent because isotropic mapping adjusts the viewport to the window
    // already set.
    Value(EMR_SETMAPMODE, Picture_ && !Placeable && Picture_->MapMode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC);
    Pair(EMR_SETWINDOWORGEX, TPoint{Box.Left, Box.Top});
    Pair(EMR_SETWINDOWEXTEX, WindowExt);
    // Y grows upwards in the fixed metric and English modes: the picture lies below its origin.
    Pair(EMR_SETVIEWPORTEXTEX, TSize{Width, FlipY ? -Height : Height});

    bool SawEof = false;
    // Stops at the first end-of-file record, so bytes after it are ignored.
    while (Pos < Size_ && !SawEof) {
      if (Size_ - Pos < 6) Bad("truncated record", Pos);
      uint32_t SizeWords = ReadLe32(In_ + Pos);
      // The size is compared in words, so a huge value cannot overflow by being doubled first.
      // Three words is the bare record header, which also guarantees that Pos moves forward.
      if (SizeWords < 3 || SizeWords > (Size_ - Pos) / 2) Bad("bad record size", Pos);
      TWmfRecord R{In_ + Pos, static_cast<size_t>(SizeWords) * 2, Pos,
                   static_cast<uint16_t>(In_[Pos + 4] | (In_[Pos + 5] << 8))};
      if (R.Function == META_EOF)
        SawEof = true;
      else
        Convert(R);
      Pos += R.Bytes;
    }
    if (!SawEof) Bad("no end-of-file record", Pos);
    // Both rectangles include their last row and column: a width of 96 pixels gives a right edge
    // of 95 here and, in 0.01 mm, 2539 in the frame.
    TRect Bounds{0, 0, Width - 1, Height - 1};
    TRect Frame{0, 0, MulDiv(Width, 2540, DefaultDpi) - 1, MulDiv(Height, 2540, DefaultDpi) - 1};
    // One handle more than the WMF slots, since EMF handle 0 stands for the metafile itself. The
    // last two sizes are the device in millimetres and micrometres: 96 pixels give 25 and 25400.
    return Out_.Finish(Bounds, Frame, static_cast<uint16_t>(Objects_.size() + 1), {Width, Height},
                       {MulDiv(Width, 254, DefaultDpi * 10), MulDiv(Height, 254, DefaultDpi * 10)},
                       {MulDiv(Width, 25400, DefaultDpi), MulDiv(Height, 25400, DefaultDpi)});
  }

 private:
  // The size a picture record gives a plain WMF, as the system's SetWinMetaFileBits takes it.
  void SizeFromPicture(int32_t& Width, int32_t& Height, TSize& WindowExt, bool& FlipY) {
    // The caller fills the output arguments beforehand, so an early return with unusable extents
    // or an unknown mode keeps the size taken from the window.
    const TWmfPictureSize& P = *Picture_;
    if (P.MapMode == MM_ISOTROPIC || P.MapMode == MM_ANISOTROPIC) {
      // Extents in 0.01 mm; none (or only a proportion, given negative) leaves the window's size.
      if (P.XExt > 0 && P.YExt > 0) {
        // An inch is 2540 hundredths of a millimetre, so an extent of 5080 gives 192 pixels. The
        // window extent is left alone, and the picture is stretched to fit.
        Width = MulDiv(P.XExt, DefaultDpi, 2540);
        Height = MulDiv(P.YExt, DefaultDpi, 2540);
      }
      return;
    }
    int UnitsPerInch = 0;
    // MM_TEXT units are pixels, so with the default resolution as the divisor its extents pass
    // unchanged.
    switch (P.MapMode) {
      case MM_TEXT:
        UnitsPerInch = DefaultDpi;
        break;
      case MM_LOMETRIC:
        UnitsPerInch = 254;
        break;
      case MM_HIMETRIC:
        UnitsPerInch = 2540;
        break;
      case MM_LOENGLISH:
        UnitsPerInch = 100;
        break;
      case MM_HIENGLISH:
        UnitsPerInch = 1000;
        break;
      case MM_TWIPS:
        UnitsPerInch = 1440;
        break;
      default:
        return;
    }
    if (P.XExt <= 0 || P.YExt <= 0) return;
    // A fixed mode draws in its own units whatever window the records set.
    FixedMode_ = true;
    // In MM_LOMETRIC an extent of 508 becomes 192 pixels. With the window extent set to the same
    // 508 units, each logical unit keeps its physical size of 0.1 mm.
    Width = MulDiv(P.XExt, DefaultDpi, UnitsPerInch);
    Height = MulDiv(P.YExt, DefaultDpi, UnitsPerInch);
    WindowExt = {P.XExt, P.YExt};
    FlipY = P.MapMode != MM_TEXT;
  }

  // Looks ahead through the records for a window before any are converted. It does not raise: a
  // bad size just ends the scan, and Run's own loop reports it. Each origin found replaces the one
  // before, while the first extent with a nonzero width is kept.
  TRect FindWindow(size_t Pos) const {
    TPoint Org;
    TSize Ext{0, 0};
    while (Pos + 6 <= Size_) {
      uint32_t SizeWords = ReadLe32(In_ + Pos);
      if (SizeWords < 3 || SizeWords > (Size_ - Pos) / 2) break;
      uint16_t F = static_cast<uint16_t>(In_[Pos + 4] | (In_[Pos + 5] << 8));
      // Five words are the three of the record header and the two parameters, Y before X.
      if (SizeWords >= 5 && (F == META_SETWINDOWORG || F == META_SETWINDOWEXT)) {
        int16_t Y = static_cast<int16_t>(In_[Pos + 6] | (In_[Pos + 7] << 8));
        int16_t X = static_cast<int16_t>(In_[Pos + 8] | (In_[Pos + 9] << 8));
        if (F == META_SETWINDOWORG)
          Org = {X, Y};
        else if (Ext.cx == 0)
          Ext = {X, Y};
      }
      if (F == META_EOF) break;
      Pos += SizeWords * 2;
    }
    // Without a usable extent the picture is taken as 1000 by 1000 units, so the box is not empty.
    if (Ext.cx == 0 || Ext.cy == 0) Ext = {1000, 1000};
    // Extents may be negative to flip an axis; the box needs only their size.
    return {Org.X, Org.Y, Org.X + std::abs(Ext.cx), Org.Y + std::abs(Ext.cy)};
  }

  void Add(TEmfRecordBuilder& B) { Out_.Add(B); }
  void Value(uint32_t Type, uint32_t V) {
    TEmfRecordBuilder B(Type);
    B.U32(V);
    Add(B);
  }
  void Pair(uint32_t Type, TPoint P) {
    TEmfRecordBuilder B(Type);
    B.Point(P);
    Add(B);
  }
  void Pair(uint32_t Type, TSize S) {
    TEmfRecordBuilder B(Type);
    B.Size(S);
    Add(B);
  }
  // A WMF rectangle is stored bottom, right, top, left from word I on.
  static TRect RectAt(const TWmfRecord& R, size_t I) { return {R.W(I + 3), R.W(I + 2), R.W(I + 1), R.W(I)}; }
  void Box(uint32_t Type, const TRect& Rc) {
    TEmfRecordBuilder B(Type);
    B.Rect(Rc);
    Add(B);
  }
  // An empty inclusive rectangle, right and bottom lying before left and top; drawing records
  // carry it in place of computed bounds.
  static constexpr TRect NoBounds{0, 0, -1, -1};

  // The lowest free slot takes a new object, as in WMF playback.
  uint32_t NewObject(TObjectKind Kind, size_t Offset) {
    for (size_t I = 0; I < Objects_.size(); ++I)
      if (Objects_[I] == okFree) {
        Objects_[I] = Kind;
        return static_cast<uint32_t>(I + 1);
      }
    Bad("more objects than the header declares", Offset);
  }

  // First is a word index, and each point is X then Y. The count is limited before the reserve so
  // that a false one cannot claim a large allocation; W still checks each coordinate read.
  std::vector<TPoint> Points(const TWmfRecord& R, size_t First, size_t Count) const {
    if (Count > R.Words() / 2 + 1) Bad("point count past the record", R.Offset);
    std::vector<TPoint> P;
    P.reserve(Count);
    for (size_t I = 0; I < Count; ++I) P.push_back({R.W(First + 2 * I), R.W(First + 2 * I + 1)});
    return P;
  }

  void Poly(uint32_t Type, const std::vector<TPoint>& P) {
    TEmfRecordBuilder B(Type);
    B.Rect(NoBounds).U32(static_cast<uint32_t>(P.size()));
    for (const TPoint& Pt : P) B.Point(Pt);
    Add(B);
  }

  void Text(int32_t X, int32_t Y, uint32_t Options, const TRect& Clip, const std::string& Bytes,
            const std::vector<int32_t>& Dx) {
    // 8-bit text goes out as EXTTEXTOUTA in the font's own charset.
    const uint32_t N = static_cast<uint32_t>(Bytes.size());
    // The text starts right after the fixed part of the record, 76 bytes with its type and size,
    // and is padded to four bytes. Five characters take eight bytes, which puts the spacing array
    // at 84. Pad4 below must agree with this rounding.
    uint32_t OffString = 76, OffDx = OffString + ((N + 3) & ~3u);
    TEmfRecordBuilder B(EMR_EXTTEXTOUTA);
    B.Rect(NoBounds).U32(GM_COMPATIBLE).F32(0).F32(0).Point({X, Y}).U32(N).U32(N ? OffString : 0).U32(Options);
    // An offset of 0 says that there is no spacing array.
    B.Rect(Clip).U32(N && !Dx.empty() ? OffDx : 0);
    B.Bytes(Bytes).Pad4();
    for (int32_t D : Dx) B.I32(D);
    Add(B);
  }

  // A DIB at word I to the end of the record.
  std::string Dib(const TWmfRecord& R, size_t I, std::string& Bits) const {
    std::string All = R.Raw(I * 2, R.Bytes - 6 - I * 2);
    // Forty bytes cover the fixed offsets 14, 16 and 32 read next.
    if (All.size() < 40) Bad("bitmap too short", R.Offset);
    uint32_t HeaderSize = ReadLe32(reinterpret_cast<const uint8_t*>(All.data()));
    uint16_t BitCount = static_cast<uint16_t>(static_cast<uint8_t>(All[14]) | (static_cast<uint8_t>(All[15]) << 8));
    uint32_t Used = ReadLe32(reinterpret_cast<const uint8_t*>(All.data()) + 32);
    uint32_t Compression = ReadLe32(reinterpret_cast<const uint8_t*>(All.data()) + 16);
    if (HeaderSize < 40 || HeaderSize > All.size()) Bad("bad bitmap header", R.Offset);
    // A zero colour count means a full table up to 8 bits per pixel: 256 entries at 8 bits, making
    // 40 + 1024 = 1064 bytes of header. The sums are 64-bit so that a huge stated count fails the
    // size check instead of wrapping.
    uint64_t Colors = Used ? Used : (BitCount <= 8 ? (uint64_t{1} << BitCount) : 0);
    // With compression 3 (bit fields) a 40-byte header is followed by three 4-byte masks; larger
    // headers hold the masks themselves.
    uint64_t InfoSize = HeaderSize + Colors * 4 + (Compression == 3 && HeaderSize == 40 ? 12 : 0);
    if (InfoSize > All.size()) Bad("bitmap colours past the record", R.Offset);
    Bits = All.substr(static_cast<size_t>(InfoSize));
    return All.substr(0, static_cast<size_t>(InfoSize));
  }

  // The fixed part takes 80 bytes, followed by the header and then the pixels, each padded to
  // four. A 1064-byte header puts the pixels at 1144. The destination size comes last in the fixed
  // part, apart from the destination point.
  void StretchDib(int32_t XDest, int32_t YDest, int32_t DestW, int32_t DestH, int32_t XSrc, int32_t YSrc, int32_t SrcW,
                  int32_t SrcH, const std::string& Info, const std::string& Bits, uint32_t Usage, uint32_t Rop) {
    uint32_t InfoPadded = static_cast<uint32_t>((Info.size() + 3) & ~size_t{3});
    TEmfRecordBuilder B(EMR_STRETCHDIBITS);
    B.Rect(NoBounds).Point({XDest, YDest}).I32(XSrc).I32(YSrc).I32(SrcW).I32(SrcH);
    B.U32(80).U32(static_cast<uint32_t>(Info.size())).U32(80 + InfoPadded).U32(static_cast<uint32_t>(Bits.size()));
    B.U32(Usage).U32(Rop).I32(DestW).I32(DestH).Bytes(Info).Pad4().Bytes(Bits).Pad4();
    Add(B);
  }

  // A blit with no source: the bitmap offsets and sizes are all zero and the source transform is
  // the identity, so the result depends on the brush, the destination and Rop.
  void PatBlt(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Rop) {
    TEmfRecordBuilder B(EMR_BITBLT);
    B.Rect(NoBounds).Point({X, Y}).I32(W).I32(H).U32(Rop).I32(0).I32(0);
    B.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    Add(B);
  }

  // Writes at most one EMF record for each WMF record. Simple calls store their arguments last
  // first, which is why Y is read from a lower word than X.
  void Convert(const TWmfRecord& R) {
    switch (R.Function) {
      case META_SAVEDC: {
        TEmfRecordBuilder B(EMR_SAVEDC);
        Add(B);
        break;
      }
      case META_RESTOREDC:
        // Sign extension matters here: a level of -1 has to stay -1 and not become 65535.
        Value(EMR_RESTOREDC, static_cast<uint32_t>(static_cast<int32_t>(R.W(0))));
        break;
      case META_SETBKMODE:
        Value(EMR_SETBKMODE, R.U(0));
        break;
      case META_SETMAPMODE:
        // Under a fixed mode the picture record chose, the extents set up above stand.
        if (!FixedMode_) Value(EMR_SETMAPMODE, R.U(0));
        break;
      case META_SETROP2:
        Value(EMR_SETROP2, R.U(0));
        break;
      case META_SETPOLYFILLMODE:
        Value(EMR_SETPOLYFILLMODE, R.U(0));
        break;
      case META_SETSTRETCHBLTMODE:
        Value(EMR_SETSTRETCHBLTMODE, R.U(0));
        break;
      case META_SETTEXTALIGN:
        Value(EMR_SETTEXTALIGN, R.U(0));
        break;
      case META_SETBKCOLOR:
        // The mask drops the high byte, which in a COLORREF can mark a palette reference, and
        // keeps the plain RGB value.
        Value(EMR_SETBKCOLOR, R.U32(0) & 0xFFFFFF);
        break;
      case META_SETTEXTCOLOR:
        Value(EMR_SETTEXTCOLOR, R.U32(0) & 0xFFFFFF);
        break;
      case META_SETWINDOWORG:
        // The origin is passed on even under a fixed mode, where only the mode and the extents are
        // held.
        Pair(EMR_SETWINDOWORGEX, TPoint{R.W(1), R.W(0)});
        break;
      case META_SETWINDOWEXT:
        if (!FixedMode_) Pair(EMR_SETWINDOWEXTEX, TSize{R.W(1), R.W(0)});
        break;
      // The picture's own viewport is the device this converter sets up; a WMF has no say in it.
      case META_SETVIEWPORTORG:
      case META_SETVIEWPORTEXT:
        break;
      case META_MOVETO:
        Pair(EMR_MOVETOEX, TPoint{R.W(1), R.W(0)});
        break;
      case META_LINETO:
        Pair(EMR_LINETO, TPoint{R.W(1), R.W(0)});
        break;
      case META_EXCLUDECLIPRECT:
        Box(EMR_EXCLUDECLIPRECT, RectAt(R, 0));
        break;
      case META_INTERSECTCLIPRECT:
        Box(EMR_INTERSECTCLIPRECT, RectAt(R, 0));
        break;
      case META_ELLIPSE:
        Box(EMR_ELLIPSE, RectAt(R, 0));
        break;
      case META_RECTANGLE:
        Box(EMR_RECTANGLE, RectAt(R, 0));
        break;
      case META_ROUNDRECT: {
        TEmfRecordBuilder B(EMR_ROUNDRECT);
        // Words 0 and 1 are the corner's height and width, so the rectangle starts at word 2.
        B.Rect(RectAt(R, 2)).Size({R.W(1), R.W(0)});
        Add(B);
        break;
      }
      case META_ARC:
      case META_PIE:
      case META_CHORD: {
        uint32_t Type = R.Function == META_ARC ? EMR_ARC : R.Function == META_PIE ? EMR_PIE : EMR_CHORD;
        TEmfRecordBuilder B(Type);
        // Words 0 and 1 hold the end point, 2 and 3 the start point, and the bounding box follows
        // from word 4.
        B.Rect(RectAt(R, 4)).Point({R.W(3), R.W(2)}).Point({R.W(1), R.W(0)});
        Add(B);
        break;
      }
      case META_SETPIXEL: {
        TEmfRecordBuilder B(EMR_SETPIXELV);
        B.Point({R.W(3), R.W(2)}).U32(R.U32(0) & 0xFFFFFF);
        Add(B);
        break;
      }
      case META_POLYGON:
      case META_POLYLINE: {
        uint16_t N = R.U(0);
        Poly(R.Function == META_POLYGON ? EMR_POLYGON : EMR_POLYLINE, Points(R, 1, N));
        break;
      }
      case META_POLYPOLYGON: {
        uint16_t Polys = R.U(0);
        std::vector<uint32_t> Counts;
        uint64_t Total = 0;
        // The counts stand together ahead of the points. For two polygons of 3 and 4 points, the
        // points begin at word 3 and Total is 7. A record too short for its counts raises in U.
        for (size_t I = 0; I < Polys; ++I) {
          Counts.push_back(R.U(1 + I));
          Total += Counts.back();
        }
        std::vector<TPoint> P = Points(R, 1 + Polys, static_cast<size_t>(Total));
        TEmfRecordBuilder B(EMR_POLYPOLYGON);
        B.Rect(NoBounds).U32(Polys).U32(static_cast<uint32_t>(Total));
        for (uint32_t C : Counts) B.U32(C);
        for (const TPoint& Pt : P) B.Point(Pt);
        Add(B);
        break;
      }
      case META_TEXTOUT: {
        uint16_t N = R.U(0);
        // The string fills whole words: 5 bytes take 3 words, so Y is word 4 and X is word 5.
        size_t Words = (N + 1) / 2;
        std::string S = R.Raw(2, N);
        Text(R.W(2 + Words), R.W(1 + Words), 0, {}, S, {});
        break;
      }
      case META_EXTTEXTOUT: {
        int16_t Y = R.W(0), X = R.W(1);
        uint16_t N = R.U(2), Options = R.U(3);
        size_t Word = 4;
        TRect Clip;
        // The rectangle is present only when one of these options is set; otherwise the string
        // starts at word 4. It is stored left, top, right, bottom, so RectAt does not fit.
        if (Options & (ETO_OPAQUE | ETO_CLIPPED)) {
          Clip = {R.W(4), R.W(5), R.W(6), R.W(7)};
          Word = 8;
        }
        std::string S = R.Raw(Word * 2, N);
        Word += (N + 1) / 2;
        std::vector<int32_t> Dx;
        // Spacing is optional and is taken only when complete. For 5 characters without a
        // rectangle the string fills words 4 to 6 and the spacing words 7 to 11, so at least 12
        // words are needed.
        if (R.Words() >= Word + N)
          for (size_t I = 0; I < N; ++I) Dx.push_back(R.W(Word + I));
        Text(X, Y, Options & (ETO_OPAQUE | ETO_CLIPPED), Clip, S, Dx);
        break;
      }
      case META_CREATEPENINDIRECT: {
        uint32_t Slot = NewObject(okPen, R.Offset);
        TEmfRecordBuilder B(EMR_CREATEPEN);
        // The width is a point in both formats, but only its X counts; word 2 is skipped and the
        // colour starts at word 3.
        B.U32(Slot).U32(R.U(0)).I32(R.W(1)).I32(0).U32(R.U32(3) & 0xFFFFFF);
        Add(B);
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        uint32_t Slot = NewObject(okBrush, R.Offset);
        TEmfRecordBuilder B(EMR_CREATEBRUSHINDIRECT);
        uint32_t Style = R.U(0);
        // Other styles need data that this record does not carry, so they fall back to a solid
        // brush of the given colour.
        if (Style != BS_SOLID && Style != BS_NULL && Style != BS_HATCHED) Style = BS_SOLID;
        B.U32(Slot).U32(Style).U32(R.U32(1) & 0xFFFFFF).U32(R.U(3));
        Add(B);
        break;
      }
      case META_DIBCREATEPATTERNBRUSH: {
        // The picture is carried over; a reader that cannot paint patterns paints mid grey.
        uint32_t Slot = NewObject(okBrush, R.Offset);
        std::string Bits;
        const std::string Info = Dib(R, 2, Bits);
        const uint32_t InfoPadded = static_cast<uint32_t>((Info.size() + 3) & ~size_t{3});
        TEmfRecordBuilder B(EMR_CREATEDIBPATTERNBRUSHPT);
        B.U32(Slot).U32(R.U(0) == BS_PATTERN ? uint32_t{DIB_RGB_COLORS} : uint32_t{R.U(1)});
        // The fixed part is 32 bytes with type and size; the header and then the pixels follow,
        // both padded as in StretchDib.
        B.U32(32).U32(static_cast<uint32_t>(Info.size())).U32(32 + InfoPadded).U32(static_cast<uint32_t>(Bits.size()));
        B.Bytes(Info).Pad4().Bytes(Bits).Pad4();
        Add(B);
        break;
      }
      case META_CREATEPATTERNBRUSH: {
        // The old device-dependent pattern paints as mid grey, the average of a pattern.
        uint32_t Slot = NewObject(okBrush, R.Offset);
        TEmfRecordBuilder B(EMR_CREATEBRUSHINDIRECT);
        B.U32(Slot).U32(BS_SOLID).U32(0x808080).U32(0);
        Add(B);
        break;
      }
      case META_CREATEFONTINDIRECT: {
        uint32_t Slot = NewObject(okFont, R.Offset);
        // The face name starts at byte 18 and takes up to 32 bytes: 28 parameter bytes leave 10
        // for it. The inner minimum keeps the subtraction from wrapping on a short record, which
        // Raw then rejects by its offset.
        std::string Face = R.Raw(18, std::min<size_t>(32, R.Bytes - 6 - std::min<size_t>(R.Bytes - 6, 18)));
        TEmfRecordBuilder B(EMR_EXTCREATEFONTINDIRECTW);
        B.U32(Slot).I32(R.W(0)).I32(R.W(1)).I32(R.W(2)).I32(R.W(3)).I32(R.W(4));
        // The eight single-byte LOGFONT fields, from italic to pitch and family, have the same
        // order in both formats and are copied as a block.
        std::string Flags = R.Raw(10, 8);
        B.Bytes(Flags);
        // Face names are ASCII in practice; other bytes pass as Latin-1.
        size_t Len = 0;
        while (Len < Face.size() && Len < 31 && Face[Len]) ++Len;
        // Len stops at 31, so the 32 characters written always end in a zero.
        for (size_t I = 0; I < 32; ++I) B.U16(I < Len ? static_cast<uint8_t>(Face[I]) : 0);
        // The LOGFONTW written so far takes 92 bytes; zeros fill the rest of the 320-byte
        // structure.
        B.Zeros(320 - 92);
        Add(B);
        break;
      }
      case META_CREATEPALETTE:
      case META_CREATEREGION:
        // The slot is taken although nothing is written, so that the objects created later keep
        // the numbers the file refers to them by.
        NewObject(okOther, R.Offset);
        break;
      case META_SELECTOBJECT: {
        uint16_t I = R.U(0);
        // A number out of range, a free slot or an okOther object is passed over without an error,
        // leaving the current selection as it is.
        if (I < Objects_.size() && Objects_[I] != okFree && Objects_[I] != okOther) Value(EMR_SELECTOBJECT, I + 1u);
        break;
      }
      case META_DELETEOBJECT: {
        uint16_t I = R.U(0);
        if (I < Objects_.size() && Objects_[I] != okFree) {
          if (Objects_[I] != okOther) Value(EMR_DELETEOBJECT, I + 1u);
          // Frees the slot for NewObject, also for objects that never had an EMF handle to delete.
          Objects_[I] = okFree;
        }
        break;
      }
      case META_PATBLT:
        PatBlt(R.W(5), R.W(4), R.W(3), R.W(2), R.U32(0));
        break;
      case META_STRETCHDIB: {
        std::string Bits, Info = Dib(R, 11, Bits);
        // The arguments lie last first: the raster operation in words 0 and 1, the colour usage in
        // 2, the source from 3, the destination from 7 and the bitmap from 11.
        StretchDib(R.W(10), R.W(9), R.W(8), R.W(7), R.W(6), R.W(5), R.W(4), R.W(3), Info, Bits, R.U(2), R.U32(0));
        break;
      }
      case META_DIBSTRETCHBLT: {
        // Without a bitmap the record holds a reserved word and no DIB.
        bool HasBitmap = R.Words() != 11;
        if (!HasBitmap) {
          // The reserved word sits before the destination, so its fields start at word 7, one
          // later than in the form with a bitmap.
          PatBlt(R.W(10), R.W(9), R.W(8), R.W(7), R.U32(0));
          break;
        }
        std::string Bits, Info = Dib(R, 10, Bits);
        StretchDib(R.W(9), R.W(8), R.W(7), R.W(6), R.W(5), R.W(4), R.W(3), R.W(2), Info, Bits, DIB_RGB_COLORS,
                   R.U32(0));
        break;
      }
      case META_DIBBITBLT: {
        // Nine words is the form without a bitmap, again with a reserved word that moves the
        // destination up by one.
        bool HasBitmap = R.Words() != 9;
        if (!HasBitmap) {
          PatBlt(R.W(8), R.W(7), R.W(6), R.W(5), R.U32(0));
          break;
        }
        std::string Bits, Info = Dib(R, 8, Bits);
        // This record has a single size, so words 5 and 4 serve for both destination and source
        // and nothing is scaled.
        StretchDib(R.W(7), R.W(6), R.W(5), R.W(4), R.W(3), R.W(2), R.W(5), R.W(4), Info, Bits, DIB_RGB_COLORS,
                   R.U32(0));
        break;
      }
      default:
        break;  // escapes, palettes and the rarer records draw nothing here
    }
  }

  const uint8_t* In_;
  size_t Size_;
  int PlainInch_;
  const TWmfPictureSize* Picture_;
  // Set before the first record is converted and not changed afterwards; while true, Convert drops
  // the file's own mapping modes and window extents.
  bool FixedMode_ = false;
  TEmfWriter Out_;
  // Indexed by WMF object number; the matching EMF handle is one higher.
  std::vector<TObjectKind> Objects_;
};

}  // namespace

std::string ConvertWmfToEmf(const std::string& Wmf, bool* IsWmf, const TWmfPictureSize* Size, int PlainInch) {
  // Turns true only after the whole conversion succeeds, so an exception from Run leaves it false.
  if (IsWmf) *IsWmf = false;
  TConverter C(Wmf, Size, PlainInch);
  std::string Emf = C.Run();
  if (IsWmf) *IsWmf = true;
  return Emf;
}

}  // namespace quillamy
