// Journeys: the real main window on Qt's offscreen platform, driven as a person drives it, with
// Qt's input events on its real widgets, and judged on what the person gets (the saved project,
// the PDF, the clipboard). Nothing is scripted behind the window: the dialogs are the program's
// own, answered through their controls.
//
// A journey is a test of a fixture derived from TJourney:
//
//   Start()                      the main window, shown and active, with one new document whose
//                                editor has the keyboard focus (or the projects Arguments
//                                name); answers the window.
//   Type(u"text")                types into the focused widget (one key press per character).
//   Key(Qt::Key_Home, Qt::ShiftModifier)
//                                a key press with its modifiers to the focused widget (shortcuts
//                                of the menus and the window take it as they would a real one),
//                                once the commands' update after the last input has run.
//   Click(Point) / DoubleClick(Point)
//                                the left mouse button in the document window's editor, at a
//                                point of its viewport.
//   CaretPoint()                 where the caret stands now, in the editor's viewport.
//   MouseDrag(From, To)          presses the left button at From, moves the pointer in steps
//                                to To and lets go there; the moves and the release reach a
//                                drag the program starts inside the drag's own event loop.
//   MenuItem("mEdit", "rvActionCopy1", TOpen::ByKeyboard)
//                                opens a top menu of the menu bar (Alt+its letter, or a click on
//                                it) and clicks the item of that action name in it.
//   OpenMenu("mEdit", How)       only opens the menu; answers it (the active pop-up).
//   ToolButton("tbEdit", "rvActionCopy1")
//                                clicks that toolbar's button of the action.
//   WhenModal(Answer)            answers the next modal dialog the program opens: Answer gets it
//                                and works its controls (ClickButton, Fill, ...). Answers are used
//                                in order; a modal dialog without one fails the journey and is
//                                closed by Escape, so a journey never hangs.
//   ClickButton(Dialog, "OK")    clicks the dialog's button of that caption (without '&').
//   ClickTab(Dialog, "tbPDF", "Protect")
//                                clicks the tab of that caption in the dialog's tab widget.
//   Fill(Dialog, Edit, u"text")  types into a line edit of the dialog, replacing its text.
//   SaveFileAs(Dialog, Path)     answers a file dialog with that path.
//   SetClipboard(Mime, Bytes)    puts data on the system clipboard as another program would.
//   ClipboardText() / ClipboardFormats()
//   Command("rvActionCopy1", Way) gives a command by its shortcut, by its menu opened by a click
//                                or by Alt+letter, or by its toolbar button (TWay).
//   Stop()                       closes the window (without the close question) and empties the
//                                documents folder; Start() again starts the program anew, with
//                                the settings the last run left.
//   SaveAndLoad()                saves the document with Ctrl+S and reads the saved project back
//                                into a new session (its document is Saved->Document()).
//   Text(Data)                   the document's text, paragraphs and table cells ended by '\n'
//                                (UTF-8).
//   EditorRVF()                  the RVF of the document window's editor now (for Undo checks).
//   ChooseLanguage("German")     the interface language, by Program settings (F2).
//   UndoUntil(Rvf)               Ctrl+Z until the editor's RVF is Rvf; answers the presses.
//   SavedText()                  Text of SaveAndLoad()'s document.
//   PdfText(Path)                the text pdftotext reads from a PDF.
//   InsertTable(Columns, Rows)   Insert Table by its shortcut, the size typed into the dialog.
//   SaveAsPdf(Name)              F9 into the documents folder, answering the dialogs it opens.
//   ChooseFromList(Box, "text")  opens a dialog's drop-down list and clicks that entry.
//   WaitForSpelling()            a person's pause: waits (at most 30 s) until the live spell
//                                check has gone over the whole document and its marks are made.
//   ProgramEndsAfter(Act)        runs the program's own event loop, as its start does, with Act
//                                given inside it: whether the loop ended by itself (the process
//                                ends there) with no window left on the screen.
//   ShownWindow("Replace")       the shown window of that title (a modeless dialog), once shown.
//   OpenSearchWindow("rvActionReplace1", "Replace")
//                                the command by its shortcut, its window once it has the keyboard.
//   ChoosePaletteColour(Box, Color)
//                                drops a dialog's colour box, clicks the palette's cell of Color.
//   Quit(TQuitBy::AltX)          Alt+X, or (WindowClose) the window manager's close of the window.
//   QtWaitUntil(Done, "what")    runs the events until Done holds, for what happens in its own
//                                time (a worker's answer, a window the desktop shows, a button's
//                                click a moment later); a failure naming "what" after 10 s. The
//                                driver's other steps settle the events their input queued.
//   SubmenuItem("mTable", "mTableAdd", "rvActionTableInsertColRight1")
//                                a top menu by a click, its submenu, then the item there.
//   CellPoint(Row, Col)          the middle of a cell of the document's first table.
//   CellRect(Row, Col)           that cell, in the editor's viewport.
//   RulerHost(), DragOnRuler(X0, X1, Y)
//                                the document window's ruler; a drag on it with the left button.
//   OnScreen()                   what the screen shows of the editor's viewport now: the
//                                window's pixels as the platform keeps them (offscreen its
//                                backing store, on X the server's window), not a paint made for
//                                the picture.
//   StaleOnScreen()              how many pixels of the viewport change when the whole viewport
//                                is painted anew (the caret, which blinks by itself, left out):
//                                0 when the screen shows what is there.
//
// Live spelling is on in every journey, as in a new user's program, with the installed
// dictionaries: its worker answers between two keys only where a journey waits for it.
//
// The window lives until the end of the test; its documents are closed without the question.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document_session.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/welcome_form.h"
#include "commands/color_palette.h"
#include "commands/dialog_runner.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_system_printer.h"
#include "commands/rv_ruler.h"
#include "editing/rv_editor.h"
#include "editing/rv_live_spelling.h"
#include "model/rv_data.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/qt/qt_window_host.h"
#include "tables/rv_table_item.h"
#include "tests/app/app_test_support.h"
#include "tests/app/qt/main_window_test_env.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {

