// Spell Check (F7) and Thesaurus (Shift+F7) through the settings' spell checker and thesaurus
// components. Unless the application gave the components dialogs of its own, the commands
// show ours: the spelling dialog for each word not in the dictionary, the thesaurus for the
// word at the caret of the innermost editor.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "commands/action.h"
#include "commands/spell_dialogs.h"

namespace quillamy {

class TCustomViruZovi;

class TrvActionAddictSpell3 : public TrvAction {
 public:
  TrvActionAddictSpell3() { MessageID = 188; }
  std::string ClassName() const override { return "TrvActionAddictSpell3"; }
  // Disabled without a spell checker component and with a block of table cells selected.
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;

  // The dictionary choice and the custom dictionary that Add writes to (empty: Add only
  // teaches the checker for this session).
  TRVSpellOptions Options;
  // After the options dialog changed Options (the application opens the new dictionary).
  std::function<void(const TRVSpellOptions& Options)> OnOptionsChanged;

 private:
  // Words changed with Change All, and what they became, for this command's life.
  std::map<std::u16string, std::u16string> ChangeAll_;
};

class TrvActionAddictThesaurus3 : public TrvAction {
 public:
  TrvActionAddictThesaurus3() { MessageID = 190; }
  std::string ClassName() const override { return "TrvActionAddictThesaurus3"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// The spell checker reports a word the user ignored during an interactive check: after the
// fact (Before false), for Ignore All (State 11) and Add (State 12), the editor drops the
// misspelling marks of that word everywhere. Ignore once (10) and the reports before the fact
// change nothing.
void RVAddictParserIgnoreWord(TCustomViruZovi* Editor, const std::u16string& Word, bool Before, int State);

void RegisterSpellActions();

}  // namespace quillamy
