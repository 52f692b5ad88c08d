// The HTML reader's table builder: the containers of tables, rows and cells, and the tables
// they make.
#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

void TRvHtmlImporter::TState::PushContainer(int32_t TextStyle, TContainerKind Kind, uint8_t Alignment) {
  TContainer C;
  // The reading order reaches into tables and their cells.
  const TRVBiDiMode Dir = Stack.empty() ? rvbdUnspecified : Top().AlignStack.back().Dir;
  if (!Stack.empty()) {
    // Saved in the container being left, before the push makes Top() the new one; PopContainer
    // reads it back from there.
    Top().SavedTextStyle = CurrentTextStyle;
    C.BackColor = Top().BackColor;
    C.CellVAlign = (Top().Kind == TContainerKind::Table || Top().Kind == TContainerKind::Row) ? Top().CellVAlign : 1;
    // Inherited so that a cell without a table item can still write to the data around the table.
    C.TargetData = Top().TargetData;
  } else {
    C.BackColor = Owner.DefaultBGColor;
  }
  C.Kind = Kind;
  if (Kind == TContainerKind::Table) ++TablesOpen;
  Stack.push_back(std::move(C));
  CurrentTextStyle = TextStyle;
  FontFromStyle(TextStyle);
  // No paragraph is open in the new container, so its first text starts one.
  LastParaNo = -1;
  // The alignment is passed as not given, so a right-to-left container is right-aligned whatever
  // Alignment says.
  PushLook({Alignment, false, Dir});
}

void TRvHtmlImporter::TState::RemoveTop() {
  // A table still waiting in a container that closes goes where it belongs.
  AppendPendingTable(Top());
  if (Top().Kind == TContainerKind::Table) --TablesOpen;
  Stack.pop_back();
}

// Relies on the order of TContainerKind, where what nests deeper has the greater value. Closing a
// row first closes a cell left open in it, but stops at the container of an inner table, so the
// outer table's rows stay open. The bottom container is not removed.
void TRvHtmlImporter::TState::PopContainer(TContainerKind Kind) {
  while (Stack.size() > 1 && Top().Kind > Kind) RemoveTop();
  if (Stack.size() > 1 && Top().Kind == Kind) RemoveTop();
  LastParaNo = -1;
  CurrentTextStyle = Top().SavedTextStyle;
  FontFromStyle(CurrentTextStyle);
}

void TRvHtmlImporter::TState::AppendPendingTable(TContainer& C) {
  if (!C.PendingTable) return;
  // Taken out of the container first, so a second call for the same container does nothing.
  std::unique_ptr<TTableState> T = std::move(C.PendingTable);
  // A row span reaching past the table's last row ends at that row, as browsers show it.
  if (T->Builder && T->CurRow >= 0 && T->Builder->RowCount() > T->CurRow + 1) T->Builder->DeleteRowsFrom(T->CurRow + 1);
  if (T->Builder && C.TargetData)
    if (auto Item = T->Builder->TakeItem()) {
      TCustomRVData& Data = *C.TargetData;
      // PastFrom is the item count from when the first cell without a place began. If such cells
      // added items, the table goes in before them; if they added none, PastFrom equals the count
      // and the table is simply appended.
      if (T->PastFrom >= 0 && T->PastFrom < Data.GetItemCount())
        InsertTableBefore(Data, T->PastFrom, std::move(Item));
      else
        Data.AddItem(std::string(), std::move(Item));
    }
  if (T->CellsPastColumns > 0)
    Owner.Warn(CellsText(T->CellsPastColumns) + " past the " + std::to_string(MaxHtmlTableColumns) +
               " columns a table may have follow the table as paragraphs");
  if (T->CellsPastSize > 0)
    Owner.Warn(CellsText(T->CellsPastSize) + " past the " + std::to_string(MaxHtmlTableCells) +
               " cells a table may have follow the table as paragraphs");
}

