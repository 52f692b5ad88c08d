/*
 * Writes one picture as a brace-delimited \pict group straight into the stream. WritePictureRTF
 * puts out the scaling words first, then picks one branch by the picture's class and the options;
 * that branch adds the format keyword, the dimensions and the data. Pictures with no direct form
 * are first redrawn as a bitmap or metafile and then take the same writers. The order matters,
 * because control words must come before the picture data they describe.
 */
#include "model/rv_picture_rtf.h"

#include <memory>
#include <string>

#include "model/rv_graphic_classes.h"
#include "model/rv_rtf_font_table.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "model/rvf_picture_io.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/wmf_writer.h"

namespace quillamy {

namespace {

// Hex digits of a BMP file's 14-byte header and of a placeable WMF's 22-byte header.
constexpr size_t BmpFileHeaderDigits = 28;
constexpr size_t PlaceableHeaderDigits = 44;

// Text no longer than the header gives an empty result, which also keeps substr from being called
// with a start beyond the end.
std::string Skip(const std::string& Hex, size_t Digits) { return Hex.size() > Digits ? Hex.substr(Digits) : ""; }

// Saves the bitmap as a BMP file in memory, reads the row layout back from its header, and writes
// the rest of the file as hex.
void WriteBitmap(TStream& Stream, const TBitmap& Bitmap) {
  TMemoryStream M;
  Bitmap.SaveToStream(M);
  const std::string File = M.DataString();
  int32_t Stride = Bitmap.GetWidth();
  // The stride is that of the rows as stored: always positive, whichever way the rows run.
  if (File.size() >= 30 && Bitmap.GetHeight() >= 2) {
    // In a BMP file the width is the 32-bit number at offset 18 and the bits per pixel the 16-bit
    // number at offset 28, so the last byte read is number 29; hence the test for at least 30
    // bytes.
    const auto* P = reinterpret_cast<const uint8_t*>(File.data());
    const int64_t W = static_cast<int32_t>(GetU32LE(P + 18));
    const int64_t Bpp = GetU16LE(P + 28);
    const int64_t AbsW = W < 0 ? -W : W;
    // Rows are padded to whole 32-bit units. A width of 10 at 24 bits gives 240 bits; (240 + 31) /
    // 32 is 8 units, so 32 bytes.
    Stride = static_cast<int32_t>((AbsW * Bpp + 31) / 32 * 4);
  }
  const int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  // The goal sizes are in twips at 15 per pixel, which is 96 pixels per inch: 100 pixels become
  // 1500. The products are computed in 64 bits so a large picture cannot overflow them.
  RVFWriteString(Stream, Format("\\dibitmap0\\wbmwidthbytes%d\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d ",
                                {int64_t{Stride}, int64_t{W}, int64_t{H}, int64_t{W} * 15, int64_t{H} * 15}));
  std::string Hex;
  RVFStreamToHex(M, Hex);
  // A \dibitmap holds a DIB, which begins at the info header, so the file header in front of it is
  // dropped.
  RVFWriteString(Stream, Skip(Hex, BmpFileHeaderDigits));
}

// PicW and PicH must suit the mapping mode in Keyword: \wmetafile8 is passed metric sizes,
// \wmetafile1 pixels. The placeable header is cut off because RTF expects the plain metafile.
void WriteWmf(TStream& Stream, const TMetafile& Metafile, const char* Keyword, int32_t PicW, int32_t PicH) {
  RVFWriteString(Stream, Format("%s\\picw%d\\pich%d ", {std::string(Keyword), int64_t{PicW}, int64_t{PicH}}));
  RVFWriteString(Stream, Skip(RVFStringToHex(MetafileToPlaceableWmf(Metafile)), PlaceableHeaderDigits));
}

void WriteBlip(TStream& Stream, const TGraphic& Graphic, const char* Keyword, int32_t PicW, int32_t PicH) {
  RVFWriteString(Stream, Format("%s\\picw%d\\pich%d ", {std::string(Keyword), int64_t{PicW}, int64_t{PicH}}));
  RVFWriteString(Stream, RVFSavePicture(Graphic));
}

// The natural width or height the scale refers to: WMF pictures in their metric size.
int32_t NaturalSize(const TGraphic& Graphic, bool Horizontal, TRVRTFOptions Options, double TwipsPerPixel) {
  if (const auto* M = dynamic_cast<const TMetafile*>(&Graphic)) {
    const int32_t MM = Horizontal ? M->GetMMWidth() : M->GetMMHeight();
    // MM counts hundredths of a millimetre, and 72/127 turns these into twips (1440/2540). With
    // 2540 and 15 twips per pixel the result is 96 pixels.
    if (MM > 0 && (!M->GetEnhanced() || (Options & rvrtfSaveEMFAsWMF)) && TwipsPerPixel > 0)
      return static_cast<int32_t>(Round(MM * 72.0 / (TwipsPerPixel * 127)));
  }
  return Horizontal ? Graphic.GetWidth() : Graphic.GetHeight();
}

// Writes a percentage of the natural size: 48 pixels wanted from a natural 96 give 50. Without a
// requested size or a positive natural size nothing is written, which also rules out a division by
// zero.
void WriteScale(TStream& Stream, const TGraphic& Graphic, int32_t Size, bool Horizontal, TRVRTFOptions Options,
                double TwipsPerPixel) {
  if (Size <= 0 || (Horizontal ? Graphic.GetWidth() : Graphic.GetHeight()) <= 0) return;
  const int32_t N = NaturalSize(Graphic, Horizontal, Options, TwipsPerPixel);
  if (N <= 0) return;
  RVFWriteString(Stream, Format(Horizontal ? "\\picscalex%d" : "\\picscaley%d", {Round(Size * 100.0 / N)}));
}

std::unique_ptr<TBitmap> ToBitmap(const TGraphic& Graphic) {
  auto B = std::make_unique<TBitmap>();
  try {
    B->Assign(&Graphic);
    return B;
  } catch (const EConvertError&) {
    // Not a kind a bitmap takes over: it is drawn onto one instead.
  } catch (const EInputError&) {
  }
  // Starts over with a new bitmap, so nothing a failed Assign left behind is kept.
  B = std::make_unique<TBitmap>(Graphic.GetWidth(), Graphic.GetHeight());
  TCanvas& C = B->Canvas();
  // The white ground shows wherever the picture does not paint, such as its transparent parts.
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect{0, 0, Graphic.GetWidth(), Graphic.GetHeight()});
  C.Draw(0, 0, Graphic);
  return B;
}

void WriteOther(TStream& Stream, const TGraphic& Graphic, TRVRTFOptions Options) {
  TMetafile M;
  M.SetWidth(Graphic.GetWidth());
  M.SetHeight(Graphic.GetHeight());
  {
    // The inner block destroys the canvas before M is read, since a metafile canvas delivers its
    // recording when it is destroyed.
    TMetafileCanvas C(M, ScreenDeviceCaps());
    C.Draw(0, 0, Graphic);
  }
  if (Options & rvrtfSaveEMFDefault) {
    WriteBlip(Stream, M, "\\emfblip", M.GetMMWidth(), M.GetMMHeight());
    return;
  }
  WriteWmf(Stream, M, "\\wmetafile1", M.GetWidth(), M.GetHeight());
}

}  // namespace

