// Widths of item text in the font a canvas has selected, from advance tables kept per font:
// the very numbers the canvas measures (advances of the font layer, character extra added,
// no kerning), without decoding and summing through the canvas for every prefix that line
// fitting tries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillamy {

class TCanvas;
class TSizedFont;

class TRVTextWidths {
 public:
  TRVTextWidths();
  ~TRVTextWidths();
  TRVTextWidths(const TRVTextWidths&) = delete;
  TRVTextWidths& operator=(const TRVTextWidths&) = delete;

  // Takes the font and character extra now selected into Canvas; call after every change of
  // the canvas font. The canvas must outlive the next calls.
  void Select(const TCanvas& Canvas);
  // Forgets every table (another canvas or resolution).
  void Clear();

  // Count UTF-16 units from Text; zero-width spaces take no room (as MeasureTextW).
  int32_t WidthW(const char16_t* Text, int Count) const;
  // One unit on its own: WidthW(&C, 1), without the loop.
  int32_t UnitWidthW(char16_t C) const;
  // Count bytes of 8-bit text in the font's code page (as GetTextExtentPoint32A).
  int32_t WidthA(const char* Text, int Count) const;
  // The font's cell height (the height of every extent).
  int32_t Height() const;

 private:
  struct TTable;
  int32_t Unit(char16_t C) const;
  // The width of byte B in T (first asked: learnt and kept); -2 when the byte does not decode
  // to one unit (the canvas measures such text).
  static int32_t LearnByte(TTable& T, uint8_t B);
  std::vector<std::unique_ptr<TTable>> Tables_;
  TTable* Cur_ = nullptr;
  const TCanvas* Canvas_ = nullptr;
};

}  // namespace quillamy
