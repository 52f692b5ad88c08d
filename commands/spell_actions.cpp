/*
 * Runs the spell checker and the thesaurus held by the settings over the target's editor. Each
 * command lends its component a handler that shows a modal dialog and turns the user's choice into
 * the handler's answer, and takes the handler back when the run ends. A component that already has
 * a handler is simply started and keeps it. Replacements chosen for all occurrences are stored in
 * the command, so later words are answered without a dialog.
 */
#include "commands/spell_actions.h"

#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/language_hooks.h"
#include "commands/language_registry.h"
#include "editing/rv_editor.h"
#include "editing/rv_spell_components.h"
#include "layout/rv_formatted_data.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

// Acts only on the call made after the event (Before false) and only for states 11 and 12; a null
// Editor is accepted and does nothing.
void RVAddictParserIgnoreWord(TCustomViruZovi* Editor, const std::u16string& Word, bool Before, int State) {
  if (Before || !Editor || (State != 11 && State != 12)) return;
  Editor->ClearWordMisspellings(Word);
}

// ---------------------------------------------------------------------------------------------
// Spell check

void TrvActionAddictSpell3::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  // The test below can only narrow what the base allowed, never enable a command it disabled.
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  // The text sources work on one document, not on a block of table cells.
  Enabled = E && RVASettings().RVAddictSpell3.Get() && !E->GetInnermostEditor()->CellBlockSelected();
}

void TrvActionAddictSpell3::ExecuteTarget(TControl* Target) {
  TRVAddictSpell3* Spell = RVASettings().RVAddictSpell3.Get();
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!Spell || !E) return;
  if (Spell->OnMisspelling) {
    Spell->CheckEditor(E, 3);
    return;
  }
  // The handler holds plain pointers to this command, Spell and E, so it must not stay set once
  // this call returns.
  Spell->OnMisspelling = [this, Spell, E](const std::u16string& Word, const std::vector<std::u16string>& Suggestions,
                                          std::u16string& Replacement) -> TSpellDialogAction {
    if (const auto It = ChangeAll_.find(Word); It != ChangeAll_.end()) {
      Replacement = It->second;
      return sdaReplace;
    }
    TfrmRVSpelling Form;
    Form.OnOptions = [this] {
      if (ExecuteSpellOptions(Options) && OnOptionsChanged) OnOptionsChanged(Options);
    };
    Form.FormCreate();
    Form.Init(Word, Suggestions);
    // Cancelling ends the whole check, not just this word.
    if (ShowModal(Form) == mrCancel) return sdaStop;
    switch (Form.Choice) {
      case rvscIgnore:
        RVAddictParserIgnoreWord(E, Word, false, rvscIgnore);
        return sdaIgnore;
      case rvscIgnoreAll:
      case rvscAdd:
        // Both choices make the checker accept the word from now on; only Add also writes it to
        // the custom dictionary, even when there is no checker.
        if (Spell->Checker) Spell->Checker->AddWord(Word);
        if (Form.Choice == rvscAdd) AppendToCustomDictionary(Options.CustomDictionary, Word);
        RVAddictParserIgnoreWord(E, Word, false, Form.Choice);
        return sdaIgnore;
      case rvscChangeAll:
        // Falls through so that the occurrence in hand is replaced too; the next one is answered
        // from the map at the top of the handler.
        ChangeAll_[Word] = Form.ChangeTo();
        [[fallthrough]];
      case rvscChange:
        Replacement = Form.ChangeTo();
        return sdaReplace;
    }
    return sdaIgnore;
  };
  // The user learns that the check is over rather than wondering whether it ran.
  Spell->OnCheckComplete = [] {
    const std::string Text = SpellDialogTextUtf8(SpellDialogLanguageOf(CurrentLanguageName()), rvstCheckComplete);
    RVAMessageBox(Utf8ToUtf16(Text), mtInformation, mbOK);
  };
  // Also runs when the check throws. A handler left behind would send the next execution into the
  // early branch above, with pointers from this run.
  const TScopeGuard Restore([Spell] {
    Spell->OnMisspelling = nullptr;
    Spell->OnCheckComplete = nullptr;
  });
  Spell->CheckEditor(E, 3);
}

// ---------------------------------------------------------------------------------------------
// Thesaurus

void TrvActionAddictThesaurus3::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  Enabled = E && RVASettings().RVAddictThesaurus3.Get() && !E->GetInnermostEditor()->CellBlockSelected();
}

void TrvActionAddictThesaurus3::ExecuteTarget(TControl* Target) {
  TRVThesaurus3* Thesaurus = RVASettings().RVAddictThesaurus3.Get();
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!Thesaurus || !E) return;
  if (Thesaurus->OnLookup) {
    Thesaurus->LookupEditorWord(E);
    return;
  }
  Thesaurus->OnLookup = [](const std::u16string& Word, const std::vector<TThesaurusMeaning>& Meanings,
                           std::u16string& Replacement) {
    TfrmRVThesaurus Form;
    Form.FormCreate();
    Form.Init(Word, Meanings);
    if (ShowModal(Form) != mrOk) return false;
    Replacement = Form.ReplaceWith();
    // An empty replacement counts as no choice, even after OK.
    return !Replacement.empty();
  };
  // Without this the next execution would take the handler for one set from outside.
  const TScopeGuard Restore([Thesaurus] { Thesaurus->OnLookup = nullptr; });
  Thesaurus->LookupEditorWord(E);
}

void RegisterSpellActions() {
  RegisterActionClass<TrvActionAddictSpell3>();
  RegisterActionClass<TrvActionAddictThesaurus3>();
}

}  // namespace quillamy