// A drag's event loop for a platform that runs none (Qt's offscreen one): what a desktop's
// does, from the pointer's moves and release that reach the application. The window under the
// pointer gets a drag enter and moves while the pointer goes over it, a drag leave when it goes
// elsewhere, and the drop at the release when it accepted the last move; Escape cancels. The
// release itself reaches its widget once the drag is over, as on the desktop.
class TStandInDragLoop : public QObject {
 public:
  Qt::DropAction Run(QDrag& Drag, Qt::DropActions Allowed) {
    Drag_ = &Drag;
    Allowed_ = Allowed;
    Result_ = Qt::IgnoreAction;
    Over_ = false;
    qApp->installEventFilter(this);
    Loop_.exec();
    qApp->removeEventFilter(this);
    Target_ = nullptr;
    return Result_;
  }

 protected:
  bool eventFilter(QObject* Receiver, QEvent* E) override {
    // The release handed on after the drop passes.
    if (Over_) return false;
    switch (E->type()) {
      case QEvent::MouseMove:
        Move(*static_cast<QMouseEvent*>(E));
        return true;
      case QEvent::MouseButtonRelease: {
        auto* M = static_cast<QMouseEvent*>(E);
        Drop(*M);
        QCoreApplication::postEvent(Receiver, M->clone());
        Over_ = true;
        Loop_.exit();
        return true;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(E)->key() == Qt::Key_Escape) {
          Leave();
          Over_ = true;
          Loop_.exit();
        }
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
        return true;
      default:
        return false;
    }
  }

 private:
  // The widget under a point of the screen that takes drops.
  static QWidget* DropTargetAt(QPointF Global) {
    QWidget* W = QApplication::widgetAt(Global.toPoint());
    while (W && !W->acceptDrops()) W = W->parentWidget();
    return W;
  }
  void Move(const QMouseEvent& M) {
    QWidget* Under = DropTargetAt(M.globalPosition());
    if (Under != Target_) {
      Leave();
      Target_ = Under;
      if (!Target_) return;
      const QPoint At = Target_->mapFromGlobal(M.globalPosition().toPoint());
      QDragEnterEvent Enter(At, Allowed_, Drag_->mimeData(), M.buttons(), M.modifiers());
      QApplication::sendEvent(Target_, &Enter);
      Accepted_ = Enter.isAccepted();
      Action_ = Enter.dropAction();
      if (!Accepted_) return;
    }
    if (!Target_) return;
    const QPoint At = Target_->mapFromGlobal(M.globalPosition().toPoint());
    QDragMoveEvent Over(At, Allowed_, Drag_->mimeData(), M.buttons(), M.modifiers());
    Over.setDropAction(Action_);
    QApplication::sendEvent(Target_, &Over);
    Accepted_ = Over.isAccepted();
    Action_ = Over.dropAction();
  }
  void Leave() {
    if (!Target_) return;
    QDragLeaveEvent Gone;
    QApplication::sendEvent(Target_, &Gone);
    Target_ = nullptr;
    Accepted_ = false;
  }
  void Drop(const QMouseEvent& M) {
    if (DropTargetAt(M.globalPosition()) != Target_ || !Target_ || !Accepted_) {
      Leave();
      return;
    }
    const QPointF At = Target_->mapFromGlobal(M.globalPosition());
    QDropEvent Dropped(At, Allowed_, Drag_->mimeData(), M.buttons(), M.modifiers());
    Dropped.setDropAction(Action_);
    QApplication::sendEvent(Target_, &Dropped);
    Result_ = Dropped.isAccepted() ? Dropped.dropAction() : Qt::IgnoreAction;
    Target_ = nullptr;
  }

  QEventLoop Loop_;
  QDrag* Drag_ = nullptr;
  Qt::DropActions Allowed_;
  Qt::DropAction Result_ = Qt::IgnoreAction;
  bool Over_ = false;
  QPointer<QWidget> Target_;
  bool Accepted_ = false;
  Qt::DropAction Action_ = Qt::IgnoreAction;
};

class TJourney : public TMainWindowEnv {
 public:
  enum class TOpen { ByKeyboard, ByMouse };
  // The ways a person gives a command.
  enum TWay { Shortcut, MenuByMouse, MenuByKeyboard, Toolbar };
  // How a person quits: Alt+X, or the window manager's close of the main window.
  enum class TQuitBy { AltX, WindowClose };

 protected:
  void SetUp() override {
    TMainWindowEnv::SetUp();
    SetDialogRunner(&Runner_);
    Printer_ = std::make_unique<TQtSystemPrinter>();
  }
  void TearDown() override {
    Stop();
    Printer_.reset();
    SetDialogRunner(nullptr);
    Polling_ = false;
    QtSettle();
    if (!Answers_.empty()) ADD_FAILURE() << Answers_.size() << " dialog answer(s) left unused";
    TMainWindowEnv::TearDown();
  }

