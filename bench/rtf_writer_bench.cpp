// RTF export of a document of about 1,000 pages: 40,000 paragraphs of 80 characters, every
// fifth one Unicode, a style change in every paragraph, a hyperlink style, a checkpoint every
// 100 paragraphs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {
namespace {

class TBenchData : public TCustomRVData {
 public:
  explicit TBenchData(TRVStyle* Style) : Style_(Style) {}
  TRVStyle* GetRVStyle() const override { return Style_; }
  uint16_t GetFlags() const override { return 0x0100; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}

 private:
  TRVStyle* Style_;
};

std::unique_ptr<TRVStyle> MakeBenchStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->TextStyles().Add();
  S->TextStyles().Add()->Unicode = true;
  TFontInfo* Bold = S->TextStyles().Add();
  Bold->Style = fsBold;
  Bold->Color = clNavy;
  S->ParaStyles().Add()->LineSpacing = 150;
  return S;
}

void BM_SaveRTF(benchmark::State& State) {
  auto Style = MakeBenchStyle();
  TBenchData D(Style.get());
  const std::string Line(70, 'x');
  const std::string Wide = Utf16ToRawLE(std::u16string(70, u'\u0436'));
  for (int I = 0; I < 40000; ++I) {
    if (I % 100 == 0) D.AddCheckpoint("cp" + std::to_string(I), false, 0);
    if (I % 5 == 4)
      D.AddTextRaw(Wide, 1, 0, 0);
    else
      D.AddTextRaw(Line, 0, 0, 0);
    D.AddTextRaw("bold {text}", 2, -1, 0);
  }
  int64_t Bytes = 0;
  for (auto _ : State) {
    TMemoryStream M;
    if (!D.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0))
      State.SkipWithError("export failed");
    Bytes += M.GetSize();
  }
  State.SetBytesProcessed(Bytes);
}

BENCHMARK(BM_SaveRTF)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillamy

BENCHMARK_MAIN();
