// The spell checker and thesaurus components: a check runs over a text source, and asks its
// dialog (an event here; the window shows it) what to do with each misspelt word; a look-up
// reads the word at the caret and offers its meanings. The editor's components bind them to
// an editor: the check reads the whole document, table cells included; the thesaurus reads
// the innermost editor, the one holding the caret.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_spell_text_source.h"
#include "editing/spell_checker.h"
#include "platform/base/free_notification.h"

namespace quillamy {

enum TSpellDialogAction : uint8_t { sdaIgnore, sdaReplace, sdaStop };

// The spell checker component: its check walks a text source word by word.
class TAddictSpell3 {
 public:
  virtual ~TAddictSpell3() = default;

  TSpellChecker* Checker = nullptr;
  // The check takes the text sources it is given and frees them when done.
  bool FreeParsers = true;
  // The dialog: what to do with Word (Replacement for sdaReplace).
  std::function<TSpellDialogAction(const std::u16string& Word, const std::vector<std::u16string>& Suggestions,
                                   std::u16string& Replacement)>
      OnMisspelling;
  std::function<void()> OnDialogDeactivate;
  // The check went through its whole range (not stopped by the dialog).
  std::function<void()> OnCheckComplete;

  // Mode 3: from the caret, or within the selection, around the whole document.
  void CheckParser(TControlParser* Parser, uint8_t Mode);
  // The dialog lost the activation (the user works in the document meanwhile).
  virtual void DialogDeactivated(int Arg1, int Arg2);
  TControlParser* CurrentParser() const { return Current_; }

 private:
  // Checks words from the cursor up to the range end or the end; false when stopped.
  bool CheckWords(TControlParser& P);

  TControlParser* Current_ = nullptr;
  std::unique_ptr<TControlParser> Owned_;
};

// The thesaurus component: its look-up reads the word at the caret of a text source.
class TThesaurus3 {
 public:
  virtual ~TThesaurus3() = default;

  TThesaurus* Thesaurus = nullptr;
  // The dialog: true with the word the user picked.
  std::function<bool(const std::u16string& Word, const std::vector<TThesaurusMeaning>& Meanings,
                     std::u16string& Replacement)>
      OnLookup;
  std::function<void()> OnBeforeChange;

  void LookupParser(TControlParser& Parser);
};

class TRVAddictSpell3 : public TAddictSpell3, public TFreeNotifier {
 public:
  // Runs the check over the editor's document (table cells included).
  void CheckEditor(TCustomViruZovi* Editor, uint8_t Mode);
  // After the dialog's own step, the check resumes at the caret, wherever the user put it.
  void DialogDeactivated(int Arg1, int Arg2) override;
  // The editor's text insertion, handed to the text sources (see TRVEditorTextSource).
  std::function<void(const std::u16string& Text)> OnInsertText;
  // The code page of the checked text (0: the system's). Our text sources read every item as
  // UTF-16, 8-bit items in their own style's code page, so nothing converts with it.
  unsigned CodePage = 0;
};

class TRVThesaurus3 : public TThesaurus3, public TFreeNotifier {
 public:
  // Looks up the word at the caret or selection of the innermost editor.
  void LookupEditorWord(TCustomViruZovi* Editor);
  std::function<void(const std::u16string& Text)> OnInsertText;
  // As TRVAddictSpell3's.
  unsigned CodePage = 0;
};

}  // namespace quillamy
