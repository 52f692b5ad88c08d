// The viewer's document answers the mouse, copy and drag hooks of the formatted data from its
// control: the control's item events, its window host and the host's clipboard.
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"

namespace quillamy {

bool TViruZoviRVData::IsAssignedOnRVMouseDown() { return static_cast<bool>(Sender()->OnRVMouseDown); }
bool TViruZoviRVData::IsAssignedOnRVMouseUp() { return static_cast<bool>(Sender()->OnRVMouseUp); }
bool TViruZoviRVData::IsAssignedOnRVDblClick() { return static_cast<bool>(Sender()->OnRVDblClick); }
bool TViruZoviRVData::IsAssignedOnRVRightClick() { return static_cast<bool>(Sender()->OnRVRightClick); }

void TViruZoviRVData::DoRVMouseDown(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) {
  if (Sender()->OnRVMouseDown) Sender()->OnRVMouseDown(Sender(), Button, Shift, ItemNo, X, Y);
}

void TViruZoviRVData::DoRVMouseUp(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) {
  if (Sender()->OnRVMouseUp) Sender()->OnRVMouseUp(Sender(), Button, Shift, ItemNo, X, Y);
}

void TViruZoviRVData::DoRVDblClick(const std::string& ClickedWord, int32_t StyleNo) {
  if (Sender()->OnRVDblClick) Sender()->OnRVDblClick(Sender(), ClickedWord, StyleNo);
}

void TViruZoviRVData::DoRVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y) {
  // The event takes screen coordinates; the host's client area is the screen here.
  if (Sender()->OnRVRightClick) Sender()->OnRVRightClick(Sender(), ClickedWord, StyleNo, X, Y);
}

TCursor TViruZoviRVData::GetNormalCursor() { return Sender() ? Sender()->Cursor : crDefault; }

TCPEventKind TViruZoviRVData::GetCPEventKind() { return Sender() ? Sender()->CPEventKind : cpeNone; }

TWindowHost* TViruZoviRVData::GetWindowHost() { return Sender() ? Sender()->GetHost() : nullptr; }

void TViruZoviRVData::InvalidateControlRect(const TRect& R) {
  if (TWindowHost* Host = GetWindowHost()) Host->InvalidateRect(R);
}

bool TViruZoviRVData::MoveControlPicture(const TRect& Clip, int32_t Dy) {
  TWindowHost* Host = GetWindowHost();
  TCustomViruZovi* Viewer = Sender();
  if (!Host || !Viewer) return false;
  // Pixels that do not move with the text: a background picture, a hovered hyperlink (a
  // reformat forgets it without repainting it), figures drawn over the picture, windows of
  // controls and cell editors, the owner's own painting. A cell editor paints itself whole.
  const TRVBackground* Background = GetBackground();
  const TRVDragDropCaretInfo* DragCaret = GetDragDropCaretInfo();
  if ((Background && Background->IsVisible()) || (GetFlags() & rvflUseJumps) || IsXorDrawingVisible() || FocusedData ||
      (DragCaret && DragCaret->RVData) || Items().MayHoldControls() || Viewer->OnPaint ||
      TRVScroller::GetInplaceEditor(Viewer) || dynamic_cast<const TRVScroller*>(Viewer->GetParent()))
    return false;
  if (Dy != 0) Host->ScrollWindow(0, Dy, &Clip);
  return true;
}

bool TViruZoviRVData::BandsShowWholeChange() {
  // A document in a table cell, and one whose cell editor is open, paint themselves whole.
  TCustomViruZovi* Viewer = Sender();
  return TCustomRVFormattedData::BandsShowWholeChange() && Viewer &&
         GetAbsoluteRootData()->GetParentControl() == Viewer && !TRVScroller::GetInplaceEditor(Viewer);
}

void TViruZoviRVData::PostDragStart() {
  if (TWindowHost* Host = GetWindowHost()) Host->PostDeferredEvent(std::make_unique<TRVStartDragMessageData>());
}

void TViruZoviRVData::FireOnCopy(TDataObject& Data) {
  (void)Data;
  DoOnCopy();
}

TClipboardHost* TViruZoviRVData::GetClipboard() {
  TWindowHost* Host = GetWindowHost();
  return Host ? &Host->Clipboard() : nullptr;
}

}  // namespace quillamy
