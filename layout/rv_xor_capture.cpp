// Drawing over the document outside painting: the figure a table draws with an inverting pen
// while it sizes a column, and the caret showing where a dragged selection would be dropped;
// an item capturing the mouse; the hint of the item under the mouse.
//
// The drop caret is measured like a click, from Left + SpaceBefore: justified pieces are
// painted after their leading space, so that is where their characters are.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// Null when the root is not formatted data, so callers must test the result.
TCustomRVFormattedData* FormattedRoot(TCustomRVFormattedData& Data) {
  return dynamic_cast<TCustomRVFormattedData*>(Data.GetAbsoluteRootData());
}

}  // namespace

void TCustomRVFormattedData::DrawOnWindow(const std::function<void(TCanvas&)>& Draw) {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  TWindowHost* Host = Root ? Root->GetWindowHost() : nullptr;
  if (Host) Host->DrawNow(Draw);
}

void TCustomRVFormattedData::SetControlHint(const std::string& Hint) {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  // A nested document hands the hint to the root, where Root equals this and the recursion ends at
  // the window host.
  if (Root && Root != this) {
    Root->SetControlHint(Hint);
    return;
  }
  if (TWindowHost* Host = GetWindowHost()) Host->SetHint(Hint);
}

// ---------------------------------------------------------------------------------------------
// The inverted figure

void TCustomRVFormattedData::AssignXorDrawing(TRVXorDrawEvent Callback, const void* Owner) {
  // The old figure is erased while its callback and position still exist; replacing the record
  // first would leave inverted pixels on the window.
  ClearXorDrawing();
  XorDrawing_ = std::make_unique<TXorDrawing>();
  XorDrawing_->Callback = std::move(Callback);
  XorDrawing_->Owner = Owner;
}

void TCustomRVFormattedData::UnassignXorDrawing(const void* Owner) {
  // A caller that is not the current owner cannot remove another owner's figure.
  if (!UsesXorDrawing(Owner)) return;
  // A window going away is not drawn on.
  if (!(StateFlags & rvstDestroying)) ClearXorDrawing();
  XorDrawing_.reset();
}

void TCustomRVFormattedData::XorDraw() {
  if (!XorDrawing_ || !XorDrawing_->Callback) return;
  XorDrawing_->Callback(this, 0, XorDrawing_->X, XorDrawing_->Y);
  // The callback may unassign the drawing, so the pointer is tested again. Drawing and erasing are
  // the same inverting call, and Visible flips to tell which of the two was done last.
  if (XorDrawing_) XorDrawing_->Visible = !XorDrawing_->Visible;
}

void TCustomRVFormattedData::UpdateXorDrawing(int32_t X, int32_t Y) {
  if (!XorDrawing_) return;
  // The new position replaces the one the figure was drawn at, so a visible figure has to be
  // erased with ClearXorDrawing before this call.
  XorDrawing_->X = X;
  XorDrawing_->Y = Y;
  XorDraw();
}

