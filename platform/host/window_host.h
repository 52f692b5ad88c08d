// The window host: what a control of the engine (viewer, editor, print preview, the
// application's own windows) asks of the toolkit window that shows it, and what that window
// tells the control. A toolkit widget owns the control, implements TWindowHost and calls the
// control's TWindowClient operations from its events; the headless host does the same for
// tests and tools. Coordinates are client pixels; scroll positions are 32-bit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;
class TClipboardHost;
class TWindowHost;

// Keyboard and mouse-button state of an input event.
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
enum TFocusReason : uint8_t { frOther = 0, frTab = 1, frBacktab = 2 };

// Virtual key codes of the keys the controls handle; letters and digits are their upper-case
// ASCII codes.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_APPS = 0x5D;
constexpr uint16_t VK_F1 = 0x70;
// The keypad (with Num Lock on; off, its keys are the navigation keys above).
constexpr uint16_t VK_CLEAR = 0x0C;
constexpr uint16_t VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;

// Scroll bars and what the user did with one.
enum TScrollBarKind : uint8_t { sbHorizontal = 0, sbVertical = 1 };
enum TScrollCode : uint8_t {
  scLineUp = 0,  // also line left
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scThumbPosition = 4,
  scThumbTrack = 5,
  scTop = 6,  // also the left end
  scBottom = 7,
  scEndScroll = 8
};

// A scroll bar's range, page and position. A page larger than the range hides the bar,
// unless DisableNoScroll asks for a disabled bar instead.
struct TScrollInfo {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t Pos = 0;
  bool DisableNoScroll = false;
  friend bool operator==(const TScrollInfo&, const TScrollInfo&) = default;
};
// The position a bar takes: Pos limited to Min..Max - (Page - 1) (and to Min at least).
int32_t ClampScrollPos(const TScrollInfo& Info, int64_t Pos);
// Whether the bar has anything to scroll (otherwise it is hidden or disabled).
bool ScrollBarNeeded(const TScrollInfo& Info);
// The strips of Clip that a scroll by Dx, Dy uncovers (to be painted again).
std::vector<TRect> UncoveredByScroll(const TRect& Clip, int32_t Dx, int32_t Dy);

// Mouse cursors (the control's TCursor values).
using THostCursor = int16_t;

// Drop effects of drag and drop.
constexpr uint32_t DROPEFFECT_NONE = 0;
constexpr uint32_t DROPEFFECT_COPY = 1;
constexpr uint32_t DROPEFFECT_MOVE = 2;
constexpr uint32_t DROPEFFECT_LINK = 4;

// The data of a clipboard transfer or a drag: one byte string per clipboard format id (the
// standard ids below or a registered one), in the order they were offered.
constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_BITMAP = 2;
constexpr uint32_t CF_DIB = 8;
constexpr uint32_t CF_UNICODETEXT = 13;
constexpr uint32_t CF_ENHMETAFILE = 14;
constexpr uint32_t CF_HDROP = 15;

// A drag offers its formats and renders each only when the target asks for it (Render); a
// format that cannot be rendered then reads as absent.
struct TDataObject {
  struct TEntry {
    uint32_t Format = 0;
    std::string Data;
    bool Pending = false;  // offered, not rendered yet
    bool Missing = false;  // rendering gave nothing
  };
  // Rendering on request fills in pending entries of a const object.
  mutable std::vector<TEntry> Entries;
  std::function<std::optional<std::string>(uint32_t Format)> Render;
  void Set(uint32_t Format, std::string Data);
  // Offers Format, to be rendered by Render when it is asked for.
  void Offer(uint32_t Format);
  // Format is offered (rendered or not); nothing is rendered.
  bool Has(uint32_t Format) const;
  // The data of Format (a pending format is rendered now), or null.
  const std::string* Get(uint32_t Format) const;
};

// A record posted to a control and handed back to it later, after the poster's own handling
// has finished. The host owns it while it waits; a record whose control went away is freed.
class TDeferredEvent {
 public:
  virtual ~TDeferredEvent() = default;
};

// What the host tells the control. Every operation has a neutral default, so a control
// implements only what it uses.
class TWindowClient {
 public:
  virtual ~TWindowClient() = default;

