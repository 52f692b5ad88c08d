// Importing RTF tables: 2,000 rows of 8 cells (every tenth row with a cell spanning two columns,
// so the grid is split and merged as it grows), and the same rows as 200 tables of 10 rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "bench/rtf_import_loop.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {
namespace {

std::string TableRtf(int Tables, int RowsPerTable) {
  std::string S = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;}";
  for (int T = 0; T < Tables; ++T) {
    for (int R = 0; R < RowsPerTable; ++R) {
      S += "\\trowd\\trgaph108\\trpaddl60\\trpaddfl3";
      const bool Merged = R % 10 == 9;
      for (int C = 0; C < 8; ++C) {
        if (Merged && C == 3) continue;  // cell 2 spans to the edge of cell 3
        S += "\\clbrdrb\\brdrs\\brdrw10";
        if (C == 0) S += "\\clcbpat1";
        S += "\\cellx" + std::to_string(1200 * (C + 1) + (Merged && C == 5 ? 300 : 0));
      }
      S += "\\pard\\intbl ";
      for (int C = 0; C < (Merged ? 7 : 8); ++C) S += "Cell " + std::to_string(R) + "." + std::to_string(C) + "\\cell ";
      S += "\\row ";
    }
    S += "\\pard Between the tables.\\par ";
  }
  return S + "}";
}

void Import(benchmark::State& State, const std::string& Rtf) {
  RegisterEngine();
  bench::ImportRTFEachIteration(State, Rtf);
  State.counters["rtf_bytes"] = static_cast<double>(Rtf.size());
}

void BM_ImportOneLongTable(benchmark::State& State) {
  static const std::string Rtf = TableRtf(1, 2000);
  Import(State, Rtf);
}

void BM_ImportManyTables(benchmark::State& State) {
  static const std::string Rtf = TableRtf(200, 10);
  Import(State, Rtf);
}

BENCHMARK(BM_ImportOneLongTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportManyTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
