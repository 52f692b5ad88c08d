// Table drawing: the table's background, rules and outer border, and for every cell in view its
// background, its document and its border; borders in every style, grid lines for invisible
// borders while the table can be edited, and the printing path of a page part.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "model/rv_background.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/thread_scope.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_item.h"
#include "tables/rv_table_print.h"

namespace quillamy {

TPenStyle RVTableGridStyleEditing = psDot;
TPenStyle RVTableGridStyleReadOnly = psClear;
TColor RVTableGridColor = clBtnFace;

namespace {

bool Intersects(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The last index whose start lies before Pos (0 when there are fewer than two).
int LastStartBefore(const std::vector<int32_t>& Starts, int32_t Pos) {
  if (Starts.size() < 2) return 0;
  const auto It = std::lower_bound(Starts.begin(), Starts.end(), Pos);
  const int I = static_cast<int>(It - Starts.begin()) - 1;
  return std::clamp(I, 0, static_cast<int>(Starts.size()) - 1);
}

// Clips the canvas to a cell while its content is drawn; the previous clip comes back after.
class TCellClip {
 public:
  TCellClip(TCanvas& Canvas, const TRect& R, bool On) : C_(Canvas), Saved_(On ? Canvas.SaveDC() : 0) {
    if (On) C_.IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
  }
  ~TCellClip() {
    if (Saved_) C_.RestoreDC(Saved_);
  }
  TCellClip(const TCellClip&) = delete;
  TCellClip& operator=(const TCellClip&) = delete;

 private:
  TCanvas& C_;
  int32_t Saved_;
};

}  // namespace

// One call of Paint.
class TRVTablePainter {
 public:
  TRVTablePainter(TRVTableItemInfo& T, TCanvas& Canvas, TRVColorMode ColorMode, uint32_t DrawState,
                  const TRVTableItemFormattingInfo& Info)
      : T_(T),
        C_(Canvas),
        ColorMode_(ColorMode),
        State_(DrawState),
        I_(Info),
        Printing_((DrawState & rvtdsPrinting) != 0),
        Cols_(T.ColCount()),
        Rows_(T.RowCount()) {}

  void Paint(int X, int Y, const TRect& Clip, int FirstRow, int RowCount, bool Headings, const TRVTableRowPiece& Piece);

 private:
  TColor BackColor(TColor Color) const {
    if (Color == clNone) return clNone;
    if (Printing_ && (T_.PrintOptions & rvtoWhiteBackground)) return clWhite;
    return ConvertBackColor(Color, ColorMode_);
  }
  TRect CellRect(int R, int C, const TRVTableCellData& Cell, int X, int Y) const;
  // A cell's rectangle relative to the table, in screen pixels, for what is drawn under it.
  TRect PrintingCellRect(const TRect& Rc, int X, int Y) const;
  // The rows of a printed part whose first row is a piece of a row going on over pages: that
  // row's height in the part, and how far the rows below it move.
  int32_t RowHeight(int R) const {
    return R == PieceRow_ ? Piece_.Height : I_.RowContentHeights[static_cast<size_t>(R)];
  }
  int32_t RowMove(int R) const { return PieceRow_ >= 0 && R > PieceRow_ ? PieceMove_ : 0; }
  void PaintBackground(const TRVBackground& Back, const TRect& Rect, const TRect& Full, TColor Color);
  void PaintCell(int R, int C, TRVTableCellData& Cell, int X, int Y, const TRect& Clip);
  void VRules(const TRect& Table, const TRect& Clip, int X);
  void HRules(const TRect& Table, const TRect& Clip, int Y, int FirstRow, int LastRow, int Shift, int Heading);
  void FillRect(const TRect& R, TColor Color) {
    C_.Brush().SetStyle(bsSolid);
    C_.Brush().SetColor(Color);
    C_.FillRect(R);
  }
  void VLine(int X, int Top, int Bottom, const TRect& Clip) {
    C_.MoveTo(X, std::max(Top, Clip.Top - 1));
    C_.LineTo(X, std::min(Bottom, Clip.Bottom + 1));
  }

