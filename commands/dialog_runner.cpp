#include "commands/dialog_runner.h"

#include "commands/color_dialog.h"

namespace quillamy {

namespace {

TRVDialogRunner*& CurrentRunner() {
  static TRVDialogRunner* Runner = nullptr;
  return Runner;
}

}  // namespace

void SetDialogRunner(TRVDialogRunner* Runner) { CurrentRunner() = Runner; }

TRVDialogRunner* GetDialogRunner() { return CurrentRunner(); }

int ShowModal(TfrmRVBase& Form) {
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner ? Runner->ShowModal(Form) : mrCancel;
}

bool TRVColorDialog::Execute() {
  TRVDialogRunner* Runner = CurrentRunner();
  TColor Chosen = Color;
  if (!Runner || !Runner->ExecuteColorDialog(Chosen)) return false;
  Color = Chosen;
  return true;
}

}  // namespace quillamy
