// The Qt tests of a binary share one application, on Qt's offscreen platform unless one is set.
#pragma once

#include <QApplication>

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

}  // namespace quillamy::test
