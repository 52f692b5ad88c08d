// Printing a table: the print record made for every pagination, its split between groups of
// rows with the heading rows repeated on every part, and drawing a part.
#include "tables/rv_table_print.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "model/rv_graphic_item.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/thread_scope.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {
constexpr const char* errInternalPrinting = "Internal printing error";
}

TCellPtblRVData::TCellPtblRVData(TCustomPrintableRVData* Parent, TRVTableCellData* Cell)
    : TRectPtblRVData(Parent, Cell), Cell_(Cell) {}

namespace {

// Where a table drawn scaled down on this thread stands: its corner and its scale.
struct TShrunkDrawing {
  int32_t X = 0, Y = 0;
  double Scale = 1;
  int32_t MapX(int32_t V) const { return X + static_cast<int32_t>(std::lround((V - int64_t{X}) * Scale)); }
  int32_t MapY(int32_t V) const { return Y + static_cast<int32_t>(std::lround((V - int64_t{Y}) * Scale)); }
};

const TShrunkDrawing* ShrunkDrawingOf(const TRVTableCellData* Cell) {
  const TRVTableItemInfo* Table = Cell ? Cell->GetTable() : nullptr;
  return Table ? TThreadScope<TShrunkDrawing>::Find(Table) : nullptr;
}

// Draws what follows scaled down about (X, Y), the table's corner, until it ends: the canvas
// scales it, the table's cells map their links and places.
class TShrinking {
 public:
  TShrinking(const TRVTableItemInfo& Table, TCanvas& Canvas, int32_t X, int32_t Y, double Scale)
      : Drawing_(&Table, TShrunkDrawing{X, Y, Scale}), Canvas_(Canvas), Saved_(Canvas.SaveDC()) {
    Canvas.SetGraphicsMode(GM_ADVANCED);
    const auto S = static_cast<float>(Scale);
    Canvas.ModifyWorldTransform(
        TXForm{S, 0, 0, S, static_cast<float>(X * (1 - Scale)), static_cast<float>(Y * (1 - Scale))}, MWT_LEFTMULTIPLY);
  }
  ~TShrinking() { Canvas_.RestoreDC(Saved_); }
  TShrinking(const TShrinking&) = delete;
  TShrinking& operator=(const TShrinking&) = delete;

 private:
  TThreadScope<TShrunkDrawing> Drawing_;
  TCanvas& Canvas_;
  int32_t Saved_;
};

}  // namespace

void TCellPtblRVData::DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
  const TShrunkDrawing* S = ShrunkDrawingOf(Cell_);
  TRectPtblRVData::DoDrawHyperlink(RVData, ItemNo,
                                   S ? TRect{S->MapX(R.Left), S->MapY(R.Top), S->MapX(R.Right), S->MapY(R.Bottom)} : R);
}

void TCellPtblRVData::DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) {
  const TShrunkDrawing* S = ShrunkDrawingOf(Cell_);
  TRectPtblRVData::DoDrawCheckpoint(RVData, ItemNo, S ? S->MapX(X) : X, S ? S->MapY(Y) : Y);
}

bool TRVTableItemInfo::CanRepeatHeadingRows() const {
  if (HeadingRowCount <= 0 || RowCount() == 0) return false;
  const int K = std::min(HeadingRowCount, RowCount());
  for (int R = 0; R < K; ++R)
    for (int C = 0; C < Rows().GetRow(R)->Count(); ++C)
      if (const TRVTableCellData* Cell = GetCell(R, C); Cell && R + Cell->SpannedRows > K) return false;
  return true;
}

int32_t TRVTableItemInfo::ResolveSoftPageBreakY(int32_t Row) const {
  if (Row < 0) return 0;
  if (static_cast<size_t>(Row) >= Fmt_->RowTops.size()) return Fmt_->Height;
  return Fmt_->RowTops[static_cast<size_t>(Row)];
}

// ---- the print record ----

TRVTablePrintInfo::TRVTablePrintInfo(TRVTableItemInfo* ATable, const TRVScreenDeviceRes& ARes)
    : Table(ATable), Res(ARes), RepeatHeadings(ATable->CanRepeatHeadingRows()) {}

int TRVTablePrintInfo::HeadingCount() const {
  return RepeatHeadings ? std::min(Table->HeadingRowCount, static_cast<int>(Fmt.RowTops.size())) : 0;
}

