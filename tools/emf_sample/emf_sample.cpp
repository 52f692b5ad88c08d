// emf-sample OUT.emf: writes the sample page through the metafile canvas.
#include <cstdio>
#include <exception>

#include "platform/base/streams.h"
#include "platform/graphics/metafile_canvas.h"
#include "tools/emf_sample/sample_page.h"

int main(int argc, char** argv) {
  using namespace quillamy;
  if (argc != 2) {
    std::fprintf(stderr, "usage: emf-sample OUT.emf\n");
    return 2;
  }
  try {
    TMetafile Metafile;
    Metafile.SetWidth(SamplePageWidth);
    Metafile.SetHeight(SamplePageHeight);
    {
      TMetafileCanvas Canvas(Metafile, TDeviceCaps::ForResolution(96, SamplePageWidth, SamplePageHeight));
      DrawSamplePage(Canvas);
    }
    TMemoryStream Out;
    Metafile.SaveToStream(Out);
    Out.SaveToFile(argv[1]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "emf-sample: %s\n", E.what());
    return 1;
  }
  return 0;
}
