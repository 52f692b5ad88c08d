// The dialog runner of the desktop with modeless dialogs (find and replace): each shown form
// gets a view that stays open beside the document until the form closes it or the user does.
#pragma once

#include <map>

#include <QPointer>

#include "commands/qt/qt_dialog_view.h"

namespace quillamy {

class TQtModelessDialogRunner : public TQtDialogRunner {
 public:
  ~TQtModelessDialogRunner() override;
  void ShowModeless(TfrmRVBase& Form) override;
  void CloseModeless(TfrmRVBase& Form) override;
  // The open view of Form, or null.
  TQtDialogView* ViewOf(const TfrmRVBase& Form) const;

 private:
  std::map<const TfrmRVBase*, QPointer<TQtDialogView>> Views_;
};

}  // namespace quillamy
