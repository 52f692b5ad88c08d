// Importing a 2 MB HTML page: headings, paragraphs with bold, italic, links and references,
// bulleted and numbered lists, preformatted blocks; then the normaliser over the result.
// Long lists: 10,000 to 200,000 items, flat or nested, imported into a document and laid out as
// a window would. The work per item is the same at every size; a document of 10,000 items may
// fit in the processor's cache, which makes its time per item the lowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/bench_document.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "layout/rv_fixed_width_data.h"
#include "model/rv_marker_list.h"
#include "platform/graphics/measuring_canvas.h"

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
      P +=
          "<p>Prices rose by <b>5&nbsp;%</b> &mdash; see the <a href=\"page" + std::to_string(N) +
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

enum TListShape { lsFlat, lsNested, lsUnderOneItem };

// Items numbered in the text so that no two paragraphs are the same. Flat: one bulleted list.
// Nested: each bulleted item holds a numbered list of nine, numbered afresh in every item.
// Under one item: every item but the first one level below it, with no item of the outer level
// after it (each marker's parent lies at the start of the list).
std::string MakeListPage(int Items, TListShape Shape) {
  std::string P = "<html><body>\n<ul>\n";
  const auto Item = [&](int N) { return "<li>Item " + std::to_string(N) + " of the list</li>\n"; };
  switch (Shape) {
    case lsFlat:
      for (int N = 0; N < Items; ++N) P += Item(N);
      break;
    case lsNested:
      for (int N = 0; N < Items; N += 10) {
        P += "<li>Item " + std::to_string(N) + " of the list\n<ol>\n";
        for (int K = N + 1; K < std::min(N + 10, Items); ++K) P += Item(K);
        P += "</ol></li>\n";
      }
      break;
    case lsUnderOneItem:
      P += "<li>Item 0 of the list\n<ol>\n";
      for (int N = 1; N < Items; ++N) P += Item(N);
      P += "</ol></li>\n";
      break;
  }
  return P + "</ul>\n</body></html>\n";
}

// Range 0: the number of items; 1: the shape; 2: 0 import and the normaliser only, 1 the
// document laid out for a window's width too.
void BM_ImportHtmlList(benchmark::State& State) {
  const int Items = static_cast<int>(State.range(0));
  const std::string Page = MakeListPage(Items, static_cast<TListShape>(State.range(1)));
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  int DrawItems = 0;
  for (auto _ : State) {
    TRVStyle Style;
    TRVFixedWidthData D(&Style, &Canvas);
    D.ClientWidth = 624;
    TRvHtmlImporter Imp;
    Imp.RVData = &D;
    Imp.LoadHtml(Page);
    NormalizeRVData(&D);
    if (State.range(2)) D.FormatAll();
    benchmark::DoNotOptimize(D.GetItemCount());
    DrawItems = D.DrawItems.Count();
  }
  State.counters["time_per_item"] = benchmark::Counter(
      static_cast<double>(Items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["draw_items"] = DrawItems;
}

BENCHMARK(BM_ImportHtmlList)
    ->ArgNames({"items", "shape", "layout"})
    ->ArgsProduct({{10000, 100000, 200000}, {lsFlat, lsNested, lsUnderOneItem}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