// The table, a line of its own, before the paragraph at Index.
void TRvHtmlImporter::TState::InsertTableBefore(TCustomRVData& Data, int Index,
                                                std::unique_ptr<TCustomRVItemInfo> Item) {
  Item->SetContinuesPara(false);
  Item->SetLineBreakBefore(false);
  if (Item->ParaNo == -1) Item->ParaNo = 0;
  TCustomRVItemInfo* After = Data.GetItem(Index);
  // An item that continued the line before it would now continue the table's line, so it is made
  // to start a paragraph.
  if (!After->StartsParagraph()) {
    After->SetContinuesPara(false);
    After->SetLineBreakBefore(false);
  }
  std::string Text;
  // Item is empty once moved into the list, so the later notification needs this pointer.
  TCustomRVItemInfo* Raw = Item.get();
  Raw->NotifyInserting(&Data, Text, false);
  Data.Items().Insert(Index, std::move(Text), std::move(Item));
  Raw->NotifyInserted(&Data, Index);
}

// The table whose cells are being filled: the pending table of the container below the
// innermost table container.
TTableState* TRvHtmlImporter::TState::CurrentTable() {
  for (size_t I = Stack.size(); I-- > 1;)
    if (Stack[I].Kind == TContainerKind::Table) return Stack[I - 1].PendingTable.get();
  return nullptr;
}

void TRvHtmlImporter::TState::StartTable(const THtmlAttributes& A) {
  if (!CurrentData) return;
  THtmlTableProps P;
  // A "border" attribute without a number counts as 1, a missing one as 0.
  P.BorderWidth = Clamp(ParseNumber(GetAttr(A, "border"), HasAttr(A, "border") ? 1 : 0), 0, MaxHtmlBorder);
  if (P.BorderWidth > 0) P.CellBorderWidth = 1;
  P.CellSpacing = Clamp(ParseNumber(GetAttr(A, "cellspacing"), 2), 0, MaxHtmlSpacing);
  P.CellPadding = Clamp(ParseNumber(GetAttr(A, "cellpadding"), 1), 0, MaxHtmlSpacing);
  if (HasAttr(A, "bordercolor")) {
    P.HasBorderColor = true;
    P.BorderColor = ParseHTMLColor(GetAttr(A, "bordercolor"));
  }
  P.Color = HasAttr(A, "bgcolor") ? ParseHTMLColor(GetAttr(A, "bgcolor")) : clNone;
  if (HasAttr(A, "bordercolorlight"))
    P.BorderLightColor = ParseHTMLColor(GetAttr(A, "bordercolorlight"));
  else
    P.BorderLightColor = P.Color == clBtnHighlight ? clBtnFace : clBtnHighlight;
  if (HasAttr(A, "background")) P.Background = Owner.LoadImage(GetAttr(A, "background"), 0, false, 0);
  P.BestWidth = Width(GetAttr(A, "width"));
  // Read while the surrounding container is still on top, so the table inherits its look from
  // there.
  P.ParaNo = ParaStyleFor(LookOf(A));
  auto T = std::make_unique<TTableState>();
  const auto& Factory = GetHtmlTableFactory();
  // Every reader refuses tables nested deeper than the program's limit.
  if (TableDepth() >= MaxHtmlTableDepth) throw EReadError(TablesNestedTooDeeplyText);
  if (Factory) T->Builder = Factory(CurrentData, P);
  // Kept in the container around the table, which is where CurrentTable and AppendPendingTable
  // look, so it must be set before the push.
  Top().PendingTable = std::move(T);
  const TColor Back = P.Color;
  PushContainer(DefaultTextStyle, TContainerKind::Table, 0);
  Top().CellVAlign = VAlign(A, Top().CellVAlign);
  // Replaces the colour inherited from outside, also with clNone, so the surrounding background is
  // not handed to the cells.
  Top().BackColor = Back;
  // No cell is open yet. Until one is, ApplyFont, AddEmptyLine and StartTable do nothing.
  CurrentData = nullptr;
}

// Gives pixels as a positive number, a percentage as a negative one and 0 for no width: "120"
// gives 120, "50%" gives -50, and "150%" is cut to -100.
int TRvHtmlImporter::TState::Width(const std::string& W) {
  bool Percent = false;
  const int V = ParseNumber(W, Percent ? 100 : 0, &Percent);
  if (W.empty()) return 0;
  if (Percent) return -Clamp(ParseNumber(W, 100), 1, 100);
  return Clamp(V, 0, MaxHtmlLength);
}

