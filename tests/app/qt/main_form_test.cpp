// The desktop program's main window on Qt's offscreen platform, with a settings folder and a
// documents folder of its own per test (XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR) and scripted
// dialogs: start-up, the welcome screen's answers, the command line, drops, the file commands,
// the close question, shut-down and the next start, the languages and the HTML export.
#include "app/qt/main_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>

#include "app/document_session.h"
#include "app/main_window_language.h"
#include "app/pdf_export.h"
#include "app/qt/about_form.h"
#include "app/qt/action_table.h"
#include "app/qt/editor_form.h"
#include "app/qt/startup.h"
#include "app/qt/welcome_form.h"
#include "app/web_links.h"
#include "commands/component_owner.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/list_actions.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/search_actions.h"
#include "commands/table_actions.h"
#include "editing/rv_editor.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/device_caps.h"
#include "platform/qt/qt_window_host.h"
#include "platform/settings/registry.h"
#include "tables/rv_table_item.h"
#include "tests/app/app_test_support.h"
#include "tests/app/qt/main_window_test_env.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes, so comparisons with it are exact. A file that cannot be opened
// yields an empty string and no failure, so a missing file shows up as a mismatch in the caller's
// check.
std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Open and save dialogs and the text prompt answered from queues (empty: cancelled); message
// boxes answered with Answer and written down.
class TScriptedHosts : public TScriptedMessages {
 public:
  // Plays both kinds of file dialog from the queues. Returning false is the cancelled dialog and
  // leaves D.FileName as the program proposed it; returning true puts the queued path there, as a
  // person's choice would.
  bool ExecuteFileDialog(TRVFileDialog& D) override {
    std::optional<fs::path> Answer;
    if (D.Save) {
      // Recorded before the answer is looked up, so a Save as that ends up cancelled is counted
      // too. Tests use the length of this list as the number of times the program asked for a
      // name.
      SaveNames.push_back(D.FileName);
      Answer = Next(SaveAnswers);
    } else {
      // Counts cancelled dialogs as well: the welcome screen's Open case queues no answer, gets no
      // window and still expects one dialog.
      ++Opens;
      Answer = Next(OpenAnswers);
    }
    if (!Answer) return false;
    D.FileName = Answer->string();
    return true;
  }
  // The prompt's own texts are ignored. An exhausted queue means cancelled, which differs from a
  // queued empty string: that one is returned as an accepted, empty answer.
  std::optional<std::u16string> InputText(const std::u16string&, const std::u16string&,
                                          const std::u16string&) override {
    if (Inputs.empty()) return std::nullopt;
    std::string S = Inputs.front();
    Inputs.pop_front();
    return Utf8ToUtf16(S);
  }
  // Takes the queue by reference and removes what it hands out, so an answer serves one dialog
  // only. The path is copied before pop_front, which would leave a reference to it dangling.
  static std::optional<fs::path> Next(std::deque<fs::path>& Q) {
    if (Q.empty()) return std::nullopt;
    fs::path P = Q.front();
    Q.pop_front();
    return P;
  }
  int Opens = 0;
  std::deque<fs::path> OpenAnswers, SaveAnswers;
  std::deque<std::string> Inputs;
  std::vector<fs::path> SaveNames;
};

// Fixture that can start and close the program several times within one test. The folders of the
// environment outlive Form, so a second Start finds the settings and documents the first run left
// behind. Answers for dialogs are queued in Hosts before the action that asks for them, and what
// the program said or launched is read from Hosts and Shell afterwards.
class MainForm : public TMainWindowEnv {
 protected:
  // The window goes first: it was given pointers to Hosts and Shell and works in the environment's
  // folders, so its destructor must still find all of them in place.
  void TearDown() override {
    Form.reset();
    TMainWindowEnv::TearDown();
  }

  // Starts the program: the window shown, its first paint (and welcome screen) run.
  TMainForm& Start(std::vector<std::string> Arguments = {}) {
    TMainFormSetup Setup;
    Setup.ExeDir = Exe.string();
    Setup.Arguments = std::move(Arguments);
    Setup.Dialogs = &Hosts;
    Setup.Shell = &Shell;
    // Stands in for showing the welcome screen modally: it notes the state of the check box and
    // hands back the prepared answer at once. WelcomeResult is read through the captured this when
    // the screen is due, so a test sets it before calling Start.
    Setup.RunWelcome = [this](TWelcomeForm& W) {
      ++WelcomeShown;
      WelcomeChecked = W.ShowWelcome().isChecked();
      return WelcomeResult;
    };
    // The new window is constructed before the assignment destroys an old one. A test that
    // restarts the program therefore calls Close first; otherwise two windows would exist side by
    // side for a moment, and the second would start before the first had shut down.
    Form = std::make_unique<TMainForm>(std::move(Setup));
    Form->show();
    QtSettle();
    return *Form;
  }
  // Closes the program as the user would; answers whether it ended.
  bool Close() {
    // A false answer means the close was refused, for example by Cancel in the save question, and
    // Form stays usable. After true the window is destroyed, so references obtained from Start
    // must not be used again; pending events are run first, while the window still exists.
    const bool Closed = Form->close();
    QtSettle();
    if (Closed) Form.reset();
    return Closed;
  }
  // The captions come from the sessions in the order of EditorForms, so comparisons with a list
  // check the order of the windows as well as their names.
  std::vector<std::string> Captions() const {
    std::vector<std::string> R;
    for (TEditorForm* F : Form->EditorForms()) R.push_back(F->Session().Caption);
    return R;
  }
  // A project file with one line of text.
  fs::path Project(const fs::path& Path, const std::string& Text = "Saved text") {
    // Builds the file with a session of its own, without a window, so neither the recent files nor
    // the window list is touched. The path is returned to let a call be nested in OpenProjectFile
    // or PushFile-like arguments.
    TDocumentSession S;
    S.Rich().AddAnsiTextTag(Text, 0, 0, 0);
    S.SaveProjectFile(Path);
    return Path;
  }
  // Sends the key presses straight to the document's host widget, so typing works whether or not
  // the window is active or focused. The events carry text but key code 0, which makes them plain
  // characters and not shortcuts. Text meant for an open table cell has to go to the focus widget
  // instead.
  void Type(TEditorForm& F, const QString& Text) {
    for (QChar C : Text) {
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
      QCoreApplication::sendEvent(&F.Host(), &Press);
    }
    QtSettle();
  }

  // Hosts and Shell are declared before Form because members are destroyed in reverse order: the
  // window that points to them is gone before they are.
  TScriptedHosts Hosts;
  TRecordingShell Shell;
  int WelcomeShown = 0;
  bool WelcomeChecked = false;
  // With 0 the welcome screen leads to no window, as the table in TheWelcomeScreensAnswers checks.
  // Tests that leave this default start without a document and create their own.
  int WelcomeResult = 0;
  std::unique_ptr<TMainForm> Form;
};

// The status bar names the place the document would be saved to, although no file exists there
// yet.
TEST_F(MainForm, AnEmptyStoreShowsTheWelcomeScreenAndItsCloseGivesNewDocument1) {
  WelcomeResult = TWelcomeForm::wrClose;
  TMainForm& F = Start();
  EXPECT_EQ(WelcomeShown, 1);
  EXPECT_TRUE(WelcomeChecked);
  EXPECT_EQ(Captions(), std::vector<std::string>{"New document 1"});
  EXPECT_EQ(F.FileStatusText().toStdString(), (Docs / "New document 1.qlp").string());
  // The new window's settings: A4 portrait, 10 mm margins, the engine's screen resolution.
  TDocumentSession& S = F.ActiveEditorForm()->Session();
  EXPECT_EQ(S.PageSizeKind, 2);
  EXPECT_EQ(S.PageOrientation, 0);
  EXPECT_EQ(S.TopMarginMM, 10);
  EXPECT_EQ(S.PDF().Resolution(), 96);
  EXPECT_TRUE(F.windowTitle().startsWith("Quillamy")) << F.windowTitle().toStdString();
}

