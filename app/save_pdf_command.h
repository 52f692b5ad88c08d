// "Save as PDF..." (F9): asks for the output file, shows the document's PDF settings first while
// the reminder option is on, then runs the render pass. The page carries the document alone: the
// print command's header and footer belong to printing, and the file equals what the publisher
// writes for the same project.
#pragma once

#include <functional>
#include <string>

namespace quillamy {

class TBVpdfoptions;
class TRVDialogRunner;
class TDocumentSession;
class TPdfReportHelper;
class TProgressHost;
class TSettingsForm;
class TShellHost;

class TSavePdfCommand {
 public:
  // Shell may be null: then no file is ever opened.
  TSavePdfCommand(TBVpdfoptions& Options, TRVDialogRunner& Dialogs, TProgressHost& Progress, TShellHost* Shell);

  // Answers whether the file was written (false: cancelled, or the pass refused or failed;
  // an exception of the pass goes on to the caller).
  [[nodiscard]] bool SavePDFActionExecute(TDocumentSession& Session, TPdfReportHelper& Helper);

  // The pass's messages, from the language file.
  std::u16string MsgHMarginTooBig = u"Horizontal margins are too large";
  std::u16string MsgVMarginTooBig = u"Vertical margins are too large";
  std::u16string MsgOpenCreatedDocument = u"Would do you like open created document to view it?";
  std::u16string MsgOpenCreatedDocumentNote =
      u"Your answer is kept: \"Auto launch created document\" in Program settings changes it.";
  // Called on the reminder's dialog before it shows (the desktop connects its spelling options).
  std::function<void(TSettingsForm&)> OnPrepareSettings;

  static constexpr const char16_t* Filter = u"PDF files (*.pdf)|*.pdf";

 private:
  TBVpdfoptions& Options_;
  TRVDialogRunner& Dialogs_;
  TProgressHost& Progress_;
  TShellHost* Shell_;
};

}  // namespace quillamy
