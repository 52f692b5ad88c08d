#include "tools/edit_script/table_commands.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "editing/rv_edit_face.h"
#include "editing/rv_undo_list.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace quillamy {

// The commands (ITEM is the index of the table item in the document):
//   table ITEM select ROW COL ROWOFFS COLOFFS     selects a block of cells of the table at ITEM
//   table ITEM insert-rows INDEX COUNT COPY, insert-cols INDEX COUNT COPY (COPY -1: no attributes)
//   table ITEM rows-above N, rows-below N, cols-left N, cols-right N   around the selection
//   table ITEM delete-rows START COUNT, delete-cols START COUNT
//   table ITEM delete-selected-rows, delete-selected-cols, delete-empty-rows, delete-empty-cols
//   table ITEM merge TOP LEFT COLS ROWS, merge-selected, unmerge TOP LEFT COLS ROWS
//   table ITEM split-vertically N, split-horizontally N   the selected cells
//   table ITEM clear-selected                     empties the selected cells
//   table ITEM cell ROW COL NAME VALUE            Color, BorderColor, BorderLightColor, VAlign,
//                                                 BackgroundStyle, BestWidth, BestHeight, VisibleBorders
//   table ITEM property NAME VALUE                a table property (BestWidth, CellPadding, Color, ...)
//   table ITEM para-style N                       paragraph style N in the selected cells
//   table ITEM resize-col COL WIDTH [keep], resize-row ROW HEIGHT   as a dragged grid line
//   table ITEM edit ROW COL                       opens the cell editor on that cell
//   table ITEM check                              fails unless the grid is sound (every slot a
//                                                 cell of its own or covered by exactly one)
//   readonly on|off                               the document refuses changes (or not)
//   history TYPE...                               fails unless the undo history holds exactly
//                                                 groups of these types, oldest first

namespace {

[[noreturn]] void Refuse(const std::string& Why) { throw std::runtime_error(Why); }

int Number(const std::string& S) {
  size_t P = S.size() > 1 && S[0] == '-' ? 1 : 0;
  if (S.size() == P || S.size() - P > 10 || S.find_first_not_of("0123456789", P) != std::string::npos)
    Refuse("bad number \"" + S + "\"");
  const std::optional<long long> V = TryParseNumber<long long>(S);
  if (!V || *V < INT32_MIN || *V > UINT32_MAX) Refuse("bad number \"" + S + "\"");
  return static_cast<int>(static_cast<int64_t>(*V));
}

struct TCellProp {
  bool NeedsReformat, WidthMayChange;
};
const std::map<std::string, TCellProp> CellProps = {
    {"Color", {false, false}},    {"BorderColor", {false, false}},     {"BorderLightColor", {false, false}},
    {"VAlign", {true, false}},    {"BackgroundStyle", {false, false}}, {"BestWidth", {true, true}},
    {"BestHeight", {true, false}}};

}  // namespace

