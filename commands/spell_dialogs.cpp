// The spelling, thesaurus and spelling-options dialogs. Their edit boxes hold texts in the
// command language's code page; the words they were given stay as they are in Unicode, so a
// word the code page cannot show is still changed to exactly the chosen suggestion.
#include "commands/spell_dialogs.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

// A button that ends the dialog (mrYes: not the OK button, so a confirmation without a
// click keeps the default choice) after setting the choice.
TRVDlgControl& ChoiceButton(TfrmRVSpelling& Form, const std::string& Name, int Top, TRVSpellChoice Choice) {
  // Wide enough for the longest captions the command languages give ("Add to Dictionary").
  TRVDlgControl& B = Form.AddControl(ckButton, Name, nullptr, TRect{248, Top, 372, Top + 23});
  B.ModalResult = mrYes;
  // Form is captured by reference, so the handler is good only while the form lives. Choice is
  // captured by value, because the parameter is gone by the time of the click.
  B.OnClick = [&Form, Choice] { Form.Choice = Choice; };
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Spelling

TfrmRVSpelling::TfrmRVSpelling() {
  Caption = "Spelling";
  ClientWidth = 380;
  ClientHeight = 232;
  // The members keep the addresses of what AddControl returns, so a control must not move in
  // memory when later ones are added. The other methods use these pointers without a null test,
  // relying on the constructor to set them.
  lblNotFound = &AddControl(ckLabel, "lblNotFound", nullptr, TRect{8, 8, 236, 21});
  edWord = &AddControl(ckEdit, "edWord", nullptr, TRect{8, 24, 236, 45});
  lblSuggestions = &AddControl(ckLabel, "lblSuggestions", nullptr, TRect{8, 54, 236, 67});
  lstSuggestions = &AddControl(ckListBox, "lstSuggestions", nullptr, TRect{8, 70, 236, 224});
  // The rows and Suggestions_ are filled together by Init, so the row number picks the Unicode
  // original. ItemIndex is -1 without suggestions, hence the range test. The text is converted the
  // same way as in ChangeTo, which can then match it by plain comparison.
  lstSuggestions->OnChange = [this] {
    const int I = lstSuggestions->ItemIndex;
    if (I >= 0 && I < static_cast<int>(Suggestions_.size()))
      edWord->Text = UnicodeToLanguage(Suggestions_[static_cast<size_t>(I)]);
  };
  btnIgnore = &ChoiceButton(*this, "btnIgnore", 8, rvscIgnore);
  btnIgnoreAll = &ChoiceButton(*this, "btnIgnoreAll", 36, rvscIgnoreAll);
  btnAdd = &ChoiceButton(*this, "btnAdd", 64, rvscAdd);
  btnChange = &ChoiceButton(*this, "btnChange", 100, rvscChange);
  btnChange->Default = true;
  btnChangeAll = &ChoiceButton(*this, "btnChangeAll", 128, rvscChangeAll);
  btnOptions = &AddControl(ckButton, "btnOptions", nullptr, TRect{248, 164, 372, 187});
  btnOptions->OnClick = [this] {
    // Calling an empty std::function throws, so a form without a handler needs this test.
    if (OnOptions) OnOptions();
  };
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, TRect{248, 200, 372, 223});
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
}

void TfrmRVSpelling::Localize() {
  TfrmRVBase::Localize();
  Caption = SpellDialogText(rvstSpellCaption);
  // This sets the bare label, while Init appends the word to it. Init has to come after Localize,
  // or the label loses the word.
  lblNotFound->Caption = SpellDialogText(rvstNotInDictionary);
  lblSuggestions->Caption = SpellDialogText(rvstSuggestions);
  btnIgnore->Caption = SpellDialogText(rvstIgnore);
  btnIgnoreAll->Caption = SpellDialogText(rvstIgnoreAll);
  btnAdd->Caption = SpellDialogText(rvstAdd);
  btnChange->Caption = SpellDialogText(rvstChange);
  btnChangeAll->Caption = SpellDialogText(rvstChangeAll);
  btnOptions->Caption = SpellDialogText(rvstOptions);
  btnCancel->Caption = SpellDialogText(rvstCancel);
}

