// The toolbar customisation in the desktop program on Qt's offscreen platform: the dialog's
// window, the toolbars it changes, and the layout, captions and theme in a new process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>

#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "app/qt/toolbar_adapter.h"
#include "app/toolbar_edit_form.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/scripted_dialog_runner.h"
#include "platform/settings/registry.h"
#include "tests/app/app_test_support.h"
#include "tests/app/qt/main_window_test_env.h"
#include "tests/support/qt_list_drag.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
// Does two jobs: it carries the parent's scratch folder to the child process, and its presence
// tells the two apart. The test that starts the child skips when it is set, and the child's test
// skips when it is not.
const char* ChildVariable = "QUILLAMY_TOOLBAR_CHILD";

// Lists the object names in the toolbar's action order. Unlike captions, they can be compared
// whatever the language.
std::vector<std::string> ActionNames(const QWidget& W) {
  std::vector<std::string> Out;
  for (QAction* A : W.actions()) Out.push_back(A->objectName().toStdString());
  return Out;
}

class ToolbarCustomize : public TMainWindowEnv {
 protected:
  // Set in the constructor because the base SetUp, which googletest calls after construction,
  // already reads it to choose between a new scratch folder and the parent's.
  ToolbarCustomize() { InheritVariable = ChildVariable; }
  void SetUp() override {
    TMainWindowEnv::SetUp();
    SetDialogRunner(&Runner);
  }
  // The dialogs and views of a test are locals of its body, so they are gone before the window
  // they work on is destroyed here. The environment is restored only after the window.
  void TearDown() override {
    SetDialogRunner(nullptr);
    Form.reset();
    TMainWindowEnv::TearDown();
  }
  TMainForm& Start() {
    TMainFormSetup Setup;
    Setup.ExeDir = Dir.string();
    Setup.Dialogs = &Messages;
    Setup.Shell = &Shell;
    Setup.RunWelcome = [](TWelcomeForm&) { return 0; };
    Form = std::make_unique<TMainForm>(std::move(Setup));
    Form->show();
    QtSettle();
    return *Form;
  }
  // Ends the program as a user would: close() sends the window its close event, which destroying
  // it alone would not do.
  void Stop() {
    Form->close();
    QtSettle();
    Form.reset();
  }
  TQtToolbarAdapter& Toolbars() { return *Form->ToolbarLayouts(); }
  // The dialog as the Customize command makes it, in its window.
  std::unique_ptr<TToolbarEditForm> OpenDialog() {
    // The customiser is set up before the dialog is built on the adapter's State. Dialog and
    // adapter share that State, so tests can read in it what the dialog has done. FormShow is
    // called by hand because no runner shows this form.
    Toolbars().SetupToolbarCustomizer();
    auto Dialog = std::make_unique<TToolbarEditForm>(Toolbars().State());
    Dialog->FormShow();
    return Dialog;
  }
  // The dialog's window on the page "Commands", and its two button lists.
  static void ShowCommandsPage(TToolbarEditForm& Dialog, TQtDialogView& View, QListWidget*& Available,
                               QListWidget*& Current) {
    View.show();
    // The page is chosen in the form, and Refresh carries the change over to the widgets. A list
    // that is not found comes back as null, so callers check both pointers.
    Dialog.PageControl1->ItemIndex = 1;
    View.Refresh();
    QtSettle();
    Available = qobject_cast<QListWidget*>(View.WidgetOf("lstAvailable"));
    Current = qobject_cast<QListWidget*>(View.WidgetOf("lstSelected"));
  }
  // A real mouse click in the window. If the button asks a question, its answer must already be
  // queued in Runner, because the question is answered during the click.
  static void Click(TQtDialogView& View, const std::string& Button) {
    auto* B = qobject_cast<QAbstractButton*>(View.WidgetOf(Button));
    ASSERT_NE(B, nullptr) << Button;
    QTest::mouseClick(B, Qt::LeftButton);
    QtSettle();
  }

