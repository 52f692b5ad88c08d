// Journeys at the program's edges: what a handler lets escape is shown once in a message box and
// the window goes on with the document; the file dialog shows each filter as a person reads it.
#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <stdexcept>

#include "commands/action.h"
#include "commands/qt/qt_action_adapter.h"
#include "layout/qt/qt_preview_dialog.h"
#include "platform/base/exceptions.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

// A command whose update always fails.
class TFailingUpdate : public TrvAction {
 public:
  bool HandlesTarget(TControl*) override { return true; }
  void UpdateTarget(TControl*) override { throw std::logic_error("the update failed"); }
};

class EdgeJourney : public TJourney {
 protected:
  // Answers the failure's message box with OK and keeps its text.
  TAnswer KeepMessage() {
    return [this](QWidget& Box) {
      Messages << DialogText(Box);
      ClickButton(Box, "OK");
    };
  }
  QStringList Messages;
  // Outlives the window, which updates it until it goes.
  TFailingUpdate Failing;
};

// Print Preview's Page Setup reaches pagination, which may fail: the failure is shown and the
// preview goes on (its Next button still pages), and the document is as it was.
TEST_F(EdgeJourney, AFailingPreviewButtonIsReportedAndThePreviewGoesOn) {
  Start();
  Type(u"first page");
  Key(Qt::Key_Return, Qt::ControlModifier);
  Type(u"second page");
  const std::string Before = EditorRVF();
  bool Paged = false;
  WhenModal([&](QWidget& W) {
    auto* Preview = dynamic_cast<TQtPreviewDialog*>(&W);
    ASSERT_NE(Preview, nullptr) << W.metaObject()->className();
    Preview->Form().OnPageSetup = []() -> bool { throw EViruZoviError("Internal printing error"); };
    Preview->ShowState();
    WhenModal(KeepMessage());
    QToolButton* PageSetup = nullptr;
    for (QToolButton* B : Preview->findChildren<QToolButton*>())
      if (B->defaultAction() == Preview->PageSetupAction()) PageSetup = B;
    ASSERT_NE(PageSetup, nullptr);
    QTest::mouseClick(PageSetup, Qt::LeftButton);
    QtSettle();
    EXPECT_TRUE(Preview->isVisible());
    QTest::mouseClick(Preview->NextButton(), Qt::LeftButton);
    Paged = Preview->PageNoEdit()->text() == "2";
    QTest::mouseClick(Preview->CloseButton(), Qt::LeftButton);
  });
  Command("rvActionPrintPreview1", MenuByMouse);
  EXPECT_TRUE(Paged);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_NE(Messages[0].indexOf("Internal printing error"), -1) << Messages[0].toStdString();
  EXPECT_EQ(EditorRVF(), Before);
}

// An event handler of ours that forgot its guard.
class TBareReceiver : public QObject {
 public:
  bool event(QEvent* E) override {
    if (E->type() == QEvent::User) throw std::runtime_error("a bare handler failed");
    return QObject::event(E);
  }
};

// A handler that forgot its guard: the application's backstop shows its failure once, and the
// window takes the next keys.
TEST_F(EdgeJourney, AnUnguardedHandlerIsCaughtByTheBackstop) {
  Start();
  TBareReceiver Receiver;
  WhenModal(KeepMessage());
  QCoreApplication::postEvent(&Receiver, new QEvent(QEvent::User));
  QtWaitUntil([this] { return !Messages.isEmpty(); }, "the backstop's message");
  // What closing the message queued.
  QtSettle();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_NE(Messages[0].indexOf("a bare handler failed"), -1) << Messages[0].toStdString();
  Editor().setFocus();
  Type(u"still typing");
  EXPECT_EQ(SavedText(), "still typing");
}

// A command whose update keeps failing is reported once in the run, not after every key and
// activation, and stays disabled.
TEST_F(EdgeJourney, ACommandWhoseUpdateKeepsFailingIsReportedOnce) {
  Start();
  TQtActionAdapter* Adapter = nullptr;
  for (QObject* O : Main().findChildren<QObject*>())
    if (auto* A = dynamic_cast<TQtActionAdapter*>(O)) Adapter = A;
  ASSERT_NE(Adapter, nullptr);
  WhenModal(KeepMessage());
  QAction* Action = Adapter->Bind(Failing);
  // The commands are updated once the events are handled.
  QtWaitUntil([this] { return !Messages.isEmpty(); }, "the message of the failed update");
  QtSettle();
  Editor().setFocus();
  Type(u"abc");
  Key(Qt::Key_Home);
  OpenMenu("mEdit", TOpen::ByMouse);
  CloseMenus();
  Editor().setFocus();
  Type(u"d");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_NE(Messages[0].indexOf("the update failed"), -1) << Messages[0].toStdString();
  EXPECT_FALSE(Action->isEnabled());
  EXPECT_EQ(SavedText(), "dabc");
}

// A paste that fails by a fault of ours beeps, as every failed paste does, and the fault is
// shown: once in a run however often it happens, saying that the document is kept.
TEST_F(EdgeJourney, AFaultAPasteSwallowedIsShownOnceInARun) {
  Start();
  Type(u"kept");
  SetClipboard({{"text/plain", "pasted"}});
  Engine().OnPaste = [](TCustomViruZoviEdit*, bool&) { throw std::logic_error("the paste failed"); };
  WhenModal(KeepMessage());
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  Engine().OnPaste = nullptr;
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_NE(Messages[0].indexOf("paste: the paste failed"), -1) << Messages[0].toStdString();
  EXPECT_NE(Messages[0].indexOf("Save them under new names"), -1) << Messages[0].toStdString();
  EXPECT_EQ(SavedText(), "kept");
}

// Open (Ctrl+O) shows each filter's patterns once.
TEST_F(EdgeJourney, TheFileDialogShowsEachPatternOnce) {
  Start();
  QStringList Filters;
  WhenModal([&](QWidget& Dialog) {
    auto* Files = qobject_cast<QFileDialog*>(&Dialog);
    ASSERT_NE(Files, nullptr) << Dialog.metaObject()->className();
    Filters = Files->nameFilters();
    ClickButton(Dialog, "Cancel");
  });
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Filters.join(";;").toStdString(), "Quillamy projects (*.qlp)");
}

}  // namespace
}  // namespace quillamy::test
