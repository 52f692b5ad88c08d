// The settings commands of the desktop's main window on Qt's offscreen platform: the four ways
// the settings dialog opens, the options written after every closing, and "Save as PDF" (F9),
// whose file equals what the publisher writes from the same saved project.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/document_session.h"
#include "app/language_file.h"
#include "app/program_options.h"
#include "app/publish_job.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "app/qt/welcome_form.h"
#include "app/settings_form.h"
#include "commands/print_actions.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/scripted_dialog_runner.h"
#include "platform/base/unicode_strings.h"
#include "platform/qt/qt_window_host.h"
#include "platform/settings/registry.h"
#include "tests/app/app_test_support.h"
#include "tests/app/qt/main_window_test_env.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

// Answers save dialogs from a queue: each takes the front path and removes it. An open dialog, or
// a save dialog that finds the queue empty, gets false and leaves FileName as it was, so a test
// queues one path for every save it expects.
class TSaveAnswers : public TScriptedMessages {
 public:
  bool ExecuteFileDialog(TRVFileDialog& D) override {
    if (!D.Save || Answers.empty()) return false;
    D.FileName = Answers.front().string();
    Answers.pop_front();
    return true;
  }
  std::deque<fs::path> Answers;
};

class SettingsDialog : public TMainWindowEnv {
 protected:
  // The base goes first because it points the XDG variables at the scratch folder, and a window
  // must not be made before that.
  void SetUp() override {
    TMainWindowEnv::SetUp();
    SetDialogRunner(&Runner);
    ResetHeaderFooterInfo();
  }
  // The window is destroyed and its pending events run while Runner is still installed. The global
  // runner pointer is then cleared, because it points at a member that dies with the fixture, and
  // the environment is restored last.
  void TearDown() override {
    Form.reset();
    QtSettle();
    SetDialogRunner(nullptr);
    TMainWindowEnv::TearDown();
  }
  // The window gets plain pointers to Hosts and Shell, so both must outlive it. The welcome screen
  // is answered at once with wrClose; the tests still count on an open document afterwards.
  TMainForm& Start() {
    TMainFormSetup Setup;
    Setup.ExeDir = Exe.string();
    Setup.Dialogs = &Hosts;
    Setup.Shell = &Shell;
    Setup.RunWelcome = [](TWelcomeForm&) { return static_cast<int>(TWelcomeForm::wrClose); };
    Form = std::make_unique<TMainForm>(std::move(Setup));
    Form->show();
    QtSettle();
    return *Form;
  }
  // trigger() runs the command before it returns, so any scripted answer must be pushed before
  // this call. A failed ASSERT leaves only this helper, and the calling test goes on.
  void Trigger(const char* Action) {
    QAction* A = Form->Action(Action);
    ASSERT_TRUE(A) << Action;
    ASSERT_TRUE(A->isEnabled()) << Action;
    A->trigger();
    QtSettle();
  }
  void Type(TEditorForm& F, const QString& Text) {
    for (QChar C : Text) {
      // Key code 0 with a text makes each press carry just its character. The event is sent
      // straight to the editor's host, so typing does not depend on which widget has the focus.
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
      QCoreApplication::sendEvent(&F.Host(), &Press);
    }
    QtSettle();
  }
  // The file as qpdf normalises it, with the creation date and the identifier fixed.
  static std::string Normalised(const fs::path& Pdf) {
    const fs::path Out = Pdf.string() + ".qdf";
    // QDF mode writes the streams uncompressed and the objects as plain text, which lets the
    // patterns below and the tests' searches work on the file as a string.
    const auto R = RunTool("qpdf --qdf --object-streams=disable --static-id " + Quote(Pdf) + " " + Quote(Out));
    EXPECT_EQ(R.Status, 0) << R.Output;
    std::ifstream In(Out, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    // The pattern stops at the first closing parenthesis, so only the date's own value is replaced
    // and the rest of the dictionary still takes part in the comparison.
    const std::string Dated =
        std::regex_replace(S.str(), std::regex(R"(/CreationDate \([^)]*\))"), "/CreationDate (fixed)");
    return std::regex_replace(Dated, std::regex(R"(/ID \[<[0-9a-f]*><[0-9a-f]*>\])"), "/ID [fixed]");
  }

  TSaveAnswers Hosts;
  TRecordingShell Shell;
  TRVScriptedDialogRunner Runner;
  std::unique_ptr<TMainForm> Form;
};

// The desktop's own dialogs answered: the save dialog takes File; each message box is read and
// closed. Polls the modal window on the event loop until Stop.
struct TModalAnswers {
  fs::path File;
  std::vector<std::string> Messages;
  // Ends the polling: the next timer call sees it and arms no further one. The timer's lambda
  // holds a shared pointer, so the struct stays alive until that last call has run.
  bool Stop = false;
};

// The first call normally finds no modal window and only arms the timer. A modal dialog runs its
// own event loop, in which the 10 ms timer keeps firing, so the answer arrives while the command
// under test is still waiting.
void AnswerModals(const std::shared_ptr<TModalAnswers>& A) {
  if (A->Stop) return;
  if (auto* Save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
    Save->selectFile(QString::fromStdString(A->File.string()));
    // QFileDialog::accept is protected, so it is reached by name through the meta-object.
    QMetaObject::invokeMethod(Save, "accept");
  } else if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    // The text is read before the box closes. A box that stayed open would be read again on the
    // next poll and spoil the test's count of one message.
    A->Messages.push_back(Box->text().toStdString());
    Box->accept();
  }
  QTimer::singleShot(10, [A] { AnswerModals(A); });
}

