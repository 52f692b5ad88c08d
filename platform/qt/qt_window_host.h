// The Qt window host: a scroll area whose viewport shows an engine control (viewer, editor,
// print preview). The control paints into a raster canvas of the client size, which the
// widget blits; scroll bars, keys, mouse, wheel, focus, timers and posted events of Qt are
// turned into the control's host calls. The widget owns the control it shows.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>
#include <QRegion>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/graphics/raster_canvas.h"
#include "platform/host/drawing_lock.h"
#include "platform/host/window_host.h"

class QDrag;

namespace quillamy {

// Qt keys as the virtual key codes the controls handle; 0 for keys they never see (dead keys
// among them: Qt hands over the character they make as text).
uint16_t VirtualKeyOf(int Key, Qt::KeyboardModifiers Modifiers = {});

class TQtClipboard;

class TQtWindowHost : public QAbstractScrollArea, public TWindowHost, public TDrawingLockHost {
 public:
  explicit TQtWindowHost(QWidget* Parent = nullptr);
  ~TQtWindowHost() override;

  // Shows Client (not owned); null lets the current one go.
  void Attach(TWindowClient* Client);
  // Shows Client and owns it.
  void AttachOwned(std::unique_ptr<TWindowClient> Client);
  TWindowClient* Client() const { return Client_; }

  // The caret as the user sees it now: shown by the control, in the visible half of its
  // blink, and the window focused.
  bool CaretOnScreen() const { return CaretCreated_ && CaretVisible_ && CaretBlinkOn_ && HasFocus_; }
  // Half the desktop's cursor flash time (the caret is on that long, then off as long); 0:
  // the desktop asks for a steady caret.
  static int CaretBlinkInterval();
  // Test seam: the tests see the caret's and the guide line's state on the widget.
  bool CaretBlinking() const { return BlinkTimer_.isActive(); }
  // The blink timer's id, for a test that delivers the blink's ticks itself.
  // Test seam: the tests see the caret's and the guide line's state on the widget.
  int CaretBlinkTimerId() const { return BlinkTimer_.timerId(); }
  // The Qt timer behind the control's timer Id (0: none), for a test that delivers its ticks.
  // Test seam: the tests see the caret's and the guide line's state on the widget.
  int QtTimerId(int Id) const {
    const auto It = Timers_.find(Id);
    return It == Timers_.end() ? 0 : It->second;
  }

  // What the input method asks: whether it may compose here, where the caret is.
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

  // The application's context menu at a client point; answers whether one was shown.
  std::function<bool(int32_t X, int32_t Y)> OnPopupMenu;
  // Runs a drag that a window starts (Drag holds its data) in place of the platform's drag
  // loop, and answers the action the drop took; empty: the platform's loop. For a test on a
  // platform that has no drag loop (off screen).
  static inline std::function<Qt::DropAction(QDrag& Drag, Qt::DropActions Allowed)> RunDrag;

