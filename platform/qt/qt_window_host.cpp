#include "platform/qt/qt_window_host.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QEvent>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "platform/base/scope_guard.h"
#include "platform/host/control.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_scroll_bar.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// A posted engine record; Qt deletes events still queued for a widget that goes away, and
// the record with them.
class TDeferredQtEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const QEvent::Type T = static_cast<QEvent::Type>(QEvent::registerEventType());
    return T;
  }
  explicit TDeferredQtEvent(std::unique_ptr<TDeferredEvent> E) : QEvent(Kind()), Record(std::move(E)) {}
  std::unique_ptr<TDeferredEvent> Record;
};

class TResizedQtEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const QEvent::Type T = static_cast<QEvent::Type>(QEvent::registerEventType());
    return T;
  }
  TResizedQtEvent() : QEvent(Kind()) {}
};

TShiftState ShiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B) {
  TShiftState S = 0;
  if (M & Qt::ShiftModifier) S |= ssShift;
  if (M & Qt::AltModifier) S |= ssAlt;
  if (M & Qt::ControlModifier) S |= ssCtrl;
  if (B & Qt::LeftButton) S |= ssLeft;
  if (B & Qt::RightButton) S |= ssRight;
  if (B & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

bool ButtonOf(Qt::MouseButton B, TMouseButton& Out) {
  switch (B) {
    case Qt::LeftButton:
      Out = mbLeft;
      return true;
    case Qt::RightButton:
      Out = mbRight;
      return true;
    case Qt::MiddleButton:
      Out = mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

uint16_t VirtualKeyOf(int Key, Qt::KeyboardModifiers Modifiers) {
  if (Modifiers & Qt::KeypadModifier) {
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (Key - Qt::Key_0));
    switch (Key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      case Qt::Key_Clear:
        return VK_CLEAR;
      default:
        break;
    }
  }
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (Key - Qt::Key_A));
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<uint16_t>('0' + (Key - Qt::Key_0));
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (Key - Qt::Key_F1));
  switch (Key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Menu:
      return VK_APPS;
    case Qt::Key_Clear:
      return VK_CLEAR;
    default:
      return 0;
  }
}

namespace {

// The controls' cursor numbers as Qt shapes.
Qt::CursorShape ShapeOf(THostCursor Cursor) {
  switch (Cursor) {
    case -1:
      return Qt::BlankCursor;
    case -3:
      return Qt::CrossCursor;
    case -4:
      return Qt::IBeamCursor;
    case -6:
      return Qt::SizeBDiagCursor;
    case -7:
      return Qt::SizeVerCursor;
    case -8:
      return Qt::SizeFDiagCursor;
    case -9:
      return Qt::SizeHorCursor;
    case -10:
      return Qt::UpArrowCursor;
    case -11:
      return Qt::WaitCursor;
    case -12:
      return Qt::DragCopyCursor;
    case -13:
    case -18:
      return Qt::ForbiddenCursor;
    case -14:
      return Qt::SplitHCursor;
    case -15:
      return Qt::SplitVCursor;
    case -19:
      return Qt::BusyCursor;
    case -20:
      return Qt::WhatsThisCursor;
    case -21:
    case 101:
      return Qt::PointingHandCursor;
    case -22:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The print preview's zoom cursors (102 zoom in, 103 zoom out): a magnifying glass with a
// plus or a minus, the hot spot at the glass's centre.
QCursor ZoomCursor(bool In) {
  QPixmap Glass(32, 32);
  Glass.fill(Qt::transparent);
  QPainter P(&Glass);
  P.setRenderHint(QPainter::Antialiasing);
  for (const auto& [Colour, Width] : {std::pair{Qt::white, 5}, std::pair{Qt::black, 2}}) {
    P.setPen(QPen(Colour, Width, Qt::SolidLine, Qt::RoundCap));
    P.drawEllipse(QPointF(12, 12), 8, 8);
    P.drawLine(QPointF(18, 18), QPointF(28, 28));
    P.drawLine(QPointF(8, 12), QPointF(16, 12));
    if (In) P.drawLine(QPointF(12, 8), QPointF(12, 16));
  }
  P.end();
  return QCursor(Glass, 12, 12);
}

// A table's row and column selection cursors (104 a row, 105 a column): a thick black arrow
// edged in white, pointing right along the row or down into the column, the hot spot at its tip.
QCursor SelectCursor(bool Column) {
  QPixmap Arrow(32, 32);
  Arrow.fill(Qt::transparent);
  QPainter P(&Arrow);
  P.setRenderHint(QPainter::Antialiasing);
  // Drawn pointing right; a column's arrow is the same one mirrored over the diagonal.
  QPolygonF Shape{
      {QPointF(2, 9), QPointF(9, 9), QPointF(9, 4), QPointF(16, 11), QPointF(9, 18), QPointF(9, 13), QPointF(2, 13)}};
  if (Column)
    for (QPointF& Corner : Shape) Corner = QPointF(Corner.y(), Corner.x());
  P.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  P.setBrush(Qt::black);
  P.drawPolygon(Shape);
  P.end();
  return Column ? QCursor(Arrow, 11, 16) : QCursor(Arrow, 16, 11);
}

uint32_t EffectsOf(Qt::DropActions A) {
  uint32_t E = DROPEFFECT_NONE;
  if (A & Qt::CopyAction) E |= DROPEFFECT_COPY;
  if (A & Qt::MoveAction) E |= DROPEFFECT_MOVE;
  if (A & Qt::LinkAction) E |= DROPEFFECT_LINK;
  return E;
}

Qt::DropAction ActionOf(uint32_t Effect) {
  if (Effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (Effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (Effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

}  // namespace

TQtWindowHost::TQtWindowHost(QWidget* Parent)
    : QAbstractScrollArea(Parent), Clipboard_(std::make_unique<TQtClipboard>()) {
  setFocusPolicy(Qt::StrongFocus);
  // Input methods (composition of Chinese, Japanese, Korean, ...) talk to the window.
  setAttribute(Qt::WA_InputMethodEnabled);
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  viewport()->setAcceptDrops(true);
  // The control paints every pixel itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBar(new TQtScrollBar(Qt::Horizontal));
  setVerticalScrollBar(new TQtScrollBar(Qt::Vertical));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (TScrollBarKind Bar : {sbHorizontal, sbVertical})
    connect(ScrollBar(Bar), &QAbstractSlider::actionTriggered, this,
            Guarded([this, Bar](int A) { BarAction(Bar, A); }));
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, Guarded([this] { BarAction(sbVertical, -1); }));
  connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
          Guarded([this] { BarAction(sbHorizontal, -1); }));
  MakeBacking();
}

TQtWindowHost::~TQtWindowHost() {
  HandFocusToParentHost();
  Attach(nullptr);
  OwnedClient_.reset();
}

void TQtWindowHost::HandFocusToParentHost() {
  // An area (a table cell's editor) that goes or hides while it has the keyboard would leave
  // the window with no focus at all, or with Qt's next widget in the chain (a toolbar box): the
  // keyboard goes back to the document around it, once the engine has finished the step that
  // closed the area.
  QWidget* Focused = QApplication::focusWidget();
  if (!Focused || (Focused != this && !isAncestorOf(Focused))) return;
  TQtWindowHost* Parent = nullptr;
  for (QWidget* W = parentWidget(); W && !Parent; W = W->parentWidget()) Parent = dynamic_cast<TQtWindowHost*>(W);
  if (!Parent) return;
  QPointer<TQtWindowHost> Target(Parent);
  QTimer::singleShot(0, Parent, [Target] {
    if (!Target || !Target->isVisible()) return;
    QWidget* Now = QApplication::focusWidget();
    if (!Now || (Now->window() == Target->window() && Now != Target && !Target->isAncestorOf(Now)))
      Target->setFocus(Qt::OtherFocusReason);
  });
}

void TQtWindowHost::Attach(TWindowClient* Client) {
  if (Client_) {
    TWindowClient* Old = Client_;
    Client_ = nullptr;
    for (const auto& [Id, QtId] : Timers_) killTimer(QtId);
    Timers_.clear();
    Old->HostDetached();
    if (auto* Control = dynamic_cast<TControl*>(Old)) UnregisterControlWidget(Control);
    if (OwnedClient_.get() == Old) OwnedClient_.reset();
  }
  Client_ = Client;
  if (Client_) {
    viewport()->update();
    Invalid_ = QRegion(viewport()->rect());
    // Controls inside the shown document live in the viewport.
    if (auto* Control = dynamic_cast<TControl*>(Client_)) {
      RegisterControlWidget(Control, viewport());
      const std::vector<TControl*> Children = Control->GetChildren();
      for (TControl* Child : Children) Child->SetParent(Control);
    }
    Client_->HostAttached(*this);
  }
}

void TQtWindowHost::AttachOwned(std::unique_ptr<TWindowClient> Client) {
  TWindowClient* C = Client.get();
  Attach(nullptr);
  OwnedClient_ = std::move(Client);
  Attach(C);
}

QScrollBar* TQtWindowHost::ScrollBar(TScrollBarKind Bar) const {
  return Bar == sbVertical ? verticalScrollBar() : horizontalScrollBar();
}

int32_t TQtWindowHost::ClientWidth() const { return viewport()->width(); }
int32_t TQtWindowHost::ClientHeight() const { return viewport()->height(); }

void TQtWindowHost::MakeBacking() { Backing_ = MakeWindowSurface(ClientWidth(), ClientHeight()); }

// Painting.

void TQtWindowHost::InvalidateRect(const TRect& Rect) {
  const QRect R = ToQRect(Rect) & viewport()->rect();
  if (R.isEmpty()) return;
  Invalid_ += R;
  viewport()->update(R);
}

void TQtWindowHost::Update() {
  // The paint waits for the event loop, which makes one of every invalidation of the event
  // being handled (a key's reformat, its repaint, the caret's line).
  if (!Invalid_.isEmpty()) viewport()->update(Invalid_);
}

void TQtWindowHost::LockDrawing(bool Lock) {
  // Enabling updates again repaints the viewport.
  viewport()->setUpdatesEnabled(!Lock);
}

void TQtWindowHost::paintEvent(QPaintEvent* E) {
  const QRegion Region = E->region() & viewport()->rect();
  // What was drawn on the backing directly is shown as it is unless it was invalidated too.
  const QRegion Paint = DrawnNow_.isEmpty() ? Region : (Region - DrawnNow_) | (Region & Invalid_);
  DrawnNow_ -= Region;
  Invalid_ -= Region;
  if (Client_ && !Paint.isEmpty()) ++PaintCount_;
  if (Client_) {
    for (const QRect& Q : Paint) {
      const TRect R = Bounds(Q.x(), Q.y(), Q.width(), Q.height());
      TRegion Clip;
      Clip.Rects.push_back(R);
      const int32_t Saved = Backing_->SaveDC();
      const TScopeGuard Restore([&] { Backing_->RestoreDC(Saved); });
      Backing_->SelectClipRgn(&Clip);
      RunGuarded([&] { Client_->HostPaint(*Backing_, R); });
    }
  }
  const QImage Image(Backing_->SurfaceBits(), Backing_->SurfaceWidth(), Backing_->SurfaceHeight(),
                     Backing_->SurfaceStride(), QImage::Format_RGB32);
  QPainter P(viewport());
  // Each rectangle is copied under a clip of its own: under the clip of a region of several
  // rectangles Qt blends the picture span by span in its thread pool, and the key waits for the
  // pool's threads (on a busy machine longer than the copy takes).
  for (const QRect& Q : Region) {
    P.setClipRect(Q);
    P.drawImage(Q.topLeft(), Image, Q);
  }
  P.setClipping(false);
  if (CaretOnScreen()) {
    P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    P.fillRect(Caret_, Qt::white);
  }
  // The guide line lies over the picture: it never enters the backing, so moving it only
  // repaints the two columns it left and entered.
  if (GuideX_ >= 0) {
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    P.setPen(QPen(Qt::black, 1, GuideDotted_ ? Qt::DotLine : Qt::SolidLine));
    P.drawLine(GuideX_, 0, GuideX_, viewport()->height());
  }
}

QImage TQtWindowHost::Picture() const {
  if (!Invalid_.isEmpty()) viewport()->repaint(Invalid_);
  return QImage(Backing_->SurfaceBits(), Backing_->SurfaceWidth(), Backing_->SurfaceHeight(), Backing_->SurfaceStride(),
                QImage::Format_RGB32)
      .copy();
}

void TQtWindowHost::SetGuideLine(int32_t X, bool Dotted) {
  if (X == GuideX_ && Dotted == GuideDotted_) return;
  RemoveGuideLine();
  GuideX_ = X;
  GuideDotted_ = Dotted;
  viewport()->update(QRect(X, 0, 1, viewport()->height()));
}

void TQtWindowHost::RemoveGuideLine() {
  if (GuideX_ < 0) return;
  viewport()->update(QRect(GuideX_, 0, 1, viewport()->height()));
  GuideX_ = -1;
}

void TQtWindowHost::ScrollWindow(int32_t Dx, int32_t Dy, const TRect* Clip) {
  const TRect Client = Bounds(0, 0, ClientWidth(), ClientHeight());
  TRect C = Client;
  if (Clip && !IntersectRect(C, *Clip, Client)) return;
  if (Dx == 0 && Dy == 0) return;
  Backing_->ScrollSurface(Dx, Dy, C);
  const QRect Area = ToQRect(C);
  // What waited to be painted, or was drawn outside painting, moves with the picture inside
  // the area.
  const auto MoveInside = [&](QRegion& R) {
    const QRegion Moved = (R & Area).translated(Dx, Dy) & Area;
    R = (R - Area) | Moved;
  };
  MoveInside(Invalid_);
  MoveInside(DrawnNow_);
  // The moved pixels are the picture: shown as they are, not painted again, also when Qt does
  // not move its own copy and asks for the whole area.
  const QRegion Kept = QRegion(Area.translated(Dx, Dy) & Area) - Invalid_;
  viewport()->scroll(Dx, Dy, Area);
  DrawnNow_ |= Kept;
  if (!Invalid_.isEmpty()) viewport()->update(Invalid_ & Area);
  // The caret and the guide line are drawn over the picture where they are, not moved with it.
  if (CaretOnScreen() && Caret_.intersects(Area)) {
    viewport()->update(Caret_);
    viewport()->update(Caret_.translated(Dx, Dy));
  }
  if (GuideX_ >= 0) {
    const QRect Column(GuideX_, 0, 1, viewport()->height());
    viewport()->update(Column & Area);
    viewport()->update(Column.translated(Dx, 0) & Area);
  }
  for (const TRect& Strip : UncoveredByScroll(C, Dx, Dy)) InvalidateRect(Strip);
}

void TQtWindowHost::resizeEvent(QResizeEvent* E) {
  QAbstractScrollArea::resizeEvent(E);
  MakeBacking();
  Invalid_ = QRegion(viewport()->rect());
  viewport()->update();
  NotifyResized();
}

void TQtWindowHost::NotifyResized() {
  if (!Client_) return;
  // A bar appearing or going while the control sets its bars resizes the client area; the
  // control hears of it once it has finished.
  if (ApplyingBars_) {
    if (!ResizePending_) {
      ResizePending_ = true;
      QApplication::postEvent(this, new TResizedQtEvent);
    }
    return;
  }
  RunGuarded([&] { Client_->HostResized(); });
}

// Scroll bars.

void TQtWindowHost::ApplyBar(TScrollBarKind Bar) {
  const TBar& B = Bars_[Bar];
  QScrollBar* S = ScrollBar(Bar);
  const TScrollInfo& I = B.Info;
  const int32_t Last = ClampScrollPos(I, INT32_MAX);
  const bool Needed = ScrollBarNeeded(I);
  ApplyingBars_ = true;
  {
    const QSignalBlocker Blocker(S);
    S->setRange(I.Min, Last);
    S->setPageStep(std::max(I.Page, 1));
    S->setSingleStep(1);
    S->setValue(I.Pos);
    if (B.InAction) S->setSliderPosition(I.Pos);
    S->setEnabled(Needed);
  }
  const Qt::ScrollBarPolicy Policy =
      B.Shown && (Needed || I.DisableNoScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (Bar == sbVertical && verticalScrollBarPolicy() != Policy) setVerticalScrollBarPolicy(Policy);
  if (Bar == sbHorizontal && horizontalScrollBarPolicy() != Policy) setHorizontalScrollBarPolicy(Policy);
  ApplyingBars_ = false;
}

int32_t TQtWindowHost::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) {
  TBar& B = Bars_[Bar];
  B.Info = Info;
  B.Info.Pos = ClampScrollPos(Info, Info.Pos);
  ApplyBar(Bar);
  return B.Info.Pos;
}

int32_t TQtWindowHost::SetScrollPos(TScrollBarKind Bar, int32_t Pos) {
  TBar& B = Bars_[Bar];
  B.Info.Pos = ClampScrollPos(B.Info, Pos);
  QScrollBar* S = ScrollBar(Bar);
  const QSignalBlocker Blocker(S);
  S->setValue(B.Info.Pos);
  if (B.InAction) S->setSliderPosition(B.Info.Pos);
  return B.Info.Pos;
}

void TQtWindowHost::ShowScrollBar(TScrollBarKind Bar, bool Show) {
  Bars_[Bar].Shown = Show;
  ApplyBar(Bar);
}

void TQtWindowHost::BarAction(TScrollBarKind Bar, int Action) {
  if (!Client_) return;
  QScrollBar* S = ScrollBar(Bar);
  TScrollCode Code;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
      Code = scLineDown;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      Code = scLineUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Code = scPageDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      Code = scPageUp;
      break;
    case QAbstractSlider::SliderToMinimum:
      Code = scTop;
      break;
    case QAbstractSlider::SliderToMaximum:
      Code = scBottom;
      break;
    case QAbstractSlider::SliderMove:
      Code = scThumbTrack;
      break;
    case -1:
      Code = scThumbPosition;
      break;  // the thumb was let go
    default:
      return;
  }
  const int32_t Pos = S->sliderPosition();
  // Whatever Qt computed, the slider ends where the control puts it.
  const int32_t Before = Bars_[Bar].Info.Pos;
  Bars_[Bar].InAction = true;
  S->setSliderPosition(Before);
  Client_->HostScroll(Bar, Code, Pos);
  Bars_[Bar].InAction = false;
  if (Code == scThumbPosition) Client_->HostScroll(Bar, scEndScroll, Pos);
}

void TQtWindowHost::SetScrollBarOnLeft(bool Value) {
  // The vertical bar follows the layout direction; the client area is painted by the control.
  setLayoutDirection(Value ? Qt::RightToLeft : Qt::LeftToRight);
  viewport()->setLayoutDirection(Qt::LeftToRight);
}

TSize TQtWindowHost::ScrollArrowSize() const {
  const int Extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return {Extent, Extent};
}

void TQtWindowHost::SetBorder(bool Value) {
  setFrameShape(Value ? QFrame::StyledPanel : QFrame::NoFrame);
  setFrameShadow(QFrame::Sunken);
}

// Caret.

int TQtWindowHost::CaretBlinkInterval() {
  const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
  return Flash > 0 ? std::max(Flash / 2, 1) : 0;
}

void TQtWindowHost::RestartBlink() {
  CaretBlinkOn_ = true;
  const int Interval = CaretBlinkInterval();
  if (CaretCreated_ && CaretVisible_ && HasFocus_ && Interval > 0)
    BlinkTimer_.start(Interval, this);
  else
    BlinkTimer_.stop();
  viewport()->update(Caret_);
}

void TQtWindowHost::CreateCaret(int32_t Width, int32_t Height) {
  if (CaretOnScreen()) viewport()->update(Caret_);
  CaretCreated_ = true;
  CaretVisible_ = false;
  Caret_ = QRect(Caret_.topLeft(), QSize(Width, Height));
  RestartBlink();
}

void TQtWindowHost::SetCaretPos(int32_t X, int32_t Y) {
  viewport()->update(Caret_);
  Caret_.moveTo(X, Y);
  // The input method's window follows the caret.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  // A caret that moves (typing, arrow keys) is shown at once.
  RestartBlink();
}

void TQtWindowHost::ShowCaret(bool Show) {
  if (!CaretCreated_ || Show == CaretVisible_) return;
  CaretVisible_ = Show;
  RestartBlink();
}

void TQtWindowHost::DestroyCaret() {
  if (CaretOnScreen()) viewport()->update(Caret_);
  CaretCreated_ = false;
  CaretVisible_ = false;
  BlinkTimer_.stop();
}

// Timers, cursor, capture, focus.

void TQtWindowHost::SetTimer(int Id, int Interval) {
  KillTimer(Id);
  Timers_[Id] = startTimer(std::max(Interval, 1));
}

void TQtWindowHost::KillTimer(int Id) {
  auto It = Timers_.find(Id);
  if (It == Timers_.end()) return;
  killTimer(It->second);
  Timers_.erase(It);
}

void TQtWindowHost::timerEvent(QTimerEvent* E) {
  RunGuarded([&] {
    if (E->timerId() == BlinkTimer_.timerId()) {
      CaretBlinkOn_ = !CaretBlinkOn_;
      viewport()->update(Caret_);
      return;
    }
    for (const auto& [Id, QtId] : Timers_)
      if (QtId == E->timerId()) {
        if (Client_) Client_->HostTimer(Id);
        return;
      }
    QAbstractScrollArea::timerEvent(E);
  });
}

void TQtWindowHost::SetCursor(THostCursor Cursor) {
  if (Cursor == 102 || Cursor == 103)
    viewport()->setCursor(ZoomCursor(Cursor == 102));
  else if (Cursor == 104 || Cursor == 105)
    viewport()->setCursor(SelectCursor(Cursor == 105));
  else
    viewport()->setCursor(ShapeOf(Cursor));
}
void TQtWindowHost::SetCapture() { viewport()->grabMouse(); }
void TQtWindowHost::ReleaseCapture() {
  if (HasCapture()) viewport()->releaseMouse();
}
bool TQtWindowHost::HasCapture() const { return QWidget::mouseGrabber() == viewport(); }
void TQtWindowHost::SetFocus() { setFocus(Qt::OtherFocusReason); }
bool TQtWindowHost::Focused() const { return hasFocus(); }

TPoint TQtWindowHost::GetCursorPos() const {
  const QPoint P = EventPos_ ? *EventPos_ : viewport()->mapFromGlobal(QCursor::pos());
  return {P.x(), P.y()};
}

TPoint TQtWindowHost::ClientToScreen(TPoint P) const {
  const QPoint G = viewport()->mapToGlobal(QPoint(P.X, P.Y));
  return {G.x(), G.y()};
}

TShiftState TQtWindowHost::GetShiftState() const {
  // The state as of the event being handled, not the keyboard's at this instant: a key typed
  // ahead (Ctrl+Tab in a cell) is judged with the modifiers it was pressed with.
  return ShiftOf(QApplication::keyboardModifiers(), QApplication::mouseButtons());
}

std::optional<int> TQtWindowHost::GetWheelScrollLines() const { return QApplication::wheelScrollLines(); }

std::unique_ptr<TWindowHost> TQtWindowHost::CreateChildArea(TWindowClient& Client, const TRect& Bounds) {
  auto Area = std::make_unique<TQtWindowHost>(viewport());
  Area->hide();
  Area->SetAreaBounds(Bounds);
  Area->Attach(&Client);
  return Area;
}

void TQtWindowHost::SetAreaVisible(bool Visible) {
  if (!Visible) HandFocusToParentHost();
  setVisible(Visible);
}

void TQtWindowHost::SetAreaBounds(const TRect& Bounds) {
  setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
}

uint32_t TQtWindowHost::GetDoubleClickTime() const {
  return static_cast<uint32_t>(QApplication::doubleClickInterval());
}

void TQtWindowHost::PostDeferredEvent(std::unique_ptr<TDeferredEvent> Event) {
  if (!Event || !Client_) return;
  ++PendingRecords_;
  QApplication::postEvent(this, new TDeferredQtEvent(std::move(Event)));
}

void TQtWindowHost::DeliverAfterPostedRecords(const QEvent& E) {
  // Posted events are handled in the order they were posted, whatever their receiver; the
  // application outlives a window that a record closes.
  std::shared_ptr<QEvent> Copy(E.clone());
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [Copy] {
        if (QWidget* Target = QApplication::focusWidget()) QCoreApplication::sendEvent(Target, Copy.get());
      },
      Qt::QueuedConnection);
}

TClipboardHost& TQtWindowHost::Clipboard() { return *Clipboard_; }

uint32_t TQtWindowHost::DoDragDrop(const TDataObject& Data, uint32_t AllowedEffects) {
  // A drag goes on while the button that started it is held. When it was let go before the
  // drag could start (a quick click inside the selection), the drag ends where it began, and
  // does not wait for the next click to drop there.
  if (QGuiApplication::mouseButtons() == Qt::NoButton) return DROPEFFECT_NONE;
  auto* Drag = new QDrag(this);                  // Qt owns the drag object
  Drag->setMimeData(new TQtDragMimeData(Data));  // the drag owns its data
  Qt::DropActions Allowed;
  if (AllowedEffects & DROPEFFECT_COPY) Allowed |= Qt::CopyAction;
  if (AllowedEffects & DROPEFFECT_MOVE) Allowed |= Qt::MoveAction;
  if (AllowedEffects & DROPEFFECT_LINK) Allowed |= Qt::LinkAction;
  if (!RunDrag) return EffectsOf(Drag->exec(Allowed));
  const TScopeGuard Done([Drag] { Drag->deleteLater(); });
  return EffectsOf(RunDrag(*Drag, Allowed));
}

// Events.

bool TQtWindowHost::event(QEvent* E) {
  if (E->type() == TDeferredQtEvent::Kind()) {
    auto* D = static_cast<TDeferredQtEvent*>(E);
    PendingRecords_ = std::max(PendingRecords_ - 1, 0);
    RunGuarded([&] {
      if (Client_) Client_->HostDeferredEvent(std::move(D->Record));
    });
    return true;
  }
  if (E->type() == TResizedQtEvent::Kind()) {
    ResizePending_ = false;
    RunGuarded([&] {
      if (Client_) Client_->HostResized();
    });
    return true;
  }
  if ((E->type() == QEvent::KeyPress || E->type() == QEvent::InputMethod) && PendingRecords_ > 0) {
    DeliverAfterPostedRecords(*E);
    E->accept();
    return true;
  }
  // Tab reaches the control; it moves the focus itself.
  if (E->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(E);
    bool WantsTab = false;
    if ((K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) && Client_)
      RunGuarded([&] { WantsTab = Client_->HostWantsTab(ShiftOf(K->modifiers(), QApplication::mouseButtons())); });
    if (WantsTab) {
      keyPressEvent(K);
      return true;
    }
  }
  return QAbstractScrollArea::event(E);
}

bool TQtWindowHost::viewportEvent(QEvent* E) {
  if (E->type() == QEvent::Leave && Client_) RunGuarded([&] { Client_->HostMouseLeave(); });
  return QAbstractScrollArea::viewportEvent(E);
}

void TQtWindowHost::keyPressEvent(QKeyEvent* E) {
  if (!Client_) return;
  TShiftState Shift = ShiftOf(E->modifiers(), QApplication::mouseButtons());
  if (E->key() == Qt::Key_Backtab) Shift |= ssShift;
  // A key whose step failed is still taken: it must not reach the window behind.
  RunGuarded(
      [&] { DeliverKeyPress(*Client_, VirtualKeyOf(E->key(), E->modifiers()), Shift, E->text().toStdU16String()); });
  E->accept();
}

void TQtWindowHost::inputMethodEvent(QInputMethodEvent* E) {
  RunGuarded([&] {
    if (!Client_) return;
    // The composition goes first: the committed text takes its place.
    const std::u16string Commit = E->commitString().toStdU16String();
    int Cursor = static_cast<int>(E->preeditString().size());
    for (const QInputMethodEvent::Attribute& A : E->attributes())
      if (A.type == QInputMethodEvent::Cursor) Cursor = A.start;
    if (!Commit.empty()) {
      Client_->HostPreeditText(u"", 0);
      if (const std::u16string T = TextOfKey(Commit); !T.empty()) Client_->HostCommitText(T);
    }
    if (Client_) Client_->HostPreeditText(E->preeditString().toStdU16String(), Cursor);
  });
  E->accept();
}

QVariant TQtWindowHost::inputMethodQuery(Qt::InputMethodQuery Query) const {
  switch (Query) {
    case Qt::ImEnabled:
      return Client_ != nullptr;
    case Qt::ImCursorRectangle: {
      TRect R;
      if (!Client_ || !Client_->HostCaretRect(R)) return QRect(Caret_.translated(viewport()->pos()));
      return QRect(R.Left, R.Top, R.Width(), R.Height()).translated(viewport()->pos());
    }
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    default:
      return QAbstractScrollArea::inputMethodQuery(Query);
  }
}

void TQtWindowHost::keyReleaseEvent(QKeyEvent* E) {
  RunGuarded([&] {
    if (!Client_) return;
    uint16_t Key = VirtualKeyOf(E->key(), E->modifiers());
    if (Key) Client_->HostKeyUp(Key, ShiftOf(E->modifiers(), QApplication::mouseButtons()));
  });
}

template <class F>
void TQtWindowHost::AtEventPoint(QMouseEvent* E, F&& Fn) {
  RunGuarded([&] {
    const QPoint P = E->position().toPoint();
    const TScopeGuard Restore([this, Outer = EventPos_] { EventPos_ = Outer; });
    EventPos_ = P;
    Fn(P);
  });
}

void TQtWindowHost::mousePressEvent(QMouseEvent* E) {
  AtEventPoint(E, [&](const QPoint& P) {
    TMouseButton B;
    if (!Client_ || !ButtonOf(E->button(), B)) return;
    Client_->HostMouseDown(B, ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
  });
}

void TQtWindowHost::mouseDoubleClickEvent(QMouseEvent* E) {
  AtEventPoint(E, [&](const QPoint& P) {
    TMouseButton B;
    if (!Client_ || !ButtonOf(E->button(), B)) return;
    Client_->HostMouseDown(B, ShiftOf(E->modifiers(), E->buttons()) | ssDouble, P.x(), P.y());
    if (B == mbLeft && Client_) Client_->HostDblClick();
  });
}

void TQtWindowHost::mouseReleaseEvent(QMouseEvent* E) {
  AtEventPoint(E, [&](const QPoint& P) {
    TMouseButton B;
    if (!Client_ || !ButtonOf(E->button(), B)) return;
    Client_->HostMouseUp(B, ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
  });
}

void TQtWindowHost::mouseMoveEvent(QMouseEvent* E) {
  AtEventPoint(E, [&](const QPoint& P) {
    if (!Client_) return;
    Client_->HostMouseMove(ShiftOf(E->modifiers(), E->buttons()), P.x(), P.y());
  });
}

void TQtWindowHost::wheelEvent(QWheelEvent* E) {
  RunGuarded([&] {
    const int Delta = E->angleDelta().y();
    const QPoint P = E->position().toPoint();
    if (Client_ && Delta != 0 && Client_->HostMouseWheel(ShiftOf(E->modifiers(), E->buttons()), Delta, P.x(), P.y()))
      E->accept();
    else
      E->ignore();
  });
}

void TQtWindowHost::focusInEvent(QFocusEvent* E) {
  QAbstractScrollArea::focusInEvent(E);
  HasFocus_ = true;
  RestartBlink();
  RunGuarded([&] {
    if (Client_)
      Client_->HostFocusIn(E->reason() == Qt::TabFocusReason       ? frTab
                           : E->reason() == Qt::BacktabFocusReason ? frBacktab
                                                                   : frOther);
  });
}

void TQtWindowHost::focusOutEvent(QFocusEvent* E) {
  QAbstractScrollArea::focusOutEvent(E);
  // The caret blinks only in the focused window.
  HasFocus_ = false;
  RestartBlink();
  RunGuarded([&] {
    if (Client_) Client_->HostFocusOut();
  });
}

void TQtWindowHost::contextMenuEvent(QContextMenuEvent* E) {
  RunGuarded([&] {
    // A right click shows its menu from the mouse release; only the menu key comes here.
    if (Client_ && E->reason() == QContextMenuEvent::Keyboard) Client_->HostContextMenu(-1, -1);
  });
}

void TQtWindowHost::dragEnterEvent(QDragEnterEvent* E) {
  RunGuarded([&] {
    if (!Client_ || !E->mimeData()) return;
    uint32_t Effect = EffectsOf(E->possibleActions());
    const QPoint P = E->position().toPoint();
    Client_->HostDragEnter(FromMimeData(*E->mimeData()), ShiftOf(E->modifiers(), E->buttons()), {P.x(), P.y()}, Effect);
    if (Effect != DROPEFFECT_NONE) {
      E->setDropAction(ActionOf(Effect));
      E->accept();
    }
  });
}

void TQtWindowHost::dragMoveEvent(QDragMoveEvent* E) {
  RunGuarded([&] {
    if (!Client_) return;
    uint32_t Effect = EffectsOf(E->possibleActions());
    const QPoint P = E->position().toPoint();
    Client_->HostDragOver(ShiftOf(E->modifiers(), E->buttons()), {P.x(), P.y()}, Effect);
    if (Effect != DROPEFFECT_NONE) {
      E->setDropAction(ActionOf(Effect));
      E->accept();
    } else {
      E->ignore();
    }
  });
}

void TQtWindowHost::dragLeaveEvent(QDragLeaveEvent*) {
  RunGuarded([&] {
    if (Client_) Client_->HostDragLeave();
  });
}

void TQtWindowHost::dropEvent(QDropEvent* E) {
  RunGuarded([&] {
    if (!Client_ || !E->mimeData()) return;
    const QPoint P = E->position().toPoint();
    const uint32_t Done = Client_->HostDrop(FromMimeData(*E->mimeData()), ShiftOf(E->modifiers(), E->buttons()),
                                            {P.x(), P.y()}, EffectsOf(E->possibleActions()));
    if (Done != DROPEFFECT_NONE) {
      E->setDropAction(ActionOf(Done));
      E->accept();
    }
  });
}

void TQtWindowHost::SetHint(const std::string& Text) {
  viewport()->setToolTip(Utf8ToQString(Text));
  if (Text.empty()) QToolTip::hideText();
}

void TQtWindowHost::DrawNow(const std::function<void(TCanvas&)>& Draw) {
  DrawUnclipped(*Backing_, Draw);
  DrawnNow_ += viewport()->rect();
  viewport()->update();
}

}  // namespace quillamy