TEST_F(MainForm, TablesWithoutBordersShowASolidGrid) {
  WelcomeResult = TWelcomeForm::wrClose;
  Start();
  EXPECT_EQ(RVASettings().TableGridStyle, psSolid);
  EXPECT_EQ(RVTableGridStyleEditing, psSolid);
}

// Each row is a complete run of the program on an empty store: start, answer, check, close, wipe
// the settings. The last-used answer appears twice, because without a recent file it gives no
// window and with one it opens that file. The last two rows are plain numbers that lead to no
// window, dialog or help.
TEST_F(MainForm, TheWelcomeScreensAnswers) {
  struct TCase {
    int Result;
    bool Recent;
    std::vector<std::string> Windows;
    int OpenDialogs;
    size_t HelpStarts;
  } Cases[] = {
      {TWelcomeForm::wrNew, false, {"New document 1"}, 0, 0},
      {TWelcomeForm::wrClose, false, {"New document 1"}, 0, 0},
      {TWelcomeForm::wrOpen, false, {}, 1, 0},
      {TWelcomeForm::wrLastUsed, false, {}, 0, 0},
      {TWelcomeForm::wrLastUsed, true, {"recent"}, 0, 0},
      {TWelcomeForm::wrTutor, false, {"New document 1"}, 0, 1},
      {TWelcomeForm::wrImport, false, {"New document 1"}, 0, 0},
      {5, false, {}, 0, 0},
      {0, false, {}, 0, 0},
  };
  // The tutor answer opens this guide. Without the file the program would report it as missing,
  // and the check that no message was shown would fail.
  std::ofstream(Exe / "quillamy.html") << "<html></html>";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Result);
    if (C.Recent) {
      // The recent file is stored before Start, because the new window takes its recent list from
      // the settings.
      TRegistry R;
      ASSERT_TRUE(R.OpenKey(std::string(ProgramRegistryKey) + "\\MRUFiles", true));
      R.WriteString("MRU1", Project(Docs / "recent.qlp").string());
    }
    // The counters are reset per case, but Hosts.Texts is not: it must stay empty over all cases,
    // so a message in one case also fails the following ones.
    Hosts.Opens = 0;
    Shell.Started.clear();
    WelcomeResult = C.Result;
    Start();
    EXPECT_EQ(Captions(), C.Windows);
    EXPECT_EQ(Hosts.Opens, C.OpenDialogs);
    // An assertion that ends the test, since the next check indexes the first started command.
    ASSERT_EQ(Shell.Started.size(), C.HelpStarts);
    if (C.HelpStarts) {
      EXPECT_NE(Shell.Started[0].second[0].find("quillamy.html#topic40"), std::string::npos);
    }
    EXPECT_TRUE(Hosts.Texts.empty());
    Form->Options().ShowWelcomeScreen = true;
    // Lets the windows close without the save question. A question would be written to Hosts.Texts
    // and fail the next case, and its answer could keep the window open.
    for (TEditorForm* E : Form->EditorForms()) E->SkipCloseQuery = true;
    ASSERT_TRUE(Close());
    // Makes the next Start a first run again. Otherwise the recent file stored for one case would
    // still be there in the later ones.
    fs::remove_all(Dir / "config");
  }
}

TEST_F(MainForm, TheWelcomeScreensImportAsksForTheFileToInsert) {
  // The runner is local but is registered through a global pointer, so it must be taken out again
  // before the test returns. It is set before Start because the import answer is carried out
  // during start-up.
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  Runner.PushFile("");
  WelcomeResult = TWelcomeForm::wrImport;
  Start();
  SetDialogRunner(nullptr);
  EXPECT_EQ(Captions(), std::vector<std::string>{"New document 1"});
  // The insert-file command's dialog was shown (and cancelled).
  EXPECT_FALSE(Runner.LastFileDialog().Filter.empty());
  EXPECT_TRUE(Hosts.Texts.empty());
}

// The upper-case extension must be recognised as a project, and the caption is the file name
// without it. The text file is passed over in silence: it does not exist, yet no message mentions
// it.
TEST_F(MainForm, AProjectOnTheCommandLineOpensAndSuppressesTheWelcome) {
  Project(Docs / "Report.QLP");
  TMainForm& F = Start({(Docs / "Report.QLP").string(), (Docs / "notes.txt").string()});
  EXPECT_EQ(WelcomeShown, 0);
  ASSERT_EQ(Captions(), std::vector<std::string>{"Report"});
  EXPECT_EQ(F.ActiveEditorForm()->Session().Document().GetItemTextA(0), "Saved text");
  EXPECT_TRUE(Hosts.Texts.empty());
}

TEST_F(MainForm, ARelativeArgumentIsFoundInTheProgramFolder) {
  // With a separator (ExeDir/name), then appended without one (ExeDir + name).
  Project(Exe / "inside.qlp");
  // Exe is a folder called exe, so this file lies beside it as exeglued.qlp, not inside it. That
  // is why the second caption is "exeglued" although the argument was "glued.qlp".
  Project(fs::path(Exe.string() + "glued.qlp"));
  Start({"inside.qlp", "glued.qlp"});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"inside", "exeglued"}));
}

// The two failing files come first, so the good one opens only if a failure does not end the loop
// over the arguments. Both names must be in a single message, and a file that failed must not
// enter the recent list.
TEST_F(MainForm, EveryArgumentIsTriedAndTheFailuresNamedInOneMessage) {
  fs::path Corrupt = Docs / "corrupt.qlp";
  std::ofstream(Corrupt) << "this is not a project";
  Project(Docs / "good.qlp");
  Start({Corrupt.string(), (Docs / "missing.qlp").string(), (Docs / "good.qlp").string()});
  EXPECT_EQ(Captions(), std::vector<std::string>{"good"});
  ASSERT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_NE(Hosts.Texts[0].find("corrupt.qlp"), std::string::npos);
  EXPECT_NE(Hosts.Texts[0].find("missing.qlp"), std::string::npos);
  EXPECT_EQ(Form->Files().MRUList.Items(), std::vector<std::string>{(Docs / "good.qlp").string()});
}

// The list is empty before the start, so an entry in it could only be the broken file. The last
// check makes sure that the session begun for the load is not left behind without a window.
TEST_F(MainForm, ACorruptProjectGivesAMessageNoWindowAndKeepsTheRecentList) {
  fs::path Corrupt = Docs / "corrupt.qlp";
  std::ofstream(Corrupt) << "QLP but short";
  Start({Corrupt.string()});
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_TRUE(Form->Files().MRUList.Items().empty());
  EXPECT_TRUE(Form->Files().Sessions().empty());
}