// Prepares the form for one word and resets what an earlier word left, Choice included. For "helo"
// with the suggestions "hello" and "halo", row 0 is selected and the box holds "hello". With no
// suggestions the row is -1 and the box holds "helo", so an unedited Change gives the word itself
// back.
void TfrmRVSpelling::Init(const std::u16string& Word, const std::vector<std::u16string>& Suggestions) {
  Word_ = Word;
  Suggestions_ = Suggestions;
  Choice = rvscChange;
  lblNotFound->Caption = SpellDialogText(rvstNotInDictionary) + " " + UnicodeToLanguage(Word);
  lstSuggestions->Items.clear();
  for (const std::u16string& S : Suggestions) lstSuggestions->Items.push_back(UnicodeToLanguage(S));
  lstSuggestions->ItemIndex = Suggestions.empty() ? -1 : 0;
  edWord->Text = UnicodeToLanguage(Suggestions.empty() ? Word : Suggestions.front());
}

// Finds the Unicode word behind the box's code page text. Conversion to a code page can lose
// characters, and converting back would not restore them, so each known word is converted the same
// way and compared, and a match returns the stored Unicode word. Only text that matches neither a
// suggestion nor the word is converted from the code page.
std::u16string TfrmRVSpelling::ChangeTo() const {
  for (const std::u16string& S : Suggestions_)
    if (UnicodeToLanguage(S) == edWord->Text) return S;
  if (UnicodeToLanguage(Word_) == edWord->Text) return Word_;
  return LanguageToUnicode(edWord->Text);
}

// ---------------------------------------------------------------------------------------------
// Thesaurus

TfrmRVThesaurus::TfrmRVThesaurus() {
  Caption = "Thesaurus";
  ClientWidth = 420;
  ClientHeight = 236;
  lblWord = &AddControl(ckLabel, "lblWord", nullptr, TRect{8, 8, 200, 21});
  edWord = &AddControl(ckEdit, "edWord", nullptr, TRect{8, 24, 200, 45});
  edWord->Enabled = false;
  lblMeanings = &AddControl(ckLabel, "lblMeanings", nullptr, TRect{8, 54, 200, 67});
  lstMeanings = &AddControl(ckListBox, "lstMeanings", nullptr, TRect{8, 70, 200, 228});
  lstMeanings->OnChange = [this] { FillSynonyms(); };
  lblReplace = &AddControl(ckLabel, "lblReplace", nullptr, TRect{212, 8, 412, 21});
  edReplace = &AddControl(ckEdit, "edReplace", nullptr, TRect{212, 24, 412, 45});
  lblSynonyms = &AddControl(ckLabel, "lblSynonyms", nullptr, TRect{212, 54, 412, 67});
  lstSynonyms = &AddControl(ckListBox, "lstSynonyms", nullptr, TRect{212, 70, 412, 192});
  lstSynonyms->OnChange = [this] {
    const int I = lstSynonyms->ItemIndex;
    if (I >= 0 && I < static_cast<int>(lstSynonyms->Items.size()))
      edReplace->Text = lstSynonyms->Items[static_cast<size_t>(I)];
  };
  btnReplace = &AddControl(ckButton, "btnReplace", nullptr, TRect{236, 204, 320, 227});
  btnReplace->ModalResult = mrOk;
  btnReplace->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, TRect{328, 204, 412, 227});
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
}

void TfrmRVThesaurus::Localize() {
  TfrmRVBase::Localize();
  Caption = SpellDialogText(rvstThesaurusCaption);
  lblWord->Caption = SpellDialogText(rvstLookedUp);
  lblMeanings->Caption = SpellDialogText(rvstMeanings);
  lblSynonyms->Caption = SpellDialogText(rvstSynonyms);
  lblReplace->Caption = SpellDialogText(rvstReplaceWith);
  btnReplace->Caption = SpellDialogText(rvstReplace);
  btnCancel->Caption = SpellDialogText(rvstCancel);
}

