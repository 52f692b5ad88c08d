/*
 * Draws a horizontal ruler and lets the mouse drag its margins, indent markers, tab stops and
 * table column borders. Positions are doubles in program units, and ValueToX and XToValue turn
 * them into client pixels and back, mirrored when the ruler reads right to left. A left press
 * records the item found by HitTest in Drag_, moves go through MoveDragTo, which writes the new
 * value and repaints, and the release clears Drag_ before the change is notified. HitTest and
 * Paint rely on the same pixel bands, so a marker's shape and its grab area must change together.
 */
#include "commands/ruler.h"

#include <algorithm>
#include <cmath>

#include "platform/base/safe_format.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {

namespace {

// How close (pixels) the mouse must be to take hold of an item.
constexpr int32_t GrabDistance = 4;
// How far below or above the control a tab must be dragged to come off.
constexpr int32_t RemoveDistance = 12;

// A numbered tick every Major units, divided into Minor parts.
struct TScale {
  double Major;
  int Minor;
};

// Major / Minor is the distance between ticks: centimetres give 1 / 4 = 0.25, picas 6 / 6 = 1. A
// value outside the enum gets the centimetre scale.
TScale ScaleOf(TRulerUnits Units) {
  switch (Units) {
    case ruInches:
      return {1, 8};
    case ruCentimeters:
      return {1, 4};
    case ruMillimeters:
      return {10, 4};
    case ruPicas:
      return {6, 6};
    case ruPoints:
      return {72, 6};
    case ruPixels:
      return {100, 4};
  }
  return {1, 4};
}

std::string NumberText(double Value) {
  const long long N = std::llround(Value);
  return IntToStr(N < 0 ? -N : N);
}

}  // namespace

// Sums what lies before the column: each earlier one takes its width, two cell borders and one
// spacing. With widths 3 and 4, borders 0.1, spacing 0.2 and the table at 0, column 1 starts at 3
// + 0.2 + 0.2 + 0.1 = 3.5. An unknown width (-1) counts as 0 instead of pulling later columns
// back.
double TRulerTableEditor::CellLeft(int Col) const {
  double X = TableLeft + BorderHSpacing;
  for (int J = 0; J < Col && J < static_cast<int>(Cells.size()); ++J)
    X += std::max(0.0, Cells[static_cast<size_t>(J)].PositionWidth) + 2 * CellBorderWidth + CellHSpacing;
  return X + CellBorderWidth;
}

// The middle of the gap between two cells. With the numbers above, column 0 gives 0.1 + 3 + 0.1 +
// 0.1 = 3.3, halfway between its outer edge at 3.2 and the next cell's at 3.4.
double TRulerTableEditor::ColumnBorder(int Col) const {
  const double W = Col >= 0 && Col < static_cast<int>(Cells.size())
                       ? std::max(0.0, Cells[static_cast<size_t>(Col)].PositionWidth)
                       : 0.0;
  return CellLeft(Col) + W + CellBorderWidth + CellHSpacing / 2;
}

TRuler::TRuler() = default;
TRuler::~TRuler() = default;

double TRuler::UnitsPerInch(TRulerUnits Units, int ScreenPixelsPerInch) {
  switch (Units) {
    case ruInches:
      return 1;
    case ruCentimeters:
      return 2.54;
    case ruMillimeters:
      return 25.4;
    case ruPicas:
      return 6;
    case ruPoints:
      return 72;
    case ruPixels:
      return ScreenPixelsPerInch;
  }
  return 1;
}

// 96 pixels per inch in centimetres gives 96 / 2.54, about 37.8. A screen resolution of zero or
// less falls back to 96, so the result stays positive and XToValue can divide by it.
double TRuler::Factor() const {
  const int Ppi = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96;
  return Ppi / UnitsPerInch(UnitsProgram, Ppi);
}

