// Saving what a raster canvas shows as a PNG file (tests and developer tools).
#pragma once

#include <filesystem>

namespace quillamy {

class TRasterCanvas;

void SaveCanvasAsPng(const TRasterCanvas& Canvas, const std::filesystem::path& FileName);

}  // namespace quillamy
