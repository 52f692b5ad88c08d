// The in-place cell editor and the table's mouse, headless: an editor in a window host whose
// cell editors get areas of that window. A click opens the editor at the click, typing goes
// into the cell, Tab, Shift+Tab and the caret's exits move between cells, the editor's history
// reaches the document as one group that Undo gives back exactly, and a dragged grid line
// resizes its column with an inverted line following the mouse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "editing/rv_undo_list.h"
#include "model/rvf_options.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_undo.h"
#include "tests/editing/edit_test_doc.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/tables/table_test_support.h"
#include "tools/edit_document.h"

namespace quillamy::test {
namespace {

// ---- neighbours ----

// Slots of the grid: "A" spans two columns of row 0, "E" two rows of column 2.
//   A A B
//   C D E
//   F G E
TEST(TableCellNeighbours, ArrowsTabAndShiftTabOverMergedCells) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(3, 3);
  ASSERT_TRUE(T->Rows().MergeCells(0, 0, 2, 1, true, false));
  ASSERT_TRUE(T->Rows().MergeCells(1, 2, 1, 2, true, false));
  ASSERT_EQ(GridShape(T->Rows()), "2x1 - 1 / 1 1 1x2 / 1 1 -");
  struct TCase {
    int Row, Col, Direction;
    bool Found;
    int NewRow, NewCol;
    int Beeps;
  };
  const TCase Cases[] = {
      {0, 0, rvdRight, true, 0, 2, 0},     {0, 0, rvdDown, true, 1, 0, 0},
      {0, 0, rvdLeft, false, 0, 0, 0},     {0, 0, rvdUp, false, 0, 0, 0},
      {0, 0, RVCellDirTab, true, 0, 2, 0}, {0, 0, RVCellDirShiftTab, false, 0, 0, 1},
      {0, 2, rvdRight, true, 1, 0, 0},     {0, 2, rvdLeft, true, 0, 0, 0},
      {0, 2, rvdDown, true, 1, 2, 0},      {0, 2, RVCellDirTab, true, 1, 0, 0},
      {1, 1, rvdUp, true, 0, 0, 0},        {1, 1, rvdRight, true, 1, 2, 0},
      {1, 1, rvdDown, true, 2, 1, 0},      {1, 0, rvdLeft, true, 0, 2, 0},
      {1, 2, rvdDown, false, 1, 2, 0},     {1, 2, rvdRight, false, 1, 2, 0},
      {1, 2, RVCellDirTab, true, 2, 0, 0}, {1, 2, RVCellDirShiftTab, true, 1, 1, 0},
      {2, 1, rvdRight, true, 1, 2, 0},     {2, 1, RVCellDirTab, false, 2, 1, 1},
      {2, 1, rvdUp, true, 1, 1, 0},        {2, 0, RVCellDirShiftTab, true, 1, 2, 0},
      {2, 0, rvdTop, false, 2, 0, 0},      {2, 0, rvdBottom, false, 2, 0, 0},
  };
  for (const TCase& K : Cases) {
    TBeeps Beeps;
    int R = -1, C = -1;
    const bool Found = T->GetNeighbourCell(K.Row, K.Col, K.Direction, R, C, false);
    const std::string Where =
        "from " + std::to_string(K.Row) + "," + std::to_string(K.Col) + " dir " + std::to_string(K.Direction);
    EXPECT_EQ(Found, K.Found) << Where;
    if (K.Found) {
      EXPECT_EQ(R, K.NewRow) << Where;
      EXPECT_EQ(C, K.NewCol) << Where;
    }
    EXPECT_EQ(Beeps.Count, K.Beeps) << Where;
    // Quietly, nothing beeps.
    TBeeps Quiet;
    T->GetNeighbourCell(K.Row, K.Col, K.Direction, R, C, true);
    EXPECT_EQ(Quiet.Count, 0) << Where;
  }
}

// ---- the editor in a window ----

struct TCellEditorDoc {
  explicit TCellEditorDoc(int Rows = 2, int Cols = 3) : Host(400, 400) {
    RegisterEngine();
    Style = MakeLayoutStyle();
    Doc.SetStyle(Style.get());
    Doc.LeftMargin = Doc.RightMargin = Doc.TopMargin = Doc.BottomMargin = 0;
    Doc.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary);
    TRVEditRVData& Data = D();
    Data.AddTextTag("before", 0, 0, 0);
    auto Table = TRVTableItemInfo::CreateSized(Rows, Cols, &Data);
    Table->ParaNo = 0;
    Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
    });
    Data.AddItem(std::string(), std::move(Table));
    Data.AddTextTag("after", 0, 0, 0);
    Host.Attach(&Doc);
    Doc.Format();
    Host.FocusIn(frOther);
  }
  ~TCellEditorDoc() {
    T().CloseInplaceEditor(false);
    Host.Attach(nullptr);
  }
  TRVEditRVData& D() { return Doc.EditData(); }
  TRVTableItemInfo& T() { return *static_cast<TRVTableItemInfo*>(D().GetItem(1)); }
  TRVTableInplaceEdit* Editor() { return T().GetInplaceEditor(); }
  std::string CellText(int R, int C) {
    TCustomRVData* Cell = T().GetCell(R, C)->GetEditingRVData();
    std::string S;
    for (int I = 0; I < Cell->GetItemCount(); ++I) S += Cell->Items().Text(I);
    return S;
  }
  // A client point inside a cell, Dx pixels from the left of its content (-1: past the end).
  TPoint PointIn(int R, int C, int Dx) {
    int32_t L = 0, Tp = 0;
    EXPECT_TRUE(D().GetItemClientCoords(1, L, Tp));
    const TRVTableCellData* Cell = T().GetCell(R, C);
    const int X = Dx < 0 ? Cell->Left + Cell->Width - 3 : Cell->Left + T().CellPadding + Dx;
    return {L + X, Tp + Cell->Top + Cell->Height / 2};
  }
  void Click(TPoint P) {
    Host.MessageTime += 1000;
    Host.SendMouseDown(mbLeft, ssLeft, P.X, P.Y);
    Host.SendMouseUp(mbLeft, 0, P.X, P.Y);
    Host.DispatchDeferredEvents();
  }
  void Key(uint16_t K, TShiftState Shift = 0) {
    Host.SendKeyDown(K, Shift);
    Host.DispatchDeferredEvents();
  }
  std::string RVF() { return Doc.RVF(); }

  std::unique_ptr<TRVStyle> Style;
  THeadlessWindowHost Host;
  TEditDocument Doc{400, 400};
};

