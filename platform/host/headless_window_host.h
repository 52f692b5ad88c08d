// A window host without a display, for tests and tools: it keeps the client picture in a
// raster canvas, remembers what was invalidated, scroll-bar state, caret, timers, cursor,
// capture and focus, queues deferred events and holds a clipboard of its own. Nothing
// happens by itself: the test paints (Update), fires timers and dispatches posted events.
// Keys and text delivered through the host are events as a window has them: the paints their
// handling asks for wait for the event's end and are made once, together.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/raster_canvas.h"
#include "platform/host/drawing_lock.h"
#include "platform/host/window_host.h"

namespace quillamy {

// A clipboard in memory.
class THeadlessClipboard : public TClipboardHost {
 public:
  void SetData(const TDataObject& Data) override { Data_ = Data; }
  TDataObject GetData() const override { return Data_; }
  bool HasFormat(uint32_t Format) const override { return Data_.Has(Format); }
  void Clear() override { Data_ = {}; }

 private:
  TDataObject Data_;
};

class THeadlessWindowHost : public TWindowHost, public TDrawingLockHost {
 public:
  THeadlessWindowHost(int32_t Width, int32_t Height);
  ~THeadlessWindowHost() override;

  // Shows Client (null: none). The previous client is detached first; posted events that
  // did not reach it are freed.
  void Attach(TWindowClient* Client);
  void Detach() override { Attach(nullptr); }
  TWindowClient* Client() const { return Client_; }
  // A new client size: the picture is cleared and wholly invalid, then the client hears of it.
  void Resize(int32_t Width, int32_t Height);

