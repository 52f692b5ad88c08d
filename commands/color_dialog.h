// The colour dialog the colour commands and colour buttons use ("More Colors..."): a colour in,
// the user's choice out. It runs through the dialog runner, so the desktop shows the system
// colour dialog and tests answer from a script.
#pragma once

#include <string>

#include "platform/base/colors.h"
#include "platform/base/free_notification.h"
#include "platform/base/object.h"

namespace quillamy {

class TRVColorDialog : public TObject, public TFreeNotifier {
 public:
  std::string ClassName() const override { return "TRVColorDialog"; }
  // Shows the dialog starting on Color; true (Color the choice) when confirmed.
  bool Execute();
  TColor Color = clBlack;
};

}  // namespace quillamy