// The language file's messages reach the desktop's message box as the file writes them: German
// umlauts, Cyrillic and Persian letters are not read as bytes of a Western code page.
TEST_F(SettingsDialog, ThePdfExportsMessagesShowInTheirLanguage) {
  SetDialogRunner(nullptr);  // the desktop's own dialogs
  TMainFormSetup Setup;
  Setup.ExeDir = Exe.string();
  Setup.Shell = &Shell;
  Setup.RunWelcome = [](TWelcomeForm&) { return static_cast<int>(TWelcomeForm::wrClose); };
  Form = std::make_unique<TMainForm>(std::move(Setup));
  Form->show();
  QtSettle();
  ASSERT_NE(GetDialogRunner(), nullptr);
  ASSERT_NE(dynamic_cast<TQtDialogRunner*>(GetDialogRunner()), nullptr);
  // With the reminder on, the settings dialog would open before the export, and AnswerModals
  // closes only file dialogs and message boxes.
  Form->Options().ShowPDFReminder = false;
  Form->Options().AutoLaunch = false;
  Form->Options().FirstTimeExecute = false;
  TDocumentSession& S = Form->ActiveEditorForm()->Session();
  for (const char* Language : {"German", "Russian", "Persian"}) {
    Form->Options().Language = Language;
    Form->ApplyOptionsToEditors();
    // The expected text comes from the language file the options select, so the test holds no
    // translation of its own. A missing key gives the empty default, which the next check refuses
    // before it can be compared.
    const std::string Expected =
        TLanguageFile(LanguageFilePath(Form->Options())).ReadString("Messages", "vmargin_too_big", "");
    ASSERT_FALSE(Expected.empty()) << Language;
    S.TopMarginMM = S.BottomMarginMM = 200;  // taller than the page
    // Each language gets its own answers, so the message count starts at zero and a leftover timer
    // of the previous round still sees its own Stop.
    auto Answers = std::make_shared<TModalAnswers>();
    Answers->File = Dir / "tall.pdf";
    AnswerModals(Answers);
    Trigger("SavePDFAction");
    Answers->Stop = true;
    QtSettle();
    ASSERT_EQ(Answers->Messages.size(), 1u) << Language;
    EXPECT_EQ(Answers->Messages[0], Expected) << Language;
    // The refused export leaves no file, so the next language's save dialog does not meet an
    // existing one, whose overwrite question would be a second message box.
    EXPECT_FALSE(fs::exists(Dir / "tall.pdf"));
  }
  // The window goes first, then the scripted runner is put back as SetUp left it.
  Form.reset();
  SetDialogRunner(&Runner);
}

