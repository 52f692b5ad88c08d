#include "commands/qt/qt_modeless_dialogs.h"

#include "commands/search_dialogs.h"

namespace quillamy {

TQtModelessDialogRunner::~TQtModelessDialogRunner() {
  for (auto& [Form, View] : Views_) delete View.data();
}

void TQtModelessDialogRunner::ShowModeless(TfrmRVBase& Form) {
  QPointer<TQtDialogView>& View = Views_[&Form];
  if (!View) {
    View = new TQtDialogView(Form);
    View->setModal(false);
    // Closed by the user (Escape, the title bar): the form learns it too.
    QObject::connect(View.data(), &QDialog::finished, View.data(), [&Form] {
      if (auto* Find = dynamic_cast<TrvaFindDialog*>(&Form)) Find->Close();
    });
  }
  View->show();
  View->raise();
  View->activateWindow();
}

void TQtModelessDialogRunner::CloseModeless(TfrmRVBase& Form) {
  const auto It = Views_.find(&Form);
  if (It == Views_.end()) return;
  // The call may come from a click handler of the view itself: it goes after that handler.
  if (TQtDialogView* View = It->second.data()) {
    View->hide();
    View->deleteLater();
  }
  Views_.erase(It);
}

TQtDialogView* TQtModelessDialogRunner::ViewOf(const TfrmRVBase& Form) const {
  const auto It = Views_.find(&Form);
  return It == Views_.end() ? nullptr : It->second.data();
}

}  // namespace quillamy
