/*
 * Compares an action's present look with the one last stored for the same widget and action, and
 * swallows the change event when they are equal. Watching a widget stores the first looks, and
 * added or removed actions keep the store current. Entries are keyed by address and go when the
 * widget is destroyed.
 */
#include "app/qt/toolbar_state_filter.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "platform/qt/qt_guard.h"

namespace quillamy {

void TToolbarStateFilter::Watch(QWidget& Target) {
  for (const QAction* Action : Target.actions())
    Seen_.insert(qMakePair(static_cast<const QObject*>(&Target), Action), LookOf(*Action));
  // A second call only renews the looks; another connection would repeat the clean-up.
  if (Watched_.contains(&Target)) return;
  Watched_.insert(&Target);
  Target.installEventFilter(this);
  // What a widget that goes away saw goes with it.
  connect(&Target, &QObject::destroyed, this, Guarded([this](QObject* Gone) {
    Watched_.remove(Gone);
    for (auto It = Seen_.begin(); It != Seen_.end();) It = It.key().first == Gone ? Seen_.erase(It) : std::next(It);
  }));
}

// Enabled and checked have no place here: with them, such a change would count as a new look and
// pass through.
TToolbarStateFilter::TLook TToolbarStateFilter::LookOf(const QAction& Action) {
  TLook L;
  L.Text = Action.text();
  L.IconText = Action.iconText();
  L.ToolTip = Action.toolTip();
  L.StatusTip = Action.statusTip();
  L.WhatsThis = Action.whatsThis();
  L.Icon = Action.icon().cacheKey();
  L.Font = Action.font().toString();
  L.Visible = Action.isVisible();
  L.Checkable = Action.isCheckable();
  L.Separator = Action.isSeparator();
  L.Menu = Action.menu();
  return L;
}

bool TToolbarStateFilter::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::ActionChanged: {
      const QAction* Action = static_cast<QActionEvent*>(Event)->action();
      if (!Action) break;
      const TLook Now = LookOf(*Action);
      const auto Key = qMakePair(static_cast<const QObject*>(Watched), Action);
      const auto It = Seen_.find(Key);
      if (It == Seen_.end() || !(*It == Now)) {
        Seen_.insert(Key, Now);
        break;
      }
      if (auto* Button = qobject_cast<QToolButton*>(Watched)) {
        // A tool button can also hold actions other than the one it shows; their changes go on to
        // it as usual.
        if (Button->defaultAction() != Action) break;
        // The button won't see this event, so it takes the state here: when Undo turns disabled,
        // the looks are equal and only the enabled state moves.
        Button->setEnabled(Action->isEnabled());
        if (Button->isCheckable()) Button->setChecked(Action->isChecked());
      }
      return true;
    }
    case QEvent::ActionAdded:
      if (const QAction* Action = static_cast<QActionEvent*>(Event)->action())
        Seen_.insert(qMakePair(static_cast<const QObject*>(Watched), Action), LookOf(*Action));
      break;
    case QEvent::ActionRemoved:
      // Only the address is used, as the action may already be in its destructor.
      Seen_.remove(qMakePair(static_cast<const QObject*>(Watched),
                             static_cast<const QAction*>(static_cast<QActionEvent*>(Event)->action())));
      break;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace quillamy
