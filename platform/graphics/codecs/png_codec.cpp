/*
 * Decodes and encodes PNG through libpng, with two different error styles. Reading uses the
 * simplified png_image interface, which reports failure by return value, and lets libpng convert
 * the file's format to BGR or BGRA. Writing uses the classic interface, where errors arrive by
 * longjmp: WritePngImage prepares the pixels and row pointers, and EncodeRows makes the libpng
 * calls and returns false on failure.
 */
#include "platform/graphics/codecs/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/base/exceptions.h"

namespace quillamy {

// The length is tested first because png_sig_cmp reads 8 bytes.
bool IsPngSignature(const uint8_t* Data, size_t Size) { return Size >= 8 && png_sig_cmp(Data, 0, 8) == 0; }

TPixelBuffer ReadPngImage(const uint8_t* Data, size_t Size) {
  if (!IsPngSignature(Data, Size)) throw EInvalidGraphic(SInvalidPNG);
  png_image Image;
  // The simplified interface requires a zeroed struct with the version filled in before the first
  // call.
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, Data, Size)) throw EInvalidGraphic(SInvalidPNG);
  // The header has been read but no pixels yet, so an oversized image is refused before its memory
  // is allocated.
  if (Image.width == 0 || Image.height == 0 || Image.width > MaxGraphicDimension ||
      Image.height > MaxGraphicDimension || int64_t(Image.width) * int64_t(Image.height) > MaxGraphicPixels) {
    png_image_free(&Image);
    throw EInvalidGraphic(SInvalidPNG);
  }
  bool Alpha = (Image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Setting the format between the begin and finish calls makes libpng convert to it, so palette,
  // grey and 16-bit files also arrive as 8-bit BGR or BGRA.
  Image.format = Alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  TPixelBuffer Out(static_cast<int>(Image.width), static_cast<int>(Image.height), Alpha ? pf32bit : pf24bit);
  Out.HasAlpha = Alpha;
  // The stride makes libpng skip the row padding. No background colour is needed, because alpha is
  // requested whenever the file has it.
  if (!png_image_finish_read(&Image, nullptr, Out.Bits().data(), Out.Stride(), nullptr)) {
    png_image_free(&Image);
    throw EInvalidGraphic(SInvalidPNG);
  }
  return Out;
}

namespace {

void WriteToString(png_structp Png, png_bytep Bytes, png_size_t Count) {
  static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Bytes), Count);
}
// Passed explicitly because libpng's default flush would take the io pointer, here a string, for a
// FILE.
void FlushNothing(png_structp) {}
// An error handler must not return to libpng.
void OnError(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Runs the libpng calls in a frame of its own that holds no C++ objects, so that the
// longjmp of a libpng error skips no destructors.
bool EncodeRows(std::string* Out, int Width, int Height, bool Alpha, png_bytep* Rows, const TPngWriteOptions& Options) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!Png) return false;
  png_infop Info = png_create_info_struct(Png);
  // Errors raised after this point come back here, and both structs are released in one place; a
  // null Info is accepted.
  if (!Info || setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  png_set_write_fn(Png, Out, WriteToString, FlushNothing);
  png_set_compression_level(Png, Options.CompressionLevel);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8,
               Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // PNG forbids a tRNS chunk in images with an alpha channel. It must also be set before
  // png_write_info writes the chunks that precede the pixels.
  if (!Alpha && Options.TransparentColor != clNone) {
    png_color_16 Key;
    std::memset(&Key, 0, sizeof Key);
    TColorRef C = static_cast<TColorRef>(Options.TransparentColor) & 0xFFFFFF;
    Key.red = GetRValue(C);
    Key.green = GetGValue(C);
    Key.blue = GetBValue(C);
    png_set_tRNS(Png, Info, nullptr, 0, &Key);
  }
  png_write_info(Png, Info);
  // Affects only the pixel rows, so the colour key above is given in plain red, green, blue.
  png_set_bgr(Png);
  png_write_image(Png, Rows);
  png_write_end(Png, Info);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

}  // namespace

std::string WritePngImage(const TPixelBuffer& Pixels, const TPngWriteOptions& Options) {
  if (Pixels.Empty()) throw EInvalidGraphic(SInvalidPNG);
  if (Options.CompressionLevel < 0 || Options.CompressionLevel > 9) throw ERefused<ERangeError>(SRangeError);
  // 32-bit pixels without the alpha flag go out as RGB, which drops their unused fourth byte.
  bool Alpha = Pixels.PixelFormat() == pf32bit && Pixels.HasAlpha;
  TPixelBuffer Source = Pixels.Converted(Alpha ? pf32bit : pf24bit);
  std::vector<png_bytep> Rows(static_cast<size_t>(Source.Height()));
  // The pointers lead into Source, which must stay alive and unchanged until EncodeRows returns.
  for (int Y = 0; Y < Source.Height(); ++Y) Rows[Y] = Source.ScanLine(Y);
  std::string Out;
  if (!EncodeRows(&Out, Source.Width(), Source.Height(), Alpha, Rows.data(), Options))
    throw EInvalidGraphic(SInvalidPNG);
  return Out;
}

}  // namespace quillamy
