// Saving and loading a document of about 1,000 pages (40,000 paragraphs of 80 characters,
// every fifth one Unicode, a checkpoint every 100) as hexadecimal and as binary RVF.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {
namespace {

class TBenchData : public TCustomRVData {
 public:
  explicit TBenchData(TRVStyle* Style) : Style_(Style) {}
  TRVStyle* GetRVStyle() const override { return Style_; }
  TRVFOptions GetRVFOptions() const override { return Options; }
  void SetRVFOptions(TRVFOptions Value) override { Options = Value; }
  uint16_t GetFlags() const override { return 0x0100; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  TRVFOptions Options = 0;

 private:
  TRVStyle* Style_;
};

std::unique_ptr<TRVStyle> MakeBenchStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Add();
  S->TextStyles().Add()->Unicode = true;
  S->ParaStyles().Add();
  return S;
}

void Fill(TBenchData& D) {
  const std::string Line(80, 'x');
  const std::string Wide = Utf16ToRawLE(std::u16string(80, u'\u0436'));
  for (int I = 0; I < 40000; ++I) {
    if (I % 100 == 0) D.AddCheckpoint("cp" + std::to_string(I), false, 0);
    if (I % 5 == 4)
      D.AddTextRaw(Wide, 1, 0, 0);
    else
      D.AddTextRaw(Line, 0, 0, 0);
  }
}

void BM_Save(benchmark::State& State) {
  auto Style = MakeBenchStyle();
  TBenchData D(Style.get());
  Fill(D);
  D.Options = State.range(0) ? rvfoSaveBinary : 0;
  int64_t Bytes = 0;
  for (auto _ : State) {
    TMemoryStream M;
    D.SaveRVFToStream(M, false, clNone, nullptr, nullptr);
    Bytes += M.GetSize();
  }
  State.SetBytesProcessed(Bytes);
}

void BM_Load(benchmark::State& State) {
  auto Style = MakeBenchStyle();
  TBenchData D(Style.get());
  Fill(D);
  D.Options = State.range(0) ? rvfoSaveBinary : 0;
  TMemoryStream M;
  D.SaveRVFToStream(M, false, clNone, nullptr, nullptr);
  const std::string Data = M.DataString();
  int64_t Bytes = 0;
  for (auto _ : State) {
    TBenchData E(Style.get());
    TMemoryStream In(Data);
    TColor C = clNone;
    if (!E.LoadRVFFromStream(In, C, nullptr, nullptr)) State.SkipWithError("load failed");
    Bytes += static_cast<int64_t>(Data.size());
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgNames({"binary"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->ArgNames({"binary"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
