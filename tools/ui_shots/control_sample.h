// A form with one control of every generic kind, set to show each one's states (checked and
// grayed boxes, a chosen and an undetermined spin edit, a colour combo and grid, radio groups
// of the three styles, the font boxes, a painted view), so the controls can be looked at in
// every language.
#pragma once

#include "commands/dialog_base.h"

namespace quillamy {

class TfrmControlSample : public TfrmRVBase {
 public:
  TfrmControlSample();
  std::string ClassName() const override { return "TfrmControlSample"; }
  void Localize() override;
};

}  // namespace quillamy
