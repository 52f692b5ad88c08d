// The sample page of the drawing surface: text in three faces, lines, rectangles, an
// ellipse, a clip and a viewport origin. The developer tool writes it; tests check it.
#pragma once

#include "platform/graphics/canvas.h"

namespace quillamy {

// Page size in pixels of a 96-dpi reference device.
constexpr int32_t SamplePageWidth = 794;
constexpr int32_t SamplePageHeight = 1123;

void DrawSamplePage(TCanvas& Canvas);

}  // namespace quillamy
