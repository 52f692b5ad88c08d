// Quitting the program with changed documents: every "File was changed. Save it?" comes over the
// document it is about, so that the person answers for the document in front of them.
#include <QMdiSubWindow>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

using TQuitBy = TJourney::TQuitBy;

namespace fs = std::filesystem;

struct TQuitCase {
  const char* Name;
  int Front;               // the document in front when the person quits (1 or 2)
  TQuitBy By;              // Alt+X, or the window manager's close of the main window
  const char* Answers[2];  // the answer for document 1 and for document 2, chosen by what is in front
};
void PrintTo(const TQuitCase& C, std::ostream* Os) { *Os << C.Name; }

class QuitFixture : public TJourney {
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
  fs::path File(int No) const { return Docs / ("New document " + std::to_string(No) + ".qlp"); }
};
class QuitJourney : public QuitFixture, public ::testing::WithParamInterface<TQuitCase> {};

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

// While each question shows, everything on screen that names the document in front names the one
// the question is about: the status bar's file panel and the main window's title. Documents saved
// under names of their own, or one of them never saved (its default file).
struct TNamedCase {
  const char* Name;
  const char* SavedAs[2];  // the name each document was saved under first; empty: never saved
  TQuitBy By;
};
void PrintTo(const TNamedCase& C, std::ostream* Os) { *Os << C.Name; }

class QuitNamesJourney : public QuitFixture, public ::testing::WithParamInterface<TNamedCase> {};

TEST_P(QuitNamesJourney, TheWindowNamesTheDocumentAskedAbout) {
  const TNamedCase& C = GetParam();
  Start();
  const char* Typed[2] = {"First named", "Second named"};
  fs::path Files[2];
  std::string Captions[2];
  for (int I = 0; I < 2; ++I) {
    if (I == 1) Key(Qt::Key_N, Qt::ControlModifier);
    if (*C.SavedAs[I]) {
      Type(u"Kept ");
      Files[I] = Docs / (std::string(C.SavedAs[I]) + ".qlp");
      WhenModal(SaveFileAs(Files[I]));
      Key(Qt::Key_S, Qt::AltModifier);
      BackToTheWindow();
      ASSERT_TRUE(fs::exists(Files[I]));
      Captions[I] = C.SavedAs[I];
    } else {
      Files[I] = File(I + 1);
      Captions[I] = "New document " + std::to_string(I + 1);
    }
    Type(QString(Typed[I]).toStdU16String());
    ASSERT_EQ(Doc().Session().Caption, Captions[I]);
  }
  ASSERT_EQ(Main().FileStatusText().toStdString(), Files[1].string());
  const auto Writes = [](const fs::path& F) { return fs::exists(F) ? fs::last_write_time(F) : fs::file_time_type{}; };
  const fs::file_time_type SecondWritten = Writes(Files[1]);

  // The person keeps document 1's changes and drops document 2's, answering each question for the
  // file the status bar names.
  struct TSeen {
    std::string Front, Panel, Title;
  };
  std::vector<TSeen> Seen;
  for (int Question = 0; Question < 2; ++Question) {
    WhenModal([&](QWidget& Dialog) {
      EXPECT_NE(DialogText(Dialog).indexOf("File was changed. Save it?"), -1) << DialogText(Dialog).toStdString();
      TEditorForm* Front = InFront();
      Seen.push_back({Front ? Front->Session().Caption : "", Main().FileStatusText().toStdString(),
                      Main().windowTitle().toStdString()});
      const fs::path Panel = Seen.back().Panel;
      ClickButton(Dialog, Panel == Files[0] ? "Yes" : "No");
    });
  }
  Quit(C.By);

  ASSERT_EQ(Seen.size(), 2u);
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    // Asked first about document 1, then about document 2.
    EXPECT_EQ(Seen[I].Front, Captions[I]);
    EXPECT_EQ(Seen[I].Panel, Files[I].string());
    EXPECT_NE(Seen[I].Title.find(Captions[I]), std::string::npos) << Seen[I].Title;
    EXPECT_EQ(Seen[I].Title.find(Captions[1 - I]), std::string::npos) << Seen[I].Title;
  }
  EXPECT_FALSE(Main().isVisible());
  TDocumentSession Saved;
  Saved.LoadProjectFile(Files[0]);
  EXPECT_EQ(Text(Saved.Document()), std::string(*C.SavedAs[0] ? "Kept " : "") + Typed[0]);
  if (*C.SavedAs[1]) {
    EXPECT_EQ(Writes(Files[1]), SecondWritten) << "answered No, yet written";
    TDocumentSession Kept;
    Kept.LoadProjectFile(Files[1]);
    EXPECT_EQ(Text(Kept.Document()), "Kept ");
  } else {
    EXPECT_FALSE(fs::exists(Files[1])) << "answered No, yet written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, QuitNamesJourney,
    ::testing::Values(TNamedCase{"AltX_BothSaved", {"Chapter one", "Chapter two"}, TQuitBy::AltX},
                      TNamedCase{"AltX_FirstNeverSaved", {"", "Chapter two"}, TQuitBy::AltX},
                      TNamedCase{"AltX_SecondNeverSaved", {"Chapter one", ""}, TQuitBy::AltX},
                      TNamedCase{"Close_BothSaved", {"Chapter one", "Chapter two"}, TQuitBy::WindowClose},
                      TNamedCase{"Close_FirstNeverSaved", {"", "Chapter two"}, TQuitBy::WindowClose}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A new document whose default file exists already is saved through Save As when the quit
// question is answered Yes; when a later question is answered Cancel the program goes on, and the
// window is named after the file it now saves to, as after any Save As.
class QuitSaveAsJourney : public QuitFixture {};

TEST_F(QuitSaveAsJourney, ASaveAsBeforeACancelRenamesTheWindow) {
  TwoChangedDocuments(2);
  std::ofstream(File(1)) << "a file of an earlier run";
  WhenModal(Press("Yes"));
  const TAnswer Name = SaveFileAs(Docs / "Chapter one.qlp");
  WhenModal([Name](QWidget& Dialog) {
    // Offscreen no window is active once the question closed; the dialog is, as on a desktop.
    QApplication::setActiveWindow(&Dialog);
    QtWaitUntil([&Dialog] { return QApplication::activeWindow() == &Dialog; }, "the file dialog to be active");
    Name(Dialog);
  });
  WhenModal(Press("Cancel"));
  Quit(TQuitBy::AltX);
  BackToTheWindow();

  ASSERT_TRUE(Main().isVisible());
  ASSERT_EQ(Main().EditorForms().size(), 2u);
  ASSERT_TRUE(fs::exists(Docs / "Chapter one.qlp"));
  TEditorForm& First = *Main().EditorForms().front();
  EXPECT_EQ(First.Session().Caption, "Chapter one");
  EXPECT_EQ(First.windowTitle().toStdString(), "Chapter one");
  // The question Cancel answered came over document 2, which stays in front.
  EXPECT_EQ(Doc().Session().Caption, "New document 2");
  EXPECT_EQ(Main().FileStatusText().toStdString(), File(2).string());
  QMenu& Window = OpenMenu("mWindow", TOpen::ByMouse);
  QStringList Entries;
  for (QAction* A : Window.actions())
    if (A->isCheckable()) Entries << Plain(A->text());
  CloseMenus();
  EXPECT_EQ(Entries.join("|").toStdString(), "1 Chapter one|2 New document 2");
  std::ifstream Earlier(File(1));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Earlier), {}), "a file of an earlier run");
}

