#include "app/qt/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/document_session.h"
#include "app/html_export.h"
#include "app/language_file.h"
#include "app/pdf_export.h"
#include "app/qt/about_form.h"
#include "app/qt/action_table.h"
#include "app/qt/editor_form.h"
#include "app/qt/font_toolbar.h"
#include "app/qt/settings_dialog.h"
#include "app/qt/toolbar_adapter.h"
#include "app/qt/welcome_form.h"
#include "app/shell_utils.h"
#include "app/web_links.h"
#include "commands/action.h"
#include "commands/action_registry.h"
#include "commands/built_in_languages.h"
#include "commands/control_panel.h"
#include "commands/file_actions.h"
#include "commands/insert_actions.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/search_actions.h"
#include "commands/spell_actions.h"
#include "commands/spell_dialogs.h"
#include "commands/table_actions.h"
#include "editing/hunspell_checker.h"
#include "editing/mythes_thesaurus.h"
#include "editing/rv_editor.h"
#include "editing/rv_spell_components.h"
#include "import/html_importer.h"
#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/device_caps.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_host.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace fs = std::filesystem;

// The status bar's file panel: the path elided in the middle to the panel's width.
class TElidedLabel : public QLabel {
 public:
  explicit TElidedLabel(QWidget* Parent) : QLabel(Parent) { setMinimumWidth(1); }
  void SetFullText(const QString& Text) {
    Full_ = Text;
    setToolTip(Text);
    update();
  }
  const QString& FullText() const { return Full_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(Full_, Qt::ElideMiddle, contentsRect().width()));
  }

 private:
  QString Full_;
};

// The document area switches its windows on Ctrl+Tab, taking the key before any widget sees
// it; but a document's editor types a tab on Ctrl+Tab, in its text and in a table cell. The
// key goes on to the editor; Ctrl+Shift+Tab and the Window menu still switch windows.
class TDocumentArea : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
      const auto* Key = static_cast<QKeyEvent*>(Event);
      if (Key->key() == Qt::Key_Tab && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
          IsDocumentEditor(Object))
        return QAbstractScrollArea::eventFilter(Object, Event);
    }
    return QMdiArea::eventFilter(Object, Event);
  }

 private:
  bool IsDocumentEditor(QObject* Object) const {
    auto* Host = dynamic_cast<TQtWindowHost*>(Object);
    return Host && isAncestorOf(Host);
  }
};

namespace {

const std::string MainKey = std::string(ProgramRegistryKey) + "\\Main";
const std::string ToolbarsKey = std::string(ProgramRegistryKey) + "\\Toolbars";
const std::string MRUKey = std::string(ProgramRegistryKey) + "\\MRUFiles";

// A fault of ours is also written where a bug report can quote it, at once and from any thread.
void WriteInternalError(const std::string& Where, const std::string& Message) {
  if (Where.empty()) {
    std::fprintf(stderr, "quillamy: internal error: %s\n", Message.c_str());
  } else {
    std::fprintf(stderr, "quillamy: internal error (%s): %s\n", Where.c_str(), Message.c_str());
  }
}

// Counts a running export, import or load for as long as it lives.
struct TBusyScope {
  TMainForm& Form;
  int& Count;
  TBusyScope(TMainForm& F, int& C) : Form(F), Count(C) {
    ++Count;
    Form.UpdateShellActions();
  }
  // The progress display of an operation that failed half-way goes with it.
  ~TBusyScope() {
    if (--Count == 0) {
      Form.HideProgress();
    } else {
      Form.UpdateShellActions();
    }
  }
};

}  // namespace

TMainForm::TMainForm(TMainFormSetup Setup) : Setup_(std::move(Setup)) {
  setObjectName("MainForm");
  setWindowTitle("Quillamy");
  resize(700, 540);
  setAcceptDrops(true);

  // Construction: options, folders, language.
  // Options that could not be read keep their defaults; the user is told once the window shows.
  OptionErrors_ = Options_.LoadOptions();
  Options_.SetExeDir(Setup_.ExeDir);
  Options_.SetPdfSettingsFolder(GetMyDocumentsFolder());
  // One runner for the commands' dialogs and the shell's: the one installed, else the Qt
  // dialogs, installed while the window lives.
  PreviousRunner_ = GetDialogRunner();
  Dialogs_ = Setup_.Dialogs ? Setup_.Dialogs : PreviousRunner_;
  if (!Dialogs_) {
    QtRunner_ = std::make_unique<TQtDialogRunner>();
    Dialogs_ = QtRunner_.get();
    SetDialogRunner(Dialogs_);
  }
  if (!Setup_.Shell) OwnShell_ = std::make_unique<TSpawnShellHost>();
  Shell_ = Setup_.Shell ? Setup_.Shell : OwnShell_.get();
  // The PDF resolution of new documents is the engine's screen setting, not the monitor's, so
  // that a PDF saved here equals the publisher's.
  Files_ = std::make_unique<TFileCommands>(Options_, *Dialogs_, GetScreenResolution());
  if (!Setup_.DocumentsFolder.empty()) Files_->DocumentsFolder = Setup_.DocumentsFolder;
  Files_->OnStartLiveSpelling = [this](TDocumentSession& S) {
    if (TEditorForm* F = FormOf(S)) StartLiveSpelling(*F);
  };
  // An opened project loads into its window's editor: the window exists before the load.
  Files_->OnBeforeLoad = [this](TDocumentSession& S) {
    if (!FormOf(S)) CreateEditorForm(S)->Editor().Clear();
  };
  Files_->OnLoaded = [this](TDocumentSession& S) {
    if (TEditorForm* F = FormOf(S)) F->DocumentLoaded();
  };
  Files_->OnLoadFailed = [this](TDocumentSession& S) {
    if (TEditorForm* F = FormOf(S)) {
      F->ReleaseSession = false;
      // The document that was in front comes back before the failure is shown; the area alone
      // would bring forward the next one created.
      const auto History = Mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
      if (History.size() > 1 && History.last() == F->parentWidget())
        Mdi_->setActiveSubWindow(History[History.size() - 2]);
      delete F->parentWidget();
    }
  };
  Settings_ = std::make_unique<TSettingsCommands>(*this);
  // What escapes a step that Qt started is shown here, and the program goes on.
  SetEdgeFailureHandler([this](const TEdgeFailure& F) { StepFailed(F); });
  // What a mandated handler swallowed (on any thread) is written at once and shown once.
  PreviousSwallowedHook_ = SetSwallowedHook([this](const TSwallowed& S) {
    WriteInternalError(S.Where, S.Message);
    QMetaObject::invokeMethod(
        this, [this, S] { ShowSwallowed(S.Where, S.Message); }, Qt::QueuedConnection);
  });
  SpellChecker_ = THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  ThesaurusData_ = TMyThesThesaurus::Open("/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat");
  // The commands find the components in the shared settings; without the data they stay
  // disabled.
  if (SpellChecker_) {
    Spelling_ = std::make_unique<TRVAddictSpell3>();
    Spelling_->Checker = SpellChecker_.get();
    RVASettings().RVAddictSpell3 = Spelling_.get();
  }
  if (ThesaurusData_) {
    Thesaurus_ = std::make_unique<TRVThesaurus3>();
    Thesaurus_->Thesaurus = ThesaurusData_.get();
    RVASettings().RVAddictThesaurus3 = Thesaurus_.get();
  }
  HtmlImporter_ = std::make_unique<TRvHtmlImporter>();
  HtmlImporter_->DefaultFontName = "Times New Roman";
  HtmlImporter_->DefaultCFontName = "Courier New";
  RVASettings().RVHTMLImporter = HtmlImporter_.get();
  // The main window draws the grid of tables without borders solid, where it is shown.
  SetTableGridStyle(psSolid);

  Mdi_ = new TDocumentArea(this);
  Mdi_->setObjectName("MDIArea");
  setCentralWidget(Mdi_);
  connect(Mdi_, &QMdiArea::subWindowActivated, this, Guarded([this](QMdiSubWindow* W) {
            if (auto* F = W ? dynamic_cast<TEditorForm*>(W->widget()) : nullptr) {
              Files_->SetActive(&F->Session());
              // The file panel names the document in front however it came there (the close
              // question of quitting brings each one forward): a question that names no file is
              // answered for the name the person reads.
              Files_->StatusFileName = F->Session().ProjectFileName.string();
              ShowStatusFileName();
            }
            UpdateShellActions();
          }));

  Adapter_ = new TQtActionAdapter(this);
  // The editor commands act on the active document however their menu was opened.
  Adapter_->DefaultTarget = [this]() -> TControl* {
    TEditorForm* F = ActiveEditorForm();
    return F ? &F->Editor() : nullptr;
  };
  BuildActions();
  FontBar_ = std::make_unique<TFontToolbar>([this]() -> TCustomViruZoviEdit* {
    TEditorForm* F = ActiveEditorForm();
    return F ? &F->Editor() : nullptr;
  });
  for (QWidgetAction* A : FontBar_->Actions()) Actions_[QStringToUtf8(A->objectName())] = A;
  BuildMenus();
  BuildToolbars();
  // Menus whose commands are not registered yet stay out of the way (the recent files fill
  // theirs when it opens).
  for (auto& [Name, M] : Menus_)
    if (M != ReopenMenu_) M->menuAction()->setVisible(!M->isEmpty());
  BuildStatusBar();
  ApplyOptionsToEditors();
  UpdateShellActions();
}