bool EditingAt(TCellEditorDoc& E, int Row, int Col) {
  return E.Editor() && E.Editor()->Row == Row && E.Editor()->Col == Col;
}

TEST(TableCellEditor, AClickOpensTheEditorAtTheClickAndTypingGoesIntoTheCell) {
  TCellEditorDoc E;
  E.Click(E.PointIn(0, 1, -1));
  ASSERT_TRUE(EditingAt(E, 0, 1));
  TRVTableInplaceEdit& Ed = *E.Editor();
  // An area of the document's window, over the cell, with the keyboard focus.
  ASSERT_NE(Ed.GetHost(), nullptr);
  ASSERT_EQ(E.Host.ChildAreas().size(), 1u);
  const THeadlessWindowHost& Area = *E.Host.ChildAreas()[0];
  EXPECT_TRUE(Area.AreaVisible);
  EXPECT_EQ(Area.AreaBounds, Bounds(Ed.GetLeft(), Ed.GetTop(), Ed.GetWidth(), Ed.GetHeight()));
  EXPECT_EQ(E.Host.FocusedArea(), &Area);
  EXPECT_EQ(E.T().GetCell(0, 1)->GetEditingRVData(), &Ed.EditData());
  E.Doc.InsertText("xy");
  EXPECT_EQ(E.CellText(0, 1), "r0c1xy");
  // A click at the start puts the caret there.
  E.Click(E.PointIn(0, 1, 0));
  E.Doc.InsertText("<");
  EXPECT_EQ(E.CellText(0, 1), "<r0c1xy");
  // A click elsewhere in the document closes the editor: the items are back in the cell.
  E.Host.SendMouseDown(mbLeft, ssLeft, 2, 2);
  E.Host.SendMouseUp(mbLeft, 0, 2, 2);
  EXPECT_EQ(E.Editor(), nullptr);
  EXPECT_TRUE(E.Host.ChildAreas().empty());
  EXPECT_EQ(E.T().GetCell(0, 1)->GetEditingRVData(), E.T().GetCell(0, 1));
  EXPECT_EQ(E.CellText(0, 1), "<r0c1xy");
}

TEST(TableCellEditor, SavingWhileACellIsEditedKeepsItsText) {
  TCellEditorDoc E;
  E.Click(E.PointIn(1, 0, -1));
  ASSERT_TRUE(EditingAt(E, 1, 0));
  E.Doc.InsertText("typed");
  // Saved with the editor open: the cell's text is in the file, as it is after closing.
  const std::string Open = E.RVF();
  EXPECT_NE(Open.find("r1c0typed"), std::string::npos);
  E.T().CloseInplaceEditor(true);
  EXPECT_EQ(E.RVF(), Open);
}

TEST(TableCellEditor, TabShiftTabAndCaretExitsMoveBetweenCells) {
  TCellEditorDoc E;
  TBeeps Beeps;
  E.Click(E.PointIn(0, 0, 0));
  ASSERT_TRUE(EditingAt(E, 0, 0));
  E.Key(VK_TAB);
  EXPECT_TRUE(EditingAt(E, 0, 1));
  E.Key(VK_TAB);
  E.Key(VK_TAB);
  EXPECT_TRUE(EditingAt(E, 1, 0));
  // Tab puts the caret at the start of the cell, Shift+Tab at its end.
  E.Doc.InsertText("a");
  EXPECT_EQ(E.CellText(1, 0), "ar1c0");
  E.Key(VK_TAB, ssShift);
  EXPECT_TRUE(EditingAt(E, 0, 2));
  E.Doc.InsertText("z");
  EXPECT_EQ(E.CellText(0, 2), "r0c2z");
  // Ctrl+Tab is the editor's own (the cell is kept).
  E.Key(VK_TAB, ssCtrl);
  EXPECT_TRUE(EditingAt(E, 0, 2));
  // The caret's exits at the cell's edges (the editor's OnCaretGetOut).
  const auto Exit = [&E](TRVGetOutDirection Dir) {
    E.Editor()->OnCaretGetOut(E.Editor(), Dir);
    E.Host.DispatchDeferredEvents();
  };
  Exit(rvdDown);
  EXPECT_TRUE(EditingAt(E, 1, 2));
  Exit(rvdLeft);
  EXPECT_TRUE(EditingAt(E, 1, 1));
  Exit(rvdUp);
  EXPECT_TRUE(EditingAt(E, 0, 1));
  EXPECT_EQ(Beeps.Count, 0);
  // Tab past the last cell beeps and keeps editing it.
  E.Key(VK_TAB);
  E.Key(VK_TAB);
  E.Key(VK_TAB);
  E.Key(VK_TAB);
  ASSERT_TRUE(EditingAt(E, 1, 2));
  E.Key(VK_TAB);
  EXPECT_TRUE(EditingAt(E, 1, 2));
  EXPECT_EQ(Beeps.Count, 1);
  // Right at the end of the bottom-right cell leaves the table: the caret goes after it.
  Exit(rvdRight);
  EXPECT_EQ(E.Editor(), nullptr);
  EXPECT_EQ(E.D().GetCaretItemNo(), 1);
  EXPECT_EQ(E.D().GetCaretOffset(), 1);
}

