/*
 * Passes the edit commands on to the line edit found by EditOf, which is looked up again on every
 * call. Box_ empties itself when its widget is deleted, so a command arriving later does nothing
 * and the queries on the box's text answer false. Target points one shared box at the focused
 * widget, so each call redirects the control returned before.
 */
#include "commands/qt/qt_plain_edit_box.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

namespace quillamy {

QLineEdit* TQtPlainEditBox::EditOf() const {
  QWidget* W = Box_.data();
  if (auto* Combo = qobject_cast<QComboBox*>(W)) return Combo->isEditable() ? Combo->lineEdit() : nullptr;
  return qobject_cast<QLineEdit*>(W);
}

bool TQtPlainEditBox::HasSelectedText() const {
  QLineEdit* E = EditOf();
  return E && E->hasSelectedText();
}

bool TQtPlainEditBox::CanPaste() const {
  const QMimeData* Data = QApplication::clipboard()->mimeData();
  return Data && Data->hasText();
}

bool TQtPlainEditBox::CanUndo() const {
  QLineEdit* E = EditOf();
  return E && E->isUndoAvailable();
}

void TQtPlainEditBox::CopyText() {
  if (QLineEdit* E = EditOf()) E->copy();
}

void TQtPlainEditBox::CutText() {
  if (QLineEdit* E = EditOf()) E->cut();
}

void TQtPlainEditBox::PasteText() {
  if (QLineEdit* E = EditOf()) E->paste();
}

void TQtPlainEditBox::UndoText() {
  if (QLineEdit* E = EditOf()) E->undo();
}

TControl* TQtPlainEditTarget::Target(QWidget* Focused) {
  // A combo box's line edit stands for its combo box.
  QWidget* W = Focused;
  if (W && qobject_cast<QLineEdit*>(W))
    if (auto* Combo = qobject_cast<QComboBox*>(W->parentWidget()); Combo && Combo->lineEdit() == W) W = Combo;
  // The box is set first because IsPlainBox judges the wrapped widget; a refused one is then let
  // go, so no command reaches it.
  Box_.SetBox(W);
  if (Box_.IsPlainBox()) return &Box_;
  Box_.SetBox(nullptr);
  return nullptr;
}

}  // namespace quillamy
