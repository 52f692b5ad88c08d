// Spell Check and Thesaurus over a small committed dictionary and thesaurus: the misspelt
// words of the text and of a table cell are visited in order; Change, Change All, Ignore All
// and Add behave, and Add drops the live-spelling marks of the word everywhere and writes the
// custom dictionary; the thesaurus replaces the word at the caret of the innermost editor;
// both commands are disabled with a block of cells selected. The dialogs' texts follow the
// command language.
#include "commands/spell_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/control_panel.h"
#include "commands/language_hooks.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/spell_dialogs.h"
#include "editing/hunspell_checker.h"
#include "editing/mythes_thesaurus.h"
#include "editing/rv_spell_components.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/commands/command_test_doc.h"
#include "tests/editing/spelling_test_doc.h"

namespace quillamy::test {
namespace {

// Both the small_en dictionary that SetUp opens and the small_th thesaurus files are read from
// this directory.
const std::filesystem::path Data = std::filesystem::path(QUILLAMY_TEST_DATA) / "spelling";

// SetUp links the checker to the component and the component to the global settings, which is how
// a command run on an editor finds it. S is null until a test calls Doc, so AddTable, Text and
// anything else that uses S must come after that call.
class TSpellTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    RegisterEngine();
    Checker = THunspellChecker::Open(Data / "small_en.aff", Data / "small_en.dic");
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a null
    // checker.
    ASSERT_NE(Checker, nullptr);
    Spell.Checker = Checker.get();
    RVASettings().RVAddictSpell3 = &Spell;
    SetDialogRunner(&Runner);
  }
  void TearDown() override {
    // The runner is a member of the fixture and is registered globally by address, so it is taken
    // out before the fixture is destroyed.
    SetDialogRunner(nullptr);
    TCommandTest::TearDown();
  }
  // Paragraphs of text in style 0; Table adds "before", a 1x1 table with Cell, "after".
  TSpellingDoc& Doc(std::initializer_list<std::string> Paras) {
    // A second call in the same test destroys the earlier document, and with it the tables that
    // AddTable returned references to. The checker stays the same one.
    S = std::make_unique<TSpellingDoc>(Checker.get());
    for (const std::string& P : Paras) S->D().AddTextTag(P, 0, 0, 0);
    S->Doc->Format();
    // Offsets count from 1, before the first letter, so this is an empty selection at the very
    // start of the text.
    S->D().SetSelectionBounds(0, 1, 0, 1);
    return *S;
  }
  // Appends only the table itself and does not format. The caller adds any text that should follow
  // and then calls Format.
  TRVTableItemInfo& AddTable(const std::string& Cell) {
    auto T = TRVTableItemInfo::CreateSized(1, 1, &S->D());
    T->ParaNo = 0;
    // The cell is emptied first so that Cell becomes its item 0, the one that Text reads.
    T->GetCell(0, 0)->Clear();
    T->GetCell(0, 0)->AddTextTag(Cell, 0, 0, 0);
    // The reference is taken before the pointer is moved into the document, which owns the table
    // from then on. It stays usable as long as the document keeps that item.
    TRVTableItemInfo& Raw = *T;
    S->D().AddItem(std::string(), std::move(T));
    return Raw;
  }
  // Joins items, not paragraphs, with "|" and puts a table in brackets: "quick", then a table
  // holding "a cat here", gives "quick|[a cat here]". Only the first item of cell (0,0) is read.
  std::string Text() {
    std::string R;
    for (int I = 0; I < S->D().GetItemCount(); ++I) {
      if (I > 0) R += "|";
      if (auto* T = dynamic_cast<TRVTableItemInfo*>(S->D().GetItem(I)))
        R += "[" + T->GetCell(0, 0)->GetEditingRVData()->GetItemTextA(0) + "]";
      else
        R += S->D().GetItemTextA(I);
    }
    return R;
  }
  // Answers the spelling dialog by clicking Button, noting the word it asked about.
  void Answer(const std::string& Button, std::vector<std::string>* Asked = nullptr) {
    Runner.PushForm([Button, Asked](TfrmRVBase& F) {
      // The cast is to a reference, so a form of another type throws std::bad_cast instead of
      // being answered by mistake.
      auto& Form = dynamic_cast<TfrmRVSpelling&>(F);
      if (Asked) Asked->push_back(Form.lblNotFound->Caption);
      Form.ClickButton(*Form.FindControl(Button));
      return Form.ModalResult;
    });
  }

