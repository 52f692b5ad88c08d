// How commands show their dialogs, message boxes and the open and save dialogs: through one
// process-wide runner. The desktop's runner shows windows and answers what the user pressed;
// tests and the edit-script install a scripted runner that fills in the answers and presses OK
// or Cancel. Without a runner every dialog answers Cancel and every message box the answer
// that changes least, so a command never blocks.
#pragma once

#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/host/message_host.h"

namespace quillamy {

class TFont;
class TfrmColor;
struct TRect;
class TfrmRVBase;
class TfrmRVPreview;

// The print dialog: the page range offered, and on success what the user chose.
struct TRVPrintDialog {
  int MinPage = 1;
  int MaxPage = 1;
  // Out: all pages, or FromPage..ToPage.
  bool AllPages = true;
  int FromPage = 1;
  int ToPage = 1;
  int Copies = 1;
  bool Collate = false;
};

// An open or save dialog: what the command offers, and on success what the user chose.
struct TRVFileDialog {
  bool Save = false;
  // An open dialog for pictures (the desktop may show a preview).
  bool Picture = false;
  std::string Title;
  // "description|pattern|description|pattern...", patterns separated by ";".
  std::string Filter;
  // 1-based line of Filter; out: the line chosen.
  int FilterIndex = 1;
  // Without the dot; added when the chosen name has no extension.
  std::string DefaultExt;
  std::string InitialDir;
  // In: the proposed name; out: the chosen file (UTF-8 path).
  std::string FileName;
  // Save: ask before replacing an existing file. Open: the file must exist.
  bool OverwritePrompt = false;
  bool FileMustExist = false;
};

class TRVDialogRunner {
 public:
  virtual ~TRVDialogRunner() = default;
  // Shows Form modally; the modal result (mrOk confirms).
  virtual int ShowModal(TfrmRVBase& Form) = 0;
  // The system colour dialog starting on Color; true with the choice in Color when confirmed.
  virtual bool ExecuteColorDialog(TColor& Color) = 0;
  // A message box; the button pressed.
  virtual TModalResult MessageBox(const std::string& Text, const std::string& Caption, TMsgDlgType Type,
                                  TMsgDlgButtons Buttons) {
    (void)Text, (void)Caption, (void)Type;
    return UnansweredMessage(Buttons);
  }
  // An open or save dialog; true with the choice in Dialog when confirmed.
  virtual bool ExecuteFileDialog(TRVFileDialog& Dialog) {
    (void)Dialog;
    return false;
  }
  // The system font dialog starting on Font; true with the choice in Font when confirmed.
  virtual bool ExecuteFontDialog(TFont& Font) {
    (void)Font;
    return false;
  }
  // The modeless colour popup, dropped under Under (screen coordinates), or at the mouse when
  // null. The runner keeps it until it closes (TfrmColor::Close reports the choice); without a
  // window it closes at once without a choice.
  virtual void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under);
  // Shows Form without waiting (find and replace); the caller keeps owning it and calls
  // CloseModeless before letting it go. Its buttons' handlers run while it is open. Without
  // an implementation nothing shows.
  virtual void ShowModeless(TfrmRVBase& Form) { (void)Form; }
  virtual void CloseModeless(TfrmRVBase& Form) { (void)Form; }
  // The print dialog; true with the choice in Dialog when confirmed.
  virtual bool ExecutePrintDialog(TRVPrintDialog& Dialog) {
    (void)Dialog;
    return false;
  }
  // The print preview dialog over its bound pages; its modal result (mrOk: print).
  virtual int ShowPreview(TfrmRVPreview& Form) {
    (void)Form;
    return mrCancel;
  }
};

// Not owned; null restores the default (everything cancelled).
void SetDialogRunner(TRVDialogRunner* Runner);
TRVDialogRunner* GetDialogRunner();
int ShowModal(TfrmRVBase& Form);
// The commands' message box; Caption empty means the application's title.
TModalResult RVAMessageBox(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           const std::string& Caption = std::string());
bool ExecuteFileDialog(TRVFileDialog& Dialog);
bool ExecuteFontDialog(TFont& Font);
void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under);
void ShowModeless(TfrmRVBase& Form);
void CloseModeless(TfrmRVBase& Form);
bool ExecutePrintDialog(TRVPrintDialog& Dialog);
int ShowPreview(TfrmRVPreview& Form);

}  // namespace quillamy
