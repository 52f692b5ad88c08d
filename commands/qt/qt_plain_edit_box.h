// The toolbar's and dialogs' small text boxes as targets of the edit commands: a line edit, or
// a combo box with an edit part, wrapped in an engine control that does copy, cut, paste and
// undo on the box's own text.
#pragma once

#include <QPointer>
#include <QWidget>

#include "commands/edit_actions.h"
#include "platform/host/control.h"

class QLineEdit;

namespace quillamy {

class TQtPlainEditBox : public TControl, public TRVPlainEditBox {
 public:
  explicit TQtPlainEditBox(QWidget* Box = nullptr) : Box_(Box) {}
  std::string ClassName() const override { return "TQtPlainEditBox"; }
  QWidget* Box() const { return Box_; }
  void SetBox(QWidget* Box) { Box_ = Box; }

  // A line edit, or an editable combo box; a drop-down list is no plain box.
  bool IsPlainBox() const override { return EditOf() != nullptr; }
  bool HasSelectedText() const override;
  bool CanPaste() const override;
  bool CanUndo() const override;
  void CopyText() override;
  void CutText() override;
  void PasteText() override;
  void UndoText() override;

  // The widget whose text the commands work on (a combo box's own line edit), or null.
  QLineEdit* EditOf() const;

 private:
  QPointer<QWidget> Box_;
};

// The command target for the focused widget when it is a plain box (or a combo box's line
// edit), else null: the desktop offers it before the document's editor.
class TQtPlainEditTarget {
 public:
  TControl* Target(QWidget* Focused);

 private:
  TQtPlainEditBox Box_;
};

}  // namespace quillamy