// The caret keys pressed in the window leave a cell at its edges into the neighbour.
TEST(TableCellEditor, CaretKeysAtTheCellsEdgesMoveToTheNeighbour) {
  TCellEditorDoc E;
  E.Click(E.PointIn(0, 0, -1));
  ASSERT_TRUE(EditingAt(E, 0, 0));
  E.Key(VK_RIGHT);
  EXPECT_TRUE(EditingAt(E, 0, 1));
  E.Key(VK_DOWN);
  EXPECT_TRUE(EditingAt(E, 1, 1));
  E.Key(VK_UP);
  EXPECT_TRUE(EditingAt(E, 0, 1));
  // Tab put the caret at the start: Left leaves to the previous cell.
  E.Key(VK_TAB);
  ASSERT_TRUE(EditingAt(E, 0, 2));
  E.Key(VK_LEFT);
  EXPECT_TRUE(EditingAt(E, 0, 1));
  // Inside the cell's text the caret moves and the cell stays.
  E.Key(VK_LEFT);
  EXPECT_TRUE(EditingAt(E, 0, 1));
}

TEST(TableCellEditor, TheEditorsHistoryBecomesOneGroupWhoseUndoGivesTheDocumentBack) {
  TCellEditorDoc E;
  const std::string Before = E.RVF();
  const int Groups = E.D().UndoList->Count();
  E.Click(E.PointIn(1, 1, -1));
  ASSERT_TRUE(EditingAt(E, 1, 1));
  E.Doc.InsertText("one");
  E.Doc.InsertText(" two");
  EXPECT_EQ(E.Editor()->EditData().UndoList->Count(), 2);
  E.T().CloseInplaceEditor(true);
  const std::string Typed = E.RVF();
  EXPECT_NE(Typed, Before);
  ASSERT_EQ(E.D().UndoList->Count(), Groups + 1);
  const TRVUndoInfos* G = E.D().UndoList->LastGroup();
  EXPECT_EQ(G->GroupType, rvugModifyItem);
  ASSERT_EQ(G->Count(), 1);
  EXPECT_NE(dynamic_cast<TRVUndoCellModify*>(G->Items(0)), nullptr);
  // Undo opens the cell again and undoes the last typing there, after the document's step.
  E.Doc.Undo();
  EXPECT_TRUE(EditingAt(E, 1, 1));
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.CellText(1, 1), "r1c1one");
  EXPECT_FALSE(E.Editor()->GetReadOnly());
  E.Doc.Undo();
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.CellText(1, 1), "r1c1");
  E.T().CloseInplaceEditor(true);
  EXPECT_EQ(E.RVF(), Before);
  // Redo comes back the same way.
  E.Doc.Redo();
  E.Host.DispatchDeferredEvents();
  E.Doc.Redo();
  E.Host.DispatchDeferredEvents();
  E.T().CloseInplaceEditor(true);
  EXPECT_EQ(E.RVF(), Typed);
}

TEST(TableCellEditor, UndoWithAnEmptyCellHistoryClosesTheEditorAndUndoesInTheDocument) {
  TCellEditorDoc E;
  const std::string Before = E.RVF();
  E.D().SetCaretAtItem(0, 1, false, false);
  E.Doc.InsertText("Z");
  const std::string Typed = E.RVF();
  EXPECT_NE(Typed, Before);
  E.Click(E.PointIn(0, 0, 0));
  ASSERT_TRUE(EditingAt(E, 0, 0));
  E.Doc.Undo();
  // Deferred: the editor is closed first, then the document undoes.
  EXPECT_TRUE(EditingAt(E, 0, 0));
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.Editor(), nullptr);
  EXPECT_EQ(E.RVF(), Before);
}

// A step of the document that removes the table while one of its cells is edited (a key given
// to the document itself, a command): closing the editor hands the cell's history over as a
// group of its own and leaves the step's group open, so the step is one undo step of its own.
TEST(TableCellEditor, AStepThatRemovesTheEditedTableIsAGroupOfItsOwn) {
  struct TCase {
    const char* CellTyping;
    int CellGroups;
  };
  const TCase Cases[] = {{"", 0}, {"q", 1}};
  for (const TCase& K : Cases) {
    TCellEditorDoc E;
    E.D().SetCaretAtItem(0, 1, false, false);
    E.Doc.InsertText("Z");
    const int Groups = E.D().UndoList->Count();
    E.Click(E.PointIn(0, 0, 0));
    ASSERT_TRUE(EditingAt(E, 0, 0));
    E.Doc.InsertText(K.CellTyping);
    const std::string Edited = E.RVF();
    E.D().BeginUndoGroup(rvugDelete, true);
    bool Full = false;
    E.D().DeleteItemWithUndo(1, Full);
    E.Doc.Format();
    EXPECT_EQ(E.D().GetItemCount(), 2) << K.CellTyping;
    EXPECT_EQ(E.D().UndoList->Count(), Groups + K.CellGroups + 1) << K.CellTyping;
    const TRVUndoInfos* Last = E.D().UndoList->LastGroup();
    EXPECT_EQ(Last->GroupType, rvugDelete) << K.CellTyping;
    EXPECT_EQ(Last->Count(), 1) << K.CellTyping;
    E.Doc.Undo();
    E.Host.DispatchDeferredEvents();
    EXPECT_EQ(E.RVF(), Edited) << K.CellTyping;
    E.Doc.Redo();
    E.Host.DispatchDeferredEvents();
    EXPECT_EQ(E.D().GetItemCount(), 2) << K.CellTyping;
    // The table comes back for the fixture's end.
    E.Doc.Undo();
    E.Host.DispatchDeferredEvents();
    ASSERT_NE(dynamic_cast<TRVTableItemInfo*>(E.D().GetItem(1)), nullptr);
  }
}

