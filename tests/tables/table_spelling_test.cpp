// Live spelling and the spell checker's text source inside tables.
#include <gtest/gtest.h>

#include "app/engine_registration.h"
#include "editing/rv_spell_text_source.h"
#include "editing/rv_undo_list.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/editing/spelling_test_doc.h"

namespace quillamy {
namespace {

// "hello wrold" before a 2 x 2 table, one text per cell, and after it.
struct TTableSpelling : test::TSpellingDoc {
  TTableSpelling() {
    RegisterEngine();
    D().AddTextTag("hello wrold", 0, 0, 0);
    auto T = TRVTableItemInfo::CreateSized(2, 2, &D());
    Table = T.get();
    const char* Texts[] = {"wrold hello", "hello", "hello stop wrold", "world wrold"};
    for (int I = 0; I < 4; ++I) {
      TRVTableCellData* C = Table->GetCell(I / 2, I % 2);
      C->Clear();
      C->AddText(Texts[I], 0, 0);
    }
    T->ParaNo = 0;
    D().AddItem(std::string(), std::move(T));
    D().AddTextTag("after wrold", 0, 0, 0);
  }
  std::string CellMarks(int Row, int Col) {
    const TCustomRVItemInfo* It = Table->GetCell(Row, Col)->GetItem(0);
    std::string R;
    if (It->WordPainters)
      for (int K = 0; K < It->WordPainters->Count(); ++K)
        R += (R.empty() ? "" : " ") + std::to_string(It->WordPainters->GetItem(K)->StartOffs) + "+" +
             std::to_string(It->WordPainters->GetItem(K)->Length);
    return R;
  }
  // Starts the check and holds its worker on "stop" (in cell 1,0) until Gate is released; the
  // thread is stopped there, as a change would stop it.
  void HoldTheScanInCell10() {
    Doc->OnSpellingCheck = [this](TCustomViruZovi*, const std::u16string& Word, int32_t, bool& Misspelled) {
      if (Word == u"stop" && !Held.exchange(true)) Gate.Pass();
      Misspelled = !Checker->IsWordCorrect(Word);
    };
    Start();
    for (;;) {
      Doc->ProcessLiveSpelling();
      if (Thread()->ScanData() == Table->GetCell(1, 0)) break;
      ASSERT_TRUE(Thread()->WaitForWorker(std::chrono::seconds(30)));
    }
    Gate.WaitEntered();
    Doc->LiveSpellingThread()->Stop(true);
  }
  TRVTableItemInfo* Table = nullptr;
  test::TGate Gate;
  std::atomic<bool> Held{false};
};

TEST(TableSpelling, CellsAreCheckedInOrderAndTheScanGoesOnAfterTheTable) {
  TTableSpelling S;
  S.Start();
  S.Run();
  EXPECT_EQ(S.Asked(), (std::vector<std::string>{"0 hello", "0 wrold", "0 wrold", "0 hello", "0 hello", "0 hello",
                                                 "0 stop", "0 wrold", "0 world", "0 wrold", "0 after", "0 wrold"}));
  EXPECT_EQ(S.CellMarks(0, 0), "1+5");
  EXPECT_EQ(S.CellMarks(0, 1), "");
  EXPECT_EQ(S.CellMarks(1, 0), "7+4 12+5");  // "stop" is not in the small dictionary either
  EXPECT_EQ(S.CellMarks(1, 1), "7+5");
  ASSERT_NE(S.D().GetItem(2)->WordPainters, nullptr);
  ASSERT_EQ(S.D().GetItem(2)->WordPainters->Count(), 1);
  EXPECT_EQ(S.D().GetItem(2)->WordPainters->GetItem(0)->StartOffs, 7);
  // Stopping clears every mark, the cells' too.
  S.Doc->StopLiveSpelling();
  EXPECT_EQ(S.CellMarks(0, 0), "");
}

TEST(TableSpelling, RemovingTheCellBeingScannedRestartsFromTheFirstItem) {
  TTableSpelling S;
  S.HoldTheScanInCell10();
  S.Owner().NotifyLiveSpellingCellRemoved(S.Table->GetCell(1, 0));
  EXPECT_EQ(S.Thread()->ScanData(), S.Doc->GetRVData());
  EXPECT_EQ(S.Thread()->ScanItem(), 0);
  S.Gate.Release();
  S.Doc->DelayLiveSpelling();
  S.Run();
  EXPECT_TRUE(S.Thread()->DocumentDone());
  EXPECT_EQ(S.CellMarks(1, 0), "7+4 12+5");
  EXPECT_EQ(S.CellMarks(1, 1), "7+5");
}

// Deleting the row of the cell being scanned tells the check itself: it never reads the cell
// in the undo record and ends over what is left.
TEST(TableSpelling, DeletingTheRowBeingScannedMovesTheScanOut) {
  TTableSpelling S;
  S.HoldTheScanInCell10();
  const TCustomRVData* Removed = S.Table->GetCell(1, 0);
  S.Table->DeleteRows(1, 1, true);
  EXPECT_NE(S.Thread()->ScanData(), Removed);
  S.Gate.Release();
  S.Doc->DelayLiveSpelling();
  S.Run();
  EXPECT_TRUE(S.Thread()->DocumentDone());
}

// A word typed into a cell is checked by the worker while the cell editor is open; the editor
// closes (the caret left the cell) before the user-interface thread takes the result. The result
// for the closed editor's document is dropped, the scan goes on over the cell that holds the items
// again, and the word ends up marked there, whichever way the cell was left.
TEST(TableSpelling, ACellEditorClosedBetweenTheCheckAndItsResult) {
  for (const bool ByCaretKey : {false, true}) {
    SCOPED_TRACE(ByCaretKey ? "left by a caret key" : "closed");
    TTableSpelling S;
    S.Start();
    S.Run();
    S.Table->EditCell(0, 0);
    TRVTableInplaceEdit* Editor = S.Table->GetInplaceEditor();
    ASSERT_NE(Editor, nullptr);
    DeliverKeyPress(*Editor, 0, 0, u"xqz ");
    // The worker has checked the typed word; its result waits for the user-interface thread.
    ASSERT_TRUE(S.Thread()->WaitForWorker(std::chrono::seconds(30)));
    if (ByCaretKey)
      S.Table->HandleCaretGetOut(rvdUp);
    else
      S.Table->CloseInplaceEditor(true);
    ASSERT_EQ(S.Table->GetInplaceEditor(), nullptr);
    S.Run();
    EXPECT_EQ(S.Table->GetCell(0, 0)->Items().Text(0), "xqz wrold hello");
    EXPECT_EQ(S.CellMarks(0, 0), "1+3 5+5");
    // Opened again, the cell is edited with its marks, and typing there is checked too.
    S.Table->EditCell(0, 0);
    ASSERT_NE(S.Table->GetInplaceEditor(), nullptr);
    DeliverKeyPress(*S.Table->GetInplaceEditor(), 0, 0, u"qqq ");
    S.Run();
    S.Table->CloseInplaceEditor(true);
    S.Run();
    EXPECT_EQ(S.CellMarks(0, 0), "1+3 5+3 9+5");
  }
}

TEST(TableSpelling, AWordInACellIsSelectedInsideItsCell) {
  TTableSpelling S;
  S.Doc->Format();
  TViruZoviParser3 P;
  std::vector<std::u16string> Inserted;
  P.OnInsertText = [&](const std::u16string& Text) { Inserted.push_back(Text); };
  P.AttachEditor(S.Doc.get());
  // Serials: 0 before, 1 the table, 2 to 5 its cells, 6 after.
  std::u16string Line;
  P.SetCursor(0, 5, 0);
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"world wrold\r\n");
  P.SetCursor(11, 5, 0);
  P.HighlightWord(5);
  // In an editor the chosen cell is edited: the word is selected in the cell editor.
  TRVTableCellData* Cell = S.Table->GetCell(1, 1);
  ASSERT_NE(S.Table->GetInplaceEditor(), nullptr);
  TRVEditRVData& Editing = S.Table->GetInplaceEditor()->EditData();
  EXPECT_EQ(Cell->GetEditingRVData(), &Editing);
  EXPECT_EQ(S.D().GetActiveSubData(), &Editing);
  int SI, SO, EI, EO;
  Editing.GetSelectionBoundsNoCaret(SI, SO, EI, EO, true);
  EXPECT_EQ(std::vector<int>({SI, SO, EI, EO}), std::vector<int>({0, 7, 0, 12}));
  // The replacement goes to the editor's own insertion, which works in the open cell.
  P.ReplaceWord(u"world");
  EXPECT_EQ(Inserted, std::vector<std::u16string>{u"world"});
  int X, Y;
  P.GetCursor(X, Y);
  EXPECT_EQ(std::vector<int>({X, Y}), std::vector<int>({11, 5}));
  // The selection's serials come from the cell.
  P.GetSelection(SI, SO, EI, EO);
  EXPECT_EQ(std::vector<int>({SI, SO, EI, EO}), std::vector<int>({6, 5, 11, 5}));
}

TEST(TableSpelling, AMisspeltWordInACellIsReplacedThroughTheCellEditor) {
  TTableSpelling S;
  S.Doc->Format();
  TViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  P.SetCursor(11, 5, 0);
  P.HighlightWord(5);
  ASSERT_NE(S.Table->GetInplaceEditor(), nullptr);
  P.ReplaceWord(u"world");
  // The cell editor's own history holds the replacement; the neighbours are untouched.
  EXPECT_EQ(S.Table->GetInplaceEditor()->EditData().UndoList->Count(), 1);
  S.Table->CloseInplaceEditor(true);
  EXPECT_EQ(S.Table->GetCell(1, 1)->Items().Text(0), "world world");
  EXPECT_EQ(S.Table->GetCell(1, 0)->Items().Text(0), "hello stop wrold");
  EXPECT_EQ(S.D().UndoList->LastGroup()->GroupType, rvugModifyItem);
}

}  // namespace
}  // namespace quillamy