  // TWindowHost.
  void Detach() override { Attach(nullptr); }
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void InvalidateRect(const TRect& Rect) override;
  void Update() override;
  void LockDrawing(bool Lock) override;
  void ScrollWindow(int32_t Dx, int32_t Dy, const TRect* Clip) override;
  int32_t SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) override;
  int32_t SetScrollPos(TScrollBarKind Bar, int32_t Pos) override;
  TScrollInfo GetScrollInfo(TScrollBarKind Bar) const override { return Bars_[Bar].Info; }
  void ShowScrollBar(TScrollBarKind Bar, bool Show) override;
  void SetScrollBarOnLeft(bool Value) override;
  TSize WindowSize() const override { return {width(), height()}; }
  TSize ScrollArrowSize() const override;
  void SetBorder(bool Value) override;
  void CreateCaret(int32_t Width, int32_t Height) override;
  void SetCaretPos(int32_t X, int32_t Y) override;
  void ShowCaret(bool Show) override;
  void DestroyCaret() override;
  void SetTimer(int Id, int Interval) override;
  void KillTimer(int Id) override;
  void SetCursor(THostCursor Cursor) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override;
  void SetFocus() override;
  bool Focused() const override;
  TPoint GetCursorPos() const override;
  TPoint ClientToScreen(TPoint P) const override;
  TShiftState GetShiftState() const override;
  std::optional<int> GetWheelScrollLines() const override;
  void PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) override;
  TClipboardHost& Clipboard() override;
  uint32_t DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) override;
  bool PopupMenu(int32_t X, int32_t Y) override { return OnPopupMenu && OnPopupMenu(X, Y); }
  void SetHint(const std::string& Text) override;
  void DrawNow(const std::function<void(TCanvas&)>& Draw) override;
  void SetGuideLine(int32_t X, bool Dotted) override;
  void RemoveGuideLine() override;
  // The pixels the window shows now (its picture, without the caret and the guide line), with
  // what waits to be painted painted first.
  QImage Picture() const;
  // How many paints have drawn the client's picture (the coalesced paints of the event loop).
  int PaintCount() const { return PaintCount_; }
  // The guide line shown now (-1: none).
  // Test seam: the tests see the caret's and the guide line's state on the widget.
  int32_t GuideLineX() const { return GuideX_; }
  // A child area is a host widget of its own on this one's viewport; the returned object must
  // go before this widget does (the control that owns it lives inside this one's client).
  std::unique_ptr<TWindowHost> CreateChildArea(TWindowClient& Client, const TRect& Bounds) override;
  void SetAreaBounds(const TRect& Bounds) override;
  void SetAreaVisible(bool Visible) override;
  uint32_t GetDoubleClickTime() const override;

 protected:
  bool event(QEvent* E) override;
  bool viewportEvent(QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void scrollContentsBy(int, int) override {}
  void keyPressEvent(QKeyEvent* E) override;
  void keyReleaseEvent(QKeyEvent* E) override;
  void inputMethodEvent(QInputMethodEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void contextMenuEvent(QContextMenuEvent* E) override;
  void timerEvent(QTimerEvent* E) override;
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dragMoveEvent(QDragMoveEvent* E) override;
  void dragLeaveEvent(QDragLeaveEvent* E) override;
  void dropEvent(QDropEvent* E) override;

 private:
  int PaintCount_ = 0;
  struct TBar {
    TScrollInfo Info;
    bool Shown = true;
    // A scroll-bar action is being handled: the slider takes the position the control sets.
    bool InAction = false;
  };
  class QScrollBar* ScrollBar(TScrollBarKind Bar) const;
  void ApplyBar(TScrollBarKind Bar);
  void BarAction(TScrollBarKind Bar, int Action);
  void MakeBacking();
  // Starts the caret's blink over with the caret on (after it moved or came back), or stops
  // it when the caret is hidden or the focus is elsewhere.
  void RestartBlink();
  void NotifyResized();
  // The keyboard back to the host this one lies in, when this one (or a widget in it) has it.
  void HandFocusToParentHost();
  // Hands a key (or input-method text) back to the event queue, behind the records this window
  // has posted, for whichever widget has the focus once they are handled: a record may move
  // the typing elsewhere (Tab in a table cell opens the next cell), and keys the desktop
  // delivered before it belong there.
  static void DeliverAfterPostedRecords(const QEvent& E);

  TWindowClient* Client_ = nullptr;
  std::unique_ptr<TWindowClient> OwnedClient_;
  std::unique_ptr<TRasterCanvas> Backing_;
  QRegion Invalid_;
  // Drawn on the backing outside painting: shown as it is, not painted again.
  QRegion DrawnNow_;
  TBar Bars_[2];
  bool ApplyingBars_ = false;
  bool ResizePending_ = false;
  // Records posted to the control and not handled yet.
  int PendingRecords_ = 0;
  std::map<int, int> Timers_;  // our id -> Qt timer id
  bool CaretCreated_ = false;
  bool CaretVisible_ = false;
  QRect Caret_;
  bool CaretBlinkOn_ = true;
  bool HasFocus_ = false;
  QBasicTimer BlinkTimer_;
  std::unique_ptr<TQtClipboard> Clipboard_;
  int32_t GuideX_ = -1;
  // The pointer position of the mouse event being delivered: the engine asks for the cursor
  // while it handles one (a double-click selects the word under it), and the event's point is
  // where the person clicked, whatever the system pointer did since (or synthetic events).
  std::optional<QPoint> EventPos_;
  // Fn(the event's point) delivered guarded, with EventPos_ that point for its length.
  template <class F>
  void AtEventPoint(QMouseEvent* E, F&& Fn);
  bool GuideDotted_ = true;
};

}  // namespace quillamy
