// Importing a 2 MB HTML page: headings, paragraphs with bold, italic, links and references,
// bulleted and numbered lists, preformatted blocks; then the normaliser over the result.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "model/rv_marker_list.h"

namespace quillamy {
namespace {

class TListData : public bench::TBenchData {
 public:
  using TBenchData::TBenchData;
  TRVOptions GetOptions() const override { return rvoTagsArePChars; }
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, nullptr); }
  void DestroyMarkers() override { Markers_.Destroy(); }

 private:
  TRVRootMarkers Markers_;
};

std::string MakePage(size_t Bytes) {
  std::string P = "<html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>\n";
  for (int N = 0; P.size() < Bytes; ++N) {
    P += "<h2>Section " + std::to_string(N) + "</h2>\n";
    for (int K = 0; K < 4; ++K)
      P += "<p>Prices rose by <b>5&nbsp;%</b> &mdash; see the <a href=\"page" + std::to_string(N) +
           ".html?a=1&amp;b=2\">project page</a> and <i>the notes</i>; \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
           "&ldquo;quoted&rdquo; text &amp; more, wrapped\nover two lines.</p>\n";
    P += "<ul><li>First point<ul><li>Nested point</li></ul></li><li>Second point</li></ul>\n";
    P += "<ol type=\"a\" start=\"3\"><li>One</li><li>Two</li></ol>\n";
    P += "<pre>code  keeps   spaces\nsecond line</pre>\n";
  }
  return P + "</body></html>\n";
}

// Range 0: import only; 1: import, then the normaliser.
void BM_ImportHtml(benchmark::State& State) {
  const std::string Page = MakePage(2 * 1024 * 1024);
  int64_t Bytes = 0;
  for (auto _ : State) {
    TRVStyle Style;
    TListData D(&Style);
    TRvHtmlImporter Imp;
    Imp.RVData = &D;
    Imp.LoadHtml(Page);
    if (State.range(0)) NormalizeRVData(&D);
    benchmark::DoNotOptimize(D.GetItemCount());
    Bytes += static_cast<int64_t>(Page.size());
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK(BM_ImportHtml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
