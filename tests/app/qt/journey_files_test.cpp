// Journeys of files going in and out of the window: Import (F5) through a text converter and with
// a type the file's content contradicts, Export (F6) to a chosen type, Save as PDF (F9) and its
// open question, Save As, and what a first start shows. The converter is a script of ours named
// in converters.ini, so no office suite is needed.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <cstring>
#include <sstream>

#include "app/program_options.h"
#include "app/publish_job.h"
#include "platform/settings/registry.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

const fs::path FakeConverter = fs::path(QUILLAMY_TEST_DATA) / "import" / "converters" / "fake_converter.sh";

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class FilesJourney : public TJourney {
 protected:
  // A converter of "*.fakedoc" files named "Fake office" in the settings folder's list: it imports
  // a file as an RTF line "NAME: first line" and exports by writing "EXPORTED:" and the RTF.
  void InstallConverter() {
    const fs::path Folder = Dir / "config" / "Ostrabel" / "Quillamy";
    fs::create_directories(Folder);
    std::ofstream(Folder / "converters.ini")
        << "[Converters]\nFake=1\n[Fake]\nName=Fake office\nProgram=" << FakeConverter.string()
        << "\nExtensions=fakedoc\nImport=import %i %o\nExport=export %i %o\n";
  }
  // A file dialog answered with the driver's typed path, after a type is chosen when Type is given.
  TAnswer NameIt(const fs::path& Path, const QString& Type = QString()) {
    TAnswer Name = SaveFileAs(Path);
    return [Type, Name](QWidget& Dialog) {
      if (!Type.isEmpty()) ChooseType(Dialog, Type);
      Name(Dialog);
    };
  }
  // F5 with that file (and type, when given) in the file dialog; answers the error message the
  // import shows with OK, and its text.
  QString ImportWithAnError(const fs::path& File, const QString& Type = QString()) {
    WhenModal(NameIt(File, Type));
    QString Message;
    WhenModal([&Message](QWidget& Dialog) {
      Message = DialogText(Dialog);
      ClickButton(Dialog, "OK");
    });
    Key(Qt::Key_F5);
    BackToTheWindow();
    return Message;
  }
  // F9 with the file dialog, the settings reminder (OK) and, when Question is given, the open
  // question answered No (its text kept in *Question).
  void SavePdf(const fs::path& Pdf, QString* Question) {
    WhenModal(NameIt(Pdf));
    WhenModal(Press("OK"));
    if (Question)
      WhenModal([Question](QWidget& Dialog) {
        *Question = DialogText(Dialog);
        ClickButton(Dialog, "No");
      });
    Command("SavePDFAction", MenuByMouse);
    BackToTheWindow();
  }
};

// F5 with the converter's type: the document comes in, the status bar's "Importing..." goes, and
// the shell's commands work again (Ctrl+S saves).
TEST_F(FilesJourney, ImportThroughAConverterLeavesTheWindowReady) {
  InstallConverter();
  Start();
  const fs::path Letter = Docs / "letter.fakedoc";
  std::ofstream(Letter) << "Greetings from the office\n";
  WhenModal(NameIt(Letter, "Fake office"));
  Key(Qt::Key_F5);
  BackToTheWindow();
  EXPECT_NE(Main().StatusText(), "Importing...");
  EXPECT_FALSE(Main().ProgressBar().isVisible());
  for (const char* Item :
       {"NewAction", "OpenAction", "SaveAction", "SaveAsAction", "SavePDFAction", "SaveHTMLAction", "ExitAction"})
    EXPECT_TRUE(Main().Action(Item)->isEnabled()) << Item;
  const std::string Saved = SavedText();
  EXPECT_NE(Saved.find("letter.fakedoc: Greetings from the office"), std::string::npos) << Saved;
}

