// The container's side of embedded controls.
#include "model/rv_control_item.h"
#include "model/rv_data.h"

namespace quillamy {

TControl* TCustomRVData::GetParentWindow() {
  auto* R = OtherRoot();
  return R ? R->GetParentWindow() : nullptr;
}

bool TCustomRVData::DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image) {
  auto* R = OtherRoot();
  return R && R->DoPrintComponent(PrintMe, Image);
}

void TCustomRVData::NotifyControlAction(TRVControlAction ControlAction, int ItemNo, TCustomRVItemInfo* Item) {
  auto* C = dynamic_cast<TRVControlItemInfo*>(Item);
  if (!C || (StateFlags & rvstDestroying)) return;
  // The handler sees the control; the item keeps owning it.
  TControl* Control = C->Control.get();
  DoControlAction(ControlAction, ItemNo, Control);
}

}  // namespace quillamy
