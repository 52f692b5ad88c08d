// Find, find next, replace and the linear positions they put the caret back with: the wrap
// rules of each search scope with scripted answers, no wrap inside a cell editor, the counts,
// a Replace All that never replaces its own replacements, and undo back to the same document.
#include "commands/search_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/control_panel.h"
#include "commands/linear_position.h"
#include "commands/list_actions.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/search_dialogs.h"
#include "editing/rv_undo_group_types.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_inplace_edit.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

class TSearchTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    SetDialogRunner(&Runner);
  }
  void TearDown() override {
    SetDialogRunner(nullptr);
    TCommandTest::TearDown();
  }
  TRVScriptedDialogRunner Runner;
};

void Caret(TCommandDoc& Doc, int Item, int Offs) { Doc.D().SetSelectionBounds(Item, Offs, Item, Offs); }

std::string Selected(TCustomViruZoviEdit& E) { return E.GetInnermostEditor()->EditData().GetSelectedText(false); }

std::string AllText(TCommandDoc& Doc) {
  std::string S;
  for (int I = 0; I < Doc.D().GetItemCount(); ++I) {
    if (I > 0) S += "|";
    S += Doc.D().GetItemTextA(I);
  }
  return S;
}

TEST_F(TSearchTest, FindOptionsBits) {
  struct {
    TRVFindOptions In;
    uint8_t Out;
  } Cases[] = {
      {0, 0}, {frMatchCase, 1}, {frDown, 2}, {frWholeWord, 4}, {frDown | frMatchCase | frWholeWord | frReplace, 7}};
  for (const auto& C : Cases) EXPECT_EQ(FindOptionsToSearchOptions(C.In), C.Out) << C.In;
}

TEST_F(TSearchTest, LinearPositionsOfParagraphsAndTables) {
  TCommandDoc Doc;
  Doc.Text({"ab", "cd"});
  Caret(Doc, 1, 1);
  EXPECT_EQ(LinearCaretOffset(Doc.Doc.get()), 3);
  MoveCaretToLinearOffset(Doc.Doc.get(), 2);
  EXPECT_EQ(Doc.Doc->GetCaretItemNo(), 0);
  EXPECT_EQ(Doc.Doc->GetCaretOffset(), 3);
  // A table as the first item: the caret before its cell's first letter is at 1.
  TCommandDoc T;
  auto Table = TRVTableItemInfo::CreateSized(1, 1, &T.D());
  Table->ParaNo = 0;
  Table->GetCell(0, 0)->Clear();
  Table->GetCell(0, 0)->AddTextTag("xy", 0, 0, 0);
  TRVTableItemInfo& Raw = *Table;
  T.D().AddItem(std::string(), std::move(Table));
  T.D().AddTextTag("after", 0, 0, 0);
  T.Doc->Format();
  Raw.EditCellEx(0, 0, true);
  ASSERT_NE(Raw.GetInplaceEditor(), nullptr);
  Raw.GetInplaceEditor()->EditData().SetSelectionBounds(0, 1, 0, 1);
  EXPECT_EQ(LinearCaretOffset(T.Doc.get()), 1);
}

// "before", a 2x2 table whose cell (1,0) holds a 1x2 table, "after": every position comes back.
TEST_F(TSearchTest, MovingToTheMeasuredPositionComesBackInsideNestedCells) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(2, 2);
  TRVTableCellData* Cell = T.GetCell(1, 0);
  auto Nested = TRVTableItemInfo::CreateSized(1, 2, Cell);
  Nested->ParaNo = 0;
  Nested->Rows().ForEachCell([](int, int C, TRVTableCellData& Inner) {
    Inner.Clear();
    Inner.AddTextTag(C == 0 ? "in" : "ner", 0, 0, 0);
  });
  Cell->AddItem(std::string(), std::move(Nested));
  Doc.Doc->Format();
  // before(1+6) table(1 + r0c0 5 + r0c1 5 + cell (r1c0 5 + nested 1+3+4+1) + r1c1 5 + 1) after(1+5)
  const int Total = 6 + (1 + 5 + 5 + 14 + 5 + 1) + 6;
  std::vector<int> Misses;
  for (int P = 0; P <= Total; ++P) {
    MoveCaretToLinearOffset(Doc.Doc.get(), P);
    if (LinearCaretOffset(Doc.Doc.get()) != P) Misses.push_back(P);
  }
  EXPECT_EQ(Misses, std::vector<int>{});
  // Beyond the end nothing moves.
  MoveCaretToLinearOffset(Doc.Doc.get(), 5);
  MoveCaretToLinearOffset(Doc.Doc.get(), Total + 5);
  EXPECT_EQ(LinearCaretOffset(Doc.Doc.get()), 5);
}

