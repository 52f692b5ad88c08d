// emf-render IN.emf|IN.wmf OUT.png: plays a metafile onto the raster canvas at its own size.
#include <cstdio>
#include <exception>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/png_snapshot.h"
#include "platform/graphics/raster_canvas.h"
#include "tools/tool_help.h"

// Loads the metafile, sizes a raster canvas from the picture's own width, height and reference
// resolution, draws it once at the origin and saves the pixels as PNG; a wrong argument count ends
// with 2, an exception with 1.
int main(int argc, char** argv) {
  if (quillamy::AnswersHelp(argc, argv, "usage: emf-render IN.emf|IN.wmf OUT.png")) return 0;

  using namespace quillamy;
  if (argc != 3) {
    std::fprintf(stderr, "usage: emf-render IN.emf|IN.wmf OUT.png\n");
    return 2;
  }
  try {
    TMetafile Metafile;
    TFileStream In(argv[1], fmOpenRead);
    Metafile.LoadFromStream(In);
    int W = Metafile.GetWidth(), H = Metafile.GetHeight();
    // Comes before the canvas is built, since W and H are whatever the input file gave.
    CheckMetafileCanvasSize(W, H);
    TRasterCanvas Canvas(W, H, TDeviceCaps::ForResolution(Metafile.GetReferenceDpi(), W, H));
    Canvas.Draw(0, 0, Metafile);
    SaveCanvasAsPng(Canvas, argv[2]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "emf-render: %s\n", E.what());
    return 1;
  }
  return 0;
}
