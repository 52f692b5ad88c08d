// The commands' toolkit actions on Qt's offscreen platform: captions, tooltips and status tips
// follow the command language; enabled and checked states follow the focus from one editor to
// another after the idle update.
#include "commands/qt/qt_action_adapter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <tuple>

#include "commands/action.h"
#include "commands/qt/qt_language_text.h"
#include "editing/rv_editor.h"
#include "platform/qt/qt_window_host.h"
#include "tests/commands/command_test_doc.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

// Enabled in a writable editor; checked in the editor named "left".
class TFocusProbe : public TrvAction {
 public:
  TFocusProbe() { MessageID = 36; }
  void UpdateTarget(TControl* Target) override {
    TrvAction::UpdateTarget(Target);
    TCustomViruZoviEdit* E = GetControl(Target);
    Enabled = Enabled && E && !E->GetReadOnly();
    Checked = E && E->Tag == 1;
  }
};

using TQtActionAdapterTest = TCommandTest;

TEST_F(TQtActionAdapterTest, CaptionsAndHintsFollowTheLanguage) {
  QtTestApp();
  TRVComponentOwner Form;
  auto* Command = Form.AddComponent(std::make_unique<TFocusProbe>());
  LocalizeFormActions(Form);
  TQtActionAdapter Adapter;
  QAction* Action = Adapter.Bind(*Command);
  const std::string Hint = LanguageMessage(37);
  const size_t Bar = Hint.find('|');
  ASSERT_NE(Bar, std::string::npos);
  EXPECT_EQ(Action->text().toStdString(), LanguageMessage(36));
  EXPECT_EQ(Action->toolTip().toStdString(), Hint.substr(0, Bar));
  EXPECT_EQ(Action->statusTip().toStdString(), Hint.substr(Bar + 1));
  const QString English = Action->text();
  SwitchLanguage("Russian");
  LocalizeFormActions(Form);
  Adapter.RefreshTexts();
  EXPECT_NE(Action->text(), English);
  // Russian texts are in code page 1251: the action shows them as Unicode.
  EXPECT_EQ(Action->text(), LanguageToQString(LanguageMessage(36)));
  const QString Text = Action->text();
  EXPECT_TRUE(
      std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() >= 0x0400 && C.unicode() < 0x0500; }));
}

TEST_F(TQtActionAdapterTest, EnabledAndCheckedFollowTheFocusAfterTheIdleUpdate) {
  QtTestApp();
  auto Style = MakeLayoutStyle();
  QWidget Top;
  auto* Layout = new QHBoxLayout(&Top);
  auto* Left = new TQtWindowHost;
  auto* Right = new TQtWindowHost;
  Layout->addWidget(Left);
  Layout->addWidget(Right);
  for (auto [Host, Tag, ReadOnly] : {std::tuple{Left, 1, false}, std::tuple{Right, 2, true}}) {
    auto E = std::make_unique<TViruZoviEdit>();
    E->SetStyle(Style.get());
    E->Tag = Tag;
    E->SetReadOnly(ReadOnly);
    E->EditData().AddText("text", 0, 0);
    Host->setFocusPolicy(Qt::StrongFocus);
    Host->AttachOwned(std::move(E));
  }
  Top.resize(400, 120);
  Top.show();
  Top.activateWindow();
  QtSettle();
  TFocusProbe Command;
  TQtActionAdapter Adapter;
  QAction* Action = Adapter.Bind(Command);
  Left->setFocus();
  // The focus comes once the window system has made the window active.
  ASSERT_TRUE(QtWaitUntil([&] { return QApplication::focusWidget() == Left; }, "the focus in the left box"));
  // The idle update runs when the event loop has nothing else to do, in its own time.
  EXPECT_TRUE(QtWaitUntil([Action] { return Action->isEnabled() && Action->isChecked(); },
                          "the idle update to enable and check the command for the left box"));
  Right->setFocus();
  EXPECT_TRUE(QtWaitUntil([Action] { return !Action->isEnabled() && !Action->isChecked(); },
                          "the idle update to disable the command: the right editor is read-only"));
  Left->setFocus();
  EXPECT_TRUE(QtWaitUntil([Action] { return Action->isEnabled(); }, "the idle update to enable the command again"));
  Action->trigger();
  QtSettle();
}

// Counts its updates.
class TUpdateCounter : public TrvAction {
 public:
  void UpdateTarget(TControl* Target) override {
    TrvAction::UpdateTarget(Target);
    ++Updates;
  }
  int Updates = 0;
};

// A key reaches the window as a shortcut check, its press and its release: the commands are
// updated once for it, after its press was handled.
TEST_F(TQtActionAdapterTest, AKeyUpdatesTheCommandsOnce) {
  QtTestApp();
  auto Style = MakeLayoutStyle();
  QWidget Top;
  auto* Layout = new QHBoxLayout(&Top);
  auto* Host = new TQtWindowHost;
  Layout->addWidget(Host);
  auto E = std::make_unique<TViruZoviEdit>();
  E->SetStyle(Style.get());
  E->EditData().AddText("text", 0, 0);
  Host->setFocusPolicy(Qt::StrongFocus);
  Host->AttachOwned(std::move(E));
  Top.resize(300, 120);
  Top.show();
  Top.activateWindow();
  Host->setFocus();
  // The focus comes once the window system has made the window active.
  ASSERT_TRUE(QtWaitUntil([Host] { return QApplication::focusWidget() == Host; }, "the focus in the editor"));
  TUpdateCounter Command;
  TQtActionAdapter Adapter;
  Adapter.Bind(Command);
  // The binding's own update, which the idle pass runs in its own time.
  ASSERT_TRUE(QtWaitUntil([&Command] { return Command.Updates > 0; }, "the command's first idle update"));
  QtSettle();
  const int Before = Command.Updates;
  QKeyEvent Override(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent Release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(Host, &Override);
  QApplication::sendEvent(Host, &Press);
  ASSERT_TRUE(QtWaitUntil([&] { return Command.Updates > Before; }, "the idle update after the key's press"));
  QApplication::sendEvent(Host, &Release);
  QtSettle();
  EXPECT_EQ(Command.Updates - Before, 1);
}

}  // namespace
}  // namespace quillamy::test