struct TFindCase {
  const char* Name;
  TRVASearchScope Scope;
  std::vector<TModalResult> Answers;
  std::vector<std::string> Messages;
  bool Found;
};

TEST_F(TSearchTest, FindWrapsAsTheSearchScopeSays) {
  const std::string Ask = "The end of the document is reached, continue from the beginning?";
  const std::string Missing = "Search string 'target' not found.";
  const TFindCase Cases[] = {
      {"from cursor", rvssFromCursor, {}, {Missing}, false},
      {"ask, yes", rvssAskUser, {mrYes}, {Ask}, true},
      {"ask, no", rvssAskUser, {mrNo}, {Ask, Missing}, false},
      {"global", rvssGlobal, {}, {}, true},
  };
  for (const TFindCase& C : Cases) {
    TCommandDoc Doc;
    Doc.Text({"alpha", "a target", "gamma"});
    Caret(Doc, 2, 3);
    RVASettings().SearchScope = C.Scope;
    Runner.Clear();
    for (TModalResult A : C.Answers) Runner.PushMessage(A);
    const size_t Before = Runner.Messages().size();
    TrvActionFind Find;
    ASSERT_TRUE(Find.Execute(Doc.Doc.get()));
    ASSERT_NE(Find.Dialog(), nullptr);
    Find.Dialog()->SetFindText("target");
    Find.Dialog()->ClickButton(*Find.Dialog()->btnFind);
    const std::vector<std::string> Got(Runner.Messages().begin() + static_cast<long>(Before), Runner.Messages().end());
    EXPECT_EQ(Got, C.Messages) << C.Name;
    EXPECT_EQ(Selected(*Doc.Doc), C.Found ? "target" : "") << C.Name;
    if (!C.Found) {
      EXPECT_EQ(LinearCaretOffset(Doc.Doc.get()), 5 + 9 + 3) << C.Name;
    }
  }
}

TEST_F(TSearchTest, NoWrapFromTheStartOrInsideACellEditor) {
  TCommandDoc Doc;
  Doc.Text({"alpha", "beta"});
  Caret(Doc, 0, 1);
  RVASettings().SearchScope = rvssAskUser;
  TrvActionFind Find;
  Find.Execute(Doc.Doc.get());
  Find.Dialog()->SetFindText("missing");
  Find.Dialog()->ClickButton(*Find.Dialog()->btnFind);
  EXPECT_EQ(Runner.Messages(), (std::vector<std::string>{"Search string 'missing' not found."}));
  // In a cell: "r0c0" is not after the caret in r1c1, and no wrap is offered.
  TCommandDoc T;
  TRVTableItemInfo& Table = T.Table(2, 2);
  Table.EditCellEx(1, 1, true);
  ASSERT_NE(Table.GetInplaceEditor(), nullptr);
  Table.GetInplaceEditor()->EditData().SetSelectionBounds(0, 3, 0, 3);
  TrvActionFind InCell;
  InCell.Execute(T.Doc.get());
  InCell.Dialog()->SetFindText("r0c0");
  InCell.Dialog()->ClickButton(*InCell.Dialog()->btnFind);
  EXPECT_EQ(Runner.Messages().back(), "Search string 'r0c0' not found.");
  EXPECT_EQ(Runner.Messages().size(), 2u);
}

TEST_F(TSearchTest, FindNextRepeatsTheLastSearchAndNeedsAFindCommand) {
  TCommandDoc Doc;
  Doc.Text({"one two one two"});
  Caret(Doc, 0, 1);
  TrvActionFindNext Next;
  try {
    Next.Execute(Doc.Doc.get());
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TrvActionFind object is not assigned!");
  }
  TrvActionFind Find;
  Next.ActionFind = &Find;
  // Without a find text Find Next opens the dialog.
  ASSERT_TRUE(Next.Execute(Doc.Doc.get()));
  ASSERT_NE(Find.Dialog(), nullptr);
  EXPECT_TRUE(Find.Dialog()->IsOpen());
  Find.Dialog()->SetFindText("two");
  ASSERT_TRUE(Next.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Doc->GetCaretOffset(), 8);
  ASSERT_TRUE(Next.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Doc->GetCaretOffset(), 16);
  // Find and Replace never show together.
  TrvActionReplace Replace;
  Replace.ActionFind = &Find;
  Find.ActionReplace = &Replace;
  Replace.Execute(Doc.Doc.get());
  EXPECT_FALSE(Find.Dialog()->IsOpen());
  EXPECT_TRUE(Replace.Dialog()->IsOpen());
  EXPECT_EQ(Runner.ModelessForms().size(), 1u);
}

