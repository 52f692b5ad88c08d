// The pattern every picture fixture in tests/data/graphics shows (see make_fixtures.py there).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy::test {

// Loops over X and Y rely on these bounds: palette indexes reach at most 4 + 2 * 2 = 8.
inline constexpr int FixtureWidth = 5, FixtureHeight = 3;

inline std::string FixtureBytes(const std::string& Name) {
  // QUILLAMY_TEST_DATA has to be defined by the build as the path of the test data directory.
  return ReadFileBytes(std::filesystem::path(QUILLAMY_TEST_DATA) / "graphics" / Name);
}

// The pointer belongs to the string and is valid only while that string lives unchanged, so
// callers keep the data in a variable.
inline const uint8_t* Bytes(const std::string& S) { return reinterpret_cast<const uint8_t*>(S.data()); }

inline TColorRef FixtureColor(int Index) {
  static const TColorRef Colors[16] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),
                                       RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 255),
                                       RGB(128, 128, 128), RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(0, 0, 128),
                                       RGB(128, 128, 0),   RGB(0, 128, 128),   RGB(128, 0, 128), RGB(192, 192, 192)};
  // The index is not checked; it must be between 0 and 15.
  return Colors[Index];
}
// Palette pictures of N colours.
inline TColorRef FixtureIndexed(int X, int Y, int N) { return FixtureColor((X + 2 * Y) % N); }
// True-colour pictures.
inline TColorRef FixturePattern(int X, int Y) {
  // At (1, 1) this gives RGB(50, 120, 97). Within the fixture's size no channel reaches 256.
  return static_cast<TColorRef>(RGB((X * 50) % 256, (Y * 100 + 20) % 256, (X * 30 + Y * 60 + 7) % 256));
}

// Largest channel difference between two colours.
inline int ColorDistance(TColorRef A, TColorRef B) {
  int D = 0;
  // Only the three colour bytes are compared; the top byte is ignored.
  for (int Shift = 0; Shift < 24; Shift += 8) {
    int V = std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF));
    D = std::max(D, V);
  }
  return D;
}

inline int MaxPixelDistance(const TPixelBuffer& A, const TPixelBuffer& B) {
  // 256 is more than two channels can differ, so pictures of unequal size fail any tolerance.
  if (A.Width() != B.Width() || A.Height() != B.Height()) return 256;
  int D = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) D = std::max(D, ColorDistance(A.GetPixel(X, Y), B.GetPixel(X, Y)));
  return D;
}

// Every prefix shorter than the whole data, for "truncated file" tables.
inline std::vector<size_t> TruncationPoints(size_t Size) {
  std::vector<size_t> Points;
  // Sizes up to 64 come one by one, where headers usually lie, then in steps of 7 to save time:
  // 64, 71, 78. Size itself is left out, and a Size of 0 gives no points.
  for (size_t N = 0; N < Size; N += (N < 64 ? 1 : 7)) Points.push_back(N);
  return Points;
}

}  // namespace quillamy::test
