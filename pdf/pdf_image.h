// An image XObject made from a picture when it is added to the document: its samples are
// encoded once (deflated RGB, JPEG, CCITT fax, or a stencil mask made from a transparent
// colour) and written once, by the first page that shows it or at the end of the document.
#pragma once

#include <memory>
#include <string>

#include "pdf/pdf_resource.h"
#include "platform/base/colors.h"

namespace quillamy {

class TPixelBuffer;

enum TImageCompression { icFlate = 0, icJPEG = 1, icFaxG3 = 2, icFaxG3TwoDim = 3, icFaxG4 = 4 };

// What an image is made from: the pixels of a bitmap, or the file data of a JPEG picture.
struct TImageSource {
  const TPixelBuffer* Bitmap = nullptr;
  const std::string* Jpeg = nullptr;
  // The bitmap's own transparent colour (used by a mask made with TransparentColor -1);
  // clDefault: the colour of the bottom-left pixel.
  TColor BitmapTransparentColor = clDefault;
};

class TPDFDocument;

class TPDFImageXObject : public TPDFImage {
 public:
  // Validates and encodes (TPDFException with the fixed messages; Exception "Not b/w image."
  // for a fax kind of a picture with more than one bit per pixel). ImageCount is the number of
  // images already in the document, Mask the image MaskIndex names (when in range).
  static std::unique_ptr<TPDFImageXObject> Create(const TImageSource& Image, TColor TransparentColor, bool IsMask,
                                                  int MaskIndex, const TPDFImageXObject* Mask, int ImageCount,
                                                  int JPEGQuality, TImageCompression Compression);
  std::string ClassName() const override { return "TPDFImage"; }

  std::string ResourceName() const override { return Name; }
  int BitsPerComponent() const override { return FBitsPerComponent; }
  bool Grayscale() const override { return FGrayscale; }
  void Save(TPDFDocument& Document) override;

  std::string Name;  // "Im" + index
  TImageCompression Compression() const { return FCompression; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsMask() const { return FIsMask; }
  int MaskIndex() const { return FMaskIndex; }
  const std::string& Data() const { return FData; }
  // Identifies the encoded image (kind, size and samples): two images with the same key draw
  // the same, so the document writes the first and shows it for both.
  const std::string& Key() const { return FKey; }

 private:
  TPDFImageXObject() = default;

  TImageCompression FCompression = icFlate;
  int FWidth = 0, FHeight = 0;
  int FBitsPerComponent = 8;
  bool FGrayscale = false;
  bool FIsMask = false;
  int FMaskIndex = -1;
  bool FBlackIs1 = false;
  std::string FData;
  std::string FKey;
};

}  // namespace quillamy
