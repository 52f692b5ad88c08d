/*
 * Decodes and encodes JPEG through libjpeg, turning its longjmp errors into exceptions.
 * ReadHeader, Decompress and Compress each set their own jump target and report failure as false;
 * the public functions own the buffers, destroy the libjpeg object and only then throw. Decoding
 * reads the header, checks the size, allocates the pixels and then decompresses, all on one
 * decompress object and one error manager, which must both live until the object is destroyed.
 */
#include "platform/graphics/codecs/jpeg_codec.h"

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

// Base must stay the first member: libjpeg hands back a pointer to it, and the callbacks cast that
// to the whole struct.
struct TErrorManager {
  jpeg_error_mgr Base;
  jmp_buf Jump;
  // Set by OnMessage when the data runs out, which libjpeg treats as a mere warning.
  bool Truncated;
};

// An error_exit handler must not return; the library's default one ends the process.
void OnError(j_common_ptr Info) { longjmp(reinterpret_cast<TErrorManager*>(Info->err)->Jump, 1); }

// Negative levels are warnings. Only the premature end of data is recorded; other warnings and
// trace messages are dropped without printing.
void OnMessage(j_common_ptr Info, int Level) {
  auto* Err = reinterpret_cast<TErrorManager*>(Info->err);
  if (Level < 0 && Err->Base.msg_code == JWRN_JPEG_EOF) Err->Truncated = true;
}

void InitErrors(TErrorManager& Err) {
  // Fills in every handler, so the two replacements must come after it.
  jpeg_std_error(&Err.Base);
  Err.Base.error_exit = OnError;
  Err.Base.emit_message = OnMessage;
  Err.Truncated = false;
}

bool SaneSize(const jpeg_decompress_struct& D) {
  // 8192 x 8192 is exactly the pixel limit and passes; 10000 x 10000 has sides in range but too
  // many pixels. The product is taken in 64 bits.
  return D.image_width > 0 && D.image_height > 0 && D.image_width <= MaxGraphicDimension &&
         D.image_height <= MaxGraphicDimension && int64_t(D.image_width) * int64_t(D.image_height) <= MaxGraphicPixels;
}

// libjpeg reports errors by longjmp; these frames hold only plain data so nothing with a
// destructor is skipped. Buffers are allocated by the caller once the header is known.
bool ReadHeader(jpeg_decompress_struct* D, TErrorManager* Err, const uint8_t* Data, size_t Size) {
  D->err = &Err->Base;
  InitErrors(*Err);
  // Set before the first libjpeg call, since creating the object can already fail.
  if (setjmp(Err->Jump)) return false;
  jpeg_create_decompress(D);
  // The bytes are not copied, so Data must stay valid until decompression ends.
  jpeg_mem_src(D, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(D, TRUE);
  return true;
}

bool Decompress(jpeg_decompress_struct* D, TErrorManager* Err, uint8_t* Bits, int Stride) {
  // The jump target set in ReadHeader died with that frame, so a new one is needed before any
  // further libjpeg call.
  if (setjmp(Err->Jump)) return false;
  jpeg_start_decompress(D);
  // libjpeg advances output_scanline itself. The loop stops at the first sign of truncation
  // instead of collecting filler rows.
  while (D->output_scanline < D->output_height && !Err->Truncated) {
    JSAMPROW Row = Bits + static_cast<size_t>(D->output_scanline) * Stride;
    jpeg_read_scanlines(D, &Row, 1);
  }
  if (Err->Truncated) return false;
  jpeg_finish_decompress(D);
  // Finishing reads on to the end-of-image marker, so the data can also turn out to be cut short
  // here.
  return !Err->Truncated;
}

bool Compress(jpeg_compress_struct* C, TErrorManager* Err, const TPixelBuffer* Source, const TJpegWriteOptions* O,
              unsigned char** Out, unsigned long* OutSize) {
  C->err = &Err->Base;
  InitErrors(*Err);
  if (setjmp(Err->Jump)) return false;
  jpeg_create_compress(C);
  // With a null pointer and size 0 passed in, libjpeg allocates the output itself with malloc.
  jpeg_mem_dest(C, Out, OutSize);
  C->image_width = static_cast<JDIMENSION>(Source->Width());
  C->image_height = static_cast<JDIMENSION>(Source->Height());
  C->input_components = O->Grayscale ? 1 : 3;
  // The BGR order matches the rows of TPixelBuffer, so they are passed on without swapping
  // channels.
  C->in_color_space = O->Grayscale ? JCS_GRAYSCALE : JCS_EXT_BGR;
  // The defaults depend on in_color_space, which must be set first; quality and progression change
  // the defaults and so come after.
  jpeg_set_defaults(C);
  jpeg_set_quality(C, O->Quality, TRUE);
  if (O->Progressive) jpeg_simple_progression(C);
  jpeg_start_compress(C, TRUE);
  while (C->next_scanline < C->image_height) {
    // libjpeg's row type is not const, but compression only reads the row.
    JSAMPROW Row = const_cast<JSAMPROW>(Source->ScanLine(static_cast<int>(C->next_scanline)));
    jpeg_write_scanlines(C, &Row, 1);
  }
  jpeg_finish_compress(C);
  return true;
}

}  // namespace

