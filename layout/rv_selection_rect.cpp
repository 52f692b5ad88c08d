// Where the selection is on the screen: the rectangle an application places a pop-up, a
// hint or a floating toolbar by.
#include "layout/rv_formatted_data.h"

namespace quillamy {

TRect TCustomRVFormattedData::GetSelectionRect() {
  if (auto* Sub = dynamic_cast<TCustomRVFormattedData*>(GetActiveSubData()))
    if (Sub != this) return Sub->GetSelectionRect();
  const TRect Client = Bounds(0, 0, GetWidth(), GetHeight());
  if (!SelectionExists(false, false)) return Client;
  UpdateCoords();
  int StartNo = -1, EndNo = -1, StartOffs = 0, EndOffs = 0;
  GetDrawItemSelBounds(StartNo, EndNo, true, StartOffs, EndOffs);
  if (StartNo < 0 || EndNo < 0) return Client;
  TRect R;
  for (int D = StartNo; D <= EndNo && D < DrawItems.Count(); ++D) {
    const TRVDrawLineInfo& Di = *DrawItems[D];
    UnionRect(R, R, Bounds(Di.Left, Di.Top, Di.Width, Di.Height));
  }
  // Document to client coordinates: the offsets hold the scroll position and the vertical
  // alignment shift of a short document.
  OffsetRect(R, -GetHOffs(), -GetVOffs());
  TRect Visible;
  IntersectRect(Visible, R, Client);
  return Visible;
}

TRect TCustomRVFormattedData::GetSelectionScreenRect() {
  TRect R = GetSelectionRect();
  if (TWindowHost* Host = GetWindowHost()) {
    const TPoint Origin = Host->ClientToScreen({0, 0});
    OffsetRect(R, Origin.X, Origin.Y);
  }
  return R;
}

}  // namespace quillamy
