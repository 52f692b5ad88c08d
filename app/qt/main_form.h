// The desktop program's main window: the document windows in an MDI area, the menus and
// toolbars built from one action table, the status bar with its progress bar, start-up (options,
// language, window state, recent files, command line, welcome screen) and shut-down (the close
// question of every document, then options, window state and recent files saved).
#pragma once

#include <QMainWindow>
#include <QTranslator>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window_language.h"
#include "app/program_options.h"
#include "app/ui_hosts.h"
#include "commands/component_owner.h"
#include "platform/base/swallowed.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;
class QUrl;

namespace quillamy {

class TEditorForm;
class TFontToolbar;
class TQtActionAdapter;
class TQtToolbarAdapter;
class TQtDialogRunner;
class TShellHost;
class TSpellChecker;
class TRVAddictSpell3;
class TRVThesaurus3;
class TRvHtmlImporter;
class TThesaurus;
class TSplashForm;
class TWelcomeForm;
class TrvCustomAction;
struct TActionDef;
struct TEdgeFailure;

// What the program is started with; the hosts and the welcome screen's run may be replaced
// (tests answer them without windows).
struct TMainFormSetup {
  // The program's folder (no trailing separator).
  std::string ExeDir;
  // The command-line arguments after the program name.
  std::vector<std::string> Arguments;
  // The shell's dialog runner (tests answer the shell's questions apart from the commands').
  // Null: the process-wide runner the commands use; when none is installed, the Qt dialogs and
  // message boxes, installed while the window lives.
  TRVDialogRunner* Dialogs = nullptr;
  // Null: the desktop's program starter.
  TShellHost* Shell = nullptr;
  // Shows the welcome screen and answers its result; empty: modally.
  std::function<int(TWelcomeForm&)> RunWelcome;
  // Where new documents go; empty: the user's documents folder.
  std::string DocumentsFolder;
};

class TMainForm : public QMainWindow, public TProgressHost {
 public:
  explicit TMainForm(TMainFormSetup Setup);
  ~TMainForm() override;

  TBVpdfoptions& Options() { return Options_; }
  TFileCommands& Files() { return *Files_; }
  const TMainWindowTexts& Texts() const { return Language_.Texts; }
  TRVDialogRunner& Dialogs() { return *Dialogs_; }
  TShellHost& Shell() { return *Shell_; }
  QMdiArea& Mdi() const { return *Mdi_; }

  // The table's action of that name (shell action or editor command); null when the command
  // is not registered.
  QAction* Action(const std::string& Name) const;
  // Every action of the table that exists, by name.
  const std::map<std::string, QAction*>& Actions() const { return Actions_; }
  QToolBar* Toolbar(const std::string& Name) const;
  // The editor command behind a table action, or null.
  TrvCustomAction* Command(const std::string& Name) const;
  QMenu* Menu(const std::string& Name) const;
  // The Font toolbar's boxes and colour drop-downs, with their pending values.
  TFontToolbar& FontBar() const { return *FontBar_; }
  // The toolbars as the customizer sees them (from the first show on).
  // Test seam: the tests work the window through its own controls.
  TQtToolbarAdapter* ToolbarLayouts() const { return ToolbarLayouts_.get(); }

  std::vector<TEditorForm*> EditorForms() const;
  TEditorForm* ActiveEditorForm() const;
  TEditorForm* FormOf(const TDocumentSession& Session) const;

  // The shell's commands.
  TEditorForm* NewActionExecute();
  void OpenActionExecute();
  // Opens FileName in a window (or activates the one holding it); a failure is shown and
  // answers null.
  TEditorForm* OpenProjectFile(const std::filesystem::path& FileName);
  [[nodiscard]] bool SaveActionExecute();
  [[nodiscard]] bool SaveAsActionExecute();
  void SaveHTMLActionExecute();
  void AboutActionExecute();
  void ShowHelp(int Topic);
  // The command line's project files; answers the arguments that could not be opened, each
  // with its reason.
  std::vector<std::string> ProcessCommandLine();
  // A drop of files on the window: the first, when it is a project file.
  void DropFiles(const std::vector<std::string>& Paths);
  // The welcome screen and its answer, once (the first show runs it from a zero timer).
  void FirstPaint();
  // The language of Options().Language, applied to the window and every document window.
  void ApplyOptionsToEditors();
  // The text converter's progress while a file is imported ("Importing..."); the insert-file
  // command's converter reports here.
  void rvocConverting(int Percent) { TFileCommands::ConvertingProgress(*this, Percent); }
  void rvocConverted() { TFileCommands::ConvertingEnded(*this); }
  // The close question of one document window: answers whether it may close.
  bool EditorCloseQuery(TEditorForm& Form);
  // The document window in front and active, the main window raised.
  void BringToFront(TEditorForm& Form);

  // Status-bar panels.
  // Test seam: the tests work the window through its own controls.
  QString StatusText() const;
  // Test seam: the tests work the window through its own controls.
  QString FileStatusText() const;
  // Test seam: the tests work the window through its own controls.
  QProgressBar& ProgressBar() const { return *Progress_; }
  // A shell action, an export, an import or a load is running.
  bool Busy() const { return Busy_ > 0 || ProgressShown_; }
  // Enables the shell's actions for the active window and the busy state.
  void UpdateShellActions();

