// The document in front changes without a click on it: the Window menu, the keyboard's next
// window, closing the front document, reopening a file that is open already, an open that fails.
// Whatever way, everything that names the document in front names the one now there: the status
// bar's file panel, the main window's title and the Window menu's check.
#include <QMdiSubWindow>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

enum class TSwitch { WindowMenu, NextWindowKey, CloseFront, ReopenOpenFile, FailedOpen };

struct TFrontCase {
  const char* Name;
  TSwitch Way;
  int Expected;  // the document that ends up in front (1 or 2)
};
void PrintTo(const TFrontCase& C, std::ostream* Os) { *Os << C.Name; }

class FrontJourney : public TJourney, public ::testing::WithParamInterface<TFrontCase> {
 protected:
  fs::path File(int No) const { return Docs / ("New document " + std::to_string(No) + ".qlp"); }
  // Clicks the entry of File > Reopen that names Path.
  void Reopen(const fs::path& Path) {
    QMenu* Inner = OpenSubmenu("mFile", "mReopen");
    if (!Inner) return;
    for (QAction* A : Inner->actions()) {
      if (A->text().toStdString() == Path.string()) {
        QTest::mouseClick(Inner, Qt::LeftButton, {}, Inner->actionGeometry(A).center());
        QtSettle();
        return;
      }
    }
    CloseMenus();
    ADD_FAILURE() << "Reopen does not list " << Path;
  }
  // The Window menu's checked entry, the menu opened as a person opens it.
  std::string CheckedWindow() {
    QMenu& Menu = OpenMenu("mWindow", TOpen::ByMouse);
    std::string Checked;
    for (QAction* A : Menu.actions())
      if (A->isCheckable() && A->isChecked()) Checked += Plain(A->text()).toStdString();
    CloseMenus();
    return Checked;
  }
};

TEST_P(FrontJourney, TheWindowNamesTheDocumentInFront) {
  const TFrontCase& C = GetParam();
  Start();
  // Two saved documents; one more saved and closed before them when an open is to fail.
  Type(u"First");
  Key(Qt::Key_S, Qt::ControlModifier);
  if (C.Way == TSwitch::FailedOpen) {
    Key(Qt::Key_N, Qt::ControlModifier);
    Type(u"Soon unreadable");
    Key(Qt::Key_S, Qt::ControlModifier);
    MenuItem("mWindow", "WindowClose1");
    ASSERT_EQ(Main().EditorForms().size(), 1u);
    // The file is damaged after it was closed.
    std::ofstream(File(2), std::ios::binary | std::ios::trunc) << "not a project";
  }
  Key(Qt::Key_N, Qt::ControlModifier);
  const int Second = C.Way == TSwitch::FailedOpen ? 3 : 2;
  Type(u"Second");
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(fs::exists(File(1)));
  ASSERT_TRUE(fs::exists(File(Second)));
  ASSERT_EQ(Main().FileStatusText().toStdString(), File(Second).string());

  std::string FrontWhileShown;
  switch (C.Way) {
    case TSwitch::WindowMenu: {
      QMenu& Menu = OpenMenu("mWindow", TOpen::ByKeyboard);
      QTest::keyClick(&Menu, Qt::Key_1);
      QtSettle();
      break;
    }
    case TSwitch::NextWindowKey:
      Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      QTest::keyRelease(Focused(), Qt::Key_Control);
      QtSettle();
      break;
    case TSwitch::CloseFront:
      MenuItem("mWindow", "WindowClose1");
      break;
    case TSwitch::ReopenOpenFile:
      Reopen(File(1));
      break;
    case TSwitch::FailedOpen:
      // The failure is shown, and the document that was in front stays there.
      WhenModal([&](QWidget& Message) {
        FrontWhileShown = Doc().Session().Caption;
        ClickButton(Message, "OK");
      });
      Reopen(File(2));
      EXPECT_EQ(FrontWhileShown, "New document 3") << "the failure is shown over another document";
      break;
  }
  BackToTheWindow();

  const std::string Front = "New document " + std::to_string(C.Expected == 1 ? 1 : Second);
  const std::string Other = "New document " + std::to_string(C.Expected == 1 ? Second : 1);
  ASSERT_EQ(Doc().Session().Caption, Front);
  EXPECT_EQ(Main().FileStatusText().toStdString(), File(C.Expected == 1 ? 1 : Second).string());
  const std::string Title = Main().windowTitle().toStdString();
  EXPECT_NE(Title.find(Front), std::string::npos) << Title;
  EXPECT_EQ(Title.find(Other), std::string::npos) << Title;
  const std::string Checked = CheckedWindow();
  EXPECT_NE(Checked.find(Front), std::string::npos) << Checked;
}

INSTANTIATE_TEST_SUITE_P(Ways, FrontJourney,
                         ::testing::Values(TFrontCase{"WindowMenu", TSwitch::WindowMenu, 1},
                                           TFrontCase{"NextWindowKey", TSwitch::NextWindowKey, 1},
                                           TFrontCase{"CloseFront", TSwitch::CloseFront, 1},
                                           TFrontCase{"ReopenOpenFile", TSwitch::ReopenOpenFile, 1},
                                           TFrontCase{"FailedOpen", TSwitch::FailedOpen, 2}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quillamy::test
