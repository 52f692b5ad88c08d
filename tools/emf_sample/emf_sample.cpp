// emf-sample OUT.emf [--png OUT.png]: writes the sample page through the metafile canvas, and
// with --png also the page as the raster canvas plays it back.
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/base/streams.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/png_snapshot.h"
#include "platform/graphics/raster_canvas.h"
#include "tools/emf_sample/sample_page.h"
#include "tools/tool_help.h"

// Records the sample page into a metafile in memory, then writes that metafile to the first
// argument. With --png the same metafile object, not the file just written, is played onto a
// raster canvas of the page's size and saved as a picture.
int main(int argc, char** argv) {
  if (quillamy::AnswersHelp(argc, argv, "usage: emf-sample OUT.emf [--png OUT.png]")) return 0;

  using namespace quillamy;
  bool Png = argc == 4 && std::strcmp(argv[2], "--png") == 0;
  if (argc != 2 && !Png) {
    std::fprintf(stderr, "usage: emf-sample OUT.emf [--png OUT.png]\n");
    return 2;
  }
  try {
    TMetafile Metafile;
    Metafile.SetWidth(SamplePageWidth);
    Metafile.SetHeight(SamplePageHeight);
    {
      // The inner block ends the recording canvas, after Finish, before Metafile is saved or
      // played back below.
      TMetafileCanvas Canvas(Metafile, TDeviceCaps::ForResolution(96, SamplePageWidth, SamplePageHeight));
      DrawSamplePage(Canvas);
      Canvas.Finish();
    }
    TMemoryStream Out;
    Metafile.SaveToStream(Out);
    Out.SaveToFile(argv[1]);
    if (Png) {
      // Same pixel size as the recording, so the page is drawn unscaled.
      TRasterCanvas Raster(SamplePageWidth, SamplePageHeight);
      Raster.Draw(0, 0, Metafile);
      SaveCanvasAsPng(Raster, argv[3]);
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "emf-sample: %s\n", E.what());
    return 1;
  }
  return 0;
}
