// The dialogs of the interactive spell check, the thesaurus and the spelling options. They
// speak the spell checker's dialog language (SpellDialogLanguageOf the command language), in
// English where that language has no texts of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "commands/dialog_base.h"
#include "editing/spell_checker.h"

namespace quillamy {

enum class TSpellLanguageType;

// One text of the spelling dialogs.
enum TRVSpellText : int {
  rvstSpellCaption,
  rvstNotInDictionary,
  rvstSuggestions,
  rvstIgnore,
  rvstIgnoreAll,
  rvstAdd,
  rvstChange,
  rvstChangeAll,
  rvstOptions,
  rvstCancel,
  rvstThesaurusCaption,
  rvstLookedUp,
  rvstMeanings,
  rvstSynonyms,
  rvstReplaceWith,
  rvstReplace,
  rvstOptionsCaption,
  rvstDictionary,
  rvstCustomDictionary,
  rvstOk,
  rvstCheckComplete,
  rvstSpellTextCount
};

// The text in the current command language's code page.
std::string SpellDialogText(TRVSpellText Text);
// The same for a given dialog language, as UTF-8 (English when the language has none).
std::string SpellDialogTextUtf8(TSpellLanguageType Language, TRVSpellText Text);

// What the user chose in the spelling dialog.
enum TRVSpellChoice : uint8_t { rvscIgnore = 10, rvscIgnoreAll = 11, rvscAdd = 12, rvscChange, rvscChangeAll };

class TfrmRVSpelling : public TfrmRVBase {
 public:
  TfrmRVSpelling();
  std::string ClassName() const override { return "TfrmRVSpelling"; }
  void Localize() override;
  // The word not in the dictionary and the checker's suggestions; the first suggestion (or
  // the word) is offered as the change.
  void Init(const std::u16string& Word, const std::vector<std::u16string>& Suggestions);
  // The word to change to: a suggestion or the word as they are, else what was typed.
  std::u16string ChangeTo() const;

  // Set by the buttons; Change when the dialog is confirmed without one.
  TRVSpellChoice Choice = rvscChange;
  // The Options button's handler (the dialog stays open).
  std::function<void()> OnOptions;

  TRVDlgControl* lblNotFound = nullptr;
  TRVDlgControl* edWord = nullptr;
  TRVDlgControl* lblSuggestions = nullptr;
  TRVDlgControl* lstSuggestions = nullptr;
  TRVDlgControl* btnIgnore = nullptr;
  TRVDlgControl* btnIgnoreAll = nullptr;
  TRVDlgControl* btnAdd = nullptr;
  TRVDlgControl* btnChange = nullptr;
  TRVDlgControl* btnChangeAll = nullptr;
  TRVDlgControl* btnOptions = nullptr;
  TRVDlgControl* btnCancel = nullptr;

 private:
  std::u16string Word_;
  std::vector<std::u16string> Suggestions_;
};

class TfrmRVThesaurus : public TfrmRVBase {
 public:
  TfrmRVThesaurus();
  std::string ClassName() const override { return "TfrmRVThesaurus"; }
  void Localize() override;
  void Init(const std::u16string& Word, const std::vector<TThesaurusMeaning>& Meanings);
  // The chosen synonym (or what was typed); empty for none.
  std::u16string ReplaceWith() const;

  TRVDlgControl* lblWord = nullptr;
  TRVDlgControl* edWord = nullptr;
  TRVDlgControl* lblMeanings = nullptr;
  TRVDlgControl* lstMeanings = nullptr;
  TRVDlgControl* lblSynonyms = nullptr;
  TRVDlgControl* lstSynonyms = nullptr;
  TRVDlgControl* lblReplace = nullptr;
  TRVDlgControl* edReplace = nullptr;
  TRVDlgControl* btnReplace = nullptr;
  TRVDlgControl* btnCancel = nullptr;

 private:
  void FillSynonyms();
  std::vector<TThesaurusMeaning> Meanings_;
};

// The spell check's settings: the Hunspell dictionary (by name, as "en_US") and the custom
// dictionary file, one word a line, that Add appends to.
struct TRVSpellOptions {
  std::string Dictionary = "en_US";
  std::filesystem::path CustomDictionary;
};

// The dictionaries of Folders that have both their .aff and .dic files, by name, sorted.
std::vector<std::string> InstalledHunspellDictionaries(const std::vector<std::filesystem::path>& Folders);
// Where the system keeps Hunspell dictionaries.
std::vector<std::filesystem::path> HunspellDictionaryFolders();
// The words of a custom dictionary file (UTF-8, one a line; a missing file has none).
std::vector<std::u16string> ReadCustomDictionary(const std::filesystem::path& File);
// Appends Word to the file; false when it cannot be written.
bool AppendToCustomDictionary(const std::filesystem::path& File, const std::u16string& Word);

class TfrmRVSpellOptions : public TfrmRVBase {
 public:
  TfrmRVSpellOptions();
  std::string ClassName() const override { return "TfrmRVSpellOptions"; }
  void Localize() override;
  // Dictionaries: the names offered (the installed ones).
  void Init(const TRVSpellOptions& Options, const std::vector<std::string>& Dictionaries);
  // The controls' values (after OK).
  TRVSpellOptions Options() const;

  TRVDlgControl* lblDictionary = nullptr;
  TRVDlgControl* cmbDictionary = nullptr;
  TRVDlgControl* lblCustom = nullptr;
  TRVDlgControl* edCustom = nullptr;
  TRVDlgControl* btnOk = nullptr;
  TRVDlgControl* btnCancel = nullptr;
};

// The options dialog over Options (the settings dialog's "Spelling options..." opens it); true
// with the new values in Options after OK.
bool ExecuteSpellOptions(TRVSpellOptions& Options);

}  // namespace quillamy
