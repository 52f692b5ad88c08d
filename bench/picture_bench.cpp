// Decoding and scaling large pictures: a 3000 x 2000 JPEG and PNG decoded and drawn at a
// quarter of their size on the raster canvas (what showing a photo in a document costs).
#include <benchmark/benchmark.h>

#include "platform/base/streams.h"
#include "platform/graphics/codecs/jpeg_codec.h"
#include "platform/graphics/codecs/png_codec.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/png_image.h"
#include "platform/graphics/raster_canvas.h"

namespace quillamy {
namespace {

// One generated bitmap is encoded once per format, and the bytes held in memory feed four
// benchmarks. Two load an image object and draw it on a canvas; the other two call the codec
// readers directly. Comparing the two for one format shows roughly what the image class and the
// drawing add to the bare decode.
constexpr int W = 3000, H = 2000;

// A photo-like picture: smooth gradients with some texture.
TPixelBuffer Photo() {
  TPixelBuffer P(W, H, pf24bit);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* Row = P.ScanLine(Y);
    for (int X = 0; X < W; ++X) {
      Row[X * 3] = static_cast<uint8_t>((X * 255) / W);
      Row[X * 3 + 1] = static_cast<uint8_t>((Y * 255) / H);
      // The XOR gives 0 to 63, so this channel stays within 0 to 189 and repeats every 64 pixels:
      // X = 5, Y = 3 gives 6 * 3 = 18.
      Row[X * 3 + 2] = static_cast<uint8_t>(((X ^ Y) & 63) * 3);
    }
  }
  return P;
}

const std::string& JpegData() {
  // The static local encodes on the first call only; later calls return a reference to the same
  // bytes.
  static const std::string Data = WriteJpegImage(Photo(), {85, false, false});
  return Data;
}
const std::string& PngData() {
  static const std::string Data = WritePngImage(Photo(), {6, clNone});
  return Data;
}

template <class TImage>
void DecodeAndScale(benchmark::State& State, const std::string& Data) {
  // The 750 x 500 canvas is made before the loop and reused, while the image is new in each
  // iteration, so nothing decoded carries over.
  TRasterCanvas Canvas(W / 4, H / 4);
  Canvas.SetStretchBltMode(HALFTONE);
  for (auto _ : State) {
    TImage Image;
    TMemoryStream S(Data);
    Image.LoadFromStream(S);
    Canvas.StretchDraw(Rect(0, 0, W / 4, H / 4), Image);
    benchmark::DoNotOptimize(Canvas.GetDevicePixel(10, 10));
  }
  // Counts the encoded bytes, not the 18 million bytes of 24-bit pixels.
  State.counters["MB"] = static_cast<double>(Data.size()) / 1e6;
}

void BM_JpegDecodeAndScale(benchmark::State& State) { DecodeAndScale<TJPEGImage>(State, JpegData()); }
void BM_PngDecodeAndScale(benchmark::State& State) { DecodeAndScale<TPNGObject>(State, PngData()); }
void BM_JpegDecodeOnly(benchmark::State& State) {
  for (auto _ : State)
    benchmark::DoNotOptimize(ReadJpegImage(reinterpret_cast<const uint8_t*>(JpegData().data()), JpegData().size()));
}
void BM_PngDecodeOnly(benchmark::State& State) {
  for (auto _ : State)
    benchmark::DoNotOptimize(ReadPngImage(reinterpret_cast<const uint8_t*>(PngData().data()), PngData().size()));
}

BENCHMARK(BM_JpegDecodeAndScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeAndScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
