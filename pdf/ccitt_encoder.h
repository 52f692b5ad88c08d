// CCITT fax coding of black-and-white pictures for the CCITTFaxDecode filter: Group 3
// one-dimensional (Modified Huffman), Group 3 two-dimensional and Group 4, with the code
// words of ITU-T T.4 and T.6. The output holds the code bits only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/object.h"

namespace quillamy {

class TStream;
class TPixelBuffer;

enum TFaxMode { fmGroup3OneDim = 0, fmGroup3TwoDim = 1, fmGroup4 = 2 };

inline constexpr const char* SNoOutputStream = "Not set output stream.";
inline constexpr const char* SNotBlackAndWhite = "Not b/w image.";

class TCCITTCompression : public TObject {
 public:
  TCCITTCompression(TStream* Output, TFaxMode Mode) : FOutput(Output), FMode(Mode) {}
  std::string ClassName() const override { return "TCCITTCompression"; }

  // The pixels must have one bit per pixel; a stored 0 is black and 1 white, as a monochrome
  // bitmap keeps them. Raises Exception SNoOutputStream or SNotBlackAndWhite before writing.
  void Encode(const TPixelBuffer& Bitmap);

 private:
  void PutBits(uint32_t Code, int Length);
  void PutSpan(int Run, bool Black);
  void CodeRow1D(const uint8_t* Row);
  void CodeRow2D(const uint8_t* Row, const uint8_t* Reference);
  int FindDiff(const uint8_t* Row, int Start, int End, bool Black) const;
  int FindDiff2(const uint8_t* Row, int Start, int End, bool Black) const;
  bool Pixel(const uint8_t* Row, int I) const;

  TStream* FOutput;
  TFaxMode FMode;
  int FWidth = 0;
  int FRowBytes = 0;
  uint8_t FBitBuffer = 0;
  int FBitsFree = 8;
  std::vector<uint8_t> FOut;  // bytes gathered before they go to the stream in one write
};

void CCITTEncodeBitmap(const TPixelBuffer& Bitmap, TStream* Output, TFaxMode Mode);

}  // namespace quillamy