  // These three are declared before Form, which holds pointers to them or uses them while it
  // lives; members are destroyed in reverse order, so they outlast it.
  TRVScriptedDialogRunner Runner;
  TScriptedMessages Messages;
  TRecordingShell Shell;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(ToolbarCustomize, CustomizeIsEnabledAndTheUseXPStyleItemIsInTheServiceToolbarsThemes) {
  Start();
  EXPECT_TRUE(Form->Action("CustomizeAction")->isEnabled());
  QAction* XP = Form->findChild<QAction*>("UseXPThemeItem");
  ASSERT_NE(XP, nullptr);
  // On the Service toolbar inside the Themes drop-down, after the theme items.
  QMenu* Themes = Form->Menu("mThemes");
  ASSERT_NE(Themes, nullptr);
  EXPECT_TRUE(Form->Toolbar("tbService")->actions().contains(Themes->menuAction()));
  EXPECT_EQ(Themes->actions().back(), XP);
  // setChecked emits toggled but not triggered, so the test emits triggered itself to stand for
  // the user's click.
  XP->setChecked(false);
  emit XP->triggered(false);
  EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "windows");
  XP->setChecked(true);
  emit XP->triggered(true);
  EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "fusion") << "Aluminum is drawn by Fusion";
  // The command opens the dialog (answered by the scripted runner).
  Runner.PushForm("TToolbarEditForm", {}, mrCancel);
  Form->Action("CustomizeAction")->trigger();
  ASSERT_FALSE(Runner.Log().empty());
  EXPECT_NE(Runner.Log().back().find("Customizing File TBX Toolbar"), std::string::npos) << Runner.Log().back();
}

// After a switch to German the dialog shows the toolbars and buttons as the window now names them,
// read right in its window (no UTF-8 taken for the code page); Apply keeps those captions and
// the size of the toolbar's pictures.
TEST_F(ToolbarCustomize, TheDialogSpeaksTheCurrentLanguageAndApplyKeepsThePictureSize) {
  Start();
  QToolBar* Edit = Form->Toolbar("tbEdit");
  ASSERT_NE(Edit, nullptr);
  // Taken before the language switch and the Apply, to be compared with the size after both.
  const QSize Icons = Edit->iconSize();
  Form->Options().Language = "German";
  Form->ApplyOptionsToEditors();
  const QString EditCaption = Edit->windowTitle();
  const QString Paste = Form->Action("rvActionPaste1")->text().remove(QLatin1Char('&'));
  ASSERT_EQ(EditCaption.toStdString(), "Bearbeiten");
  // Makes sure the caption has a letter outside ASCII, the ü (U+00FC). In UTF-8 it is the bytes C3
  // BC; taken for a Western code page they would show as two characters, the first being U+00C3,
  // which is what the loop over all texts looks for further down.
  ASSERT_TRUE(Paste.contains(QChar(0xFC))) << Paste.toStdString();
  QStringList Toolbars, Buttons;
  QString Title;
  Runner.PushForm([&](TfrmRVBase& F) {
    auto& D = static_cast<TToolbarEditForm&>(F);
    for (size_t I = 0; I < D.CheckListBox1->Items.size(); ++I)
      if (D.CheckListBox1->Items[I] == EditCaption.toStdString()) {
        // Selects the Edit toolbar's row and calls the click handler by hand, so that the dialog
        // shows that toolbar's buttons and title.
        D.CheckListBox1->ItemIndex = static_cast<int>(I);
        D.CheckListBox1Click(static_cast<int>(I));
      }
    TQtDialogView View(F);
    // open() shows the window without blocking, so the callback can go on to read it.
    View.open();
    QtSettle();
    Title = View.windowTitle();
    // The texts are copied out while the window exists and checked after the command has returned.
    for (const auto& [Name, Out] : {std::pair<const char*, QStringList*>{"CheckListBox1", &Toolbars},
                                    std::pair<const char*, QStringList*>{"lstSelected", &Buttons}})
      if (auto* List = qobject_cast<QListWidget*>(View.WidgetOf(Name)))
        for (int I = 0; I < List->count(); ++I) Out->push_back(List->item(I)->text());
    D.CaptionModeClick(0);  // an edit that changes nothing but enables Apply
    D.ApplyClick();
    View.reject();
    // The dialog ends with Cancel although Apply was pressed, so the checks below see what Apply
    // alone left behind.
    return static_cast<int>(mrCancel);
  });
  Form->Action("CustomizeAction")->trigger();
  QtSettle();
  EXPECT_TRUE(Toolbars.contains(EditCaption)) << Toolbars.join(',').toStdString();
  EXPECT_TRUE(Buttons.contains(Paste)) << Buttons.join(',').toStdString();
  EXPECT_TRUE(Title.contains(EditCaption)) << Title.toStdString();
  for (const QString& S : Toolbars + Buttons) EXPECT_FALSE(S.contains(QChar(0xC3))) << S.toStdString();
  EXPECT_EQ(Edit->iconSize(), Icons);
  EXPECT_EQ(Edit->windowTitle(), EditCaption);
  // Looks at the button on the toolbar, not at its action, since the button can show a text of its
  // own. It stays false when no button for Paste is found.
  bool PasteShown = false;
  for (QToolButton* B : Edit->findChildren<QToolButton*>())
    if (B->defaultAction() && B->defaultAction()->objectName() == "rvActionPaste1")
      PasteShown = B->text().remove(QLatin1Char('&')) == Paste;
  EXPECT_TRUE(PasteShown);
}