void TRVTablePrintInfo::ShrinkTo(int32_t AShownWidth) {
  ShownWidth_ = LaidWidth_ = 1;
  if (AShownWidth > 0 && AShownWidth < Fmt.Width) {
    ShownWidth_ = AShownWidth;
    LaidWidth_ = Fmt.Width;
  }
  Width = OnPage(Fmt.Width);
  Height = OnPage(Fmt.Height);
}

int32_t TRVTablePrintInfo::OnPage(int32_t V) const {
  if (!Shrunk()) return V;
  const int64_t N = int64_t{V} * ShownWidth_;
  return static_cast<int32_t>(N / LaidWidth_ + (N % LaidWidth_ > 0 ? 1 : 0));
}

int32_t TRVTablePrintInfo::InLayout(int32_t V) const {
  if (!Shrunk()) return V;
  const int64_t N = int64_t{V} * LaidWidth_;
  return static_cast<int32_t>(
      std::clamp<int64_t>(N / ShownWidth_ - (N % ShownWidth_ < 0 ? 1 : 0), INT32_MIN, INT32_MAX));
}

void TRVTablePrintInfo::SetHeight(TRVTablePrintPart& P, int32_t AHeight) const {
  P.LaidHeight = AHeight;
  P.Height = OnPage(AHeight);
}

const TRVTablePrintPart& TRVTablePrintInfo::Part(int Index) const {
  return static_cast<const TRVTablePrintPart&>(*Parts.at(static_cast<size_t>(Index)));
}

int32_t TRVTablePrintInfo::RowBottom(int Row) const {
  return Fmt.RowTops[static_cast<size_t>(Row)] + Fmt.RowContentHeights[static_cast<size_t>(Row)];
}

int32_t TRVTablePrintInfo::PartTop() const { return Fmt.RowTops[static_cast<size_t>(HeadingCount())]; }

int32_t TRVTablePrintInfo::PartBottom() const {
  return Fmt.Height - RowBottom(static_cast<int>(Fmt.RowTops.size()) - 1);
}

TRVTablePrintPart& TRVTablePrintInfo::AddPart(int32_t StartRow, int32_t RowsInPart, int32_t AHeight) {
  auto P = std::make_unique<TRVTablePrintPart>();
  P->StartRow = StartRow;
  P->RowsInPart = RowsInPart;
  SetHeight(*P, AHeight);
  Parts.push_back(std::move(P));
  return static_cast<TRVTablePrintPart&>(*Parts.back());
}

const TRVTableRowGroups& TRVTablePrintInfo::Groups() const {
  if (!Groups_) Groups_ = std::make_unique<TRVTableRowGroups>(Table->Rows());
  return *Groups_;
}

bool TRVTablePrintInfo::StartPageSplit() {
  Parts.clear();
  Group_.clear();
  // Found again for each pagination that splits the table, before its parts are drawn (the
  // pages may be drawn side by side).
  Groups_.reset();
  Fmt.Groups = nullptr;
  // Pages of the cells' documents are made only for rows that go on over pages.
  for (const auto& Cell : Fmt.Rows)
    if (Cell) {
      Cell->Pages.Clear();
      Cell->PageTops.clear();
      Cell->Paging = TRVPaginationState();
      Cell->LastPageEnd = 0;
    }
  const int Laid = static_cast<int>(Fmt.RowTops.size());
  if (!(Table->PrintOptions & rvtoRowsSplit) || Laid == 0) return false;
  if (RepeatHeadings && Table->HeadingRowCount >= Laid) return false;
  const int32_t Start = RepeatHeadings ? std::min(Table->HeadingRowCount, Laid) : 0;
  AddPart(Start, Laid - Start, Fmt.Height);
  Fmt.Groups = &Groups();
  return true;
}

bool TRVTablePrintInfo::CanBreakAtHeight(int32_t AHeight) const {
  AHeight = InLayout(AHeight);
  const int Laid = static_cast<int>(Fmt.RowTops.size());
  const int K = HeadingCount();
  if (K >= Laid) return false;
  const int G = std::min(Groups().GetLastRowOfGroup(K), Laid - 1);
  return int64_t{RowBottom(G)} < int64_t{AHeight} - PartBottom();
}

bool TRVTablePrintInfo::BreakAtHeight(int32_t AHeight) { return BreakAt(InLayout(AHeight)); }

