/*
 * Decodes the first image of a GIF in memory and encodes single-image GIFs into a string, with
 * giflib reaching the bytes through callbacks and UserData. The reader walks the records in order,
 * remembers the transparent colour from extensions met before the image, and then paints the frame
 * onto a canvas the size of the logical screen. The writer has to emit its parts in file order:
 * screen, extension, image, rows. A giflib error on either path ends in EInvalidGraphic.
 */
#include "platform/graphics/codecs/gif_codec.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidGIF); }

struct TSource {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

int ReadFromMemory(GifFileType* Gif, GifByteType* Buffer, int Count) {
  auto* S = static_cast<TSource*>(Gif->UserData);
  // Pos never passes Size, so the subtraction cannot wrap. At the end of the data giflib gets
  // fewer bytes than it asked for and reports the error itself.
  size_t N = std::min(static_cast<size_t>(Count < 0 ? 0 : Count), S->Size - S->Pos);
  std::memcpy(Buffer, S->Data + S->Pos, N);
  S->Pos += N;
  return static_cast<int>(N);
}

int WriteToString(GifFileType* Gif, const GifByteType* Buffer, int Count) {
  static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Count));
  return Count;
}

// Lets unique_ptr close the decoder on each way out, including the exceptions thrown midway.
struct TCloseReader {
  void operator()(GifFileType* Gif) const { DGifCloseFile(Gif, nullptr); }
};

}  // namespace

TGifImage ReadGifImage(const uint8_t* Data, size_t Size) {
  TSource Source{Data, Size, 0};
  int Error = 0;
  std::unique_ptr<GifFileType, TCloseReader> Gif(DGifOpen(&Source, ReadFromMemory, &Error));
  if (!Gif) Invalid();
  int Transparent = -1;
  for (;;) {
    GifRecordType Record;
    if (DGifGetRecordType(Gif.get(), &Record) == GIF_ERROR) Invalid();
    if (Record == TERMINATE_RECORD_TYPE) Invalid();  // no image at all
    if (Record == EXTENSION_RECORD_TYPE) {
      int Code = 0;
      GifByteType* Ext = nullptr;
      if (DGifGetExtension(Gif.get(), &Code, &Ext) == GIF_ERROR) Invalid();
      // Ext[0] is the block's length, so the fields start at Ext[1]: its lowest bit says whether
      // Ext[4] is a transparent index. A later control block replaces an earlier one.
      if (Code == GRAPHICS_EXT_FUNC_CODE && Ext && Ext[0] >= 4) Transparent = (Ext[1] & 1) ? Ext[4] : -1;
      // The remaining sub-blocks must be read through before the next record type can be asked
      // for.
      while (Ext)
        if (DGifGetExtensionNext(Gif.get(), &Ext) == GIF_ERROR) Invalid();
      continue;
    }
    if (Record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(Gif.get()) == GIF_ERROR) Invalid();
    const GifImageDesc& Desc = Gif->Image;
    // The image's own colour table takes precedence over the one shared by the file.
    ColorMapObject* Map = Desc.ColorMap ? Desc.ColorMap : Gif->SColorMap;
    if (!Map || Map->ColorCount <= 0 || Map->ColorCount > 256) Invalid();
    int FrameW = Desc.Width, FrameH = Desc.Height;
    if (FrameW <= 0 || FrameH <= 0) Invalid();
    CheckGraphicSize(FrameW, FrameH, SInvalidGIF);
    int ScreenW = Gif->SWidth > 0 ? Gif->SWidth : FrameW, ScreenH = Gif->SHeight > 0 ? Gif->SHeight : FrameH;
    CheckGraphicSize(ScreenW, ScreenH, SInvalidGIF);

    TGifImage Result;
    Result.Pixels = TPixelBuffer(ScreenW, ScreenH, pf8bit);
    Result.Pixels.Palette.resize(static_cast<size_t>(Map->ColorCount));
    for (int I = 0; I < Map->ColorCount; ++I)
      Result.Pixels.Palette[I] = {Map->Colors[I].Blue, Map->Colors[I].Green, Map->Colors[I].Red, 0};
    // An index outside the table cannot be shown, so the image is treated as having no
    // transparency.
    if (Transparent >= Map->ColorCount) Transparent = -1;
    Result.TransparentIndex = Transparent;
    // Outside the frame the screen shows the background (transparent when there is a
    // transparent colour).
    int Fill = Transparent >= 0 ? Transparent : (Gif->SBackGroundColor < Map->ColorCount ? Gif->SBackGroundColor : 0);
    std::fill(Result.Pixels.Bits().begin(), Result.Pixels.Bits().end(), static_cast<uint8_t>(Fill));

    std::vector<GifPixelType> Line(static_cast<size_t>(FrameW));
    auto PutLine = [&](int Row) {
      // A row is decoded even when it falls outside the screen, because the compressed rows can
      // only be read in sequence.
      if (DGifGetLine(Gif.get(), Line.data(), FrameW) == GIF_ERROR) Invalid();
      int Y = Desc.Top + Row;
      if (Y < 0 || Y >= ScreenH) return;
      uint8_t* Dst = Result.Pixels.ScanLine(Y);
      for (int X = 0; X < FrameW; ++X) {
        int SX = Desc.Left + X;
        if (SX >= 0 && SX < ScreenW) Dst[SX] = Line[X] < Map->ColorCount ? Line[X] : static_cast<uint8_t>(Fill);
      }
    };
    if (Desc.Interlace) {
      // Interlaced rows arrive in four passes; for a height of 10 the order is 0, 8, then 4, then
      // 2, 6, then 1, 3, 5, 7, 9.
      static const int Offsets[4] = {0, 4, 2, 1}, Steps[4] = {8, 8, 4, 2};
      for (int Pass = 0; Pass < 4; ++Pass)
        for (int Row = Offsets[Pass]; Row < FrameH; Row += Steps[Pass]) PutLine(Row);
    } else {
      for (int Row = 0; Row < FrameH; ++Row) PutLine(Row);
    }
    return Result;
  }
}