void TfrmRVThesaurus::Init(const std::u16string& Word, const std::vector<TThesaurusMeaning>& Meanings) {
  // Must be set before FillSynonyms reads it. That method is called directly below, so the right
  // side is filled whether or not assigning ItemIndex runs the list's OnChange.
  Meanings_ = Meanings;
  edWord->Text = UnicodeToLanguage(Word);
  lstMeanings->Items.clear();
  for (const TThesaurusMeaning& M : Meanings) lstMeanings->Items.push_back(UnicodeToLanguage(M.Definition));
  lstMeanings->ItemIndex = Meanings.empty() ? -1 : 0;
  FillSynonyms();
}

// Rebuilds the right side for the selected meaning. Everything is cleared before the early
// returns, so a missing selection or a meaning without synonyms leaves no word of the previous
// meaning in edReplace.
void TfrmRVThesaurus::FillSynonyms() {
  lstSynonyms->Items.clear();
  lstSynonyms->ItemIndex = -1;
  edReplace->Text.clear();
  const int I = lstMeanings->ItemIndex;
  if (I < 0 || I >= static_cast<int>(Meanings_.size())) return;
  for (const std::u16string& S : Meanings_[static_cast<size_t>(I)].Synonyms)
    lstSynonyms->Items.push_back(UnicodeToLanguage(S));
  if (lstSynonyms->Items.empty()) return;
  lstSynonyms->ItemIndex = 0;
  edReplace->Text = lstSynonyms->Items.front();
}

// Works like TfrmRVSpelling::ChangeTo, but its candidates are the synonyms of all the meanings,
// not just those of the selected one.
std::u16string TfrmRVThesaurus::ReplaceWith() const {
  for (const TThesaurusMeaning& M : Meanings_)
    for (const std::u16string& S : M.Synonyms)
      if (UnicodeToLanguage(S) == edReplace->Text) return S;
  return LanguageToUnicode(edReplace->Text);
}

// ---------------------------------------------------------------------------------------------
// Options

std::vector<std::filesystem::path> HunspellDictionaryFolders() {
  return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

// Names are collected in a set, which sorts them and drops a dictionary found in more than one
// folder. A folder that cannot be opened sets Error and ends its own loop without an exception,
// and the search goes on with the next folder.
std::vector<std::string> InstalledHunspellDictionaries(const std::vector<std::filesystem::path>& Folders) {
  std::set<std::string> Names;
  for (const std::filesystem::path& Folder : Folders) {
    std::error_code Error;
    for (std::filesystem::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
      const std::filesystem::path& P = It->path();
      if (P.extension() != ".aff") continue;
      std::filesystem::path Dic = P;
      Dic.replace_extension(".dic");
      // For en_US.aff this looks for en_US.dic beside it and adds "en_US". A missing .dic may set
      // Error, but increment writes it anew before the loop condition reads it, so the scan goes
      // on.
      if (std::filesystem::is_regular_file(Dic, Error)) Names.insert(P.stem().string());
    }
  }
  return {Names.begin(), Names.end()};
}

std::vector<std::u16string> ReadCustomDictionary(const std::filesystem::path& File) {
  std::vector<std::u16string> Words;
  std::ifstream In(File, std::ios::binary);
  std::string Line;
  while (std::getline(In, Line)) {
    // The stream is binary, so a file with Windows line ends still has its '\r' here: "word\r"
    // becomes "word". Stripping comes before the empty test, so a line of just "\r" is skipped
    // too.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty()) Words.push_back(Utf8ToUtf16(Line));
  }
  return Words;
}

bool AppendToCustomDictionary(const std::filesystem::path& File, const std::u16string& Word) {
  // An empty word would only add a line that ReadCustomDictionary skips.
  if (File.empty() || Word.empty()) return false;
  std::error_code Error;
  // Error is not read: if the folder could not be made, opening the file fails as well and the
  // stream state reports it. A bare file name has no parent, so there is nothing to create.
  if (File.has_parent_path()) std::filesystem::create_directories(File.parent_path(), Error);
  std::ofstream Out(File, std::ios::binary | std::ios::app);
  Out << Utf16ToUtf8(Word) << '\n';
  return static_cast<bool>(Out);
}

TfrmRVSpellOptions::TfrmRVSpellOptions() {
  Caption = "Spelling Options";
  ClientWidth = 340;
  ClientHeight = 126;
  lblDictionary = &AddControl(ckLabel, "lblDictionary", nullptr, TRect{8, 8, 330, 21});
  cmbDictionary = &AddControl(ckComboBox, "cmbDictionary", nullptr, TRect{8, 24, 330, 45});
  lblCustom = &AddControl(ckLabel, "lblCustom", nullptr, TRect{8, 54, 330, 67});
  edCustom = &AddControl(ckEdit, "edCustom", nullptr, TRect{8, 70, 330, 91});
  btnOk = &AddControl(ckButton, "btnOk", nullptr, TRect{170, 98, 246, 121});
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, TRect{254, 98, 330, 121});
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
}

