// The Find and Replace windows live with the document they search: they go when that document
// is closed, and quitting the program with one of them open ends the program.
#include <string>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

using TQuitBy = TJourney::TQuitBy;

enum class TSearchWindow { Find, Replace };

class SearchWindowJourney : public TJourney {
 protected:
  static QString Title(TSearchWindow W) { return W == TSearchWindow::Find ? "Find" : "Replace"; }
  // Ctrl+F or Ctrl+H, "cat" typed into its first box once it has the keyboard; answers it.
  QWidget* OpenWithCat(TSearchWindow W) {
    QWidget* Window = OpenSearchWindow(W == TSearchWindow::Find ? "rvActionFind1" : "rvActionReplace1", Title(W));
    if (Window) Type(u"cat");
    return Window;
  }
  // The document window active again, its editor with the keyboard, as after a click into it.
  void BackToTheDocument() {
    QApplication::setActiveWindow(&Main());
    TJourney::BackToTheDocument();
  }
  // Window > Close on the document in front, its save question answered No.
  void CloseTheDocument() {
    WhenModal(Press("No"));
    MenuItem("mWindow", "WindowClose1");
    QtSettle();
  }
};

struct TQuitCase {
  const char* Name;
  TSearchWindow Window;
  TQuitBy By;
};
void PrintTo(const TQuitCase& C, std::ostream* Os) { *Os << C.Name; }

class QuitWithSearchWindowJourney : public SearchWindowJourney, public ::testing::WithParamInterface<TQuitCase> {};

// Alt+X or the window manager's close, the save question answered No: the program ends, the
// search window with it.
TEST_P(QuitWithSearchWindowJourney, TheProgramEnds) {
  const TQuitCase& C = GetParam();
  Start();
  Type(u"a cat sat");
  ASSERT_NE(OpenWithCat(C.Window), nullptr);
  BackToTheDocument();
  WhenModal(Press("No"));
  EXPECT_TRUE(ProgramEndsAfter([&] { Quit(C.By); }));
  EXPECT_FALSE(AnyShownWindow(Title(C.Window)));
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitWithSearchWindowJourney,
                         ::testing::Values(TQuitCase{"Find_AltX", TSearchWindow::Find, TQuitBy::AltX},
                                           TQuitCase{"Find_WindowClose", TSearchWindow::Find, TQuitBy::WindowClose},
                                           TQuitCase{"Replace_AltX", TSearchWindow::Replace, TQuitBy::AltX},
                                           TQuitCase{"Replace_WindowClose", TSearchWindow::Replace,
                                                     TQuitBy::WindowClose}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Replace opened over the second document, that document closed: the Replace window goes with
// it, and quitting afterwards ends the program.
TEST_F(SearchWindowJourney, QuitAfterClosingTheDocumentReplaceWasOpenedFor) {
  Start();
  Type(u"one cat");
  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"two cats");
  ASSERT_NE(OpenWithCat(TSearchWindow::Replace), nullptr);
  BackToTheDocument();
  CloseTheDocument();
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  EXPECT_FALSE(AnyShownWindow("Replace")) << "Replace outlived its document";
  BackToTheDocument();
  WhenModal(Press("No"));
  EXPECT_TRUE(ProgramEndsAfter([&] { Quit(TQuitBy::AltX); }));
}

// A search window whose document was closed is closed with it; Find Next (F3) then searches the
// document in front for the last text, instead of doing nothing without a word.
TEST_F(SearchWindowJourney, FindNextSearchesTheDocumentInFrontOnceItsDocumentIsClosed) {
  Start();
  Type(u"the first cat");
  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"the second cat");
  ASSERT_NE(OpenWithCat(TSearchWindow::Find), nullptr);
  BackToTheDocument();
  CloseTheDocument();
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  EXPECT_FALSE(AnyShownWindow("Find")) << "Find outlived its document";
  BackToTheDocument();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_F3);
  EXPECT_EQ(Engine().EditData().GetSelectedText(false), "cat");
}

}  // namespace
}  // namespace quillamy::test
