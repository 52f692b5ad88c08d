// The main window's settings commands: the settings dialog opened from the Options menu and F2
// (every tab, or only Main, HTML or PDF), and "Save as PDF..." (F9) with its reminder. The
// dialog is the settings model shown by the desktop's dialog runner.
#pragma once

#include <memory>

#include "app/settings_form.h"

namespace quillamy {

class TMainForm;
class TSavePdfCommand;

class TSettingsCommands {
 public:
  explicit TSettingsCommands(TMainForm& Main);
  ~TSettingsCommands();

  // Shows the dialog; OK applies the options to the windows; the options are written to the
  // store however it closed.
  void Execute(TSettingsForm::TPages Pages);
  void SavePDFActionExecute();
  // Test seam: the tests work the window through its own controls.
  TSavePdfCommand& SavePdf() { return *SavePdf_; }

 private:
  // The dialog's spelling options and help.
  void Prepare(TSettingsForm& Form);

  TMainForm& Main_;
  std::unique_ptr<TSavePdfCommand> SavePdf_;
};

}  // namespace quillamy
