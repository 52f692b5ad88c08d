#include "app/save_pdf_command.h"

#include "app/document_session.h"
#include "app/pdf_export.h"
#include "app/program_options.h"
#include "app/settings_form.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"

namespace quillamy {

namespace fs = std::filesystem;

TSavePdfCommand::TSavePdfCommand(TBVpdfoptions& Options, TRVDialogRunner& Dialogs, TProgressHost& Progress,
                                 TShellHost* Shell)
    : Options_(Options), Dialogs_(Dialogs), Progress_(Progress), Shell_(Shell) {}

bool TSavePdfCommand::SavePDFActionExecute(TDocumentSession& Session, TPdfReportHelper& Helper) {
  // The document's own name: the file its last PDF went to (which brings its own folder), else
  // the project it was saved as or opened from, else its title. Another document's PDF is never
  // proposed, so it is not overwritten by mistake.
  fs::path Proposed = !Session.PdfFileName.empty() ? Session.PdfFileName
                      : Session.OwnsProjectFile    ? Session.ProjectFileName
                                                   : fs::path(Session.PDF().DocumentInfo().Title);
  Proposed.replace_extension();
  const auto Chosen = SaveFileDialog(Dialogs_, Filter, ".pdf", Proposed, Session.ProjectFolder());
  if (!Chosen) return false;
  Session.PdfFileName = *Chosen;
  const fs::path FileName = *Chosen;

  // The settings dialog lives until the pass has ended, as the design has it.
  std::unique_ptr<TSettingsForm> Reminder;
  if (Options_.ShowPDFReminder) {
    Reminder = std::make_unique<TSettingsForm>(Options_, &Session);
    if (OnPrepareSettings) OnPrepareSettings(*Reminder);
    Reminder->FormCreate();
    Reminder->ShowAsReminder();
    // OK has given the document the dialog's values; the pass runs after Cancel too.
    ShowModal(*Reminder);
    Options_.ShowPDFReminder = !Reminder->ReminderChecked();
  }

  TPdfExportDriver Driver(Options_, Progress_, Dialogs_, Shell_);
  // A relative file link of a project on disk names a file beside the project: it goes out
  // relative to the PDF only where it lies in the PDF's folder, else by its full name (as the
  // publisher writes it). A document never saved has no folder of its own: its links stay.
  if (Session.OwnsProjectFile && Session.ProjectFileName.has_parent_path())
    Driver.DocumentFolder = Session.ProjectFileName.parent_path();
  Driver.MsgHMarginTooBig = MsgHMarginTooBig;
  Driver.MsgVMarginTooBig = MsgVMarginTooBig;
  Driver.MsgOpenCreatedDocument = MsgOpenCreatedDocument;
  Driver.MsgOpenCreatedDocumentNote = MsgOpenCreatedDocumentNote;
  return Driver.RenderDocumentToPdf(Session, Helper, FileName);
}

}  // namespace quillamy