// 0 is top, 1 middle and 2 bottom. Any other value keeps Default, which callers take from the
// container, so a cell follows its row and a row its table.
uint8_t TRvHtmlImporter::TState::VAlign(const THtmlAttributes& A, uint8_t Default) {
  const std::string V = AsciiLower(GetAttr(A, "valign"));
  if (V == "top") return 0;
  if (V == "middle" || V == "center") return 1;
  if (V == "bottom") return 2;
  return Default;
}

// The caret leaves the cell being filled (td, th, tr and their ends).
void TRvHtmlImporter::TState::LeaveCell() {
  if (!Stack.empty() && Top().Kind == TContainerKind::Cell) CurrentData = nullptr;
}

void TRvHtmlImporter::TState::StartRow(const THtmlAttributes& A) {
  LeaveCell();
  PopContainer(TContainerKind::Row);
  // LeaveCell has cleared CurrentData if a cell was open, so a value here means the tag stands
  // outside a table and is passed over.
  if (CurrentData) return;
  if (TTableState* T = CurrentTable()) {
    // Counted even when the table is full or has no builder. Rows may exist already through an
    // earlier row span, so they are added only up to CurRow.
    ++T->CurRow;
    if (T->Builder && !T->Full) {
      // Once a row does not fit, Full stays set and the cells that follow become paragraphs.
      if (!T->Fits(T->CurRow + 1, T->Builder->ColCount()))
        T->Full = true;
      else
        while (T->Builder->RowCount() <= T->CurRow) T->Builder->AddRow();
    }
    // StartCell steps forward before it tries a column, so the first one tried is 0.
    T->CurCol = -1;
  }
  PushContainer(DefaultTextStyle, TContainerKind::Row, 0);
  Top().CellVAlign = VAlign(A, Top().CellVAlign);
  if (HasAttr(A, "bgcolor")) Top().BackColor = ParseHTMLColor(GetAttr(A, "bgcolor"));
}

void TRvHtmlImporter::TState::StartCell(const THtmlAttributes& A, bool Header) {
  LeaveCell();
  PopContainer(TContainerKind::Cell);
  Parser->LastEndedWithSpace = true;
  PendingText.clear();
  if (CurrentData) return;
  TTableState* T = CurrentTable();
  if (!T) return;
  // A cell directly in the table gets a row container of its own, and CurRow rises from -1 to 0 if
  // no row came before.
  if (Top().Kind == TContainerKind::Table) {
    PushContainer(DefaultTextStyle, TContainerKind::Row, 0);
    T->CurRow = std::max(T->CurRow, 0);
  }
  const int ColSpan = Clamp(ParseNumber(GetAttr(A, "colspan"), 1), 1, MaxHtmlColSpan);
  int RowSpan = Clamp(ParseNumber(GetAttr(A, "rowspan"), 1), 1, MaxHtmlRowSpan);
  TCustomRVData* Cell = nullptr;
  if (T->Builder && !T->Full) {
    THtmlTableBuilder& B = *T->Builder;
    // Looks for the next free column. Where Cell gives null, as under a row span from above, the
    // column is passed over: if column 0 is covered, the row's first cell lands in column 1.
    // Reaching a bound leaves Cell null.
    for (;;) {
      ++T->CurCol;
      if (T->CurCol >= MaxHtmlTableColumns || !T->Fits(B.RowCount(), T->CurCol + 1)) break;
      while (B.ColCount() <= T->CurCol) B.AddColumn();
      if ((Cell = B.Cell(T->CurRow, T->CurCol))) break;
    }
  }
  const TColor Back = Top().BackColor;
  PushContainer(DefaultTextStyle, TContainerKind::Cell, TopAlignment());
  if (const TRVBiDiMode Dir = ParseDirection(A, Top().AlignStack.back().Dir); Dir != Top().AlignStack.back().Dir) {
    TBlockLook L = Top().AlignStack.back();
    L.Dir = Dir;
    SetLook(L);
  }
  if (Cell) {
    // The span never reaches past the column bound; the rows grow as needed.
    THtmlTableBuilder& B = *T->Builder;
    int Cols = std::min(ColSpan, MaxHtmlTableColumns - T->CurCol);
    while (Cols > 1 && !T->Fits(B.RowCount(), T->CurCol + Cols)) --Cols;
    // The width the table will have after the merge, needed to test the row span. With 5 columns,
    // a cell at column 1 spanning 2 leaves it at max(5, 3) = 5.
    const int Wide = std::max(B.ColCount(), T->CurCol + Cols);
    while (RowSpan > 1 && !T->Fits(T->CurRow + RowSpan, Wide)) --RowSpan;
    THtmlCellProps P;
    P.VAlign = VAlign(A, Top().CellVAlign);
    P.Color = HasAttr(A, "bgcolor") ? ParseHTMLColor(GetAttr(A, "bgcolor")) : Back;
    if (HasAttr(A, "bordercolor")) P.BorderColor = ParseHTMLColor(GetAttr(A, "bordercolor"));
    P.BestWidth = Width(GetAttr(A, "width"));
    P.BestHeight = Clamp(ParseNumber(GetAttr(A, "height"), 0), 0, MaxHtmlLength);
    if (HasAttr(A, "background")) P.Background = Owner.LoadImage(GetAttr(A, "background"), 0, false, 0);
    B.SetCellProps(T->CurRow, T->CurCol, P);
    if (Cols > 1 || RowSpan > 1) {
      while (B.RowCount() < T->CurRow + RowSpan) B.AddRow();
      while (B.ColCount() < T->CurCol + Cols) B.AddColumn();
      // The rows and columns the span covers must exist by now. The column span is passed before
      // the row span.
      B.MergeCells(T->CurRow, T->CurCol, Cols, RowSpan);
    }
    // Text is written through TargetData, while CurrentData tells that a place for it is open;
    // both must name the cell.
    Top().TargetData = Cell;
    CurrentData = Cell;
  } else {
    // No table item: the cell is a paragraph of the document that holds the table.
    CurrentData = Top().TargetData;
    if (T->Builder && CurrentData) {
      // A cell past the table's bounds: it follows the table.
      if (T->PastFrom < 0) T->PastFrom = CurrentData->GetItemCount();
      // If the table is not full and the column is still below its bound, it was the cell count
      // that stopped the search, so both of those cases count as size.
      ++(T->Full || T->CurCol < MaxHtmlTableColumns ? T->CellsPastSize : T->CellsPastColumns);
    }
  }
  if (Header) {
    CurrentFont.Style.Include(fsBold);
    ApplyFont(true);
  }
}

