/*
 * Builds the program's own windows, lets Qt process their events so that they are laid out and
 * painted, and grabs them into images. Each public function calls RegisterOnce before it makes a
 * window, and those that open a main window or the welcome screen hold a TScratchSettings for as
 * long as that window lives. Two of them read the current language before registration and hand it
 * to the form's options. Main windows have their editors marked to skip the close query before
 * they go away.
 */
#include "tools/ui_shots/document_window_shot.h"

#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_options.h"
#include "app/qt/about_form.h"
#include "app/qt/editor_form.h"
#include "app/qt/font_toolbar.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "app/qt/welcome_form.h"
#include "commands/language_registry.h"
#include "commands/rv_ruler.h"
#include "editing/rv_editor.h"
#include "model/rv_style.h"
#include "platform/settings/registry.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_rows.h"

namespace quillamy {

namespace {

namespace fs = std::filesystem;

// The window must neither read nor write the user's own settings.
class TScratchSettings {
 public:
  // The process id keeps two runs at the same time apart. Within one run the name is the same for
  // each object, so only one may live at a time: the first to go would delete the other's folder.
  TScratchSettings() : Dir_(fs::temp_directory_path() / ("quillamy_ui_shots_" + std::to_string(::getpid()))) {
    fs::create_directories(Dir_);
    SetSettingsFolder(Dir_);
  }
  const fs::path& Dir() const { return Dir_; }
  ~TScratchSettings() {
    // The settings are turned away from the folder before it is deleted, and the error_code form
    // of remove_all reports a failure without throwing out of the destructor.
    SetSettingsFolder(std::nullopt);
    std::error_code Ignored;
    fs::remove_all(Dir_, Ignored);
  }

 private:
  fs::path Dir_;
};

void FillDocument(TViruZoviEdit& E) {
  E.Clear();
  TCustomRVData& D = E.Document();
  TFontInfo& Heading = *E.GetStyle()->TextStyles().Add();
  Heading.FontName = "Times New Roman";
  Heading.Size = 16;
  Heading.Style = fsBold;
  const int HeadingNo = E.GetStyle()->TextStyles().Count() - 1;
  D.AddAnsiTextTag("Quillamy publishes documents as PDF.", HeadingNo, 0, 0);
  auto T = TRVTableItemInfo::CreateSized(2, 3, &D);
  T->ParaNo = 0;
  T->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddAnsiTextTag("Cell " + std::to_string(R + 1) + "." + std::to_string(C + 1), 0, 0, 0);
  });
  D.AddItem(std::string(), std::move(T));
  D.AddAnsiTextTag("The boxes show the style at the caret.", 0, 0, 0);
  E.Format();
  // The caret in the heading: the boxes show its font.
  E.SetSelectionBounds(0, 3, 0, 3);
}

void RegisterOnce() {
  // The static is set on the first call only, so later pictures in the same run do not register
  // the parts again.
  static const bool Registered = [] {
    RegisterProgramParts();
    return true;
  }();
  (void)Registered;
}

// A window shown and pictured whole, then closed.
QImage Picture(QWidget& Window) {
  Window.show();
  QApplication::processEvents();
  QImage Image = Window.grab().toImage();
  Window.close();
  QApplication::processEvents();
  return Image;
}

}  // namespace