TEST_F(ToolbarCustomize, NewDeleteAndRenameInTheWindow) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  View.show();
  // Answers are used in the order they are pushed: first the name, then the message that refuses
  // it. "file" differs from the File toolbar's name only in case.
  Runner.PushForm("TInputForm", {"Edit1=file"});
  Runner.PushMessage(mrOk);
  Click(View, "TBXButton1");
  EXPECT_NE(Runner.Log().back().find("Cannot create toolbar \"file\""), std::string::npos) << Runner.Log().back();

  Runner.PushForm("TInputForm", {"Edit1=Mine"});
  Click(View, "TBXButton1");
  // The first toolbar a user adds gets the number 1.
  QToolBar* Mine = Form->findChild<QToolBar*>("UserToolBar_1");
  ASSERT_NE(Mine, nullptr);
  EXPECT_EQ(Mine->windowTitle().toStdString(), "Mine");
  // A toolbar the user adds floats at the dialog's left edge, below or above it.
  EXPECT_TRUE(Mine->isFloating());
  const QRect Frame = View.frameGeometry();
  EXPECT_EQ(Mine->pos().x(), Frame.left());
  // Below means y is the frame's top plus its height, above means 45 pixels over the top. With a
  // top of 100 and a height of 400 the toolbar stands at 500 or at 55.
  EXPECT_TRUE(Mine->pos().y() == Frame.top() + Frame.height() || Mine->pos().y() == Frame.top() - 45)
      << Mine->pos().y();
  auto* List = qobject_cast<QListWidget*>(View.WidgetOf("CheckListBox1"));
  // The seven toolbars of the program and the new one; deleting it brings the count back to 7.
  EXPECT_EQ(List->count(), 8);
  QMenu* ViewMenu = Form->Menu("mView");
  const QList<QAction*> Items = ViewMenu->actions();
  const qsizetype At = Items.indexOf(Form->Action("ViewStatusAction"));
  ASSERT_LT(At + 1, Items.size());
  // The new toolbar's show and hide entry stands directly after the status bar's entry in the View
  // menu.
  EXPECT_EQ(Items[At + 1], Mine->toggleViewAction());

  // The new toolbar is still the current one, as the delete below removes it without selecting
  // anything first. So even its own present name is refused as already taken.
  Runner.PushForm("TInputForm", {"Edit1=Mine"});
  Runner.PushMessage(mrOk);
  Click(View, "TBXButton3");
  EXPECT_NE(Runner.Log().back().find("Toolbar already exists"), std::string::npos);

  Runner.PushMessage(mrYes);
  Click(View, "TBXButton2");
  QtSettle();
  EXPECT_EQ(Form->findChild<QToolBar*>("UserToolBar_1"), nullptr);
  EXPECT_EQ(List->count(), 7);
  Runner.PushForm("TInputForm", {"Edit1=Again"});
  Click(View, "TBXButton1");
  // The number of the deleted toolbar is free again: the next one is once more UserToolBar_1, now
  // with a new caption.
  ASSERT_NE(Form->findChild<QToolBar*>("UserToolBar_1"), nullptr);
  EXPECT_EQ(Form->findChild<QToolBar*>("UserToolBar_1")->windowTitle().toStdString(), "Again");
}