// F5 with a converter that fails and says why on its error output: the message names that reason
// after "Error loading file.", as the publisher prints it, and the document stays as it was.
TEST_F(FilesJourney, ImportThroughAFailingConverterShowsItsReason) {
  const fs::path Folder = Dir / "config" / "Ostrabel" / "Quillamy";
  fs::create_directories(Folder);
  std::ofstream(Folder / "converters.ini")
      << "[Converters]\nFake=1\n[Fake]\nName=Fake office\nProgram=" << FakeConverter.string()
      << "\nExtensions=fakedoc\nImport=fail %i %o\n";
  Start();
  Type(u"kept");
  const std::string Before = EditorRVF();
  const fs::path Memo = Docs / "memo.fakedoc";
  std::ofstream(Memo) << "A memo\n";
  const QString Message = ImportWithAnError(Memo, "Fake office");
  EXPECT_NE(Message.indexOf("Error loading file."), -1) << Message.toStdString();
  // The converter's line, with the name it was given (the converter reads a copy of the file).
  EXPECT_NE(Message.indexOf("cannot read "), -1) << Message.toStdString();
  EXPECT_NE(Message.indexOf("memo"), -1) << Message.toStdString();
  EXPECT_EQ(EditorRVF(), Before);
  EXPECT_FALSE(Main().ProgressBar().isVisible());
}

// For the calling thread, while it lives: the superuser's right to read past a file's
// permissions is put aside, so that a file without read permission cannot be read, as for
// anyone else. (Nothing to put aside for another user.)
class TReadPermissionsHold {
 public:
  TReadPermissionsHold() {
    if (::geteuid() != 0 || ::syscall(SYS_capget, &Header_, Saved_) != 0) return;
    __user_cap_data_struct Less[2] = {Saved_[0], Saved_[1]};
    Less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    Held_ = ::syscall(SYS_capset, &Header_, Less) == 0;
  }
  ~TReadPermissionsHold() {
    if (Held_) (void)::syscall(SYS_capset, &Header_, Saved_);
  }
  TReadPermissionsHold(const TReadPermissionsHold&) = delete;
  TReadPermissionsHold& operator=(const TReadPermissionsHold&) = delete;

 private:
  __user_cap_header_struct Header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved_[2]{};
  bool Held_ = false;
};

// F5 with a file that may not be read: the message gives the system's reason, "Permission
// denied", after the general ones, as Open names it; the document stays as it was.
TEST_F(FilesJourney, ImportOfAFileWithoutReadPermissionSaysSo) {
  Start();
  Type(u"kept");
  const std::string Before = EditorRVF();
  const fs::path Locked = Docs / "locked.rtf";
  std::ofstream(Locked) << "{\\rtf1 secret}";
  fs::permissions(Locked, fs::perms::none);
  const TReadPermissionsHold Hold;
  ASSERT_FALSE(std::ifstream(Locked).is_open()) << "the file can be read";
  const QString Message = ImportWithAnError(Locked);
  EXPECT_NE(Message.indexOf("Error loading file."), -1) << Message.toStdString();
  EXPECT_NE(Message.indexOf("Permission denied"), -1) << Message.toStdString();
  EXPECT_EQ(EditorRVF(), Before);
  fs::permissions(Locked, fs::perms::owner_all);
}

// F9 changes nothing in a saved document: closing its window afterwards asks nothing.
TEST_F(FilesJourney, SaveAsPdfLeavesASavedDocumentUnchanged) {
  Start();
  Type(u"Saved, then published");
  Key(Qt::Key_S, Qt::ControlModifier);
  QString Question;
  SavePdf(Docs / "published.pdf", &Question);
  EXPECT_TRUE(fs::exists(Docs / "published.pdf"));
  Command("WindowClose1", MenuByMouse);
  EXPECT_TRUE(Main().EditorForms().empty()) << "the window asked before closing";
}

// F5 with a document type the file's content contradicts: the content decides, as the publisher
// reads it, instead of "Error loading file".
struct TWrongTypeCase {
  const char* Name;
  const char* Type;  // the type chosen in the file dialog
  const char* File;
  const char* Content;
  const char* Expected;
};
void PrintTo(const TWrongTypeCase& C, std::ostream* Os) { *Os << C.Name; }

class WrongTypeJourney : public FilesJourney, public ::testing::WithParamInterface<TWrongTypeCase> {};

