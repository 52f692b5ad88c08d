// "Save as PDF..." (F9): asks for the output file, shows the document's PDF settings first while
// the reminder option is on, then runs the render pass with the print header and footer.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quillamy {

class TBVpdfoptions;
class TDialogHost;
class TDocumentSession;
class TMessageHost;
class TPdfReportHelper;
class TProgressHost;
class TSettingsForm;
class TShellHost;

class TSavePdfCommand {
 public:
  // Shell may be null: then no file is ever opened.
  TSavePdfCommand(TBVpdfoptions& Options, TDialogHost& Dialogs, TProgressHost& Progress, TMessageHost& Messages,
                  TShellHost* Shell);

  // Answers whether the file was written (false: cancelled, or the pass refused or failed;
  // an exception of the pass goes on to the caller).
  bool SavePDFActionExecute(TDocumentSession& Session, TPdfReportHelper& Helper);

  // The save dialog's file name: the last one chosen (proposed again without its extension).
  std::filesystem::path FileName;
  // The pass's messages, from the language file.
  std::string MsgHMarginTooBig = "Horizontal margins are too large";
  std::string MsgVMarginTooBig = "Vertical margins are too large";
  std::string MsgOpenCreatedDocument = "Would do you like open created document to view it?";
  // Called on the reminder's dialog before it shows (the desktop connects its spelling options).
  std::function<void(TSettingsForm&)> OnPrepareSettings;

  static constexpr const char* Filter = "PDF files (*.pdf)|*.pdf";

 private:
  TBVpdfoptions& Options_;
  TDialogHost& Dialogs_;
  TProgressHost& Progress_;
  TMessageHost& Messages_;
  TShellHost* Shell_;
};

}  // namespace quillamy
