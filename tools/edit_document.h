// A window-less editor for the developer tools, tests and benchmarks: the viewer control with
// the editing data as its document and the plain editor owner (modified flag, nothing more),
// laid out for a client area of a given size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editing/rv_edit_data.h"
#include "editing/rv_edit_owner.h"
#include "editing/rv_live_spelling.h"
#include "layout/rv_viewer.h"
#include "platform/base/streams.h"

namespace quillamy {

class TEditDocument : public TCustomViruZovi, public TRVEditOwner {
 public:
  explicit TEditDocument(int32_t Width = 600, int32_t Height = 800) {
    TRVLiveSpellingThread::Register();
    InitData();
    SetBounds(0, 0, Width, Height);
  }
  std::string ClassName() const override { return "TEditDocument"; }
  TRVEditRVData& EditData() { return static_cast<TRVEditRVData&>(*GetRVData()); }
  // A change that is no undo or redo makes the redo history void, as in the editor.
  void DoChange(bool ClearRedo) override {
    if (ClearRedo) EditData().RedoList->Clear();
  }

  // The editing data's live-spelling hooks reach the viewer's live spell check.
  void RewindLiveSpelling(TCustomRVData* RVData, int ItemNo, int Offs) override {
    TCustomViruZovi::RewindLiveSpelling(RVData, ItemNo, Offs);
  }
  void RecheckModifiedWord(TCustomRVData* RVData, int ItemNo) override {
    TCustomViruZovi::RecheckModifiedWord(RVData, ItemNo);
  }

  // The document as our RVF writer writes it (with the control's RVF options).
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override { return std::make_unique<TRVEditRVData>(this); }
};

}  // namespace quillamy