  // The window exists now (on Host) or no longer does.
  virtual void HostAttached(TWindowHost& Host) { (void)Host; }
  virtual void HostDetached() {}
  // Paint Rect of Canvas, a canvas of the whole client area in client pixels, clipped to Rect.
  virtual void HostPaint(TCanvas& Canvas, const TRect& Rect) { (void)Canvas, (void)Rect; }
  // The client area changed size.
  virtual void HostResized() {}
  // The user worked a scroll bar; Pos is the thumb position for the thumb codes.
  virtual void HostScroll(TScrollBarKind Bar, TScrollCode Code, int32_t Pos) { (void)Bar, (void)Code, (void)Pos; }
  // Keys; a handler that consumes the key sets it to 0.
  virtual void HostKeyDown(uint16_t& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void HostKeyUp(uint16_t& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void HostKeyPress(char16_t& Ch) { (void)Ch; }
  // Text an input method committed, whole (any script, possibly several characters); control
  // characters were taken out by the window.
  virtual void HostCommitText(const std::u16string& Text) { (void)Text; }
  // The input method's composition in progress, shown at the caret until committed: Text
  // (empty: none any more) with its cursor at Cursor UTF-16 units from its start.
  virtual void HostPreeditText(const std::u16string& Text, int Cursor) { (void)Text, (void)Cursor; }
  // Where the input method puts its candidate window: the caret's rectangle in client pixels;
  // false when there is no caret.
  virtual bool HostCaretRect(TRect& Rect) {
    (void)Rect;
    return false;
  }
  // Whether Tab with Shift reaches the control; otherwise the window moves the focus on.
  virtual bool HostWantsTab(TShiftState Shift) {
    (void)Shift;
    return true;
  }
  virtual void HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }
  virtual void HostMouseMove(TShiftState Shift, int32_t X, int32_t Y) { (void)Shift, (void)X, (void)Y; }
  virtual void HostMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }
  virtual void HostDblClick() {}
  virtual void HostMouseLeave() {}
  // A wheel turned by Delta (120 a notch, positive away from the user); true when handled.
  virtual bool HostMouseWheel(TShiftState Shift, int32_t Delta, int32_t X, int32_t Y) {
    (void)Shift, (void)Delta, (void)X, (void)Y;
    return false;
  }
  // The context-menu key or click; X = Y = -1 when it came from the keyboard.
  virtual void HostContextMenu(int32_t X, int32_t Y) { (void)X, (void)Y; }
  // Keyboard focus came (by Tab, by Shift+Tab, or otherwise: a click, the program) or went.
  virtual void HostFocusIn(TFocusReason Reason) { (void)Reason; }
  virtual void HostFocusOut() {}
  virtual void HostTimer(int Id) { (void)Id; }
  virtual void HostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) { (void)Event; }
  // A drag over the window (Effect in: the effects the source allows; out: the chosen one).
  virtual void HostDragEnter(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t& Effect) {
    (void)Data, (void)Shift, (void)P;
    Effect = DROPEFFECT_NONE;
  }
  virtual void HostDragOver(TShiftState Shift, TPoint P, uint32_t& Effect) {
    (void)Shift, (void)P;
    Effect = DROPEFFECT_NONE;
  }
  virtual void HostDragLeave() {}
  // Answers the effect performed.
  virtual uint32_t HostDrop(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t Effects) {
    (void)Data, (void)Shift, (void)P, (void)Effects;
    return DROPEFFECT_NONE;
  }
};

// Whether a character of a key's or an input method's text may become document text:
// control characters (C0 but Tab, DEL, C1) never do.
bool IsTextCharacter(char32_t Ch);
// The text of a key press without the characters that are not text; Tab stays.
std::u16string TextOfKey(std::u16string_view Text);
// A key press as every window delivers it: Tab only when the client wants it (false: the
// window moves the focus instead), the key down (Key 0: a key the controls have no code for),
// then the key's text one UTF-16 unit at a time, without control characters, Return, Backspace
// and Escape excepted (the client's character step sees and ignores them). A key with Ctrl but
// not Alt types nothing: its text is a shortcut's (AltGr, Ctrl with Alt, still types).
bool DeliverKeyPress(TWindowClient& Client, uint16_t Key, TShiftState Shift, std::u16string_view Text);

// What the control asks of its window.
class TWindowHost {
 public:
  virtual ~TWindowHost() = default;

  // Lets the client go (the client is being destroyed, or another takes its place).
  virtual void Detach() = 0;
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;

  // Painting: marks the rectangle (or the whole client area) to be painted; Update paints
  // what is marked now.
  virtual void InvalidateRect(const TRect& Rect) = 0;
  void Invalidate() { InvalidateRect(Bounds(0, 0, ClientWidth(), ClientHeight())); }
  virtual void Update() = 0;
  // Shifts the picture inside Clip (the client area when null) by Dx, Dy and marks the
  // uncovered part to be painted.
  virtual void ScrollWindow(int32_t Dx, int32_t Dy, const TRect* Clip) = 0;

