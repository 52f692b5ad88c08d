#include "tools/ui_shots/tab_check.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <map>

#include "commands/dialog_base.h"

namespace quillamy {

namespace {

// One stop of the walk: the record whose widget holds the focused widget, and where that
// widget is in the window, in reading coordinates (x grows in the reading direction).
struct TStop {
  const TRVDlgControl* Control = nullptr;
  QWidget* Widget = nullptr;
  QRect Place;
};

// Neighbours may overlap by this much and still be side by side.
constexpr int Slack = 2;

bool Above(const QRect& A, const QRect& B) { return A.bottom() + 1 <= B.top() + Slack; }
bool SameRow(const QRect& A, const QRect& B) { return !Above(A, B) && !Above(B, A); }
bool LeftOf(const QRect& A, const QRect& B) { return A.right() + 1 <= B.left() + Slack; }

// Whether Tab from A to B goes back against the reading order: up without moving on to a
// column further on, or back within one row.
bool Backwards(const QRect& A, const QRect& B) {
  if (Above(B, A)) return !LeftOf(A, B);
  return SameRow(A, B) && LeftOf(B, A);
}

std::string NameOf(const TStop& S) { return S.Control ? S.Control->Name : S.Widget->metaObject()->className(); }

}  // namespace

std::vector<TTabFault> CheckTabOrder(QWidget& Window, const TfrmRVBase& Form) {
  std::map<QWidget*, const TRVDlgControl*> Records;
  for (int I = 0; I < Form.ControlCount(); ++I) {
    const TRVDlgControl& C = Form.Controls(I);
    if (QWidget* W = Window.findChild<QWidget*>(QString::fromStdString(C.Name)); W && W->objectName() == C.Name.c_str())
      Records[W] = &C;
  }
  const bool Mirrored = Window.layoutDirection() == Qt::RightToLeft;
  const auto StopOf = [&](QWidget* Focused) {
    TStop S;
    S.Widget = Focused;
    for (QWidget* W = Focused; W && W != &Window; W = W->parentWidget()) {
      if (const auto It = Records.find(W); It != Records.end()) {
        S.Control = It->second;
        S.Widget = W;
        break;
      }
    }
    QRect R(S.Widget->mapTo(&Window, QPoint(0, 0)), S.Widget->size());
    if (Mirrored) R.moveLeft(Window.width() - R.right() - 1);
    S.Place = R;
    return S;
  };
  // Whether the record Outer is Inner or holds it.
  const auto Holds = [](const TRVDlgControl* Outer, const TRVDlgControl* Inner) {
    for (const TRVDlgControl* C = Inner; C; C = C->Parent)
      if (C == Outer) return true;
    return false;
  };

  QApplication::setActiveWindow(&Window);
  if (!Window.focusWidget())
    for (QWidget* W = Window.nextInFocusChain(); W != &Window; W = W->nextInFocusChain())
      if ((W->focusPolicy() & Qt::TabFocus) && W->isVisibleTo(&Window) && W->isEnabled()) {
        W->setFocus(Qt::TabFocusReason);
        break;
      }
  QWidget* Start = Window.focusWidget();
  std::vector<TTabFault> Faults;
  if (!Start) return Faults;
  std::vector<TStop> Stops;
  for (int Presses = 0; Presses < 500; ++Presses) {
    QWidget* Focused = Window.focusWidget();
    const TStop S = StopOf(Focused);
    if (Stops.empty() || Stops.back().Widget != S.Widget) Stops.push_back(S);
    QTest::keyClick(Focused, Qt::Key_Tab);
    if (Window.focusWidget() == Start) break;
    if (Window.focusWidget() == Focused) {
      Faults.push_back({"Tab does not leave " + NameOf(S), ""});
      return Faults;
    }
  }
  // The walk goes round: its last stop leads to its first.
  while (Stops.size() > 1 && Stops.back().Widget == Stops.front().Widget) Stops.pop_back();
  std::string Walk;
  for (const TStop& S : Stops) Walk += (Walk.empty() ? "" : " ") + NameOf(S);

  const size_t N = Stops.size();
  std::vector<std::string> Back;
  for (size_t I = 0; N > 1 && I < N; ++I) {
    const TStop& A = Stops[I];
    const TStop& B = Stops[(I + 1) % N];
    if (Backwards(A.Place, B.Place)) Back.push_back(NameOf(A) + " -> " + NameOf(B));
  }
  // Going round from the last control to the first is the one step back allowed.
  if (Back.size() > 1) {
    std::string Steps;
    for (const std::string& S : Back) Steps += (Steps.empty() ? "" : ", ") + S;
    Faults.push_back({"Tab goes back against the reading order: " + Steps, Walk});
  }
  for (int I = 0; I < Form.ControlCount(); ++I) {
    const TRVDlgControl* Group = &Form.Controls(I);
    size_t Entries = 0, Inside = 0;
    for (size_t J = 0; J < N; ++J) {
      const bool In = Holds(Group, Stops[J].Control);
      Inside += In;
      if (In && !Holds(Group, Stops[(J + N - 1) % N].Control)) ++Entries;
    }
    if (Inside > 1 && Entries > 1 && Inside < N)
      Faults.push_back({"Tab leaves " + Group->Name + " and comes back to it", Walk});
  }
  return Faults;
}

}  // namespace quillamy