bool RunTableCommand(TEditDocument& Doc, const std::string& Command, const std::vector<std::string>& Args) {
  if (Command == "readonly") {
    if (Args.size() != 1 || (Args[0] != "on" && Args[0] != "off")) Refuse("readonly needs on or off");
    Doc.SetReadOnly(Args[0] == "on");
    return true;
  }
  if (Command == "history") {
    const TRVUndoList& List = *EditFace(Doc).UndoHistory();
    std::string Have, Want;
    for (int I = 0; I < List.Count(); ++I) Have += (I ? " " : "") + std::to_string(List.Items(I)->GroupType);
    for (size_t I = 0; I < Args.size(); ++I) Want += (I ? " " : "") + std::to_string(Number(Args[I]));
    if (Have != Want) Refuse("the undo history is [" + Have + "], not [" + Want + "]");
    return true;
  }
  if (Command != "table") return false;
  if (Args.size() < 2) Refuse("table needs ITEM and an operation");
  TCustomRVData& D = Doc.Document();
  TRVEditFace Edit = EditFace(Doc);
  const int ItemNo = Number(Args[0]);
  auto* T = ItemNo >= 0 && ItemNo < D.GetItemCount() ? dynamic_cast<TRVTableItemInfo*>(D.GetItem(ItemNo)) : nullptr;
  if (!T) Refuse("item " + Args[0] + " is not a table");
  const std::string& Op = Args[1];
  const auto Need = [&](size_t N) {
    if (Args.size() != N + 2) Refuse(Op + " needs " + std::to_string(N) + " numbers");
    std::vector<int> V;
    for (size_t I = 0; I < N; ++I) V.push_back(Number(Args[I + 2]));
    return V;
  };
  const std::map<std::string, std::function<void()>> Ops = {
      {"select",
       [&] {
         auto V = Need(4);
         T->Select(V[0], V[1], V[2], V[3]);
       }},
      {"insert-rows",
       [&] {
         auto V = Need(3);
         T->InsertRows(V[0], V[1], V[2], false);
       }},
      {"insert-cols",
       [&] {
         auto V = Need(3);
         T->InsertCols(V[0], V[1], V[2], false);
       }},
      {"rows-above", [&] { T->InsertRowsAbove(Need(1)[0]); }},
      {"rows-below", [&] { T->InsertRowsBelow(Need(1)[0]); }},
      {"cols-left", [&] { T->InsertColsLeft(Need(1)[0]); }},
      {"cols-right", [&] { T->InsertColsRight(Need(1)[0]); }},
      {"delete-rows",
       [&] {
         auto V = Need(2);
         T->DeleteRows(V[0], V[1], true);
       }},
      {"delete-cols",
       [&] {
         auto V = Need(2);
         T->DeleteCols(V[0], V[1], true);
       }},
      {"delete-selected-rows",
       [&] {
         Need(0);
         T->DeleteSelectedRows();
       }},
      {"delete-selected-cols",
       [&] {
         Need(0);
         T->DeleteSelectedCols();
       }},
      {"delete-empty-rows",
       [&] {
         Need(0);
         T->DeleteEmptyRows();
       }},
      {"delete-empty-cols",
       [&] {
         Need(0);
         T->DeleteEmptyCols();
       }},
      {"merge",
       [&] {
         auto V = Need(4);
         T->MergeCells(V[0], V[1], V[2], V[3], false);
       }},
      {"merge-selected", [&] { Need(0), T->MergeSelectedCells(false); }},
      {"unmerge",
       [&] {
         auto V = Need(4);
         T->UnmergeCells(V[0], V[1], V[2], V[3], true, true);
       }},
      {"split-vertically", [&] { T->SplitSelectedCellsVertically(Need(1)[0]); }},
      {"split-horizontally", [&] { T->SplitSelectedCellsHorizontally(Need(1)[0]); }},
      {"clear-selected",
       [&] {
         Need(0);
         T->DeletePartialSelection();
       }},
      {"para-style",
       [&] {
         const int N = Need(1)[0];
         if (N < 0 || !D.GetRVStyle() || N >= D.GetRVStyle()->ParaStyles().Count())
           Refuse("there is no paragraph style " + std::to_string(N));
         T->ApplyParaStyleToSubRVData(N, true);
       }},
      {"property",
       [&] {
         if (Args.size() != 4) Refuse("property needs NAME VALUE");
         T->SetTableIntProperty(Args[2], Number(Args[3]));
       }},
      {"cell",
       [&] {
         if (Args.size() != 6) Refuse("cell needs ROW COL NAME VALUE");
         const int R = Number(Args[2]), C = Number(Args[3]), V = Number(Args[5]);
         if (Args[4] == "VisibleBorders") {
           if (V < 0 || V > 15) Refuse("VisibleBorders is a mask from 0 to 15");
           return T->SetVisibleBordersOfCell(V & 1, V & 2, V & 4, V & 8, R, C);
         }
         const auto P = CellProps.find(Args[4]);
         if (P == CellProps.end()) Refuse("no cell property \"" + Args[4] + "\"");
         T->ChangeCellIntProperty(-1, Args[4], V, R, C, P->second.NeedsReformat, P->second.WidthMayChange);
       }},
      {"resize-col",
       [&] {
         if (Args.size() != 4 && !(Args.size() == 5 && Args[4] == "keep")) Refuse("resize-col needs COL WIDTH [keep]");
         T->ResizeColumn(Number(Args[2]), Number(Args[3]), Args.size() == 5);
       }},
      {"resize-row",
       [&] {
         auto V = Need(2);
         T->ResizeRow(V[0], V[1]);
       }},
  };
  if (Op == "check") {
    Need(0);
    if (const std::string Problem = T->Rows().CheckGrid(); !Problem.empty()) Refuse("broken grid: " + Problem);
    return true;
  }
  if (Op == "edit") {
    const auto V = Need(2);
    if (V[0] < 0 || V[0] >= T->RowCount() || V[1] < 0 || V[1] >= T->ColCount() || !T->GetCell(V[0], V[1]))
      Refuse("no cell of its own at " + Args[2] + "," + Args[3]);
    T->EditCell(V[0], V[1]);
    return true;
  }
  const auto Found = Ops.find(Op);
  if (Found == Ops.end()) Refuse("unknown table operation \"" + Op + "\"");
  const int Groups = Edit.UndoHistory()->Count();
  try {
    Found->second();
  } catch (const EViruZoviError& E) {
    Refuse(E.what());
  }
  // A refused or empty operation is no change.
  if (Edit.UndoHistory()->Count() != Groups) Edit.Change(true);
  Doc.Reformat();  // keeps the selection the next command may act on
  return true;
}

}  // namespace quillamy