struct TReplaceAllCase {
  const char* Name;
  TRVASearchScope Scope;
  int CaretItem;
  std::vector<TModalResult> Answers;
  std::string Want;
  std::vector<std::string> Messages;
};

TEST_F(TSearchTest, ReplaceAllReplacesEachMatchOnceAndUndoesBack) {
  const std::string Ask = "The end of the document is reached, continue from the beginning?";
  const TReplaceAllCase Cases[] = {
      {"global", rvssGlobal, 1, {}, "cats|cats dogs|cats", {"3 strings replaced."}},
      {"from cursor", rvssFromCursor, 1, {}, "cat|cats dogs|cats", {"2 strings replaced."}},
      // The count goes on over the second pass, which stops where the first began.
      {"ask, yes",
       rvssAskUser,
       1,
       {mrYes},
       "cats|cats dogs|cats",
       {"2 strings replaced.\r" + Ask, "3 strings replaced."}},
      {"ask, no", rvssAskUser, 1, {mrNo}, "cat|cats dogs|cats", {"2 strings replaced.\r" + Ask}},
      {"ask from the start", rvssAskUser, 0, {}, "cats|cats dogs|cats", {"3 strings replaced."}},
  };
  for (const TReplaceAllCase& C : Cases) {
    TCommandDoc Doc;
    Doc.Text({"cat", "cat dogs", "cat"});
    Caret(Doc, C.CaretItem, 1);
    const std::string Before = Doc.Doc->RVF();
    RVASettings().SearchScope = C.Scope;
    Runner.Clear();
    for (TModalResult A : C.Answers) Runner.PushMessage(A);
    const size_t First = Runner.Messages().size();
    TrvActionReplace Replace;
    int Starts = 0, Ends = 0;
    Replace.OnReplaceAllStart = [&](TrvAction*, TCustomViruZoviEdit*) { ++Starts; };
    Replace.OnReplaceAllEnd = [&](TrvAction*, TCustomViruZoviEdit*) { ++Ends; };
    ASSERT_TRUE(Replace.Execute(Doc.Doc.get()));
    Replace.Dialog()->SetFindText("cat");
    Replace.Dialog()->SetReplaceText("cats");
    Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplaceAll);
    EXPECT_EQ(AllText(Doc), C.Want) << C.Name;
    const std::vector<std::string> Got(Runner.Messages().begin() + static_cast<long>(First), Runner.Messages().end());
    EXPECT_EQ(Got, C.Messages) << C.Name;
    EXPECT_EQ(Starts, Ends) << C.Name;
    while (Doc.Doc->GetUndoGroupType() != rvugNone) Doc.Doc->Undo();
    EXPECT_EQ(Doc.Doc->RVF(), Before) << C.Name;
  }
}

// Replace All shows the wait cursor over the editor while it replaces, and the editor's normal
// cursor afterwards.
TEST_F(TSearchTest, ReplaceAllShowsTheWaitCursorWhileItRuns) {
  TCommandDoc Doc;
  Doc.Text({"cat", "cat dogs"});
  THeadlessWindowHost Host(300, 200);
  Host.Attach(Doc.Doc.get());
  Caret(Doc, 0, 0);
  RVASettings().SearchScope = rvssGlobal;
  TrvActionReplace Replace;
  std::vector<THostCursor> Cursors;
  Replace.OnReplacing = [&](TObject*, TCustomViruZoviEdit*, const std::string&) { Cursors.push_back(Host.Cursor); };
  ASSERT_TRUE(Replace.Execute(Doc.Doc.get()));
  Replace.Dialog()->SetFindText("cat");
  Replace.Dialog()->SetReplaceText("dog");
  Host.Cursor = crArrow;
  Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplaceAll);
  const THostCursor Wait = -11;  // the system's wait cursor
  EXPECT_EQ(Cursors, (std::vector<THostCursor>{Wait, Wait}));
  EXPECT_EQ(Host.Cursor, Doc.D().GetNormalCursor());
  Host.Attach(nullptr);
}