TMainForm::~TMainForm() {
  SetEdgeFailureHandler(nullptr);
  SetSwallowedHook(std::move(PreviousSwallowedHook_));
  // The document windows go before the sessions and the commands they use, the toolkit
  // actions before their commands.
  for (QMdiSubWindow* W : Mdi_->subWindowList()) delete W;
  SaveState();
  delete Adapter_;
  Adapter_ = nullptr;
  if (QtRunner_ && GetDialogRunner() == QtRunner_.get()) SetDialogRunner(PreviousRunner_);
}

// ---------------------------------------------------------------------------------------------
// Building the window from the tables.

void TMainForm::BuildActions() {
  for (const TActionDef& D : MainActionTable()) {
    QAction* A = nullptr;
    if (D.ClassName) {
      // An editor command appears once its family registered it.
      std::unique_ptr<TrvCustomAction> Command = CreateActionByClassName(D.ClassName);
      if (!Command) continue;
      Command->Name = D.Name;
      Command->Category = EditorCommandCategory(D);
      Command->Owner = &CommandOwner_;
      SetSearchActionOwner(*Command, CommandOwner_);
      Command->Localize();
      A = Adapter_->Bind(*Command);
      Commands_.push_back(CommandOwner_.AddComponent(std::move(Command)));
    } else {
      A = new QAction(Utf8ToQString(D.Caption), this);
      A->setCheckable(D.Checkable);
      const TActionDef* Def = &D;
      connect(A, &QAction::triggered, this, Guarded([this, Def] { RunHandler(*Def); }));
    }
    A->setObjectName(D.Name);
    if (*D.Shortcut) A->setShortcut(QKeySequence(D.Shortcut, QKeySequence::PortableText));
    if (*D.Icon) A->setIcon(QIcon::fromTheme(D.Icon));
    // On the window, so that a command on no menu still gets its key.
    addAction(A);
    Actions_[D.Name] = A;
  }
  // The insert-file command's text converter reports its progress in the status bar.
  if (auto* InsertFile = dynamic_cast<TrvActionInsertFile*>(Command("rvActionInsertFile1"))) {
    InsertFile->OnConverting = [this](TRVOfficeConverter&, int Percent) { rvocConverting(Percent); };
    // Its end takes the display away: the RTF it made may be too small to report a load of
    // its own, and a display left up would keep the shell's commands waiting.
    InsertFile->OnConverted = [this](TRVOfficeConverter&) { rvocConverted(); };
    // Import starts where Open does, not in the folder the program was started from.
    InsertFile->InitialDir = Options_.InitialOpenDir;
  }
  // The words the person adds to the dictionary are kept in the settings folder, and the
  // checker knows them again at the next start.
  if (auto* Spell = dynamic_cast<TrvActionAddictSpell3*>(Command("rvActionAddictSpell31"))) {
    Spell->Options.CustomDictionary = SettingsFolder() / "custom.dic";
    if (SpellChecker_)
      for (const std::u16string& Word : ReadCustomDictionary(Spell->Options.CustomDictionary))
        SpellChecker_->AddWord(Word);
  }
  // Export starts where the document is kept.
  if (auto* Export = dynamic_cast<TrvActionExport*>(Command("rvActionExport1")))
    Export->OnGetInitialDir = [this](TCustomViruZoviEdit& E) -> std::string {
      for (TEditorForm* F : EditorForms())
        if (&F->Editor() == E.GetRootEditor()) return F->Session().ProjectFolder().string();
      return std::string();
    };
  // A new table fits the page its document is published on, however wide the window.
  if (auto* InsertTable = dynamic_cast<TrvActionInsertTable*>(Command("rvActionInsertTable1")))
    InsertTable->OnGetPrintableWidth = [this](TCustomViruZoviEdit& E) -> int32_t {
      for (TEditorForm* F : EditorForms())
        if (&F->Editor() == E.GetRootEditor()) return PrintableWidthOnScreen(F->Session(), GetScreenResolution());
      return 0;
    };
  Action("ViewStatusAction")->setChecked(true);
}