TEST(TableCellEditor, TheCellEditorsColourRules) {
  TCellEditorDoc E;
  TRVTableItemInfo& T = E.T();
  TRVTableCellData& Cell = *T.GetCell(0, 0);
  E.Doc.SetColor(clAqua);
  struct TCase {
    TColor CellColor, TableColor, ParaColor, Expected;
    bool Transparent;
  };
  const TCase Cases[] = {
      {clRed, clBlue, clGreen, clRed, false},
      {clNone, clBlue, clGreen, clBlue, false},
      {clNone, clNone, clGreen, clGreen, false},
      {clNone, clNone, clNone, clWindow, true},
  };
  for (const TCase& K : Cases) {
    Cell.Color = K.CellColor;
    T.Color = K.TableColor;
    E.Style->ParaStyles().GetItem(0)->Background().Color = K.ParaColor;
    E.Style->Color = clWindow;
    EXPECT_EQ(T.GetCellEditorColor(Cell), K.Expected);
    EXPECT_EQ(T.IsCellTransparent(Cell), K.Transparent);
    T.EditCell(0, 0);
    ASSERT_TRUE(EditingAt(E, 0, 0));
    EXPECT_EQ(E.Editor()->GetColorProperty(), K.Expected);
    EXPECT_EQ(E.Editor()->Transparent, K.Transparent);
    T.CloseInplaceEditor(true);
  }
}

TEST(TableCellEditor, ASecondClickWithinTheDoubleClickTimeSelectsAWord) {
  TCellEditorDoc E;
  const TPoint P = E.PointIn(0, 1, 13);
  E.Host.MessageTime = 5000;
  E.Host.SendMouseDown(mbLeft, ssLeft, P.X, P.Y);
  E.Host.SendMouseUp(mbLeft, 0, P.X, P.Y);
  ASSERT_TRUE(EditingAt(E, 0, 1));
  E.Host.MessageTime = 5200;
  E.Host.SendMouseDown(mbLeft, ssLeft, P.X, P.Y);
  E.Host.SendMouseUp(mbLeft, 0, P.X, P.Y);
  E.Host.DispatchDeferredEvents();
  ASSERT_TRUE(EditingAt(E, 0, 1));
  EXPECT_EQ(E.Editor()->EditData().GetSelectedText(false), "r0c1");
}

// Ending the document's partial selection lets the chosen cell go (its editor closes), unless
// the item named as keeping the selection is the table itself; a new layout of the whole
// document without a remembered caret keeps the cell and its open editor.
TEST(TableCellEditor, EndingThePartialSelectionReleasesTheChosenCellUnlessTheTableKeepsIt) {
  TCellEditorDoc E;
  E.Click(E.PointIn(0, 1, -1));
  ASSERT_TRUE(EditingAt(E, 0, 1));
  E.D().DeselectPartialSelectedItem(&E.T());
  E.Host.DispatchDeferredEvents();
  EXPECT_TRUE(EditingAt(E, 0, 1));
  EXPECT_EQ(E.D().GetActiveSubItem(), &E.T());
  E.Doc.Format();
  E.Host.DispatchDeferredEvents();
  ASSERT_TRUE(EditingAt(E, 0, 1));
  E.Doc.InsertText("z");
  EXPECT_EQ(E.CellText(0, 1), "r0c1z");
  // Any other item, or none: the cell is released and its text is back in the cell.
  E.D().DeselectPartialSelectedItem(nullptr);
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.Editor(), nullptr);
  EXPECT_EQ(E.D().GetActiveSubItem(), nullptr);
  EXPECT_EQ(E.D().GetActiveSubData(), nullptr);
  EXPECT_EQ(E.T().ChosenRow, -1);
  EXPECT_EQ(E.CellText(0, 1), "r0c1z");
}

