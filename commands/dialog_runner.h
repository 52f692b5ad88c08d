// The one interface of the user interface's services: modal dialogs, message boxes, the open,
// save, font, colour and print dialogs, the colour popup, modeless dialogs, print preview and
// the one-line text prompt. Commands and the shell ask the process-wide runner. The desktop's
// runner shows windows; tests and the edit-script install a scripted runner that fills in the
// answers. Every service is pure virtual, so a runner that lacks one does not build.
//
// Texts cross this interface as Unicode (UTF-16): whoever reads a text from a language table or
// file turns it into Unicode there, once, in that table's code page, so no runner guesses an
// encoding. File names are UTF-8 paths. The records of a modal form keep their texts in the
// command language's code page, which the form's view decodes.
#pragma once

#include <memory>
#include <optional>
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
  std::u16string Title;
  // "description|pattern|description|pattern...", patterns separated by ";".
  std::u16string Filter;
  // 1-based line of Filter; out: the line chosen.
  int FilterIndex = 1;
  // Without the dot; added when the chosen name has no extension and the chosen line names no
  // single extension of its own (a save dialog gives such a name the line's: "RTF Files" saves
  // "name.rtf").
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
  // A message box captioned Caption; the button pressed.
  virtual TModalResult MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                                  TMsgDlgButtons Buttons) = 0;
  // An open or save dialog; true with the choice in Dialog when confirmed.
  virtual bool ExecuteFileDialog(TRVFileDialog& Dialog) = 0;
  // The system font dialog starting on Font; true with the choice in Font when confirmed.
  virtual bool ExecuteFontDialog(TFont& Font) = 0;
  // The modeless colour popup, dropped under Under (screen coordinates), or at the mouse when
  // null. The runner keeps it until it closes (TfrmColor::Close reports the choice).
  virtual void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) = 0;
  // Shows Form without waiting (find and replace); the caller keeps owning it and calls
  // CloseModeless before letting it go. Its buttons' handlers run while it is open.
  virtual void ShowModeless(TfrmRVBase& Form) = 0;
  virtual void CloseModeless(TfrmRVBase& Form) = 0;
  // The print dialog; true with the choice in Dialog when confirmed.
  virtual bool ExecutePrintDialog(TRVPrintDialog& Dialog) = 0;
  // The print preview dialog over its bound pages; its modal result (mrOk: print).
  virtual int ShowPreview(TfrmRVPreview& Form) = 0;
  // A one-line text prompt starting on Value; nullopt when cancelled.
  virtual std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                                  const std::u16string& Value) = 0;
};

// Nobody to ask: every dialog answers Cancel, every message box the answer that changes least,
// a colour popup closes without a choice and modeless dialogs do not show, so a command never
// blocks. The runner in force while none is installed; tests derive from it to answer a few.
class TRVNullDialogRunner : public TRVDialogRunner {
 public:
  int ShowModal(TfrmRVBase& Form) override;
  bool ExecuteColorDialog(TColor& Color) override;
  TModalResult MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool ExecuteFileDialog(TRVFileDialog& Dialog) override;
  bool ExecuteFontDialog(TFont& Font) override;
  void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) override;
  void ShowModeless(TfrmRVBase& Form) override;
  void CloseModeless(TfrmRVBase& Form) override;
  bool ExecutePrintDialog(TRVPrintDialog& Dialog) override;
  int ShowPreview(TfrmRVPreview& Form) override;
  std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                          const std::u16string& Value) override;
};

// Not owned; null restores the default (everything cancelled).
void SetDialogRunner(TRVDialogRunner* Runner);
// The runner installed, or null.
TRVDialogRunner* GetDialogRunner();
// The runner in force: the installed one, else the null runner.
TRVDialogRunner& DialogRunner();
int ShowModal(TfrmRVBase& Form);
// The commands' message box; Caption empty means the application's title.
TModalResult RVAMessageBox(const std::u16string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           const std::u16string& Caption = std::u16string());
bool ExecuteFileDialog(TRVFileDialog& Dialog);
// The extension (without the dot) of the first pattern of Filter's 1-based Line when that
// pattern is "*.ext" without wildcards in ext; empty otherwise ("*.*", "*", no such line).
std::string FilterLineExtension(const std::u16string& Filter, int Line);
// A file name that asks for another type of file than line Line (1-based) of Filter: its
// extension is among another line's patterns ("*.docx") and not among that line's. Answers that
// other line's description, or empty.
std::u16string OtherTypeOfName(const std::u16string& Filter, int Line, const std::string& FileName);
bool ExecuteFontDialog(TFont& Font);
void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under);
void ShowModeless(TfrmRVBase& Form);
void CloseModeless(TfrmRVBase& Form);
bool ExecutePrintDialog(TRVPrintDialog& Dialog);
int ShowPreview(TfrmRVPreview& Form);
std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                        const std::u16string& Value);

}  // namespace quillamy