void TMainForm::BuildMenus() {
  for (const TMenuDef& M : MainMenuTable()) {
    QMenu* Top = menuBar()->addMenu(Utf8ToQString(M.Caption));
    Top->setObjectName(M.Name);
    Menus_[M.Name] = Top;
    std::vector<QMenu*> Stack{Top};
    for (const char* Item : M.Items) {
      const std::string I = Item;
      QMenu* Current = Stack.back();
      if (I == "-") {
        Current->addSeparator();
      } else if (I == ")") {
        Stack.pop_back();
      } else if (I[0] == '+') {
        QMenu* Sub = Current->addMenu(Utf8ToQString(I.substr(1)));
        Sub->setObjectName(Utf8ToQString(I.substr(1)));
        Menus_[I.substr(1)] = Sub;
        Stack.push_back(Sub);
      } else if (I == "*Reopen") {
        ReopenMenu_ = Current->addMenu("Reopen");
        ReopenMenu_->setObjectName("mReopen");
        connect(ReopenMenu_, &QMenu::aboutToShow, this, Guarded([this] { FillReopenMenu(*ReopenMenu_); }));
      } else if (I == "*Toolbars") {
        ToolbarsMenu_ = Current->addMenu("Toolbars");
        ToolbarsMenu_->setObjectName("mToolbars");
      } else if (I == "*Themes") {
        ThemesMenu_ = Current->addMenu("Themes");
        ThemesMenu_->setObjectName("mThemes");
        UseXPThemeItem_ = ThemesMenu_->addAction("Use XP style");
        UseXPThemeItem_->setObjectName("UseXPThemeItem");
        UseXPThemeItem_->setCheckable(true);
        connect(UseXPThemeItem_, &QAction::triggered, this,
                Guarded([this](bool Checked) { Files_->UseXPThemeItemClick(Checked); }));
      } else if (I == "*Windows") {
        WindowMenu_ = Top;
        connect(Top, &QMenu::aboutToShow, this, Guarded([this] { FillWindowMenu(); }));
      } else if (QAction* A = Action(I)) {
        Current->addAction(A);
      }
    }
  }
  Menus_["mReopen"] = ReopenMenu_;
  Menus_["mToolbars"] = ToolbarsMenu_;
  Menus_["mThemes"] = ThemesMenu_;
  UseXPThemeItem_->setEnabled(IsWinXPOrLater());
  UseXPThemeItem_->setChecked(Options_.UseXPStyle);
}

void TMainForm::BuildToolbars() {
  int Row = 0;
  for (const TToolbarDef& T : MainToolbarTable()) {
    // A toolbar of the next row starts a new line of the top dock.
    if (T.Row != Row) addToolBarBreak();
    Row = T.Row;
    auto* Bar = new QToolBar(Utf8ToQString(T.Caption), this);
    Bar->setObjectName(T.Name);
    addToolBar(Qt::TopToolBarArea, Bar);
    for (const char* Item : T.Items) {
      std::string I = Item;
      const bool Hidden = I[0] == '!';
      if (Hidden) I = I.substr(1);
      if (I == "-") {
        QAction* Sep = Bar->addSeparator();
        Sep->setVisible(!Hidden);
        continue;
      }
      QAction* A = Action(I);
      if (!A) continue;
      if (Hidden) {
        // A hidden item keeps its place, without hiding the action on the menus.
        continue;
      }
      Bar->addAction(A);
      // Items are named toolbar + action, without "_" (the layout store splits at the last "_").
      // The Font toolbar's boxes keep their design names.
      if (QWidget* W = Bar->widgetForAction(A); W && !qobject_cast<QWidgetAction*>(A))
        W->setObjectName(Utf8ToQString(std::string(T.Name) + I));
      if (I == "rvActionFontUnderline1") {
        // Underline drops down the other lines through the text.
        if (auto* B = qobject_cast<QToolButton*>(Bar->widgetForAction(A))) {
          auto* Lines = new QMenu(B);
          Lines->setObjectName("UnderlineDropDown");
          for (const char* Item : {"rvActionFontStrikeout1", "rvActionFontOverline1"})
            if (QAction* Line = Action(Item)) Lines->addAction(Line);
          B->setMenu(Lines);
          B->setPopupMode(QToolButton::MenuButtonPopup);
        }
      }
      if (I == "OpenAction") {
        if (auto* B = qobject_cast<QToolButton*>(Bar->widgetForAction(A))) {
          OpenDropDown_ = new QMenu(B);
          connect(OpenDropDown_, &QMenu::aboutToShow, this, Guarded([this] { FillReopenMenu(*OpenDropDown_); }));
          B->setMenu(OpenDropDown_);
          B->setPopupMode(QToolButton::MenuButtonPopup);
        }
      }
    }
    Bar->setVisible(T.Visible);
    Toolbars_[T.Name] = Bar;
    QAction* Toggle = Bar->toggleViewAction();
    Toggle->setObjectName(Utf8ToQString(std::string(T.Name) + "Toggle"));
    ToolbarsMenu_->addAction(Toggle);
  }
}

void TMainForm::BuildStatusBar() {
  QStatusBar* Bar = statusBar();
  Bar->setObjectName("StatusBar");
  StatusLabel_ = new QLabel(Bar);
  StatusLabel_->setObjectName("StatusPanel0");
  StatusLabel_->setFixedWidth(100);
  Bar->addWidget(StatusLabel_);
  auto* Panel1 = new QWidget(Bar);
  Panel1->setFixedWidth(150);
  Progress_ = new QProgressBar(Panel1);
  Progress_->setObjectName("ProgressBar");
  Progress_->setGeometry(0, 0, 150, 18);
  Progress_->setTextVisible(true);
  Progress_->hide();
  Bar->addWidget(Panel1);
  FileLabel_ = new TElidedLabel(Bar);
  FileLabel_->setObjectName("StatusPanel2");
  Bar->addWidget(FileLabel_, 1);
  Bar->setContextMenuPolicy(Qt::ActionsContextMenu);
  Bar->addAction(Action("ViewStatusAction"));
}