bool TRVTablePrintInfo::BreakAt(int32_t AHeight) {
  if (Parts.empty()) throw EViruZoviError(errInternalPrinting);
  auto& P = static_cast<TRVTablePrintPart&>(*Parts.back());
  const int Laid = static_cast<int>(Fmt.RowTops.size());
  const int K = HeadingCount();
  if (K >= Laid) return false;
  const int32_t Top = PartTop(), Bottom = PartBottom();
  const int F = P.StartRow;
  // The height the body rows may take, and their span in this part from the first row's top
  // to row R's end (the first row may be the rest of a row begun in an earlier part, or the
  // part may show its first rows from a window's top on).
  const int64_t Room = int64_t{AHeight} - Top - Bottom;
  const int32_t Moved = P.FirstRow.Page > 0 ? P.FirstRow.Height - Fmt.RowContentHeights[static_cast<size_t>(F)]
                        : P.FirstRow.Window ? -P.FirstRow.WindowTop
                                            : 0;
  auto Span = [&](int R) { return int64_t{RowBottom(R)} + Moved - Fmt.RowTops[static_cast<size_t>(F)]; };
  // Rows that merged cells bind together, taller than the page the part starts: they go on
  // over pages, each part showing a window of them.
  const int32_t Room32 = static_cast<int32_t>(std::clamp<int64_t>(Room, INT32_MIN, INT32_MAX));
  if (P.FirstRow.Window && !P.Placed) return BreakInsideGroup(AHeight, Room32);
  if (!P.FirstRow.Window && P.FirstRow.Page == 0 && AHeight < P.LaidHeight) {
    const int L = std::min(Groups().GetLastRowOfGroup(F), Laid - 1);
    if (L > F && Span(L) >= Room) return BreakInsideGroup(AHeight, Room32);
  }
  // The rest of a row begun in an earlier part is placed on its page, whether or not all of it
  // fits there: its cells' documents are broken into pages as they go.
  if (P.FirstRow.Page > 0 && !P.Placed) return BreakInsideFirstRow(AHeight, Room32);
  if (AHeight >= P.LaidHeight) return false;
  // The part starts a page (the pagination moves a first group that does not fit to a new
  // page): a first row that does not fit even there goes on in the next part.
  if (Span(F) >= Room && P.FirstRow.Page == 0 && Groups().StandsAlone(F)) return BreakInsideFirstRow(AHeight, Room32);
  if (P.RowsInPart <= 1) return false;
  const int LastOfPart = F + P.RowsInPart - 1;
  int R = F + 1;
  while (R < Laid && Span(R) < Room) ++R;
  if (R > LastOfPart) throw EViruZoviError(errInternalPrinting);
  int S = Groups().GetFirstRowOfGroup(R);
  if (S <= F + 1) {
    S = Groups().GetLastRowOfGroup(F) + 1;
    // Rows that merged cells bind together stay on one page, unless they are taller than it:
    // then they part between rows like any others, instead of running off the page's end.
    if (S > R) S = R;
  }
  const int N = S - F;
  if (N > P.RowsInPart) throw EViruZoviError(errInternalPrinting);
  if (N == P.RowsInPart) return false;
  P.RowsInPart = N;
  SetHeight(P, static_cast<int32_t>(Top + Bottom + Span(S - 1)));
  AddPart(S, Laid - S, Top + Bottom + (RowBottom(Laid - 1) - Fmt.RowTops[static_cast<size_t>(S)]));
  return true;
}