std::string WriteGifImage(const TPixelBuffer& Pixels, int TransparentIndex) {
  if (Pixels.Empty() || Pixels.PixelFormat() != pf8bit || Pixels.Palette.empty() || Pixels.Palette.size() > 256)
    Invalid();
  // GIF colour tables have a power of two entries, so a palette of 5 is written as a table of 8.
  int Count = 2;
  while (Count < static_cast<int>(Pixels.Palette.size())) Count *= 2;
  std::string Out;
  int Error = 0;
  GifFileType* Gif = EGifOpen(&Out, WriteToString, &Error);
  if (!Gif) Invalid();
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> Map(GifMakeMapObject(Count, nullptr), GifFreeMapObject);
  bool Ok = Map != nullptr;
  if (Ok) {
    for (size_t I = 0; I < Pixels.Palette.size(); ++I)
      Map->Colors[I] = {Pixels.Palette[I].rgbRed, Pixels.Palette[I].rgbGreen, Pixels.Palette[I].rgbBlue};
    // Transparency needs the GIF89a form, and the version must be set before the screen descriptor
    // writes the file's signature.
    EGifSetGifVersion(Gif, TransparentIndex >= 0);
    Ok = EGifPutScreenDesc(Gif, Pixels.Width(), Pixels.Height(), Map->BitsPerPixel, 0, Map.get()) != GIF_ERROR;
  }
  if (Ok && TransparentIndex >= 0) {
    // The flag byte has only the transparency bit set, and the two delay bytes are zero.
    GifByteType Ext[4] = {1, 0, 0, static_cast<GifByteType>(TransparentIndex)};
    Ok = EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, Ext) != GIF_ERROR;
  }
  if (Ok) Ok = EGifPutImageDesc(Gif, 0, 0, Pixels.Width(), Pixels.Height(), false, nullptr) != GIF_ERROR;
  for (int Y = 0; Ok && Y < Pixels.Height(); ++Y)
    Ok = EGifPutLine(Gif, const_cast<GifPixelType*>(Pixels.ScanLine(Y)), Pixels.Width()) != GIF_ERROR;
  // Closing also writes the trailer and frees the encoder, so it runs even after a failure, and
  // its own failure counts as well.
  if (EGifCloseFile(Gif, &Error) == GIF_ERROR) Ok = false;
  if (!Ok) Invalid();
  return Out;
}

}  // namespace quillamy