// Text or a file dropped onto a cell goes into that cell at the drop point, through the cell's
// editor; closing the editor leaves one group in the document whose Undo gives it back exactly.
TEST(TableCellEditor, DataDroppedOntoACellGoesIntoTheCellAsOneGroup) {
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("quillamy_cell_drop_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(File, std::ios::binary) << "file";
  struct TCase {
    const char* Name;
    TDataObject Data;
    const char* Cell;
  };
  TCase Cases[] = {{"text", {}, "r1c1xy"}, {"file", {}, "r1c1file"}};
  Cases[0].Data.Set(CF_TEXT, std::string("xy\0", 3));
  Cases[1].Data.Set(CF_HDROP, MakeFileList({File}));
  for (const TCase& K : Cases) {
    TCellEditorDoc E;
    const std::string Before = E.RVF();
    const int Groups = E.D().UndoList->Count();
    const TPoint P = E.PointIn(1, 1, -1);
    uint32_t Effect = DROPEFFECT_COPY;
    TWindowClient& Window = E.Doc;
    Window.HostDragEnter(K.Data, 0, P, Effect);
    ASSERT_EQ(Effect, DROPEFFECT_COPY) << K.Name;
    Window.HostDragOver(0, P, Effect);
    EXPECT_EQ(Window.HostDrop(K.Data, 0, P, DROPEFFECT_COPY), DROPEFFECT_COPY) << K.Name;
    E.Host.DispatchDeferredEvents();
    ASSERT_TRUE(EditingAt(E, 1, 1)) << K.Name;
    EXPECT_EQ(E.CellText(1, 1), K.Cell) << K.Name;
    EXPECT_EQ(E.CellText(0, 0), "r0c0") << K.Name;
    EXPECT_EQ(E.Editor()->EditData().UndoList->Count(), 1) << K.Name;
    // A click elsewhere closes the editor: its history reaches the document as one group.
    E.Host.SendMouseDown(mbLeft, ssLeft, 2, 2);
    E.Host.SendMouseUp(mbLeft, 0, 2, 2);
    E.Host.DispatchDeferredEvents();
    EXPECT_EQ(E.Editor(), nullptr) << K.Name;
    EXPECT_EQ(E.CellText(1, 1), K.Cell) << K.Name;
    EXPECT_EQ(E.D().UndoList->Count(), Groups + 1) << K.Name;
    // Undo opens the cell again and takes the drop back there.
    E.Doc.Undo();
    E.Host.DispatchDeferredEvents();
    EXPECT_EQ(E.CellText(1, 1), "r1c1") << K.Name;
    E.T().CloseInplaceEditor(true);
    EXPECT_EQ(E.RVF(), Before) << K.Name;
  }
  std::filesystem::remove(File);
}

// The cell editor has the document's handlers; what its own document reports reaches the
// document's control after the event, in that control's coordinates and with the table's item
// number.
TEST(TableCellEditor, TheCellEditorsReportsReachTheDocumentAfterTheEvent) {
  TCellEditorDoc E;
  std::vector<std::string> Log;
  const auto Who = [&E](TCustomViruZovi* S) { return std::string(S == &E.Doc ? "doc" : "other"); };
  const auto Mouse = [&](const char* What) {
    return [&Log, Who, What](TCustomViruZovi* S, TMouseButton, TShiftState, int ItemNo, int32_t X, int32_t Y) {
      Log.push_back(Who(S) + " " + What + " " + std::to_string(ItemNo) + " " + std::to_string(X) + "," +
                    std::to_string(Y));
    };
  };
  E.Doc.OnRVMouseDown = Mouse("down");
  E.Doc.OnRVMouseUp = Mouse("up");
  E.Click(E.PointIn(0, 1, 2));
  ASSERT_TRUE(EditingAt(E, 0, 1));
  Log.clear();
  const TPoint Q = E.PointIn(0, 1, 10);
  E.Host.MessageTime += 1000;
  E.Host.SendMouseDown(mbLeft, ssLeft, Q.X, Q.Y);
  // The press went to the cell editor: the document hears of it only after the event.
  EXPECT_TRUE(Log.empty());
  E.Host.SendMouseUp(mbLeft, 0, Q.X, Q.Y);
  Log.clear();
  E.Host.DispatchDeferredEvents();
  const std::string At = " 1 " + std::to_string(Q.X) + "," + std::to_string(Q.Y);
  EXPECT_EQ(Log, (std::vector<std::string>{"doc down" + At, "doc up" + At}));
}

// A drop on the cell editor and the end of a drag of its selection reach the document's control
// after the event, in the control's coordinates; on the document itself they come at once.
TEST(TableCellEditor, DropsOnTheCellEditorAndTheEndsOfItsDragsReachTheDocumentAfterTheEvent) {
  TCellEditorDoc E;
  std::vector<std::string> Log;
  const auto Note = [&Log, &E](const char* What) {
    return [&Log, &E, What](TCustomViruZovi* S, TObject*, int32_t X, int32_t Y) {
      Log.push_back(std::string(S == &E.Doc ? "doc " : "other ") + What + " " + std::to_string(X) + "," +
                    std::to_string(Y));
    };
  };
  E.Doc.OnDragDrop = Note("drop");
  E.Doc.OnEndDrag = Note("end");
  TDataObject Text;
  Text.Set(CF_TEXT, std::string("xy\0", 3));
  const auto Drop = [&Text](TWindowClient& On, TPoint P) {
    uint32_t Effect = DROPEFFECT_COPY;
    On.HostDragEnter(Text, 0, P, Effect);
    On.HostDragOver(0, P, Effect);
    return On.HostDrop(Text, 0, P, DROPEFFECT_COPY);
  };
  // Onto the document (no cell open): at once.
  const TPoint Before = {3, 3};
  EXPECT_EQ(Drop(E.Doc, Before), DROPEFFECT_COPY);
  EXPECT_EQ(Log, (std::vector<std::string>{"doc drop 3,3"}));
  Log.clear();
  // Onto the open cell editor: after the event, moved by the editor's place in the window.
  E.Click(E.PointIn(1, 1, -1));
  ASSERT_TRUE(EditingAt(E, 1, 1));
  TRVTableInplaceEdit& Ed = *E.Editor();
  const std::string Moved = std::to_string(5 + Ed.GetLeft()) + "," + std::to_string(4 + Ed.GetTop());
  EXPECT_EQ(Drop(Ed, {5, 4}), DROPEFFECT_COPY);
  EXPECT_EQ(E.CellText(1, 1), "xyr1c1");
  EXPECT_TRUE(Log.empty());
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(Log, (std::vector<std::string>{"doc drop " + Moved}));
  Log.clear();
  // A press on the cell editor's selection drags it; the end of the drag reaches the document.
  Ed.EditData().SetSelectionBounds(0, 1, 0, 3);
  THeadlessWindowHost& Area = *E.Host.ChildAreas()[0];
  Area.DragResult = DROPEFFECT_COPY;
  const TPoint OnSelection = E.PointIn(1, 1, 18);
  E.Host.MessageTime += 1000;
  E.Host.SendMouseDown(mbLeft, ssLeft, OnSelection.X, OnSelection.Y);
  EXPECT_TRUE(Log.empty());
  // Where the pointer is when the drag ends.
  Area.CursorPos = {5, 4};
  // The drag runs after the press; its end is reported after that.
  E.Host.DispatchDeferredEvents();
  ASSERT_TRUE(Area.LastDrag.has_value());
  EXPECT_EQ(Log, (std::vector<std::string>{"doc end " + Moved}));
  E.Host.SendMouseUp(mbLeft, 0, OnSelection.X, OnSelection.Y);
  Log.clear();
  // A drag that never starts (nothing selected) ends nothing.
  Ed.EditData().Deselect(nullptr, true);
  static_cast<TWindowClient&>(Ed).HostDeferredEvent(std::make_unique<TRVStartDragMessageData>());
  E.Host.DispatchDeferredEvents();
  EXPECT_TRUE(Log.empty());
}

// The cell editor shows the cell as the table showed it: the document through a cell, table and
// paragraph without colour, the table's picture or colour under a cell without colour, the
// cell's own picture, or the cell's colour.
TEST(TableCellEditor, TheCellEditorShowsTheBackgroundTheTableShowedUnderTheCell) {
  const auto Checks = [](TColor A, TColor B) {
    auto Bmp = std::make_unique<TBitmap>(4, 4);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X) Bmp->Canvas().SetPixel(X, Y, (X + Y) % 2 ? A : B);
    return Bmp;
  };
  const auto TablePicture = Checks(clRed, clYellow), CellPicture = Checks(clBlue, clLime);
  struct TCase {
    const char* Name;
    std::function<void(TCellEditorDoc&)> Set;
  };
  const TCase Cases[] = {
      {"the document's picture through the cell",
       [&](TCellEditorDoc& E) {
         E.Doc.SetBackgroundBitmap(TablePicture.get());
         E.Doc.SetBackgroundStyle(bsTiled);
         E.T().Color = clNone;
       }},
      {"table picture",
       [&](TCellEditorDoc& E) {
         E.T().SetBackgroundImage(TablePicture.get());
         E.T().SetBackgroundStyle(rvbsTiled);
       }},
      {"table colour", [](TCellEditorDoc& E) { E.T().Color = clAqua; }},
      {"cell picture",
       [&](TCellEditorDoc& E) {
         E.T().SetBackgroundImageOfCell(CellPicture.get(), 1, 1);
         E.T().SetBackgroundStyleOfCell(rvbsTiled, 1, 1);
       }},
      {"cell picture over the table's",
       [&](TCellEditorDoc& E) {
         E.T().SetBackgroundImage(TablePicture.get());
         E.T().SetBackgroundStyle(rvbsTiled);
         E.T().SetBackgroundImageOfCell(CellPicture.get(), 1, 1);
         E.T().SetBackgroundStyleOfCell(rvbsCentered, 1, 1);
       }},
      {"cell colour", [](TCellEditorDoc& E) { E.T().GetCell(1, 1)->Color = clFuchsia; }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TCellEditorDoc E;
    K.Set(E);
    E.Doc.Format();
    E.Host.Invalidate();
    E.Host.Update();
    int32_t L = 0, Tp = 0;
    ASSERT_TRUE(E.D().GetItemClientCoords(1, L, Tp));
    TRVTableCellData& Cell = *E.T().GetCell(1, 1);
    // Right of the text, where only the background shows (inside the grid lines).
    const int32_t X0 = Cell.Width / 2, Y0 = 1, X1 = Cell.Width - 1, Y1 = Cell.Height - 1;
    std::vector<TColorRef> Shown;
    for (int32_t Y = Y0; Y < Y1; ++Y)
      for (int32_t X = X0; X < X1; ++X)
        Shown.push_back(E.Host.Canvas().GetDevicePixel(L + Cell.Left + X, Tp + Cell.Top + Y));
    E.Click(E.PointIn(1, 1, -1));
    ASSERT_TRUE(EditingAt(E, 1, 1));
    ASSERT_EQ(E.Editor()->GetTop(), Tp + Cell.Top);
    THeadlessWindowHost& Area = *E.Host.ChildAreas()[0];
    Area.Invalidate();
    Area.Update();
    std::vector<TColorRef> Edited;
    for (int32_t Y = Y0; Y < Y1; ++Y)
      for (int32_t X = X0; X < X1; ++X) Edited.push_back(Area.Canvas().GetDevicePixel(X, Y));
    EXPECT_EQ(Edited, Shown);
  }
}

// Text of the document dragged into a cell moves there in one step: one group in the
// document, whose Undo gives the document back exactly and whose Redo the moved one.
TEST(TableCellEditor, MovingTextIntoACellByDragIsOneUndoGroup) {
  struct TCase {
    const char* Name;
    int From, To;  // the selection in "before" (offsets from 1)
    int Row, Col;
    const char* Left;
    const char* Cell;
  };
  const TCase Cases[] = {
      {"into the last cell", 3, 5, 1, 2, "bere", "r1c2fo"},
      {"the whole paragraph", 1, 7, 0, 0, "", "r0c0before"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TCellEditorDoc E;
    const std::string Before = E.RVF();
    const int Groups = E.D().UndoList->Count();
    E.D().SetSelectionBounds(0, K.From, 0, K.To);
    const TPoint At = E.PointIn(K.Row, K.Col, -1);
    uint32_t Result = DROPEFFECT_NONE;
    E.Host.OnDoDragDrop = [&E, &Result, At](const TDataObject& Data, uint32_t Effects) {
      uint32_t Effect = Effects;
      TWindowClient& Window = E.Doc;
      Window.HostDragEnter(Data, 0, At, Effect);
      Window.HostDragOver(0, At, Effect);
      Result = Window.HostDrop(Data, 0, At, Effects);
      return Result;
    };
    static_cast<TWindowClient&>(E.Doc).HostDeferredEvent(std::make_unique<TRVStartDragMessageData>());
    E.Host.OnDoDragDrop = nullptr;
    E.Host.DispatchDeferredEvents();
    EXPECT_EQ(Result, DROPEFFECT_MOVE);
    EXPECT_EQ(E.D().Items().Text(0), K.Left);
    EXPECT_EQ(E.CellText(K.Row, K.Col), K.Cell);
    E.T().CloseInplaceEditor(true);
    const std::string Moved = E.RVF();
    ASSERT_EQ(E.D().UndoList->Count(), Groups + 1);
    for (int Round = 0; Round < 2; ++Round) {
      E.Doc.Undo();
      E.Host.DispatchDeferredEvents();
      E.T().CloseInplaceEditor(true);
      EXPECT_EQ(E.RVF(), Before) << "undone, round " << Round;
      EXPECT_EQ(E.D().UndoList->Count(), Groups) << "undone, round " << Round;
      E.Doc.Redo();
      E.Host.DispatchDeferredEvents();
      E.T().CloseInplaceEditor(true);
      EXPECT_EQ(E.RVF(), Moved) << "redone, round " << Round;
      EXPECT_EQ(E.D().UndoList->Count(), Groups + 1) << "redone, round " << Round;
    }
  }
}

// A cell laid out again in part, or a piece of it drawn again, invalidates that area of the
// document's window, so what the window shows equals a full repaint. A misspelt word's mark runs
// a pixel under the word: in a table as an RTF file brings it (no padding, no spacing), under the
// cell's bottom line.
TEST(TableCellEditor, ACellsPartialChangesRepaintTheDocumentsWindow) {
  struct TCase {
    const char* Name;
    bool Tight;  // no cell padding, borders or spacing
    std::function<void(TRVTableCellData&)> Change;
  };
  const TCase Cases[] = {
      {"text laid out again", false,
       [](TRVTableCellData& Cell) {
         Cell.SetItemTextRaw(0, "R0C1");
         Cell.FormatParas(0, 0, 0);
       }},
      {"a piece drawn again", false,
       [](TRVTableCellData& Cell) {
         Cell.SetItemTextRaw(0, "R0C1");
         Cell.InvalidateDrawItem(0, 0);
       }},
      {"a word marked in a tight table", true,
       [](TRVTableCellData& Cell) {
         Cell.GetItem(0)->AddMisspelling(1, 4);
         Cell.InvalidateDrawItem(0, 3);
       }},
  };
  constexpr int32_t Side = 400;
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TCellEditorDoc E;
    if (K.Tight) {
      TRVTableItemInfo& T = E.T();
      T.CellPadding = T.CellBorderWidth = T.BorderWidth = 0;
      T.CellVSpacing = T.CellHSpacing = T.BorderVSpacing = T.BorderHSpacing = -1;
      T.Changed();
      E.Doc.Format();
    }
    const auto Picture = [&E] {
      std::vector<TColorRef> P;
      for (int32_t Y = 0; Y < Side; ++Y)
        for (int32_t X = 0; X < Side; ++X) P.push_back(E.Host.Canvas().GetDevicePixel(X, Y));
      return P;
    };
    E.Host.Invalidate();
    E.Host.Update();
    const std::vector<TColorRef> Before = Picture();
    E.Host.Invalidations.clear();
    K.Change(*E.T().GetCell(0, 1));
    ASSERT_FALSE(E.Host.Invalidations.empty());
    for (const TRect& R : E.Host.Invalidations) EXPECT_LT(R.Width() * R.Height(), Side * Side / 4);
    E.Host.Update();
    const std::vector<TColorRef> Partial = Picture();
    EXPECT_NE(Partial, Before);
    E.Host.Invalidate();
    E.Host.Update();
    EXPECT_EQ(Partial, Picture());
  }
}

// The standard undo requests sent to the cell editor are answered by the document's editor.
TEST(TableCellEditor, UndoRequestsToTheCellEditorAreTheDocumentsEditors) {
  TCellEditorDoc E;
  EXPECT_FALSE(E.Doc.EMCanUndo());
  E.Click(E.PointIn(0, 1, -1));
  ASSERT_TRUE(EditingAt(E, 0, 1));
  E.Doc.InsertText("xy");
  TRVTableInplaceEdit& Ed = *E.Editor();
  EXPECT_TRUE(Ed.EMCanUndo());
  EXPECT_EQ(Ed.EMCanUndo(), E.Doc.EMCanUndo());
  EXPECT_FALSE(Ed.EMCanRedo());
  EXPECT_TRUE(Ed.WMUndo());
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.CellText(0, 1), "r0c1");
  EXPECT_TRUE(E.Doc.EMCanRedo());
  ASSERT_NE(E.Editor(), nullptr);
  EXPECT_TRUE(E.Editor()->EMRedo());
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.CellText(0, 1), "r0c1xy");
}