TEST_F(SettingsDialog, EachEntryPointShowsItsTabs) {
  TMainForm& F = Start();
  ASSERT_TRUE(F.ActiveEditorForm());
  EXPECT_EQ(F.Action("ProgramSettingsAction")->shortcut().toString(), "F2");
  EXPECT_TRUE(F.Action("SavePDFAction")->isEnabled());
  struct TCase {
    const char* Action;
    bool Main, HTML, PDF;
  };
  for (const TCase& C : {TCase{"ProgramSettingsAction", true, true, true},
                         {"OptionsMainAction", true, false, false},
                         {"OptionsHTMLAction", false, true, false},
                         {"OptionsPDFAction", false, false, true}}) {
    bool Seen = false;
    // The callback runs inside Trigger, while the dialog is open, so it may hold Seen and C by
    // reference. The PDF page must be enabled in all four cases because a document is open, even
    // where its tab is hidden.
    Runner.PushForm([&](TfrmRVBase& Base) {
      auto& S = static_cast<TSettingsForm&>(Base);
      EXPECT_EQ(S.tsMain->TabVisible, C.Main) << C.Action;
      EXPECT_EQ(S.tsHTML->TabVisible, C.HTML) << C.Action;
      EXPECT_EQ(S.tsPDF->TabVisible, C.PDF) << C.Action;
      EXPECT_TRUE(S.tbPDF->Enabled);
      EXPECT_TRUE(S.btnSpell->Enabled);
      Seen = true;
      return static_cast<int>(mrCancel);
    });
    Trigger(C.Action);
    // The checks live in the callback; without Seen a command that opened no dialog would pass.
    EXPECT_TRUE(Seen) << C.Action;
  }
}

TEST_F(SettingsDialog, WithoutADocumentThePdfTabIsDisabled) {
  TMainForm& F = Start();
  F.Mdi().closeAllSubWindows();
  QtSettle();
  ASSERT_FALSE(F.ActiveEditorForm());
  EXPECT_FALSE(F.Action("SavePDFAction")->isEnabled());
  // Starts as false, so the test also fails when the dialog never opens.
  bool Disabled = false;
  Runner.PushForm([&](TfrmRVBase& Base) {
    Disabled = !static_cast<TSettingsForm&>(Base).tbPDF->Enabled;
    return static_cast<int>(mrCancel);
  });
  Trigger("ProgramSettingsAction");
  EXPECT_TRUE(Disabled);
}

TEST_F(SettingsDialog, TheOptionsReachTheStoreAlsoAfterCancelAndOkChangesThePdfSettings) {
  TMainForm& F = Start();
  // The value is set in memory only. Reading "pictures_" back through a second options object
  // shows two things: closing by Cancel still wrote the options, and the cancelled edit "other_"
  // was dropped.
  F.Options().HTMLImgPrefix = "pictures_";
  Runner.PushForm("TSettingsForm", {"edImagePrefix=other_"}, mrCancel);
  Trigger("OptionsHTMLAction");
  TBVpdfoptions Stored;
  Stored.LoadOptions();
  EXPECT_EQ(Stored.HTMLImgPrefix, "pictures_");

  TDocumentSession& S = F.ActiveEditorForm()->Session();
  Runner.PushForm("TSettingsForm", {"pdfMarginTop=20", "pdfAuthor=Someone"}, mrOk);
  Trigger("OptionsPDFAction");
  EXPECT_EQ(S.TopMarginMM, 20);
  EXPECT_EQ(S.PDF().DocumentInfo().Author, "Someone");
  EXPECT_TRUE(S.Modified);
}