  // Members are destroyed in reverse order, so S, which was given the checker's raw pointer, goes
  // before the checker.
  std::unique_ptr<THunspellChecker> Checker;
  TRVAddictSpell3 Spell;
  TRVScriptedDialogRunner Runner;
  std::unique_ptr<TSpellingDoc> S;
};

TEST_F(TSpellTest, VisitsTheMisspellingsOfTextAndCellsInOrder) {
  Doc({"teh cat"});
  AddTable("a dgo");
  S->D().AddTextTag("wrod here", 0, 0, 0);
  S->Doc->Format();
  std::vector<std::string> Asked;
  // One answer for each misspelling: "teh" before the table, "dgo" in its cell and "wrod" after
  // it. Pending being 0 afterwards shows that each was used.
  for (int I = 0; I < 3; ++I) Answer("btnIgnore", &Asked);
  TrvActionAddictSpell3 Command;
  ASSERT_TRUE(Command.Execute(S->Doc.get()));
  EXPECT_EQ(Asked,
            (std::vector<std::string>{"Not in dictionary: teh", "Not in dictionary: dgo", "Not in dictionary: wrod"}));
  EXPECT_EQ(Runner.Pending(), 0);
  EXPECT_EQ(Text(), "teh cat|[a dgo]|wrod here");
  // The component's dialog handler is ours only while the check runs.
  EXPECT_FALSE(Spell.OnMisspelling);
}

TEST_F(TSpellTest, ChangeAndChangeAll) {
  Doc({"teh cat teh dgo teh"});
  Answer("btnChangeAll");  // "teh" -> the first suggestion, "the", here and from now on
  // The entries act in order: edWord is filled in first, then "!" presses the button. This answer
  // is for "dgo", because Change All has already dealt with the other two "teh".
  Runner.PushForm("TfrmRVSpelling", {"edWord=dog", "!btnChange"});
  TrvActionAddictSpell3 Command;
  ASSERT_TRUE(Command.Execute(S->Doc.get()));
  EXPECT_EQ(Text(), "the cat the dog the");
  EXPECT_EQ(Runner.Pending(), 0);
  // Cancel stops the check where it is.
  Doc({"zzq cat zzq"});
  // One cancel is enough although "zzq" occurs twice, as the check ends at the first one and
  // leaves the text as it was.
  Runner.PushForm("TfrmRVSpelling", {}, mrCancel);
  Command.Execute(S->Doc.get());
  EXPECT_EQ(Runner.Log().back(), "dialog TfrmRVSpelling \"Spelling\" -> cancel");
  EXPECT_EQ(Text(), "zzq cat zzq");
}

TEST_F(TSpellTest, IgnoreAllAndAddClearTheMarksEverywhere) {
  const std::filesystem::path Custom = std::filesystem::path(::testing::TempDir()) / "quillamy_custom_spell.dic";
  // A file left by an earlier run would add its words to the exact list compared at the end.
  std::filesystem::remove(Custom);
  Doc({"zzq cat zzq", "qqz qqz"});
  // Live spelling has to run before the command, or there would be no marks whose removal could be
  // seen.
  S->Start();
  S->Run();
  TRVEditRVData& D = S->D();
  // WordPainters may be null on an item, which counts here as no marks.
  const auto Marked = [&D](int Item) {
    return D.GetItem(Item)->WordPainters ? D.GetItem(Item)->WordPainters->Count() : 0;
  };
  ASSERT_EQ(Marked(0), 2);
  ASSERT_EQ(Marked(1), 2);
  TrvActionAddictSpell3 Command;
  Command.Options.CustomDictionary = Custom;
  // Answers are used in text order: "zzq" gets Ignore All and "qqz" gets Add. Each word occurs
  // twice, so two answers settle four marks.
  Answer("btnIgnoreAll");
  Answer("btnAdd");
  ASSERT_TRUE(Command.Execute(S->Doc.get()));
  EXPECT_EQ(Runner.Pending(), 0);  // one question per word
  EXPECT_EQ(Marked(0), 0);
  EXPECT_EQ(Marked(1), 0);
  EXPECT_TRUE(Checker->IsWordCorrect(u"zzq"));
  EXPECT_TRUE(Checker->IsWordCorrect(u"qqz"));
  // The checker now accepts both words, but only the one answered with Add belongs in the file;
  // Ignore All must not write there.
  EXPECT_EQ(ReadCustomDictionary(Custom), (std::vector<std::u16string>{u"qqz"}));
  S->Doc->StopLiveSpelling();
  std::filesystem::remove(Custom);
}

