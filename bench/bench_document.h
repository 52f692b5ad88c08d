// The document the writer benchmarks share: about 1,000 pages, 40,000 paragraphs of 80
// characters, every fifth one Unicode, a checkpoint every 100 paragraphs; optionally a short
// run of a bold coloured style at the end of every paragraph.
#pragma once

#include <memory>
#include <string>

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/base/unicode_strings.h"

namespace quillamy::bench {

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

// Text styles: 0 plain, 1 Unicode, 2 bold navy; one paragraph style.
inline std::unique_ptr<TRVStyle> MakeBenchStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->TextStyles().Add();
  S->TextStyles().Add()->Unicode = true;
  TFontInfo* Bold = S->TextStyles().Add();
  Bold->Style = fsBold;
  Bold->Color = clNavy;
  S->ParaStyles().Add();
  return S;
}

inline void FillBenchDocument(TCustomRVData& D, bool StyledRuns) {
  const std::string Line(80, 'x');
  const std::string Wide = Utf16ToRawLE(std::u16string(80, u'\u0436'));
  for (int I = 0; I < 40000; ++I) {
    if (I % 100 == 0) D.AddCheckpoint("cp" + std::to_string(I), false, 0);
    if (I % 5 == 4)
      D.AddTextRaw(Wide, 1, 0, 0);
    else
      D.AddTextRaw(Line, 0, 0, 0);
    if (StyledRuns) D.AddTextRaw("bold {text}", 2, -1, 0);
  }
}

}  // namespace quillamy::bench
