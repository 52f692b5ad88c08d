// A toolbar whose action only turns enabled or disabled, checked or unchecked is not laid out
// again (Undo and Redo switch after keys), and its button still shows the action's state; a
// change that takes room (text, visibility) is laid out as before.
#include "app/qt/toolbar_state_filter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

// Counts the layout requests a widget receives.
class TLayoutRequests : public QObject {
 public:
  explicit TLayoutRequests(QWidget& W) { W.installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::LayoutRequest) ++Count;
    return QObject::eventFilter(Watched, Event);
  }
};

struct TBarCase {
  const char* Name;
  std::function<void(QAction&)> Change;
  bool LaidOut;
  std::function<bool(const QToolButton&)> Shows;
};

TEST(ToolbarStateFilter, OnlyChangesThatTakeRoomLayTheToolbarOut) {
  QtTestApp();
  const std::vector<TBarCase> Cases = {
      {"disabled", [](QAction& A) { A.setEnabled(false); }, false, [](const QToolButton& B) { return !B.isEnabled(); }},
      {"enabled again", [](QAction& A) { A.setEnabled(false), A.setEnabled(true); }, false,
       [](const QToolButton& B) { return B.isEnabled(); }},
      {"checked", [](QAction& A) { A.setChecked(true); }, false, [](const QToolButton& B) { return B.isChecked(); }},
      {"new text", [](QAction& A) { A.setText(QStringLiteral("A much longer caption")); }, true,
       [](const QToolButton& B) { return B.text() == QStringLiteral("A much longer caption"); }},
      {"hidden", [](QAction& A) { A.setVisible(false); }, true, [](const QToolButton& B) { return B.isHidden(); }},
  };
  for (const TBarCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QMainWindow Window;
    auto* Bar = new QToolBar(QStringLiteral("Edit"), &Window);
    Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Window.addToolBar(Bar);
    QAction* Undo = Bar->addAction(QStringLiteral("Undo"));
    Undo->setCheckable(true);
    Bar->addAction(QStringLiteral("Redo"));
    Window.show();
    QtSettle();
    auto* Button = qobject_cast<QToolButton*>(Bar->widgetForAction(Undo));
    ASSERT_NE(Button, nullptr);
    TToolbarStateFilter Filter;
    Filter.Watch(*Bar);
    Filter.Watch(*Button);
    TLayoutRequests BarRequests(*Bar), WindowRequests(Window);
    C.Change(*Undo);
    QtSettle();
    EXPECT_EQ(BarRequests.Count + WindowRequests.Count > 0, C.LaidOut);
    EXPECT_TRUE(C.Shows(*Button));
  }
}

}  // namespace
}  // namespace quillamy::test