// The first path alone decides. In the first drop a text file leads, so the project behind it is
// not opened; in the second a project leads, and the project after it is ignored.
TEST_F(MainForm, ADropOpensOnlyAFirstProject) {
  Start();
  const fs::path P = Project(Docs / "dropped.qlp");
  Form->DropFiles({(Docs / "a.txt").string(), P.string(), (Docs / "b.txt").string()});
  EXPECT_TRUE(Captions().empty());
  // A long path is used whole.
  const fs::path Deep = Docs / std::string(120, 'd') / std::string(120, 'e') / "long project.qlp";
  fs::create_directories(Deep.parent_path());
  Project(Deep);
  // The two folder names and the file name give 120 + 1 + 120 + 1 + 16 = 258 characters even
  // before the documents folder is added, while each single name stays short enough for the file
  // system.
  ASSERT_GT(Deep.string().size(), 255u);
  Form->DropFiles({Deep.string(), P.string()});
  EXPECT_EQ(Captions(), std::vector<std::string>{"long project"});
}

TEST_F(MainForm, WithoutADocumentTheDocumentCommandsAreDisabled) {
  TMainForm& F = Start();
  for (const char* Name :
       {"SaveAction", "SaveAsAction", "SavePDFAction", "SaveHTMLAction", "ViewStatusAction", "ViewPDFAction"})
    EXPECT_FALSE(F.Action(Name)->isEnabled()) << Name;
  EXPECT_TRUE(F.Action("NewAction")->isEnabled());
  F.Action("NewAction")->trigger();
  QtSettle();
  for (const char* Name : {"SaveAction", "SaveAsAction", "SavePDFAction", "SaveHTMLAction", "ViewStatusAction"})
    EXPECT_TRUE(F.Action(Name)->isEnabled()) << Name;
  // The PDF settings panel item follows the document too and only toggles: it has no other work.
  QAction* Panel = F.Action("ViewPDFAction");
  EXPECT_TRUE(Panel->isEnabled());
  EXPECT_TRUE(Panel->isCheckable());
  // Toggling the panel must leave the document window as the active one, which the last check
  // confirms.
  Panel->trigger();
  QtSettle();
  EXPECT_TRUE(Panel->isChecked());
  EXPECT_NE(F.ActiveEditorForm(), nullptr);
}

// Every editor command of the window has its category, each of the ten categories holds some
// command, and the shell's actions have none.
TEST_F(MainForm, EveryCommandHasItsCategory) {
  TMainForm& F = Start();
  const std::set<std::string> Known = {"RVE File",   "RVE Edit",          "RVE Text",  "RVE Paragraph",   "RVE List",
                                       "RVE Insert", "RVE Miscellaneous", "RVE Table", "RVE Spell Check", "RVE BiDi"};
  std::set<std::string> Used;
  for (const TActionDef& D : MainActionTable()) {
    // A row without a class name belongs to the shell and not to the editor commands. It must
    // report an empty category and must not count towards the used ones.
    if (!D.ClassName) {
      EXPECT_EQ(EditorCommandCategory(D), "") << D.Name;
      continue;
    }
    TrvCustomAction* C = F.Command(D.Name);
    // Rows for which the window holds no command object are passed over, so they cannot fill a
    // category in the comparison below.
    if (!C) continue;
    EXPECT_TRUE(Known.count(C->Category)) << D.Name << ": " << C->Category;
    Used.insert(C->Category);
  }
  // The comparison covers the direction the loop cannot: a category outside the list fails above,
  // while a listed category that no command uses makes the sets differ here.
  EXPECT_EQ(Used, Known);
  EXPECT_EQ(F.Command("rvActionSaveAs1")->Category, "RVE File");
  EXPECT_EQ(F.Command("rvActionTableMergeCells1")->Category, "RVE Table");
  EXPECT_EQ(F.Command("rvActionFontBold1")->Category, "RVE Text");
  EXPECT_EQ(F.Command("rvActionParaRTL1")->Category, "RVE BiDi");
}

// The list gallery hands its chosen levels to the switches, and Find Next uses Find's text: each
// finds its partner among the window's commands.
TEST_F(MainForm, TheCommandsFindTheirPartners) {
  // Partners are looked up by class among the components of the same owner. Comparing pointers
  // with the named commands proves that the lookup finds this window's own instance and not merely
  // some object of that class.
  TMainForm& F = Start();
  TrvCustomAction* Gallery = F.Command("rvActionParaList1");
  ASSERT_NE(Gallery, nullptr);
  ASSERT_NE(Gallery->Owner, nullptr);
  EXPECT_EQ(FindComponentByClass<TrvActionParaBullets>(*Gallery->Owner), F.Command("rvActionParaBullets1"));
  EXPECT_EQ(FindComponentByClass<TrvActionParaNumbering>(*Gallery->Owner), F.Command("rvActionParaNumbering1"));
  TrvCustomAction* FindNext = F.Command("rvActionFindNext1");
  ASSERT_NE(FindNext, nullptr);
  // The lookup for Find Next would fail if the commands were spread over several owners, so a
  // shared owner is required before the partner is checked.
  ASSERT_EQ(FindNext->Owner, Gallery->Owner);
  EXPECT_EQ(FindComponentByClass<TrvActionFind>(*FindNext->Owner), F.Command("rvActionFind1"));
}

// The number in a new document's name counts opened windows, not only new ones: New gives 1, the
// opened project takes the second place, and the next New is 3.
TEST_F(MainForm, NewOpenNewGivesNewDocument3AndSaveAsNamesTheWindowAfterItsFile) {
  TMainForm& F = Start();
  F.NewActionExecute();
  Hosts.OpenAnswers.push_back(Project(Docs / "other.qlp"));
  F.Action("OpenAction")->trigger();
  F.Action("NewAction")->trigger();
  QtSettle();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"New document 1", "other", "New document 3"}));
  Hosts.SaveAnswers.push_back(Docs / "renamed.qlp");
  F.Action("SaveAsAction")->trigger();
  EXPECT_EQ(F.ActiveEditorForm()->Session().Caption, "renamed");
  EXPECT_EQ(F.ActiveEditorForm()->windowTitle(), "renamed");
  EXPECT_TRUE(fs::exists(Docs / "renamed.qlp"));
  EXPECT_EQ(F.FileStatusText().toStdString(), (Docs / "renamed.qlp").string());
  // Opening the open file again activates its window.
  F.OpenProjectFile(Docs / "other.qlp");
  EXPECT_EQ(Captions().size(), 3u);
  EXPECT_EQ(F.ActiveEditorForm()->Session().Caption, "other");
}

// The session must see the typed text before anything is saved. Saving then needs no queued
// answer, since no file of that name exists yet, and a separate session reads the file back so
// that the check does not depend on the live document.
TEST_F(MainForm, TheEditorShowsTheSessionsDocumentNotACopy) {
  TMainForm& F = Start();
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "abc");
  EXPECT_EQ(E->Session().Document().GetItemTextA(0), "abc");
  ASSERT_TRUE(F.SaveActionExecute());
  TDocumentSession Copy;
  Copy.LoadProjectFile(Docs / "New document 1.qlp");
  EXPECT_EQ(Copy.Rich().GetItemTextA(0), "abc");
}