bool TRVTablePrintInfo::BreakInsideFirstRow(int32_t AHeight, int32_t Room) {
  auto& P = static_cast<TRVTablePrintPart&>(*Parts.back());
  const int F = P.StartRow;
  const int Laid = static_cast<int>(Fmt.RowTops.size());
  // The row's content must end above the room's end, as a whole row's would.
  const int32_t H = Room - 1;
  if (H < 1) return false;
  const int Page = std::max(P.FirstRow.Page, 1);
  bool More = false;
  for (int C = 0; C < Table->ColCount(); ++C) {
    TCellPtblRVData* Pd = Fmt.PrintCell(F, C, Table->ColCount());
    if (!Pd) continue;
    // A document that ended on an earlier page has nothing more to place.
    if (Pd->Pages.Count() != (Page == 1 ? 0 : Page)) continue;
    TRVPaginationState& S = Pd->Paging;
    if (S.Splitting) S.SplitHeightLeft = S.SplitHeightLeft + (H - S.PageHeight);
    S.PageHeight = H;
    Pd->FormatNextPage(S);
    if (Pd->Pages.Count() > Page) More = true;
  }
  const int32_t Top = PartTop(), Bottom = PartBottom();
  P.FirstRow = TRVTableRowPiece{};
  P.FirstRow.Page = Page;
  P.FirstRow.Height = H;
  P.RowsInPart = 1;
  SetHeight(P, Top + Bottom + H);
  P.Placed = true;
  if (!More && Page > 1) {
    // The cells' documents end in this part: the row ends with them, and the rows after it
    // and what follows the table come after them, cut between rows as in any part.
    P.FirstRow.Height = std::clamp(RestOfRow(F, Page), 1, H);
    P.RowsInPart = Laid - F;
    SetHeight(P, Top + Bottom + P.FirstRow.Height + (RowBottom(Laid - 1) - RowBottom(F)));
    return BreakAt(AHeight);
  }
  if (!More) {
    // The cells' documents end here; what is left is the height set for the row, cut at the
    // page like a picture taller than the page.
    if (F == Laid - 1) return false;
    AddPart(F + 1, Laid - F - 1, Top + Bottom + (RowBottom(Laid - 1) - Fmt.RowTops[static_cast<size_t>(F + 1)]));
    return true;
  }
  const int32_t Rest = RestOfRow(F, Page + 1);
  TRVTablePrintPart& Q = AddPart(F, Laid - F, Top + Bottom + Rest + (RowBottom(Laid - 1) - RowBottom(F)));
  Q.FirstRow.Page = Page + 1;
  Q.FirstRow.Height = Rest;
  return true;
}

bool TRVTablePrintInfo::BreakInsideGroup(int32_t AHeight, int32_t Room) {
  auto& P = static_cast<TRVTablePrintPart&>(*Parts.back());
  const int F = P.StartRow;
  const int Laid = static_cast<int>(Fmt.RowTops.size());
  // What the window shows must end above the room's end, as a whole row would.
  const int32_t H = Room - 1;
  if (H < 1) return false;
  if (!P.FirstRow.Window) {
    GroupLast_ = std::min(Groups().GetLastRowOfGroup(F), Laid - 1);
    Group_.clear();
    const int Cols = Table->ColCount();
    for (int R = F; R <= GroupLast_; ++R)
      for (int C = 0; C < Cols; ++C)
        if (TCellPtblRVData* Pd = Table->GetCell(R, C) ? Fmt.PrintCell(R, C, Cols) : nullptr) {
          Pd->PageTops.clear();
          // The cell's rectangle: its content area and the padding around it.
          const int32_t RowTop = Fmt.RowTops[static_cast<size_t>(R)];
          Group_.push_back(TGroupCell{R * Cols + C, Pd, RowTop, Pd->Top + Pd->Height + (Pd->Top - RowTop)});
        }
    P.FirstRow = TRVTableRowPiece{};
    P.FirstRow.Window = true;
    P.FirstRow.WindowLastRow = GroupLast_;
  }
  const int32_t From = Fmt.RowTops[static_cast<size_t>(F)] + P.FirstRow.WindowTop;
  const int32_t End = From + H;
  const int32_t Next = PlaceGroupWindow(P, End);
  const bool More = std::any_of(Group_.begin(), Group_.end(), [](const TGroupCell& G) { return !G.Done; });
  const int32_t Top = PartTop(), Bottom = PartBottom();
  if (!More && RowBottom(GroupLast_) <= End) {
    // The window holds the rest of the rows: those after them follow, cut between rows.
    SetHeight(P, Top + Bottom + (RowBottom(Laid - 1) - From));
    return BreakAt(AHeight);
  }
  P.RowsInPart = GroupLast_ - F + 1;
  P.FirstRow.WindowHeight = H;
  SetHeight(P, Top + Bottom + H);
  const int32_t NextFrom = std::max(Next, From + 1);
  const int32_t NextTop = NextFrom - Fmt.RowTops[static_cast<size_t>(F)];
  // Cells placed whose rectangles end above the next window are never shown again.
  std::erase_if(Group_, [&](const TGroupCell& G) { return G.Done && G.Bottom <= NextFrom; });
  TRVTablePrintPart& Q =
      AddPart(F, Laid - F, Top + Bottom + (RowBottom(Laid - 1) - Fmt.RowTops[static_cast<size_t>(F)] - NextTop));
  Q.FirstRow.Window = true;
  Q.FirstRow.WindowTop = NextTop;
  Q.FirstRow.WindowLastRow = GroupLast_;
  return true;
}

