#include <QApplication>

#include "commands/qt/qt_dialog_view.h"
#include "layout/qt/qt_preview_dialog.h"
#include "platform/host/message_host.h"

namespace quillamy {

int TQtDialogRunner::ShowPreview(TfrmRVPreview& Form) {
  // The window shows the pages the command's form is bound to, with the same commands enabled.
  TQtPreviewDialog Dialog(nullptr, QApplication::activeWindow());
  Dialog.Form().actPrint.Enabled = Form.actPrint.Enabled;
  Dialog.Form().OnPageSetup = Form.OnPageSetup;
  Dialog.Form().ShowPagesOf(Form.rvpp().GetRVPrint());
  Dialog.ShowState();
  Dialog.exec();
  Form.ModalResult = Dialog.Form().ModalResult;
  return Dialog.Form().ModalResult == rvmrOk ? mrOk : mrCancel;
}

}  // namespace quillamy