bool TRuler::RulerRightToLeft() const {
  return BiDiModeRuler == bmRightToLeft || (BiDiModeRuler == bmUseBiDiMode && ControlRightToLeft);
}

// BiDiModeRuler is a public field, so assigning it directly skips the notification and the repaint
// done here.
void TRuler::SetBiDiModeRuler(TBiDiModeRuler Value) {
  if (Value == BiDiModeRuler) return;
  BiDiModeRuler = Value;
  DoBiDiModeChanged();
  Invalidate();
}

void TRuler::Invalidate() {
  if (Host_) Host_->Invalidate();
}

// Without a host the width is 0 and the height 25, so the geometry can still be computed.
int32_t TRuler::ClientWidth() const { return Host_ ? Host_->ClientWidth() : 0; }
int32_t TRuler::ClientHeight() const { return Host_ ? Host_->ClientHeight() : 25; }

int32_t TRuler::ValueToX(double Value) const {
  // The clamp keeps the rounded pixel count, with a modest Inset added, inside int32_t. A 2.54 cm
  // margin at 96 pixels per inch is 96 pixels, so x is 106 with an Inset of 10, or 693 right to
  // left in a client width of 800.
  const double P = std::clamp(Value * Factor(), -1e9, 1e9);
  const int32_t D = static_cast<int32_t>(std::lround(P));
  return RulerRightToLeft() ? ClientWidth() - 1 - Inset - D : Inset + D;
}

// Does not round, but a value that went through ValueToX comes back only to the nearest pixel.
double TRuler::XToValue(int32_t X) const {
  const double D = RulerRightToLeft() ? double(ClientWidth()) - 1 - Inset - X : double(X) - Inset;
  return D / Factor();
}

// Indents and tabs count from here, so the same stored value lands elsewhere once a table cell is
// edited. A CellIndex outside Cells falls back to the page margin.
double TRuler::IndentBase() const {
  const auto& T = TableEditor;
  if (T.Active && T.CellIndex >= 0 && T.CellIndex < static_cast<int>(T.Cells.size()))
    return T.CellLeft(T.CellIndex) + T.CellPadding;
  return LeftMargin;
}

double TRuler::IndentEnd() const {
  const auto& T = TableEditor;
  if (T.Active && T.CellIndex >= 0 && T.CellIndex < static_cast<int>(T.Cells.size()))
    return T.CellLeft(T.CellIndex) + std::max(0.0, T.Cells[static_cast<size_t>(T.CellIndex)].PositionWidth) -
           T.CellPadding;
  return PageWidth - RightMargin;
}

// Hit.Index must be a valid tab index for rikTab; it is not checked. The hanging and left indent
// markers share one x, and HitTest tells them apart by height. A column's x leaves out the running
// DragOffset.
int32_t TRuler::ItemX(const TRulerHit& Hit) const {
  switch (Hit.Kind) {
    case rikLeftMargin:
      return ValueToX(LeftMargin);
    case rikRightMargin:
      return ValueToX(PageWidth - RightMargin);
    case rikFirstIndent:
      return ValueToX(IndentBase() + FirstIndent);
    case rikHangingIndent:
    case rikLeftIndent:
      return ValueToX(IndentBase() + FirstIndent + LeftIndent);
    case rikRightIndent:
      return ValueToX(IndentEnd() - RightIndent);
    case rikTab:
      return ValueToX(IndentBase() + Tabs[static_cast<size_t>(Hit.Index)].Position);
    case rikColumn:
      return ValueToX(TableEditor.ColumnBorder(Hit.Index));
    case rikNone:
      break;
  }
  return -1;
}

