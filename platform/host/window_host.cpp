#include "platform/host/window_host.h"

#include <algorithm>

#include "platform/graphics/canvas.h"

namespace quillamy {

int32_t ClampScrollPos(const TScrollInfo& Info, int64_t Pos) {
  const int64_t Last = std::max<int64_t>(Info.Min, int64_t(Info.Max) - std::max<int64_t>(int64_t(Info.Page) - 1, 0));
  return static_cast<int32_t>(std::clamp<int64_t>(Pos, Info.Min, Last));
}

bool ScrollBarNeeded(const TScrollInfo& Info) {
  return Info.Max > Info.Min && int64_t(Info.Page) <= int64_t(Info.Max) - Info.Min;
}

std::vector<TRect> UncoveredByScroll(const TRect& C, int32_t Dx, int32_t Dy) {
  std::vector<TRect> Strips;
  if (C.IsEmpty()) return Strips;
  auto Add = [&](const TRect& R) {
    TRect Inside;
    if (IntersectRect(Inside, R, C)) Strips.push_back(Inside);
  };
  if (Dy > 0) Add(Rect(C.Left, C.Top, C.Right, C.Top + Dy));
  if (Dy < 0) Add(Rect(C.Left, C.Bottom + Dy, C.Right, C.Bottom));
  if (Dx > 0) Add(Rect(C.Left, C.Top, C.Left + Dx, C.Bottom));
  if (Dx < 0) Add(Rect(C.Right + Dx, C.Top, C.Right, C.Bottom));
  return Strips;
}

void TDataObject::Set(uint32_t Format, std::string Data) {
  for (TEntry& E : Entries)
    if (E.Format == Format) {
      E.Data = std::move(Data);
      return;
    }
  Entries.push_back({Format, std::move(Data)});
}

bool TDataObject::Has(uint32_t Format) const { return Get(Format) != nullptr; }

const std::string* TDataObject::Get(uint32_t Format) const {
  for (const TEntry& E : Entries)
    if (E.Format == Format) return &E.Data;
  return nullptr;
}

void TWindowHost::DrawUnclipped(TCanvas& Canvas, const std::function<void(TCanvas&)>& Draw) {
  const int32_t Saved = Canvas.SaveDC();
  Canvas.SelectClipRgn(nullptr);
  Draw(Canvas);
  Canvas.RestoreDC(Saved);
}

}  // namespace quillamy
