#include "app/qt/startup.h"

#include <QApplication>

#include "app/engine_registration.h"
#include "app/qt/about_form.h"
#include "app/qt/editor_form.h"
#include "app/qt/fallback_icons.h"
#include "app/qt/main_form.h"
#include "app/qt/welcome_form.h"
#include "commands/action_registry.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_system_printer.h"
#include "editing/rv_editor.h"
#include "platform/host/clipboard_formats.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

void RegisterProgramParts() {
  RegisterEngine();
  RegisterStandardActions();
  RegisterQtControlClasses();
  InstallFallbackIcons();
  for (const char* Format : {"ViruZovi Format", "Rich Text Format", "UniformResourceLocator", "HTML Format"})
    RegisterClipboardFormat(Format);
}

int RunQuillamy(int Argc, char** Argv) {
  TQtApplication App(Argc, Argv);
  // No display name: the desktop would add it to the window title, which already says
  // "Quillamy" (and "Quillamy - [New document 1]" with a maximised document).
  QApplication::setApplicationName("Quillamy");
  RegisterProgramParts();
  // The commands' dialogs and message boxes as windows.
  TQtDialogRunner Runner;
  SetDialogRunner(&Runner);
  // The system's printers for the print commands, their print dialog and page setup.
  TQtSystemPrinter Printer;
  TMainFormSetup Setup;
  Setup.ExeDir = QStringToUtf8(QCoreApplication::applicationDirPath());
  const QStringList Arguments = QCoreApplication::arguments();
  for (int I = 1; I < Arguments.size(); ++I) Setup.Arguments.push_back(QStringToUtf8(Arguments[I]));
  int Result = 0;
  {
    TMainForm Form(std::move(Setup));
    Form.show();
    Result = App.exec();
  }
  SetDialogRunner(nullptr);
  return Result;
}

std::unique_ptr<TMainForm> MakeMainWindowWithTwoDocuments(const std::string& ExeDir) {
  TMainFormSetup Setup;
  Setup.ExeDir = ExeDir;
  // No welcome screen: the window shows its documents.
  Setup.RunWelcome = [](TWelcomeForm&) { return 0; };
  auto Form = std::make_unique<TMainForm>(std::move(Setup));
  Form->resize(800, 600);
  Form->NewActionExecute();
  TEditorForm* Second = Form->NewActionExecute();
  TViruZoviEdit& E = Second->Editor();
  // The sentence alone, not after the new document's empty line.
  E.Clear();
  E.Document().AddAnsiTextTag("Quillamy publishes documents as PDF.", 0, 0, 0);
  E.Format();
  Second->MarkSaved();
  return Form;
}

std::unique_ptr<TWelcomeForm> MakeWelcomeScreen(const TBVpdfoptions& Options) {
  return std::make_unique<TWelcomeForm>(Options);
}

std::unique_ptr<TSplashForm> MakeAboutBox(const std::string& ExeDir) {
  return std::make_unique<TSplashForm>(std::filesystem::path(ExeDir) / "quillamy", nullptr);
}

}  // namespace quillamy
