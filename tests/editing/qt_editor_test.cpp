// The editor control in the Qt window host, on Qt's offscreen platform: focus creates and shows
// the caret where the caret line says, the widget blinks it on the ticks the test delivers,
// and a click moves it there at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QStyleHints>
#include <QTimerEvent>

#include "editing/rv_editor.h"
#include "platform/qt/qt_window_host.h"
#include "tests/layout/layout_test_doc.h"

// Qt's font database keeps what fontconfig hands it until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quillamy::test {
namespace {

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "qt_editor_test";
  static char* Argv[] = {Name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's own globals go first at exit.
  static QApplication* A = new QApplication(Argc, Argv);
  return *A;
}

void Settle() {
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
}

TEST(QtEditor, TheCaretIsCreatedShownBlinkedAndMovedInTheWidget) {
  App();
  QStyleHints* Hints = QGuiApplication::styleHints();
  const int SavedFlash = Hints->cursorFlashTime();
  // The test delivers the blink's ticks itself: the timer's own never come in the test's time.
  Hints->setCursorFlashTime(2000000);
  auto Style = MakeLayoutStyle();
  auto Owned = std::make_unique<TViruZoviEdit>();
  TViruZoviEdit* Editor = Owned.get();
  Editor->SetStyle(Style.get());
  Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
  Editor->EditData().AddText("abcdef", 0, 0);
  TQtWindowHost Widget;
  Widget.resize(300, 120);
  Widget.AttachOwned(std::move(Owned));
  Widget.show();
  Settle();
  Editor->Format();
  QFocusEvent Out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&Widget, &Out);
  EXPECT_FALSE(Widget.CaretOnScreen());

  const auto Pixel = [&](int X) { return Widget.viewport()->grab().toImage().pixel(X, 8); };
  const QRgb Before = Pixel(0);
  QFocusEvent In(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&Widget, &In);
  // Focus: the caret is made, placed before "a" and shown.
  ASSERT_TRUE(Widget.CaretOnScreen());
  EXPECT_TRUE(Widget.CaretBlinking());
  EXPECT_EQ(Editor->GetCaretOffset(), 1);
  EXPECT_NE(Pixel(0), Before);  // drawn inverted over the picture
  const auto Tick = [&Widget] {
    QTimerEvent T(Widget.CaretBlinkTimerId());
    QCoreApplication::sendEvent(&Widget, &T);
  };
  Tick();
  EXPECT_FALSE(Widget.CaretOnScreen());
  Tick();
  EXPECT_TRUE(Widget.CaretOnScreen());
  // A click after "abc" moves it there, shown at once even in the off half of the blink.
  Tick();
  ASSERT_FALSE(Widget.CaretOnScreen());
  const QRgb Under = Pixel(36);
  Editor->HostMouseDown(mbLeft, ssLeft, 37, 8);
  Editor->HostMouseUp(mbLeft, 0, 37, 8);
  EXPECT_EQ(Editor->GetCaretOffset(), 4);
  EXPECT_TRUE(Widget.CaretOnScreen());
  EXPECT_NE(Pixel(36), Under);
  QCoreApplication::sendEvent(&Widget, &Out);
  EXPECT_FALSE(Widget.CaretOnScreen());
  Hints->setCursorFlashTime(SavedFlash);
  Widget.Detach();
}

}  // namespace
}  // namespace quillamy::test