TEST_F(ToolbarCustomize, TickingShowsAndHidesAtOnce) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  View.show();
  QtSettle();
  auto* List = qobject_cast<QListWidget*>(View.WidgetOf("CheckListBox1"));
  QToolBar* Table = Form->Toolbar("tbTable");
  int Row = -1;
  for (int I = 0; I < List->count(); ++I)
    if (List->item(I)->text() == "Table") Row = I;
  ASSERT_GE(Row, 0);
  ASSERT_TRUE(Table->isHidden());
  // Changing the check state from code emits the same itemChanged signal as a tick by the user.
  List->item(Row)->setCheckState(Qt::Checked);
  QtSettle();
  EXPECT_FALSE(Table->isHidden());
  List->item(Row)->setCheckState(Qt::Unchecked);
  QtSettle();
  EXPECT_TRUE(Table->isHidden());
  // A tick has already taken effect, so it leaves nothing for Apply to do.
  EXPECT_FALSE(View.WidgetOf("btnApply")->isEnabled());
}

TEST_F(ToolbarCustomize, SmallSizeTakesEffectWhenTheFocusLeavesTheGroup) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  View.show();
  // Focus changes are only delivered in an active window, and this test depends on one, so it
  // waits for the activation.
  View.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
  Dialog->PageControl1->ItemIndex = 2;
  View.Refresh();
  QtSettle();
  QWidget* Group = View.WidgetOf("RadioGroupFontSize");
  QList<QRadioButton*> Buttons = Group->findChildren<QRadioButton*>();
  ASSERT_EQ(Buttons.size(), 3);
  Buttons[1]->setFocus();
  QTest::mouseClick(Buttons[1], Qt::LeftButton);
  QtSettle();
  EXPECT_EQ(Dialog->RadioGroupFontSize->ItemIndex, 1);
  // The click has changed the form's choice, but the stored size is still 100. Only when the focus
  // moves to a control outside the group does it become 85.
  EXPECT_EQ(Toolbars().State().CaptionFontSize, 100);
  View.WidgetOf("TBWrap")->setFocus();
  QtSettle();
  EXPECT_EQ(Toolbars().State().CaptionFontSize, 85);
}

TEST_F(ToolbarCustomize, ClosingWithChangesNotAppliedAsks) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  View.show();
  // Dropping the first current button on the available list takes it off the current one. Without
  // an Apply this is a pending change, which is what makes closing ask.
  Dialog->lstSelected->ItemIndex = 0;
  Dialog->DropOnAvailable(false);
  View.Refresh();
  // The window's own close button asks as Close does.
  Runner.PushMessage(mrNo);
  View.close();
  QtSettle();
  EXPECT_TRUE(View.isVisible());
  ASSERT_FALSE(Runner.Log().empty());
  EXPECT_NE(Runner.Log().back().find("If you close your changes will be lost.  Close?"), std::string::npos);
  Runner.PushMessage(mrNo);
  Click(View, "Button1");
  EXPECT_TRUE(View.isVisible());
  EXPECT_NE(Runner.Log().back().find("If you close your changes will be lost.  Close?"), std::string::npos);
  // Each question uses up one answer. The two No answers kept the window open; this Yes lets the
  // same button close it.
  Runner.PushMessage(mrYes);
  Click(View, "Button1");
  EXPECT_FALSE(View.isVisible());
}

