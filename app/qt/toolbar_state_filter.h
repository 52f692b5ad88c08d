// Keeps a toolbar from being laid out again when one of its actions only turns enabled or
// disabled, checked or unchecked. Qt tells every widget of an action of any change of it: the
// toolbar then lays itself and the main window out again, and the action's button takes the
// action's text, icon and tip anew, which asks for another layout; Undo and Redo switching
// after a key cost that on every key. Watched toolbars and buttons let such a change pass only
// when something that takes room changed (text, icon, tip, font, visibility, menu, the
// checkable mark); a button takes the enabled and checked state itself.
#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>

class QAction;
class QWidget;

namespace quillamy {

class TToolbarStateFilter : public QObject {
 public:
  explicit TToolbarStateFilter(QObject* Parent = nullptr) : QObject(Parent) {}
  // Watches Target (a toolbar, or a tool button showing an action).
  void Watch(QWidget& Target);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // What of an action takes room on a toolbar, as a watched widget last let it through.
  struct TLook {
    QString Text, IconText, ToolTip, StatusTip, WhatsThis;
    qint64 Icon = 0;
    QString Font;
    bool Visible = true, Checkable = false, Separator = false;
    const QObject* Menu = nullptr;
    bool operator==(const TLook&) const = default;
  };
  static TLook LookOf(const QAction& Action);
  QHash<QPair<const QObject*, const QAction*>, TLook> Seen_;
  QSet<const QObject*> Watched_;
};

}  // namespace quillamy