// In another interface language the quit question is asked in that language, as its buttons
// are: Alt+X over a changed document, the question read, Escape keeps the program running.
struct TQuestionLanguageCase {
  const char* Language;
  const char* Question;  // UTF-8
};
void PrintTo(const TQuestionLanguageCase& C, std::ostream* Os) { *Os << C.Language; }

class QuitLanguageJourney : public QuitFixture, public ::testing::WithParamInterface<TQuestionLanguageCase> {};

TEST_P(QuitLanguageJourney, TheQuestionSpeaksTheInterfacesLanguage) {
  const TQuestionLanguageCase& C = GetParam();
  Start();
  ChooseLanguage(C.Language);
  Type(u"unsaved");
  QString Question;
  WhenModal([&Question](QWidget& Dialog) {
    Question = DialogText(Dialog);
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Quit(TQuitBy::AltX);
  EXPECT_NE(Question.indexOf(QString::fromUtf8(C.Question)), -1) << Question.toStdString();
  EXPECT_EQ(Question.indexOf("File was changed"), -1) << Question.toStdString();
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(Main().EditorForms().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, QuitLanguageJourney,
                         ::testing::Values(TQuestionLanguageCase{"Francais",
                                                                 "Le fichier a été modifié. L'enregistrer ?"},
                                           TQuestionLanguageCase{"Russian", "Файл был изменён. Сохранить его?"}),
                         [](const auto& Info) { return std::string(Info.param.Language); });

}  // namespace
}  // namespace quillamy::test
