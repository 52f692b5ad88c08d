// Quitting the program with changed documents: every "File was changed. Save it?" comes over the
// document it is about, so that the person answers for the document in front of them.
#include <QMdiSubWindow>
#include <QWindow>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

enum class TQuitBy { AltX, WindowClose };

struct TQuitCase {
  const char* Name;
  int Front;               // the document in front when the person quits (1 or 2)
  TQuitBy By;              // Alt+X, or the window manager's close of the main window
  const char* Answers[2];  // the answer for document 1 and for document 2, chosen by what is in front
};
void PrintTo(const TQuitCase& C, std::ostream* Os) { *Os << C.Name; }

class QuitJourney : public TJourney, public ::testing::WithParamInterface<TQuitCase> {
 protected:
  // The document window the person sees: the one on top of the window area.
  TEditorForm* InFront() {
    const auto Windows = Main().Mdi().subWindowList(QMdiArea::StackingOrder);
    if (Windows.isEmpty()) return nullptr;
    QMdiSubWindow* Top = Windows.last();
    if (Top != Main().Mdi().activeSubWindow()) return nullptr;
    return dynamic_cast<TEditorForm*>(Top->widget());
  }
  // Two documents, each with a line typed; the one named by Front ends up in front (Window menu,
  // its number).
  void TwoChangedDocuments(int Front) {
    Start();
    Type(u"First unsaved");
    Key(Qt::Key_N, Qt::ControlModifier);
    Type(u"Second unsaved");
    ASSERT_EQ(Main().EditorForms().size(), 2u);
    if (Front == 1) {
      QMenu& Menu = OpenMenu("mWindow", TOpen::ByKeyboard);
      QTest::keyClick(&Menu, Qt::Key_1);
      QtSettle();
    }
    ASSERT_NE(InFront(), nullptr);
    ASSERT_EQ(InFront()->Session().Caption, "New document " + std::to_string(Front));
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
  fs::path File(int No) const { return Docs / ("New document " + std::to_string(No) + ".qlp"); }
};

TEST_P(QuitJourney, EachQuestionComesOverItsDocument) {
  const TQuitCase& C = GetParam();
  TwoChangedDocuments(C.Front);
  const std::map<std::string, QString> AnswerFor = {{"New document 1", C.Answers[0]}, {"New document 2", C.Answers[1]}};
  std::vector<std::string> AskedOver;
  for (int Question = 0; Question < 2; ++Question) {
    WhenModal([&](QWidget& Dialog) {
      EXPECT_NE(DialogText(Dialog).indexOf("File was changed. Save it?"), -1) << DialogText(Dialog).toStdString();
      TEditorForm* Front = InFront();
      if (!Front) {
        ADD_FAILURE() << "no document in front while the question shows";
        ClickButton(Dialog, "Cancel");
        return;
      }
      AskedOver.push_back(Front->Session().Caption);
      ClickButton(Dialog, AnswerFor.at(Front->Session().Caption));
    });
  }
  Quit(C.By);

  EXPECT_EQ(AskedOver.size(), 2u);
  EXPECT_NE(AskedOver.front(), AskedOver.back()) << "both questions over " << AskedOver.front();
  EXPECT_FALSE(Main().isVisible());
  const char* Typed[2] = {"First unsaved", "Second unsaved"};
  for (int No = 1; No <= 2; ++No) {
    SCOPED_TRACE(No);
    if (std::string(C.Answers[No - 1]) == "Yes") {
      ASSERT_TRUE(fs::exists(File(No)));
      TDocumentSession Saved;
      Saved.LoadProjectFile(File(No));
      EXPECT_EQ(Text(Saved.Document()), Typed[No - 1]);
    } else {
      EXPECT_FALSE(fs::exists(File(No))) << "answered No, yet written";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitJourney,
    ::testing::Values(TQuitCase{"AltX_SecondInFront_SaveSecond", 2, TQuitBy::AltX, {"No", "Yes"}},
                      TQuitCase{"AltX_SecondInFront_SaveFirst", 2, TQuitBy::AltX, {"Yes", "No"}},
                      TQuitCase{"AltX_FirstInFront_SaveSecond", 1, TQuitBy::AltX, {"No", "Yes"}},
                      TQuitCase{"AltX_FirstInFront_SaveFirst", 1, TQuitBy::AltX, {"Yes", "No"}},
                      TQuitCase{"Close_SecondInFront_SaveSecond", 2, TQuitBy::WindowClose, {"No", "Yes"}},
                      TQuitCase{"Close_SecondInFront_SaveFirst", 2, TQuitBy::WindowClose, {"Yes", "No"}},
                      TQuitCase{"Close_FirstInFront_SaveSecond", 1, TQuitBy::WindowClose, {"No", "Yes"}},
                      TQuitCase{"Close_FirstInFront_SaveFirst", 1, TQuitBy::WindowClose, {"Yes", "No"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Cancel, whichever document it comes over, keeps the program running with every window and
// writes no file; the question comes over the document it is about.
TEST_F(QuitJourney, CancelKeepsEveryWindowOpenAndWritesNothing) {
  for (TQuitBy By : {TQuitBy::AltX, TQuitBy::WindowClose}) {
    for (int Front : {1, 2}) {
      SCOPED_TRACE(std::to_string(int(By)) + "/" + std::to_string(Front));
      TwoChangedDocuments(Front);
      std::string AskedOver;
      WhenModal([&](QWidget& Dialog) {
        if (TEditorForm* F = InFront()) AskedOver = F->Session().Caption;
        ClickButton(Dialog, "Cancel");
      });
      Quit(By);
      EXPECT_TRUE(Main().isVisible());
      EXPECT_EQ(Main().EditorForms().size(), 2u);
      // The question about the first document (asked first) came over that document.
      EXPECT_EQ(AskedOver, "New document 1");
      EXPECT_FALSE(fs::exists(File(1)));
      EXPECT_FALSE(fs::exists(File(2)));
      std::vector<std::string> Texts;
      for (TEditorForm* F : Main().EditorForms()) Texts.push_back(Text(*F->Editor().GetRVData()));
      EXPECT_EQ(Texts, (std::vector<std::string>{"First unsaved", "Second unsaved"}));
      Stop();
    }
  }
}

}  // namespace
}  // namespace quillamy::test