TRulerHit TRuler::HitTest(int32_t X, int32_t Y) const {
  // Markers lie close together (a cell's indents beside its column border): the nearest of
  // those whose band the point is in wins, the earlier on a tie.
  const int32_t H = ClientHeight();
  TRulerHit Best;
  // One more than the grab distance, so that the strict comparison below accepts 4 pixels and
  // refuses 5.
  int32_t BestDistance = GrabDistance + 1;
  const auto Try = [&](bool InBand, TRulerItemKind Kind, int Index = -1) {
    if (!InBand) return;
    const int32_t D = std::abs(X - ItemX({Kind, Index}));
    if (D < BestDistance) {
      BestDistance = D;
      Best = {Kind, Index};
    }
  };
  // The indent markers' bands as Paint draws them; the margins are taken between them.
  const bool Top = Y < 8, Bottom = Y >= H - 12;
  Try(Top, rikFirstIndent);
  Try(Y >= H - 6, rikLeftIndent);
  Try(Bottom && Y < H - 6, rikHangingIndent);
  Try(Bottom, rikRightIndent);
  // Tabs and column borders can be taken at any height, so they compete with the markers by
  // distance alone.
  for (int I = 0; I < static_cast<int>(Tabs.size()); ++I) Try(true, rikTab, I);
  // Stops before the last column, whose right border cannot be dragged. Paint leaves it out in the
  // same way.
  if (TableEditor.Active)
    for (int C = 0; C + 1 < static_cast<int>(TableEditor.Cells.size()); ++C) Try(true, rikColumn, C);
  Try(!Top && !Bottom, rikLeftMargin);
  Try(!Top && !Bottom, rikRightMargin);
  return Best;
}

// The margins have no hint and give an empty string, as does rikNone.
std::string TRuler::HintOf(const TRulerHit& Hit) const {
  switch (Hit.Kind) {
    case rikFirstIndent:
      return RulerTexts.HintIndentFirst;
    case rikHangingIndent:
      return RulerTexts.HintIndentHanging;
    case rikLeftIndent:
      return RulerTexts.HintIndentLeft;
    case rikRightIndent:
      return RulerTexts.HintIndentRight;
    case rikColumn:
      return RulerTexts.HintColumnMove;
    case rikTab:
      switch (Tabs[static_cast<size_t>(Hit.Index)].Align) {
        case taLeftAlign:
          return RulerTexts.HintTabLeft;
        case taCenterAlign:
          return RulerTexts.HintTabCenter;
        case taRightAlign:
          return RulerTexts.HintTabRight;
        case taDecimalAlign:
          return RulerTexts.HintTabDecimal;
        case taWordBarAlign:
          return RulerTexts.HintTabWordBar;
      }
      break;
    default:
      break;
  }
  return {};
}

// The notifications are virtual, so an override that does not call the base version keeps the
// event from firing.
void TRuler::DoBiDiModeChanged() {
  if (OnBiDiModeChanged) OnBiDiModeChanged(this);
}
void TRuler::DoIndentChanged() {
  if (OnIndentChanged) OnIndentChanged(this);
}
void TRuler::DoMarginChanged() {
  if (OnMarginChanged) OnMarginChanged(this);
}
void TRuler::DoTabChanged() {
  if (OnTabChanged) OnTabChanged(this);
}
void TRuler::DoTableColumnChanged() {
  if (OnTableColumnChanged) OnTableColumnChanged(this);
}
void TRuler::DoRulerItemSelect(int32_t X) {
  if (OnRulerItemSelect) OnRulerItemSelect(this, X);
}
void TRuler::DoRulerItemMove(int32_t X, bool Removing) {
  if (OnRulerItemMove) OnRulerItemMove(this, X, Removing);
}
void TRuler::DoRulerItemRelease() {
  if (OnRulerItemRelease) OnRulerItemRelease(this);
}

