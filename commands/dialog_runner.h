// How commands show their dialogs modally: through one process-wide runner. The desktop's
// runner shows the dialog's view and answers its modal result; tests and the edit-script
// install a scripted runner that fills in the answers and presses OK or Cancel. Without a
// runner every dialog answers Cancel, so a command never blocks.
#pragma once

#include "platform/base/colors.h"

namespace quillamy {

class TfrmRVBase;

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TRVDialogRunner {
 public:
  virtual ~TRVDialogRunner() = default;
  // Shows Form modally; the modal result (mrOk confirms).
  virtual int ShowModal(TfrmRVBase& Form) = 0;
  // The system colour dialog starting on Color; true with the choice in Color when confirmed.
  virtual bool ExecuteColorDialog(TColor& Color) = 0;
};

// Not owned; null restores the default (everything cancelled).
void SetDialogRunner(TRVDialogRunner* Runner);
TRVDialogRunner* GetDialogRunner();
int ShowModal(TfrmRVBase& Form);

}  // namespace quillamy