// A grab of the form leaves out the menu, which pops up as a window of its own, so the two are
// grabbed apart and the menu is painted over the form's picture where it would drop.
QImage ShootColorDropDown(bool Background) {
  // The language ui-shots switched to (registering the program's parts starts in English).
  const std::string Language = CurrentLanguageName();
  RegisterOnce();
  TScratchSettings Settings;
  TMainFormSetup Setup;
  Setup.ExeDir = QCoreApplication::applicationDirPath().toStdString();
  Setup.RunWelcome = [](TWelcomeForm&) { return 0; };
  auto Form = std::make_unique<TMainForm>(std::move(Setup));
  Form->Options().Language = Language;
  Form->ApplyOptionsToEditors();
  // Wide enough for the whole Font toolbar with its buttons' captions.
  Form->resize(1600, 480);
  TEditorForm* Document = Form->NewActionExecute();
  FillDocument(Document->Editor());
  Form->show();
  QApplication::processEvents();

  TFontToolbar& Bar = Form->FontBar();
  QToolButton& Button = Background ? static_cast<QToolButton&>(Bar.BackColorBox()) : Bar.FontColorBox();
  QMenu& Menu = Background ? Bar.BackColorMenu() : Bar.FontColorMenu();
  QImage Picture = Form->grab().toImage();
  const bool RightToLeft = Form->layoutDirection() == Qt::RightToLeft;
  QPoint Below = Button.mapTo(Form.get(), QPoint(0, Button.height()));
  Menu.setLayoutDirection(Form->layoutDirection());
  Menu.popup(Button.mapToGlobal(QPoint(0, Button.height())));
  QApplication::processEvents();
  const QImage Drop = Menu.grab().toImage();
  Menu.close();
  // In a mirrored window the right edges line up: with a button at 900, 40 wide, and a menu 200
  // wide, x becomes 900 + 40 - 200 = 740, and both end at 940.
  if (RightToLeft) Below.setX(Below.x() + Button.width() - Drop.width());
  QPainter P(&Picture);
  P.drawImage(Below, Drop);
  P.end();
  for (TEditorForm* F : Form->EditorForms()) F->SkipCloseQuery = true;
  Form.reset();
  QApplication::processEvents();
  return Picture;
}

QImage ShootDocumentWindowWithRulerInCell() {
  RegisterOnce();
  TScratchSettings Settings;
  fs::create_directories(Settings.Dir() / "exe");
  std::unique_ptr<TMainForm> Main = MakeMainWindowWithTwoDocuments((Settings.Dir() / "exe").string());
  TEditorForm* Form = Main->ActiveEditorForm();
  TViruZoviEdit& E = Form->Editor();
  TCustomRVData& D = E.Document();
  auto Table = TRVTableItemInfo::CreateSized(2, 3, &D);
  Table->BorderWidth = 1;
  Table->CellBorderWidth = 1;
  Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddAnsiTextTag("Row " + std::to_string(R + 1) + ", column " + std::to_string(C + 1), 0, 0, 0);
  });
  // The reference still names the table after the pointer has been moved into the document, which
  // owns it from then on.
  TRVTableItemInfo& T = *Table;
  D.AddItem(std::string(), std::move(Table));
  E.Format();
  LocalizeEditorForm(*Form);
  Main->show();
  QApplication::processEvents();
  // Row and column count from 0, so this is the cell reading "Row 1, column 2". The ruler is
  // updated afterwards, as it has to show the columns around this cell.
  T.EditCell(0, 1);
  Form->RVRuler().UpdateAll();
  QApplication::processEvents();
  QImage Image = Main->grab().toImage();
  for (TEditorForm* F : Main->EditorForms()) F->SkipCloseQuery = true;
  Main->close();
  QApplication::processEvents();
  Main.reset();
  QApplication::processEvents();
  return Image;
}

QImage ShootMainWindowWithTwoDocuments() {
  const std::string Language = CurrentLanguageName();
  RegisterOnce();
  TScratchSettings Settings;
  fs::create_directories(Settings.Dir() / "exe");
  std::unique_ptr<TMainForm> Main = MakeMainWindowWithTwoDocuments((Settings.Dir() / "exe").string());
  Main->Options().Language = Language;
  Main->ApplyOptionsToEditors();
  // Picture closes the window itself, so the flags have to be set before it is called.
  for (TEditorForm* F : Main->EditorForms()) F->SkipCloseQuery = true;
  QImage Image = Picture(*Main);
  Main.reset();
  QApplication::processEvents();
  return Image;
}

QImage ShootWelcomeScreen() {
  RegisterOnce();
  TScratchSettings Settings;
  // Declared before the window, the options outlive it.
  TBVpdfoptions Options;
  Options.Language = CurrentLanguageName();
  Options.SetExeDir(QCoreApplication::applicationDirPath().toStdString());
  std::unique_ptr<TWelcomeForm> Welcome = MakeWelcomeScreen(Options);
  return Picture(*Welcome);
}

QImage ShootAboutBox() {
  RegisterOnce();
  std::unique_ptr<TSplashForm> About = MakeAboutBox(QCoreApplication::applicationDirPath().toStdString());
  return Picture(*About);
}

}  // namespace quillamy