void TRuler::HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  // A second press during a drag is ignored, so the item held stays the same until the release.
  if (Button != mbLeft || Dragging()) return;
  TRulerHit Hit = HitTest(X, Y);
  if (Hit.Kind == rikNone) {
    // A click on the page between the margins sets a left tab there.
    const double V = XToValue(X);
    if (Y < 8 || V <= LeftMargin || V >= PageWidth - RightMargin) return;
    TRulerTab Tab;
    Tab.Position = V - IndentBase();
    Tabs.push_back(Tab);
    std::stable_sort(Tabs.begin(), Tabs.end(),
                     [](const TRulerTab& A, const TRulerTab& B) { return A.Position < B.Position; });
    // Finds the new tab again after sorting. The stable sort puts it behind tabs at an equal
    // position and the loop keeps the last match, so the drag takes the new one. DoTabChanged
    // waits for the release.
    for (int I = 0; I < static_cast<int>(Tabs.size()); ++I)
      if (Tabs[static_cast<size_t>(I)].Position == Tab.Position) Hit = {rikTab, I};
  }
  Drag_.Kind = Hit.Kind;
  Drag_.Index = Hit.Index;
  // Starts from the marker's own x, not the mouse's, which may be up to 4 pixels away.
  Drag_.StartX = ItemX(Hit);
  Drag_.StartValue = XToValue(Drag_.StartX);
  Drag_.Removing = false;
  // The capture lets moves outside the control arrive here, which dragging a tab off needs.
  if (Host_) Host_->SetCapture();
  DoRulerItemSelect(Drag_.StartX);
}

void TRuler::MoveDragTo(int32_t X, int32_t Y) {
  const double V = XToValue(X);
  const double Base = IndentBase();
  // The ruler and the table editor each hold a copy of the indents; both are written so that they
  // stay equal.
  const auto SetIndents = [this](double First, double Left, double Right) {
    FirstIndent = TableEditor.FirstIndent = First;
    LeftIndent = TableEditor.LeftIndent = Left;
    RightIndent = TableEditor.RightIndent = Right;
  };
  switch (Drag_.Kind) {
    case rikLeftMargin:
      // The margins may meet but not cross. The inner max keeps the upper bound from falling below
      // 0, as std::clamp needs a lower bound no greater than the upper.
      LeftMargin = std::clamp(V, 0.0, std::max(0.0, PageWidth - RightMargin));
      break;
    case rikRightMargin:
      RightMargin = std::clamp(PageWidth - V, 0.0, std::max(0.0, PageWidth - LeftMargin));
      break;
    case rikFirstIndent: {
      // The hanging marker stays where it is: the left indent is relative to the first line.
      const double Hanging = FirstIndent + LeftIndent;
      // With first 0 and left 1, dragging the first line to 0.5 makes left 0.5, and the hanging
      // marker stays at 1.
      SetIndents(V - Base, Hanging - (V - Base), RightIndent);
      break;
    }
    case rikHangingIndent:
      SetIndents(FirstIndent, V - Base - FirstIndent, RightIndent);
      break;
    case rikLeftIndent:
      // Moves the first line and keeps LeftIndent, so both markers travel together.
      SetIndents(V - Base - LeftIndent, LeftIndent, RightIndent);
      break;
    case rikRightIndent:
      SetIndents(FirstIndent, LeftIndent, IndentEnd() - V);
      break;
    case rikTab:
      // The list is not sorted again during the drag, so Drag_.Index keeps pointing at this tab.
      Tabs[static_cast<size_t>(Drag_.Index)].Position = V - Base;
      // Worked out anew on each move, so bringing the tab back cancels the removal. At a height of
      // 25 it comes off above -12 or below 37.
      Drag_.Removing = Y < -RemoveDistance || Y > ClientHeight() + RemoveDistance;
      break;
    case rikColumn:
      // The cell widths stay untouched; Paint adds the offset, and the handler of the column
      // change can read it.
      TableEditor.DragOffset = V - Drag_.StartValue;
      break;
    case rikNone:
      return;
  }
  Invalidate();
  // ItemX would give a column's old border, so the mouse position is reported for it instead.
  DoRulerItemMove(Drag_.Kind == rikColumn ? X : ItemX({Drag_.Kind, Drag_.Index}), Drag_.Removing);
}