bool TCustomRVFormattedData::ClearXorDrawing() {
  if (!IsXorDrawingVisible()) return false;
  XorDraw();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Capture

void TCustomRVFormattedData::SetMouseCapture(TCustomRVItemInfo* Item, int32_t& Left, int32_t& Top) {
  const int ItemNo = GetItemNo(Item);
  if (ItemNo < 0) return;
  // An item can have several draw items. The one already under the mouse is kept if it belongs to
  // Item; otherwise the first one is taken.
  if (MouseDrawItemNo < 0 || MouseDrawItemNo >= DrawItems.Count() || DrawItems[MouseDrawItemNo]->ItemNo != ItemNo)
    MouseDrawItemNo = FindFirstDrawItemOfItem(ItemNo);
  // Left and Top keep the caller's values when the item has no draw item, yet the capture is still
  // set.
  if (MouseDrawItemNo >= 0 && MouseDrawItemNo < DrawItems.Count()) {
    Left = DrawItems[MouseDrawItemNo]->Left;
    Top = DrawItems[MouseDrawItemNo]->Top;
  }
  CaptureMouseItem = Item;
}

void TCustomRVFormattedData::ReleaseMouseCapture(TCustomRVItemInfo* Item) {
  if (CaptureMouseItem == Item) CaptureMouseItem = nullptr;
}

void TCustomRVFormattedData::FreeItem(std::unique_ptr<TCustomRVItemInfo> Item, bool Clearing) {
  // Done before the item is destroyed, or CaptureMouseItem would be left pointing at freed memory.
  ReleaseMouseCapture(Item.get());
  TCustomRVData::FreeItem(std::move(Item), Clearing);
}

// ---------------------------------------------------------------------------------------------
// The drop caret

TRVDragDropCaretInfo* TCustomRVFormattedData::GetDragDropCaretInfo() {
  TCustomRVFormattedData* Root = FormattedRoot(*this);
  // Nested documents share the root's record. For the root itself this version gives null, which
  // the methods below take as having no drop caret.
  return Root && Root != this ? Root->GetDragDropCaretInfo() : nullptr;
}

void TCustomRVFormattedData::SetDragDropCaret(int ItemNo, int ItemOffs) {
  TRVDragDropCaretInfo* Info = GetDragDropCaretInfo();
  if (!Info) return;
  Info->RVData = this;
  Info->ItemNo = ItemNo;
  Info->ItemOffs = ItemOffs;
  int DrawNo = -1, DOffs = 0;
  ItemToDrawItem(ItemNo, ItemOffs, DOffs, DrawNo);
  if (DrawNo < 0 || DrawNo >= DrawItems.Count()) return;
  const TRVDrawLineInfo* D = DrawItems[DrawNo];
  Info->Y = D->Top;
  Info->Height = D->Height;
  Info->X = D->Left;
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  TCanvas* Canvas = GetCanvas();
  // Without text to measure, the caret has just two places, the left or the right edge. With Left
  // 40 and Width 100 it stands at 40, or at 140 for an offset past the item's first.
  if (Item->StyleNo < 0 || D->Length <= 0 || !Canvas || !GetRVStyle()) {
    if (ItemOffs > GetOffsBeforeItem(ItemNo)) Info->X = D->Left + D->Width;
    return;
  }
  // Offsets in a draw item count from 1, so 1 is the place before the first character and needs no
  // measuring.
  if (DOffs <= 1) {
    Info->X = D->Left + D->SpaceBefore;
    return;
  }
  const std::string Text = ApplyDrawItemText(DrawNo, *Canvas, IsDrawItemLineWrapEnd(DrawNo));
  std::vector<int32_t> Positions;
  if (GetItemBiDiMode(ItemNo) != rvbdUnspecified &&
      GetBiDiCharPositions(*Canvas, Text, Positions, Item->ItemOptions, D->Width - D->SpaceBefore) &&
      static_cast<size_t>(DOffs - 1) < Positions.size()) {
    // Here the entry for the character itself is used: DOffs 3 reads Positions[2]. If the list is
    // too short, the plain measurement below takes over.
    Info->X = D->Left + D->SpaceBefore + Positions[static_cast<size_t>(DOffs - 1)];
    return;
  }
  int Fit = 0;
  // The limit is ten times the drawn width, so that the fit does not cut the list of positions
  // short.
  MeasureItemTextFit(*Canvas, Text, std::max(0, D->Width) * 10, Item->ItemOptions, &Positions, Fit);
  // These positions are right ends of characters, so DOffs 3 gives K = 2 and reads Positions[1],
  // the end of the second character. The minimum keeps K inside the list.
  const size_t K = static_cast<size_t>(std::min(DOffs - 1, static_cast<int>(Positions.size())));
  Info->X = D->Left + D->SpaceBefore + (K > 0 ? Positions[K - 1] : 0);
}

void TCustomRVFormattedData::SetDragDropCaretFromPoint(int32_t X, int32_t Y) {
  TRVDragDropCaretInfo* Info = GetDragDropCaretInfo();
  if (!Info) return;
  // The first call erases the caret at its old place by inverting it again, so it must come before
  // the record changes; the second draws it at the new one. If no item is found, the caret returns
  // to where it was.
  DrawDragDropCaretOnOwnCanvas();
  bool OnBorder = false;
  int ItemOffs = 0, ItemNo = -1;
  TCustomRVFormattedData* Data = nullptr;
  FindItemAtPos(X + GetHOffs(), Y + GetVOffs(), OnBorder, false, ItemOffs, ItemNo, Data);
  if (Data && ItemNo >= 0) Data->SetDragDropCaret(ItemNo, ItemOffs);
  DrawDragDropCaretOnOwnCanvas();
  if (!OnBorder && Info->RVData) Info->RVData->ShowRectangle(Info->X, Info->Y, 1, Info->Height);
}

void TCustomRVFormattedData::DrawDragDropCaret(TCanvas& Canvas, bool Delegated) {
  TRVDragDropCaretInfo* Info = GetDragDropCaretInfo();
  if (!Info || !Info->RVData) return;
  // The caret lies in another document, which draws it with its own origin. Delegated is true on
  // that second call, so it cannot be passed on again.
  if (Info->RVData != this) {
    if (!Delegated) {
      TCustomRVFormattedData* Owner = Info->RVData;
      Owner->DrawOnWindow([Owner](TCanvas& C) { Owner->DrawDragDropCaret(C, true); });
    }
    return;
  }
  int32_t OX = 0, OY = 0;
  GetOrigin(OX, OY);
  // Turns document coordinates into window ones. With an origin of 10, a scroll offset of 30 and
  // Info->X of 50, the caret is drawn at 30.
  if (TCustomRVFormattedData* Root = FormattedRoot(*this)) {
    OX -= Root->GetHOffs();
    OY -= Root->GetVOffs();
  }
  // A dotted two-pixel inverted line: drawing it again erases it.
  Canvas.Pen().SetMode(pmNot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psDot);
  Canvas.Brush().SetStyle(bsClear);
  for (int32_t Y = Info->Y + OY; Y <= Info->Y + Info->Height + OY; ++Y) {
    // Only even window rows are drawn: rows 11 to 16 give 12, 14 and 16. Erasing hits the same
    // rows only if the scroll position is unchanged since drawing.
    if (Y % 2 != 0) continue;
    Canvas.MoveTo(OX + Info->X, Y);
    Canvas.LineTo(OX + Info->X + 2, Y);
  }
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);
}

void TCustomRVFormattedData::DrawDragDropCaretOnOwnCanvas() {
  DrawOnWindow([this](TCanvas& C) { DrawDragDropCaret(C, false); });
}

}  // namespace quillamy