// When the text before the table grows and only its paragraph is laid out again, the open cell
// editor follows the table.
TEST(TableCellEditor, TheEditorFollowsTheTableWhenTheTextBeforeItGrows) {
  TCellEditorDoc E;
  E.Click(E.PointIn(1, 1, -1));
  ASSERT_TRUE(EditingAt(E, 1, 1));
  const int32_t Top = E.Editor()->GetTop();
  E.D().SetItemTextRaw(0, std::string(200, 'w') + " " + std::string(200, 'w'));
  E.D().FormatParas(0, 0, 0);
  int32_t L = 0, T = 0;
  ASSERT_TRUE(E.D().GetItemClientCoords(1, L, T));
  TRVTableCellData* Cell = E.T().GetCell(1, 1);
  ASSERT_TRUE(EditingAt(E, 1, 1));
  EXPECT_GT(E.Editor()->GetTop(), Top);
  EXPECT_EQ(E.Editor()->GetTop(), T + Cell->Top + Cell->GetVShift());
  EXPECT_EQ(E.Editor()->GetLeft(), L + Cell->Left);
}

TEST(TableCellEditor, DraggingOutOfTheEditedCellSelectsABlockAndFreesTheEditorAfterTheEvent) {
  TCellEditorDoc E;
  const TPoint From = E.PointIn(0, 0, 0), To = E.PointIn(1, 2, 0);
  E.Host.SendMouseDown(mbLeft, ssLeft, From.X, From.Y);
  ASSERT_TRUE(EditingAt(E, 0, 0));
  E.Host.SendMouseMove(ssLeft, To.X, To.Y);
  EXPECT_TRUE(E.T().CellsSelected);
  EXPECT_TRUE(E.Editor()->InplaceData().CellSelectionMode);
  E.Host.SendMouseUp(mbLeft, 0, To.X, To.Y);
  // The editor is not freed inside its own event: it goes when the posted release arrives.
  ASSERT_NE(E.Editor(), nullptr);
  E.Host.DispatchDeferredEvents();
  EXPECT_EQ(E.Editor(), nullptr);
  EXPECT_TRUE(E.T().CellsSelected);
  int Top, Left, Cols, Rows;
  ASSERT_TRUE(E.T().GetNormalizedSelectionBounds(false, Top, Left, Cols, Rows));
  EXPECT_EQ(std::vector<int>({Top, Left, Cols, Rows}), std::vector<int>({0, 0, 3, 2}));
  EXPECT_EQ(E.CellText(0, 0), "r0c0");
}

