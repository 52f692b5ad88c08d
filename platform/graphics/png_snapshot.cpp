/*
 * Encodes the canvas's current pixels as PNG with default options and has the file replaced
 * atomically.
 */
#include "platform/graphics/png_snapshot.h"

#include "platform/base/streams.h"
#include "platform/graphics/codecs/png_codec.h"
#include "platform/graphics/raster_canvas.h"

namespace quillamy {

void SaveCanvasAsPng(const TRasterCanvas& Canvas, const std::filesystem::path& FileName) {
  WriteFileAtomically(FileName, WritePngImage(Canvas.Snapshot(), TPngWriteOptions{}));
}

}  // namespace quillamy