  int32_t ClientWidth() const override { return Width_; }
  int32_t ClientHeight() const override { return Height_; }
  void InvalidateRect(const TRect& Rect) override;
  void Update() override;
  void LockDrawing(bool Lock) override { DrawingLocked = Lock; }
  void ScrollWindow(int32_t Dx, int32_t Dy, const TRect* Clip) override;
  int32_t SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) override;
  int32_t SetScrollPos(TScrollBarKind Bar, int32_t Pos) override;
  // Test seam: the tests read the scroll bars a control set on its window.
  TScrollInfo GetScrollInfo(TScrollBarKind Bar) const override { return Bars_[Bar].Info; }
  void ShowScrollBar(TScrollBarKind Bar, bool Show) override { Bars_[Bar].Shown = Show; }
  void SetScrollBarOnLeft(bool Value) override { ScrollBarOnLeft = Value; }
  // The client area, a frame of FrameWidth on each side when there is a border, and the bars
  // shown, each ScrollBarExtent thick.
  TSize WindowSize() const override;
  TSize ScrollArrowSize() const override { return {ScrollBarExtent, ScrollBarExtent}; }
  void SetBorder(bool Value) override { Border = Value; }
  void CreateCaret(int32_t Width, int32_t Height) override;
  void SetCaretPos(int32_t X, int32_t Y) override { CaretPos = {X, Y}; }
  void ShowCaret(bool Show) override { CaretVisible = Show; }
  void DestroyCaret() override;
  void SetTimer(int Id, int Interval) override { Timers[Id] = Interval; }
  void KillTimer(int Id) override { Timers.erase(Id); }
  void SetCursor(THostCursor Value) override { Cursor = Value; }
  // One capture in the whole window tree.
  void SetCapture() override;
  void ReleaseCapture() override { Captured = false; }
  bool HasCapture() const override { return Captured; }
  void SetFocus() override { FocusIn(frOther); }
  // The keyboard focus arrives for the reason given (and leaves the window of the tree that
  // had it).
  void FocusIn(TFocusReason Reason);
  void FocusOut();
  bool Focused() const override { return HasFocus; }
  TPoint GetCursorPos() const override { return CursorPos; }
  TPoint ClientToScreen(TPoint P) const override;
  TShiftState GetShiftState() const override { return Shift; }
  // The tree's clock is the top-level window's.
  uint32_t GetMessageTime() const override { return Root()->MessageTime; }
  uint32_t GetDoubleClickTime() const override { return Root()->DoubleClickTime; }
  std::optional<int> GetWheelScrollLines() const override { return WheelScrollLines; }
  void PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) override;
  // The tree shares one clipboard, as the windows of a desktop do: what a cell editor's area
  // copies, the document's window pastes.
  TClipboardHost& Clipboard() override { return Root()->Clipboard_; }
  uint32_t DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) override;
  bool PopupMenu(int32_t X, int32_t Y) override;
  void SetHint(const std::string& Text) override { Hints.push_back(Text); }
  void DrawNow(const std::function<void(TCanvas&)>& Draw) override;
  void SetGuideLine(int32_t X, bool Dotted) override { GuideLine = X, GuideLineDotted = Dotted, ++GuideLineMoves; }
  void RemoveGuideLine() override { GuideLine.reset(); }
  std::unique_ptr<TWindowHost> CreateChildArea(TWindowClient& Client, const TRect& Bounds) override;
  void SetAreaBounds(const TRect& Bounds) override;
  void SetAreaVisible(bool Visible) override { AreaVisible = Visible; }

  // The window the input of a real one would reach, with the point in its client coordinates:
  // the area holding the capture, else the deepest shown area under the point, else this one.
  // Keys go to the area that has the focus (this window when none has).
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void SendMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void SendMouseMove(TShiftState Shift, int32_t X, int32_t Y);
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void SendMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void SendKeyDown(uint16_t& Key, TShiftState Shift);
  // The child areas, in the order they were made (not owned).
  // Test seam: the tests drive the control through the window that stands in for a real one.
  const std::vector<THeadlessWindowHost*>& ChildAreas() const { return Children_; }
  // The window of the tree that has the keyboard focus (null: none).
  THeadlessWindowHost* FocusedArea();

  // Whether a bar is shown: it was not hidden and has something to scroll, or it is kept
  // disabled.
  bool ScrollBarVisible(TScrollBarKind Bar) const;
  // Test seam: the tests drive the control through the window that stands in for a real one.
  bool ScrollBarEnabled(TScrollBarKind Bar) const { return ScrollBarNeeded(Bars_[Bar].Info); }

  // Input as a window delivers it to the client: a key press to the window of the tree that has
  // the focus (this window when none has; DeliverKeyPress, false when Tab would move the focus
  // instead) and an input method's composition and committed text.
  bool PressKey(uint16_t Key, TShiftState Shift = 0, std::u16string_view Text = {});
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void Preedit(const std::u16string& Text, int Cursor);
  // Test seam: the tests drive the control through the window that stands in for a real one.
  void CommitText(const std::u16string& Text);

  // Fires a running timer once (false when it is not running).
  // Test seam: the tests drive the control through the window that stands in for a real one.
  bool FireTimer(int Id);
  // Hands every posted event to the client that posted it (this window's or an area's), in
  // order, also those posted meanwhile; answers how many.
  int DispatchDeferredEvents();
  size_t PendingDeferredEvents() const { return Root()->Deferred_.size(); }
  // Whether the window is handling a key or text event (paints wait for its end).
  bool InEvent() const { return Root()->Delivering_ > 0; }
  // What is still to be painted (empty when nothing).
  // Test seam: the tests drive the control through the window that stands in for a real one.
  const TRect& InvalidRect() const { return Invalid_; }
  // The client picture.
  TRasterCanvas& Canvas() { return *Canvas_; }

  // What happened, for tests to read or set.
  std::vector<TRect> Invalidations;
  struct TScrollCall {
    int32_t Dx = 0;
    int32_t Dy = 0;
  };
  std::vector<TScrollCall> Scrolls;
  int PaintCount = 0;
  // Update paints nothing while drawing is locked.
  bool DrawingLocked = false;
  std::map<int, int> Timers;
  THostCursor Cursor = 0;
  bool Captured = false;
  bool HasFocus = false;
  bool CaretCreated = false;
  bool CaretVisible = false;
  TSize CaretSize;
  TPoint CaretPos;
  TPoint CursorPos;
  // Where the client area's top-left corner is on the (simulated) screen.
  TPoint ScreenOrigin;
  TShiftState Shift = 0;
  uint32_t MessageTime = 0;
  uint32_t DoubleClickTime = 500;
  std::optional<int> WheelScrollLines = 3;
  bool ScrollBarOnLeft = false;
  bool Border = false;
  // Of a child area: where it is in its parent's client area and whether it is shown.
  TRect AreaBounds;
  bool AreaVisible = false;
  int32_t FrameWidth = 2;
  int32_t ScrollBarExtent = 17;
  // The last drag started and the effect the simulated target answers.
  std::optional<TDataObject> LastDrag;
  uint32_t DragResult = DROPEFFECT_NONE;
  // When set, runs the simulated drag (a drop target's calls) and answers its effect instead
  // of DragResult.
  std::function<uint32_t(const TDataObject& Data, uint32_t AllowedEffects)> OnDoDragDrop;
  // Context-menu requests; PopupResult is what PopupMenu answers.
  std::vector<TPoint> Popups;
  bool PopupResult = false;
  // Every hint set, in order (empty: hidden); how many times DrawNow drew.
  std::vector<std::string> Hints;
  int DirectDraws = 0;
  // The guide line shown over the picture (none: nullopt), its style and how often it was set.
  std::optional<int32_t> GuideLine;
  bool GuideLineDotted = false;
  int GuideLineMoves = 0;

 private:
  struct TBar {
    TScrollInfo Info;
    bool Shown = true;
  };
  int32_t Width_;
  int32_t Height_;
  TWindowClient* Client_ = nullptr;
  std::unique_ptr<TRasterCanvas> Canvas_;
  TRect Invalid_;
  TBar Bars_[2];
  struct TPosted {
    THeadlessWindowHost* Target = nullptr;
    std::unique_ptr<TDeferredEvent> Event;
  };
  // Kept by the top-level window for the whole tree, in posting order.
  std::deque<TPosted> Deferred_;
  THeadlessClipboard Clipboard_;
  THeadlessWindowHost* Parent_ = nullptr;
  std::vector<THeadlessWindowHost*> Children_;
  THeadlessWindowHost* Root();
  const THeadlessWindowHost* Root() const;
  // Events being handled in the tree (kept by the top-level window), and whether this window
  // was asked to paint meanwhile.
  int Delivering_ = 0;
  bool PaintAsked_ = false;
  // Runs Handle as one event of the tree; the paints asked for meanwhile follow it.
  void DeliverEvent(const std::function<void()>& Handle);
  // Paints what is invalid now.
  void Paint();
  // The paints asked for in this window and its areas.
  void PaintAsked();
  void DropPosted(const THeadlessWindowHost* Target);
  // The area that takes a point of this window's client area, and the point in its own.
  THeadlessWindowHost* AreaAt(int32_t& X, int32_t& Y);
  // The area of the tree holding the capture (null: none), and its offset from this window.
  THeadlessWindowHost* CaptureHolder(int32_t& DX, int32_t& DY);
  THeadlessWindowHost* MouseTarget(int32_t& X, int32_t& Y);
  // The offset of this area's client area in the top-level window's.
  TPoint OffsetInRoot() const;
};

}  // namespace quillamy
