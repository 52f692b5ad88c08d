/*
 * Runs the settings dialog and the PDF export for the main window. Both paths fit their settings
 * form with the same spelling and help handlers through Prepare, show exceptions in a message box,
 * and end by refreshing the shell's actions. The PDF command object is created once and kept, with
 * its hook pointing back here.
 */
#include "app/qt/settings_dialog.h"

#include <exception>

#include "app/pdf_export.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/save_pdf_command.h"
#include "commands/spell_actions.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

TSettingsCommands::TSettingsCommands(TMainForm& Main)
    : Main_(Main), SavePdf_(std::make_unique<TSavePdfCommand>(Main.Options(), Main.Dialogs(), Main, &Main.Shell())) {
  SavePdf_->OnPrepareSettings = [this](TSettingsForm& Form) { Prepare(Form); };
}

TSettingsCommands::~TSettingsCommands() = default;

void TSettingsCommands::Prepare(TSettingsForm& Form) {
  // The cast gives null when the command is of another type, and the form then gets no spelling
  // handler.
  auto* Spell = dynamic_cast<TrvActionAddictSpell3*>(Main_.Command("rvActionAddictSpell31"));
  if (Spell)
    Form.OnSpellOptions = [Spell] {
      if (ExecuteSpellOptions(Spell->Options) && Spell->OnOptionsChanged) Spell->OnOptionsChanged(Spell->Options);
    };
  Form.OnHelp = [this](const std::string&, int Topic) { Main_.ShowHelp(Topic); };
}

void TSettingsCommands::Execute(TSettingsForm::TPages Pages) {
  TEditorForm* Active = Main_.ActiveEditorForm();
  // Starts as a cancel, so a dialog that throws leaves the open editors without the new options.
  int Result = mrCancel;
  {
    // The inner block ends the form's life before the options are applied and saved.
    TSettingsForm Form(Main_.Options(), Active ? &Active->Session() : nullptr);
    Prepare(Form);
    Form.FormCreate();
    Form.ShowPages(Pages);
    try {
      Result = ShowModal(Form);
    } catch (const std::exception& E) {
      Main_.Dialogs().MessageBox(Utf8ToUtf16(E.what()), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
    }
  }
  if (Result == mrOk) Main_.ApplyOptionsToEditors();
  try {
    Main_.Options().SaveOptions();
  } catch (const std::exception& E) {
    Main_.Dialogs().MessageBox(Utf8ToUtf16(E.what()), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
  }
  Main_.UpdateShellActions();
}

void TSettingsCommands::SavePDFActionExecute() {
  TEditorForm* Active = Main_.ActiveEditorForm();
  if (!Active) return;
  const TMainWindowTexts& T = Main_.Texts();
  // Copied on each run, so the command uses the texts the main window holds now.
  SavePdf_->MsgHMarginTooBig = Utf8ToUtf16(T.MsgHMarginTooBig);
  SavePdf_->MsgVMarginTooBig = Utf8ToUtf16(T.MsgVMarginTooBig);
  SavePdf_->MsgOpenCreatedDocument = Utf8ToUtf16(T.MsgOpenCreatedDocument);
  SavePdf_->MsgOpenCreatedDocumentNote = Utf8ToUtf16(T.MsgOpenCreatedDocumentNote);
  try {
    std::unique_ptr<TPdfReportHelper> Helper = CreatePdfReportHelper();
    if (!Helper) return;
    // A cancel or a refusal has been answered by the command; a failure raises to the box below.
    (void)SavePdf_->SavePDFActionExecute(Active->Session(), *Helper);
  } catch (const std::exception& E) {
    Main_.Dialogs().MessageBox(Utf8ToUtf16(E.what()), Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
  }
  Main_.UpdateShellActions();
}

}  // namespace quillamy