TEST(TableMouse, DraggingAColumnLineResizesItWithAnInvertedLineAndUndoRestoresIt) {
  TCellEditorDoc E;
  const std::string Before = E.RVF();
  TRVTableItemInfo& T = E.T();
  const TRVTableItemFormattingInfo& F = T.FormattingInfo();
  int32_t L = 0, Tp = 0;
  ASSERT_TRUE(E.D().GetItemClientCoords(1, L, Tp));
  const int Line = F.ColumnLefts[1] - 1;
  int LS = 0, LP = 0;
  ASSERT_EQ(T.GetColBorderAt(Line, LS, LP), 1);
  const int Y = Tp + F.RowTops[0] + 3;
  // The cursor says so over the line.
  E.Host.SendMouseMove(0, L + Line, Y);
  EXPECT_EQ(E.Host.Cursor, crHSplit);
  const TColorRef Pixel = E.Host.Canvas().GetDevicePixel(L + Line + 20, 0);
  E.Host.SendMouseDown(mbLeft, ssLeft, L + Line, Y);
  EXPECT_TRUE(E.D().UsesXorDrawing(&T));
  E.Host.SendMouseMove(ssLeft, L + Line + 20, Y);
  EXPECT_NE(E.Host.Canvas().GetDevicePixel(L + Line + 20, 0), Pixel);
  E.Host.SendMouseUp(mbLeft, 0, L + Line + 20, Y);
  EXPECT_FALSE(E.D().UsesXorDrawing(&T));
  EXPECT_EQ(E.Host.Canvas().GetDevicePixel(L + Line + 20, 0), Pixel);
  EXPECT_EQ(E.Host.DirectDraws, 2);
  ASSERT_NE(E.D().UndoList->LastGroup(), nullptr);
  EXPECT_EQ(E.D().UndoList->LastGroup()->GroupType, rvugModifyItem);
  E.Doc.Format();
  EXPECT_EQ(T.FormattingInfo().ColumnLefts[1] - 1, Line + 20);
  const std::string Resized = E.RVF();
  EXPECT_NE(Resized, Before);
  E.Doc.Undo();
  EXPECT_EQ(E.RVF(), Before);
}