void WritePictureRTF(TStream& Stream, const TGraphic* Graphic, int32_t ImageWidth, int32_t ImageHeight,
                     TRVRTFOptions RTFOptions, double TwipsPerPixel) {
  if (!Graphic) return;
  RVFWriteString(Stream, "{\\pict");
  WriteScale(Stream, *Graphic, ImageWidth, true, RTFOptions, TwipsPerPixel);
  WriteScale(Stream, *Graphic, ImageHeight, false, RTFOptions, TwipsPerPixel);
  // PNG support may be absent, so the class is tested before its name is used. The match is by
  // exact class name, not by inheritance.
  const TGraphicClass Png = GetPngGraphicClass();
  if (const auto* B = dynamic_cast<const TBitmap*>(Graphic)) {
    WriteBitmap(Stream, *B);
  } else if (const auto* M = dynamic_cast<const TMetafile*>(Graphic)) {
    // The same choice between WMF and EMF is made in NaturalSize; if the two differed, the scale
    // would refer to another size than the one written here.
    if (!M->GetEnhanced() || (RTFOptions & rvrtfSaveEMFAsWMF))
      WriteWmf(Stream, *M, "\\wmetafile8", M->GetMMWidth(), M->GetMMHeight());
    else
      WriteBlip(Stream, *M, "\\emfblip", M->GetMMWidth(), M->GetMMHeight());
  } else if (dynamic_cast<const TJPEGImage*>(Graphic) && (RTFOptions & rvrtfSaveJpegAsJpeg)) {
    WriteBlip(Stream, *Graphic, "\\jpegblip", Graphic->GetWidth(), Graphic->GetHeight());
  } else if (Png && Graphic->ClassName() == Png.Name) {
    WriteBlip(Stream, *Graphic, "\\pngblip", Graphic->GetWidth(), Graphic->GetHeight());
  } else if (RTFOptions & rvrtfSaveBitmapDefault) {
    // The temporary bitmap lives until the end of the full statement, so the reference stays valid
    // throughout the call.
    WriteBitmap(Stream, *ToBitmap(*Graphic));
  } else {
    WriteOther(Stream, *Graphic, RTFOptions);
  }
  RVFWriteString(Stream, "}");
}

}  // namespace quillamy
