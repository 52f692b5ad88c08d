// Typing in a table cell as a person does: every key goes through the window host to the window
// that has the focus (the cell editor's area while a cell is edited), and what the editor posts
// runs after each key, as a message loop runs it. Text typed past several wraps stays in order,
// Enter leaves the caret in the new paragraph, the caret leaves the table by every key that can
// take it out and the next keys edit the document there, and Ctrl+Z pressed until nothing is
// left gives the document back byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "editing/rv_undo_list.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/editing/edit_test_doc.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy::test {
namespace {

// "before", a Rows x Cols table whose cells hold "rNcM" and are a few characters wide, "after".
struct TTypingDoc {
  explicit TTypingDoc(int Rows = 3, int Cols = 3, int32_t TableWidth = 180) : Host(400, 600) {
    RegisterEngine();
    Style = MakeLayoutStyle();
    Doc.SetStyle(Style.get());
    Doc.LeftMargin = Doc.RightMargin = Doc.TopMargin = Doc.BottomMargin = 0;
    Doc.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary);
    TRVEditRVData& Data = D();
    Data.AddTextTag("before", 0, 0, 0);
    auto Table = TRVTableItemInfo::CreateSized(Rows, Cols, &Data);
    Table->ParaNo = 0;
    Table->BestWidth = TableWidth;
    Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
    });
    Data.AddItem(std::string(), std::move(Table));
    Data.AddTextTag("after", 0, 0, 0);
    Host.Attach(&Doc);
    Doc.Format();
    Host.FocusIn(frOther);
    Original = Doc.RVF();
  }
  ~TTypingDoc() {
    Doc.DestroyInplaceEditor();
    Host.Attach(nullptr);
  }
  TRVEditRVData& D() { return Doc.EditData(); }
  // The (first) table of the document.
  TRVTableItemInfo& T() {
    for (int I = 0; I < D().GetItemCount(); ++I)
      if (auto* Table = dynamic_cast<TRVTableItemInfo*>(D().GetItem(I))) return *Table;
    // Thrown into the test, which reports it.
    throw std::logic_error("the document has no table");
  }
  TRVTableInplaceEdit* Editor() { return T().GetInplaceEditor(); }
  bool EditingAt(int Row, int Col) { return Editor() && Editor()->Row == Row && Editor()->Col == Col; }

  // A key as the window gives it, then what it posted.
  void Key(uint16_t K, TShiftState Shift = 0, std::u16string_view Text = {}) {
    Host.PressKey(K, Shift, Text);
    Host.DispatchDeferredEvents();
  }
  void Type(const std::string& Text) {
    for (const char C : Text) Key(0, 0, std::u16string(1, static_cast<char16_t>(C)));
  }
  void Enter(TShiftState Shift = 0) { Key(VK_RETURN, Shift, u"\r"); }
  void Backspace() { Key(VK_BACK, 0, u"\b"); }
  // Opens the cell's editor by a click Dx pixels into its text (-1: past its end).
  void ClickCell(int R, int C, int Dx) {
    int32_t L = 0, Tp = 0;
    ASSERT_TRUE(D().GetItemClientCoords(D().GetItemNo(&T()), L, Tp));
    const TRVTableCellData* Cell = T().GetCell(R, C);
    const int X = Dx < 0 ? Cell->Left + Cell->Width - 3 : Cell->Left + T().CellPadding + Dx;
    // The first line of the cell.
    const TPoint P{L + X, Tp + Cell->Top + T().CellPadding + 3};
    Host.MessageTime += 1000;
    Host.SendMouseDown(mbLeft, ssLeft, P.X, P.Y);
    Host.SendMouseUp(mbLeft, 0, P.X, P.Y);
    Host.DispatchDeferredEvents();
  }
  // The paragraphs of a document: "|" before each, "/" before a line break, then the text.
  static std::string Paras(TCustomRVData& Data) {
    std::ostringstream S;
    for (int I = 0; I < Data.GetItemCount(); ++I) {
      const TCustomRVItemInfo* Item = Data.GetItem(I);
      S << (Item->StartsParagraph() ? "|" : Item->GetLineBreakBefore() ? "/" : "");
      S << (Item->StyleNo >= 0 ? Data.Items().Text(I) : "[item]");
    }
    return S.str();
  }
  std::string Cell(int R, int C) { return Paras(*T().GetCell(R, C)->GetEditingRVData()); }
  std::string Main() { return Paras(D()); }
  // Ctrl+Z until neither the open editor nor the document has anything left to undo.
  void UndoAll() {
    for (int I = 0; I < 2000; ++I) {
      const bool CellHistory = Editor() && Editor()->GetUndoGroupType() != rvugNone;
      if (!CellHistory && D().UndoList->GetLastGroupType() == rvugNone) break;
      Key('Z', ssCtrl, u"\x1A");
    }
    T().CloseInplaceEditor(true);
  }
  void RedoAll() {
    for (int I = 0; I < 2000; ++I) {
      const bool CellHistory = Editor() && Editor()->GetRedoGroupType() != rvugNone;
      if (!CellHistory && D().RedoList->GetLastGroupType() == rvugNone) break;
      Key('Z', ssCtrl | ssShift, u"\x1A");
    }
    T().CloseInplaceEditor(true);
  }
  // The whole history back and forth: Undo gives the first document back, Redo the last.
  void CheckUndoRedo() {
    T().CloseInplaceEditor(true);
    const std::string Last = Doc.RVF();
    UndoAll();
    EXPECT_EQ(Doc.RVF(), Original);
    RedoAll();
    EXPECT_EQ(Doc.RVF(), Last);
  }

  std::unique_ptr<TRVStyle> Style;
  THeadlessWindowHost Host;
  TEditDocument Doc{400, 600};
  std::string Original;
};