TEST_F(SettingsDialog, SaveAsPdfEqualsWhatThePublisherWritesFromTheSavedProject) {
  TMainForm& F = Start();
  TEditorForm& E = *F.ActiveEditorForm();
  Type(E, "Typed into the window and published twice.");
  // The reminder shows first; its Cancel still publishes.
  Hosts.Answers = {Dir / "desktop.pdf"};
  Runner.PushForm("TSettingsForm", {}, mrCancel);
  Trigger("SavePDFAction");
  ASSERT_TRUE(fs::exists(Dir / "desktop.pdf")) << (Hosts.Texts.empty() ? "" : Hosts.Texts.back());
  // One logged form: the reminder and nothing after it.
  EXPECT_EQ(Runner.Log().size(), 1u);

  // The project is saved only after the export, and the publisher then works from that saved file,
  // so equal results show that saving lost nothing the PDF needs.
  Hosts.Answers = {Dir / "typed.qlp"};
  ASSERT_TRUE(F.SaveAsActionExecute());
  std::ostringstream Out, Err;
  ASSERT_EQ(RunPublisher({(Dir / "typed.qlp").string(), "-o", (Dir / "published.pdf").string()}, Out, Err), 0)
      << Err.str();
  const std::string Desktop = Normalised(Dir / "desktop.pdf");
  // Both placeholders must be present. If a pattern stopped matching, the two files would be
  // compared with their real dates or identifiers.
  EXPECT_NE(Desktop.find("/CreationDate (fixed)"), std::string::npos);
  EXPECT_NE(Desktop.find("/ID [fixed]"), std::string::npos);
  // Compared as a boolean, so a mismatch does not print two whole PDF files.
  EXPECT_TRUE(Desktop == Normalised(Dir / "published.pdf"));
  // The typed text is on the page, and no print header.
  const std::string Text = RunTool("pdftotext " + Quote(Dir / "desktop.pdf") + " -").Output;
  EXPECT_NE(Text.find("Typed into the window"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("- 1 -"), std::string::npos) << Text;
}

TEST_F(SettingsDialog, InTheWindowASetLoadsOnEnterNotOnEachKeyAndTheReminderFocusesAuthor) {
  TBVpdfoptions Options;
  Options.PdfSettingsFolder = (Dir / "sets").string();
  // SetSource only supplies the saved sets. Both sets carry an author other than Doc's, so loading
  // either one too early shows in the author's box.
  TDocumentSession Doc, SetSource;
  SetSource.PDF().DocumentInfo().Author = "From the set";
  SavePdfSettingsSet(SetSource, Options.PdfSettingsFolder, "Web");
  SavePdfSettingsSet(SetSource, Options.PdfSettingsFolder, "We");
  Doc.PDF().DocumentInfo().Author = "Mine";
  TSettingsForm Form(Options, &Doc);
  Form.FormCreate();
  Form.ShowAsReminder();
  TQtDialogView View(Form);
  View.show();
  auto* Author = qobject_cast<QLineEdit*>(View.WidgetOf("pdfAuthor"));
  ASSERT_TRUE(Author);
  // The focus comes once the window system has made the dialog active.
  EXPECT_TRUE(QtWaitUntil([Author] { return Author->hasFocus(); }, "the focus in the author's box"));
  EXPECT_TRUE(View.WidgetOf("cbPDFReminder")->isVisible());
  auto* Sets = qobject_cast<QComboBox*>(View.WidgetOf("cbPDFSettings"));
  ASSERT_TRUE(Sets && Sets->isEditable());
  Sets->lineEdit()->setFocus();
  // "We" is a set of its own on the way to "Web": typing loads neither.
  QTest::keyClicks(Sets->lineEdit(), "Web");
  QtSettle();
  EXPECT_EQ(Author->text(), "Mine");
  // The form's field follows the typing although no set is loaded yet.
  EXPECT_EQ(Form.cbPDFSettings->Text, "Web");
  QTest::keyClick(Sets->lineEdit(), Qt::Key_Return);
  QtSettle();
  EXPECT_EQ(Author->text(), "From the set");
  // Enter chose the set; the dialog stays open.
  EXPECT_TRUE(View.isVisible());
  // Loading a set fills the dialog only; the document keeps its author because OK was not pressed.
  EXPECT_EQ(Doc.PDF().DocumentInfo().Author, "Mine");
  // The passwords do not show.
  EXPECT_EQ(qobject_cast<QLineEdit*>(View.WidgetOf("pdfProtectUserPassword"))->echoMode(), QLineEdit::Password);
  View.close();
}

}  // namespace
}  // namespace quillamy::test
