// The formatted data of a document shown directly by a control: keyboard focus on hot items
// and embedded controls, and the control's buffered paint.
#pragma once

#include <cstdint>

#include "layout/rv_formatted_data.h"

namespace quillamy {

enum TRVTabNavigationType : uint8_t { rvtnNone = 0, rvtnTab = 1, rvtnCtrlTab = 2 };

class TRVControlData : public TCustomRVFormattedData {
 public:
  std::string ClassName() const override { return "TRVControlData"; }

  int32_t FocusedDataItemNo = -1;
  TCustomRVData* FocusedData = nullptr;
  TRVTabNavigationType TabNavigation = rvtnTab;
};

}  // namespace quillamy