  // Scroll bars. SetScrollInfo answers the position the bar took (ClampScrollPos).
  virtual int32_t SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) = 0;
  virtual int32_t SetScrollPos(TScrollBarKind Bar, int32_t Pos) = 0;
  virtual TScrollInfo GetScrollInfo(TScrollBarKind Bar) const = 0;
  virtual void ShowScrollBar(TScrollBarKind Bar, bool Show) = 0;
  // The vertical bar on the left (right-to-left controls).
  virtual void SetScrollBarOnLeft(bool Value) { (void)Value; }
  // The window's outer size: the client area with the frame and the bars shown.
  virtual TSize WindowSize() const { return {ClientWidth(), ClientHeight()}; }
  // The width of a horizontal bar's arrow and the height of a vertical bar's arrow.
  virtual TSize ScrollArrowSize() const { return {0, 0}; }
  // A frame around the client area.
  virtual void SetBorder(bool Value) { (void)Value; }

  // The text caret (one per window).
  virtual void CreateCaret(int32_t Width, int32_t Height) = 0;
  virtual void SetCaretPos(int32_t X, int32_t Y) = 0;
  virtual void ShowCaret(bool Show) = 0;
  virtual void DestroyCaret() = 0;

  // Timers fire HostTimer(Id) every Interval milliseconds until killed; setting an id again
  // restarts it.
  virtual void SetTimer(int Id, int Interval) = 0;
  virtual void KillTimer(int Id) = 0;

  virtual void SetCursor(THostCursor Cursor) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // The mouse pointer in client coordinates and the keyboard and button state now.
  virtual TPoint GetCursorPos() const = 0;
  // A client point on the screen (where menus and hints pop up).
  virtual TPoint ClientToScreen(TPoint P) const { return P; }
  virtual TShiftState GetShiftState() const = 0;
  // When the event being handled happened (milliseconds, wrapping), and the longest time
  // between the clicks of a double click.
  virtual uint32_t GetMessageTime() const { return 0; }
  virtual uint32_t GetDoubleClickTime() const { return 500; }
  // Lines a wheel notch scrolls (negative: a page); nullopt when the system does not say.
  virtual std::optional<int> GetWheelScrollLines() const = 0;

  // Hands Event back to the control's HostDeferredEvent later, in order.
  virtual void PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) = 0;

  virtual TClipboardHost& Clipboard() = 0;
  // Runs a drag of Data from this window; answers the effect the target performed.
  virtual uint32_t DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) = 0;
  // Shows the application's context menu at a client point; false when there is none.
  virtual bool PopupMenu(int32_t X, int32_t Y) {
    (void)X, (void)Y;
    return false;
  }
  // Shows Text as the hint of whatever lies under the mouse; empty hides a hint shown.
  virtual void SetHint(const std::string& Text) { (void)Text; }
  // Runs Draw on the window's picture now, outside painting, and shows the result (figures
  // drawn with an inverting pen that follow the mouse). Client coordinates.
  virtual void DrawNow(const std::function<void(TCanvas&)>& Draw) { (void)Draw; }
  // A vertical guide line over the window's picture at client X (a ruler item being dragged):
  // setting it again moves it, RemoveGuideLine takes it away. Dotted unless Dotted is false.
  virtual void SetGuideLine(int32_t X, bool Dotted) { (void)X, (void)Dotted; }
  virtual void RemoveGuideLine() {}

  // Child areas: a control shown over part of this window (a table's cell editor, a form
  // control) gets a window of its own inside this one's client area, never a top-level one.
  // Bounds are client pixels of this window; the area starts hidden. Client is attached to
  // the new host at once and detached when the host is destroyed; events the area posted and
  // that did not reach it yet go with it. Mouse input over the area (or captured by it) and
  // keys while it has the focus reach Client in the area's own client coordinates; the focus
  // moves between the window and its areas as between sibling windows. Null when the toolkit
  // has no child windows.
  virtual std::unique_ptr<TWindowHost> CreateChildArea(TWindowClient& Client, const TRect& Bounds) {
    (void)Client, (void)Bounds;
    return nullptr;
  }
  // Of a child area: its place in the parent's client area (the client hears of a new size),
  // and whether it is shown.
  virtual void SetAreaBounds(const TRect& Bounds) { (void)Bounds; }
  virtual void SetAreaVisible(bool Visible) { (void)Visible; }

 protected:
  // DrawNow's drawing on Canvas, the window's picture: the whole window, also while a paint
  // clips the picture to what it repaints.
  static void DrawUnclipped(TCanvas& Canvas, const std::function<void(TCanvas&)>& Draw);
};

// The system clipboard: one data object at a time.
class TClipboardHost {
 public:
  virtual ~TClipboardHost() = default;
  // Replaces the clipboard's contents with Data.
  virtual void SetData(const TDataObject& Data) = 0;
  virtual TDataObject GetData() const = 0;
  virtual bool HasFormat(uint32_t Format) const = 0;
  virtual void Clear() = 0;
};

}  // namespace quillamy