  TMainForm& Start() {
    TMainFormSetup Setup;
    Setup.ExeDir = Exe.string();
    Setup.Shell = ShellHost ? ShellHost : &Shell;
    Setup.Arguments = Arguments;
    // The welcome screen's "new document", unless the journey looks at the screen itself.
    Setup.RunWelcome = RunWelcome ? RunWelcome : [](TWelcomeForm&) { return int(TWelcomeForm::wrNew); };
    Form_ = std::make_unique<TMainForm>(std::move(Setup));
    Form_->resize(900, 700);
    Form_->show();
    QApplication::setActiveWindow(Form_.get());
    QtSettle();
    StartPolling();
    if (Form_->EditorForms().empty()) Form_->NewActionExecute();
    Editor().setFocus();
    QtSettle();
    EXPECT_NE(Engine().LiveSpellingThread(), nullptr) << "journeys run with live spelling on";
    return *Form_;
  }

  // Closes the window without the close question (a journey that starts again calls it; the
  // end of the test does). The program's settings stay, as after a real run.
  void Stop() {
    if (!Form_) return;
    CloseMenus();
    for (TEditorForm* F : Form_->EditorForms()) F->SkipCloseQuery = true;
    Form_->Mdi().closeAllSubWindows();
    QtSettle();
    Form_->close();
    QtSettle();
    Form_.reset();
    Polling_ = false;
    // The next start's "New document 1" is saved without asking for a name.
    for (const auto& E : std::filesystem::directory_iterator(Docs)) std::filesystem::remove_all(E.path());
  }