// Applies the toolbar's own visible items again, wrapping or not.
void Rewrap(TQtToolbarAdapter& Toolbars, const std::string& Name, bool Wrap) {
  TToolbar* T = Toolbars.Model().FindToolbar(Name);
  ASSERT_NE(T, nullptr);
  // Only the visible items are passed on, in their present order, so the toolbar keeps its
  // contents and just the wrapping changes.
  std::vector<std::string> Names;
  for (const auto& Item : T->Items)
    if (Item->Visible) Names.push_back(Item->Name);
  Toolbars.State().CurrentCaption = T->Caption;
  ApplyToolbarLayout(Toolbars.State(), *T, Names, {}, {}, CaptionModeOf(*T), Wrap, false, 24, 24);
  QtSettle();
}

// A wrapped toolbar too narrow for its buttons breaks them onto more rows instead of hiding
// them behind the chevron; its controls go back to the toolbar when it stops wrapping.
TEST_F(ToolbarCustomize, AWrappedToolbarBreaksOntoMoreRows) {
  Start();
  // 300 pixels are too narrow for the File toolbar's buttons in one row.
  Form->resize(300, 480);
  QtSettle();
  QToolBar* File = Form->Toolbar("tbFile");
  Rewrap(Toolbars(), "tbFile", true);
  // The panel is named after its toolbar with "Rows" added, and its buttons after the toolbar and
  // the action: tbFile and rvActionPrint1 give tbFilervActionPrint1.
  QWidget* Rows = File->findChild<QWidget*>("tbFileRows");
  ASSERT_NE(Rows, nullptr);
  auto* New = Rows->findChild<QToolButton*>("tbFileNewAction");
  auto* Print = Rows->findChild<QToolButton*>("tbFilervActionPrint1");
  ASSERT_NE(New, nullptr);
  ASSERT_NE(Print, nullptr);
  EXPECT_TRUE(New->isVisible());
  EXPECT_TRUE(Print->isVisible());
  EXPECT_GT(Print->y(), New->y()) << "Print stands on a later row";
  // The dock row's height comes from its tallest toolbar, so the rows are checked against the
  // panel and the toolbar that holds them, not against the height of the row before.
  EXPECT_GE(Rows->height(), Print->y() + Print->height()) << "the panel shows every row";
  EXPECT_GE(File->height(), Rows->y() + Rows->height()) << "the toolbar grew by the rows";
  EXPECT_LE(File->x() + File->width(), Form->width());
  // The button in the rows runs the window's own action, not a copy.
  EXPECT_EQ(New->defaultAction(), Form->Action("NewAction"));
  auto* Open = Rows->findChild<QToolButton*>("tbFileOpenAction");
  ASSERT_NE(Open, nullptr);
  EXPECT_NE(Open->menu(), nullptr) << "Open keeps its recent-files drop-down";
  // Docked at a side, the buttons run in columns, one more when the window is too low.
  Form->addToolBar(Qt::LeftToolBarArea, File);
  Form->resize(600, 240);
  QtSettle();
  EXPECT_EQ(File->orientation(), Qt::Vertical);
  // New and Print are still the pointers found before the move, so the panel must rearrange its
  // buttons when the toolbar is docked elsewhere and not make new ones.
  EXPECT_GT(Print->x(), New->x()) << "Print stands in a later column";
  EXPECT_LE(File->y() + File->height(), Form->height());
  EXPECT_TRUE(Print->isVisible());
  Form->addToolBar(Qt::TopToolBarArea, File);
  Form->resize(300, 480);
  QtSettle();
  EXPECT_GT(Print->y(), New->y()) << "rows again at the top";
  // Kept for the last check, which compares it with the height after wrapping is turned off.
  const int Wrapped = File->height();

  // The Font toolbar's boxes are lent to the rows and come back.
  QToolBar* Font = Form->Toolbar("tbFont");
  // Found before wrapping, so the checks below follow one and the same widget from the toolbar to
  // the panel and back.
  QWidget* FontBox = Font->findChild<QWidget*>("cmbFont");
  ASSERT_NE(FontBox, nullptr);
  Rewrap(Toolbars(), "tbFont", true);
  QWidget* FontRows = Font->findChild<QWidget*>("tbFontRows");
  ASSERT_NE(FontRows, nullptr);
  EXPECT_EQ(FontBox->parentWidget(), FontRows);
  EXPECT_TRUE(FontBox->isVisible());
  Rewrap(Toolbars(), "tbFont", false);
  EXPECT_EQ(Font->findChild<QWidget*>("tbFontRows"), nullptr);
  // The box must be moved back before the panel is destroyed, because Qt deletes a widget's
  // children with it.
  EXPECT_EQ(FontBox->parentWidget(), Font);
  EXPECT_TRUE(FontBox->isVisible());

  Rewrap(Toolbars(), "tbFile", false);
  EXPECT_EQ(File->findChild<QWidget*>("tbFileRows"), nullptr);
  // The toolbar itself shows the action again; while wrapped, its button was in the panel.
  ASSERT_NE(File->widgetForAction(Form->Action("NewAction")), nullptr);
  EXPECT_LT(File->height(), Wrapped) << "one row again";
}