void TfrmRVSpellOptions::Localize() {
  TfrmRVBase::Localize();
  Caption = SpellDialogText(rvstOptionsCaption);
  lblDictionary->Caption = SpellDialogText(rvstDictionary);
  lblCustom->Caption = SpellDialogText(rvstCustomDictionary);
  btnOk->Caption = SpellDialogText(rvstOk);
  btnCancel->Caption = SpellDialogText(rvstCancel);
}

void TfrmRVSpellOptions::Init(const TRVSpellOptions& Options, const std::vector<std::string>& Dictionaries) {
  cmbDictionary->Items = Dictionaries;
  const auto It = std::find(Dictionaries.begin(), Dictionaries.end(), Options.Dictionary);
  // A dictionary that is not installed gets row -1, but its name stays in Text, which Options()
  // falls back to. With "de_DE" set and only "en_US" installed, an unedited OK therefore still
  // returns "de_DE".
  cmbDictionary->ItemIndex = It == Dictionaries.end() ? -1 : static_cast<int>(It - Dictionaries.begin());
  cmbDictionary->Text = Options.Dictionary;
  // File names are UTF-8; the box shows them as the language's code page can.
  edCustom->Text = UnicodeToLanguage(Utf8ToUtf16(Options.CustomDictionary.string()));
}

TRVSpellOptions TfrmRVSpellOptions::Options() const {
  TRVSpellOptions R;
  const int I = cmbDictionary->ItemIndex;
  R.Dictionary = I >= 0 && I < static_cast<int>(cmbDictionary->Items.size())
                     ? cmbDictionary->Items[static_cast<size_t>(I)]
                     : cmbDictionary->Text;
  R.CustomDictionary = LanguageToUtf8(edCustom->Text);
  return R;
}

// Options is assigned only after OK, so any other result leaves the caller's values untouched.
bool ExecuteSpellOptions(TRVSpellOptions& Options) {
  TfrmRVSpellOptions Form;
  Form.FormCreate();
  Form.Init(Options, InstalledHunspellDictionaries(HunspellDictionaryFolders()));
  // Taken after Init, because the comparison below needs the converted text as the box first
  // showed it, not the real file name.
  const std::string Before = Form.edCustom->Text;
  if (ShowModal(Form) != mrOk) return false;
  TRVSpellOptions Chosen = Form.Options();
  // A file name the code page could not show is kept as it was unless the user changed it.
  if (Form.edCustom->Text == Before) Chosen.CustomDictionary = Options.CustomDictionary;
  Options = Chosen;
  return true;
}

}  // namespace quillamy