TEST_F(TSpellTest, ThesaurusReplacesTheWordAtTheCaretInTheInnermostEditor) {
  auto Thesaurus = TMyThesThesaurus::Open(Data / "small_th.idx", Data / "small_th.dat");
  ASSERT_NE(Thesaurus, nullptr);
  TRVThesaurus3 Component;
  Component.Thesaurus = Thesaurus.get();
  RVASettings().RVAddictThesaurus3 = &Component;
  Doc({"quick"});
  TRVTableItemInfo& T = AddTable("a cat here");
  S->Doc->Format();
  // The command below is given the outer editor, so it has to find its own way to this open cell
  // editor. The word "quick" outside the table must stay as it is.
  T.EditCellEx(0, 0, true);
  ASSERT_NE(T.GetInplaceEditor(), nullptr);
  // Offset 3 is before the "c" and offset 4 is after it, so the caret stands inside "cat" with
  // nothing selected.
  T.GetInplaceEditor()->EditData().SetSelectionBounds(0, 4, 0, 4);
  TrvActionAddictThesaurus3 Command;
  std::vector<std::string> Meanings, Synonyms;
  Runner.PushForm([&](TfrmRVBase& F) {
    auto& Form = dynamic_cast<TfrmRVThesaurus&>(F);
    EXPECT_EQ(Form.edWord->Text, "cat");
    // The lists are copied out of the form so that they can be compared after Execute has
    // returned.
    Meanings = Form.lstMeanings->Items;
    Synonyms = Form.lstSynonyms->Items;
    // The index counts from 0, so "#1" picks the second synonym, "kitty".
    TRVScriptedDialogRunner::SetControlValue(Form, "lstSynonyms", "#1");
    Form.ClickButton(*Form.btnReplace);
    return Form.ModalResult;
  });
  ASSERT_TRUE(Command.Execute(S->Doc.get()));
  EXPECT_EQ(Meanings, (std::vector<std::string>{"(noun) feline"}));
  EXPECT_EQ(Synonyms, (std::vector<std::string>{"feline", "kitty"}));
  EXPECT_EQ(Text(), "quick|[a kitty here]");
  EXPECT_FALSE(Component.OnLookup);
}

TEST_F(TSpellTest, BothDisabledWithACellBlockOrWithoutTheirComponent) {
  TRVThesaurus3 Component;
  RVASettings().RVAddictThesaurus3 = &Component;
  Doc({"text"});
  TRVTableItemInfo& T = AddTable("cell");
  S->Doc->Format();
  TrvActionAddictSpell3 Spelling;
  TrvActionAddictThesaurus3 Thes;
  Spelling.Update(S->Doc.get());
  Thes.Update(S->Doc.get());
  // Both must be enabled at this point, otherwise the disabled states below would prove nothing
  // about the cell block.
  EXPECT_TRUE(Spelling.Enabled);
  EXPECT_TRUE(Thes.Enabled);
  // A single cell selected as a cell already counts as a block.
  T.Select(0, 0, 0, 0);
  ASSERT_TRUE(T.CellsSelected);
  Spelling.Update(S->Doc.get());
  Thes.Update(S->Doc.get());
  EXPECT_FALSE(Spelling.Enabled);
  EXPECT_FALSE(Thes.Enabled);
  // The block is cleared first, so that the missing component is the only reason left for the
  // command to be disabled.
  T.DeselectCells();
  RVASettings().RVAddictSpell3 = nullptr;
  Spelling.Update(S->Doc.get());
  EXPECT_FALSE(Spelling.Enabled);
}

