#include "tools/ui_shots/ui_shot_entries.h"

#include "commands/color_popup.h"
#include "tools/ui_shots/control_sample.h"

namespace quillamy {

const std::vector<TUiShotEntry>& UiShotEntries() {
  static const std::vector<TUiShotEntry> Entries = {
      {"TfrmColor",
       [] {
         auto Form = std::make_unique<TfrmColor>();
         Form->FormCreate();
         Form->Init(clWindowText, nullptr, clRed);
         return std::unique_ptr<TfrmRVBase>(std::move(Form));
       }},
      {"TfrmControlSample", MakeForm<TfrmControlSample>},
  };
  return Entries;
}

}  // namespace quillamy
