// The desktop without an icon theme: every picture the main window, the welcome screen, the About
// box and the document windows ask for by its freedesktop name comes from the bundled set, and
// every bundled picture is one the program asks for. Insert File's text converter reports its
// progress in the main window's status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "app/qt/about_form.h"
#include "app/qt/action_table.h"
#include "app/qt/editor_form.h"
#include "app/qt/fallback_icons.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "app/qt/welcome_form.h"
#include "commands/dialog_runner.h"
#include "commands/file_actions.h"
#include "commands/scripted_dialog_runner.h"
#include "editing/rv_editor.h"
#include "import/text_converters.h"
#include "tests/app/qt/main_window_test_env.h"

namespace quillamy::test {
namespace {

class ProgramPictures : public TMainWindowEnv {
 protected:
  void SetUp() override {
    TMainWindowEnv::SetUp();
    SavedTheme = QIcon::themeName();
    QIcon::setThemeName("quillamy-test-no-such-theme");
  }
  void TearDown() override {
    QIcon::setThemeName(SavedTheme);
    TMainWindowEnv::TearDown();
  }
  QString SavedTheme;
};

TEST_F(ProgramPictures, WithoutAThemeNamedTheBundledSetStillAnswers) {
  QIcon::setThemeName("");
  InstallFallbackIcons();
  EXPECT_EQ(QIcon::themeName(), "hicolor");
  EXPECT_FALSE(QIcon::fromTheme("document-new").pixmap(16, 16).isNull());
}

TEST_F(ProgramPictures, EveryPictureAskedForIsBundled) {
  InstallFallbackIcons();
  InstallFallbackIcons();  // a second call adds nothing
  EXPECT_EQ(QIcon::fallbackSearchPaths().count(":/icons"), 1);
  EXPECT_EQ(QIcon::themeName(), "quillamy-test-no-such-theme");  // a named theme is kept
  std::set<std::string> Asked;
  {
    auto Form = MakeMainWindowWithTwoDocuments(Exe.string());
    for (const TActionDef& D : MainActionTable()) {
      if (!*D.Icon) continue;
      Asked.insert(D.Icon);
      if (QAction* A = Form->Action(D.Name)) {
        EXPECT_FALSE(A->icon().isNull()) << D.Name << " " << D.Icon;
      }
    }
    for (TEditorForm* F : Form->EditorForms()) {
      auto* Sub = qobject_cast<QMdiSubWindow*>(F->parentWidget());
      ASSERT_NE(Sub, nullptr);
      EXPECT_EQ(Sub->windowIcon().name(), "x-office-document");
    }
    Asked.insert("x-office-document");
  }
  TBVpdfoptions Options;
  auto Welcome = MakeWelcomeScreen(Options);
  const auto Buttons = Welcome->findChildren<QToolButton*>();
  ASSERT_FALSE(Buttons.isEmpty());
  for (QToolButton* B : Buttons) {
    EXPECT_FALSE(B->icon().isNull()) << B->objectName().toStdString();
  }
  for (const char* Name :
       {"document-new", "document-open", "document-open-recent", "document-import", "help-contents", "window-close"})
    Asked.insert(Name);
  auto About = MakeAboutBox(Exe.string());
  bool Picture = false;
  for (QLabel* L : About->findChildren<QLabel*>()) Picture = Picture || !L->pixmap().isNull();
  EXPECT_TRUE(Picture) << "the About box shows no picture";
  Asked.insert("accessories-text-editor");

  for (const std::string& Name : Asked) {
    const QIcon Icon = QIcon::fromTheme(QString::fromStdString(Name));
    EXPECT_FALSE(Icon.pixmap(16, 16).isNull()) << Name;
  }
  // Nothing bundled that nobody asks for.
  for (const QString& File : QDir(":/icons").entryList()) {
    EXPECT_TRUE(File.endsWith(".png")) << File.toStdString();
    EXPECT_EQ(Asked.count(File.chopped(4).toStdString()), 1u) << File.toStdString();
  }
  EXPECT_EQ(QDir(":/icons").entryList().size(), static_cast<qsizetype>(Asked.size()));
}

// Insert File through an outside converter: its 0 and 100 reach the status bar's progress bar
// under "Importing...", and the converted text is in the document.
TEST_F(ProgramPictures, InsertFilesConverterProgressShowsInTheStatusBar) {
  const std::filesystem::path Fake =
      std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "converters" / "fake_converter.sh";
  std::filesystem::create_directories(SettingsFolder());
  {
    std::ofstream Ini(ConverterSettingsFile());
    Ini << "[Converters]\nimport=1\n[import]\nName=Fake import\nProgram=" << Fake.string()
        << "\nExtensions=fake\nImport=import %i %o\n";
  }
  const std::filesystem::path Input = Dir / "letter.fake";
  std::ofstream(Input) << "Converted words\n";
  auto Form = MakeMainWindowWithTwoDocuments(Exe.string());
  Form->show();
  // The converter's line of the command's filter.
  TRVOfficeConverter Lines;
  Lines.ExcludeHTMLImportConverter = true;
  Lines.ExtensionsInFilter = true;
  std::vector<int> Formats;
  std::string Filter;
  BuildImportFilter(255, Formats, "ViruZovi Files (*.rvf)|*.rvf", Filter, &Lines, "");
  const size_t At = Filter.find("Fake import");
  ASSERT_NE(At, std::string::npos) << Filter;
  const int Line = static_cast<int>(std::count(Filter.begin(), Filter.begin() + static_cast<long>(At), '|')) / 2 + 1;

  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  Runner.PushFile(Input.string(), Line);
  std::vector<int> Values;
  std::vector<std::string> Texts;
  QObject::connect(&Form->ProgressBar(), &QProgressBar::valueChanged, [&](int V) {
    Values.push_back(V);
    Texts.push_back(Form->StatusText().toStdString());
  });
  // The command of the window's Insert File, on the active document.
  TEditorForm* Active = Form->ActiveEditorForm();
  ASSERT_NE(Active, nullptr);
  Form->Command("rvActionInsertFile1")->Execute(&Active->Editor());
  SetDialogRunner(nullptr);
  ASSERT_EQ(Runner.Pending(), 0);
  ASSERT_GE(Values.size(), 2u);
  EXPECT_EQ(Values.front(), 0);
  EXPECT_NE(std::find(Values.begin(), Values.end(), 100), Values.end());
  EXPECT_EQ(Texts.front(), "Importing...");
  std::string All;
  for (int I = 0; I < Active->Editor().GetItemCount(); ++I) All += Active->Editor().GetItemText(I);
  EXPECT_NE(All.find("Converted words"), std::string::npos) << All;
}

}  // namespace
}  // namespace quillamy::test
