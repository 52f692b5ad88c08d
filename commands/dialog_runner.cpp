#include "commands/dialog_runner.h"

#include "commands/color_dialog.h"
#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "platform/base/scope_guard.h"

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
  if (!Runner) return mrCancel;
  Form.Visible = true;
  const TScopeGuard Hidden([&Form] { Form.Visible = false; });
  return Runner->ShowModal(Form);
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

void TRVDialogRunner::PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) {
  (void)Under;
  Popup->Close();
}

void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) {
  if (TRVDialogRunner* Runner = CurrentRunner()) Runner->PopupColor(std::move(Popup), Under);
  else Popup->Close();
}

bool ExecuteFontDialog(TFont& Font) {
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner && Runner->ExecuteFontDialog(Font);
}

void ShowModeless(TfrmRVBase& Form) {
  if (TRVDialogRunner* Runner = CurrentRunner()) Runner->ShowModeless(Form);
}

void CloseModeless(TfrmRVBase& Form) {
  if (TRVDialogRunner* Runner = CurrentRunner()) Runner->CloseModeless(Form);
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