namespace {

// Where the content of a printable cell begins, aligned in the cell as drawn whole.
int32_t AlignedTop(const TCellPtblRVData& Pd) {
  const int32_t Free = Pd.Height - Pd.DocumentHeight;
  switch (Pd.GetCell()->GetRealVAlign()) {
    case rvcMiddle:
      return Pd.Top + Free / 2;
    case rvcBottom:
      return Pd.Top + Free;
    default:
      return Pd.Top;
  }
}

// Whether the first line of page Page (1-based) of a cell's document, begun at From in the
// table's layout, ends above End. A page that begins with a part of an item cut over pages
// fits: breaking the document places that part.
bool FirstLineFits(TCellPtblRVData& Pd, int Page, int32_t From, int32_t End) {
  int First = 0;
  int32_t StartY = 0;
  if (Page > 1) {
    const TRVPageInfo& Pg = Pd.Pages[Page - 1];
    if (Pg.StartPart > 0) return true;
    First = Pg.StartDrawItemNo;
    StartY = Pg.StartY;
  }
  if (First >= Pd.DrawItems.Count()) return true;
  int64_t Bottom = 0;
  for (int J = First; J < Pd.DrawItems.Count() && (J == First || !Pd.DrawItems[J]->FromNewLine); ++J)
    Bottom = std::max<int64_t>(Bottom, int64_t{Pd.DrawItems[J]->Top} + Pd.DrawItems[J]->Height);
  return int64_t{From} + Bottom - StartY <= End;
}

// Where page Page (1-based) of a cell's document begins in the document: where its first line
// stands, or where the part of an item cut over pages that it goes on with stands in the item
// (after the parts already placed: the last part is the one the page begins with), the space
// before the item left above either.
int64_t PageStartY(const TCellPtblRVData& Pd, int Page) {
  const TRVPageInfo& Pg = Pd.Pages[Page - 1];
  if (Pg.StartPart > 0)
    if (const auto* M = dynamic_cast<const TRVMultiDrawItemInfo*>(Pd.DrawItems[Pg.StartDrawItemNo]);
        M && !M->Parts.empty())
      return int64_t{M->Top} + M->Height - M->Parts.back()->Height + Pg.StartY;
  return Pg.StartY;
}

}  // namespace

int32_t TRVTablePrintInfo::PlaceGroupWindow(TRVTablePrintPart& P, int32_t End) {
  const int32_t WindowFrom = Fmt.RowTops[static_cast<size_t>(P.StartRow)] + P.FirstRow.WindowTop;
  int32_t Next = End;
  std::vector<TRVTableCellPage> Shown;
  for (TGroupCell& G : Group_) {
    // Cells in row order: this one and those after it begin below the window.
    if (G.Top >= End) break;
    TCellPtblRVData& Pd = *G.Cell;
    int32_t Page = 0;
    // Pages placed so far, and where the next begins in the table's layout.
    const int Placed = G.Started ? static_cast<int>(Pd.PageTops.size()) - 1 : 0;
    const int32_t From = G.Started ? Pd.PageTops.back() : AlignedTop(Pd);
    if (G.Done) {
      // Placed in an earlier window: its background and border only.
    } else if (From >= End) {
      Next = std::min(Next, From);
    } else if (!G.Started && int64_t{From} + Pd.DocumentHeight <= End) {
      // The whole document is in the window, where it stands in the cell.
      Page = -1;
      G.Done = true;
    } else if (From > WindowFrom && !FirstLineFits(Pd, Placed + 1, From, End)) {
      // A line the rest of the window does not hold begins the cell's next window.
      Next = std::min(Next, From);
    } else {
      if (!G.Started) {
        G.Started = true;
        Pd.PageTops.assign(1, From);
      }
      TRVPaginationState& S = Pd.Paging;
      const int32_t Height = End - From;
      if (S.Splitting) S.SplitHeightLeft = S.SplitHeightLeft + (Height - S.PageHeight);
      S.PageHeight = Height;
      Pd.FormatNextPage(S);
      Page = Placed + 1;
      if (Pd.Pages.Count() > Placed + 1) {
        // The next page begins where its first line, or the part of an item cut over pages it
        // goes on with, stands in the cell: not where this window ends, which a part cut
        // between rows of a nested table does not reach. Pages placed so never need more room
        // than the cell's rectangle has, whose end clips what passes it.
        const int32_t T = static_cast<int32_t>(Pd.PageTops.front() + PageStartY(Pd, Placed + 2));
        Pd.PageTops.push_back(T);
        // What begins past the cell's end (rows not grown to their content) is clipped away,
        // as where the table is printed whole.
        if (T < Pd.Top + Pd.Height)
          Next = std::min(Next, T);
        else
          G.Done = true;
      } else {
        G.Done = true;
      }
    }
    Shown.push_back(TRVTableCellPage{G.Slot, Page});
  }
  P.FirstRow.Cells = std::move(Shown);
  P.Placed = true;
  return Next;
}

