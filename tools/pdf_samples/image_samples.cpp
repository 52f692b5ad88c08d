/*
 * Builds small pictures in memory, adds them to a PDF document in different encodings and places
 * them on its current page. Each addition yields an index, and drawing refers to that index. The
 * masked picture needs its mask's index, so the mask is added first.
 */
#include "tools/pdf_samples/image_samples.h"

#include <string>

#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_page.h"
#include "platform/graphics/codecs/jpeg_codec.h"

namespace quillamy {

namespace {

// A colour ramp, so that lossy and lossless encodings look different side by side.
TPixelBuffer Ramp(int Width, int Height) {
  // Red grows to the right and green downwards over a constant blue of 0x60. For width 64, the
  // last column has red 63 * 255 / 64 = 251.
  TPixelBuffer P(Width, Height, pf24bit);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      P.SetPixel(X, Y, static_cast<TColorRef>((X * 255 / Width) | (Y * 255 / Height) << 8 | 0x600000));
  return P;
}

}  // namespace

TPixelBuffer FaxSamplePicture() {
  const int Width = 61, Height = 47;
  TPixelBuffer P(Width, Height, pf1bit);
  P.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  // Bits are only ever set, the leftmost pixel in the highest bit: X = 10 is bit 0x20 of byte 1.
  // The diagonal crosses only white squares, where it stays black.
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if ((X / 8 + Y / 8) % 2 == 0 && X != Y) P.ScanLine(Y)[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
  return P;
}

void ImagesPage(TPDFDocument& D) {
  const TPixelBuffer Colour = Ramp(64, 48);
  const TPixelBuffer Bw = FaxSamplePicture();
  TPixelBuffer Grey(32, 32, pf8bit);
  // The largest value is 62 * 4 = 248, so it fits a byte before being copied to all three
  // channels.
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) Grey.SetPixel(X, Y, static_cast<TColorRef>(((X + Y) * 4) * 0x010101));
  TJpegWriteOptions GreyOptions;
  GreyOptions.Grayscale = true;
  const std::string GreyJpeg = WriteJpegImage(Grey, GreyOptions);
  // A ramp with a green block that the mask keeps out.
  TPixelBuffer Masked = Ramp(64, 48);
  // No ramp pixel can equal this green, because the ramp's blue is never 0.
  for (int Y = 12; Y < 36; ++Y)
    for (int X = 16; X < 48; ++X) Masked.SetPixel(X, Y, 0x00FF00);

  const int Images[] = {
      D.AddImage({&Colour}, icFlate, -1, false, -1),           D.AddImage({&Colour}, icJPEG, -1, false, -1),
      D.AddImage({nullptr, &GreyJpeg}, icJPEG, -1, false, -1), D.AddImage({&Bw}, icFaxG3, -1, false, -1),
      D.AddImage({&Bw}, icFaxG3TwoDim, -1, false, -1),         D.AddImage({&Bw}, icFaxG4, -1, false, -1),
  };
  const int Mask = D.AddImage({&Masked}, icFlate, -1, true, 0x00FF00);
  const int Shown = D.AddImage({&Masked}, icFlate, Mask, false, -1);

  TPDFPage& P = *D.CurrentPage();
  // A striped backdrop that shows through the masked picture's hole.
  P.SetRGBFillColor(0.9, 0.3, 0.3);
  // Painted before the picture, which then covers them except at its hole.
  for (int I = 0; I < 8; ++I) P.Rectangle(360, 470 + I * 20, 560, 480 + I * 20);
  P.Fill();
  int Slot = 0;
  for (int Index : Images) {
    // Three to a row: slot 4 lands at 210, 220.
    P.ShowImage(Index, 40 + (Slot % 3) * 170, 40 + (Slot / 3) * 180, 150, 120, 0);
    ++Slot;
  }
  P.ShowImage(Shown, 380, 450, 160, 180, 0);
}

}  // namespace quillamy