TEST(TableMouse, StartingALineDragWhileTheMouseIsHeldInTheEditorLeavesTheEditorOpen) {
  TCellEditorDoc E;
  E.Click(E.PointIn(0, 0, 0));
  ASSERT_TRUE(EditingAt(E, 0, 0));
  E.Editor()->MousePressed = true;
  std::exception_ptr Refused;
  try {
    E.T().SaveEditingState();
  } catch (const ERVTableInplaceError&) {
    Refused = std::current_exception();
  }
  ASSERT_TRUE(Refused);
  // A refusal of the gesture: a handler that swallows it reports no fault.
  EXPECT_FALSE(IsSwallowedFault(Refused));
  const TRVTableItemFormattingInfo& F = E.T().FormattingInfo();
  int32_t L = 0, Tp = 0;
  ASSERT_TRUE(E.D().GetItemClientCoords(1, L, Tp));
  // The handler keeps the exception to itself.
  EXPECT_FALSE(static_cast<TCustomRVItemInfo&>(E.T()).HandleMouseDown(mbLeft, ssLeft, F.ColumnLefts[1] - 1,
                                                                      F.RowTops[0] + 3, 1, &E.D()));
  EXPECT_TRUE(EditingAt(E, 0, 0));
  EXPECT_FALSE(E.D().UsesXorDrawing(&E.T()));
  E.Editor()->MousePressed = false;
}

TEST(TableCellEditor, EditingACellOfATableInsideACell) {
  TCellEditorDoc E(1, 2);
  TRVTableCellData& Outer = *E.T().GetCell(0, 0);
  Outer.Clear();
  auto Inner = TRVTableItemInfo::CreateSized(2, 2, &Outer);
  Inner->ParaNo = 0;
  Inner->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddTextTag("i" + std::to_string(R) + std::to_string(C), 0, 0, 0);
  });
  TRVTableItemInfo* In = Inner.get();
  Outer.AddItem(std::string(), std::move(Inner));
  E.T().Changed();
  E.Doc.Format();
  const std::string Before = E.RVF();
  // A click on the inner cell opens the outer cell's editor, whose document opens the inner one.
  int32_t L = 0, Tp = 0;
  ASSERT_TRUE(E.D().GetItemClientCoords(1, L, Tp));
  const TRVTableCellData& Target = *In->GetCell(1, 0);
  const TPoint P{L + Outer.Left + E.T().CellPadding + Target.Left + Target.Width - 3,
                 Tp + Outer.Top + E.T().CellPadding + Target.Top + Target.Height / 2};
  E.Click(P);
  ASSERT_TRUE(EditingAt(E, 0, 0));
  TRVTableInplaceEdit* InnerEditor = In->GetInplaceEditor();
  ASSERT_NE(InnerEditor, nullptr);
  EXPECT_EQ(InnerEditor->Row, 1);
  EXPECT_EQ(InnerEditor->Col, 0);
  EXPECT_EQ(InnerEditor->GetParent(), E.Editor());
  ASSERT_EQ(E.Host.ChildAreas().size(), 1u);
  EXPECT_EQ(E.Host.ChildAreas()[0]->ChildAreas().size(), 1u);
  EXPECT_EQ(E.Doc.GetInnermostEditor(), InnerEditor);
  E.Doc.InsertText("!");
  EXPECT_EQ(InnerEditor->EditData().Items().Text(0), "i10!");
  // Tab inside the inner table.
  E.Key(VK_TAB);
  ASSERT_NE(In->GetInplaceEditor(), nullptr);
  EXPECT_EQ(In->GetInplaceEditor()->Col, 1);
  // Closing the outer editor closes the inner one first; everything is back in its cell.
  E.T().CloseInplaceEditor(true);
  EXPECT_EQ(In->GetInplaceEditor(), nullptr);
  EXPECT_EQ(In->GetCell(1, 0)->Items().Text(0), "i10!");
  const std::string Typed = E.RVF();
  EXPECT_NE(Typed, Before);
  E.Doc.Undo();
  E.Host.DispatchDeferredEvents();
  E.Host.DispatchDeferredEvents();
  E.T().CloseInplaceEditor(true);
  EXPECT_EQ(E.RVF(), Before);
}

}  // namespace
}  // namespace quillamy::test