TEST_F(TSpellTest, DialogTextsFollowTheCommandLanguageWithEnglishForTheRest) {
  EXPECT_EQ(SpellDialogTextUtf8(TSpellLanguageType::ltGerman, rvstIgnoreAll), "&Alle ignorieren");
  // Other languages: what their command-language table says, English for the rest.
  struct TCase {
    TSpellLanguageType Language;
    TRVSpellText Text;
    std::string Want;
  } const Cases[] = {
      {TSpellLanguageType::ltRussian, rvstIgnoreAll, "&Пропустить все"},
      {TSpellLanguageType::ltRussian, rvstAdd, "&Добавить в словарь"},
      {TSpellLanguageType::ltRussian, rvstSpellCaption, "Орфография"},
      {TSpellLanguageType::ltRussian, rvstCancel, "Отмена"},
      {TSpellLanguageType::ltSpanish, rvstSynonyms, "&Sinónimos:"},
      {TSpellLanguageType::ltSpanish, rvstIgnoreAll, "&Omitir todas"},
      {TSpellLanguageType::ltCzech, rvstAdd, "&Přidat do slovníku"},
      {TSpellLanguageType::ltRussian, rvstChangeAll, "C&hange All"},  // not in the table
  };
  // The table is compared in UTF-8, whereas the captions checked further down are in the code page
  // of the language.
  for (const TCase& C : Cases) EXPECT_EQ(SpellDialogTextUtf8(C.Language, C.Text), C.Want) << C.Want;
  SwitchLanguage("Russian");
  {
    // The form is created after the switch because FormCreate puts in the texts of the language
    // current at that moment.
    TfrmRVSpelling Russian;
    Russian.FormCreate();
    EXPECT_EQ(Russian.btnIgnoreAll->Caption, UnicodeToCodePage(u"&Пропустить все", 1251));
  }
  SwitchLanguage("English (US)");
  TfrmRVSpelling Form;
  Form.FormCreate();
  EXPECT_EQ(Form.Caption, "Spelling");
  EXPECT_EQ(Form.btnAdd->Caption, "&Add");
  SwitchLanguage("German");
  TfrmRVSpellOptions Options;
  Options.FormCreate();
  // The hex escape ends at "r", which is not a hex digit; a letter from a to f there would be read
  // as part of the escape.
  EXPECT_EQ(Options.lblDictionary->Caption, "&W\xf6rterbuch:");  // in code page 1252
}

TEST_F(TSpellTest, SpellingOptionsListTheInstalledDictionaries) {
  // A dictionary is listed by its file name without extension, a directory that does not exist is
  // passed over, and the small_th thesaurus files do not count.
  EXPECT_EQ(InstalledHunspellDictionaries({Data, "/nonexistent"}), (std::vector<std::string>{"small_en"}));
  TRVSpellOptions Options;
  Options.Dictionary = "small_en";
  Runner.PushForm([](TfrmRVBase& F) {
    auto& Form = dynamic_cast<TfrmRVSpellOptions&>(F);
    TRVScriptedDialogRunner::SetControlValue(Form, "edCustom", "/tmp/words.dic");
    Form.ClickButton(*Form.btnOk);
    return Form.ModalResult;
  });
  // Pressing OK returns true and puts the edited path into Options; cancelling, as below, returns
  // false.
  ASSERT_TRUE(ExecuteSpellOptions(Options));
  EXPECT_EQ(Options.CustomDictionary, "/tmp/words.dic");
  Runner.PushForm("TfrmRVSpellOptions", {}, mrCancel);
  EXPECT_FALSE(ExecuteSpellOptions(Options));
}

}  // namespace
}  // namespace quillamy::test
