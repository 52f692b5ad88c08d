// A dialog runner without windows for tests and the edit-script: it answers dialogs, message
// boxes, file and colour dialogs from a queue of prepared answers, in the order they are asked,
// and keeps a log of what was asked. A dialog answered with OK gets its values set on its
// control records and then its OK button pressed, so the dialog's own checks run; a dialog that
// stays open after that (its check refused) takes the next answer in the queue. What has no
// answer left is cancelled (a message box gets the answer that changes least) and logged.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "commands/dialog_runner.h"

namespace quillamy {

struct TRVDlgControl;

struct TRVScriptedAnswer {
  enum TKind { akForm, akMessage, akFile, akColor, akPrint, akPreview, akInput };
  TKind Kind = akForm;
  // akForm: the dialog's class name, or empty for any dialog.
  std::string FormClass;
  // akForm: "NAME=VALUE" sets control NAME, "!NAME" clicks button NAME, "!!NAME" double-clicks
  // control NAME (a list's chosen item), in order (see SetControlValue for what a value means to
  // each kind of control). A double click that closes the dialog ends the answer with its result.
  std::vector<std::string> Values;
  // akForm: mrOk presses OK (after the values), mrCancel closes the window (a form whose close
  // query refuses stays open and takes the next answer); akMessage: the button.
  int Result = mrOk;
  // akForm: instead of Values and Result, a handler that answers (for tests).
  std::function<int(TfrmRVBase&)> Handler;
  // akFile: the chosen file ("" cancels) and filter line (0 keeps the offered one).
  std::string FileName;
  int FilterIndex = 0;
  // akInput: the text typed (UTF-8); Result mrCancel cancels.
  std::string Text;
  // akColor: the chosen colour (clNone cancels).
  TColor Color = clNone;
  // akPrint: the pages (FromPage 0: all), copies and collation; Result mrCancel cancels.
  // akPreview: Result closes the preview (mrOk prints).
  int FromPage = 0;
  int ToPage = 0;
  int Copies = 1;
  bool Collate = false;
};

class TRVScriptedDialogRunner : public TRVDialogRunner {
 public:
  void Push(TRVScriptedAnswer Answer) { Answers_.push_back(std::move(Answer)); }
  // Shorthands.
  void PushForm(const std::string& FormClass, std::vector<std::string> Values, int Result = mrOk);
  void PushForm(std::function<int(TfrmRVBase&)> Handler);
  void PushMessage(TModalResult Result);
  void PushFile(const std::string& FileName, int FilterIndex = 0);
  void PushColor(TColor Color);
  // FromPage 0 prints all pages; Result mrCancel cancels the dialog.
  // Test seam: the tests answer the print and preview dialogs and see the file dialog asked for.
  void PushPrint(int FromPage, int ToPage, int Copies = 1, bool Collate = false, int Result = mrOk);
  // Test seam: the tests answer the print and preview dialogs and see the file dialog asked for.
  void PushPreview(int Result);
  // Answers not yet used.
  int Pending() const { return static_cast<int>(Answers_.size()); }
  void Clear() { Answers_.clear(); }

  // One line per question (UTF-8): "dialog CLASS CAPTION -> RESULT", "message TEXT -> RESULT",
  // "open TITLE -> FILE", "save TITLE -> FILE", "color -> VALUE".
  const std::vector<std::string>& Log() const { return Log_; }
  // The texts of the message boxes asked, in order (UTF-8).
  const std::vector<std::string>& Messages() const { return Messages_; }
  // The last file dialog offered (its filter and title as the command built them).
  // Test seam: the tests answer the print and preview dialogs and see the file dialog asked for.
  const TRVFileDialog& LastFileDialog() const { return LastFile_; }

  int ShowModal(TfrmRVBase& Form) override;
  bool ExecuteColorDialog(TColor& Color) override;
  TModalResult MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool ExecuteFileDialog(TRVFileDialog& Dialog) override;
  // Fonts are not asked: the dialog is cancelled.
  bool ExecuteFontDialog(TFont& Font) override;
  // The next input answer ("input CAPTION -> TEXT"); none left: cancelled.
  std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                          const std::u16string& Value) override;
  // A colour popup takes the next colour answer ("none" or no answer: closed without a choice).
  void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) override;
  // Modeless dialogs are only noted ("show CLASS CAPTION", "close CLASS"); the caller presses
  // their buttons itself. The open ones, in the order they were shown.
  void ShowModeless(TfrmRVBase& Form) override;
  void CloseModeless(TfrmRVBase& Form) override;
  const std::vector<TfrmRVBase*>& ModelessForms() const { return Modeless_; }
  bool ExecutePrintDialog(TRVPrintDialog& Dialog) override;
  int ShowPreview(TfrmRVPreview& Form) override;

  // Sets one control from a text, by its kind: check boxes "0", "1", "2" (grayed); radio
  // buttons "1" checks; combo boxes, list boxes, radio groups and page controls "#N" selects
  // item N, another text selects the item with that text (or becomes the combo's text); edits
  // take the text; spin edits a number ("" leaves them undetermined); colour controls "none",
  // "$BBGGRR" or a decimal colour. The control's OnChange runs after it, as after a user's
  // change. Throws EInvalidOperation for an unknown control or value.
  static void SetControlValue(TfrmRVBase& Form, const std::string& Name, const std::string& Value);

 private:
  bool TakeAnswer(TRVScriptedAnswer::TKind Kind, TRVScriptedAnswer& Answer);
  std::deque<TRVScriptedAnswer> Answers_;
  std::vector<std::string> Log_;
  std::vector<std::string> Messages_;
  TRVFileDialog LastFile_;
  std::vector<TfrmRVBase*> Modeless_;
};

}  // namespace quillamy
