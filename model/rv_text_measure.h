// Measuring and drawing item text on a canvas whose font is already selected: zero-width
// spaces take no room, fitting answers how many characters fit, and runs laid out in visual
// order give their caret boundaries and can be drawn in parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/rv_types.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;

int32_t GetZeroWidthSpaceWidth(const TCanvas& Canvas);
// The extent of Text with every U+200B counted as zero-wide; Size.cy is the font's.
void MeasureTextW(const TCanvas& Canvas, std::u16string_view Text, TSize& Size);
// How many of the first Len characters of stored Text fit into MaxExtent (Fit), and, when
// Positions is given, the extent up to and including each character (Len entries).
// Len 0 sets Fit to 0 and leaves Size and Positions alone.
void MeasureTextFit(const TCanvas& Canvas, const std::string& Text, int Len, TSize& Size, TRVItemOptions ItemOptions,
                    std::vector<int32_t>* Positions, int& Fit, int32_t MaxExtent);
void MeasureItemTextFit(const TCanvas& Canvas, const std::string& Text, int32_t MaxExtent, TRVItemOptions ItemOptions,
                        std::vector<int32_t>* Positions, int& Fit);
int32_t GetItemTextWidth(const std::string& Text, const TCanvas& Canvas, TRVItemOptions ItemOptions);

// Caret boundaries (N + 1 entries) of a run drawn in visual order; false when the placement
// does not match Width (callers then measure without placement).
bool GetBiDiCharPositions(const TCanvas& Canvas, const std::string& Text, std::vector<int32_t>& Positions,
                          TRVItemOptions ItemOptions, int32_t Width);
// The span X1 <= X2 of Count characters from character StartChar (1-based).
bool GetBiDiCharRange(const TCanvas& Canvas, const std::string& Text, int StartChar, int Count,
                      TRVItemOptions ItemOptions, int32_t Width, int32_t& X1, int32_t& X2);
// Draws characters From..To (1-based) of a run laid out in visual order, each visually
// contiguous stretch with an opaque background; false (nothing drawn) when the placement does
// not match Width.
bool DrawBiDiText(int32_t X, int32_t Y, int32_t Width, int32_t Height, const std::string& Text, TCanvas& Canvas,
                  int From, int To, TRVItemOptions ItemOptions);
bool TryDrawBiDiText(int32_t X, int32_t Y, int32_t Width, int32_t Height, const std::string& Text, TCanvas& Canvas,
                     int From, int To, TRVItemOptions ItemOptions, bool UseBiDi);

}  // namespace quillamy