QAction* TMainForm::Action(const std::string& Name) const {
  auto It = Actions_.find(Name);
  return It == Actions_.end() ? nullptr : It->second;
}

TrvCustomAction* TMainForm::Command(const std::string& Name) const {
  for (const auto& C : Commands_)
    if (C->Name == Name) return C;
  return nullptr;
}

QToolBar* TMainForm::Toolbar(const std::string& Name) const {
  auto It = Toolbars_.find(Name);
  return It == Toolbars_.end() ? nullptr : It->second;
}

QMenu* TMainForm::Menu(const std::string& Name) const {
  auto It = Menus_.find(Name);
  return It == Menus_.end() ? nullptr : It->second;
}

// ---------------------------------------------------------------------------------------------
// Language.

void TMainForm::ApplyOptionsToEditors() {
  Language_.OnLocalizeFormActions = [this] {
    LocalizeFormActions(CommandOwner_);
    Adapter_->RefreshTexts();
  };
  Language_.OnLocalizeEditorForms = [this] {
    for (TEditorForm* F : EditorForms()) LocalizeEditorForm(*F);
  };
  try {
    Language_.ApplyLanguage(Options_);
  } catch (const std::exception&) {
    // A language that cannot be applied keeps the texts as they are.
    ReportSwallowed(std::current_exception(), "apply the language");
  }
  ApplyQtTranslation();
  ApplyTexts();
  const auto Forms = EditorForms();
  for (auto It = Forms.rbegin(); It != Forms.rend(); ++It) {
    if (Options_.LiveSpell) {
      StartLiveSpelling(**It);
    } else {
      (*It)->Editor().StopLiveSpelling();
    }
  }
}