// Counts the questions exactly, because a superfluous one is as wrong as a missing one. The two
// documents closed at the beginning use up the numbers 1 and 2, so the later ones are called 3 and
// 4.
TEST_F(MainForm, TheCloseQuestion) {
  TMainForm& F = Start();
  // Nothing typed, or one character typed and undone: no question.
  F.NewActionExecute();
  TEditorForm* Undone = F.NewActionExecute();
  Type(*Undone, "x");
  Undone->Editor().Undo();
  EXPECT_TRUE(F.Mdi().activeSubWindow()->close());
  F.Mdi().subWindowList().front()->close();
  QtSettle();
  EXPECT_TRUE(Captions().empty());
  EXPECT_TRUE(Hosts.Texts.empty());
  // Typed text: Yes, No or Cancel; Cancel keeps the program and its windows.
  TEditorForm* Typed = F.NewActionExecute();
  Type(*Typed, "Hello");
  F.NewActionExecute();
  Hosts.Answer = mrCancel;
  EXPECT_FALSE(Close());
  ASSERT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_EQ(Hosts.Texts[0], "File was changed. Save it?");
  EXPECT_EQ(Hosts.Captions[0], "Quillamy");
  EXPECT_EQ(Captions().size(), 2u);
  // A changed page setting counts as a change until the next save.
  F.EditorForms()[1]->Session().PageOrientation = 1;
  // Nothing was typed into this second window, and an untouched document closes without a
  // question. The flag is what makes it ask.
  F.EditorForms()[1]->Session().Modified = true;
  Hosts.Answer = mrYes;
  EXPECT_TRUE(Close());
  // One question from the cancelled attempt plus one for each of the two changed windows makes
  // three. Neither Yes needs a file dialog, as no files with these names exist.
  EXPECT_EQ(Hosts.Texts.size(), 3u);
  EXPECT_TRUE(fs::exists(Docs / "New document 3.qlp"));
  EXPECT_TRUE(fs::exists(Docs / "New document 4.qlp"));
}

// The earlier file appears before the document is created, so the default name is already taken
// when Save runs. No answer is queued, which makes each Save as a cancelled one.
TEST_F(MainForm, SaveOfANewDocumentNeverReplacesAFileOfAnEarlierRun) {
  TMainForm& F = Start();
  std::ofstream(Docs / "New document 1.qlp") << "earlier";
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "new");
  // Save and the close question's Yes go through Save as; cancelled, nothing is written and
  // the window stays.
  EXPECT_FALSE(F.SaveActionExecute());
  Hosts.Answer = mrYes;
  // The editor form sits inside an MDI subwindow, and it is this parent that is closed. The close
  // is refused because the save chosen with Yes was cancelled.
  EXPECT_FALSE(E->parentWidget()->close());
  // One prompt came from Save and one from the close question's Yes. Fewer would mean that one of
  // the two wrote without asking.
  EXPECT_EQ(Hosts.SaveNames.size(), 2u);
  EXPECT_EQ(ReadFile(Docs / "New document 1.qlp"), "earlier");
  EXPECT_EQ(Captions().size(), 1u);
}

TEST_F(MainForm, SaveWhereNoFileCanBeCreatedSaysWhyAndKeepsTheDocument) {
  TMainForm& F = Start();
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "kept");
  fs::create_directory(Docs / "locked");
  // The owner may list and enter the folder but not create files in it.
  fs::permissions(Docs / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  std::ofstream(Docs / "plain") << "a file";
  const struct {
    const char* Name;
    fs::path Target;
    const char* Reason;  // null: the system's own words
    bool ByPermission;
  } Cases[] = {
      {"a folder without write permission", Docs / "locked" / "doc.qlp", "Permission denied", true},
      // A folder no one may create files in, the superuser neither.
      {"a folder of the system", "/sys/doc.qlp", nullptr, false},
      {"a file where the folder should be", Docs / "plain" / "doc.qlp", "Not a directory", false},
  };
  for (const auto& C : Cases) {
    // The superuser writes into a folder without write permission.
    if (C.ByPermission && ::geteuid() == 0) continue;
    // Messages and their types are cleared per case, so that index 0 below refers to the current
    // failure.
    Hosts.Texts.clear();
    Hosts.Types.clear();
    Hosts.SaveAnswers.push_back(C.Target);
    ::testing::internal::CaptureStderr();
    F.Action("SaveAsAction")->trigger();
    QtSettle();
    const std::string Err = ::testing::internal::GetCapturedStderr();
    // The system's reason, as it is, and not a fault of the program.
    const std::string Said = "Cannot create file \"" + C.Target.string() + "\". ";
    ASSERT_EQ(Hosts.Texts.size(), 1u) << C.Name;
    EXPECT_EQ(Hosts.Texts[0].substr(0, Said.size()), Said) << C.Name;
    // Where the wording depends on the system, only the beginning of the message is compared, up
    // to the end of the file name sentence.
    if (C.Reason) {
      EXPECT_EQ(Hosts.Texts[0], Said + C.Reason) << C.Name;
    }
    EXPECT_EQ(Hosts.Texts[0].find("internal error"), std::string::npos) << C.Name;
    EXPECT_EQ(Hosts.Types[0], mtError) << C.Name;
    EXPECT_EQ(Err.find("internal error"), std::string::npos) << C.Name << ": " << Err;
    EXPECT_FALSE(fs::exists(C.Target)) << C.Name;
    // A failed Save as must not rename the session; it would otherwise carry the name of a file
    // that was never written.
    EXPECT_EQ(E->Session().Caption, "New document 1") << C.Name;
  }
  fs::permissions(Docs / "locked", fs::perms::owner_all);
  // The document is kept as it was and saves where it can.
  Hosts.SaveAnswers.push_back(Docs / "kept.qlp");
  F.Action("SaveAsAction")->trigger();
  QtSettle();
  TDocumentSession Copy;
  Copy.LoadProjectFile(Docs / "kept.qlp");
  EXPECT_EQ(Copy.Rich().GetItemTextA(0), "kept");
}

// Runs the program twice on the same settings. The first run changes the list, the size and the
// toolbars; the second has to show them again from the store alone.
TEST_F(MainForm, ShutDownKeepsTwoRecentFilesTheGeometryAndTheToolbars) {
  {
    // An earlier run left four entries.
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(std::string(ProgramRegistryKey) + "\\MRUFiles", true));
    for (int I = 1; I <= 4; ++I) R.WriteString("MRU" + std::to_string(I), "gone" + std::to_string(I) + ".qlp");
  }
  TMainForm& F = Start();
  // Empties the list in memory while the four old entries remain in the store. Shut-down therefore
  // has to remove MRU3 and MRU4 itself and not just overwrite the first two.
  F.Files().MRUList = TMRUList();
  F.OpenProjectFile(Project(Docs / "one.qlp"));
  F.OpenProjectFile(Project(Docs / "two.qlp"));
  F.resize(640, 480);
  // This toolbar is hidden in a fresh window, so finding it visible after the restart shows that
  // the state was stored.
  F.Toolbar("tbTable")->show();
  F.Toolbar("tbInsert")->hide();
  ASSERT_TRUE(Close());
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly(std::string(ProgramRegistryKey) + "\\MRUFiles"));
    EXPECT_EQ(R.GetValueNames(), (std::vector<std::string>{"MRU1", "MRU2"}));
    // The file opened last comes first.
    EXPECT_EQ(R.ReadString("MRU1"), (Docs / "two.qlp").string());
  }
  WelcomeResult = 0;
  TMainForm& Next = Start();
  EXPECT_EQ(Next.size(), QSize(640, 480));
  EXPECT_TRUE(Next.Toolbar("tbTable")->isVisible());
  EXPECT_FALSE(Next.Toolbar("tbInsert")->isVisible());
  EXPECT_EQ(Next.Files().MRUList.Items(),
            (std::vector<std::string>{(Docs / "two.qlp").string(), (Docs / "one.qlp").string()}));
}

