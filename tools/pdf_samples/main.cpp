// pdf-samples OUTDIR: writes a folder of sample PDF files, one per feature of the writer,
// to look at by hand and to check with outside tools.
#include <cstdio>
#include <exception>

#include "tools/pdf_samples/samples.h"
#include "tools/tool_help.h"

int main(int argc, char** argv) {
  if (quillamy::AnswersHelp(argc, argv, "usage: pdf-samples OUTDIR")) return 0;

  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf-samples OUTDIR\n");
    return 2;
  }
  try {
    for (const auto& Path : quillamy::WritePdfSamples(argv[1])) std::printf("%s\n", Path.string().c_str());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "pdf-samples: %s\n", E.what());
    return 1;
  }
  return 0;
}
