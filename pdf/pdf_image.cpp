/*
 * Encodes a bitmap or JPEG data when an image is added, and writes the result as a PDF object
 * once. Create checks its arguments, encodes by kind and builds a key from the result. Save writes
 * the bytes and drops them, so Data is empty afterwards while Key and the sizes stay. A mask takes
 * its own path and ends as Group 4 data whatever compression was asked for. A picture names its
 * mask by document index, and Save has that mask written first.
 */
#include "pdf/pdf_image.h"

#include "pdf/ccitt_encoder.h"
#include "pdf/compression_stream.h"
#include "pdf/md5.h"
#include "pdf/pdf_document.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

namespace {

std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }

bool IsFax(TImageCompression C) { return C == icFaxG3 || C == icFaxG3TwoDim || C == icFaxG4; }

TFaxMode FaxMode(TImageCompression C) {
  return C == icFaxG3 ? fmGroup3OneDim : C == icFaxG3TwoDim ? fmGroup3TwoDim : fmGroup4;
}

std::string FaxEncode(const TPixelBuffer& Bitmap, TFaxMode Mode) {
  TMemoryStream S;
  CCITTEncodeBitmap(Bitmap, &S, Mode);
  return S.DataString();
}

// Pixels of Colour become white (1), all others black (0): the stencil that paints where the
// picture is opaque.
TPixelBuffer MaskOf(const TPixelBuffer& Bitmap, TColorRef Colour) {
  TPixelBuffer Mask(Bitmap.Width(), Bitmap.Height(), pf1bit);
  Mask.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    uint8_t* Line = Mask.ScanLine(Y);
    // Bits are set just for matching pixels, so the others depend on the new buffer starting at
    // zero. The leftmost pixel is the high bit: X = 10 falls in byte 1 under 0x80 >> 2, that is
    // 0x20.
    for (int X = 0; X < Bitmap.Width(); ++X)
      if ((Bitmap.GetPixel(X, Y) & 0xFFFFFF) == (Colour & 0xFFFFFF))
        Line[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
  }
  return Mask;
}

std::string RgbSamples(const TPixelBuffer& Bitmap) {
  const TPixelBuffer Rgb = Bitmap.PixelFormat() == pf24bit ? Bitmap : Bitmap.Converted(pf24bit);
  std::string Samples;
  Samples.reserve(static_cast<size_t>(Rgb.Width()) * Rgb.Height() * 3);
  for (int Y = 0; Y < Rgb.Height(); ++Y) {
    const uint8_t* Line = Rgb.ScanLine(Y);
    // Scan lines hold blue, green, red, but DeviceRGB wants red first, hence the offsets 2, 1, 0.
    // Stopping at the width also leaves out any padding at a line's end.
    for (int X = 0; X < Rgb.Width(); ++X) {
      Samples += static_cast<char>(Line[3 * X + 2]);
      Samples += static_cast<char>(Line[3 * X + 1]);
      Samples += static_cast<char>(Line[3 * X]);
    }
  }
  return Samples;
}

}  // namespace