TEST_F(MainForm, ToolbarsAndTheirItemsAreNamedAsTheDesign) {
  TMainForm& F = Start();
  for (const char* Name : {"tbFile", "tbEdit", "tbInsert", "tbFont", "tbTable", "tbService", "tbFormat"})
    ASSERT_NE(F.Toolbar(Name), nullptr) << Name;
  EXPECT_TRUE(F.Toolbar("tbFile")->isVisible());
  EXPECT_FALSE(F.Toolbar("tbTable")->isVisible());
  EXPECT_NE(F.Toolbar("tbFile")->findChild<QWidget*>("tbFileNewAction"), nullptr);
  // File, Edit and Insert share the first row; the Font toolbar starts the second.
  EXPECT_FALSE(F.toolBarBreak(F.Toolbar("tbEdit")));
  EXPECT_FALSE(F.toolBarBreak(F.Toolbar("tbInsert")));
  EXPECT_TRUE(F.toolBarBreak(F.Toolbar("tbFont")));
  EXPECT_EQ(F.Toolbar("tbInsert")->y(), F.Toolbar("tbFile")->y());
  EXPECT_GT(F.Toolbar("tbFont")->y(), F.Toolbar("tbFile")->y());
  // Walks through all child widgets, which includes the item widgets inside the toolbars and not
  // only the toolbars themselves.
  for (QWidget* W : F.findChildren<QWidget*>()) {
    if (W->objectName().startsWith("tb")) {
      EXPECT_FALSE(W->objectName().contains('_')) << W->objectName().toStdString();
    }
  }
}

TEST_F(MainForm, TheStatusBarShowsProgressAndTheShellWaitsMeanwhile) {
  TMainForm& F = Start();
  // A document is opened first because the export command is disabled without one; only then does
  // finding it disabled show the effect of the running progress.
  F.NewActionExecute();
  F.ShowProgress("Loading...", 0, 100);
  F.SetProgressPosition(40);
  EXPECT_EQ(F.StatusText(), "Loading...");
  EXPECT_TRUE(F.ProgressBar().isVisible());
  EXPECT_EQ(F.ProgressBar().value(), 40);
  EXPECT_FALSE(F.Action("SaveHTMLAction")->isEnabled());
  EXPECT_FALSE(F.Action("NewAction")->isEnabled());
  F.HideProgress();
  EXPECT_TRUE(F.StatusText().isEmpty());
  EXPECT_FALSE(F.ProgressBar().isVisible());
  EXPECT_TRUE(F.Action("NewAction")->isEnabled());
  F.Action("ViewStatusAction")->trigger();
  EXPECT_FALSE(F.statusBar()->isVisible());
}

// Every shortcut of the table reaches its action through the keyboard, and no two enabled
// actions share one.
class TShortcutCatcher : public QObject {
 public:
  // Installed on the actions, it swallows their shortcut events and notes which action received
  // them. Other events return false and go on as usual. Ambiguous stays set once an ambiguous
  // event was seen and is not reset between keys.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::Shortcut) return false;
    Received.push_back(Watched->objectName().toStdString());
    Ambiguous = Ambiguous || static_cast<QShortcutEvent*>(E)->isAmbiguous();
    return true;  // the handler does not run
  }
  std::vector<std::string> Received;
  bool Ambiguous = false;
};

TEST_F(MainForm, EveryShortcutReachesItsActionAndNoneIsShared) {
  TMainForm& F = Start();
  F.NewActionExecute();
  QtSettle();
  // Qt delivers shortcuts to the active window only, so the key clicks below would reach nothing
  // without this.
  F.activateWindow();
  // The window system makes the window active in its own time.
  ASSERT_TRUE(QtWaitUntil([&] { return QApplication::activeWindow() == &F; }, "the main window to be active"));
  TShortcutCatcher Catcher;
  std::map<QKeySequence, std::string> Owners;
  for (const auto& [Name, A] : F.Actions()) {
    // The filter is installed before the loop skips an action, so a key that reaches an action
    // without a shortcut of its own is noticed as well.
    A->installEventFilter(&Catcher);
    if (A->shortcut().isEmpty() || !A->isEnabled()) continue;
    // emplace keeps the first owner and reports it when the sequence is already taken, so the
    // failure message can name both actions.
    const auto [It, New] = Owners.emplace(A->shortcut(), Name);
    EXPECT_TRUE(New) << Name << " shares " << A->shortcut().toString().toStdString() << " with " << It->second;
  }
  for (const TActionDef& D : MainActionTable()) {
    QAction* A = F.Action(D.Name);
    if (!*D.Shortcut || !A || !A->isEnabled()) continue;
    SCOPED_TRACE(D.Name);
    // Cleared for each key: exactly one event, from the action of this row, may follow. A key that
    // arrives nowhere and one that arrives twice both fail the comparison.
    Catcher.Received.clear();
    const QKeyCombination Key = QKeySequence(D.Shortcut, QKeySequence::PortableText)[0];
    QTest::keyClick(&F, Key.key(), Key.keyboardModifiers());
    EXPECT_EQ(Catcher.Received, std::vector<std::string>{D.Name});
    EXPECT_FALSE(Catcher.Ambiguous);
  }
  // The shell's own New, Open and Save keep Ctrl+N, Ctrl+O and Ctrl+S.
  EXPECT_EQ(Owners[QKeySequence("Ctrl+N")], "NewAction");
  EXPECT_EQ(Owners[QKeySequence("Ctrl+S")], "SaveAction");
}

TEST_F(MainForm, TheReadmeHoldsTheShortcutTableOfTheActionTable) {
  const std::string Readme = ReadFile(fs::path(QUILLAMY_SOURCE_DIR) / "README.md");
  // The table must occur in the README word for word, including its spacing.
  EXPECT_NE(Readme.find(ShortcutTableMarkdown()), std::string::npos)
      << "regenerate the README's table with build/test/bin/quillamy-shortcuts:\n"
      << ShortcutTableMarkdown();
}

// Setting the option changes nothing visible by itself; ApplyOptionsToEditors carries it to the
// window and its open documents. Going from German to Persian and back to English shows that
// captions and layout direction can be switched both ways in one run.
TEST_F(MainForm, LanguagesRecaptionTheWindow) {
  TMainForm& F = Start();
  EXPECT_EQ(F.Menu("mFile")->title(), "&File");
  F.NewActionExecute();
  F.Options().Language = "German";
  F.ApplyOptionsToEditors();
  EXPECT_EQ(F.Menu("mFile")->title(), "&Datei");
  // The language file's [Menu] texts (the window marks a letter of its own in one without).
  EXPECT_EQ(F.Menu("mToolbars")->title(), "&Symbolleisten");
  EXPECT_EQ(F.layoutDirection(), Qt::LeftToRight);
  F.Options().Language = "Persian";
  F.ApplyOptionsToEditors();
  EXPECT_EQ(F.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(F.ActiveEditorForm()->layoutDirection(), Qt::RightToLeft);
  F.Options().Language = "English (US)";
  F.ApplyOptionsToEditors();
  EXPECT_EQ(F.Menu("mFile")->title(), "&File");
}

TEST_F(MainForm, F10WritesTheTypedDocumentWithItsPicturesOrSaysWhyNot) {
  TMainForm& F = Start();
  F.Options().AutoLaunch = false;
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "Typed");
  auto Picture = std::make_unique<TBitmap>(6, 4);
  Picture->Canvas().Brush().SetColor(clRed);
  Picture->Canvas().FillRect(TRect{0, 0, 6, 4});
  TRVEditRVData& Data = E->Editor().EditData();
  // The item takes over the picture. It is added to the data directly and not through an editing
  // command, so the layout has to be rebuilt with Format afterwards.
  Data.AddItem("", TRVGraphicItemInfo::CreateWithGraphic(&Data, std::move(Picture), rvvaBaseline));
  E->Editor().Format();
  // The export asks for the page title first and then for the file. Both answers must be waiting,
  // since an empty queue counts as cancelled.
  Hosts.Inputs = {"My page"};
  Hosts.SaveAnswers = {Dir / "out.html"};
  F.Action("SaveHTMLAction")->trigger();
  QtSettle();
  const std::string Html = ReadFile(Dir / "out.html");
  EXPECT_NE(Html.find("<title>My page</title>"), std::string::npos);
  EXPECT_NE(Html.find("Typed"), std::string::npos);
  // Pictures are numbered from 0 and written beside the page, and the page refers to them by bare
  // file name.
  EXPECT_NE(Html.find("src=\"img_0.png\""), std::string::npos);
  EXPECT_TRUE(fs::exists(Dir / "img_0.png"));
  EXPECT_TRUE(Hosts.Texts.empty());
  // A folder that cannot be written: the driver's message.
  Hosts.Inputs = {"Again"};
  Hosts.SaveAnswers = {Dir / "no folder" / "out.html"};
  F.SaveHTMLActionExecute();
  ASSERT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_EQ(Hosts.Types[0], mtError);
  // The failed export must leave the page of the earlier, successful one as it was.
  EXPECT_EQ(ReadFile(Dir / "out.html"), Html);
}

