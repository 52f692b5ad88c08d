#include "commands/qt/qt_action_adapter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "commands/action.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_language_text.h"
#include "commands/qt/qt_plain_edit_box.h"
#include "platform/fonts/face_names.h"
#include "platform/host/control.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_window_host.h"

namespace quillamy {

TQtActionAdapter::TQtActionAdapter(QObject* Parent)
    : QObject(Parent), PlainBox_(std::make_unique<TQtPlainEditTarget>()) {
  Idle_.setSingleShot(true);
  Idle_.setInterval(0);
  connect(&Idle_, &QTimer::timeout, this, Guarded([this] { UpdateNow(); }));
  if (QCoreApplication* App = QCoreApplication::instance()) App->installEventFilter(this);
}

TQtActionAdapter::~TQtActionAdapter() {
  if (QCoreApplication* App = QCoreApplication::instance()) App->removeEventFilter(this);
}

QAction* TQtActionAdapter::Bind(TrvCustomAction& Command) {
  auto* Action = new QAction(this);  // owned by the adapter (Qt parenting)
  Bindings_.push_back({&Command, Action});
  ApplyTexts(Command, *Action);
  connect(Action, &QAction::triggered, this, [this, &Command] {
    RunGuarded([&] { Command.Execute(TargetFor(Command)); });
    ScheduleUpdate();
  });
  ScheduleUpdate();
  return Action;
}

QAction* TQtActionAdapter::ActionOf(const TrvCustomAction& Command) const {
  for (const TBinding& B : Bindings_)
    if (B.Command == &Command) return B.Action;
  return nullptr;
}

void TQtActionAdapter::ApplyTexts(TrvCustomAction& Command, QAction& Action) {
  Action.setText(LanguageToQString(Command.Caption));
  const QString Hint = LanguageToQString(Command.Hint);
  const qsizetype Bar = Hint.indexOf(u'|');
  Action.setToolTip(Bar < 0 ? Hint : Hint.left(Bar));
  Action.setStatusTip(Bar < 0 ? Hint : Hint.mid(Bar + 1));
}

void TQtActionAdapter::RefreshTexts() {
  for (const TBinding& B : Bindings_) ApplyTexts(*B.Command, *B.Action);
}

TControl* TQtActionAdapter::FocusedTarget() {
  for (QWidget* W = QApplication::focusWidget(); W; W = W->parentWidget())
    if (auto* Host = dynamic_cast<TQtWindowHost*>(W)) return dynamic_cast<TControl*>(Host->Client());
  return nullptr;
}

TControl* TQtActionAdapter::Target() const {
  if (TControl* Focused = FocusedTarget()) return Focused;
  return DefaultTarget ? DefaultTarget() : nullptr;
}

TControl* TQtActionAdapter::TargetFor(TrvCustomAction& Command) {
  // The box offered first takes precedence for the commands that handle it; the others act on
  // the document as before.
  if (TControl* Box = PlainBox_->Target(QApplication::focusWidget()); Box && Command.HandlesTarget(Box)) return Box;
  return Target();
}

void TQtActionAdapter::UpdateNow() {
  for (TBinding& B : Bindings_) {
    // A command whose update fails is shown disabled; the others are still updated. Updates
    // run after every key, focus change and activation (closing the message box is one), so
    // a command's failure is reported once in a run, not after every event.
    try {
      B.Command->Update(TargetFor(*B.Command));
    } catch (...) {
      B.Command->Enabled = false;
      if (!B.UpdateFailed) {
        B.UpdateFailed = true;
        ReportEdgeFailure(std::current_exception());
      }
    }
    B.Action->setEnabled(B.Command->Enabled);
    B.Action->setCheckable(B.Command->Checked || B.Action->isCheckable());
    B.Action->setChecked(B.Command->Checked);
    B.Action->setVisible(B.Command->Visible);
  }
}

void TQtActionAdapter::ScheduleUpdate() {
  if (!Idle_.isActive()) Idle_.start();
}

bool TQtActionAdapter::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    // A key is one update: after its press was handled (a shortcut's action schedules its own),
    // not again for its release.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
      ScheduleUpdate();
      break;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace quillamy
