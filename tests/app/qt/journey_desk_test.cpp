// Journeys of a person's first hour with the program: Qt's own dialogs speak the interface
// language, Undo takes back a table edit step by step, Shift+click extends from where the caret
// is, and Save as PDF starts where the person keeps documents and writes every file it is asked
// for.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "platform/base/scope_guard.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class DeskJourney : public TJourney {
 protected:
  // The texts a file dialog shows: its buttons and its labels, '&' removed.
  static QStringList FileDialogTexts(QWidget& Dialog) {
    QStringList Texts;
    for (QAbstractButton* B : Dialog.findChildren<QAbstractButton*>())
      if (B->isVisible()) Texts << Plain(B->text());
    for (QLabel* L : Dialog.findChildren<QLabel*>())
      if (L->isVisible()) Texts << Plain(L->text());
    return Texts;
  }
  // F9 answered with the file dialog (its folder noted in Folder when given), the settings
  // reminder (OK) and, on the first export, the open question (No).
  fs::path SavePdfNoting(const fs::path& Pdf, fs::path* Folder, bool FirstExport) {
    WhenModal([this, Pdf, Folder](QWidget& Dialog) {
      if (auto* Box = qobject_cast<QFileDialog*>(&Dialog); Box && Folder)
        *Folder = Box->directory().absolutePath().toStdString();
      // A person types the name once the dialog has the keyboard: keys typed into a name box
      // without it leave the file list's choice (the name proposed) in force.
      auto* Name = Dialog.findChild<QLineEdit*>("fileNameEdit");
      EXPECT_NE(Name, nullptr) << "no name box";
      if (Name) QtWaitUntil([Name] { return Name->hasFocus(); }, "the name box to get the keyboard");
      SaveFileAs(Pdf)(Dialog);
    });
    WhenModal(Press("OK"));
    if (FirstExport) WhenModal(Press("No"));
    Command("SavePDFAction", Shortcut);
    BackToTheDocument();
    return Pdf;
  }
};

// --- Qt's own dialogs in the interface language --------------------------------------------------

struct TQtTextsCase {
  const char* Language;
  // UTF-8: the save dialog's Save and Cancel buttons and its "File name:" label.
  const char* Save;
  const char* Cancel;
  const char* FileName;
};
void PrintTo(const TQtTextsCase& C, std::ostream* Os) { *Os << C.Language; }

class QtTextsJourney : public DeskJourney, public ::testing::WithParamInterface<TQtTextsCase> {};

// After the language is chosen in Program settings, F9's file dialog reads in that language, and
// so it does after the next start; back in English it reads English again.
TEST_P(QtTextsJourney, TheFileDialogSpeaksTheInterfaceLanguage) {
  const TQtTextsCase& C = GetParam();
  const auto ShownByF9 = [this] {
    QStringList Shown;
    WhenModal([&Shown](QWidget& Dialog) {
      EXPECT_NE(qobject_cast<QFileDialog*>(&Dialog), nullptr) << Dialog.metaObject()->className();
      Shown = FileDialogTexts(Dialog);
      QTest::keyClick(&Dialog, Qt::Key_Escape);
    });
    Command("SavePDFAction", Shortcut);
    BackToTheDocument();
    return Shown;
  };
  const auto ExpectTexts = [](const QStringList& Shown, std::initializer_list<const char*> Texts) {
    for (const char* Text : Texts)
      EXPECT_TRUE(Shown.contains(QString::fromUtf8(Text))) << Text << " not in: " << Shown.join(" | ").toStdString();
  };
  Start();
  Type(u"words");
  ChooseLanguage(C.Language);
  ExpectTexts(ShownByF9(), {C.Save, C.Cancel, C.FileName});
  // The next start speaks the language from the first dialog on.
  Stop();
  Start();
  Type(u"words");
  ExpectTexts(ShownByF9(), {C.Save, C.Cancel, C.FileName});
  ChooseLanguage("English (US)");
  ExpectTexts(ShownByF9(), {"Save", "Cancel", "File name:"});
}

INSTANTIATE_TEST_SUITE_P(Languages, QtTextsJourney,
                         ::testing::Values(TQtTextsCase{"German", "Speichern", "Abbrechen", "Dateiname:"},
                                           TQtTextsCase{"Francais", "Enregistrer", "Annuler", "Nom de fichier :"}),
                         [](const ::testing::TestParamInfo<TQtTextsCase>& Info) {
                           return std::string(Info.param.Language);
                         });

// --- Undo after a table column ---------------------------------------------------------------------