// Covers two kinds of failure. An unexpected error from a handler is shown with the advice for a
// program failure, while an error about the input is shown as its own text alone. After both,
// editing, Undo and saving must work normally.
TEST_F(MainForm, AStepThatFailsIsShownAndTheDocumentStaysSavable) {
  TMainForm& F = Start();
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "ab");
  TViruZoviEdit& Ed = E->Editor();
  // A key whose handler fails half-way through its step, with the step's undo group open.
  bool Fail = true;
  Ed.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) {
    if (!Fail) return;
    // Reset before the throw, so that the handler fails once and the keys typed later pass through
    // it.
    Fail = false;
    // The group is opened and deliberately left open by the throw. If it stayed open, typing
    // afterwards would not be an undo step of its own.
    Ed.BeginUndoGroup(rvugInsert);
    Ed.SetUndoGroupMode(true);
    throw EListError("List index out of bounds (3)");
  };
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QCoreApplication::sendEvent(&E->Host(), &Press);
  QtSettle();
  // A fault of ours, shown as one: what the user is to do, and the error's own text.
  const TMainWindowTexts English;
  ASSERT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_EQ(Hosts.Texts[0],
            English.MsgProgramFailed + "\n" + English.MsgProgramFailedAdvice + "\n\nList index out of bounds (3)");
  EXPECT_EQ(Hosts.Types[0], mtError);
  // A dialog that fails: the command's step ends there, nothing is inserted.
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  // The scripted form throws instead of returning a dialog result, which places the failure in the
  // middle of the table command.
  Runner.PushForm([](TfrmRVBase&) -> int { throw EInput<EViruZoviError>("Invalid RVF data"); });
  F.Action("rvActionInsertTable1")->trigger();
  QtSettle();
  SetDialogRunner(nullptr);
  ASSERT_EQ(Hosts.Texts.size(), 2u);
  EXPECT_EQ(Hosts.Texts[1], "Invalid RVF data");
  // The program goes on: typing is a step of its own, which Undo takes back alone.
  Type(*E, "c");
  EXPECT_EQ(E->Session().Document().GetItemTextA(0), "abc");
  // The document goes from "ab" to "abc" and back to "ab": one Undo removes only the new letter
  // and does not touch what was typed before the failures.
  Ed.Undo();
  EXPECT_EQ(E->Session().Document().GetItemTextA(0), "ab");
  Ed.Redo();
  ASSERT_TRUE(F.SaveActionExecute());
  TDocumentSession Copy;
  Copy.LoadProjectFile(Docs / "New document 1.qlp");
  EXPECT_EQ(Copy.Rich().GetItemTextA(0), "abc");
  // Typing, Undo, Redo and saving have added no further message to the two expected ones.
  EXPECT_EQ(Hosts.Texts.size(), 2u);
}

TEST_F(MainForm, APictureOfAProjectIsKeptWhenItIsOpenedAndSaved) {
  // The sample's picture is a PNG.
  TDocumentSession Sample;
  std::ifstream In(fs::path(QUILLAMY_SOURCE_DIR) / "samples" / "picture.rvf", std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
  TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  ASSERT_TRUE(Sample.LoadRVFFromStream(Stream));
  // Counts pictures by the class of their image, so a picture that survived but was turned into
  // another format counts as lost.
  const auto Pictures = [](TCustomRVData& D) {
    int N = 0;
    for (int I = 0; I < D.GetItemCount(); ++I)
      if (auto* G = dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(I));
          G && G->Image && G->Image->ClassName() == "TPNGObject")
        ++N;
    return N;
  };
  ASSERT_EQ(Pictures(Sample.Rich()), 1);
  Sample.SaveProjectFile(Docs / "picture.qlp");
  TMainForm& F = Start({(Docs / "picture.qlp").string()});
  TEditorForm* E = F.ActiveEditorForm();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(Pictures(E->Editor().EditData()), 1);
  // The change ensures that the save writes a modified document and not just the file that was
  // loaded.
  Type(*E, "x");
  ASSERT_TRUE(F.SaveActionExecute());
  TDocumentSession Copy;
  Copy.LoadProjectFile(Docs / "picture.qlp");
  EXPECT_EQ(Pictures(Copy.Rich()), 1);
}

// The folder is removed before the start. Saving must create it without a message and without
// falling back to Save as, which an entry in SaveNames would reveal.
TEST_F(MainForm, SaveInAnAccountWithoutADocumentsFolderMakesIt) {
  fs::remove_all(Docs);
  TMainForm& F = Start();
  TEditorForm* E = F.NewActionExecute();
  Type(*E, "fresh");
  ASSERT_TRUE(F.SaveActionExecute());
  EXPECT_TRUE(Hosts.Texts.empty());
  EXPECT_TRUE(Hosts.SaveNames.empty());
  TDocumentSession Copy;
  Copy.LoadProjectFile(Docs / "New document 1.qlp");
  EXPECT_EQ(Copy.Rich().GetItemTextA(0), "fresh");
}

// The keyboard in a cell's own area of the document (an open cell editor).
bool FocusInACell(TEditorForm& E) {
  // False while no widget has the focus, as happens before the window is active. The host itself
  // is excluded: focus there means that the document has the keyboard and no cell is open.
  QWidget* W = QApplication::focusWidget();
  return W && W != &E.Host() && E.Host().isAncestorOf(W);
}

