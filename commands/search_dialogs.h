// The find and replace dialogs: modeless, created by their command on first use and then
// reused, so they keep their last texts and options. Their buttons call the command back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/dialog_base.h"

namespace quillamy {

class TrvAction;

// The dialog's options, as the command reads them.
enum TRVFindOption : uint32_t {
  frDown = 0x1,
  frWholeWord = 0x2,
  frMatchCase = 0x4,
  frReplace = 0x10,
  frReplaceAll = 0x20,
};
using TRVFindOptions = uint32_t;

// The editor's search options: bit 0 match case, bit 1 down, bit 2 whole words.
uint8_t FindOptionsToSearchOptions(TRVFindOptions Options);

class TrvaFindDialog : public TfrmRVBase {
 public:
  TrvaFindDialog();
  // An open dialog closes first.
  ~TrvaFindDialog() override { Close(); }
  std::string ClassName() const override { return "TrvaFindDialog"; }
  void Localize() override;

  // In the command language's code page.
  // The user's own texts, in UTF-8 whatever the interface language.
  std::string FindText() const { return edFind->Text; }
  void SetFindText(const std::string& Value) { edFind->Text = Value; }
  // Down, whole word and match case as the controls stand; Replace adds frReplace or
  // frReplaceAll while its button's handler runs.
  TRVFindOptions Options() const;
  void SetOptions(TRVFindOptions Value);
  // Shows or closes it through the dialog runner.
  void Show();
  void Close();
  // Test seam: the tests read state that the program keeps for its own use.
  bool IsOpen() const { return Open_; }

  // The command that owns the dialog; its handlers run on the find (and replace) buttons.
  TrvAction* Action = nullptr;
  std::function<void()> OnFind;

  TRVDlgControl* lblFind = nullptr;
  TRVDlgControl* edFind = nullptr;
  TRVDlgControl* cbWholeWord = nullptr;
  TRVDlgControl* cbMatchCase = nullptr;
  TRVDlgControl* gbDirection = nullptr;
  TRVDlgControl* rbUp = nullptr;
  TRVDlgControl* rbDown = nullptr;
  TRVDlgControl* btnFind = nullptr;
  TRVDlgControl* btnCancel = nullptr;

 protected:
  TRVFindOptions Extra_ = 0;

 private:
  bool Open_ = false;
};

class TrvaReplaceDialog : public TrvaFindDialog {
 public:
  TrvaReplaceDialog();
  std::string ClassName() const override { return "TrvaReplaceDialog"; }
  void Localize() override;

  std::string ReplaceText() const { return edReplace->Text; }
  void SetReplaceText(const std::string& Value) { edReplace->Text = Value; }

  std::function<void()> OnReplace;

  TRVDlgControl* lblReplace = nullptr;
  TRVDlgControl* edReplace = nullptr;
  TRVDlgControl* btnReplace = nullptr;
  TRVDlgControl* btnReplaceAll = nullptr;
};

}  // namespace quillamy