int32_t TRVTablePrintInfo::RestOfRow(int Row, int Page) {
  int32_t Rest = 0;
  for (int C = 0; C < Table->ColCount(); ++C) {
    TCellPtblRVData* Pd = Fmt.PrintCell(Row, C, Table->ColCount());
    if (!Pd || Pd->Pages.Count() < Page) continue;
    Rest = static_cast<int32_t>(std::clamp<int64_t>(Pd->ContentEnd() - PageStartY(*Pd, Page), Rest, INT32_MAX));
  }
  return Rest;
}

// ---- the item's printing operations ----

void TRVTableItemInfo::CreatePrintLineInfo(TCustomRVData* RVData, const TRVScreenDeviceRes& Res,
                                           std::unique_ptr<TRVDrawLineInfo>& Result) {
  auto Info = std::make_unique<TRVTablePrintInfo>(this, Res);
  auto* Printable = dynamic_cast<TCustomPrintableRVData*>(RVData);
  const int Cols = ColCount();
  Info->Fmt.Rows.resize(static_cast<size_t>(RowCount()) * static_cast<size_t>(Cols));
  TColor ParaColor = clNone;
  if (const TRVStyle* S = RVData ? RVData->GetRVStyle() : nullptr; S && ParaNo >= 0 && ParaNo < S->ParaStyles().Count())
    ParaColor = S->ParaStyles().GetItem(ParaNo)->Background().Color;
  TColor DocColor = clNone;
  if (auto* F = dynamic_cast<TCustomRVFormattedData*>(RVData)) DocColor = F->GetColor();
  Rows().ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    if (Cell.SpannedCols == 1 && Cell.SpannedRows == 1 && !Cell.HasData(true)) return;
    auto P = std::make_unique<TCellPtblRVData>(Printable, &Cell);
    TColor Back = Cell.Color;
    if (Back == clNone) Back = Color;
    if (Back == clNone) Back = ParaColor;
    if (Back == clNone) Back = DocColor;
    P->Color = Back;
    P->Transparent = Cell.Color == clNone;
    Info->Fmt.Rows[static_cast<size_t>(R) * static_cast<size_t>(Cols) + static_cast<size_t>(C)] = std::move(P);
  });
  Result = std::move(Info);
}

void TRVTableItemInfo::RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData,
                                      const TRVScreenDeviceRes& Res, TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem,
                                      int PartNo) {
  (void)Res;
  auto* Info = dynamic_cast<TRVTablePrintInfo*>(DrawItem);
  if (!Info) return;
  uint32_t State = rvtdsPrinting;
  if (const auto* Page = dynamic_cast<const TCustomPrintableRVData*>(RVData)) {
    if (Page->DrawingPreview()) State |= rvtdsPreview;
    if (Page->DrawingPreviewCorrection()) State |= rvtdsPreviewCorrection;
  }
  const TThreadScope<TDevice> UseDevice(this, {&Info->Res});
  std::optional<TShrinking> Shrinking;
  if (Info->Shrunk()) Shrinking.emplace(*this, Canvas, X, Y, Info->Scale());
  const TRect Clip{X, Y, X + Info->Fmt.Width, Y + Info->Fmt.Height};
  if (PartNo < 0 || PartNo >= Info->PartCount()) {
    Paint(X, Y, Clip, Canvas, ColorMode, State, Info->Fmt, 0, RowCount(), false);
    return;
  }
  const TRVTablePrintPart& P = Info->Part(PartNo);
  Paint(X, Y, Clip, Canvas, ColorMode, State, Info->Fmt, P.StartRow, P.RowsInPart, Info->RepeatHeadings, P.FirstRow);
}