TEST_F(MainForm, ATableInsertedInAWideWindowFitsThePage) {
  TMainForm& F = Start();
  F.resize(1500, 700);
  TEditorForm* E = F.NewActionExecute();
  QtSettle();
  // The document area must be far wider than the page, or a table sized by the window would fit as
  // well and the test would show nothing.
  ASSERT_GT(E->Editor().RVData()->DocumentWidth, 1200);
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  Runner.PushForm("TfrmInsTable", {"seColumns=4", "seRows=1"});
  // The command acts on the document that has the keyboard, so the focus is put there before it is
  // triggered.
  E->Host().setFocus();
  F.Action("rvActionInsertTable1")->trigger();
  QtSettle();
  // The keys below go to the first cell once the window system has made the window active.
  QtWaitUntil([E] { return FocusInACell(*E); }, "the focus in the first cell's area");
  SetDialogRunner(nullptr);
  auto* T = dynamic_cast<TRVTableItemInfo*>(E->Session().Document().GetItem(0));
  ASSERT_NE(T, nullptr);
  TrvActionInsertTable Sizes;
  // The last of four columns must have the width computed from the printable page and not from the
  // window.
  EXPECT_EQ(T->GetCell(0, 3)->BestWidth,
            Sizes.AutoCellWidth(PrintableWidthOnScreen(E->Session(), GetScreenResolution()), 4));
  // An A4 page with 10 mm margins leaves 190 mm, which at 96 dots per inch is 190 / 25.4 * 96,
  // about 718 pixels. Four columns must stay within that.
  EXPECT_LT(T->GetCell(0, 3)->BestWidth * 4, 720);
  // Typed into each cell (Tab goes on to the next) and saved as PDF: every column is on the page.
  for (const char* Text : {"alpha", "bravo", "charlie", "delta"}) {
    for (const char C : std::string(Text)) {
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(C)));
      // Sent to the focus widget and not through Type, because the cell being edited has a widget
      // of its own. The focus is looked up anew for each letter since Tab moves it.
      QCoreApplication::sendEvent(QApplication::focusWidget(), &Press);
    }
    QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // No Tab follows the last word, so its cell is still open for the first PDF below.
    if (std::string(Text) != "delta") QCoreApplication::sendEvent(QApplication::focusWidget(), &Tab);
    QtSettle();
  }
  F.Options().AutoLaunch = false;
  // The reminder would open one more dialog during the save, and nothing here answers it.
  F.Options().ShowPDFReminder = false;
  // Saves under the given name and returns the text of the PDF. The trailing dash makes pdftotext
  // write to standard output, from which RunTool collects it.
  const auto SavedText = [&](const std::string& Name) {
    Hosts.SaveAnswers = {Dir / Name};
    F.Action("SavePDFAction")->trigger();
    QtSettle();
    return testing::RunTool("pdftotext -layout " + testing::Quote(Dir / Name) + " -").Output;
  };
  // Saved while the last cell is still being edited (its text lives in the cell's editor)...
  const std::string WhileEditing = SavedText("editing.pdf");
  for (const char* Word : {"alpha", "bravo", "charlie", "delta"})
    EXPECT_NE(WhileEditing.find(Word), std::string::npos) << Word << "\n" << WhileEditing;
  // ...and after a click below the table has left the cell.
  const QPoint Below(40, E->Host().viewport()->height() - 5);
  // Press and release are both sent to the viewport, as a real click arrives, to move the caret
  // out of the table and close the cell editor.
  QMouseEvent Down(QEvent::MouseButtonPress, Below, E->Host().viewport()->mapToGlobal(Below), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QMouseEvent Up(QEvent::MouseButtonRelease, Below, E->Host().viewport()->mapToGlobal(Below), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(E->Host().viewport(), &Down);
  QCoreApplication::sendEvent(E->Host().viewport(), &Up);
  QtSettle();
  const std::string Text = SavedText("table.pdf");
  for (const char* Word : {"alpha", "bravo", "charlie", "delta"})
    EXPECT_NE(Text.find(Word), std::string::npos) << Word << "\n" << Text;
}

// Deleting the table destroys the widget that holds the keyboard. The test checks that the focus
// returns to the document itself, so that typing goes on without a click.
TEST_F(MainForm, ATableCommandThatClosesTheCellEditorLeavesTheKeyboardInTheDocument) {
  TMainForm& F = Start();
  TEditorForm* E = F.NewActionExecute();
  F.activateWindow();
  Type(*E, "before");
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  Runner.PushForm("TfrmInsTable", {"seColumns=2", "seRows=2"});
  F.Action("rvActionInsertTable1")->trigger();
  QtSettle();
  // The caret is in the first cell, in the cell's own area, once the window system has made the
  // window active.
  QtWaitUntil([E] { return FocusInACell(*E); }, "the focus in the first cell's area");
  SetDialogRunner(nullptr);
  QWidget* Cell = QApplication::focusWidget();
  ASSERT_NE(Cell, nullptr);
  ASSERT_NE(Cell, &E->Host());
  ASSERT_TRUE(E->Host().isAncestorOf(Cell));
  // The command is enabled for the cell by the commands' update, which runs in its own time.
  QAction* Delete = F.Action("rvActionTableDeleteTable1");
  // Triggering a disabled action does nothing in Qt, so the test waits until the commands have
  // noticed the cell.
  ASSERT_TRUE(QtWaitUntil([Delete] { return Delete->isEnabled(); }, "Delete Table to be enabled in the cell"));
  Delete->trigger();
  QtSettle();
  EXPECT_EQ(QApplication::focusWidget(), &E->Host());
  // Typing reaches the document without a click.
  QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, "?");
  QCoreApplication::sendEvent(QApplication::focusWidget(), &Press);
  QtSettle();
  TCustomRVData& D = E->Session().Document();
  std::string All;
  // The text of all items is joined, because the place of the typed character among them does not
  // matter here. The bar separates the items in a failure message.
  for (int I = 0; I < D.GetItemCount(); ++I) All += D.GetItemTextA(I) + "|";
  EXPECT_NE(All.find('?'), std::string::npos) << All;
}

TEST_F(MainForm, TileHorizontallyStacksAndTileVerticallyPutsSideBySide) {
  TMainForm& F = Start();
  F.resize(900, 700);
  F.NewActionExecute();
  F.NewActionExecute();
  QtSettle();
  // Measured after the windows have settled, since the tiled sizes are compared with this area.
  const QRect Area = F.Mdi().viewport()->rect();
  F.Action("WindowTileHorizontal1")->trigger();
  QtSettle();
  // Creation order keeps the indexes fixed whichever window is active, so the same list serves
  // both tilings.
  auto Windows = F.Mdi().subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(Windows.size(), 2);
  for (QMdiSubWindow* W : Windows) EXPECT_EQ(W->width(), Area.width());
  EXPECT_EQ(Windows[0]->y(), 0);
  // The second window begins exactly where the first ends, which rules out both a gap and an
  // overlap.
  EXPECT_EQ(Windows[1]->y(), Windows[0]->height());
  F.Action("WindowTileVertical1")->trigger();
  QtSettle();
  for (QMdiSubWindow* W : Windows) EXPECT_EQ(W->height(), Area.height());
  EXPECT_EQ(Windows[0]->x(), 0);
  EXPECT_EQ(Windows[1]->x(), Windows[0]->width());
}

TEST_F(MainForm, TheDesignsSwitcherDropDownsAndSaveAll) {
  TMainForm& F = Start();
  // Themes: one item per theme, a separator, then "Use XP Style"; the Service toolbar drops
  // the same menu down.
  QMenu* Themes = F.Menu("mThemes");
  ASSERT_NE(Themes, nullptr);
  const QList<QAction*> Items = Themes->actions();
  ASSERT_GE(Items.size(), 3);
  EXPECT_EQ(Items.front()->objectName(), "ThemeItemAluminum");
  EXPECT_TRUE(Items.front()->isChecked());
  EXPECT_TRUE(Items[Items.size() - 2]->isSeparator());
  EXPECT_EQ(Items.back()->objectName(), "UseXPThemeItem");
  EXPECT_TRUE(F.Toolbar("tbService")->actions().contains(Themes->menuAction()));
  Items[1]->trigger();
  // The themes exclude each other: choosing the second has to uncheck the first.
  EXPECT_TRUE(Items[1]->isChecked());
  EXPECT_FALSE(Items.front()->isChecked());
  // Underline drops down Strikeout and Overline.
  auto* Underline =
      qobject_cast<QToolButton*>(F.Toolbar("tbFont")->widgetForAction(F.Action("rvActionFontUnderline1")));
  ASSERT_NE(Underline, nullptr);
  ASSERT_NE(Underline->menu(), nullptr);
  // Compares the whole list, so an additional entry or another order fails as well.
  EXPECT_EQ(Underline->menu()->actions(),
            (QList<QAction*>{F.Action("rvActionFontStrikeout1"), F.Action("rvActionFontOverline1")}));
  // Save all exists, with no key, on no menu.
  QAction* SaveAll = F.Action("SaveAllAction");
  ASSERT_NE(SaveAll, nullptr);
  EXPECT_EQ(SaveAll->text(), "Save all");
  EXPECT_TRUE(SaveAll->shortcut().isEmpty());
  for (QMenu* M : F.findChildren<QMenu*>())
    EXPECT_FALSE(M->actions().contains(SaveAll)) << M->objectName().toStdString();
}