  TRVTableItemInfo& T_;
  TCanvas& C_;
  TRVColorMode ColorMode_;
  uint32_t State_;
  const TRVTableItemFormattingInfo& I_;
  bool Printing_;
  int Cols_, Rows_;
  bool Editable_ = false;
  TColor SelColor_ = clNone;
  int PieceRow_ = -1;
  TRVTableRowPiece Piece_;
  int32_t PieceMove_ = 0;
  // The part shows a window of rows cut inside, from row WindowFirst_ (null otherwise).
  const TRVTableRowPiece* Window_ = nullptr;
  int WindowFirst_ = 0;
};

// A background picture placed on Full, painted into Rect: on paper at the picture's screen size.
void TRVTablePainter::PaintBackground(const TRVBackground& Back, const TRect& Rect, const TRect& Full, TColor Color) {
  if (const TRVScreenDeviceRes* Device = Printing_ ? T_.Device() : nullptr)
    Back.Print(C_, Rect, Color, *Device, Full);
  else
    Back.Draw(C_, Rect, false, Color, Full.Bottom - Full.Top, Full.Right - Full.Left, Full.Top, Full.Left, 0, 0);
}

TRect TRVTablePainter::PrintingCellRect(const TRect& Rc, int X, int Y) const {
  const TRVScreenDeviceRes* Device = T_.Device();
  if (!Device) return TRect{};
  return TRect{DeviceToScreenX(Rc.Left - X, *Device), DeviceToScreenY(Rc.Top - Y, *Device),
               DeviceToScreenX(Rc.Right - X, *Device), DeviceToScreenY(Rc.Bottom - Y, *Device)};
}

TRect TRVTablePainter::CellRect(int R, int C, const TRVTableCellData& Cell, int X, int Y) const {
  const int32_t p = TableLen(T_.CellPadding), cb = TableLen(T_.CellBorderWidth);
  const int32_t W = SpanLength(I_.ColumnWidths, C, std::min(Cell.SpannedCols, Cols_ - C),
                               T_.ToDeviceX(Cols_ * (2 * (p + cb) + TableLen(T_.CellHSpacing))), T_.ToDeviceX(2 * p));
  const int Span = std::min(Cell.SpannedRows, Rows_ - R);
  int32_t H = SpanLength(I_.RowContentHeights, R, Span,
                         T_.ToDeviceY(Rows_ * (2 * (p + cb) + TableLen(T_.CellVSpacing))), T_.ToDeviceY(2 * p));
  if (PieceRow_ >= R && PieceRow_ < R + Span) H += PieceMove_;
  const int32_t L = X + I_.ColumnLefts[static_cast<size_t>(C)];
  const int32_t Tp = Y + I_.RowTops[static_cast<size_t>(R)] + RowMove(R);
  return TRect{L, Tp, L + W, Tp + H};
}

void TRVTablePainter::PaintCell(int R, int C, TRVTableCellData& Cell, int X, int Y, const TRect& Clip) {
  const TRect Rc = CellRect(R, C, Cell, X, Y);
  // Background.
  TColor F = clNone;
  // A block of selected cells shows on the screen as the selection: a person sees what the next
  // command (a new column, a merge) works on even where the cells are empty.
  if ((State_ & rvtdsSelected) || (!Printing_ && T_.IsCellSelected(R, C))) F = SelColor_;
  const bool Selected = F != clNone;
  if (F == clNone) F = Cell.Color;
  TRVBackground* Back = Cell.GetBackground();
  if (F != clNone || Back) {
    TRect Fill = Rc;
    if (T_.Options & rvtoCellBelowBorders) {
      const int32_t Ex = T_.ToDeviceX(TableLen(T_.CellBorderWidth)), Ey = T_.ToDeviceY(TableLen(T_.CellBorderWidth));
      Fill = TRect{Fill.Left - Ex, Fill.Top - Ey, Fill.Right + Ex, Fill.Bottom + Ey};
    }
    const TColor Fc = BackColor(F);
    if (Back && !Selected && Back->IsVisible())
      PaintBackground(*Back, Fill, Fill, Fc);
    else if (Fc != clNone)
      FillRect(Fill, Fc);
  }
  // Content. A piece of a row going on over pages shows one page of each cell's document from
  // the row's top, and what a line taller than the page has below the page's end is cut off.
  // A window of rows cut inside shows a page of a cell's document where that page begins, the
  // whole document where it stands, or nothing of it.
  const bool Piece = R == PieceRow_;
  const int32_t WindowPage = Window_ && R >= WindowFirst_ ? Window_->PageOf(R * Cols_ + C, R) : -1;
  const bool ClipContent =
      Piece || WindowPage > 0 || (T_.Options & (rvtoIgnoreContentWidth | rvtoIgnoreContentHeight)) != 0;
  if (Printing_ && WindowPage >= 0) {
    TCellPtblRVData* Pd = I_.PrintCell(R, C, Cols_);
    if (Pd && WindowPage > 0 && static_cast<size_t>(WindowPage) <= Pd->PageTops.size()) {
      const TThreadScope<TRVTableItemInfo::TPrintingCell> Printing(&T_, {&Cell, PrintingCellRect(Rc, X, Y)});
      const TCellClip Clipped(C_, Rc, true);
      Pd->DrawPageAt(WindowPage, C_, X, Y + (Pd->PageTops[static_cast<size_t>(WindowPage) - 1] - Pd->Top),
                     (State_ & rvtdsPreviewCorrection) != 0, (State_ & rvtdsPreview) != 0);
    }
  } else if (Printing_) {
    if (TCellPtblRVData* Pd = I_.PrintCell(R, C, Cols_)) {
      int32_t Shift = 0;
      const int32_t Free = Pd->Height - Pd->DocumentHeight;
      switch (Piece ? rvcTop : Cell.GetRealVAlign()) {
        case rvcMiddle:
          Shift = Free / 2;
          break;
        case rvcBottom:
          Shift = Free;
          break;
        default:
          break;
      }
      const TThreadScope<TRVTableItemInfo::TPrintingCell> Printing(&T_, {&Cell, PrintingCellRect(Rc, X, Y)});
      const TCellClip Clipped(C_, Rc, ClipContent);
      Pd->DrawPageAt(Piece ? Piece_.Page : 1, C_, X, Y + RowMove(R) + Shift, (State_ & rvtdsPreviewCorrection) != 0,
                     (State_ & rvtdsPreview) != 0);
    }
  } else if (Cell.DrawItems.Count() > 0) {
    // The cell's origin (inside the padding, shifted for its vertical alignment) follows the
    // table's drawn position, so the document paints at the canvas origin of the clip's corner.
    const bool WasWhole = (Cell.StateFlags & rvstCompletelySelected) != 0;
    if (State_ & rvtdsSelected) Cell.StateFlags |= rvstCompletelySelected;
    struct TUnflag {
      TRVTableCellData& Cell;
      bool Keep;
      ~TUnflag() {
        if (!Keep) Cell.StateFlags &= ~rvstCompletelySelected;
      }
    } Unflag{Cell, WasWhole};
    const TCellClip Clipped(C_, Rc, ClipContent);
    Cell.PaintTo(C_, TRect{0, 0, Clip.Right, Clip.Bottom});
  }
  // Border.
  const TColor Color = Cell.BorderColor != clNone ? Cell.BorderColor : T_.CellBorderColor;
  const TColor Light = Cell.BorderLightColor != clNone ? Cell.BorderLightColor : T_.CellBorderLightColor;
  const int32_t E = T_.ToDeviceY(TableLen(T_.CellBorderWidth));
  T_.DrawBorder(C_, Rc.Left - E, Rc.Top - E, Rc.Right + E, Rc.Bottom + E, TableLen(T_.CellBorderWidth), Light, Color,
                T_.Color, T_.CellBorderStyle, !(T_.Options & rvtoHideGridLines), Editable_, Printing_, Clip,
                &Cell.VisibleBorders, R, C, ColorMode_);
}

void TRVTablePainter::VRules(const TRect& Tb, const TRect& Clip, int X) {
  const int32_t W = std::min(T_.ToDeviceX(TableLen(T_.VRuleWidth)), Tb.Right - Tb.Left);
  const int32_t Hg = (T_.ToDeviceX(TableLen(T_.CellHSpacing) + 2 * TableLen(T_.CellBorderWidth)) + 1) / 2;
  const bool HDrawn = TableLen(T_.HRuleWidth) != 0 && T_.HRuleColor != clNone;
  const int32_t Inset =
      HDrawn && T_.HOutermostRule ? T_.ToDeviceX(TableLen(T_.BorderWidth) + TableLen(T_.BorderVSpacing)) : 0;
  const int32_t Top = Tb.Top + Inset, Bottom = Tb.Bottom - Inset;
  C_.Pen().SetColor(ConvertTextColor(T_.VRuleColor, ColorMode_));
  auto Rule = [&](int32_t Pos) {
    for (int32_t K = 0; K < W; ++K) VLine(Pos - W / 2 + K, Top, Bottom, Clip);
  };
  const int First = LastStartBefore(
      I_.ColumnLefts,
      Clip.Left - X - T_.ToDeviceX(TableLen(T_.CellHSpacing) + TableLen(T_.BorderWidth) + TableLen(T_.BorderHSpacing)));
  if (T_.VOutermostRule) {
    if (First == 0) Rule(X + T_.ToDeviceX(TableLen(T_.BorderWidth) + TableLen(T_.BorderHSpacing)));
    Rule(Tb.Right - T_.ToDeviceX(TableLen(T_.BorderWidth) + TableLen(T_.BorderHSpacing)) - 1 + (W % 2 == 0 ? 1 : 0));
  }
  for (int C = First; C + 1 < Cols_; ++C) {
    const int32_t Pos = X + I_.ColumnLefts[static_cast<size_t>(C + 1)] - Hg;
    if (Pos - W / 2 > Clip.Right) break;
    Rule(Pos);
  }
}

void TRVTablePainter::HRules(const TRect& Tb, const TRect& Clip, int Y, int FirstRow, int LastRow, int Shift,
                             int Heading) {
  const int32_t W = std::min(T_.ToDeviceY(TableLen(T_.HRuleWidth)), Tb.Bottom - Tb.Top);
  const int32_t Hg = (T_.ToDeviceY(TableLen(T_.CellVSpacing) + 2 * TableLen(T_.CellBorderWidth)) + 1) / 2;
  const bool VDrawn = TableLen(T_.VRuleWidth) != 0 && T_.VRuleColor != clNone;
  const int32_t Inset =
      VDrawn && T_.VOutermostRule ? T_.ToDeviceY(TableLen(T_.BorderWidth) + TableLen(T_.BorderHSpacing)) : 0;
  const int32_t Left = Tb.Left + Inset, Right = Tb.Right - Inset;
  C_.Pen().SetColor(ConvertTextColor(T_.HRuleColor, ColorMode_));
  auto Rule = [&](int32_t Pos) {
    for (int32_t K = 0; K < W; ++K) {
      C_.MoveTo(Left, Pos - W / 2 + K);
      C_.LineTo(Right, Pos - W / 2 + K);
    }
  };
  if (T_.HOutermostRule) {
    if (FirstRow <= 1 || Printing_) Rule(Y + T_.ToDeviceY(TableLen(T_.BorderWidth) + TableLen(T_.BorderVSpacing)));
    Rule(Tb.Bottom - T_.ToDeviceY(TableLen(T_.BorderWidth) + TableLen(T_.BorderVSpacing)) - 1 + (W % 2 == 0 ? 1 : 0));
  }
  // Between the heading rows, then between the painted rows (not above the first row of the
  // table; above the first body row of a part when headings are repeated).
  for (int R = 1; R < Heading; ++R) Rule(Y + I_.RowTops[static_cast<size_t>(R)] - Hg);
  for (int R = std::max(FirstRow, 1); R <= LastRow; ++R) {
    if (R == FirstRow && Heading == 0 && Shift != 0) continue;
    const int32_t Pos = Y + I_.RowTops[static_cast<size_t>(R)] + RowMove(R) - Shift - Hg;
    if (Pos - W / 2 > Clip.Bottom) break;
    // A window of rows cut inside shows the rules between its rows that lie in it.
    if (Window_ && Pos >= Tb.Bottom) break;
    if (Window_ && Pos <= Tb.Top) continue;
    Rule(Pos);
  }
}

void TRVTablePainter::Paint(int X, int Y, const TRect& Clip, int FirstRow, int RowCount, bool Headings,
                            const TRVTableRowPiece& Piece) {
  if (!Printing_) {
    T_.DrawnX = X;
    T_.DrawnY = Y;
  }
  if (const TRVStyle* S = T_.GetMainRVData() ? T_.GetMainRVData()->GetRVStyle() : nullptr) {
    auto* Root = dynamic_cast<TCustomRVFormattedData*>(T_.GetMainRVData()->GetAbsoluteRootData());
    SelColor_ = Root && !Root->ControlOrEditorFocused() ? S->InactiveSelColor : S->SelColor;
  }
  // Grid lines for hidden borders are shown only where the table can be edited: on the screen,
  // in an editor's document.
  Editable_ = !Printing_ && T_.IsInEditableDocument();
  if (Rows_ == 0 || Cols_ == 0 || I_.RowTops.size() != static_cast<size_t>(Rows_) ||
      I_.ColumnLefts.size() != static_cast<size_t>(Cols_)) {
    // A table without slots (or not laid out) draws its outer border only.
    const TRect Tb{X, Y, X + I_.Width, Y + I_.Height};
    T_.DrawBorder(C_, Tb.Left, Tb.Top, Tb.Right, Tb.Bottom, TableLen(T_.BorderWidth), T_.BorderLightColor,
                  T_.BorderColor, clNone, T_.BorderStyle, !(T_.Options & rvtoHideGridLines), Editable_, Printing_, Clip,
                  &T_.VisibleBorders, -1, -1, ColorMode_);
    return;
  }
  const int LastRow = std::min(FirstRow + RowCount, Rows_) - 1;
  const int K = Printing_ && Headings ? std::min(T_.HeadingRowCount, FirstRow) : 0;
  if (Printing_ && Piece.Page > 0 && FirstRow >= 0 && FirstRow < Rows_) {
    PieceRow_ = FirstRow;
    Piece_ = Piece;
    PieceMove_ = Piece.Height - I_.RowContentHeights[static_cast<size_t>(FirstRow)];
  }
  if (Printing_ && Piece.Window && FirstRow >= 0 && FirstRow < Rows_) {
    Window_ = &Piece;
    WindowFirst_ = FirstRow;
  }
  const int32_t WindowTop = Window_ ? Window_->WindowTop : 0;
  auto RowEnd = [&](int R) {
    return I_.RowTops[static_cast<size_t>(R)] + I_.RowContentHeights[static_cast<size_t>(R)];
  };
  // Where a row of the part ends as the part shows it.
  auto PartRowEnd = [&](int R) { return I_.RowTops[static_cast<size_t>(R)] + RowMove(R) + RowHeight(R); };
  // The body rows move up so that they follow the heading rows (printing a part).
  int32_t Shift = 0;
  TRect Tb{X, Y, X + I_.Width, Y + I_.Height};
  int Start = FirstRow;
  if (Printing_) {
    const int32_t Bottom = I_.Height - RowEnd(Rows_ - 1);
    const int64_t Body = Window_ && Window_->WindowHeight >= 0
                             ? int64_t{Window_->WindowHeight}
                             : int64_t{PartRowEnd(LastRow)} - I_.RowTops[static_cast<size_t>(FirstRow)] - WindowTop;
    int64_t H = int64_t{I_.RowTops[0]} + Bottom + Body;
    if (K > 0) H += (RowEnd(K - 1) - I_.RowTops[0]) + (I_.RowTops[static_cast<size_t>(K)] - RowEnd(K - 1));
    Tb.Bottom = static_cast<int32_t>(Y + H);
    Shift = I_.RowTops[static_cast<size_t>(FirstRow)] - I_.RowTops[static_cast<size_t>(K)] + WindowTop;
    if (Window_) {
      // A window begins with the row it begins in (cells above it showed in earlier parts).
      const int32_t From = I_.RowTops[static_cast<size_t>(FirstRow)] + WindowTop;
      Start = std::clamp(LastStartBefore(I_.RowTops, From + 1), FirstRow, LastRow);
      if (Start < LastRow && RowEnd(Start) <= From) ++Start;
    }
  } else {
    Start = std::max(FirstRow, LastStartBefore(I_.RowTops, Clip.Top - Y - T_.ToDeviceY(TableLen(T_.BorderWidth))));
  }
  // Table background.
  const TRect Area{std::max(Tb.Left, Clip.Left), std::max(Tb.Top, Clip.Top), std::min(Tb.Right, Clip.Right),
                   std::min(Tb.Bottom, Clip.Bottom)};
  if (Area.Left < Area.Right && Area.Top < Area.Bottom) {
    const TColor Bc = BackColor(T_.Color);
    TRVBackground* Back = T_.Background_.get();
    if (Back && Back->IsVisible())
      PaintBackground(*Back, Area, Tb, Bc);
    else if (Bc != clNone)
      FillRect(Area, Bc);
  }
  C_.Pen().SetWidth(1);
  C_.Pen().SetStyle(psSolid);
  if (TableLen(T_.VRuleWidth) != 0 && T_.VRuleColor != clNone) VRules(Tb, Clip, X);
  if (TableLen(T_.HRuleWidth) != 0 && T_.HRuleColor != clNone) HRules(Tb, Clip, Y, Start, LastRow, Shift, K);
  TColor DocColor = clNone;
  if (auto* D = dynamic_cast<TCustomRVFormattedData*>(T_.GetMainRVData())) DocColor = D->GetColor();
  T_.DrawBorder(C_, Tb.Left, Tb.Top, Tb.Right, Tb.Bottom, TableLen(T_.BorderWidth), T_.BorderLightColor, T_.BorderColor,
                DocColor, T_.BorderStyle, !(T_.Options & rvtoHideGridLines), Editable_, Printing_, Clip,
                &T_.VisibleBorders, -1, -1, ColorMode_);
  auto PaintRow = [&](int R, int32_t RowY) {
    for (int C = 0; C < Cols_; ++C) {
      if (X + I_.ColumnLefts[static_cast<size_t>(C)] - T_.ToDeviceY(TableLen(T_.CellBorderWidth)) > Clip.Right) break;
      if (TRVTableCellData* Cell = T_.GetCell(R, C)) PaintCell(R, C, *Cell, X, RowY, Clip);
    }
  };
  // A printed part shows only its own rows: a merged cell that a page boundary cuts draws
  // the rest of its content in the next part, not past this part's edge.
  const bool Cut = Printing_ && (FirstRow > 0 || LastRow < Rows_ - 1 || PieceRow_ >= 0 || Window_);
  const TCellClip PartClip(C_, TRect{Tb.Left, Tb.Top, Tb.Right + 1, Tb.Bottom + 1}, Cut);
  // Merged cells that start above the first row painted (continued from an earlier part, or
  // scrolled partly out of view), then the heading rows.
  if (Start > 0)
    for (const auto& [MR, MC] : I_.Groups ? I_.Groups->CellsContinuedInto(Start) : CellsContinuedInto(T_.Rows(), Start))
      PaintCell(MR, MC, *T_.GetCell(MR, MC), X, Y - Shift, Clip);
  for (int R = 0; R < K; ++R) PaintRow(R, Y);
  for (int R = Start; R <= LastRow; ++R) {
    const int32_t RowY = Y - Shift + I_.RowTops[static_cast<size_t>(R)] + RowMove(R);
    if (RowY - T_.ToDeviceY(TableLen(T_.CellBorderWidth)) > Clip.Bottom || (Window_ && RowY >= Tb.Bottom)) break;
    PaintRow(R, Y - Shift);
  }
  C_.Pen().SetWidth(1);
}

void TRVTableItemInfo::Paint(int X, int Y, const TRect& ClipRect, TCanvas& Canvas, TRVColorMode ColorMode,
                             uint32_t DrawState, const TRVTableItemFormattingInfo& Info, int FirstRow, int RowCount,
                             bool Headings, const TRVTableRowPiece& Piece) {
  TRVTablePainter P(*this, Canvas, ColorMode, DrawState, Info);
  P.Paint(X, Y, ClipRect, FirstRow, RowCount, Headings, Piece);
}

void TRVTableItemInfo::PaintLineWide(int Left, int Right, int Top, TCanvas& Canvas, TRVItemPaintState State,
                                     TRVStyle* RVStyle, TRVColorMode ColorMode, TCustomRVData* RVData) {
  (void)Right, (void)RVStyle, (void)RVData;
  const TRect Clip = Canvas.GetClipBox();
  Paint(Left, Top, Clip, Canvas, ColorMode, (State & ipsSelected) ? rvtdsSelected : 0, *Fmt_, 0, RowCount(), false);
}

void TRVTableItemInfo::DrawBorder(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, int Width,
                                  TColor LightColor, TColor Color, TColor BackgroundColor, TRVTableBorderStyle Style,
                                  bool ShowGrid, bool Editable, bool Printing, const TRect& ClipRect,
                                  const TRVBooleanRect* Visible, int Row, int Col, TRVColorMode ColorMode) {
  if (!Intersects(TRect{Left, Top, Right + 1, Bottom + 1}, ClipRect)) return;
  TRVBooleanRect All;
  const TRVBooleanRect& V = Visible ? *Visible : All;
  if (OnDrawBorder) {
    bool DoDefault = true;
    OnDrawBorder(this, Canvas, Left, Top, Right, Bottom, Width, LightColor, Color, BackgroundColor, Style, Printing, V,
                 Row, Col, DoDefault);
    if (!DoDefault) return;
  }
  TPen& Pen = Canvas.Pen();
  const TPenStyle GridStyle = Editable ? RVTableGridStyleEditing : RVTableGridStyleReadOnly;
  const bool Grid = ShowGrid && !Printing && GridStyle != psClear;
  auto UseGrid = [&] {
    Pen.SetWidth(1);
    Pen.SetStyle(GridStyle);
    Pen.SetColor(RVTableGridColor);
    Canvas.Brush().SetStyle(bsClear);
  };
  auto VLine = [&](int X, int Y1, int Y2) {
    Canvas.MoveTo(X, std::max(Y1, ClipRect.Top - 1));
    Canvas.LineTo(X, std::min(Y2, ClipRect.Bottom + 1));
  };
  auto HLine = [&](int Y, int X1, int X2) {
    Canvas.MoveTo(X1, Y);
    Canvas.LineTo(X2, Y);
  };
  if (Width == 0) {
    if (Grid) {
      UseGrid();
      Canvas.Rectangle(Left, Top, Right, Bottom);
    }
    Pen.SetMode(pmCopy);
    Pen.SetStyle(psSolid);
    return;
  }
  if (Grid && !(V.Left && V.Top && V.Right && V.Bottom)) {
    UseGrid();
    // A side that a neighbour's visible border overlaps (negative spacing) is left alone.
    auto Overlapped = [&](int Side) {
      if (Row < 0) return false;
      int MR = 0, MC = 0;
      const TRVTableCellData* Cell = GetCell(Row, Col);
      const int LastR = Cell ? Row + Cell->SpannedRows - 1 : Row, LastC = Cell ? Col + Cell->SpannedCols - 1 : Col;
      const bool TableSide = BorderWidth > 0;
      switch (Side) {
        case 0:  // top
          if (Row == 0) return BorderVSpacing < 0 && TableSide && VisibleBorders.Top;
          if (CellVSpacing >= 0) return false;
          if (const TRVTableCellData* N = Rows().GetMainCell(Row - 1, Col, MR, MC)) return N->VisibleBorders.Bottom;
          return false;
        case 1:  // bottom
          if (LastR >= RowCount() - 1) return BorderVSpacing < 0 && TableSide && VisibleBorders.Bottom;
          if (CellVSpacing >= 0) return false;
          if (const TRVTableCellData* N = Rows().GetMainCell(LastR + 1, Col, MR, MC)) return N->VisibleBorders.Top;
          return false;
        case 2:  // left
          if (Col == 0) return BorderHSpacing < 0 && TableSide && VisibleBorders.Left;
          if (CellHSpacing >= 0) return false;
          if (const TRVTableCellData* N = Rows().GetMainCell(Row, Col - 1, MR, MC)) return N->VisibleBorders.Right;
          return false;
        default:  // right
          if (LastC >= ColCount() - 1) return BorderHSpacing < 0 && TableSide && VisibleBorders.Right;
          if (CellHSpacing >= 0) return false;
          if (const TRVTableCellData* N = Rows().GetMainCell(Row, LastC + 1, MR, MC)) return N->VisibleBorders.Left;
          return false;
      }
    };
    if (!V.Top && !Overlapped(0)) HLine(Top, Left, Right);
    if (!V.Bottom && !Overlapped(1)) HLine(Bottom, Left, Right);
    if (!V.Left && !Overlapped(2)) VLine(Left, Top, Bottom);
    if (!V.Right && !Overlapped(3)) VLine(Right, Top, Bottom);
  }
  Pen.SetMode(pmCopy);
  Pen.SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
  // Rounds past the middle of the rectangle draw nothing new.
  const int Half = std::max(Right - Left, Bottom - Top) / 2 + 2;
  // A device finer than the screen: lines of one screen pixel would vanish.
  const TRVScreenDeviceRes* Device = this->Device();
  const bool Finer = Printing && Device && Device->DevicePpiY > Device->ScreenPpiY;
  if (Style == rvtbColor) {
    if (Color == clNone) {
      Pen.SetStyle(psSolid);
      return;
    }
    Pen.SetColor(ConvertTextColor(Color, ColorMode));
    int W = std::min(ToDeviceY(TableLen(Width)), Half);
    if (Finer) {
      ++W;
      --Left;
      --Top;
    }
    if (V.Left && V.Top && V.Right && V.Bottom) {
      Pen.SetWidth(W);
      Pen.SetStyle(psInsideFrame);
      Canvas.Rectangle(Left, Top, Right, Bottom);
    } else {
      --Right;
      --Bottom;
      if (Printing && (PrintOptions & rvtoHalftoneBorders) && W > 1) {
        Pen.SetWidth(W);
        const int H = W / 2;
        if (V.Top) HLine(Top + H, Left, Right);
        if (V.Bottom) HLine(Bottom - H, Left, Right);
        if (V.Left) VLine(Left + H, Top, Bottom);
        if (V.Right) VLine(Right - H, Top, Bottom);
      } else {
        Pen.SetWidth(1);
        int L = Left, T = Top, R = Right, B = Bottom;
        for (int K = 0; K < W; ++K) {
          const int D = (Options & rvtoOverlappingCorners) ? K : 0;
          if (V.Top) HLine(T + D, L, R + 1);
          if (V.Bottom) HLine(B - D, L, R + 1);
          if (V.Left) VLine(L + D, T, B + 1);
          if (V.Right) VLine(R - D, T, B + 1);
          if (!(Options & rvtoOverlappingCorners)) {
            ++L;
            ++T;
            --R;
            --B;
          }
        }
      }
    }
    Pen.SetWidth(1);
    Pen.SetStyle(psSolid);
    return;
  }
  // The three-dimensional styles.
  const bool BackIsHighlight = ColorToRGB(BackgroundColor) == ColorToRGB(clBtnHighlight);
  TColor TopLeft = clNone, BottomRight = clNone;
  switch (Style) {
    case rvtbRaised:
      TopLeft = BackIsHighlight ? clBtnFace : clBtnHighlight;
      BottomRight = clBtnShadow;
      break;
    case rvtbLowered:
      TopLeft = clBtnShadow;
      BottomRight = BackIsHighlight ? clBtnFace : clBtnHighlight;
      break;
    case rvtbRaisedColor:
      TopLeft = LightColor;
      BottomRight = Color;
      break;
    default:
      TopLeft = Color;
      BottomRight = LightColor;
      break;
  }
  --Right;
  --Bottom;
  int W = std::min(ToDeviceY(TableLen(Width)), Half);
  if (Finer) {
    ++W;
    --Left;
    --Top;
  }
  Pen.SetWidth(1);
  for (int K = 0; K < W; ++K) {
    if (TopLeft != clNone) {
      Pen.SetColor(ConvertTextColor(TopLeft, ColorMode));
      if (V.Top) HLine(Top + K, Left + K, Right - K + 1);
      if (V.Left) VLine(Left + K, Top + K, Bottom - K + 1);
    }
    if (BottomRight != clNone) {
      Pen.SetColor(ConvertTextColor(BottomRight, ColorMode));
      if (V.Bottom) HLine(Bottom - K, Left + K, Right - K + 1);
      if (V.Right) VLine(Right - K, Top + K, Bottom - K + 1);
    }
  }
  Pen.SetStyle(psSolid);
}

void TRVTableItemInfo::PaintBackgroundPart(TCanvas& Canvas, int Left, int Top, int Right, int Bottom,
                                           TRVColorMode ColorMode) {
  const TRect R{Left, Top, Right, Bottom};
  auto Back = [&](TColor Color) {
    if (Color == clNone) return clNone;
    return (PrintOptions & rvtoWhiteBackground) ? clWhite : ConvertBackColor(Color, ColorMode);
  };
  const TColor C = Back(Color);
  if (Background_ && Background_->IsVisible())
    Background_->Draw(Canvas, R, false, C, Bottom - Top, Right - Left, Top, Left, 0, 0);
  else if (C != clNone) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(C);
    Canvas.FillRect(R);
  }
  const TPrintingCell* Printing = TThreadScope<TPrintingCell>::Find(this);
  if (!Printing) return;
  const TRect Cr{Left + Printing->Rect.Left, Top + Printing->Rect.Top, Left + Printing->Rect.Right,
                 Top + Printing->Rect.Bottom};
  const TColor Cc = Back(Printing->Cell->Color);
  if (TRVBackground* B = Printing->Cell->GetBackground(); B && B->IsVisible())
    B->Draw(Canvas, Cr, false, Cc, Cr.Bottom - Cr.Top, Cr.Right - Cr.Left, Cr.Top, Cr.Left, 0, 0);
  else if (Cc != clNone) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Cc);
    Canvas.FillRect(Cr);
  }
}

void TRVTableItemInfo::DrawBackgroundForCell(TCanvas& Canvas, TRVTableCellData& Cell, const TRect& Rect) {
  TColor C = Color;
  if (C == clNone) {
    const TCustomRVData* D = GetMainRVData();
    const TRVStyle* Style = D ? D->GetRVStyle() : nullptr;
    if (Style && ParaNo >= 0 && ParaNo < Style->ParaStyles().Count())
      C = Style->ParaStyles().GetItem(ParaNo)->Background().Color;
  }
  if (Background_ && Background_->IsVisible()) {
    // The editor's corner is the cell's (below its vertical shift): the table starts above
    // and left of it.
    const int32_t Left = -Cell.Left, Top = -Cell.Top - Cell.GetVShift();
    Background_->Draw(Canvas, Rect, false, C, GetTotalHeight(), GetTotalWidth(), Top, Left, 0, 0);
  } else if (C != clNone) {
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(C);
    Canvas.FillRect(Rect);
    Canvas.Brush().SetStyle(bsClear);
  }
}

}  // namespace quillamy