void TMainForm::ApplyQtTranslation() {
  // The catalogue's name is the language's own catalogue's ("de.po": qtbase_de); the old one
  // leaves the application as it goes.
  QtTranslation_.reset();
  const std::string Current = CurrentLanguageName();
  std::string Code;
  for (int I = 0; I < BuiltInLanguageCount; ++I)
    if (const TBuiltInLanguage& L = BuiltInLanguages()[I]; Current == L.Name)
      Code = fs::path(L.Catalogue).stem().string();
  if (Code.empty()) return;
  auto Translation = std::make_unique<QTranslator>();
  if (!Translation->load(QStringLiteral("qtbase_") + Utf8ToQString(Code),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(Translation.get());
  QtTranslation_ = std::move(Translation);
}

void TMainForm::ApplyTexts() {
  const TMainWindowTexts& T = Language_.Texts;
  setLayoutDirection(LanguageIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  const auto SetText = [](QMenu* M, const std::string& Text) {
    if (M && !Text.empty()) M->setTitle(Utf8ToQString(Text));
  };
  SetText(Menu("mFile"), T.FileMenu);
  SetText(Menu("mEdit"), T.EditMenu);
  SetText(Menu("mView"), T.ViewMenu);
  SetText(Menu("mInsert"), T.InsertMenu);
  SetText(Menu("mFormat"), T.FormatMenu);
  SetText(Menu("mTable"), T.TableMenu);
  SetText(Menu("mOptions"), T.OptionsMenu);
  SetText(Menu("mWindow"), T.WindowMenu);
  SetText(Menu("mHelp"), T.HelpMenu);
  SetText(Menu("mLineSpacing"), T.LineSpacingMenu);
  SetText(Menu("mTableAdd"), T.TableAddMenu);
  SetText(Menu("mTableDelete"), T.TableDeleteMenu);
  SetText(Menu("mTableSelect"), T.TableSelectMenu);
  SetText(ToolbarsMenu_, T.ToolbarsMenu);
  SetText(ThemesMenu_, T.ThemesMenu);
  if (!T.UseXPThemeItem.empty()) UseXPThemeItem_->setText(Utf8ToQString(T.UseXPThemeItem));
  FontBar_->ApplyTexts(T);
  const std::pair<const char*, const std::string*> Toolbars[] = {
      {"tbFile", &T.FileToolbar},      {"tbEdit", &T.EditToolbar},     {"tbInsert", &T.InsertToolbar},
      {"tbFont", &T.FontToolbar},      {"tbFormat", &T.FormatToolbar}, {"tbTable", &T.TableToolbar},
      {"tbService", &T.ServiceToolbar}};
  const std::pair<const char*, const std::string*> Toggles[] = {
      {"tbFile", &T.FileToggle},      {"tbEdit", &T.EditToggle},     {"tbInsert", &T.InsertToggle},
      {"tbFont", &T.FontToggle},      {"tbFormat", &T.FormatToggle}, {"tbTable", &T.TableToggle},
      {"tbService", &T.ServiceToggle}};
  for (const auto& [Name, Text] : Toolbars)
    if (!Text->empty()) Toolbar(Name)->setWindowTitle(Utf8ToQString(*Text));
  for (const auto& [Name, Text] : Toggles)
    if (!Text->empty()) Toolbar(Name)->toggleViewAction()->setText(Utf8ToQString(*Text));
  const std::pair<const char*, const TActionTexts*> Shell[] = {{"ExitAction", &T.ExitAction},
                                                               {"CustomizeAction", &T.CustomizeAction},
                                                               {"ProgramSettingsAction", &T.ProgramSettingsAction},
                                                               {"NewAction", &T.NewAction},
                                                               {"OpenAction", &T.OpenAction},
                                                               {"SaveAction", &T.SaveAction},
                                                               {"SavePDFAction", &T.SavePDFAction},
                                                               {"SaveHTMLAction", &T.SaveHTMLAction},
                                                               {"SaveAsAction", &T.SaveAsAction}};
  for (const auto& [Name, Texts] : Shell) {
    if (!Texts->Caption.empty()) Action(Name)->setText(Utf8ToQString(Texts->Caption));
    if (!Texts->Hint.empty()) Action(Name)->setToolTip(Utf8ToQString(Texts->Hint));
  }
  const std::pair<const char*, const std::string*> Help[] = {
      {"ContentsAction", &T.ContentsAction},  {"FirstStepAction", &T.FirstStepAction},  {"WWWAction", &T.WWWAction},
      {"EMailAction", &T.EMailAction},        {"SupportAction", &T.SupportAction},      {"AboutAction", &T.AboutAction},
      {"ViewStatusAction", &T.StatusBarItem}, {"OptionsMainAction", &T.MainOptionsItem}};
  for (const auto& [Name, Text] : Help)
    if (!Text->empty()) Action(Name)->setText(Utf8ToQString(*Text));
  if (QAction* InsertFile = Action("rvActionInsertFile1"); InsertFile && !T.InsertFileAction.empty())
    InsertFile->setText(Utf8ToQString(T.InsertFileAction));
  GiveMenusTheirLetters();
}

void TMainForm::GiveMenusTheirLetters() {
  // The position of the letter a text marks with "&" ("&&" is a literal ampersand); -1: none.
  const auto MarkOf = [](const QString& Text) -> qsizetype {
    for (qsizetype I = 0; I + 1 < Text.size(); ++I) {
      if (Text[I] != u'&') continue;
      if (Text[I + 1] != u'&') return I;
      ++I;
    }
    return -1;
  };
  const auto GiveLetters = [&](const QList<QAction*>& Entries, QString Taken) {
    // The first entry with a letter keeps it; later ones with the same letter and those
    // without one get one of their own.
    std::vector<QAction*> Needing;
    for (QAction* A : Entries) {
      if (A->isSeparator() || A->text().isEmpty()) continue;
      const QString Text = A->text();
      const qsizetype Mark = MarkOf(Text);
      if (Mark >= 0 && !Taken.contains(Text[Mark + 1].toUpper()))
        Taken += Text[Mark + 1].toUpper();
      else
        Needing.push_back(A);
    }
    for (QAction* A : Needing) {
      QString Text = A->text();
      if (const qsizetype Mark = MarkOf(Text); Mark >= 0) Text.remove(Mark, 1);
      const auto Free = [&](qsizetype I) {
        if (!Text[I].isLetterOrNumber() || Taken.contains(Text[I].toUpper())) return false;
        // Not the second character of a literal "&&".
        return I == 0 || Text[I - 1] != u'&';
      };
      qsizetype At = -1;
      for (qsizetype I = 0; I < Text.size() && At < 0; ++I)
        if (Free(I) && (I == 0 || !Text[I - 1].isLetterOrNumber())) At = I;
      for (qsizetype I = 0; I < Text.size() && At < 0; ++I)
        if (Free(I)) At = I;
      if (At < 0) continue;
      Taken += Text[At].toUpper();
      Text.insert(At, u'&');
      A->setText(Text);
    }
  };
  // A letter of the menu bar is pressed with Alt: not one that a command's Alt key has.
  QString AltKeys;
  for (const auto& [Name, A] : Actions_)
    for (const QKeySequence& K : A->shortcuts())
      if (K.count() == 1 && K[0].keyboardModifiers() == Qt::AltModifier && K[0].key() < 128 &&
          QChar(K[0].key()).isLetterOrNumber())
        AltKeys += QChar(K[0].key()).toUpper();
  GiveLetters(menuBar()->actions(), AltKeys);
  for (const auto& [Name, M] : Menus_) GiveLetters(M->actions(), QString());
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down.

void TMainForm::RestoreState() {
  // Each group stops at its first failure without a message, as at every start-up step.
  try {
    TRegistry R;
    if (R.OpenKeyReadOnly(MainKey)) {
      if (R.ValueExists("Geometry")) restoreGeometry(QByteArray::fromStdString(R.ReadBinaryData("Geometry")));
      if (R.ValueExists("StatusBar")) {
        const bool Shown = R.ReadBool("StatusBar");
        Action("ViewStatusAction")->setChecked(Shown);
        statusBar()->setVisible(Shown);
      }
    }
    R.CloseKey();
    if (R.OpenKeyReadOnly(ToolbarsKey) && R.ValueExists("State"))
      restoreState(QByteArray::fromStdString(R.ReadBinaryData("State")));
    R.CloseKey();
    if (R.OpenKeyReadOnly(MRUKey)) {
      std::vector<std::string> Names;
      for (int I = 1; I <= static_cast<int>(TMRUList::Capacity); ++I) {
        const std::string Value = "MRU" + std::to_string(I);
        if (!R.ValueExists(Value)) continue;
        const std::string Name = R.ReadString(Value);
        if (!Name.empty()) Names.push_back(Name);
      }
      // The list adds at the head: the oldest first.
      for (auto It = Names.rbegin(); It != Names.rend(); ++It) Files_->MRUList.Add(*It);
    }
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "restore the window state");
  }
}

void TMainForm::SaveState() {
  if (StateSaved_) return;
  StateSaved_ = true;
  try {
    Options_.SaveOptions();
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "save the options");
  }
  try {
    TRegistry R;
    if (R.OpenKey(MainKey, true)) {
      R.WriteBinaryData("Geometry", saveGeometry().toStdString());
      R.WriteBool("StatusBar", Action("ViewStatusAction")->isChecked());
    }
    R.CloseKey();
    if (R.OpenKey(ToolbarsKey, true)) R.WriteBinaryData("State", saveState().toStdString());
    R.CloseKey();
    if (R.OpenKey(MRUKey, true)) {
      const auto& Items = Files_->MRUList.Items();
      for (size_t I = 0; I < TMRUList::Capacity; ++I) {
        const std::string Value = "MRU" + std::to_string(I + 1);
        if (I < Items.size()) {
          R.WriteString(Value, Items[I]);
        } else {
          R.DeleteValue(Value);
        }
      }
    }
    R.CloseKey();
    R.Flush();
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "save the window state");
  }
  if (ToolbarLayouts_) ToolbarLayouts_->SaveTheme();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (!FirstPaintPending_) return;
  // The user's toolbar layouts and theme first, then where the toolbars stand.
  ToolbarLayouts_ = std::make_unique<TQtToolbarAdapter>(
      *this, std::vector<std::string>{"tbFile", "tbEdit", "tbInsert", "tbFont", "tbFormat", "tbService", "tbTable"},
      Action("ViewStatusAction"), ProgramRegistryKey);
  ToolbarLayouts_->RestoreLayouts();
  // The theme switcher's items are there now.
  GiveMenusTheirLetters();
  RestoreState();
  CommandLineFailures_ = ProcessCommandLine();
  // Once the window is up and painted: the welcome screen (also offscreen, where nothing paints).
  QTimer::singleShot(0, this, Guarded([this] { FirstPaint(); }));
}

std::vector<std::string> TMainForm::ProcessCommandLine() {
  std::vector<std::string> Failed;
  for (const std::string& Argument : Setup_.Arguments) {
    if (AsciiLower(fs::path(Argument).extension().string()) != ".qlp") continue;
    const std::string Exe = Options_.ExeDir;
    std::error_code Ec;
    std::string Found;
    for (const std::string& Candidate : {Argument, Exe + "/" + Argument, Exe + Argument}) {
      if (fs::exists(Candidate, Ec)) {
        Found = Candidate;
        break;
      }
    }
    if (Found.empty()) {
      Failed.push_back(Argument + ": the file does not exist");
      continue;
    }
    // Every argument is tried; those that fail are named together once the window shows.
    try {
      TBusyScope Busy(*this, Busy_);
      Files_->OpenProjectFile(Found);
      if (TEditorForm* F = FormOf(*Files_->Active()))
        Mdi_->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(F->parentWidget()));
    } catch (const std::exception& E) {
      Failed.push_back(Found + ": " + E.what());
    }
  }
  if (Files_->Active()) ShowStatusFileName();
  UpdateShellActions();
  return Failed;
}