TEST_F(MainForm, HelpOpensTheGuideAtItsTopicOrSaysItIsMissing) {
  TMainForm& F = Start();
  // The guide does not exist yet in this run. It is created afterwards without a restart, so the
  // second half shows that the program looks for the file at each request.
  F.Action("ContentsAction")->trigger();
  ASSERT_EQ(Hosts.Texts.size(), 1u);
  EXPECT_EQ(Hosts.Texts[0], "Unable to open help file " + (Exe / "quillamy.html").string());
  std::ofstream(Exe / "quillamy.html") << "<html></html>";
  F.Action("FirstStepAction")->trigger();
  F.Action("WWWAction")->trigger();
  ASSERT_EQ(Shell.Started.size(), 2u);
  EXPECT_EQ(Shell.Started[0].first, "xdg-open");
  // The folder path begins with a slash, so the address has three of them after the scheme. The
  // topic number follows as the fragment.
  EXPECT_EQ(Shell.Started[0].second[0], "file://" + Exe.string() + "/quillamy.html#topic40");
  EXPECT_EQ(Shell.Started[1].second[0], WebLinks.ProductPage);
}

TEST_F(MainForm, TheGuideHasEveryTopicTheProgramOpens) {
  // Contents, Your first step, the welcome screen's tutor and the settings dialog's Help.
  const std::string Guide = ReadFile(fs::path(QUILLAMY_SOURCE_DIR) / "app" / "qt" / "quillamy.html");
  // The closing quote belongs to the search, so that topic 10 is not satisfied by a longer number
  // that begins the same way.
  for (int Topic : {10, 40, 60})
    EXPECT_NE(Guide.find("id=\"topic" + std::to_string(Topic) + "\""), std::string::npos) << Topic;
}

TEST_F(MainForm, TheAboutBoxShowsVersionAndBuild) {
  auto About = MakeAboutBox(Exe.string());
  EXPECT_EQ(About->ProductLabel().text(), QString("Quillamy   ") + QUILLAMY_VERSION);
  EXPECT_EQ(About->BuildLabel().text().size(), 2);
  EXPECT_EQ(About->windowTitle(), "About...");
}

TEST_F(MainForm, TheAboutBoxShowsEveryLineWhole) {
  auto About = MakeAboutBox(Exe.string());
  About->show();
  QtSettle();
  std::vector<std::pair<QLabel*, QRect>> Shown;
  for (QLabel* L : About->findChildren<QLabel*>()) {
    if (!L->isVisible() || L->text().isEmpty()) continue;
    // Positions are converted to the coordinates of the box, which makes labels in different
    // parents comparable.
    const QRect R(L->mapTo(About.get(), QPoint(0, 0)), L->size());
    EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString();
    EXPECT_GE(L->height(), L->sizeHint().height()) << L->text().toStdString();
    EXPECT_TRUE(About->rect().contains(R)) << L->text().toStdString();
    // Each label is compared with those before it, which covers every pair once.
    for (const auto& [Other, OtherR] : Shown)
      EXPECT_FALSE(R.intersects(OtherR)) << L->text().toStdString() << " / " << Other->text().toStdString();
    Shown.emplace_back(L, R);
  }
  // Guards against an empty pass: without visible labels the loop above would check nothing.
  EXPECT_GE(Shown.size(), 6u);
}

TEST_F(MainForm, TheWelcomeScreenReadsTheLanguageFile) {
  TBVpdfoptions Options;
  Options.SetExeDir(Exe.string());
  auto English = MakeWelcomeScreen(Options);
  EXPECT_EQ(English->Button(TWelcomeForm::wrNew).text(), "Create blank document");
  Options.Language = "German";
  // Changing Language alone has no effect on the texts; this call loads the file for it and must
  // come before the screen is built.
  Options.SetLanguageFile();
  auto German = MakeWelcomeScreen(Options);
  EXPECT_EQ(German->windowTitle(), "Willkommen bei Quillamy");
  EXPECT_EQ(German->Button(TWelcomeForm::wrNew).toolTip(), "Ein neues, leeres Dokument erstellen");
  // Closing it any other way answers "Close this screen".
  German->reject();
  EXPECT_EQ(German->result(), TWelcomeForm::wrClose);
}

// Captions wrap under their pictures; a language that needs more lines than the design's
// buttons hold gets taller rows and a taller screen, never a cut caption or overlapping buttons.
TEST_F(MainForm, TheWelcomeScreenShowsWholeCaptions) {
  TBVpdfoptions Options;
  Options.SetExeDir(Exe.string());
  for (const char* Language : {"", "German"}) {
    SCOPED_TRACE(Language);
    Options.Language = Language;
    Options.SetLanguageFile();
    auto W = MakeWelcomeScreen(Options);
    if (!*Language) {
      EXPECT_EQ(W->size(), QSize(355, 245));
    }
    std::vector<QRect> Taken;
    for (const auto Result : {TWelcomeForm::wrNew, TWelcomeForm::wrLastUsed, TWelcomeForm::wrOpen,
                              TWelcomeForm::wrTutor, TWelcomeForm::wrImport, TWelcomeForm::wrClose}) {
      const QToolButton& B = W->Button(Result);
      // The caption begins 54 pixels below the button's top edge. With the 2 pixels kept free at
      // the bottom, a button of height H has room for H - 56 pixels of text.
      const int TextTop = 4 + 48 + 2;
      // The rectangle is narrow but very tall, so only the width forces line breaks. A single word
      // that is too long makes the result wider than allowed and fails the width check. Mnemonic
      // marks are not counted as visible characters.
      const QRect Text = B.fontMetrics().boundingRect(
          QRect(0, 0, B.width() - 4, 1000), Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, B.text());
      EXPECT_LE(TextTop + Text.height(), B.height() - 2) << B.text().toStdString();
      EXPECT_LE(Text.width(), B.width() - 4) << B.text().toStdString();
      for (const QRect& Other : Taken) EXPECT_FALSE(Other.intersects(B.geometry())) << B.text().toStdString();
      Taken.push_back(B.geometry());
    }
    const QRect Box = W->ShowWelcome().geometry();
    // The check box must lie below the lowest button, also when longer captions have made the rows
    // taller.
    for (const QRect& R : Taken) EXPECT_GT(Box.top(), R.bottom());
    EXPECT_LE(Box.bottom(), W->height());
    EXPECT_GE(Box.width(), W->ShowWelcome().sizeHint().width());
  }
}

TEST_F(MainForm, TheScreenshotWindowHoldsTwoDocuments) {
  auto Shot = MakeMainWindowWithTwoDocuments(Exe.string());
  EXPECT_EQ(Shot->EditorForms().size(), 2u);
}

}  // namespace
}  // namespace quillamy::test