void TRuler::HostMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  if (Dragging()) {
    MoveDragTo(X, Y);
    return;
  }
  const std::string Hint = HintOf(HitTest(X, Y));
  // The host is told only when the text differs from the last one.
  if (Hint != ShownHint_ && Host_) Host_->SetHint(Hint);
  ShownHint_ = Hint;
}

void TRuler::HostMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button != mbLeft || !Dragging()) return;
  // Applies the release point first, so even a click without a move puts the item under the mouse
  // and sends its change notification.
  MoveDragTo(X, Y);
  // The drag is copied and cleared before any call out, so Dragging() is already false when the
  // handlers run.
  const TDrag Done = Drag_;
  Drag_ = {};
  if (Host_) Host_->ReleaseCapture();
  DoRulerItemRelease();
  switch (Done.Kind) {
    case rikLeftMargin:
    case rikRightMargin:
      DoMarginChanged();
      break;
    case rikFirstIndent:
    case rikHangingIndent:
    case rikLeftIndent:
    case rikRightIndent:
      DoIndentChanged();
      break;
    case rikTab:
      // Erased before the notification, so handlers see the list without the tab.
      if (Done.Removing) Tabs.erase(Tabs.begin() + Done.Index);
      DoTabChanged();
      break;
    case rikColumn:
      TableEditor.DraggedColumn = Done.Index;
      TableEditor.DragKeepsNext = (Shift & ssShift) != 0;
      DoTableColumnChanged();
      // Reset only after the notification, because the handler needs the offset along with
      // DraggedColumn and DragKeepsNext.
      TableEditor.DragOffset = 0;
      break;
    case rikNone:
      break;
  }
  Invalidate();
}

void TRuler::HostMouseLeave() {
  if (!ShownHint_.empty() && Host_) Host_->SetHint({});
  ShownHint_.clear();
}

void TRuler::HostPaint(TCanvas& Canvas, const TRect& Rect) {
  (void)Rect;
  Paint(Canvas, ClientWidth(), ClientHeight());
}