std::unique_ptr<TPDFImageXObject> TPDFImageXObject::Create(const TImageSource& Image, TColor TransparentColor,
                                                           bool IsMask, int MaskIndex, const TPDFImageXObject* Mask,
                                                           int ImageCount, int JPEGQuality,
                                                           TImageCompression Compression) {
  const TPixelBuffer* Bitmap = Image.Bitmap;
  // A negative index other than -1 names no image either.
  if (MaskIndex < -1) throw TPDFException("Unknow Mask Image. Out of bound.");
  // A mask cannot itself be masked, the index must name an image already added (an ImageCount of 3
  // allows 0 to 2), and that image must have been made as a mask.
  if (MaskIndex >= 0) {
    if (IsMask) throw TPDFException("Mask Image cannot have mask");
    if (MaskIndex >= ImageCount || !Mask) throw TPDFException("Unknow Mask Image. Out of bound.");
    if (!Mask->IsMask()) throw TPDFException("Mask Image not marked as \"Mask Image\".");
  }
  if (IsMask && !Bitmap) throw TPDFException("Create Mask available only for bitmap images");
  if (!Bitmap && !Image.Jpeg) throw TPDFException("Not valid image.");
  if (IsFax(Compression) && !Bitmap) throw TPDFException("CCITT compression work only for bitmap");

  std::unique_ptr<TPDFImageXObject> R(new TPDFImageXObject);
  R->FMaskIndex = MaskIndex;
  R->FIsMask = IsMask;
  R->FCompression = Compression;
  R->ObjectNumber = 0;
  R->Written = false;
  TJpegInfo Info;
  if (Bitmap) {
    R->FWidth = Bitmap->Width();
    R->FHeight = Bitmap->Height();
  } else {
    Info = ReadJpegInfo(reinterpret_cast<const uint8_t*>(Image.Jpeg->data()), Image.Jpeg->size());
    R->FWidth = Info.Width;
    R->FHeight = Info.Height;
  }

  if (IsMask) {
    TColorRef Colour;
    // -1 means that the caller chose no colour. An empty bitmap has no corner pixel to ask, hence
    // the 0.
    if (TransparentColor != -1)
      Colour = ColorToRGB(TransparentColor);
    else if (Image.BitmapTransparentColor != clDefault)
      Colour = ColorToRGB(Image.BitmapTransparentColor);
    else
      Colour = Bitmap->Empty() ? 0 : Bitmap->GetPixel(0, Bitmap->Height() - 1);
    R->FData = FaxEncode(MaskOf(*Bitmap, Colour), fmGroup4);
    // Replaces the kind the caller asked for, so that Save picks the filter and /K that match
    // these bytes.
    R->FCompression = icFaxG4;
    R->FBitsPerComponent = 1;
    R->FGrayscale = true;
  } else if (Compression == icJPEG) {
    if (Bitmap) {
      TJpegWriteOptions Options;
      Options.Quality = JPEGQuality;
      Options.Progressive = false;
      R->FData = WriteJpegImage(*Bitmap, Options);
      // Whether the coder wrote grey or colour is read back from its output, as the colour space
      // in Save must match it.
      Info = ReadJpegInfo(reinterpret_cast<const uint8_t*>(R->FData.data()), R->FData.size());
    } else {
      R->FData = *Image.Jpeg;
    }
    R->FGrayscale = Info.Grayscale;
    R->FBitsPerComponent = 8;
  } else if (Compression == icFlate) {
    R->FData = CompressBytes(RgbSamples(*Bitmap), dlDefault);
    R->FBitsPerComponent = 8;
  } else {
    if (Bitmap->PixelFormat() != pf1bit) throw Exception(SNotBlackAndWhite);
    R->FBitsPerComponent = 1;
    if (!Bitmap->Empty()) {
      // The palette decides which bit value is black, and the top-left pixel tells: a clear bit
      // shown white gives true, a set bit shown white gives false. An empty bitmap has no first
      // row to look at and keeps false.
      const bool Bit = Bitmap->ScanLine(0)[0] & 0x80;
      const bool Black = (Bitmap->GetPixel(0, 0) & 0xFFFFFF) == 0;
      R->FBlackIs1 = (Bit && Black) || (!Bit && !Black);
    }
    R->FData = FaxEncode(*Bitmap, FaxMode(Compression));
  }
  // Built last, when FCompression and FData are final. The flags and the mask index take part
  // because equal bytes can still draw differently. The key of a 16x8 mask starts with "4 16x8
  // 1gwm -1", then come the length and MD5 of its data.
  R->FKey = std::to_string(R->FCompression) + " " + std::to_string(R->FWidth) + "x" + std::to_string(R->FHeight) + " " +
            std::to_string(R->FBitsPerComponent) + (R->FGrayscale ? "g" : "c") + (R->FBlackIs1 ? "b" : "w") +
            (R->FIsMask ? "m" : "") + " " + std::to_string(R->FMaskIndex) + " " + std::to_string(R->FData.size()) +
            " " + MD5String(R->FData);
  return R;
}

void TPDFImageXObject::Save(TPDFDocument& D) {
  if (Written) return;
  int MaskNumber = 0;
  if (FMaskIndex != -1) {
    // The mask is an object of its own, so it goes out before this one is opened. Its number is
    // read after Save, since Create leaves it at 0.
    TPDFImage* Mask = D.Image(FMaskIndex);
    Mask->Save(D);
    MaskNumber = Mask->ObjectNumber;
  }
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /XObject");
  D.WriteLine("/Subtype /Image");
  // A stencil mask has no colour space of its own: it paints with the current colour.
  if (!FIsMask)
    D.WriteLine(FBitsPerComponent == 1 || FGrayscale ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB");
  D.WriteLine("/BitsPerComponent " + std::to_string(FBitsPerComponent));
  D.WriteLine("/Width " + std::to_string(FWidth));
  D.WriteLine("/Height " + std::to_string(FHeight));
  if (FIsMask) D.WriteLine("/ImageMask true");
  if (FMaskIndex != -1) D.WriteLine("/Mask " + Ref(MaskNumber));
  D.WriteLine(FCompression == icFlate  ? "/Filter /FlateDecode"
              : FCompression == icJPEG ? "/Filter /DCTDecode"
                                       : "/Filter [/CCITTFaxDecode]");
  D.WriteLine("/Length " + std::to_string(FData.size()));
  if (IsFax(FCompression)) {
    const char* K = FCompression == icFaxG3 ? "0" : FCompression == icFaxG3TwoDim ? "1" : "-1";
    // The Group 3 coder ends its data without the return-to-control pattern, so readers must
    // stop after /Rows rows instead of looking for one; Group 4 data ends with its block end.
    D.WriteLine(std::string("/DecodeParms [<</K ") + K + " /Columns " + std::to_string(FWidth) + " /Rows " +
                std::to_string(FHeight) + (FBlackIs1 ? "/BlackIs1 true" : "") +
                (FCompression == icFaxG4 ? "" : " /EndOfBlock false") + ">>]");
  }
  D.EndDictionary();
  D.StartStream();
  D.WriteString(D.EncryptString(FData, ObjectNumber));
  D.WriteLine("");
  D.EndStream();
  D.EndObject();
  // clear alone may keep the buffer, so the next call asks for the memory back.
  FData.clear();
  FData.shrink_to_fit();
  Written = true;
}

}  // namespace quillamy