void TMainForm::FirstPaint() {
  if (!FirstPaintPending_) return;
  FirstPaintPending_ = false;
  if (!CommandLineFailures_.empty()) {
    std::string Text = "These files could not be opened:";
    for (const std::string& F : CommandLineFailures_) Text += "\n" + F;
    CommandLineFailures_.clear();
    Dialogs_->MessageBox(Utf8ToUtf16(Text), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
  }
  if (!OptionErrors_.empty()) {
    std::string Text = "These program settings could not be read and have their default values:";
    for (const std::string& E : OptionErrors_) Text += "\n" + E;
    OptionErrors_.clear();
    Dialogs_->MessageBox(Utf8ToUtf16(Text), Utf8ToUtf16(ApplicationTitle), mtWarning, mbOK);
  }
  if (!Options_.ShowWelcomeScreen || !Mdi_->subWindowList().empty()) return;
  TWelcomeForm Welcome(Options_, this);
  Welcome.ShowWelcome().setChecked(Options_.ShowWelcomeScreen);
  // With no recent file there is no last used document to open: the button says so by being off.
  Welcome.Button(TWelcomeForm::wrLastUsed).setEnabled(!Files_->MRUList.Items().empty());
  const int Result = Setup_.RunWelcome ? Setup_.RunWelcome(Welcome) : Welcome.exec();
  // The box's state is not stored when its action failed.
  const bool Done = RunGuarded([&] {
    switch (Result) {
      case TWelcomeForm::wrNew:
        NewActionExecute();
        break;
      case TWelcomeForm::wrClose:
        if (Options_.BlankOnStart) NewActionExecute();
        break;
      case TWelcomeForm::wrOpen:
        OpenActionExecute();
        break;
      case TWelcomeForm::wrLastUsed:
        if (!Files_->MRUList.Items().empty()) OpenProjectFile(Files_->MRUList.Items().front());
        break;
      case TWelcomeForm::wrTutor:
        ShowHelp(40);
        if (Options_.BlankOnStart) NewActionExecute();
        break;
      case TWelcomeForm::wrImport: {
        // On the new document's editor itself: at start-up the window may not have the
        // keyboard yet, and the command would find no editor to work on.
        TEditorForm* Form = NewActionExecute();
        if (TrvCustomAction* Import = Command("rvActionInsertFile1")) Import->Execute(&Form->Editor());
        break;
      }
      default:
        break;
    }
  });
  if (!Done) return;
  Options_.ShowWelcomeScreen = Welcome.ShowWelcome().isChecked();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  // Every document window is asked first; one that refuses keeps the program running with
  // all its windows.
  const auto Forms = EditorForms();
  for (TEditorForm* F : Forms) {
    if (!F->SkipCloseQuery && !EditorCloseQuery(*F)) {
      Event->ignore();
      return;
    }
  }
  for (TEditorForm* F : Forms) F->SkipCloseQuery = true;
  Mdi_->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SaveState();
  Event->accept();
}

// ---------------------------------------------------------------------------------------------
// Document windows.

TEditorForm* TMainForm::CreateEditorForm(TDocumentSession& Session) {
  auto* Form = new TEditorForm(*this, Session);
  QMdiSubWindow* Sub = Mdi_->addSubWindow(Form);
  Sub->setAttribute(Qt::WA_DeleteOnClose);
  Sub->setWindowIcon(QIcon::fromTheme("x-office-document"));
  Sub->showMaximized();
  Mdi_->setActiveSubWindow(Sub);
  Form->Host().setFocus();
  FontBar_->BindEditor(Form->Editor());
  return Form;
}

void TMainForm::EditorFormDestroyed(TEditorForm& Form) {
  TDocumentSession& S = Form.Session();
  if (Form.ReleaseSession) {
    const auto& All = Files_->Sessions();
    if (std::any_of(All.begin(), All.end(), [&](const auto& P) { return P.get() == &S; })) Files_->CloseSession(S);
  }
  // The active window's session, once Qt activated the next one.
  QTimer::singleShot(0, this, Guarded([this] { UpdateShellActions(); }));
}

std::vector<TEditorForm*> TMainForm::EditorForms() const {
  std::vector<TEditorForm*> Forms;
  for (QMdiSubWindow* W : Mdi_->subWindowList(QMdiArea::CreationOrder))
    if (auto* F = dynamic_cast<TEditorForm*>(W->widget())) Forms.push_back(F);
  return Forms;
}

TEditorForm* TMainForm::ActiveEditorForm() const {
  QMdiSubWindow* W = Mdi_->activeSubWindow();
  if (!W) W = Mdi_->currentSubWindow();
  return W ? dynamic_cast<TEditorForm*>(W->widget()) : nullptr;
}

void TMainForm::BringToFront(TEditorForm& Form) {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (auto* Sub = qobject_cast<QMdiSubWindow*>(Form.parentWidget())) {
    Mdi_->setActiveSubWindow(Sub);
    Sub->raise();
  }
  Form.Host().setFocus();
}

TEditorForm* TMainForm::FormOf(const TDocumentSession& Session) const {
  for (TEditorForm* F : EditorForms())
    if (&F->Session() == &Session) return F;
  return nullptr;
}

void TMainForm::StartLiveSpelling(TEditorForm& Form) {
  if (!SpellChecker_) return;
  TViruZoviEdit& E = Form.Editor();
  TSpellChecker* Checker = SpellChecker_.get();
  E.OnSpellingCheck = [Checker](TCustomViruZovi*, const std::u16string& Word, int32_t, bool& Misspelled) {
    Misspelled = !Checker->IsWordCorrect(Word);
  };
  // Called in the worker thread: the marks are made in this one.
  QPointer<TEditorForm> Target(&Form);
  E.OnLiveSpellingPending = [Target] {
    QMetaObject::invokeMethod(
        qApp,
        [Target] {
          if (Target) RunGuarded([&] { Target->Editor().ProcessLiveSpelling(); });
        },
        Qt::QueuedConnection);
  };
  E.StartLiveSpelling();
}

bool TMainForm::EditorCloseQuery(TEditorForm& Form) {
  if (!Form.HasChanges()) return true;
  // The question names no document: the one it is about comes to the front first, so that the
  // answer is given for the document on screen (at shut-down another one may be in front).
  BringToFront(Form);
  switch (Dialogs_->MessageBox(Utf8ToUtf16(Language_.Texts.MsgFileChanged), Utf8ToUtf16(ApplicationTitle),
                               mtConfirmation, mbYesNoCancel)) {
    case mrYes: {
      TDocumentSession* Before = Files_->Active();
      Files_->SetActive(&Form.Session());
      bool Saved = false;
      RunGuarded([&] { Saved = Files_->SaveActionExecute(); });
      if (Before != &Form.Session()) Files_->SetActive(Before);
      if (Saved) {
        ShowStatusFileName();
        // A new document whose default file exists was saved through Save As: its window takes
        // the new file's name, as after any Save As (the program may go on after a later Cancel).
        Form.UpdateCaption();
      }
      return Saved;
    }
    case mrNo:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The shell's commands.

void TMainForm::RunHandler(const TActionDef& Def) {
  switch (Def.Command) {
    case scNew:
      NewActionExecute();
      break;
    case scOpen:
      OpenActionExecute();
      break;
    // The menu asks nothing after a save: a failure has been shown, a cancel needs nothing.
    case scSave:
      (void)SaveActionExecute();
      break;
    case scSaveAs:
      (void)SaveAsActionExecute();
      break;
    case scSaveHTML:
      SaveHTMLActionExecute();
      break;
    case scSavePDF:
      Settings_->SavePDFActionExecute();
      break;
    case scProgramSettings:
      Settings_->Execute(TSettingsForm::spAll);
      break;
    case scOptionsMain:
      Settings_->Execute(TSettingsForm::spMain);
      break;
    case scOptionsHTML:
      Settings_->Execute(TSettingsForm::spHTML);
      break;
    case scOptionsPDF:
      Settings_->Execute(TSettingsForm::spPDF);
      break;
    case scCustomize:
      ToolbarLayouts_->CustomizeActionExecute(LanguageFilePath(Options_));
      break;
    case scExit:
      close();
      break;
    case scViewStatus:
      statusBar()->setVisible(Action("ViewStatusAction")->isChecked());
      break;
    case scContents:
      ShowHelp(10);
      break;
    case scFirstStep:
      ShowHelp(40);
      break;
    case scAbout:
      AboutActionExecute();
      break;
    case scWWW:
      ShellOpenLink(*Shell_, WebLinks.ProductPage);
      break;
    case scSupport:
      ShellOpenLink(*Shell_, WebLinks.SupportPage);
      break;
    case scEMail:
      ShellOpenLink(*Shell_, WebLinks.SupportMail);
      break;
    case scWindowClose:
      if (QMdiSubWindow* W = Mdi_->activeSubWindow()) W->close();
      break;
    case scWindowCascade:
      Mdi_->cascadeSubWindows();
      break;
    case scWindowTileHorizontal:
      TileWindows(true);
      break;
    case scWindowTileVertical:
      TileWindows(false);
      break;
    case scWindowMinimizeAll:
      for (QMdiSubWindow* W : Mdi_->subWindowList()) W->showMinimized();
      break;
    case scWindowArrange:
      ArrangeIcons();
      break;
    default:
      break;
  }
}

void TMainForm::StepFailed(const TEdgeFailure& Failure) {
  // The document stays as the failed step left it, savable: the next action records a step of
  // its own, and a progress display the step started does not keep the shell's commands off.
  for (TEditorForm* F : EditorForms()) F->Editor().CloseUndoGroups();
  if (ProgressShown_) HideProgress();
  if (Failure.Kind == fkInternal) {
    WriteInternalError(std::string(), Failure.Message);
    ShowInternalError(std::string(), Failure.Message);
    return;
  }
  // The input's or the system's fault, or a refusal: its message says what and why.
  Dialogs_->MessageBox(Utf8ToUtf16(Failure.Message), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
}

void TMainForm::ShowSwallowed(const std::string& Where, const std::string& Message) {
  if (SwallowedShown_) return;
  SwallowedShown_ = true;
  ShowInternalError(Where, Message);
}

void TMainForm::ShowInternalError(const std::string& Where, const std::string& Message) {
  const TMainWindowTexts& T = Language_.Texts;
  const std::string Text = T.MsgProgramFailed + "\n" + T.MsgProgramFailedAdvice + "\n\n" +
                           (Where.empty() ? Message : Where + ": " + Message);
  Dialogs_->MessageBox(Utf8ToUtf16(Text), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
}

TEditorForm* TMainForm::NewActionExecute() {
  TDocumentSession& S = Files_->NewActionExecute();
  TEditorForm* Form = CreateEditorForm(S);
  // Closing the new document unchanged asks nothing.
  Form->MarkSaved();
  Files_->SetActive(&S);
  if (Options_.LiveSpell) StartLiveSpelling(*Form);
  ShowStatusFileName();
  UpdateShellActions();
  return Form;
}

void TMainForm::OpenActionExecute() {
  const auto File = OpenFileDialog(*Dialogs_, u"Quillamy projects (*.qlp)|*.qlp", ".qlp", Options_.InitialOpenDir);
  if (File) OpenProjectFile(*File);
}

TEditorForm* TMainForm::OpenProjectFile(const fs::path& FileName) {
  TEditorForm* Form = nullptr;
  RunGuarded([&] {
    TBusyScope Busy(*this, Busy_);
    Form = FormOf(Files_->OpenProjectFile(FileName));
  });
  if (Form) Mdi_->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(Form->parentWidget()));
  if (Form) ShowStatusFileName();
  UpdateShellActions();
  return Form;
}

bool TMainForm::SaveActionExecute() {
  bool Saved = false;
  RunGuarded([&] { Saved = Files_->SaveActionExecute(); });
  if (Saved) DocumentSaved();
  return Saved;
}

bool TMainForm::SaveAsActionExecute() {
  bool Saved = false;
  RunGuarded([&] { Saved = Files_->SaveAsActionExecute(); });
  if (Saved) DocumentSaved();
  return Saved;
}

void TMainForm::ShowStatusFileName() { FileLabel_->SetFullText(Utf8ToQString(Files_->StatusFileName)); }

void TMainForm::DocumentSaved() {
  ShowStatusFileName();
  // Save as (also the one Save goes through) names the window after the new file; the Window
  // menu lists the windows by their titles.
  if (TEditorForm* F = Files_->Active() ? FormOf(*Files_->Active()) : nullptr) F->UpdateCaption();
}

void TMainForm::SaveHTMLActionExecute() {
  TDocumentSession* S = Files_->Active();
  if (!S) return;
  RunGuarded([&] {
    TBusyScope Busy(*this, Busy_);
    THTMLExportDriver Driver(Options_, Shell_);
    // The export shows its own failure; the menu asks nothing after it.
    (void)Driver.SaveHTMLActionExecute(*S, *Dialogs_);
  });
}

void TMainForm::AboutActionExecute() {
  TSplashForm About(fs::path(Options_.ExeDir) / "quillamy", Shell_, this);
  About.exec();
}

void TMainForm::ShowHelp(int Topic) {
  // An opener that finds nothing to show the page with says so only by its exit status, once
  // it has ended: the message comes to this thread then.
  const QPointer<TMainForm> Self(this);
  const std::string Message = HelpFileError(Options_.HelpFile);
  RunGuarded([&] {
    ShowHelpTopic(*Shell_, Options_.HelpFile, Topic, [Self, Message] {
      QMetaObject::invokeMethod(
          qApp,
          [Self, Message] {
            if (Self)
              RunGuarded([&] {
                Self->Dialogs_->MessageBox(Utf8ToUtf16(Message), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
              });
          },
          Qt::QueuedConnection);
    });
  });
}

void TMainForm::DropFiles(const std::vector<std::string>& Paths) {
  // The first file only, and only a project; the whole path, however long.
  if (Paths.empty() || AsciiLower(fs::path(Paths.front()).extension().string()) != ".qlp") return;
  OpenProjectFile(Paths.front());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
  std::vector<std::string> Paths;
  for (const QUrl& U : Event->mimeData()->urls())
    if (U.isLocalFile()) Paths.push_back(QStringToUtf8(U.toLocalFile()));
  Event->acceptProposedAction();
  DropFiles(Paths);
}

void TMainForm::FillReopenMenu(QMenu& Menu) {
  Menu.clear();
  for (const std::string& Name : Files_->MRUList.Items()) {
    QAction* A = Menu.addAction(Utf8ToQString(Name));
    A->setEnabled(!Busy());
    connect(A, &QAction::triggered, this, Guarded([this, Name] { OpenProjectFile(Name); }));
  }
}

void TMainForm::FillWindowMenu() {
  // The list of open windows after the last separator, made afresh each time.
  QList<QAction*> Items = WindowMenu_->actions();
  int LastSeparator = -1;
  for (int I = 0; I < Items.size(); ++I)
    if (Items[I]->isSeparator()) LastSeparator = I;
  for (int I = LastSeparator + 1; I < Items.size(); ++I) {
    WindowMenu_->removeAction(Items[I]);
    Items[I]->deleteLater();
  }
  int No = 0;
  for (QMdiSubWindow* W : Mdi_->subWindowList(QMdiArea::CreationOrder)) {
    QAction* A = WindowMenu_->addAction(QString("&%1 %2").arg(++No).arg(W->windowTitle()));
    A->setCheckable(true);
    A->setChecked(W == Mdi_->activeSubWindow());
    connect(A, &QAction::triggered, this, Guarded([this, W] { Mdi_->setActiveSubWindow(W); }));
  }
}

void TMainForm::TileWindows(bool Horizontally) {
  // Horizontally: the windows one above the other, each the area's full width; vertically:
  // side by side, each its full height. Minimised windows stay where they are.
  std::vector<QMdiSubWindow*> Windows;
  for (QMdiSubWindow* W : Mdi_->subWindowList(QMdiArea::CreationOrder))
    if (!W->isMinimized() && W->isVisible()) Windows.push_back(W);
  if (Windows.empty()) return;
  const QRect Area = Mdi_->viewport()->rect();
  const int Count = static_cast<int>(Windows.size());
  for (int I = 0; I < Count; ++I) {
    QMdiSubWindow* W = Windows[static_cast<size_t>(I)];
    if (W->isMaximized()) W->showNormal();
    if (Horizontally) {
      const int Top = Area.height() * I / Count;
      W->setGeometry(0, Top, Area.width(), Area.height() * (I + 1) / Count - Top);
    } else {
      const int Left = Area.width() * I / Count;
      W->setGeometry(Left, 0, Area.width() * (I + 1) / Count - Left, Area.height());
    }
  }
}

void TMainForm::ArrangeIcons() {
  // The minimised windows in a row along the bottom of the area.
  int X = 0;
  for (QMdiSubWindow* W : Mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!W->isMinimized()) continue;
    W->move(X, Mdi_->viewport()->height() - W->height());
    X += W->width();
  }
}

void TMainForm::UpdateShellActions() {
  const bool HasDocument = ActiveEditorForm() != nullptr;
  for (const TActionDef& D : MainActionTable()) {
    if (D.ClassName) continue;
    QAction* A = Action(D.Name);
    if (!A) continue;
    const bool Pending = A->data().toString() == QStringLiteral("pending");
    A->setEnabled(!Busy() && !Pending && (!D.NeedsDocument || HasDocument));
  }
  // The status-bar toggle follows the document as the design has it.
  Action("ViewStatusAction")->setEnabled(!Busy() && HasDocument);
}

// ---------------------------------------------------------------------------------------------
// Status bar and progress.

QString TMainForm::StatusText() const { return StatusLabel_->text(); }
QString TMainForm::FileStatusText() const { return FileLabel_->FullText(); }

void TMainForm::ShowStatus(const std::string& Text) { StatusLabel_->setText(Utf8ToQString(Text)); }

void TMainForm::ShowProgress(const std::string& Text, int Min, int Max) {
  StatusLabel_->setText(Utf8ToQString(Text));
  Progress_->setRange(Min, Max);
  Progress_->setValue(Min);
  Progress_->show();
  // A progress report starts a long operation: the shell's commands wait for its end.
  ProgressShown_ = true;
  UpdateShellActions();
  // The status bar repaints; the user's input waits, so nothing starts inside this operation.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::SetProgressPosition(int Position) { Progress_->setValue(Position); }
void TMainForm::StepProgress() { Progress_->setValue(Progress_->value() + 1); }

void TMainForm::HideProgress() {
  StatusLabel_->clear();
  Progress_->hide();
  ProgressShown_ = false;
  UpdateShellActions();
}

void TMainForm::SetBusyCursor(bool Busy) {
  if (Busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace quillamy