  // What a person gets from quitting: the event loop the program's start runs ends by itself once
  // Act is done (the program then returns from its start and the process is gone), and no window
  // is left on the screen. False, with the windows still shown named, when the loop still runs
  // after the guard time.
  bool ProgramEndsAfter(const std::function<void()>& Act) {
    bool StillRunning = false;
    QTimer Guard;
    Guard.setSingleShot(true);
    QObject::connect(&Guard, &QTimer::timeout, [&StillRunning] {
      StillRunning = true;
      QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, qApp, Act);
    Guard.start(10000);
    (void)QApplication::exec();
    Guard.stop();
    QtSettle();
    QStringList Left;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible()) Left << (W->windowTitle().isEmpty() ? W->metaObject()->className() : W->windowTitle());
    if (StillRunning)
      ADD_FAILURE() << "the program still runs after quitting; shown: " << Left.join(", ").toStdString();
    if (!Left.isEmpty()) ADD_FAILURE() << "windows left on the screen: " << Left.join(", ").toStdString();
    return !StillRunning && Left.isEmpty();
  }
  // Drops a dialog's colour box and clicks the palette's cell of Color.
  static void ChoosePaletteColour(TQtColorCombo& Box, TColor Color) {
    size_t Cell = RVPalette().size();
    for (size_t I = 0; I < RVPalette().size(); ++I)
      if (RVPalette()[I].Color == Color) Cell = I;
    ASSERT_LT(Cell, RVPalette().size()) << "no such colour in the palette";
    QTest::mouseClick(&Box, Qt::LeftButton, {}, Box.rect().center());
    QtSettle();
    QWidget* Popup = QApplication::activePopupWidget();
    ASSERT_NE(Popup, nullptr) << "the colour box drops its list";
    const QList<QToolButton*> Cells = Popup->findChildren<QToolButton*>();
    ASSERT_GT(Cells.size(), static_cast<qsizetype>(Cell + 1));
    // The automatic button first, then the palette.
    QTest::mouseClick(Cells[static_cast<qsizetype>(Cell + 1)], Qt::LeftButton);
    QtSettle();
  }
  void Quit(TQuitBy By) {
    if (By == TQuitBy::AltX) {
      Key(Qt::Key_X, Qt::AltModifier);
    } else {
      // As the window manager asks it: the close request of the top-level window.
      Main().windowHandle()->close();
      QtSettle();
    }
  }
  // Find or Replace by its shortcut: the window of that title once it has the keyboard (a window
  // manager gives it a moment later); null when it did not show.
  QWidget* OpenSearchWindow(const std::string& Action, const QString& Title) {
    Command(Action, Shortcut);
    const QPointer<QWidget> Window = ShownWindow(Title);
    if (!Window) return nullptr;
    QtWaitUntil([&Window] { return Window && QApplication::activeWindow() == Window; },
                Title.toStdString() + " to have the keyboard");
    return Window;
  }
  // The shown window of that title (a modeless dialog), once it shows; null after a failed wait.
  static QWidget* ShownWindow(const QString& Title) {
    QWidget* Found = nullptr;
    (void)QtWaitUntil(
        [&] {
          for (QWidget* W : QApplication::topLevelWidgets())
            if (W->isVisible() && W->windowTitle() == Title) Found = W;
          return Found != nullptr;
        },
        "the window \"" + Title.toStdString() + "\"");
    return Found;
  }
  static bool AnyShownWindow(const QString& Title) {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && W->windowTitle() == Title) return true;
    return false;
  }

  TMainForm& Main() const { return *Form_; }
  TEditorForm& Doc() const {
    TEditorForm* F = Form_->ActiveEditorForm();
    if (!F) throw std::runtime_error("no document window");
    return *F;
  }
  // The widget the person types and clicks in.
  TQtWindowHost& Editor() const { return Doc().Host(); }
  TViruZoviEdit& Engine() const { return Doc().Editor(); }

  // --- Keyboard -------------------------------------------------------------------------------
  // The widget a person's keys go to. Right after a dialog closes no window may have the
  // keyboard for a moment, until the window manager gives it back: a person waits for that,
  // and so do the keys here (a key sent to no widget would end the whole test program).
  static QWidget* Focused() {
    const auto Current = [] {
      QWidget* W = QApplication::focusWidget();
      if (!W) W = QApplication::activePopupWidget();
      if (!W) W = QApplication::activeWindow();
      return W;
    };
    if (QWidget* W = Current()) return W;
    QtWaitUntil([&Current] { return Current() != nullptr; }, "a window to have the keyboard");
    if (QWidget* W = Current()) return W;
    // The wait has failed the test already: the keys go to a window that is shown.
    for (QWidget* T : QApplication::topLevelWidgets())
      if (T->isVisible()) return T;
    throw std::runtime_error("no window is shown to take the keys");
  }
  void Type(const std::u16string& Text) {
    for (char16_t C : Text) {
      QWidget* W = Focused();
      const QString S(QChar(static_cast<ushort>(C)));
      QKeyEvent Press(QEvent::KeyPress, KeyOf(C), Qt::NoModifier, S);
      QKeyEvent Release(QEvent::KeyRelease, KeyOf(C), Qt::NoModifier, S);
      QApplication::sendEvent(W, &Press);
      QApplication::sendEvent(W, &Release);
    }
    QtSettle();
  }
  // A key, once the commands' update after the last input has run (a command's shortcut works
  // only while the update leaves it enabled).
  void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    CommandsUpdated();
    QTest::keyClick(Focused(), K, Mods);
    QtSettle();
  }
  // The window updates its commands from a zero-interval timer that the last input started and
  // that runs when its event loop is idle, in its own time: a zero-interval timer started now
  // runs after it.
  static void CommandsUpdated() {
    bool Ran = false;
    QTimer After;
    After.setSingleShot(true);
    QObject::connect(&After, &QTimer::timeout, [&Ran] { Ran = true; });
    After.start(0);
    QtWaitUntil([&Ran] { return Ran; }, "the commands' update after the last input");
  }

  // --- The ruler ------------------------------------------------------------------------------
  TQtWindowHost& RulerHost() { return static_cast<TQtWindowHost&>(*Doc().RVRuler().GetHost()); }
  // The left button pressed, moved (holding it) and let go on the ruler, as a person drags.
  void DragOnRuler(int X0, int X1, int Y) {
    QWidget* V = RulerHost().viewport();
    const auto Send = [V](QEvent::Type Type, int X, int Y, Qt::MouseButtons Held) {
      const QPointF P(X, Y);
      QMouseEvent E(Type, P, V->mapToGlobal(P), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held,
                    Qt::NoModifier);
      QApplication::sendEvent(V, &E);
    };
    Send(QEvent::MouseButtonPress, X0, Y, Qt::LeftButton);
    for (int Step = 1; Step <= 3; ++Step) Send(QEvent::MouseMove, X0 + (X1 - X0) * Step / 3, Y, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, X1, Y, Qt::NoButton);
    QtSettle();
  }

  // --- What reaches the screen ---------------------------------------------------------------
  QImage OnScreen() const {
    QWidget* View = Editor().viewport();
    QWidget* Top = View->window();
    const QPoint At = View->mapTo(Top, QPoint(0, 0));
    return Top->screen()
        ->grabWindow(Top->winId(), At.x(), At.y(), View->width(), View->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  int StaleOnScreen() {
    QtSettle();
    const QImage Shown = OnScreen();
    QWidget* View = Editor().viewport();
    Editor().InvalidateRect(Bounds(0, 0, View->width(), View->height()));
    View->repaint();
    QtSettle();
    const QImage Anew = OnScreen();
    if (Shown.size() != Anew.size()) return Shown.width() * Shown.height();
    const QRect Caret =
        Editor().inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-View->pos()).adjusted(-2, -2, 2, 2);
    int Stale = 0;
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X)
        if (!Caret.contains(X, Y) && Shown.pixel(X, Y) != Anew.pixel(X, Y)) ++Stale;
    return Stale;
  }

  // --- Mouse in the editor -----------------------------------------------------------------
  QPoint CaretPoint() const {
    const QRect R = Editor().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return R.center() - Editor().viewport()->pos();
  }
  void Click(QPoint P, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, Mods, P);
    QtSettle();
  }
  void DoubleClick(QPoint P) {
    QWidget* V = Editor().viewport();
    QTest::mousePress(V, Qt::LeftButton, {}, P);
    QTest::mouseRelease(V, Qt::LeftButton, {}, P);
    QTest::mouseDClick(V, Qt::LeftButton, {}, P);
    QTest::mouseRelease(V, Qt::LeftButton, {}, P);
    QtSettle();
  }
  // A press at From in the editor, the pointer moved to To in a few steps, a release there.
  // A drag the press starts runs its own event loop until the release (the desktop's, or off
  // screen, where Qt has none, TStandInDragLoop); a timer sends the moves and the release once
  // the drag has begun, or once the press is handled when none begins.
  void MouseDrag(QPoint From, QPoint To) {
    QWidget* V = Editor().viewport();
    const bool OffScreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    TStandInDragLoop StandIn;
    if (OffScreen)
      TQtWindowHost::RunDrag = [&StandIn](QDrag& Drag, Qt::DropActions Allowed) { return StandIn.Run(Drag, Allowed); };
    const TScopeGuard Restore([] { TQtWindowHost::RunDrag = nullptr; });
    QTest::mousePress(V, Qt::LeftButton, {}, From);
    // The program begins a drag from an event the press posted; posted events are handled in
    // order, so this call after them tells that the press is handled, with or without a drag
    // (whose own loop handles it).
    bool PressHandled = false;
    QMetaObject::invokeMethod(
        qApp, [&PressHandled] { PressHandled = true; }, Qt::QueuedConnection);
    constexpr int Steps = 6;
    int Step = 0;
    bool Released = false;
    QTimer Pointer;
    Pointer.setInterval(10);
    QObject::connect(&Pointer, &QTimer::timeout, [&] {
      if (Step == 0 && !Editor().findChild<QDrag*>() && !PressHandled) return;
      const QPoint P = From + (To - From) * (Step + 1) / Steps;
      if (Step + 1 < Steps) {
        QTest::mouseMove(V, P);
        ++Step;
        return;
      }
      Pointer.stop();
      QTest::mouseRelease(V, Qt::LeftButton, {}, To);
      Released = true;
    });
    Pointer.start();
    QtWaitUntil([&Released] { return Released; }, "the pointer's moves and release");
    QtSettle();
  }

  // --- Menus and toolbars --------------------------------------------------------------------
  QMenu& OpenMenu(const std::string& Name, TOpen How) {
    QMenu* M = Form_->Menu(Name);
    if (!M) throw std::runtime_error("no menu " + Name);
    QMenuBar* Bar = Form_->menuBar();
    if (How == TOpen::ByKeyboard) {
      const QString Caption = M->title();
      const int Amp = Caption.indexOf('&');
      if (Amp < 0 || Amp + 1 >= Caption.size()) throw std::runtime_error("menu without a letter: " + Name);
      const QChar Letter = Caption[Amp + 1].toUpper();
      QTest::keyClick(Focused(), Qt::Key(Letter.unicode()), Qt::AltModifier);
    } else {
      QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->actionGeometry(M->menuAction()).center());
    }
    QtSettle();
    if (QApplication::activePopupWidget() != M) throw std::runtime_error("the menu " + Name + " did not open");
    return *M;
  }
  // Clicks the item of the action named Item in the open menu (or one of its submenus, which
  // are opened on the way).
  void ChooseItem(QMenu& Menu, const std::string& Item) {
    QAction* A = Form_->Action(Item);
    if (!A) throw std::runtime_error("no action " + Item);
    if (!Menu.actions().contains(A)) throw std::runtime_error("the menu has no item " + Item);
    EXPECT_TRUE(ItemComesEnabled(Item)) << Item << " is disabled on its menu";
    QTest::mouseClick(&Menu, Qt::LeftButton, {}, Menu.actionGeometry(A).center());
    QtSettle();
  }
  void MenuItem(const std::string& Menu, const std::string& Item, TOpen How = TOpen::ByMouse) {
    ChooseItem(OpenMenu(Menu, How), Item);
  }
  // Whether the item is enabled as the open menu shows it, once the commands' update after the
  // last input has run: the window updates them when its event loop is idle, in its own time.
  bool ItemComesEnabled(const std::string& Item) const {
    QAction* A = Form_->Action(Item);
    if (!A) throw std::runtime_error("no action " + Item);
    return QtWaitUntil([A] { return A->isEnabled(); }, Item + " to be enabled by the commands' update");
  }
  void CloseMenus() {
    while (QWidget* P = QApplication::activePopupWidget()) {
      QTest::keyClick(P, Qt::Key_Escape);
      QtSettle();
      if (QApplication::activePopupWidget() == P) P->close();
    }
    QtSettle();
  }
  // Gives the command of the action named Item by its shortcut, by its menu (opened by a click
  // or by Alt+letter) or by its toolbar button.
  void Command(const std::string& Item, TWay Way) {
    QAction* A = Form_->Action(Item);
    if (!A) throw std::runtime_error("no action " + Item);
    switch (Way) {
      case Shortcut: {
        const QKeySequence K = A->shortcut();
        if (K.isEmpty()) throw std::runtime_error(Item + " has no shortcut");
        EXPECT_TRUE(ItemComesEnabled(Item)) << Item << " is disabled for its shortcut";
        Key(K[0].key(), K[0].keyboardModifiers());
        break;
      }
      case MenuByMouse:
      case MenuByKeyboard:
        MenuItem(MenuOf(A), Item, Way == MenuByMouse ? TOpen::ByMouse : TOpen::ByKeyboard);
        break;
      case Toolbar:
        ToolButton(ToolbarOf(A), Item);
        break;
    }
  }
  // The top menu (of the menu bar) holding the action directly.
  std::string MenuOf(QAction* A) const {
    for (QAction* Top : Form_->menuBar()->actions())
      if (QMenu* M = Top->menu(); M && M->actions().contains(A)) return M->objectName().toStdString();
    throw std::runtime_error("on no top menu: " + A->objectName().toStdString());
  }
  std::string ToolbarOf(QAction* A) const {
    for (QToolBar* Bar : Form_->findChildren<QToolBar*>())
      if (Bar->isVisible() && Bar->actions().contains(A)) return Bar->objectName().toStdString();
    throw std::runtime_error("on no visible toolbar: " + A->objectName().toStdString());
  }
  void ToolButton(const std::string& Toolbar, const std::string& Item) {
    QToolBar* Bar = Form_->Toolbar(Toolbar);
    QAction* A = Form_->Action(Item);
    if (!Bar || !A) throw std::runtime_error("no toolbar item " + Toolbar + "/" + Item);
    QWidget* Button = Bar->widgetForAction(A);
    if (!Button || !Button->isVisible()) throw std::runtime_error("no visible button " + Item);
    EXPECT_TRUE(ItemComesEnabled(Item)) << Item << " is disabled on " << Toolbar;
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 4, Button->height() / 2));
    QtSettle();
  }

  // --- Modal dialogs ---------------------------------------------------------------------------
  using TAnswer = std::function<void(QWidget& Dialog)>;
  void WhenModal(TAnswer Answer) { Answers_.push_back(std::move(Answer)); }
  static QString Plain(QString S) { return S.remove('&'); }
  // Clicks the tab of that caption in the dialog's tab widget Tabs.
  static void ClickTab(QWidget& Dialog, const char* Tabs, const QString& Caption) {
    auto* T = Dialog.findChild<QTabWidget*>(Tabs);
    ASSERT_NE(T, nullptr) << Tabs;
    for (int I = 0; I < T->count(); ++I)
      if (Plain(T->tabText(I)) == Caption) {
        QTest::mouseClick(T->tabBar(), Qt::LeftButton, {}, T->tabBar()->tabRect(I).center());
        QtSettle();
        ASSERT_EQ(T->currentIndex(), I);
        return;
      }
    ADD_FAILURE() << "no tab " << Caption.toStdString();
  }
  static void ClickButton(QWidget& Dialog, const QString& Caption) {
    for (QAbstractButton* B : Dialog.findChildren<QAbstractButton*>()) {
      if (B->isVisible() && Plain(B->text()) == Plain(Caption)) {
        QTest::mouseClick(B, Qt::LeftButton, {}, B->rect().center());
        return;
      }
    }
    QStringList Shown;
    for (QAbstractButton* B : Dialog.findChildren<QAbstractButton*>())
      if (B->isVisible()) Shown << Plain(B->text());
    ADD_FAILURE() << "no button \"" << Caption.toStdString() << "\" on \"" << Dialog.windowTitle().toStdString()
                  << "\" (" << Shown.join(", ").toStdString() << ")";
  }
  // Chooses the file dialog's type whose caption starts with Type, by the keyboard on its box.
  static void ChooseType(QWidget& Dialog, const QString& Type) {
    auto* Types = Dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr) << "no file type box";
    int Target = -1;
    for (int I = 0; I < Types->count() && Target < 0; ++I)
      if (Types->itemText(I).startsWith(Type)) Target = I;
    ASSERT_GE(Target, 0) << Type.toStdString() << " is not offered";
    Types->setFocus();
    while (Types->currentIndex() != Target) {
      const int Was = Types->currentIndex();
      QTest::keyClick(Types, Target > Was ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_NE(Types->currentIndex(), Was) << "the type box did not move";
    }
  }
  // Import (F5) of File, chosen in the file dialog with the type whose caption starts with Type;
  // the person goes on in the document.
  void ImportFile(const std::filesystem::path& File, const QString& Type) {
    TAnswer Name = SaveFileAs(File);
    WhenModal([Type, Name](QWidget& Dialog) {
      ChooseType(Dialog, Type);
      Name(Dialog);
    });
    Key(Qt::Key_F5);
    BackToTheDocument();
  }
  // After a dialog closed, the main window active again: a window manager gives it back a moment
  // later; the offscreen platform leaves no window active, so the test activates it.
  void BackToTheWindow() {
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
    QtWaitUntil([this] { return QApplication::activeWindow() == &Main(); }, "the main window to be active again");
    // What closing the dialog queued.
    QtSettle();
  }
  // And its editor with the keyboard, as after a click into it.
  void BackToTheDocument() {
    BackToTheWindow();
    Editor().setFocus();
    QtSettle();
  }
  static void Fill(QWidget& Dialog, QLineEdit& Edit, const QString& Text) {
    Edit.setFocus();
    QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Edit, Qt::Key_Delete);
    QTest::keyClicks(&Edit, Text);
    (void)Dialog;
  }
  // A file dialog answered by typing the whole path into its name box and pressing Enter.
  TAnswer SaveFileAs(const std::filesystem::path& Path) {
    return [this, Path](QWidget& Dialog) {
      auto* Name = Dialog.findChild<QLineEdit*>("fileNameEdit");
      if (!Name) {
        ADD_FAILURE() << "not a file dialog: " << Dialog.windowTitle().toStdString();
        Dialog.close();
        return;
      }
      // The whole path (only the name when the dialog shows its folder already, as a person types
      // it), then Enter (again while the dialog, still reading the folder, only opened it); the
      // completion list that the typing opens is closed before each Enter. The file dialog may
      // ask whether to replace the file: Yes.
      auto* Box = qobject_cast<QFileDialog*>(&Dialog);
      const bool InFolder =
          Box && std::filesystem::path(Box->directory().absolutePath().toStdString()) == Path.parent_path();
      const QString Typed = QString::fromStdString(InFolder ? Path.filename().string() : Path.string());
      Fill(Dialog, *Name, Typed);
      for (int Try = 0; Try < 3 && Dialog.isVisible(); ++Try) {
        if (QWidget* Completions = QApplication::activePopupWidget()) QTest::keyClick(Completions, Qt::Key_Escape);
        if (Name->text() != Typed) Fill(Dialog, *Name, Typed);
        if (QWidget* Completions = QApplication::activePopupWidget()) QTest::keyClick(Completions, Qt::Key_Escape);
        Answers_.push_front(Press("Yes"));
        const size_t Left = Answers_.size();
        QTest::keyClick(Name, Qt::Key_Return);
        QtSettle();
        if (Answers_.size() == Left) Answers_.pop_front();
      }
      // A dialog whose folder view still shows files deleted since (a journey started again)
      // may not take Enter: its Save button then, with the name chosen.
      if (auto* Files = qobject_cast<QFileDialog*>(&Dialog); Files && Dialog.isVisible()) {
        Files->selectFile(QString::fromStdString(Path.string()));
        ClickButton(Dialog, Plain(Files->labelText(QFileDialog::Accept)));
        QtSettle();
      }
      if (Dialog.isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << Path;
        Dialog.close();
      }
    };
  }
  static TAnswer Press(const QString& Caption) {
    return [Caption](QWidget& Dialog) { ClickButton(Dialog, Caption); };
  }
  // The texts of every label of a dialog, for a journey that reads a message.
  static QString DialogText(QWidget& Dialog) {
    QString All;
    for (QObject* O : Dialog.findChildren<QObject*>())
      if (const QVariant T = O->property("text"); T.isValid() && !qobject_cast<QAbstractButton*>(O))
        All += T.toString() + '\n';
    return All;
  }

  // --- Clipboard -----------------------------------------------------------------------------
  static void SetClipboard(const std::vector<std::pair<QString, QByteArray>>& Formats) {
    auto* Mime = new QMimeData;
    for (const auto& [Type, Bytes] : Formats) Mime->setData(Type, Bytes);
    QGuiApplication::clipboard()->setMimeData(Mime);
    QtSettle();
  }
  static QStringList ClipboardFormats() {
    const QMimeData* M = QGuiApplication::clipboard()->mimeData();
    return M ? M->formats() : QStringList();
  }
  static std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

  // --- Judging -------------------------------------------------------------------------------
  static std::string Text(TCustomRVData& Data) {
    std::string S;
    for (int I = 0; I < Data.GetItemCount(); ++I) {
      if (I > 0 && Data.IsParaStart(I)) S += '\n';
      // A table's cells row by row, each ended by '\n'.
      if (const auto* Table = dynamic_cast<const TRVTableItemInfo*>(Data.GetItem(I)))
        Table->Rows().ForEachCell([&S](int, int, TRVTableCellData& Cell) { S += Text(Cell) + '\n'; });
      else
        S += Utf16ToUtf8(Data.GetItemTextW(I));
    }
    return S;
  }
  std::string EditorRVF() const {
    TMemoryStream Stream;
    if (!Engine().SaveRVFToStream(Stream, false)) ADD_FAILURE() << "the editor's document was not written";
    return Stream.DataString();
  }
  // Ctrl+S, then the saved project read back.
  std::unique_ptr<TDocumentSession> SaveAndLoad() {
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::filesystem::path File = Form_->FileStatusText().toStdString();
    auto Saved = std::make_unique<TDocumentSession>();
    Saved->LoadProjectFile(File);
    return Saved;
  }
  std::string SavedText() { return Text(SaveAndLoad()->Document()); }
  // Program settings (F2): the language box, then Enter; the main window is active again after.
  void ChooseLanguage(const char* Language) {
    WhenModal([Language](QWidget& Dialog) {
      auto* Box = Dialog.findChild<QComboBox*>("cmbLangs");
      ASSERT_NE(Box, nullptr) << "no language box";
      const int Index = Box->findText(QString::fromUtf8(Language));
      ASSERT_GE(Index, 0) << Language;
      Box->setFocus();
      Box->setCurrentIndex(Index);
      QTest::keyClick(&Dialog, Qt::Key_Return);
    });
    Command("ProgramSettingsAction", Shortcut);
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
    Editor().setFocus();
  }
  // Presses Ctrl+Z until the editor's RVF is Rvf again (at most 10 times); answers how many
  // presses it took (a failure when it never was).
  int UndoUntil(const std::string& Rvf) {
    for (int N = 1; N <= 10; ++N) {
      Key(Qt::Key_Z, Qt::ControlModifier);
      if (EditorRVF() == Rvf) return N;
    }
    ADD_FAILURE() << "Undo never gave the document back";
    return 0;
  }
  void WaitForSpelling() {
    auto* Thread = dynamic_cast<TRVLiveSpellingThread*>(Engine().LiveSpellingThread());
    ASSERT_NE(Thread, nullptr) << "live spelling is off";
    // The worker hands its answers to the window through queued calls, which the waiting runs.
    QtWaitUntil([Thread] { return Thread->DocumentDone(); }, "the spelling check to go over the document",
                std::chrono::seconds(30));
  }
  // Insert Table by its shortcut, the size typed into the dialog's boxes.
  void InsertTable(int Columns, int Rows) {
    WhenModal([Columns, Rows](QWidget& Dialog) {
      for (const auto& [Name, Value] : {std::pair{"seColumns", Columns}, std::pair{"seRows", Rows}}) {
        QWidget* Box = Dialog.findChild<QWidget*>(Name);
        QLineEdit* Edit = Box ? Box->findChild<QLineEdit*>() : nullptr;
        if (!Edit) {
          ADD_FAILURE() << "no box " << Name;
          continue;
        }
        Fill(Dialog, *Edit, QString::number(Value));
      }
      ClickButton(Dialog, "OK");
    });
    Command("rvActionInsertTable1", Shortcut);
  }
  // F9 with the file dialog, the settings reminder (OK) and the open question (No).
  std::filesystem::path SaveAsPdf(const std::string& Name) {
    const std::filesystem::path Pdf = Docs / Name;
    WhenModal(SaveFileAs(Pdf));
    WhenModal(Press("OK"));
    WhenModal(Press("No"));
    Command("SavePDFAction", Shortcut);
    EXPECT_TRUE(std::filesystem::exists(Pdf));
    return Pdf;
  }
  static std::string PdfText(const std::filesystem::path& Pdf) {
    const auto R = quillamy::testing::RunTool("pdftotext -layout " + quillamy::testing::Quote(Pdf) + " -");
    EXPECT_EQ(R.Status, 0) << R.Output;
    return R.Output;
  }

  // Opens a drop-down list and clicks the entry of that text.
  static void ChooseFromList(QComboBox& Box, const QString& Text) {
    const int Index = Box.findText(Text);
    ASSERT_GE(Index, 0) << Text.toStdString();
    Box.showPopup();
    QAbstractItemView* List = Box.view();
    const QModelIndex Entry = Box.model()->index(Index, Box.modelColumn());
    List->scrollTo(Entry);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(Entry).center());
    QtSettle();
    ASSERT_EQ(Box.currentText(), Text);
  }
  // A top menu opened by a click, then its submenu (the pointer on its item, or Right), then
  // the item there.
  void SubmenuItem(const std::string& Top, const std::string& Sub, const std::string& Item) {
    if (QMenu* Inner = OpenSubmenu(Top, Sub)) ChooseItem(*Inner, Item);
  }
  // A top menu opened by a click, then its submenu; null (a failure noted) when it did not open.
  QMenu* OpenSubmenu(const std::string& Top, const std::string& Sub) {
    QMenu& Menu = OpenMenu(Top, TOpen::ByMouse);
    QMenu* Inner = Main().Menu(Sub);
    if (!Inner) {
      ADD_FAILURE() << "no menu " << Sub;
      return nullptr;
    }
    QTest::mouseMove(&Menu, Menu.actionGeometry(Inner->menuAction()).center());
    QtSettle();
    if (!Inner->isVisible()) {
      Menu.setActiveAction(Inner->menuAction());
      QTest::keyClick(&Menu, Qt::Key_Right);
      QtSettle();
    }
    if (!Inner->isVisible()) {
      ADD_FAILURE() << Sub << " did not open";
      return nullptr;
    }
    return Inner;
  }
  // The middle of a cell of the document's first table, in the editor's viewport.
  QPoint CellPoint(int Row, int Col) { return CellRect(Row, Col).center(); }
  // A cell of the document's first table, in the editor's viewport.
  QRect CellRect(int Row, int Col) {
    TCustomRVData& Data = *Engine().GetRVData();
    for (int I = 0; I < Data.GetItemCount(); ++I) {
      auto* Table = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(I));
      int32_t Left = 0, Top = 0;
      if (!Table || !static_cast<TCustomRVFormattedData&>(Data).GetItemClientCoords(I, Left, Top)) continue;
      if (Row >= Table->RowCount() || Col >= Table->ColCount()) break;
      const TRVTableCellData* Cell = Table->Rows().GetCell(Row, Col);
      if (!Cell) break;
      return QRect(Left + Cell->Left, Top + Cell->Top, Cell->Width, Cell->Height);
    }
    ADD_FAILURE() << "no cell " << Row << "," << Col;
    return {};
  }

  TRecordingShell Shell;
  // The program's starter instead of Shell, when set (a journey with a real opener).
  TShellHost* ShellHost = nullptr;
  // The command line the program starts with.
  std::vector<std::string> Arguments;
  // Works the welcome screen when set (it answers the screen's result); else "new document".
  std::function<int(TWelcomeForm&)> RunWelcome;

 private:
  static int KeyOf(char16_t C) {
    if (C >= u'a' && C <= u'z') return Qt::Key_A + (C - u'a');
    if (C >= u'A' && C <= u'Z') return Qt::Key_A + (C - u'A');
    if (C >= u'0' && C <= u'9') return Qt::Key_0 + (C - u'0');
    if (C == u' ') return Qt::Key_Space;
    if (C == u'\r' || C == u'\n') return Qt::Key_Return;
    return 0;
  }
  // Watches for modal dialogs while the journey runs: each new one gets the next answer. A
  // fresh single-shot timer per look, so that it also fires inside a dialog an answer opened.
  void StartPolling() {
    Polling_ = true;
    QTimer::singleShot(5, Form_.get(), [this] { Poll(); });
  }
  void Poll() {
    if (!Polling_ || !Form_) return;
    QTimer::singleShot(5, Form_.get(), [this] { Poll(); });
    // A dialog is answered once while it is shown (it is shown again under the one it opened).
    std::erase_if(Answered_, [](const QPointer<QWidget>& W) { return !W || !W->isVisible(); });
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal || !Modal->isVisible() || std::find(Answered_.begin(), Answered_.end(), Modal) != Answered_.end())
      return;
    Answered_.emplace_back(Modal);
    if (Answers_.empty()) {
      ADD_FAILURE() << "unexpected dialog \"" << Modal->windowTitle().toStdString()
                    << "\": " << DialogText(*Modal).toStdString();
      QTest::keyClick(Modal, Qt::Key_Escape);
      if (QApplication::activeModalWidget() == Modal) Modal->close();
      return;
    }
    TAnswer Answer = std::move(Answers_.front());
    Answers_.pop_front();
    // A person answers a dialog once it has the keyboard: on a desktop the window manager
    // activates it a moment after it is shown, and keys sent before then go elsewhere. (Off
    // screen no window manager activates anything.)
    const QPointer<QWidget> Shown(Modal);
    if (!Modal->isActiveWindow() && QGuiApplication::platformName() != QLatin1String("offscreen"))
      (void)QTest::qWaitForWindowActive(Modal, 3000);
    if (!Shown) return;
    Answer(*Modal);
    // A journey that failed inside a dialog leaves none open to wait on for ever.
    if (Shown && Shown->isVisible() && ::testing::Test::HasFailure()) {
      QTest::keyClick(Shown, Qt::Key_Escape);
      if (Shown && Shown->isVisible()) Shown->close();
    }
  }

  TQtDialogRunner Runner_;
  std::unique_ptr<TQtSystemPrinter> Printer_;
  std::unique_ptr<TMainForm> Form_;
  std::deque<TAnswer> Answers_;
  std::vector<QPointer<QWidget>> Answered_;
  bool Polling_ = false;
};

}  // namespace quillamy::test