TEST_F(TSearchTest, ReplaceOneReplacesTheSelectedMatchAndFindsTheNext) {
  TCommandDoc Doc;
  Doc.Text({"Cat and cat"});
  Caret(Doc, 0, 1);
  TrvActionReplace Replace;
  std::vector<std::string> Replacing;
  Replace.OnReplacing = [&](TObject*, TCustomViruZoviEdit*, const std::string& NewText) {
    Replacing.push_back(NewText);
  };
  Replace.Execute(Doc.Doc.get());
  Replace.Dialog()->SetFindText("cat");
  Replace.Dialog()->SetReplaceText("dog");
  // Nothing selected yet: the first press only finds.
  Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplace);
  EXPECT_EQ(Selected(*Doc.Doc), "Cat");
  Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplace);
  EXPECT_EQ(AllText(Doc), "dog and cat");
  EXPECT_EQ(Selected(*Doc.Doc), "cat");
  // Match case: "cat" no longer equals a selected "Cat".
  Replace.Dialog()->CtlSetChecked(*Replace.Dialog()->cbMatchCase, true);
  Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplace);
  EXPECT_EQ(AllText(Doc), "dog and dog");
  EXPECT_EQ(Replacing, (std::vector<std::string>{"dog", "dog"}));
}

// What the user types in either box is their own text: Cyrillic is found and put in under the
// English interface, whose code page has no Cyrillic letters.
TEST_F(TSearchTest, TheUsersTextIsFoundAndPutInWhateverTheInterfaceLanguage) {
  TCommandDoc Doc;
  Doc.Style.TextStyles().Add()->Unicode = true;
  Doc.D().AddUnicodeTextTag(Utf16ToRawLE(u"кот и кот"), Doc.Style.TextStyles().Count() - 1, 0, 0);
  Doc.Doc->Format();
  Caret(Doc, 0, 0);
  RVASettings().SearchScope = rvssGlobal;
  std::vector<std::string> Replacing;
  TrvActionReplace Replace;
  Replace.OnReplacing = [&](TObject*, TCustomViruZoviEdit*, const std::string& NewText) {
    Replacing.push_back(NewText);
  };
  ASSERT_TRUE(Replace.Execute(Doc.Doc.get()));
  Replace.Dialog()->SetFindText("кот");
  Replace.Dialog()->SetReplaceText("пёс");
  Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplaceAll);
  EXPECT_EQ(Doc.D().GetItemTextW(0), u"пёс и пёс");
  EXPECT_EQ(Replacing, (std::vector<std::string>{"пёс", "пёс"}));
  Replace.Dialog()->Close();

  TrvActionFind Find;
  ASSERT_TRUE(Find.Execute(Doc.Doc.get()));
  Find.Dialog()->SetFindText("Справка");
  Find.Dialog()->ClickButton(*Find.Dialog()->btnFind);
  ASSERT_FALSE(Runner.Messages().empty());
  EXPECT_EQ(Runner.Messages().back(), "Search string 'Справка' not found.");
}

// The text of each paragraph (list markers left out), and each text item's face and size (of
// those that hold text).
std::string ParasOf(TCustomRVData& D) {
  std::string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    if (D.IsParaStart(I) && I > 0) S += "|";
    if (D.GetItemStyle(I) >= 0) S += Utf16ToUtf8(D.GetItemTextW(I));
  }
  return S;
}
std::set<std::string> FacesOf(TCustomRVData& D, const TRVStyle& Style) {
  std::set<std::string> Faces;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const int32_t No = D.GetItemStyle(I);
    if (No < 0 || D.GetItemTextW(I).empty()) continue;
    const TFontInfo* F = Style.TextStyles().GetItem(No);
    Faces.insert(F->FontName + " " + std::to_string(F->Size));
  }
  return Faces;
}

struct TStyleCase {
  const char* Name;
  bool InCell;
  bool All;
  const char* ReplaceBy;
  const char* Want;
};