TEST_P(WrongTypeJourney, ImportReadsWhatTheContentIs) {
  const TWrongTypeCase& C = GetParam();
  InstallConverter();
  Start();
  const fs::path File = Docs / C.File;
  std::ofstream(File, std::ios::binary) << C.Content;
  WhenModal(NameIt(File, C.Type));
  Key(Qt::Key_F5);
  BackToTheWindow();
  const std::string Saved = SavedText();
  EXPECT_NE(Saved.find(C.Expected), std::string::npos) << Saved;
  // Read as what it is, not as characters of the chosen type.
  EXPECT_EQ(Saved.find_first_of("<{\\"), std::string::npos) << Saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongTypeJourney,
    ::testing::Values(TWrongTypeCase{"HtmlChosenAsRtf", "RTF Files", "page.rtf",
                                     "<!DOCTYPE html><html><body><p>A page saved as rtf</p></body></html>",
                                     "A page saved as rtf"},
                      TWrongTypeCase{"RtfChosenAsHtml", "HTML Files", "letter.html",
                                     "{\\rtf1\\ansi An RTF letter\\par}", "An RTF letter"},
                      TWrongTypeCase{"ConverterDocumentChosenAsRtf", "RTF Files", "memo.fakedoc", "A memo\n",
                                     "memo.fakedoc: A memo"}),
    [](const ::testing::TestParamInfo<TWrongTypeCase>& Info) { return std::string(Info.param.Name); });

// F6, a type chosen in the file dialog and a name without extension: the file gets the type's
// extension and holds that type.
struct TExportCase {
  const char* Name;
  const char* Type;
  const char* Extension;
  const char* Starts;  // what the written file begins with
};
void PrintTo(const TExportCase& C, std::ostream* Os) { *Os << C.Name; }

