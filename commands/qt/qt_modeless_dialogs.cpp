#include <QApplication>
#include <QMainWindow>

#include "commands/qt/qt_dialog_view.h"
#include "commands/search_dialogs.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

namespace {

// The window a modeless dialog belongs to: the program's window the user works in (the one
// active, or the main window). Owned by it, the dialog stays above it and never keeps the
// program running once that window has closed.
QWidget* OwnerWindow() {
  QWidget* W = QApplication::activeWindow();
  while (W && W->parentWidget()) W = W->parentWidget()->window();
  if (W) return W;
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (Top->isVisible() && qobject_cast<QMainWindow*>(Top)) return Top;
  return nullptr;
}

}  // namespace

TQtDialogRunner::~TQtDialogRunner() {
  for (auto& [Form, View] : Views_) delete View.data();
}

void TQtDialogRunner::ShowModeless(TfrmRVBase& Form) {
  QPointer<TQtDialogView>& View = Views_[&Form];
  if (!View) {
    View = new TQtDialogView(Form, OwnerWindow());
    View->setModal(false);
    // Closed by the user (Escape, the title bar): the form learns it too.
    QObject::connect(View.data(), &QDialog::finished, View.data(), Guarded([&Form] {
                       if (auto* Find = dynamic_cast<TrvaFindDialog*>(&Form)) Find->Close();
                     }));
  }
  View->show();
  View->raise();
  View->activateWindow();
}

void TQtDialogRunner::CloseModeless(TfrmRVBase& Form) {
  const auto It = Views_.find(&Form);
  if (It == Views_.end()) return;
  // The call may come from a click handler of the view itself: it goes after that handler.
  if (TQtDialogView* View = It->second.data()) {
    View->hide();
    View->deleteLater();
  }
  Views_.erase(It);
}

TQtDialogView* TQtDialogRunner::ViewOf(const TfrmRVBase& Form) const {
  const auto It = Views_.find(&Form);
  return It == Views_.end() ? nullptr : It->second.data();
}

}  // namespace quillamy