// The replacement takes the style of the word it replaces (an 8-bit Times New Roman 12 in a
// document whose default Unicode style is Arial 10), as typing over it does: Replace and Replace
// All, in the document and in a table cell, and text the style's code page cannot hold (in a
// Unicode style of the same face). Replace All stays one step of the history.
TEST_F(TSearchTest, TheReplacementKeepsTheStyleOfTheWordItReplaces) {
  const TStyleCase Cases[] = {
      {"replace", false, false, "XYZ", "first line with XYZ word."},
      {"replace all", false, true, "XYZ", "first line with XYZ word."},
      {"replace all in a cell", true, true, "XYZ", "first line with XYZ word."},
      {"replace all, Cyrillic", false, true, "пёс", "first line with пёс word."},
  };
  for (const TStyleCase& C : Cases) {
    TCommandDoc Doc;
    Doc.Style.TextStyles().GetItem(0)->Unicode = true;
    Doc.Style.DefUnicodeStyle = 0;
    TFontInfo* Times = Doc.Style.TextStyles().Add();
    Times->FontName = "Times New Roman";
    Times->Size = 12;
    const int32_t TimesNo = Doc.Style.TextStyles().Count() - 1;
    TCustomRVData* Where = &Doc.D();
    if (C.InCell) {
      auto T = TRVTableItemInfo::CreateSized(1, 1, &Doc.D());
      T->ParaNo = 0;
      T->GetCell(0, 0)->Clear();
      Where = T->GetCell(0, 0);
      Doc.D().AddItem(std::string(), std::move(T));
    }
    Where->AddTextTag("first line with target word.", TimesNo, 0, 0);
    Doc.Doc->Format();
    const std::string Before = Doc.Doc->RVF();
    RVASettings().SearchScope = rvssGlobal;
    TrvActionReplace Replace;
    ASSERT_TRUE(Replace.Execute(Doc.Doc.get()));
    Replace.Dialog()->SetFindText("target");
    Replace.Dialog()->SetReplaceText(C.ReplaceBy);
    for (int Press = 0; Press < (C.All ? 1 : 2); ++Press)
      Replace.Dialog()->ClickButton(C.All ? *Replace.Dialog()->btnReplaceAll : *Replace.Dialog()->btnReplace);
    // In the cell, the document of its editor, which the search opened.
    TCustomRVData& Got = Doc.Doc->GetInnermostEditor()->EditData();
    ASSERT_EQ(C.InCell, Doc.Doc->GetInnermostEditor() != Doc.Doc.get()) << C.Name;
    EXPECT_NE(ParasOf(Got).find(C.Want), std::string::npos) << C.Name << ": " << ParasOf(Got);
    EXPECT_EQ(FacesOf(Got, Doc.Style), std::set<std::string>{"Times New Roman 12"}) << C.Name;
    if (!C.All || C.InCell) continue;
    Doc.Doc->Undo();
    EXPECT_EQ(Doc.Doc->RVF(), Before) << C.Name << ": not one step";
  }
}

// Replace finds and replaces in list paragraphs as in any other: a match in the middle of a list
// line and one that starts its text are selected as the word alone, which Replace then replaces.
TEST_F(TSearchTest, ReplaceReplacesInListParagraphs) {
  TCommandDoc Doc;
  Doc.Text({"one cat", "two cat", "cat three", "four cat"});
  Doc.D().SetSelectionBounds(1, 1, 2, 10);
  TrvActionParaBullets Bullets;
  ASSERT_TRUE(Bullets.Execute(Doc.Doc.get()));
  ASSERT_EQ(ParasOf(Doc.D()), "one cat|two cat|cat three|four cat");
  Caret(Doc, 0, 0);
  TrvActionReplace Replace;
  ASSERT_TRUE(Replace.Execute(Doc.Doc.get()));
  Replace.Dialog()->SetFindText("cat");
  Replace.Dialog()->SetReplaceText("dog");
  std::vector<std::string> SelectedBefore;
  for (int Press = 0; Press < 5; ++Press) {
    SelectedBefore.push_back(Selected(*Doc.Doc));
    Replace.Dialog()->ClickButton(*Replace.Dialog()->btnReplace);
  }
  EXPECT_EQ(ParasOf(Doc.D()), "one dog|two dog|dog three|four dog");
  EXPECT_EQ(SelectedBefore, (std::vector<std::string>{"", "cat", "cat", "cat", "cat"}));
}

}  // namespace
}  // namespace quillamy::test
