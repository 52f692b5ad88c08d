// A container that keeps what a control keeps for RVF: options, warnings, document
// properties; and a canonical dump of a document so two documents can be compared.
#pragma once

#include <string>

#include "model/rvf_funcs.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "tests/model/test_rv_data.h"

namespace quillamy::test {

class TRVFTestData : public TTestRVData {
 public:
  explicit TRVFTestData(TRVStyle* Style = nullptr, TRVOptions Options = 0) : TTestRVData(Style, Options) {}
  TRVFOptions GetRVFOptions() const override { return RVFOptions; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions = Value; }
  TRVFWarnings GetRVFWarnings() const override { return Warnings; }
  void SetRVFWarnings(TRVFWarnings Value) override { Warnings = Value; }
  TStringList* GetDocProperties() override { return &Props; }
  uint16_t GetFlags() const override { return 0x0100; }
  void GetSaveLimits(TRVSaveRange Range, int& StartItemNo, int& EndItemNo, int& StartOffs, int& EndOffs) override {
    TCustomRVData::GetSaveLimits(Range, StartItemNo, EndItemNo, StartOffs, EndOffs);
    if (Range == rvsrSelection && SelStartItem >= 0) {
      StartItemNo = SelStartItem;
      StartOffs = SelStartOffs;
      EndItemNo = SelEndItem;
      EndOffs = SelEndOffs;
    }
  }

  TRVFOptions RVFOptions = 0;
  TRVFWarnings Warnings = 0;
  TStringList Props;
  int SelStartItem = -1, SelStartOffs = 0, SelEndItem = -1, SelEndOffs = 0;
};

// The whole document as RVF, and a whole document loaded from RVF.
inline std::string SaveWholeRVF(TCustomRVData& D) {
  TMemoryStream M;
  if (!D.SaveRVFToStreamEx(M, rvsrWhole, clNone, nullptr, nullptr)) return "save failed";
  return M.DataString();
}
inline bool LoadWholeRVF(TCustomRVData& D, const std::string& Bytes) {
  TMemoryStream M(Bytes);
  TColor C = clNone;
  return D.LoadRVFFromStream(M, C, nullptr, nullptr);
}

// One line per item: style, paragraph, options, tag, hint, checkpoint and the text in hex.
inline std::string DumpDocument(TCustomRVData& D) {
  std::string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    S += std::to_string(It->StyleNo) + " " + std::to_string(It->ParaNo) + " " + std::to_string(It->ItemOptions) +
         " tag=" + (It->Tag.IsString() ? "s:" + It->Tag.AsString() : std::to_string(It->Tag.AsInteger())) +
         " hint=" + It->Hint.Str();
    if (It->Checkpoint)
      S += " cp=" + It->Checkpoint->Name + "/" + std::to_string(It->Checkpoint->RaiseEvent) +
           std::to_string(It->Checkpoint->Persistent);
    S += " " + RVFStringToHex(D.GetItemTextRaw(I)) + "\n";
  }
  if (D.PendingCheckpoint()) S += "pending=" + D.PendingCheckpoint()->Name + "\n";
  S += "checkpoints=" + std::to_string(D.CheckpointCount()) + "\n";
  return S;
}

}  // namespace quillamy::test