  // TProgressHost. ShowProgress lets pending events other than user input run, so the status
  // bar repaints but nothing else starts meanwhile.
  void ShowStatus(const std::string& Text) override;
  void ShowProgress(const std::string& Text, int Min, int Max) override;
  void SetProgressPosition(int Position) override;
  void StepProgress() override;
  void HideProgress() override;
  void SetBusyCursor(bool Busy) override;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  friend class TEditorForm;
  void BuildActions();
  void BuildMenus();
  void BuildToolbars();
  void BuildStatusBar();
  void RestoreState();
  void SaveState();
  void ApplyTexts();
  // Qt's own texts (the file dialog, the message boxes' buttons) in the interface language.
  void ApplyQtTranslation();
  // Each menu title and item has a letter of its own in its menu: one whose text marks none,
  // or the letter of an entry above it (texts the language gives so, or made up of two), gets
  // the first letter, at a word's start if it can, that no other entry of its menu has (on
  // the menu bar, nor a command's Alt key).
  void GiveMenusTheirLetters();
  void FillReopenMenu(QMenu& Menu);
  void FillWindowMenu();
  void ArrangeIcons();
  void TileWindows(bool Horizontally);
  TEditorForm* CreateEditorForm(TDocumentSession& Session);
  void EditorFormDestroyed(TEditorForm& Form);
  // A failure caught where Qt called the program: undo groups closed, the message shown.
  void StepFailed(const TEdgeFailure& Failure);
  // An internal error a mandated handler kept from going on: shown once in a run.
  void ShowSwallowed(const std::string& Where, const std::string& Message);
  // The one way a fault of ours is shown, from a failed step or a handler that kept it: what
  // happened, what the user is to do, where (when known) and the error's own text.
  void ShowInternalError(const std::string& Where, const std::string& Message);
  void RunHandler(const TActionDef& Def);
  void StartLiveSpelling(TEditorForm& Form);
  // After a save: the status bar's file and the saved window's title.
  void DocumentSaved();
  // The status bar's file panel shows the file the commands name (StatusFileName).
  void ShowStatusFileName();

  TMainFormSetup Setup_;
  TBVpdfoptions Options_;
  TMainWindowLanguage Language_;
  std::unique_ptr<TQtDialogRunner> QtRunner_;
  std::unique_ptr<TShellHost> OwnShell_;
  TRVDialogRunner* Dialogs_ = nullptr;
  // The runner installed before the window's, given back when it goes.
  TRVDialogRunner* PreviousRunner_ = nullptr;
  TShellHost* Shell_ = nullptr;
  std::unique_ptr<TFileCommands> Files_;
  std::unique_ptr<class TSettingsCommands> Settings_;
  std::unique_ptr<TSpellChecker> SpellChecker_;
  std::unique_ptr<TThesaurus> ThesaurusData_;
  // The spell checker and thesaurus components the Spell Check and Thesaurus commands use.
  std::unique_ptr<TRVAddictSpell3> Spelling_;
  std::unique_ptr<TRVThesaurus3> Thesaurus_;
  // Reads the HTML that Paste and Insert File bring.
  std::unique_ptr<TRvHtmlImporter> HtmlImporter_;
  QMdiArea* Mdi_ = nullptr;
  TQtActionAdapter* Adapter_ = nullptr;
  // The editor commands, owned together so that partners find each other (the list gallery
  // hands its levels to the list switches; find and replace share one dialog).
  TRVComponentOwner CommandOwner_;
  std::vector<TrvCustomAction*> Commands_;
  std::map<std::string, QAction*> Actions_;
  std::unique_ptr<TFontToolbar> FontBar_;
  std::map<std::string, QToolBar*> Toolbars_;
  std::map<std::string, QMenu*> Menus_;
  QMenu* ReopenMenu_ = nullptr;
  QMenu* OpenDropDown_ = nullptr;
  QMenu* WindowMenu_ = nullptr;
  QMenu* ToolbarsMenu_ = nullptr;
  QMenu* ThemesMenu_ = nullptr;
  QAction* UseXPThemeItem_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QProgressBar* Progress_ = nullptr;
  class TElidedLabel* FileLabel_ = nullptr;
  bool FirstPaintPending_ = true;
  bool StateSaved_ = false;
  int Busy_ = 0;
  bool ProgressShown_ = false;
  bool SwallowedShown_ = false;
  // The hook for swallowed internal errors installed before the window's, given back when it goes.
  TSwallowedHook PreviousSwallowedHook_;
  std::vector<std::string> CommandLineFailures_;
  // What LoadOptions could not read, shown at the first paint.
  std::vector<std::string> OptionErrors_;
  std::unique_ptr<TQtToolbarAdapter> ToolbarLayouts_;
  // Installed in the application while it lives; none for English or a language Qt has no
  // catalogue of.
  std::unique_ptr<QTranslator> QtTranslation_;
};

}  // namespace quillamy