void TRuler::Paint(TCanvas& Canvas, int32_t Width, int32_t Height) {
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(Bounds(0, 0, Width, Height));

  const int32_t Top = 4, Bottom = Height - 5;
  // Right to left the larger value has the smaller x, so the ends are put in order for the
  // rectangles.
  const auto Span = [this](double A, double B) {
    const int32_t X1 = ValueToX(A), X2 = ValueToX(B);
    return std::pair{std::min(X1, X2), std::max(X1, X2)};
  };
  // The page: grey outside the margins, white between them.
  const auto [PageL, PageR] = Span(0, PageWidth);
  Canvas.Brush().SetColor(clSilver);
  Canvas.FillRect(TRect{PageL, Top, PageR + 1, Bottom});
  const auto [TextL, TextR] = Span(LeftMargin, PageWidth - RightMargin);
  Canvas.Brush().SetColor(clWhite);
  Canvas.FillRect(TRect{TextL, Top, TextR + 1, Bottom});
  if (!Flat) {
    Canvas.Pen().SetColor(clGray);
    Canvas.MoveTo(PageL, Bottom);
    Canvas.LineTo(PageL, Top);
    Canvas.LineTo(PageR + 1, Top);
  }

  // Ticks from the left margin both ways, numbered at each major step.
  const TScale S = ScaleOf(UnitsProgram);
  const double Step = S.Major / S.Minor;
  Canvas.Pen().SetColor(clBlack);
  Canvas.Font().SetName("Arial");
  Canvas.Font().SetHeight(-9);
  Canvas.Font().SetColor(clBlack);
  Canvas.SetBkMode(TRANSPARENT);
  Canvas.SetTextAlign(TA_CENTER | TA_TOP);
  const int32_t Mid = (Top + Bottom) / 2;
  // Ticks closer than 2 pixels would run together, so they are left out altogether, numbers
  // included.
  if (Step * Factor() >= 2) {
    // Steps count from the left margin. With a margin of 2.54 and a step of 0.25 this is
    // floor(-10.16) = -11, so the first tick may fall just off the page.
    const long long First = static_cast<long long>(std::floor(-LeftMargin / Step));
    const long long Last = static_cast<long long>(std::ceil((PageWidth - LeftMargin) / Step));
    // The cap bounds the loop when the page width is huge compared with the step.
    for (long long I = First; I <= Last && I - First < 100000; ++I) {
      const double V = LeftMargin + I * Step;
      const int32_t X = ValueToX(V);
      if (X < 0 || X >= Width) continue;
      if (I % S.Minor == 0) {
        // The zero at the margin itself is not written.
        if (I != 0) Canvas.TextOut(X, Mid - 6, NumberText(I * Step));
      } else {
        const int32_t Len = (I % S.Minor) * 2 == S.Minor ? 3 : 1;
        Canvas.MoveTo(X, Mid - Len);
        Canvas.LineTo(X, Mid + Len + 1);
      }
    }
  }

  // The table's column borders.
  if (TableEditor.Active) {
    Canvas.Brush().SetColor(clGray);
    for (int C = 0; C + 1 < static_cast<int>(TableEditor.Cells.size()); ++C) {
      const int32_t X = ValueToX(TableEditor.ColumnBorder(C) +
                                 (Drag_.Kind == rikColumn && Drag_.Index == C ? TableEditor.DragOffset : 0));
      Canvas.Rectangle(X - 3, Top, X + 4, Bottom);
    }
  }

  // Tab stops: an L (or its mirror, a T for centre, a bar) under the numbers.
  for (const TRulerTab& Tab : Tabs) {
    const int32_t X = ValueToX(IndentBase() + Tab.Position);
    const int32_t Y = Bottom - 2;
    Canvas.MoveTo(X, Y - 5);
    Canvas.LineTo(X, Y + 1);
    // Left and right tabs swap the side their foot points to, as the reading direction is
    // reversed.
    const bool Mirror = RulerRightToLeft();
    switch (Tab.Align) {
      case taLeftAlign:
        Canvas.MoveTo(X, Y);
        Canvas.LineTo(Mirror ? X - 5 : X + 5, Y);
        break;
      case taRightAlign:
        Canvas.MoveTo(X, Y);
        Canvas.LineTo(Mirror ? X + 5 : X - 5, Y);
        break;
      case taCenterAlign:
      case taDecimalAlign:
        Canvas.MoveTo(X - 4, Y);
        Canvas.LineTo(X + 5, Y);
        if (Tab.Align == taDecimalAlign) Canvas.SetPixel(X + 2, Y - 3, clBlack);
        break;
      case taWordBarAlign:
        break;
    }
  }

  // Indent markers: the first line's hangs from the top, the hanging one stands on a box.
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.Pen().SetColor(clBlack);
  // One x serves both the hanging marker and the box below it.
  const int32_t XF = ItemX({rikFirstIndent}), XL = ItemX({rikLeftIndent}), XR = ItemX({rikRightIndent});
  Canvas.Polygon({{XF - 4, 0}, {XF + 4, 0}, {XF + 4, 2}, {XF, 6}, {XF - 4, 2}});
  Canvas.Polygon(
      {{XL, Height - 12}, {XL + 4, Height - 8}, {XL + 4, Height - 6}, {XL - 4, Height - 6}, {XL - 4, Height - 8}});
  Canvas.Rectangle(XL - 4, Height - 6, XL + 5, Height - 1);
  Canvas.Polygon(
      {{XR, Height - 12}, {XR + 4, Height - 8}, {XR + 4, Height - 6}, {XR - 4, Height - 6}, {XR - 4, Height - 8}});
}

}  // namespace quillamy
