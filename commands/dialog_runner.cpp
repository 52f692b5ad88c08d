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

TModalResult RVAMessageBox(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           const std::string& Caption) {
  TRVDialogRunner* Runner = CurrentRunner();
  if (!Runner) return UnansweredMessage(Buttons);
  return Runner->MessageBox(Text, Caption.empty() ? std::string(ApplicationTitle) : Caption, Type, Buttons);
}

bool ExecuteFileDialog(TRVFileDialog& Dialog) {
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner && Runner->ExecuteFileDialog(Dialog);
}

bool ExecutePrintDialog(TRVPrintDialog& Dialog) {
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner && Runner->ExecutePrintDialog(Dialog);
}

int ShowPreview(TfrmRVPreview& Form) {
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner ? Runner->ShowPreview(Form) : mrCancel;
}

bool TRVColorDialog::Execute() {
  TRVDialogRunner* Runner = CurrentRunner();
  TColor Chosen = Color;
  if (!Runner || !Runner->ExecuteColorDialog(Chosen)) return false;
  Color = Chosen;
  return true;
}

}  // namespace quillamy
