// The document the import harnesses read into: a root container that answers for itself what a
// control would (style sheet, options, the marker list).
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_data.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"

namespace quillamy {

class TFuzzRVData : public TCustomRVData {
 public:
  explicit TFuzzRVData(TRVStyle* Style, TRVOptions Options = 0) : Style_(Style), Options_(Options) {}
  TRVOptions GetOptions() const override { return Options_; }
  TRVFOptions GetRVFOptions() const override { return RVFOptions_; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions_ = Value; }
  TRVStyle* GetRVStyle() const override { return Style_; }
  uint16_t GetFlags() const override { return 0; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, nullptr); }
  void DestroyMarkers() override { Markers_.Destroy(); }

 private:
  TRVStyle* Style_;
  TRVOptions Options_;
  TRVFOptions RVFOptions_ = 0;
  TRVRootMarkers Markers_;
};

}  // namespace quillamy
