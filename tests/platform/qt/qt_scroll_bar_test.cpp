// The window host's scroll bar on Qt's offscreen platform: a change of range or position that
// leaves its picture as it was repaints nothing, one that moves the thumb or turns an arrow grey
// repaints the thumb's old and new places and the arrow, and the bar on the screen is always
// what a whole repaint shows.
#include "platform/qt/qt_scroll_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/qt_test_app.h"

namespace quillamy {
namespace {

// Notes the regions of the paint events a widget receives.
class TPaintLog : public QObject {
 public:
  explicit TPaintLog(QWidget& W) { W.installEventFilter(this); }
  std::vector<QRegion> Regions;

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(E)->region());
    return false;
  }
};

TEST(QtScrollBar, RepaintsOnlyWhatChangedAndShowsWhatAWholeRepaintShows) {
  test::QtTestApp();
  QWidget Window;
  Window.resize(20, 400);
  TQtScrollBar Bar(Qt::Vertical, &Window);
  Bar.setGeometry(0, 0, 14, 400);
  Bar.setRange(0, 100000);
  Bar.setPageStep(100);
  Bar.setValue(100);
  Window.show();
  // The window's first paint comes once the window system shows it; what its showing queued
  // after that is handled before the paints are noted.
  ASSERT_TRUE(test::QtWaitUntil([&Window] { return Window.windowHandle() && Window.windowHandle()->isExposed(); },
                                "the window on the screen"));
  test::QtSettle();
  TPaintLog Log(Bar);
  const auto Shown = [&] { return Window.screen()->grabWindow(Window.winId()).toImage().copy(Bar.geometry()); };
  struct TCase {
    const char* What;
    std::function<void()> Set;
    bool Repaints;
  };
  const TCase Cases[] = {
      {"the document grew by a line, the thumb near the top", [&] { Bar.setRange(0, 100006); }, false},
      {"scrolled by a line", [&] { Bar.setValue(106); }, false},
      {"scrolled to the middle", [&] { Bar.setValue(50000); }, true},
      {"the document grew by a line, the thumb in the middle", [&] { Bar.setRange(0, 100012); }, false},
      {"the document grew by half", [&] { Bar.setRange(0, 150000); }, true},
      {"scrolled to the end: the down arrow turns grey", [&] { Bar.setValue(150000); }, true},
      {"the document grew by a line at the end: the down arrow turns black", [&] { Bar.setRange(0, 150006); }, true},
      {"back to the start: the up arrow turns grey", [&] { Bar.setValue(0); }, true},
      {"nothing left to scroll", [&] { Bar.setRange(0, 0); }, true},
  };
  for (const TCase& C : Cases) {
    Log.Regions.clear();
    C.Set();
    test::QtSettle();
    if (!C.Repaints) {
      EXPECT_TRUE(Log.Regions.empty()) << C.What;
    } else {
      // The repaint comes when the window is next drawn, in its own time.
      ASSERT_TRUE(test::QtWaitUntil([&Log] { return !Log.Regions.empty(); }, std::string(C.What) + ": its repaint"));
      QRegion Painted;
      for (const QRegion& R : Log.Regions) Painted += R;
      EXPECT_NE(Painted.boundingRect(), Bar.rect()) << C.What << ": not the whole bar";
    }
    const QImage Partial = Shown();
    Bar.repaint();
    test::QtSettle();
    EXPECT_EQ(Partial, Shown()) << C.What;
  }
}

}  // namespace
}  // namespace quillamy
