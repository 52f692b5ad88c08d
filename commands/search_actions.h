// Find, Find Next and Replace. Find and Replace open their modeless dialogs (never both at
// once); the dialogs' buttons search the editor remembered at the last execution, and a dialog
// closes when that editor goes (its document is closed). A search
// that reaches the end (or, upwards, the beginning) wraps as the settings' SearchScope says:
// never, after asking, or silently; a wrapped search that still finds nothing puts the caret
// back where it was.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/action.h"
#include "commands/control_panel.h"

namespace quillamy {

class TrvaFindDialog;
class TrvaReplaceDialog;
class TrvActionReplace;

using TRVAReplacingEvent =
    std::function<void(TObject* Sender, TCustomViruZoviEdit* Editor, const std::string& NewText)>;

class TrvActionFind : public TrvAction {
 public:
  TrvActionFind();
  ~TrvActionFind() override;
  std::string ClassName() const override { return "TrvActionFind"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;

  // The partner command: ActionReplace when set, else the owner's first replace command.
  TrvActionReplace* ActionReplace = nullptr;
  const TRVComponentOwner* Owner = nullptr;
  TrvActionReplace* ReplaceCommand() const;

  // The find button's handler.
  void DoFind();
  // Null until the first execution.
  TrvaFindDialog* Dialog() const { return Dialog_.get(); }
  TCustomViruZoviEdit* Editor() const { return Editor_.Get(); }
  // The editor the dialog's searches go to from now on.
  void SearchIn(TCustomViruZoviEdit* Editor);

 private:
  std::unique_ptr<TrvaFindDialog> Dialog_;
  TNotifiedRef<TCustomViruZoviEdit> Editor_;
};

class TrvActionFindNext : public TrvAction {
 public:
  TrvActionFindNext() { MessageID = 52; }
  std::string ClassName() const override { return "TrvActionFindNext"; }
  // Raises "TrvActionFind object is not assigned!" without a find command.
  void ExecuteTarget(TControl* Target) override;

  TrvActionFind* ActionFind = nullptr;
  const TRVComponentOwner* Owner = nullptr;
};

class TrvActionReplace : public TrvAction {
 public:
  TrvActionReplace();
  ~TrvActionReplace() override;
  std::string ClassName() const override { return "TrvActionReplace"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;

  bool ShowReplaceAllSummary = true;
  TrvActionFind* ActionFind = nullptr;
  const TRVComponentOwner* Owner = nullptr;
  TRVAReplacingEvent OnReplacing;  // the replacement as the user typed it, UTF-8
  TRVAEditEvent OnReplaceAllStart;
  TRVAEditEvent OnReplaceAllEnd;
  TrvActionFind* FindCommand() const;

  // The dialog's find button and its replace buttons.
  void DoFind();
  void DoReplace();
  void DoReplacing(TCustomViruZoviEdit* Editor, const std::string& NewText);
  TrvaReplaceDialog* Dialog() const { return Dialog_.get(); }
  TCustomViruZoviEdit* Editor() const { return Editor_.Get(); }

 private:
  // Replaces the selection when it is the find text; true when it did.
  bool ReplaceSelection(TCustomViruZoviEdit* E, bool Down);
  // The replace text over the selected match (OnReplacing first).
  void PutReplacement(TCustomViruZoviEdit* E, bool Down);
  std::unique_ptr<TrvaReplaceDialog> Dialog_;
  TNotifiedRef<TCustomViruZoviEdit> Editor_;
};

// Gives a find, find next or replace command the owner its partner commands are looked up in;
// other commands are left alone.
void SetSearchActionOwner(TrvCustomAction& Action, const TRVComponentOwner& Owner);

void RegisterSearchActions();

}  // namespace quillamy