class ExportJourney : public FilesJourney, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(ExportJourney, TheNameGetsTheChosenTypesExtension) {
  const TExportCase& C = GetParam();
  InstallConverter();
  Start();
  Type(u"Exported words");
  WhenModal(NameIt(Docs / "exported", C.Type));
  Key(Qt::Key_F6);
  BackToTheWindow();
  EXPECT_FALSE(fs::exists(Docs / "exported.rvf"));
  const fs::path File = Docs / (std::string("exported.") + C.Extension);
  ASSERT_TRUE(fs::exists(File)) << File;
  const std::string Bytes = ReadAll(File);
  EXPECT_EQ(QString::fromStdString(Bytes).trimmed().left(int(std::strlen(C.Starts))).toLower().toStdString(), C.Starts)
      << Bytes.substr(0, 200);
  EXPECT_NE(Bytes.find("Exported words"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Types, ExportJourney,
                         ::testing::Values(TExportCase{"Rtf", "RTF Files", "rtf", "{\\rtf"},
                                           TExportCase{"Html", "HTML (", "htm", "<!doctype html"},
                                           TExportCase{"Converter", "Fake office", "fakedoc", "exported:{\\rtf"}),
                         [](const ::testing::TestParamInfo<TExportCase>& Info) {
                           return std::string(Info.param.Name);
                         });

// "No" to the question whether to open the created PDF holds: later exports, also after the
// program was started again, do not open it. The question says where the answer is changed.
TEST_F(FilesJourney, NoToTheOpenQuestionHolds) {
  Start();
  Type(u"Published without opening");
  QString Question;
  SavePdf(Docs / "first.pdf", &Question);
  EXPECT_TRUE(fs::exists(Docs / "first.pdf"));
  EXPECT_NE(Question.indexOf("Program settings"), -1) << Question.toStdString();
  // Published again over the same file (the dialog asks whether to replace it: Yes).
  fs::remove(Docs / "first.pdf");
  SavePdf(Docs / "first.pdf", nullptr);
  EXPECT_TRUE(fs::exists(Docs / "first.pdf"));
  Stop();
  Start();
  Type(u"Again");
  SavePdf(Docs / "third.pdf", nullptr);
  EXPECT_TRUE(fs::exists(Docs / "third.pdf"));
  EXPECT_TRUE(Shell.Started.empty()) << Shell.Started.size() << " file(s) opened";
}

// F9's PDF is the document alone: the same text as the publisher's PDF of the saved project, and no
// page-number header.
TEST_F(FilesJourney, SaveAsPdfEqualsThePublishersPdf) {
  Start();
  Type(u"One page published from the window");
  const fs::path Desktop = Docs / "desktop.pdf";
  QString Question;
  SavePdf(Desktop, &Question);
  ASSERT_TRUE(fs::exists(Desktop));
  Key(Qt::Key_S, Qt::ControlModifier);
  const fs::path Project = Main().FileStatusText().toStdString();
  ASSERT_TRUE(fs::exists(Project)) << Project;
  std::ostringstream Out, Err;
  ASSERT_EQ(RunPublisher({Project.string(), "-o", (Dir / "published.pdf").string()}, Out, Err), 0) << Err.str();
  const std::string Text = PdfText(Desktop);
  EXPECT_EQ(Text, PdfText(Dir / "published.pdf"));
  EXPECT_NE(Text.find("One page published from the window"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("- 1 -"), std::string::npos) << Text;
}

// Save As names the window after its file: its title and the Window menu's entry.
TEST_F(FilesJourney, SaveAsRenamesTheWindow) {
  Start();
  Type(u"Renamed");
  WhenModal(NameIt(Docs / "Chapter one.qlp"));
  Command("SaveAsAction", MenuByMouse);
  BackToTheWindow();
  ASSERT_TRUE(fs::exists(Docs / "Chapter one.qlp"));
  EXPECT_EQ(Doc().windowTitle().toStdString(), "Chapter one");
  QMenu& Window = OpenMenu("mWindow", TOpen::ByMouse);
  QStringList Entries;
  for (QAction* A : Window.actions())
    if (A->isCheckable()) Entries << Plain(A->text());
  CloseMenus();
  EXPECT_TRUE(Entries.contains("1 Chapter one")) << Entries.join(" | ").toStdString();
}

// A first start: the welcome screen stands in the middle of the screen, wherever the main window
// is, and settings that could not be read are named in a message instead of being dropped.
class FirstStart : public TMainWindowEnv {
 protected:
  void TearDown() override {
    if (Form) {
      for (TEditorForm* F : Form->EditorForms()) F->SkipCloseQuery = true;
      Form->close();
      QtSettle();
      Form.reset();
    }
    TMainWindowEnv::TearDown();
  }
  TScriptedMessages Messages;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(FirstStart, TheWelcomeScreenIsCentredAndUnreadableSettingsAreNamed) {
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(ProgramRegistryKey, true));
    R.WriteInteger("ShowPDFReminder", 0);
    R.CloseKey();
    R.Flush();
  }
  QPoint WelcomeCentre;
  int Decoration = 0;
  TMainFormSetup Setup;
  Setup.ExeDir = Exe.string();
  Setup.Dialogs = &Messages;
  Setup.RunWelcome = [&WelcomeCentre, &Decoration](TWelcomeForm& W) {
    W.show();
    // Placed and framed by the window manager once it shows (at once off screen).
    QtWaitUntil([&W] { return W.windowHandle() && W.windowHandle()->isExposed(); }, "the welcome screen to show");
    // A window manager's title bar and border around the screen (none offscreen).
    WelcomeCentre = W.frameGeometry().center();
    Decoration = W.frameGeometry().height() - W.height() + W.frameGeometry().width() - W.width();
    W.hide();
    return int(TWelcomeForm::wrNew);
  };
  Form = std::make_unique<TMainForm>(std::move(Setup));
  Form->resize(500, 350);
  Form->move(0, 0);
  Form->show();
  // The welcome screen comes once the window has shown, and opens the new document.
  QtWaitUntil([this] { return !Form->EditorForms().empty(); }, "the welcome screen's new document");
  const QPoint ScreenCentre = Form->screen()->availableGeometry().center();
  EXPECT_LE((WelcomeCentre - ScreenCentre).manhattanLength(), 4 + Decoration)
      << WelcomeCentre.x() << "," << WelcomeCentre.y() << " vs " << ScreenCentre.x() << "," << ScreenCentre.y();
  ASSERT_EQ(Messages.Texts.size(), 1u);
  EXPECT_NE(Messages.Texts[0].find("Invalid data type for 'ShowPDFReminder'"), std::string::npos) << Messages.Texts[0];
  EXPECT_EQ(Form->EditorForms().size(), 1u);
}

}  // namespace
}  // namespace quillamy::test
