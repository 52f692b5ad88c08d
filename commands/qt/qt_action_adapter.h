// Gives each engine command a toolkit action: caption, tooltip and status tip from the
// command's caption and hint (split at "|"), and the enabled and checked state refreshed from
// the command's update by one idle pass after events (a zero-interval timer), never per
// paint. The candidate target is a focused plain box for the commands that work on one (cut,
// copy, paste, undo), else the engine control of the focused widget, else the default target
// (the focus may be on the menu bar opened by Alt+letter, or on a toolbar's box).
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWidget;

namespace quillamy {

class TControl;
class TrvCustomAction;
class TQtPlainEditTarget;

class TQtActionAdapter : public QObject {
 public:
  explicit TQtActionAdapter(QObject* Parent = nullptr);
  ~TQtActionAdapter() override;

  // A toolkit action for the command (owned by this adapter); triggering it executes the command
  // on the focused target.
  QAction* Bind(TrvCustomAction& Command);
  QAction* ActionOf(const TrvCustomAction& Command) const;
  // Captions and hints again (after LocalizeFormActions).
  void RefreshTexts();
  // Enabled and checked states now, for the current focus.
  void UpdateNow();
  // One update after the events already queued.
  void ScheduleUpdate();
  // The engine control of the focused widget (or of its nearest window host); null when none.
  static TControl* FocusedTarget();
  // What the commands act on: the focused engine control, else DefaultTarget's.
  TControl* Target() const;
  // What Command acts on: a focused plain box (a line edit or an editable combo box, the
  // toolbar's font boxes say) when the command works on one, else Target().
  TControl* TargetFor(TrvCustomAction& Command);
  // The control the commands act on while the focus is on no engine control (the main window's
  // active document); empty: none.
  std::function<TControl*()> DefaultTarget;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ApplyTexts(TrvCustomAction& Command, QAction& Action);
  struct TBinding {
    TrvCustomAction* Command;
    QAction* Action;
    // Its update failed once already (and was reported).
    bool UpdateFailed = false;
  };
  std::vector<TBinding> Bindings_;
  std::unique_ptr<TQtPlainEditTarget> PlainBox_;
  QTimer Idle_;
};

}  // namespace quillamy