// Insert Column Right is one undo step that gives the table back byte for byte; the word typed
// into the new column is taken back as typing always is, one character per Undo (five for
// "fresh"): the six presses a person needs are the editor's typing history, not a fault.
TEST_F(DeskJourney, UndoTakesBackTheWordThenTheColumn) {
  Start();
  InsertTable(2, 2);
  Type(u"left");
  Click(CellPoint(0, 1));
  Type(u"right");
  WaitForSpelling();
  const std::string Before = EditorRVF();
  SubmenuItem("mTable", "mTableAdd", "rvActionTableInsertColRight1");
  const std::string Inserted = EditorRVF();
  ASSERT_NE(Inserted, Before);
  Click(CellPoint(0, 2));
  Type(u"fresh");
  WaitForSpelling();
  EXPECT_EQ(UndoUntil(Inserted), 5);
  EXPECT_EQ(UndoUntil(Before), 1);
  EXPECT_EQ(SavedText(), "left\nright\n\n\n");
}

// --- Shift+click after typing ----------------------------------------------------------------------

// "alpha beta" typed, sometimes a click after "alpha" and " one" typed there; Shift+click then
// selects from where the caret is now (not from the click before the typing) to the point
// clicked, on either side, and typing replaces just that.
TEST_F(DeskJourney, ShiftClickExtendsFromTheCaret) {
  struct TCase {
    const char* Name;
    bool TypeInside;  // a click after "alpha", then " one" typed there
    bool ToStart;     // Shift+click at the line's start rather than past its end
    const char* Result;
  } Cases[] = {
      {"typed inside, to the end", true, false, "alpha oneX"},
      {"typed inside, to the start", true, true, "X beta"},
      {"typed at the end, to the start", false, true, "X"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Start();
    const QPoint LineStart = CaretPoint();
    Type(u"alpha");
    const QPoint AfterAlpha = CaretPoint();
    Type(u" beta");
    if (C.TypeInside) {
      Click(AfterAlpha);
      Type(u" one");
    }
    WaitForSpelling();
    // Past the end of the line: the line's end.
    const QPoint PastEnd(Editor().viewport()->width() * 2 / 3, LineStart.y());
    Click(C.ToStart ? LineStart : PastEnd, Qt::ShiftModifier);
    Type(u"X");
    EXPECT_EQ(SavedText(), C.Result);
    Stop();
  }
}

// --- Save as PDF -------------------------------------------------------------------------------------

// F9 starts in the documents folder for a new document, and in the project's folder for a saved
// one (not in the folder the program was started from).
TEST_F(DeskJourney, SaveAsPdfStartsWhereTheDocumentsAre) {
  Start();
  Type(u"words");
  fs::path Folder;
  SavePdfNoting(Docs / "new.pdf", &Folder, true);
  EXPECT_EQ(Folder, Docs);

  Stop();
  Start();
  Type(u"kept");
  const fs::path Projects = Docs / "projects";
  fs::create_directories(Projects);
  WhenModal(SaveFileAs(Projects / "kept.qlp"));
  Command("SaveAsAction", MenuByMouse);
  ASSERT_TRUE(fs::exists(Projects / "kept.qlp"));
  SavePdfNoting(Projects / "kept.pdf", &Folder, false);
  EXPECT_EQ(Folder, Projects);
  EXPECT_NE(PdfText(Projects / "kept.pdf").find("kept"), std::string::npos);
}

// A new user's documents folder is made by the first save: before it, F9's dialog opens the
// folder above it (the home folder), not the folder the program was started from.
TEST_F(DeskJourney, SaveAsPdfBeforeTheDocumentsFolderExistsStartsAboveIt) {
  Start();
  Type(u"early");
  fs::remove_all(Docs);
  const TScopeGuard Restore([this] { fs::create_directories(Docs); });
  fs::path Folder;
  SavePdfNoting(Docs.parent_path() / "early.pdf", &Folder, true);
  EXPECT_EQ(Folder, Docs.parent_path());
  EXPECT_NE(PdfText(Docs.parent_path() / "early.pdf").find("early"), std::string::npos);
}

// Two exports in a row under two names: both files are there and read as PDF.
TEST_F(DeskJourney, SecondSaveAsPdfWritesTheNewName) {
  Start();
  Type(u"twice");
  const fs::path A = SavePdfNoting(Docs / "a.pdf", nullptr, true);
  ASSERT_TRUE(fs::exists(A));
  Type(u" more");
  const fs::path B = SavePdfNoting(Docs / "b.pdf", nullptr, false);
  ASSERT_TRUE(fs::exists(B));
  EXPECT_NE(PdfText(A).find("twice"), std::string::npos);
  EXPECT_EQ(PdfText(A).find("more"), std::string::npos);
  EXPECT_NE(PdfText(B).find("twice more"), std::string::npos) << PdfText(B);
}

}  // namespace
}  // namespace quillamy::test