// In the dialog's window, a button dragged from the available list onto the current list is
// listed where it was dropped, and reaches the toolbar on Apply; the lists show pictures.
TEST_F(ToolbarCustomize, DraggingAButtonOntoTheCurrentList) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  QListWidget *Available = nullptr, *Current = nullptr;
  ShowCommandsPage(*Dialog, View, Available, Current);
  ASSERT_NE(Available, nullptr);
  ASSERT_NE(Current, nullptr);
  EXPECT_FALSE(Available->item(0)->icon().isNull()) << "the separator's picture";
  int Undo = -1;
  // Finds Undo by the caption the window gives it, without the accelerator mark.
  for (int I = 0; I < Available->count(); ++I)
    if (Available->item(I)->text() == Form->Action("rvActionUndo1")->text().remove('&')) Undo = I;
  ASSERT_GE(Undo, 0);
  const int Before = Current->count();
  // Dropped at position 1, the button must become the second entry of the current list, which has
  // one entry more than before.
  ASSERT_TRUE(QtDragListEntry(*Available, Undo, *Current, 1));
  QtSettle();
  ASSERT_EQ(Current->count(), Before + 1);
  EXPECT_EQ(Dialog->Selected()[1].Rec->ItemName, "TBXItem_tbEditrvActionUndo1");
  Click(View, "btnApply");
  const QList<QAction*> Shown = Form->Toolbar("tbFile")->actions();
  ASSERT_GE(Shown.size(), 2);
  // The copy's name is built from the target toolbar, a number and the source item: TB2KItem,
  // tbFile, 1, an underscore and tbEditrvActionUndo1.
  EXPECT_EQ(Shown[1]->objectName().toStdString(), "TB2KItemtbFile1_tbEditrvActionUndo1");
}