TJpegInfo ReadJpegInfo(const uint8_t* Data, size_t Size) {
  // Zeroed so that the destroy call finds nothing to release if creation itself failed.
  jpeg_decompress_struct D{};
  TErrorManager Err;
  bool Ok = ReadHeader(&D, &Err, Data, Size) && SaneSize(D);
  TJpegInfo Info;
  if (Ok) {
    Info.Width = static_cast<int>(D.image_width);
    Info.Height = static_cast<int>(D.image_height);
    Info.Grayscale = D.num_components == 1;
    Info.Progressive = D.progressive_mode != 0;
    Info.Cmyk = D.jpeg_color_space == JCS_CMYK || D.jpeg_color_space == JCS_YCCK;
  }
  jpeg_destroy_decompress(&D);
  if (!Ok) throw EInvalidGraphic(SInvalidJPEG);
  return Info;
}

TPixelBuffer ReadJpegImage(const uint8_t* Data, size_t Size, TJpegInfo* Info) {
  jpeg_decompress_struct D{};
  TErrorManager Err;
  // The size is checked before any pixel memory is allocated.
  if (!ReadHeader(&D, &Err, Data, Size) || !SaneSize(D)) {
    jpeg_destroy_decompress(&D);
    throw EInvalidGraphic(SInvalidJPEG);
  }
  bool Gray = D.num_components == 1;
  bool Cmyk = D.jpeg_color_space == JCS_CMYK || D.jpeg_color_space == JCS_YCCK;
  if (Info)
    *Info = {static_cast<int>(D.image_width), static_cast<int>(D.image_height), Gray, D.progressive_mode != 0, Cmyk};
  // libjpeg turns YCCK into CMYK but offers no way from there to RGB, so four-component files are
  // converted below.
  D.out_color_space = Gray ? JCS_GRAYSCALE : Cmyk ? JCS_CMYK : JCS_EXT_BGR;
  TPixelBuffer Out;
  try {
    Out = TPixelBuffer(static_cast<int>(D.image_width), static_cast<int>(D.image_height),
                       Gray   ? pf8bit
                       : Cmyk ? pf32bit
                              : pf24bit);
  } catch (...) {
    // D has no destructor, so it must be released by hand if the allocation throws.
    jpeg_destroy_decompress(&D);
    throw;
  }
  bool Ok = Decompress(&D, &Err, Out.Bits().data(), Out.Stride());
  bool Inverted = D.saw_Adobe_marker;
  jpeg_destroy_decompress(&D);
  if (!Ok) throw EInvalidGraphic(SInvalidJPEG);
  if (!Cmyk) return Out;
  // CMYK to RGB; Adobe files store the inks inverted.
  TPixelBuffer Rgb(Out.Width(), Out.Height(), pf24bit);
  for (int Y = 0; Y < Out.Height(); ++Y) {
    const uint8_t* S = Out.ScanLine(Y);
    uint8_t* T = Rgb.ScanLine(Y);
    for (int X = 0; X < Out.Width(); ++X, S += 4, T += 3) {
      int C = S[0], M = S[1], Ye = S[2], K = S[3];
      // After this step 255 means no ink in both cases, so one product serves both. With C = 200
      // and K = 128, red becomes 200 * 128 / 255 = 100.
      if (!Inverted) C = 255 - C, M = 255 - M, Ye = 255 - Ye, K = 255 - K;
      T[2] = static_cast<uint8_t>(C * K / 255);
      T[1] = static_cast<uint8_t>(M * K / 255);
      T[0] = static_cast<uint8_t>(Ye * K / 255);
    }
  }
  return Rgb;
}

std::string WriteJpegImage(const TPixelBuffer& Pixels, const TJpegWriteOptions& Options) {
  if (Pixels.Empty()) throw EInvalidGraphic(SInvalidJPEG);
  if (Options.Quality < 1 || Options.Quality > 100) throw ERefused<ERangeError>(SRangeError);
  TPixelBuffer Source;
  if (Options.Grayscale) {
    Source = TPixelBuffer(Pixels.Width(), Pixels.Height(), pf8bit);
    for (int Y = 0; Y < Pixels.Height(); ++Y)
      for (int X = 0; X < Pixels.Width(); ++X) {
        TColorRef C = Pixels.GetPixel(X, Y);
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
        // 1000 = 76, and white stays 255.
        Source.ScanLine(Y)[X] =
            static_cast<uint8_t>((GetRValue(C) * 299 + GetGValue(C) * 587 + GetBValue(C) * 114 + 500) / 1000);
      }
  } else {
    Source = Pixels.Converted(pf24bit);
  }
  jpeg_compress_struct C{};
  TErrorManager Err;
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
  bool Ok = Compress(&C, &Err, &Source, &Options, &Out, &OutSize);
  jpeg_destroy_compress(&C);
  std::string Result;
  if (Ok && Out) Result.assign(reinterpret_cast<const char*>(Out), OutSize);
  // Destroying the compressor does not release the memory destination's buffer; the bytes are
  // copied into Result first.
  std::free(Out);
  if (!Ok) throw EInvalidGraphic(SInvalidJPEG);
  return Result;
}

}  // namespace quillamy