const std::string Words = " one two three four five six seven eight nine ten";

TEST(TableCellTyping, TextTypedPastSeveralWrapsKeepsItsOrder) {
  struct TCase {
    const char* Name;
    int32_t TableWidth;
    int Dx;  // where the click puts the caret: -1 the end, else pixels into the text
    std::string Text;
    const char* Cell;
  };
  const std::string Mid = "X one two three four five six seven eight nine ten ";
  const TCase Cases[] = {
      {"at the end of a narrow cell", 180, -1, Words, "|r0c0 one two three four five six seven eight nine ten"},
      {"in the middle of a narrow cell", 180, 25, Mid, "|r0X one two three four five six seven eight nine ten c0"},
      // "r0c0" wraps after "r0": the click is at the end of the first line.
      {"at the end of the first line of a very narrow cell", 120, -1, Mid,
       "|r0X one two three four five six seven eight nine ten c0"},
      {"in a wide cell", 390, -1, Words, "|r0c0 one two three four five six seven eight nine ten"},
      {"a space first, in the middle of a narrow cell", 180, 25, " X", "|r0 Xc0"},
      {"a space first, at the end of the first line of a very narrow cell", 120, -1, " X", "|r0 Xc0"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTypingDoc E(3, 3, K.TableWidth);
    E.ClickCell(0, 0, K.Dx);
    ASSERT_TRUE(E.EditingAt(0, 0));
    const int32_t Height = E.T().GetCell(0, 0)->Height;
    E.Type(K.Text);
    EXPECT_EQ(E.Cell(0, 0), K.Cell);
    if (K.TableWidth < 390) {
      // The cell grew line by line while it was typed into.
      EXPECT_GT(E.T().GetCell(0, 0)->Height, Height);
    }
    E.CheckUndoRedo();
  }
}

TEST(TableCellTyping, EnterAndShiftEnterInACellThenTyping) {
  struct TCase {
    const char* Name;
    int Dx;
    std::vector<std::string> Keys;  // "\r" Enter, "\n" Shift+Enter, else text typed
    const char* Cell;
  };
  const TCase Cases[] = {
      {"Enter at the end", -1, {"\r", "next"}, "|r0c0|next"},
      {"Enter in the middle", 25, {"\r", "x"}, "|r0|xc0"},
      {"Shift+Enter at the end", -1, {"\n", "line"}, "|r0c0/line"},
      {"Enter after words that wrap",
       -1,
       {Words, "\r", "more words here", "\r", "end"},
       "|r0c0 one two three four five six seven eight nine ten|more words here|end"},
      {"Shift+Enter in the middle, typing, Enter", 25, {"\n", "ab", "\r", "cd"}, "|r0/ab|cdc0"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTypingDoc E;
    E.ClickCell(0, 0, K.Dx);
    ASSERT_TRUE(E.EditingAt(0, 0));
    for (const std::string& S : K.Keys) {
      if (S == "\r")
        E.Enter();
      else if (S == "\n")
        E.Enter(ssShift);
      else
        E.Type(S);
    }
    EXPECT_TRUE(E.EditingAt(0, 0));
    EXPECT_EQ(E.Cell(0, 0), K.Cell);
    E.CheckUndoRedo();
  }
}

TEST(TableCellTyping, LeavingTheTableByTheCaretKeysThenTyping) {
  struct TCase {
    const char* Name;
    int Row, Col, Dx;  // the cell clicked, where in it
    uint16_t Key;
    TShiftState Shift;
    int Presses;
    const char* Main;  // after typing "XY" and a Backspace
  };
  const TCase Cases[] = {
      // Typed before or after the table, the text is a paragraph of its own there.
      {"Up from the first row", 0, 1, 0, VK_UP, 0, 1, "|before|X|[item]|after"},
      {"Down from the last row", 2, 1, -1, VK_DOWN, 0, 1, "|before|[item]|X|after"},
      // Left twice over "ab", then out of the cell.
      {"Left from the first cell", 0, 0, 0, VK_LEFT, 0, 3, "|before|X|[item]|after"},
      {"Right from the last cell", 2, 2, -1, VK_RIGHT, 0, 1, "|before|[item]|X|after"},
      {"Ctrl+Home", 1, 1, -1, VK_HOME, ssCtrl, 1, "|Xbefore|[item]|after"},
      {"Ctrl+End", 1, 1, 0, VK_END, ssCtrl, 1, "|before|[item]|afterX"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTypingDoc E;
    E.ClickCell(K.Row, K.Col, K.Dx);
    ASSERT_TRUE(E.EditingAt(K.Row, K.Col));
    E.Type("ab");
    for (int I = 0; I < K.Presses; ++I) E.Key(K.Key, K.Shift);
    EXPECT_EQ(E.Editor(), nullptr);
    // The document's window has the keys again, and a caret shows where the keys put it.
    EXPECT_EQ(E.Host.FocusedArea(), &E.Host);
    EXPECT_GE(E.D().CaretDrawItemNo, 0);
    EXPECT_TRUE(E.Host.CaretCreated && E.Host.CaretVisible);
    E.Type("XY");
    E.Backspace();
    EXPECT_EQ(E.Main(), K.Main);
    E.CheckUndoRedo();
  }
}

TEST(TableCellTyping, TabPastTheLastCellKeepsItsEditor) {
  TTypingDoc E;
  TBeeps Beeps;
  E.ClickCell(2, 2, -1);
  ASSERT_TRUE(E.EditingAt(2, 2));
  E.Type("ab");
  E.Key(VK_TAB);
  EXPECT_TRUE(E.EditingAt(2, 2));
  EXPECT_EQ(Beeps.Count, 1);
  E.Type("cd");
  E.Backspace();
  EXPECT_EQ(E.Cell(2, 2), "|r2c2abc");
  E.CheckUndoRedo();
}

// ---- structure operations while a cell is edited ----

// A table inserted at the caret as the Insert Table command does: its first cell is edited next.
void InsertTable(TTypingDoc& E, int Rows, int Cols) {
  auto Table = TRVTableItemInfo::CreateSized(Rows, Cols, E.Doc.RVData());
  Table->BestWidth = 100;
  TRVTableItemInfo& T = *Table;
  ASSERT_TRUE(E.Doc.InsertItem(std::string(), std::move(Table)));
  T.EditCell(0, 0);
  E.Host.DispatchDeferredEvents();
}

// An RTF document with a 2 x 1 table and a paragraph, pasted at the caret.
void InsertRTFWithTable(TTypingDoc& E) {
  TMemoryStream M(
      std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx1000\\cellx2000 "
                  "\\intbl p\\cell q\\cell\\row\\pard z\\par}"));
  ASSERT_TRUE(E.Doc.InsertRTFFromStream(M));
  E.Host.DispatchDeferredEvents();
}

// What a table command does around a structure operation of the table: the document is laid
// out again and told of the change.
void TableCommand(TTypingDoc& E, const std::function<void(TRVTableItemInfo&)>& Op) {
  const int ItemNo = E.D().GetItemNo(&E.T());
  const int32_t W0 = E.D().StartItemModification(ItemNo);
  Op(E.T());
  E.D().ReformatAfterChange(TRVItemsChange::Item(ItemNo, W0));
  E.Doc.Change();
  E.Host.DispatchDeferredEvents();
}

TEST(TableCellTyping, OperationsWhileACellIsEditedThenUndoAllAndRedoAll) {
  struct TCase {
    const char* Name;
    std::function<void(TTypingDoc&)> Op;
    int EditRow, EditCol;  // the cell edited afterwards (-1: none)
  };
  const auto Cmd = [](std::function<void(TRVTableItemInfo&)> Op) {
    return [Op](TTypingDoc& E) { TableCommand(E, Op); };
  };
  const std::vector<TCase> Cases = {
      // The editor closes first: its typing is a step of its own, recorded in the cell's place
      // before the rows or columns came.
      {"rows inserted above", Cmd([](TRVTableItemInfo& T) { T.InsertRows(0, 1, 0, false); }), -1, -1},
      {"rows above the selection", Cmd([](TRVTableItemInfo& T) { T.InsertRowsAbove(1); }), -1, -1},
      {"columns inserted left", Cmd([](TRVTableItemInfo& T) { T.InsertCols(0, 2, -1, false); }), -1, -1},
      {"columns right of the cell", Cmd([](TRVTableItemInfo& T) { T.InsertColsRight(1); }), -1, -1},
      {"cells merged", Cmd([](TRVTableItemInfo& T) { T.MergeCells(0, 0, 2, 2, false); }), -1, -1},
      {"merged, then unmerged", Cmd([](TRVTableItemInfo& T) {
         T.MergeCells(1, 0, 2, 1, false);
         T.EditCell(1, 0);
         T.UnmergeCells(1, 0, 2, 1, true, true);
       }),
       1, 0},
      // Editing goes on near where it was.
      {"the rows above deleted", Cmd([](TRVTableItemInfo& T) { T.DeleteRows(0, 1, false); }), 0, 0},
      {"rows 1 to the end deleted", Cmd([](TRVTableItemInfo& T) { T.DeleteRows(1, 100, false); }), 0, 0},
      {"the row below deleted", Cmd([](TRVTableItemInfo& T) { T.DeleteRows(2, 1, false); }), 1, 0},
      {"columns after the cell deleted", Cmd([](TRVTableItemInfo& T) { T.DeleteCols(1, 2, false); }), 1, 0},
      {"the cell's column deleted", Cmd([](TRVTableItemInfo& T) { T.DeleteCols(0, 1, false); }), 1, 0},
      // Into the cell.
      {"a table inserted into the cell", [](TTypingDoc& E) { InsertTable(E, 2, 2); }, -2, -2},
      {"an RTF with a table pasted into the cell", [](TTypingDoc& E) { InsertRTFWithTable(E); }, 1, 0},
      {"rows inserted above after a paste into the cell",
       [](TTypingDoc& E) {
         InsertRTFWithTable(E);
         TableCommand(E, [](TRVTableItemInfo& T) { T.InsertRowsAbove(1); });
       },
       -1, -1},
      {"a column inserted after right-to-left text",
       [](TTypingDoc& E) {
         E.Key(0, 0, u"\u05D0\u05D1 \u05D2");
         TableCommand(E, [](TRVTableItemInfo& T) { T.InsertCols(0, 1, 0, false); });
       },
       -1, -1},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTypingDoc E;
    E.ClickCell(1, 0, -1);
    ASSERT_TRUE(E.EditingAt(1, 0));
    E.Type("ab");
    K.Op(E);
    if (K.EditRow >= 0) {
      EXPECT_TRUE(E.EditingAt(K.EditRow, K.EditCol));
    } else if (K.EditRow == -1) {
      EXPECT_EQ(E.Editor(), nullptr);
    }
    // The keys go on where the focus is now.
    E.Type("Z");
    E.CheckUndoRedo();
    // Back and forth once more, as a person trying things does.
    E.CheckUndoRedo();
  }
}

TEST(TableCellTyping, DeletingRowsOrColumnsWithoutAnOpenCellEditsTheCellAtTheirPlace) {
  struct TCase {
    const char* Name;
    std::function<void(TRVTableItemInfo&)> Op;
    int EditRow, EditCol;
  };
  const TCase Cases[] = {
      {"rows 1 and 2", [](TRVTableItemInfo& T) { T.DeleteRows(1, 2, false); }, 0, 0},
      {"row 1", [](TRVTableItemInfo& T) { T.DeleteRows(1, 1, false); }, 1, 0},
      {"column 2", [](TRVTableItemInfo& T) { T.DeleteCols(2, 1, false); }, 0, 1},
      {"columns 0 and 1", [](TRVTableItemInfo& T) { T.DeleteCols(0, 2, false); }, 0, 0},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTypingDoc E;
    TableCommand(E, K.Op);
    EXPECT_TRUE(E.EditingAt(K.EditRow, K.EditCol));
    E.Type("Z");
    E.CheckUndoRedo();
  }
  // Deleting every row leaves an empty table and no editor.
  TTypingDoc E;
  E.ClickCell(1, 1, -1);
  TableCommand(E, [](TRVTableItemInfo& T) { T.DeleteRows(0, 3, false); });
  EXPECT_EQ(E.Editor(), nullptr);
}

TEST(TableCellTyping, InsertTableUndoRedoGivesTheSameTableBack) {
  TTypingDoc E;
  E.D().SetCaretAtItem(2, 6, false, false);
  InsertTable(E, 2, 3);
  // Saved with its first cell's editor open, as the user sees it.
  const std::string Inserted = E.Doc.RVF();
  E.Key('Z', ssCtrl, u"\x1A");
  EXPECT_NE(E.Doc.RVF(), Inserted);
  E.Key('Z', ssCtrl | ssShift, u"\x1A");
  EXPECT_EQ(E.Doc.RVF(), Inserted);
  E.Doc.DestroyInplaceEditor();
  EXPECT_EQ(E.Doc.RVF(), Inserted);
  E.CheckUndoRedo();
}

// With one step of history kept, the steps that fall out of it never free what the document
// still holds: a table in a cell of a table, a picture in its cell, then Backspace.
TEST(TableCellTyping, AnUndoLimitOfOneAroundNestedTables) {
  for (const bool ThroughWindow : {true, false}) {
    SCOPED_TRACE(ThroughWindow ? "keys through the window" : "keys to the document's editor");
    TTypingDoc E;
    E.D().UndoList->SetGroupLimit(1);
    E.D().SetCaretAtItem(2, 6, false, false);
    InsertTable(E, 2, 2);
    InsertTable(E, 2, 2);
    ASSERT_TRUE(E.Doc.InsertPicture("", std::make_unique<TBitmap>(1, 16), rvvaBaseline));
    if (ThroughWindow)
      E.Backspace();
    else
      E.Doc.Backspace(false);
    E.Host.DispatchDeferredEvents();
    E.Key('Z', ssCtrl, u"\x1A");
    E.Type("w");
    E.Backspace();
    E.Backspace();
  }
}

// The document saved reads back, into a document on the same style sheet, as the same bytes:
// an edit never leaves what only a reopen would mend.
void ExpectReopenGivesTheSame(TTypingDoc& E) {
  const std::string Saved = E.Doc.RVF();
  ASSERT_FALSE(Saved.empty());
  TEditDocument Reopened(400, 600);
  Reopened.SetStyle(E.Style.get());
  Reopened.SetOptions(E.Doc.GetOptions());
  Reopened.SetRVFOptions(E.Doc.GetRVFOptions());
  TMemoryStream M(Saved);
  ASSERT_TRUE(Reopened.LoadRVFFromStream(M));
  EXPECT_EQ(Reopened.RVF(), Saved);
}

// Split Cells on the edited cell as the command runs it (one step of the document's history),
// Undo, Redo, then Tab (with the caret where Redo left it, or in a cell clicked again) and Undo:
// after every key the document is the one a reopen gives, and "after" keeps its own paragraph;
// the whole history then goes back to the first document and forth to the last step.
TEST(TableCellTyping, SplitCellsUndoRedoTabUndoLeavesWhatAReopenGives) {
  struct TCase {
    const char* Name;
    int Row, Col;
    std::function<void(TRVTableItemInfo&)> Split;
  };
  const TCase Cases[] = {
      {"into columns, middle cell", 1, 1, [](TRVTableItemInfo& T) { T.SplitSelectedCellsVertically(2); }},
      {"into rows, middle cell", 1, 1, [](TRVTableItemInfo& T) { T.SplitSelectedCellsHorizontally(2); }},
      {"into columns, last cell", 2, 2, [](TRVTableItemInfo& T) { T.SplitSelectedCellsVertically(2); }},
      {"into rows, last cell", 2, 2, [](TRVTableItemInfo& T) { T.SplitSelectedCellsHorizontally(2); }},
      {"into columns, first cell", 0, 0, [](TRVTableItemInfo& T) { T.SplitSelectedCellsVertically(3); }},
  };
  for (const TCase& K : Cases)
    for (const bool Typed : {false, true})
      for (const bool ClickedAgain : {false, true}) {
        SCOPED_TRACE(std::string(K.Name) + (Typed ? ", after typing" : "") + (ClickedAgain ? ", clicked again" : ""));
        TTypingDoc E;
        E.ClickCell(K.Row, K.Col, -1);
        ASSERT_TRUE(E.EditingAt(K.Row, K.Col));
        if (Typed) E.Type("ab");
        TableCommand(E, [&](TRVTableItemInfo& T) {
          E.Doc.BeginUndoGroup(rvugModifyItem);
          E.Doc.SetUndoGroupMode(true);
          K.Split(T);
          E.Doc.SetUndoGroupMode(false);
        });
        ExpectReopenGivesTheSame(E);
        std::string AfterTab;
        const std::vector<std::pair<const char*, std::function<void()>>> Keys = {
            {"undo", [&] { E.Key('Z', ssCtrl, u"\x1A"); }},
            {"redo", [&] { E.Key('Z', ssCtrl | ssShift, u"\x1A"); }},
            {"click",
             [&] {
               if (ClickedAgain) E.ClickCell(K.Row, K.Col, -1);
             }},
            {"tab",
             [&] {
               E.Key(VK_TAB, 0, u"\t");
               AfterTab = E.Doc.RVF();
             }},
            {"undo again", [&] { E.Key('Z', ssCtrl, u"\x1A"); }},
        };
        for (const auto& [Name, Press] : Keys) {
          SCOPED_TRACE(Name);
          Press();
          ExpectReopenGivesTheSame(E);
          EXPECT_NE(E.Main().find("|after"), std::string::npos) << E.Main();
        }
        E.UndoAll();
        EXPECT_EQ(E.Doc.RVF(), E.Original);
        E.RedoAll();
        EXPECT_EQ(E.Doc.RVF(), AfterTab);
      }
}

// The edited cell is the block of the operations that take the selection or the edited cell;
// a cell merely chosen, with no editor open, is none.
TEST(TableCellTyping, OnlyAnOpenEditorMakesTheEditedCellTheBlock) {
  TTypingDoc E;
  E.ClickCell(1, 2, -1);
  int T = -1, L = -1, CC = 0, RC = 0;
  ASSERT_TRUE(E.T().GetNormalizedSelectionBounds(true, T, L, CC, RC));
  EXPECT_EQ(T, 1);
  EXPECT_EQ(L, 2);
  EXPECT_FALSE(E.T().GetNormalizedSelectionBounds(false, T, L, CC, RC));
  E.T().CloseInplaceEditor(true);
  E.T().ChosenRow = 1;
  E.T().ChosenCol = 2;
  EXPECT_FALSE(E.T().GetNormalizedSelectionBounds(true, T, L, CC, RC));
  E.T().ChosenRow = E.T().ChosenCol = -1;
}

}  // namespace
}  // namespace quillamy::test