// Each button added at the end of the current list shows there, also once the list holds more
// entries than it shows at a time.
TEST_F(ToolbarCustomize, AnEntryAddedAtTheEndOfTheCurrentListIsShown) {
  Start();
  auto Dialog = OpenDialog();
  TQtDialogView View(*Dialog);
  QListWidget *Available = nullptr, *Current = nullptr;
  ShowCommandsPage(*Dialog, View, Available, Current);
  ASSERT_NE(Available, nullptr);
  ASSERT_NE(Current, nullptr);
  std::vector<int> Hidden;
  // Adds buttons until the list can scroll by at least three steps. The limit of 40 ends the loop
  // if it never gets there.
  for (int Added = 0;
       Added < 40 && Current->verticalScrollBar()->maximum() < 3 * Current->verticalScrollBar()->singleStep();
       ++Added) {
    // Row 0 is the separator and is passed over, and the rows repeat when they run out: with 10
    // rows, Added 0 to 8 picks rows 1 to 9 and Added 9 picks row 1 again.
    QListWidgetItem* Button = Available->item(1 + Added % (Available->count() - 1));
    // The row must be in sight, or the click at its centre would miss the viewport.
    Available->scrollToItem(Button);
    QTest::mouseClick(Available->viewport(), Qt::LeftButton, {}, Available->visualItemRect(Button).center());
    QtSettle();
    Click(View, "btnSelect");
    const QRect Last = Current->visualItemRect(Current->item(Current->count() - 1));
    // The last entry must lie wholly inside the viewport; one that is cut off counts as hidden.
    // The list length is noted, so a failure tells at which sizes it happened.
    if (!Current->viewport()->rect().contains(Last)) Hidden.push_back(Current->count());
  }
  // Without overflow every entry is in sight anyway, and the test would show nothing.
  ASSERT_GT(Current->verticalScrollBar()->maximum(), 0) << "the list never filled";
  EXPECT_EQ(Hidden, std::vector<int>{}) << "entries counted when the last one was out of sight";
}

TEST_F(ToolbarCustomize, ACopyTriggersItsSourceAndHasNoShortcut) {
  Start();
  auto Dialog = OpenDialog();
  // Row 1 is the Edit toolbar, which the next check confirms. The dialog has no window here; its
  // handlers are called directly.
  Dialog->CheckListBox1Click(1);
  ASSERT_EQ(Toolbars().State().CurrentToolbar->Name, "tbEdit");
  // An entry can have no Rec, so the pointer is tested before the name is read.
  for (size_t I = 0; I < Dialog->Available().size(); ++I)
    if (Dialog->Available()[I].Rec && Dialog->Available()[I].Rec->ItemName == "tbFileNewAction")
      Dialog->lstAvailable->ItemIndex = static_cast<int>(I);
  Dialog->AddClick();
  Dialog->ApplyClick();
  QToolBar* Edit = Form->Toolbar("tbEdit");
  QAction* Copy = nullptr;
  for (QAction* A : Edit->actions())
    if (A->objectName() == "TB2KItemtbEdit1_tbFileNewAction") Copy = A;
  ASSERT_NE(Copy, nullptr) << ::testing::PrintToString(ActionNames(*Edit));
  // Qt treats a shortcut held by two enabled actions as ambiguous and triggers neither. The copy
  // therefore has none, and only its tool tip names the one of its source.
  EXPECT_TRUE(Copy->shortcut().isEmpty());
  EXPECT_TRUE(Copy->toolTip().contains(Form->Action("NewAction")->shortcut().toString(QKeySequence::NativeText)));
  const size_t Before = Form->EditorForms().size();
  Copy->trigger();
  QtSettle();
  EXPECT_EQ(Form->EditorForms().size(), Before + 1);
}

TEST_F(ToolbarCustomize, ADamagedLayoutStillStartsTheProgram) {
  {
    // The values are written into the scratch settings before Start, as the window reads its
    // layout when it is made. The block ends the registry object's life before that.
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbEdit\\Options", true));
    R.WriteInteger("Captions", 2);
    R.CloseKey();
    ASSERT_TRUE(R.OpenKey("\\Software\\Ostrabel\\Quillamy\\MainForm\\tbEdit\\Buttons", true));
    R.WriteInteger("Button00", 7);
    R.Flush();
  }
  Start();
  EXPECT_TRUE(Form->isVisible());
  // The toolbar must still have buttons, so the damaged entries do not leave it empty.
  EXPECT_FALSE(Form->Toolbar("tbEdit")->actions().isEmpty());
}