void TRvHtmlImporter::TState::EndCell(bool Header) {
  if (Stack.empty() || Top().Kind != TContainerKind::Cell) return;
  // Cleared before the cell's container goes, so that between cells nothing is open for writing.
  CurrentData = nullptr;
  PopContainer(TContainerKind::Cell);
  Parser->LastEndedWithSpace = true;
  if (Header) RestoreFontTop();
}

void TRvHtmlImporter::TState::EndTable() {
  PopContainer(TContainerKind::Table);
  // The container that held the table is on top again, and writing goes on there. The table is
  // added before the new paragraph starts, so later text follows it.
  CurrentData = Top().TargetData;
  AppendPendingTable(Top());
  NewParagraph();
}

void TRvHtmlImporter::TState::OpenTable(const std::string&, const THtmlAttributes& A) {
  // Waiting text belongs to the container still open, so it is written before the stack changes.
  // The other tag handlers below do the same.
  FlushLines();
  StartTable(A);
}

void TRvHtmlImporter::TState::CloseTable(const std::string&, const THtmlAttributes&) {
  FlushLines();
  // A "</table>" with no table open is passed over.
  if (CurrentTable() || TableDepth() > 0) EndTable();
}

void TRvHtmlImporter::TState::OpenRow(const std::string&, const THtmlAttributes& A) {
  FlushLines();
  StartRow(A);
}

void TRvHtmlImporter::TState::CloseRow(const std::string&, const THtmlAttributes&) {
  FlushLines();
  // Must come before the pop, as it looks for the cell on top; this covers a "</tr>" without a
  // "</td>" before it.
  LeaveCell();
  PopContainer(TContainerKind::Row);
}

// "<td>" and "<th>".
void TRvHtmlImporter::TState::OpenCell(const std::string& Name, const THtmlAttributes& A) {
  FlushLines();
  StartCell(A, Name == "th");
}

void TRvHtmlImporter::TState::CloseCell(const std::string& Name, const THtmlAttributes&) {
  FlushLines();
  // End tags arrive in lower case with their slash.
  EndCell(Name == "/th");
}

}  // namespace quillamy