// ---- drawing pages side by side ----

bool PagesDrawApart(TCustomPrintableRVData& Data) {
  const TRVStyle* Style = Data.GetRVStyle();
  // The draw items of a text item follow one another (its lines, or the words of justified
  // ones): the item is looked at once for all of them.
  int TextItemNo = -1;
  for (int I = 0; I < Data.DrawItems.Count(); ++I) {
    TRVDrawLineInfo* D = Data.DrawItems[I];
    if (D->ItemNo == TextItemNo) continue;
    const TCustomRVItemInfo* Item = Data.GetItem(D->ItemNo);
    if (Item->StyleNo >= 0) {
      TextItemNo = D->ItemNo;
      continue;
    }
    switch (Item->StyleNo) {
      case rvsBreak:
      case rvsTab:
        break;
      case rvsListMarker:
        if (Item->TestStyledTrait(stPrintAsBitmap, Style)) return false;
        break;
      case rvsPicture:
      case rvsHotPicture: {
        const auto* Picture = dynamic_cast<const TRVGraphicItemInfo*>(Item);
        const auto* Split = dynamic_cast<const TRVMultiDrawItemInfo*>(D);
        if (!Picture || !Picture->Image || (Split && Split->Parts.size() > 1)) return false;
        break;
      }
      case rvsTable: {
        const auto* Table = dynamic_cast<const TRVTableItemInfo*>(Item);
        auto* Info = dynamic_cast<TRVTablePrintInfo*>(D);
        if (!Table || !Info || Table->GetBackgroundImage()) return false;
        for (const std::unique_ptr<TCellPtblRVData>& Cell : Info->Fmt.Rows)
          if (Cell && (Cell->GetCell()->GetBackgroundImage() || !PagesDrawApart(*Cell))) return false;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// ---- tables drawn scaled down ----

namespace {

// The size of the smallest text the table holds (its nested tables' included), in points; 0
// when it holds none.
int32_t SmallestTextSize(TRVTableItemInfo& Table) {
  int32_t Smallest = 0;
  const TCustomRVData::TRVEnumItemsProc Look = [&Smallest](TCustomRVData* Data, int ItemNo, int&, const std::string&,
                                                           bool&) {
    const TCustomRVItemInfo* Item = Data->GetItem(ItemNo);
    const TRVStyle* Style = Data->GetRVStyle();
    if (Item->StyleNo < 0 || !Style || Item->StyleNo >= Style->TextStyles().Count() ||
        Data->GetItemTextRaw(ItemNo).empty())
      return;
    const int32_t Size = Style->TextStyles().GetItem(Item->StyleNo)->Size;
    if (Size > 0 && (Smallest == 0 || Size < Smallest)) Smallest = Size;
  };
  int Unused = 0;
  std::unique_ptr<TRVStoreSubRVData> Store;
  TCustomRVItemInfo& Item = Table;
  for (TCustomRVData* Cell = Item.GetSubRVData(Store, 0); Cell; Cell = Item.GetSubRVData(Store, 4))
    Cell->EnumItems(Look, Unused, std::string());
  return Smallest;
}

}  // namespace

std::vector<TRVShrunkTable> FindShrunkTables(TCustomMainPtblRVData& Data) {
  std::vector<TRVShrunkTable> Found;
  int Page = 1;
  for (int I = 0; I < Data.DrawItems.Count(); ++I) {
    const auto* Info = dynamic_cast<const TRVTablePrintInfo*>(Data.DrawItems[I]);
    if (!Info || !Info->Shrunk()) continue;
    // The first page whose draw items reach this one.
    for (; Page < Data.Pages.Count(); ++Page) {
      int First = 0, Part = 0, Last = 0;
      Data.GetDrawItemsRange(Page, First, Part, Last);
      if (Last >= I) break;
    }
    Found.push_back(TRVShrunkTable{Page, Info->Scale(), SmallestTextSize(*Info->Table)});
  }
  return Found;
}

}  // namespace quillamy