// The parent customises, ends the program and starts a second process that checks.
TEST_F(ToolbarCustomize, TheLayoutCaptionsAndThemeComeBackInANewProcess) {
  // A process that carries the variable is itself a child and must not start another.
  if (std::getenv(ChildVariable)) GTEST_SKIP();
  Start();
  auto Dialog = OpenDialog();
  Dialog->CheckListBox1Click(1);
  // Takes the first button off the Edit toolbar, then adds a copy of Save at the end and gives it
  // the caption "Store". The child looks for exactly these: Redo now first, the copy last.
  Dialog->lstSelected->ItemIndex = 0;
  Dialog->DropOnAvailable(false);
  for (size_t I = 0; I < Dialog->Available().size(); ++I)
    if (Dialog->Available()[I].Rec && Dialog->Available()[I].Rec->ItemName == "tbFileSaveAction")
      Dialog->lstAvailable->ItemIndex = static_cast<int>(I);
  Dialog->AddClick();
  Dialog->lstSelected->ItemIndex = static_cast<int>(Dialog->Selected().size()) - 1;
  Dialog->SelectedSelect(Dialog->lstSelected->ItemIndex);
  Dialog->CaptionTyped("Store");
  Dialog->ApplyClick();
  // The new toolbar and the theme come after ApplyClick and get no Apply of their own, so both
  // must take effect, and be saved, without it.
  Runner.PushForm("TInputForm", {"Edit1=Mine"});
  Dialog->NewClick();
  Dialog->ThemeChosen("Windows");
  // The dialog works on the State of the window's adapter, so it goes before the window. Closing
  // the window before the child starts gives the child a finished layout to read.
  Dialog.reset();
  Stop();

  QProcess Child;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  // The child uses this folder as it is and leaves it in place. The parent removes it in TearDown,
  // after waiting for the child.
  Env.insert(ChildVariable, QString::fromStdString(Dir.string()));
  Child.setProcessEnvironment(Env);
  // Merged, so that the child's failure messages appear in this test's own output whichever
  // channel they used.
  Child.setProcessChannelMode(QProcess::MergedChannels);
  // Runs this same test program again with a filter that selects the checking test alone.
  Child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=ToolbarCustomize.ChildSeesTheSavedLayout", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(Child.waitForFinished(120000));
  const std::string Output = Child.readAll().toStdString();
  EXPECT_EQ(Child.exitCode(), 0) << Output;
  // The exit code is not enough: googletest also returns 0 when the test was skipped or the filter
  // matched nothing. Both would report 0 passed tests.
  EXPECT_NE(Output.find("[  PASSED  ] 1 test"), std::string::npos) << Output;
}

TEST_F(ToolbarCustomize, ChildSeesTheSavedLayout) {
  if (!std::getenv(ChildVariable)) GTEST_SKIP() << "run by the new-process test";
  Start();
  QToolBar* Edit = Form->Toolbar("tbEdit");
  const std::vector<std::string> Names = ActionNames(*Edit);
  EXPECT_EQ(Names.front(), "rvActionRedo1") << ::testing::PrintToString(Names);
  EXPECT_EQ(Names.back(), "TB2KItemtbEdit1_tbFileSaveAction") << ::testing::PrintToString(Names);
  QAction* Copy = Edit->actions().back();
  EXPECT_EQ(Copy->text().toStdString(), "Store");
  EXPECT_TRUE(Copy->shortcut().isEmpty());
  QToolBar* Mine = Form->findChild<QToolBar*>("UserToolBar_1");
  ASSERT_NE(Mine, nullptr);
  EXPECT_EQ(Mine->windowTitle().toStdString(), "Mine");
  const QList<QAction*> Items = Form->Menu("mView")->actions();
  const qsizetype At = Items.indexOf(Form->Action("ViewStatusAction"));
  ASSERT_LT(At + 1, Items.size());
  EXPECT_EQ(Items[At + 1], Mine->toggleViewAction());
  // Checked twice: the model holds the saved theme's name, and the application is really drawn in
  // that style.
  EXPECT_EQ(Toolbars().Model().CurrentTheme, "Windows");
  EXPECT_EQ(QApplication::style()->name().toLower().toStdString(), "windows");
}

}  // namespace
}  // namespace quillamy::test
