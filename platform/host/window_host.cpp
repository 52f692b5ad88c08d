/*
 * Holds the window rules that need no toolkit: how far a bar can scroll, what a scroll uncovers,
 * when offered data is rendered, and how a key press becomes client calls. The functions keep no
 * state between calls; rendered data is remembered in the data object itself.
 */
#include "platform/host/window_host.h"

#include <algorithm>

#include "platform/graphics/canvas.h"

namespace quillamy {

int32_t ClampScrollPos(const TScrollInfo& Info, int64_t Pos) {
  // For 0..99 with a page of 10 the last position is 99 - 9 = 90; a page larger than the range
  // leaves only Min. The 64-bit sums cannot overflow.
  const int64_t Last = std::max<int64_t>(Info.Min, int64_t(Info.Max) - std::max<int64_t>(int64_t(Info.Page) - 1, 0));
  return static_cast<int32_t>(std::clamp<int64_t>(Pos, Info.Min, Last));
}

bool ScrollBarNeeded(const TScrollInfo& Info) {
  // For 0..99 a page of 99 still needs the bar, while a page of 100 shows everything.
  return Info.Max > Info.Min && int64_t(Info.Page) <= int64_t(Info.Max) - Info.Min;
}

std::vector<TRect> UncoveredByScroll(const TRect& C, int32_t Dx, int32_t Dy) {
  std::vector<TRect> Strips;
  if (C.IsEmpty()) return Strips;
  auto Add = [&](const TRect& R) {
    TRect Inside;
    // A diagonal scroll gives two strips that overlap in a corner; a shift longer than the clip is
    // cut to it.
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
      E.Pending = E.Missing = false;
      return;
    }
  Entries.push_back({Format, std::move(Data)});
}

void TDataObject::Offer(uint32_t Format) {
  if (!Has(Format)) Entries.push_back({Format, std::string(), true});
}

bool TDataObject::Has(uint32_t Format) const {
  for (const TEntry& E : Entries)
    if (E.Format == Format) return !E.Missing;
  return false;
}

const std::string* TDataObject::Get(uint32_t Format) const {
  for (TEntry& E : Entries) {
    if (E.Format != Format) continue;
    if (E.Pending) {
      // The outcome is kept, data or nothing, so a later Get does not render again, and after
      // nothing Has answers false.
      std::optional<std::string> Data = Render ? Render(Format) : std::nullopt;
      E.Pending = false;
      E.Missing = !Data;
      if (Data) E.Data = std::move(*Data);
    }
    return E.Missing ? nullptr : &E.Data;
  }
  return nullptr;
}

void TWindowHost::DrawUnclipped(TCanvas& Canvas, const std::function<void(TCanvas&)>& Draw) {
  const int32_t Saved = Canvas.SaveDC();
  Canvas.SelectClipRgn(nullptr);
  Draw(Canvas);
  Canvas.RestoreDC(Saved);
}

bool IsTextCharacter(char32_t Ch) { return Ch == u'\t' || (Ch >= 0x20 && Ch != 0x7F && !(Ch >= 0x80 && Ch < 0xA0)); }

std::u16string TextOfKey(std::u16string_view Text) {
  std::u16string Result;
  // Surrogate halves pass the test, so a pair stays whole.
  for (const char16_t C : Text)
    if (IsTextCharacter(C)) Result.push_back(C);
  return Result;
}

bool DeliverKeyPress(TWindowClient& Client, uint16_t Key, TShiftState Shift, std::u16string_view Text) {
  if (Key == VK_TAB && !Client.HostWantsTab(Shift)) return false;
  uint16_t K = Key;
  if (K) Client.HostKeyDown(K, Shift);
  // Ctrl alone makes the key a shortcut, Alt alone a menu letter: neither types; both together
  // are AltGr, which types.
  const TShiftState Held = Shift & (ssCtrl | ssAlt);
  // Shift is masked out above, so Ctrl+Shift+V types nothing either.
  if (Held == ssCtrl || Held == ssAlt) return true;
  for (const char16_t C : Text)
    if (IsTextCharacter(C) || C == u'\r' || C == u'\b' || C == 0x1B) {
      char16_t Ch = C;
      Client.HostKeyPress(Ch);
    }
  return true;
}

}  // namespace quillamy
