// The editor control in the Qt window host, on Qt's offscreen platform: focus creates and shows
// the caret where the caret line says, the widget blinks it on the ticks the test delivers,
// and a click moves it there at once; Qt's key events give the text the engine's key table
// gives, and the input method's composition is shown and its commits inserted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>

#include "editing/rv_editor.h"
#include "platform/qt/qt_window_host.h"
#include "tests/editing/editor_key_cases.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

void Settle() {
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
}

TEST(QtEditor, TheCaretIsCreatedShownBlinkedAndMovedInTheWidget) {
  QtTestApp();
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
  // The window system makes the window active (and gives it the focus) in its own time: that is
  // over before the focus events below are sent.
  QtWaitUntil([&Widget] { return Widget.isActiveWindow(); }, "the window to be active");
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

// The Qt key of an engine key code, and the modifiers of a shift state.
int QtKeyOf(uint16_t Key) {
  if (Key >= 'A' && Key <= 'Z') return Qt::Key_A + (Key - 'A');
  switch (Key) {
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_UP:
      return Qt::Key_Up;
    case VK_DOWN:
      return Qt::Key_Down;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_END:
      return Qt::Key_End;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_SPACE:
      return Qt::Key_Space;
    default:
      return Qt::Key_unknown;
  }
}

Qt::KeyboardModifiers ModifiersOf(TShiftState Shift) {
  Qt::KeyboardModifiers M;
  if (Shift & ssShift) M |= Qt::ShiftModifier;
  if (Shift & ssCtrl) M |= Qt::ControlModifier;
  if (Shift & ssAlt) M |= Qt::AltModifier;
  return M;
}

// An editor with the engine key tests' styles in a shown widget.
struct TQtEditorDoc {
  explicit TQtEditorDoc(const std::vector<const char*>& Paragraphs) {
    Style = MakeLayoutStyle();
    Style->DefUnicodeStyle = 1;
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor = Owned.get();
    Editor->SetStyle(Style.get());
    Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
    // Before the window shows it: a shown empty editor gets an empty paragraph of its own.
    for (const char* P : Paragraphs) Editor->EditData().AddText(P, 0, 0);
    Widget.resize(300, 200);
    Widget.AttachOwned(std::move(Owned));
    Widget.show();
    Settle();
  }
  ~TQtEditorDoc() { Widget.Detach(); }
  void Key(const TKeyPress& K) {
    QKeyEvent E(QEvent::KeyPress, QtKeyOf(K.Key), ModifiersOf(K.Shift), QString::fromStdU16String(K.Text));
    QCoreApplication::sendEvent(&Widget, &E);
  }
  std::unique_ptr<TRVStyle> Style;
  TViruZoviEdit* Editor = nullptr;
  TQtWindowHost Widget;
};

TEST(QtEditor, KeyEventsGiveTheTextOfTheEngineKeyTable) {
  QtTestApp();
  for (const TKeySequenceCase& C : KeySequenceCases()) {
    SCOPED_TRACE(C.Name);
    TQtEditorDoc T(C.Paragraphs);
    T.Editor->EditorOptions = C.Options;
    T.Editor->Format();
    T.Widget.setFocus();
    T.Editor->EditData().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    for (const TKeyPress& K : C.Keys)
      if (K.Key != 0 && QtKeyOf(K.Key) == Qt::Key_unknown) {
        // A key Qt has no code for here (a half of a surrogate pair): its text comes alone.
        QKeyEvent E(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdU16String(K.Text));
        QCoreApplication::sendEvent(&T.Widget, &E);
      } else {
        T.Key(K);
      }
    EXPECT_EQ(KeyDump(T.Editor->EditData()), C.After);
    EXPECT_EQ(T.Editor->EditData().UndoList->Count(), C.Groups);
  }
}

TEST(QtEditor, TheInputMethodsCompositionIsShownAndItsCommitIsOneUndoStep) {
  QtTestApp();
  TQtEditorDoc T({"ab"});
  T.Editor->Format();
  T.Widget.setFocus();
  QFocusEvent In(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&T.Widget, &In);
  T.Editor->EditData().SetCaretAtItem(0, 2, false, false);
  EXPECT_TRUE(T.Widget.testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(T.Widget.inputMethodQuery(Qt::ImEnabled).toBool());
  const QRect Caret = T.Widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_NEAR(Caret.left(), 12, 1);  // after "a", every character 12 pixels wide
  EXPECT_GT(Caret.height(), 10);

  const auto Strip = [&T] { return T.Widget.viewport()->grab(QRect(12, 0, 60, 20)).toImage(); };
  const QImage Plain = Strip();
  const auto Compose = [&T](const QString& Preedit, const QString& Commit) {
    QList<QInputMethodEvent::Attribute> Attributes;
    Attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(Preedit.size()), 1);
    QInputMethodEvent E(Preedit, Attributes);
    if (!Commit.isEmpty()) E.setCommitString(Commit);
    QCoreApplication::sendEvent(&T.Widget, &E);
  };
  Compose(QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD"), {});  // 你好 being composed
  EXPECT_EQ(T.Editor->GetPreeditText(), u"\u4F60\u597D");
  EXPECT_NE(Strip(), Plain);
  EXPECT_EQ(KeyDump(T.Editor->EditData()), "|ab");
  Compose({}, QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD"));
  EXPECT_TRUE(T.Editor->GetPreeditText().empty());
  EXPECT_EQ(KeyDump(T.Editor->EditData()), "|a\u4F60\u597Db");
  EXPECT_EQ(T.Editor->EditData().UndoList->Count(), 1);
  // Korean syllable by syllable, then an emoji.
  Compose(QString::fromUtf8("\xE3\x85\x8E"), {});  // the first jamo
  Compose({}, QString::fromUtf8("\xED\x95\x9C"));
  Compose({}, QString::fromUtf8("\xEA\xB8\x80"));
  Compose({}, QString::fromUtf8("\xF0\x9F\x98\x80"));
  EXPECT_EQ(KeyDump(T.Editor->EditData()), "|a\u4F60\u597D\uD55C\uAE00\U0001F600b");
  EXPECT_TRUE(T.Editor->GetPreeditText().empty());
  // Undo takes the commits back one by one: the emoji whole, then the Korean, then the Chinese.
  QKeyEvent Z(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(QChar(0x1A)));
  QCoreApplication::sendEvent(&T.Widget, &Z);
  EXPECT_EQ(KeyDump(T.Editor->EditData()), "|a\u4F60\u597D\uD55C\uAE00b");
}

// Enter asks the window for two repaints (the reformat's band, then the editor's own): the
// event loop makes one paint of them, and what the key changed shows.
// An editor of one paragraph per text, without margins, focused in a shown window.
struct TEditorWindow {
  TEditorWindow(std::initializer_list<const char*> Texts, int Height) {
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor = Owned.get();
    Editor->SetStyle(Style.get());
    Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
    for (const char* Text : Texts) Editor->EditData().AddText(Text, 0, 0);
    Widget.resize(300, Height);
    Widget.AttachOwned(std::move(Owned));
    Widget.show();
    Settle();
    Editor->Format();
    Widget.setFocus();
    // The focus comes once the window system has made the window active.
    QtWaitUntil([this] { return Widget.hasFocus(); }, "the focus in the editor's window");
    Settle();
  }
  QApplication& App = QtTestApp();
  std::unique_ptr<TRVStyle> Style = MakeLayoutStyle();
  TViruZoviEdit* Editor = nullptr;
  TQtWindowHost Widget;
};

TEST(QtEditor, AKeysRepaintsComeAsOnePaint) {
  TEditorWindow W({"abcdef", "ghijkl"}, 120);
  TViruZoviEdit* Editor = W.Editor;
  TQtWindowHost& Widget = W.Widget;
  Editor->EditData().SetCaretAtItem(0, 4, false, false);
  Settle();
  const int Before = Widget.PaintCount();
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(&Widget, &Press);
  EXPECT_EQ(Widget.PaintCount(), Before) << "nothing is painted while the key is handled";
  Settle();
  EXPECT_EQ(Widget.PaintCount(), Before + 1);
  EXPECT_EQ(Editor->EditData().GetItemCount(), 3);
  // The window shows the new lines: its picture is what a paint of the whole window gives.
  const QImage Shown = Widget.Picture();
  Widget.viewport()->repaint();
  EXPECT_EQ(Shown, Widget.Picture());
}

// Keys whose lines below only move: the window moves their picture (its own and Qt's) and
// paints the edited band, and what it shows is what a whole repaint shows, also after a second
// key moves what the first one moved.
TEST(QtEditor, TheLinesBelowAKeyMoveWithTheirPicture) {
  struct TCase {
    const char* Name;
    int Key;
    QString Text;
  };
  for (const TCase& C : {TCase{"enter", Qt::Key_Return, QStringLiteral("\r")},
                         TCase{"backspace joining paragraphs", Qt::Key_Backspace, QStringLiteral("\b")}}) {
    SCOPED_TRACE(C.Name);
    TEditorWindow W({"first line", "second line of text", "third", "fourth line", "fifth", "sixth"}, 160);
    TQtWindowHost& Widget = W.Widget;
    W.Editor->EditData().SetCaretAtItem(1, 1, false, false);
    Settle();
    for (int Round = 0; Round < 2; ++Round) {
      const QImage Before = Widget.Picture();
      QKeyEvent Press(QEvent::KeyPress, C.Key, Qt::NoModifier, C.Text);
      QCoreApplication::sendEvent(&Widget, &Press);
      Settle();
      const QImage Shown = Widget.Picture();
      EXPECT_NE(Shown, Before);
      static_cast<TWindowHost&>(Widget).Invalidate();
      EXPECT_EQ(Shown, Widget.Picture()) << "round " << Round;
    }
  }
}

// A click inside the selection starts a drag once the program gets to it. When the button was
// let go before that (a quick click, a busy program), the caret goes where the click was and
// the text stays: no drag is left waiting to drop the selection at the next click.
TEST(QtEditor, AQuickClickInsideTheSelectionPlacesTheCaret) {
  TEditorWindow W({"abcdef ghijkl", "mnopqr"}, 120);
  TRVEditRVData& D = W.Editor->EditData();
  D.SetSelectionBounds(0, 0, 0, 6);
  W.Editor->Invalidate();
  Settle();
  int32_t Left = 0, Top = 0;
  ASSERT_TRUE(W.Editor->GetItemCoords(0, Left, Top));
  const QPoint P(Left + 30, Top + 5);  // inside "abcdef", every character 12 pixels wide
  QCursor::setPos(W.Widget.viewport()->mapToGlobal(P));
  bool DragWaited = false;
  QTimer::singleShot(3000, [&] {
    DragWaited = true;
    QDrag::cancel();
  });
  const QPointF Global = W.Widget.viewport()->mapToGlobal(QPointF(P));
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(P), Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(P), Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(W.Widget.viewport(), &Press);
  QCoreApplication::sendEvent(W.Widget.viewport(), &Release);
  Settle();
  EXPECT_FALSE(DragWaited);
  EXPECT_FALSE(D.SelectionExists());
  EXPECT_EQ(D.GetCaretItemNo(), 0);
  EXPECT_EQ(D.GetCaretOffset(), 3) << "where the click was";
  EXPECT_EQ(D.GetItemTextA(0), "abcdef ghijkl");
  EXPECT_EQ(D.GetItemTextA(1), "mnopqr");
  // The window makes no drag while no button is down.
  TDataObject Data;
  Data.Set(CF_TEXT, std::string("abcdef"));
  EXPECT_EQ(static_cast<TWindowHost&>(W.Widget).DoDragDrop(Data, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
  EXPECT_TRUE(W.Widget.findChildren<QDrag*>().isEmpty()) << "a drag was started";
}

}  // namespace
}  // namespace quillamy::test
