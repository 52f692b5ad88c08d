// The edges where Qt calls the program: whatever a control's handler throws is caught there and
// handed to the failure handler (an input error as such), the window goes on taking events, and
// a slot made by Guarded passes the signal's arguments. A table cell's area that goes while it
// has the keyboard gives it back to the document around it.
#include "platform/qt/qt_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/qt/qt_window_host.h"
#include "tests/support/qt_test_app.h"

namespace quillamy {
namespace {

// Records what reaches the handler for the life of the test.
struct TFailures {
  TFailures() {
    SetEdgeFailureHandler([this](const TEdgeFailure& F) { Seen.push_back(F); });
  }
  ~TFailures() { SetEdgeFailureHandler(nullptr); }
  std::vector<TEdgeFailure> Seen;
};

// A control whose every handler throws while Failing is set, and counts what it was given.
class TThrowingClient : public TWindowClient {
 public:
  bool Failing = true;
  bool Input = false;
  int Calls = 0;
  void Step() {
    ++Calls;
    if (!Failing) return;
    if (Input) throw EReadError(SReadError);
    throw EListError("List index out of bounds (7)");
  }
  void HostKeyDown(uint16_t&, TShiftState) override { Step(); }
  void HostKeyUp(uint16_t&, TShiftState) override { Step(); }
  void HostMouseDown(TMouseButton, TShiftState, int32_t, int32_t) override { Step(); }
  void HostMouseUp(TMouseButton, TShiftState, int32_t, int32_t) override { Step(); }
  void HostMouseMove(TShiftState, int32_t, int32_t) override { Step(); }
  bool HostMouseWheel(TShiftState, int32_t, int32_t, int32_t) override {
    Step();
    return true;
  }
  void HostTimer(int) override { Step(); }
  void HostFocusIn(TFocusReason) override { Step(); }
  void HostDeferredEvent(std::unique_ptr<TDeferredEvent>) override { Step(); }
  void HostPaint(TCanvas&, const TRect&) override {
    if (PaintFails) Step();
  }
  bool PaintFails = false;
};

struct TRecord : TDeferredEvent {};

TEST(QtGuard, WhatAHandlerThrowsIsReportedAndTheWindowGoesOn) {
  test::QtTestApp();
  struct TCase {
    const char* Edge;
    bool Input;
    std::function<void(TQtWindowHost&)> Send;
  };
  const auto Key = [](QEvent::Type Type) {
    return [Type](TQtWindowHost& W) {
      QKeyEvent E(Type, Qt::Key_A, Qt::NoModifier, "a");
      QCoreApplication::sendEvent(&W, &E);
    };
  };
  const auto Mouse = [](QEvent::Type Type) {
    return [Type](TQtWindowHost& W) {
      QMouseEvent E(Type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(W.viewport(), &E);
    };
  };
  const TCase Cases[] = {
      {"key press", false, Key(QEvent::KeyPress)},
      {"key press, input error", true, Key(QEvent::KeyPress)},
      {"key release", false, Key(QEvent::KeyRelease)},
      {"mouse press", false, Mouse(QEvent::MouseButtonPress)},
      {"mouse release", true, Mouse(QEvent::MouseButtonRelease)},
      {"mouse move", false, Mouse(QEvent::MouseMove)},
      {"wheel", false,
       [](TQtWindowHost& W) {
         QWheelEvent E(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(W.viewport(), &E);
       }},
      {"posted record", true,
       [](TQtWindowHost& W) {
         W.PostDeferredEvent(std::make_unique<TRecord>());
         QCoreApplication::sendPostedEvents(&W);
       }},
      {"focus in", false,
       [](TQtWindowHost& W) {
         QFocusEvent E(QEvent::FocusIn, Qt::OtherFocusReason);
         QCoreApplication::sendEvent(&W, &E);
       }},
  };
  for (const TCase& C : Cases) {
    TFailures Failures;
    TThrowingClient Client;
    Client.Input = C.Input;
    TQtWindowHost Widget;
    Widget.Attach(&Client);
    Widget.resize(100, 60);
    C.Send(Widget);
    ASSERT_EQ(Failures.Seen.size(), 1u) << C.Edge;
    EXPECT_EQ(Failures.Seen[0].Kind, C.Input ? fkInput : fkInternal) << C.Edge;
    EXPECT_EQ(Failures.Seen[0].Message, C.Input ? SReadError : "List index out of bounds (7)") << C.Edge;
    // The window is still there and hands on the next event.
    Client.Failing = false;
    const int Before = Client.Calls;
    C.Send(Widget);
    EXPECT_EQ(Client.Calls, Before + 1) << C.Edge;
    EXPECT_EQ(Failures.Seen.size(), 1u) << C.Edge;
    Widget.Detach();
  }
}

TEST(QtGuard, AControlsTimerAndPaintAreGuardedToo) {
  test::QtTestApp();
  TFailures Failures;
  TThrowingClient Client;
  Client.PaintFails = true;
  TQtWindowHost Widget;
  Widget.Attach(&Client);
  Widget.resize(100, 60);
  // The picture is taken whatever the control's painting did.
  const QImage Picture = Widget.viewport()->grab().toImage();
  EXPECT_FALSE(Picture.isNull());
  EXPECT_GE(Failures.Seen.size(), 1u);
  Client.PaintFails = false;
  Client.Calls = 0;
  Failures.Seen.clear();
  Widget.SetTimer(9, 1000000);
  // The test delivers the control's timer tick itself.
  QTimerEvent Tick(Widget.QtTimerId(9));
  QCoreApplication::sendEvent(&Widget, &Tick);
  EXPECT_EQ(Client.Calls, 1);
  EXPECT_EQ(Failures.Seen.size(), 1u);
  Widget.KillTimer(9);
  Widget.Detach();
}

TEST(QtGuard, GuardedSlotsTakeTheSignalsArgumentsOrNone) {
  test::QtTestApp();
  TFailures Failures;
  QTimer Timer;
  int Fired = 0;
  QObject::connect(&Timer, &QTimer::timeout, &Timer, Guarded([&] { ++Fired; }));
  QObject::connect(&Timer, &QTimer::timeout, &Timer, Guarded([&] { throw std::runtime_error("slot failed"); }));
  QObject::connect(&Timer, &QObject::objectNameChanged, &Timer,
                   Guarded([&](const QString& Name) { Fired += Name.size(); }));
  QMetaObject::invokeMethod(&Timer, "timeout");
  Timer.setObjectName("abc");
  EXPECT_EQ(Fired, 4);
  ASSERT_EQ(Failures.Seen.size(), 1u);
  EXPECT_EQ(Failures.Seen[0].Message, "slot failed");
  EXPECT_EQ(Failures.Seen[0].Kind, fkInternal);
  EXPECT_FALSE(RunGuarded([] { throw 42; }));
  EXPECT_EQ(Failures.Seen.back().Message, "Unknown error");
  EXPECT_TRUE(RunGuarded([] {}));
}

TEST(QtGuard, AFailureWhileTheHandlerRunsIsNotReportedAgain) {
  test::QtTestApp();
  int Calls = 0;
  SetEdgeFailureHandler([&](const TEdgeFailure&) {
    ++Calls;
    // A timer firing under the handler's message box and failing again.
    RunGuarded([] { throw std::runtime_error("again"); });
  });
  RunGuarded([] { throw std::runtime_error("first"); });
  SetEdgeFailureHandler(nullptr);
  EXPECT_EQ(Calls, 1);
}

TEST(QtGuard, AnAreaThatGoesWithTheKeyboardGivesItToTheDocumentAroundIt) {
  test::QtTestApp();
  for (const bool Destroyed : {true, false}) {
    TWindowClient Outer, Inner;
    TQtWindowHost Widget;
    Widget.Attach(&Outer);
    Widget.resize(200, 100);
    Widget.show();
    Widget.activateWindow();
    test::QtSettle();
    std::unique_ptr<TWindowHost> Area = Widget.CreateChildArea(Inner, TRect{10, 10, 100, 40});
    auto* AreaWidget = dynamic_cast<TQtWindowHost*>(Area.get());
    ASSERT_NE(AreaWidget, nullptr);
    Area->SetAreaVisible(true);
    AreaWidget->setFocus(Qt::OtherFocusReason);
    // The focus comes once the window system has made the window active.
    ASSERT_TRUE(test::QtWaitUntil([&] { return QApplication::focusWidget() == AreaWidget; }, "the focus in the area"));
    if (Destroyed) {
      Area.reset();
    } else {
      Area->SetAreaVisible(false);
    }
    test::QtSettle();
    EXPECT_EQ(QApplication::focusWidget(), &Widget) << (Destroyed ? "destroyed" : "hidden");
    Area.reset();
    Widget.Detach();
  }
}

}  // namespace
}  // namespace quillamy
