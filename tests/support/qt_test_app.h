// The Qt tests of a binary share one application, on Qt's offscreen platform unless one is set.
#pragma once

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <string>

#include "platform/qt/qt_application.h"

namespace quillamy::test {

inline QApplication& QtTestApp() {
  if (auto* Existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *Existing;
  static int Argc = 1;
  static char Name[] = "quillamy_qt_tests";
  static char* Argv[] = {Name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's own globals go first at exit.
  static QApplication* A = new TQtApplication(Argc, Argv);
  return *A;
}

// Runs what the events queued, the idle update and deferred deletes among them.
inline void QtSettle() {
  for (int I = 0; I < 5; ++I) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Runs the events, with short sleeps that let other threads (the spelling worker, a program's
// waiter) go on, until Done holds: for what happens in its own time, where a fixed number of
// rounds would guess. The timeout is no measure of speed, only a guard against waiting for
// ever: when it passes, the test fails naming What it waited for, and the answer is false.
// When Done holds already, no event is run: what the test's own input queued needs QtSettle().
inline bool QtWaitUntil(const std::function<bool()>& Done, const std::string& What,
                        std::chrono::milliseconds Timeout = std::chrono::seconds(10)) {
  if (QTest::qWaitFor(Done, static_cast<int>(Timeout.count()))) return true;
  ADD_FAILURE() << "waited " << Timeout.count() << " ms in vain for " << What;
  return false;
}

}  // namespace quillamy::test
