#include "commands/qt/qt_dialog_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "commands/font_combos.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/qt/qt_language_text.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/face_names.h"
#include "platform/fonts/font_matcher.h"
#include "platform/host/window_host.h"
#include "platform/qt/qt_dialog_controls.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_host.h"

namespace quillamy {

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

QColor ToQColor(TColor C) {
  const TColorRef V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

TColor FromQColor(const QColor& C) {
  return RGB(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()), static_cast<uint8_t>(C.blue()));
}

// A control's Text as its widget shows it, and what the user typed as the record keeps it: the
// user's own text in UTF-8, any other in the command language's code page.
QString ShownText(const TRVDlgControl& C, const std::string& Text) {
  return C.Utf8Text ? Utf8ToQString(Text) : LanguageToQString(Text);
}
std::string TypedText(const TRVDlgControl& C, const QString& S) {
  return C.Utf8Text ? QStringToUtf8(S) : QStringToLanguage(S);
}

// A modal dialog gives the activation back to the window that opened it when it closes, so the
// keyboard goes on where it was. The activation moves later than the dialog's end: one dialog
// opened right after another one has the same opener.
class TActivationReturn {
 public:
  TActivationReturn() : Opener_(QApplication::activeWindow() ? QApplication::activeWindow() : LastOpener().data()) {
    LastOpener() = Opener_;
  }
  ~TActivationReturn() {
    if (Opener_) Opener_->activateWindow();
  }
  TActivationReturn(const TActivationReturn&) = delete;
  TActivationReturn& operator=(const TActivationReturn&) = delete;
  QWidget* Opener() const { return Opener_; }

 private:
  static QPointer<QWidget>& LastOpener() {
    static QPointer<QWidget> Last;
    return Last;
  }
  QPointer<QWidget> Opener_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog view

namespace {

// An owner-drawn control the user works (a character grid): the record's painter draws it, a
// press, a key, the wheel and its scroll bar go to the record's handlers, and After runs when a
// handler may have changed the dialog.
class TEngineGrid : public QWidget {
 public:
  TEngineGrid(TRVDlgControl& Control, std::function<void()> After, QWidget* Parent)
      : QWidget(Parent), Control_(Control), After_(std::move(After)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Bar_ = new QScrollBar(Qt::Vertical, this);
    Bar_->setObjectName("ScrollBar");
    Bar_->setFocusPolicy(Qt::NoFocus);
    connect(Bar_, &QScrollBar::valueChanged, this, Guarded([this](int Position) {
              if (Syncing_ || Position == Control_.ScrollPos) return;
              Control_.ScrollPos = Position;
              if (Control_.OnScroll) Control_.OnScroll();
              After_();
            }));
  }
  // The scroll bar from the record.
  void Sync() {
    Syncing_ = true;
    Bar_->setRange(0, std::max(0, Control_.ScrollMax));
    Bar_->setPageStep(std::max(1, Control_.ScrollPage));
    Bar_->setValue(Control_.ScrollPos);
    Bar_->setVisible(Control_.ScrollMax > 0);
    Syncing_ = false;
    Place();
  }
  // The painted area: the control less its scroll bar.
  TRect Client() const {
    return TRect{0, 0, width() - (Control_.ScrollMax > 0 ? Bar_->sizeHint().width() : 0), height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const TRect R = Client();
    if (R.Width() <= 0 || R.Height() <= 0) return;
    QPainter P(this);
    P.drawImage(0, 0, PaintOnEngineCanvas(R.Width(), R.Height(), [this](TCanvas& Canvas, const TRect& Area) {
                  if (Control_.OnPaint) Control_.OnPaint(Canvas, Area);
                }));
    if (hasFocus()) {
      P.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      P.drawRect(0, 0, R.Width() - 1, R.Height() - 1);
    }
  }
  void mousePressEvent(QMouseEvent* Event) override {
    setFocus(Qt::MouseFocusReason);
    if (Event->button() != Qt::LeftButton || !Control_.OnMouseDown) return;
    const QPoint At = Event->position().toPoint();
    Control_.OnMouseDown(At.x(), At.y(), Client());
    After_();
  }
  void keyPressEvent(QKeyEvent* Event) override {
    const uint16_t Key = VirtualKeyOf(Event->key(), Event->modifiers());
    if (Key && Control_.OnKeyDown && Control_.OnKeyDown(Key)) {
      After_();
      return;
    }
    QWidget::keyPressEvent(Event);
  }
  void wheelEvent(QWheelEvent* Event) override {
    // Three rows a notch, as list boxes scroll.
    const int Rows = -Event->angleDelta().y() / 40;
    if (Rows == 0 || Control_.ScrollMax <= 0) return;
    Bar_->setValue(std::clamp(Control_.ScrollPos + Rows, 0, Control_.ScrollMax));
  }
  void focusInEvent(QFocusEvent* Event) override {
    QWidget::focusInEvent(Event);
    if (Control_.OnEnter) {
      Control_.OnEnter();
      After_();
    }
    update();
  }
  void focusOutEvent(QFocusEvent* Event) override {
    QWidget::focusOutEvent(Event);
    update();
  }
  void resizeEvent(QResizeEvent*) override { Place(); }

 private:
  void Place() {
    const int W = Bar_->sizeHint().width();
    Bar_->setGeometry(width() - W, 0, W, height());
  }
  TRVDlgControl& Control_;
  std::function<void()> After_;
  QScrollBar* Bar_ = nullptr;
  bool Syncing_ = false;
};

// Owner-drawn items of lists and combo boxes, painted by the record's item painter.
class TEngineItemDelegate : public QStyledItemDelegate {
 public:
  TEngineItemDelegate(TRVDlgControl& Control, QObject* Parent) : QStyledItemDelegate(Parent), Control_(Control) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool Selected = Option.state & QStyle::State_Selected;
    const int Row = Index.row();
    const QImage Image =
        PaintOnEngineCanvas(Option.rect.width(), Option.rect.height(), [&](TCanvas& Canvas, const TRect& R) {
          if (Control_.OnDrawItem) Control_.OnDrawItem(Canvas, R, Row, Selected);
        });
    Painter->drawImage(Option.rect.topLeft(), Image);
  }

 private:
  TRVDlgControl& Control_;
};

// A drop-down list whose items the record's item painter draws: the closed box shows the chosen
// item's picture too.
class TEngineDrawnCombo : public QComboBox {
 public:
  TEngineDrawnCombo(TRVDlgControl& Control, QWidget* Parent) : QComboBox(Parent), Control_(Control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter Painter(this);
    QStyleOptionComboBox Option;
    initStyleOption(&Option);
    Option.currentText.clear();
    Option.currentIcon = QIcon();
    Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
    const QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
    const int Index = currentIndex();
    if (Index < 0 || !Control_.OnDrawItem || Field.isEmpty()) return;
    Painter.drawImage(Field.topLeft(),
                      PaintOnEngineCanvas(Field.width(), Field.height(), [&](TCanvas& Canvas, const TRect& R) {
                        Control_.OnDrawItem(Canvas, R, Index, false);
                      }));
  }

 private:
  TRVDlgControl& Control_;
};

// Enter in a combo box's typed text: chooses the item of that text (the dialog's default
// button does not take it).
class TEnterFilter : public QObject {
 public:
  TEnterFilter(std::function<void()> OnEnter, QObject* Parent) : QObject(Parent), OnEnter_(std::move(OnEnter)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      const int Key = static_cast<QKeyEvent*>(Event)->key();
      if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        RunGuarded(OnEnter_);
        return true;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> OnEnter_;
};

// A list whose entries the user drags to lists of the same dialog. The drag carries the list's
// name and its dialog's address; a drop is always a copy, so the source list never removes the
// entry by itself: the dialog's drop handler decides, and the view shows its records again.
class TDragList : public QListWidget {
 public:
  TDragList(QWidget* Parent, const void* Dialog, std::string Name, bool Drags,
            std::function<void(const std::string& Source, int Row)> OnDrop)
      : QListWidget(Parent),
        Key_(QString::number(reinterpret_cast<quintptr>(Dialog)).toUtf8() + '\n'),
        Name_(std::move(Name)),
        OnDrop_(std::move(OnDrop)) {
    setDragEnabled(Drags);
    setAcceptDrops(static_cast<bool>(OnDrop_));
    setDragDropMode(OnDrop_ ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
  }
  static constexpr const char* Mime = "application/x-quillamy-dialog-entry";

 protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(Mime)}; }
  QMimeData* mimeData(const QList<QListWidgetItem*>& Items) const override {
    (void)Items;
    auto* Data = new QMimeData;
    Data->setData(QString::fromLatin1(Mime), Key_ + QByteArray::fromStdString(Name_));
    return Data;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
  void dragEnterEvent(QDragEnterEvent* Event) override {
    if (!Source(Event->mimeData())) return Event->ignore();
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
  }
  void dragMoveEvent(QDragMoveEvent* Event) override {
    if (!Source(Event->mimeData())) return Event->ignore();
    // The view scrolls near its edges and shows where the entry goes.
    QListWidget::dragMoveEvent(Event);
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
  }
  void dropEvent(QDropEvent* Event) override {
    const std::optional<std::string> From = Source(Event->mimeData());
    if (!From) return Event->ignore();
    const int Row = indexAt(Event->position().toPoint()).row();
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    RunGuarded([&] { OnDrop_(*From, Row); });
  }

 private:
  // The dragged list's name, when the drag comes from a list of this dialog.
  std::optional<std::string> Source(const QMimeData* Data) const {
    if (!OnDrop_ || !Data || !Data->hasFormat(QString::fromLatin1(Mime))) return std::nullopt;
    const QByteArray Bytes = Data->data(QString::fromLatin1(Mime));
    if (!Bytes.startsWith(Key_)) return std::nullopt;
    return Bytes.mid(Key_.size()).toStdString();
  }
  QByteArray Key_;
  std::string Name_;
  std::function<void(const std::string& Source, int Row)> OnDrop_;
};

// The picture of a list entry: painted by the record ("#N") or the desktop's themed icon.
QIcon ItemIcon(const TRVDlgControl& C, const std::string& Icon) {
  if (Icon.empty()) return {};
  if (Icon[0] != '#') return QIcon::fromTheme(Utf8ToQString(Icon));
  if (!C.OnDrawItemIcon) return {};
  const int N = TryParseNumber<int>(std::string_view(Icon).substr(1)).value_or(0);
  return QIcon(QPixmap::fromImage(
      PaintOnEngineCanvas(16, 16, [&](TCanvas& Canvas, const TRect& R) { C.OnDrawItemIcon(Canvas, R, N); })));
}

// A left double click on a control whose widget has no signal for it.
class TDblClickFilter : public QObject {
 public:
  TDblClickFilter(std::function<void()> OnDblClick, QObject* Parent)
      : QObject(Parent), OnDblClick_(std::move(OnDblClick)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
      RunGuarded(OnDblClick_);
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> OnDblClick_;
};

bool IsEditableCombo(const TRVDlgControl& C) {
  return (C.Kind == ckFontNameCombo || C.Kind == ckFontSizeCombo) && !C.DropDownList;
}

// A font box taller than two lines keeps its list open under the typing box.
bool IsSimpleCombo(const TRVDlgControl& C) { return IsEditableCombo(C) && C.Bounds.Height() > 50; }

// A control's items as shown (the user's own texts in UTF-8, others in the language's code page).
std::vector<QString> Texts(const TRVDlgControl& C) {
  std::vector<QString> Result;
  for (const std::string& S : C.Items) Result.push_back(ShownText(C, S));
  return Result;
}

QString FormTitle(const TfrmRVBase& Form) {
  return Form.CaptionUtf8 ? Utf8ToQString(Form.Caption) : LanguageToQString(Form.Caption);
}

// A label has no key of its own: "&" marks nothing there, "&&" stands for "&".
QString WithoutMnemonic(const QString& S) {
  QString R;
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] == QLatin1Char('&') && I + 1 < S.size())
      ++I;
    else if (S[I] == QLatin1Char('&'))
      continue;
    R += S[I];
  }
  return R;
}

Qt::CheckState CheckStateOf(const TRVDlgControl& C) {
  if (C.State == cbGrayed) return Qt::PartiallyChecked;
  return C.State == cbChecked || C.Checked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Control kinds

// What the view does with one kind of control: makes its widget and connects the widget's
// signals to the record, shows the record in the widget, and reads the user's answer back.
class TQtDialogView::TControlKind {
 public:
  TControlKind() = default;
  TControlKind(const TControlKind&) = delete;
  TControlKind& operator=(const TControlKind&) = delete;
  virtual ~TControlKind() = default;
  virtual QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const = 0;
  virtual void Refresh(TQtDialogView& View, TRVDlgControl& C, QWidget* W) const = 0;
  // A control the user cannot change keeps its record.
  virtual void ReadBack(TQtDialogView&, TRVDlgControl&, QWidget*) const {}
  // Lists and radio groups report double clicks on their items themselves.
  virtual bool ReportsItemDblClicks() const { return false; }
  // A tab sheet is a page of its page control, which places it.
  virtual bool PlacedByParent() const { return false; }

 protected:
  static TfrmRVBase& Form(TQtDialogView& View) { return View.Form_; }
  static bool Refreshing(const TQtDialogView& View) { return View.Refreshing_; }
  static void Changed(TQtDialogView& View, TRVDlgControl& C, bool Click) { View.UserChanged(C, Click); }
  static void DblClicked(TQtDialogView& View, TRVDlgControl& C) { View.DblClicked(C); }
  static void RunHandler(TQtDialogView& View, const std::function<void()>& Handler) { View.RunHandler(Handler); }
  static void RunHandlerThatMayEnd(TQtDialogView& View, const std::function<void()>& Handler) {
    View.RunHandlerThatMayEnd(Handler);
  }
};

namespace {

using TControlKind = TQtDialogView::TControlKind;

// A picture the record's item painter draws for a button (pressed or checked, or not).
QIcon PaintedIcon(const TRVDlgControl& C, bool State) {
  const QImage Picture =
      PaintOnEngineCanvas(16, 16, [&](TCanvas& Canvas, const TRect& R) { C.OnDrawItem(Canvas, R, 0, State); });
  return QIcon(QPixmap::fromImage(Picture));
}

// The entries of a list or a combo box from its record's, made again only when they changed.
template <typename TBox, typename TTextAt>
void SetEntries(TBox& Box, const std::vector<QString>& Items, TTextAt TextAt) {
  bool Same = Box.count() == static_cast<int>(Items.size());
  for (int I = 0; Same && I < Box.count(); ++I) Same = TextAt(I) == Items[static_cast<size_t>(I)];
  if (Same) return;
  Box.clear();
  for (const QString& S : Items) Box.addItem(S);
}

// A panel or a tab sheet: its grid's scroll bar, and its place when it lets clicks through.
void ShowPanel(const TRVDlgControl& C, QWidget* W) {
  if (auto* Grid = dynamic_cast<TEngineGrid*>(W)) Grid->Sync();
  if (C.HitTransparent) {
    W->setGeometry(ToQRect(C.Bounds));
    W->raise();
  }
}

// A control the record paints: a grid the user works when the record handles the mouse, the
// keys or the scroll bar, a canvas when it only paints, else the kind's own widget.
class TDrawnKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    if (C.OnPaint && (C.OnMouseDown || C.OnKeyDown || C.OnScroll))
      return new TEngineGrid(
          C, [&View] { View.Refresh(); }, Parent);
    if (C.OnPaint) return MakeCanvas(C, Parent);
    return MakeUnpainted(C, Parent);
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override { ShowPanel(C, W); }

 protected:
  static QWidget* MakeCanvas(TRVDlgControl& C, QWidget* Parent) {
    auto* V = new TQtCanvasView(Parent);
    V->Paint = [&C](TCanvas& Canvas, const TRect& R) {
      if (C.OnPaint) C.OnPaint(Canvas, R);
    };
    return V;
  }
  virtual QWidget* MakeUnpainted(TRVDlgControl& C, QWidget* Parent) const = 0;
};

class TLabelKind : public TDrawnKind {
 public:
  void Refresh(TQtDialogView& View, TRVDlgControl& C, QWidget* W) const override {
    auto* L = qobject_cast<QLabel*>(W);
    if (!L) return;
    // A carriage return in a label's text breaks the line, as a label of the system does.
    L->setText(WithoutMnemonic(LanguageToQString(C.Caption))
                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                   .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // A right-to-left dialog's model has mirrored its labels' alignment already (unless the
    // system aligns them itself): Qt must not mirror it a second time.
    const bool Mirrored = Form(View).BiDiMode == bdRightToLeft && !TfrmRVBase::SystemLocaleIsMiddleEast();
    L->setAlignment((C.Alignment == taRightJustify ? Qt::AlignRight
                     : C.Alignment == taCenter     ? Qt::AlignHCenter
                                                   : Qt::AlignLeft) |
                    Qt::AlignVCenter | (Mirrored ? Qt::AlignAbsolute : Qt::Alignment()));
  }

 protected:
  QWidget* MakeUnpainted(TRVDlgControl&, QWidget* Parent) const override { return new QLabel(Parent); }
};

class TPanelKind : public TDrawnKind {
 protected:
  QWidget* MakeUnpainted(TRVDlgControl&, QWidget* Parent) const override {
    auto* Panel = new QFrame(Parent);
    Panel->setFrameShape(QFrame::StyledPanel);
    return Panel;
  }
};

// A document view is a canvas also before its record has a painter.
class TDocumentViewKind : public TDrawnKind {
 protected:
  QWidget* MakeUnpainted(TRVDlgControl& C, QWidget* Parent) const override { return MakeCanvas(C, Parent); }
};

class TButtonKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* B = new QPushButton(Parent);
    B->setDefault(C.Default);
    QObject::connect(B, &QPushButton::clicked, &View,
                     Guarded([&View, &C] { RunHandlerThatMayEnd(View, [&View, &C] { Form(View).ClickButton(C); }); }));
    return B;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* B = static_cast<QAbstractButton*>(W);
    B->setText(LanguageToQString(C.Caption));
    if (B->isCheckable()) B->setChecked(C.Down);
  }
};

// A flat button (of the colour popup): a toggle when it has a group, its picture painted by
// the record.
class TSpeedButtonKind : public TButtonKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* B = new QToolButton(Parent);
    B->setAutoRaise(true);
    B->setCheckable(C.GroupIndex != 0);
    QObject::connect(B, &QToolButton::clicked, &View,
                     Guarded([&View, &C] { RunHandler(View, [&View, &C] { Form(View).ClickButton(C); }); }));
    return B;
  }
  void Refresh(TQtDialogView& View, TRVDlgControl& C, QWidget* W) const override {
    TButtonKind::Refresh(View, C, W);
    if (C.OnDrawItem) static_cast<QAbstractButton*>(W)->setIcon(PaintedIcon(C, C.Down));
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    // A toggle keeps the state the click gave it.
    auto* B = static_cast<QToolButton*>(W);
    if (B->isCheckable()) C.Down = B->isChecked();
  }
};

// A widget of ours that tells of the user's changes through its OnUserChange (a click, or a
// change that is no click).
template <typename TWidget, bool Click>
class TReportingKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* W = new TWidget(Parent);
    W->OnUserChange = [&View, &C] { Changed(View, C, Click); };
    return W;
  }
};

class TCheckBoxKind : public TReportingKind<TQtCheckBox, true> {
 public:
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* B = static_cast<TQtCheckBox*>(W);
    B->setText(LanguageToQString(C.Caption));
    B->SetAllowGrayed(C.AllowGrayed);
    B->SetState(CheckStateOf(C));
  }
  void ReadBack(TQtDialogView& View, TRVDlgControl& C, QWidget* W) const override {
    const Qt::CheckState S = static_cast<QCheckBox*>(W)->checkState();
    Form(View).CtlSetCheckState(C, S == Qt::PartiallyChecked ? cbGrayed : S == Qt::Checked ? cbChecked : cbUnchecked);
  }
};

class TRadioButtonKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* B = new QRadioButton(Parent);
    QObject::connect(B, &QRadioButton::clicked, &View, Guarded([&View, &C] { Changed(View, C, true); }));
    return B;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* B = static_cast<QRadioButton*>(W);
    B->setText(LanguageToQString(C.Caption));
    if (C.OnDrawItem) B->setIcon(PaintedIcon(C, C.Checked));
    // A checked radio button of a group refuses to uncheck itself.
    B->setAutoExclusive(false);
    B->setChecked(C.Checked);
    B->setAutoExclusive(true);
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    C.Checked = static_cast<QRadioButton*>(W)->isChecked();
  }
};

class TGroupBoxKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView&, TRVDlgControl&, QWidget* Parent) const override { return new QGroupBox(Parent); }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    static_cast<QGroupBox*>(W)->setTitle(LanguageToQString(C.Caption));
  }
};

class TRadioGroupKind : public TControlKind {
 public:
  explicit TRadioGroupKind(TQtRadioItemStyle Style) : Style_(Style) {}
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* G = new TQtRadioGroup(Style_, Parent);
    if (C.OnDrawItem) G->DrawItem = C.OnDrawItem;
    // The items now, so that Tab reaches them where the group stands.
    G->SetItems(Texts(C), C.Columns);
    G->OnUserChange = [&View, &C] { Changed(View, C, true); };
    if (C.OnDblClick) G->OnDblClickItem = [&View, &C] { DblClicked(View, C); };
    return G;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* G = static_cast<TQtRadioGroup*>(W);
    G->setTitle(LanguageToQString(C.Caption));
    G->SetItems(Texts(C), C.Columns);
    G->SetItemIndex(C.ItemIndex);
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    C.ItemIndex = static_cast<TQtRadioGroup*>(W)->ItemIndex();
  }
  bool ReportsItemDblClicks() const override { return true; }

 private:
  TQtRadioItemStyle Style_;
};

// Combo boxes, the font boxes among them. A font box taller than two lines is a simple combo
// (its list open under the typing box).
class TComboKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    // Font boxes the dialog left empty offer what the font layer has.
    if (C.Items.empty() && C.Kind == ckFontNameCombo) FillFontNameCombo(C);
    if (C.Items.empty() && C.Kind == ckFontSizeCombo) FillFontSizeCombo(C);
    if (IsSimpleCombo(C)) {
      auto* S = new TQtSimpleCombo(Parent);
      S->OnUserChange = [&View, &C](bool Click) { Changed(View, C, Click); };
      return S;
    }
    const bool Editable = IsEditableCombo(C) || C.Editable;
    auto* B = C.OnDrawItem && !Editable ? new TEngineDrawnCombo(C, Parent) : new QComboBox(Parent);
    B->setEditable(Editable);
    if (C.DropDownRows > 0) B->setMaxVisibleItems(C.DropDownRows);
    if (B->isEditable()) B->setInsertPolicy(QComboBox::NoInsert);
    if (C.OnDrawItem) B->setItemDelegate(new TEngineItemDelegate(C, B));
    QObject::connect(B, &QComboBox::activated, &View, Guarded([&View, &C] { Changed(View, C, true); }));
    if (B->isEditable())
      QObject::connect(B->lineEdit(), &QLineEdit::textEdited, &View, Guarded([&View, &C] { Changed(View, C, false); }));
    if (C.Editable)
      B->lineEdit()->installEventFilter(new TEnterFilter(
          [&View, &C, B] {
            const int I = B->findText(B->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (I < 0) return;
            B->setCurrentIndex(I);
            Changed(View, C, true);
          },
          B));
    return B;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    if (IsSimpleCombo(C)) {
      auto* S = static_cast<TQtSimpleCombo*>(W);
      S->SetItems(Texts(C));
      S->SetCurrentIndex(C.ItemIndex);
      const bool ItemText = C.ItemIndex >= 0 && C.Text.empty();
      S->SetText(ShownText(C, ItemText ? C.Items[static_cast<size_t>(C.ItemIndex)] : C.Text));
      return;
    }
    auto* B = static_cast<QComboBox*>(W);
    SetEntries(*B, Texts(C), [B](int I) { return B->itemText(I); });
    B->setCurrentIndex(C.ItemIndex);
    // Owner-drawn items may depend on other controls (a colour): drawn again.
    if (C.OnDrawItem) {
      B->update();
      B->view()->viewport()->update();
    }
    if (B->isEditable() && (C.ItemIndex < 0 || !C.Text.empty()) && B->currentText() != ShownText(C, C.Text))
      B->setEditText(ShownText(C, C.Text));
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    if (IsSimpleCombo(C)) {
      const auto* S = static_cast<TQtSimpleCombo*>(W);
      const QList<QListWidgetItem*> Found = S->List()->findItems(S->Text(), Qt::MatchFixedString);
      C.ItemIndex = Found.isEmpty() ? -1 : S->List()->row(Found.front());
      C.Text = C.ItemIndex >= 0 ? C.Items[static_cast<size_t>(C.ItemIndex)] : TypedText(C, S->Text());
      return;
    }
    auto* B = static_cast<QComboBox*>(W);
    // A typed name that is no item chooses none.
    // Font names match without regard to case; a plain combo's items are names of their own.
    const Qt::MatchFlags Match = C.Editable ? Qt::MatchFixedString | Qt::MatchCaseSensitive : Qt::MatchFixedString;
    C.ItemIndex = B->isEditable() ? B->findText(B->currentText(), Match) : B->currentIndex();
    C.Text = C.ItemIndex >= 0 ? C.Items[static_cast<size_t>(C.ItemIndex)] : TypedText(C, B->currentText());
  }
};

class TListBoxKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    QListWidget* L = nullptr;
    if (C.DragItems || C.OnItemDrop) {
      std::function<void(const std::string&, int)> Drop;
      if (C.OnItemDrop)
        Drop = [&View, &C](const std::string& Source, int Row) {
          RunHandler(View, [&C, &Source, Row] { C.OnItemDrop(Source, Row); });
        };
      L = new TDragList(Parent, &Form(View), C.Name, C.DragItems, std::move(Drop));
    } else {
      L = new QListWidget(Parent);
    }
    L->setIconSize(QSize(16, 16));
    if (C.OnDrawItem) L->setItemDelegate(new TEngineItemDelegate(C, L));
    QObject::connect(L, &QListWidget::currentRowChanged, &View, Guarded([&View, &C] {
                       if (!Refreshing(View)) Changed(View, C, true);
                     }));
    QObject::connect(L, &QListWidget::itemChanged, &View, Guarded([&View, &C, L](QListWidgetItem* Item) {
                       const int Row = L->row(Item);
                       if (Refreshing(View) || Row < 0 || Row >= static_cast<int>(C.ItemChecked.size())) return;
                       C.ItemChecked[static_cast<size_t>(Row)] = Item->checkState() == Qt::Checked;
                       if (C.OnItemCheck) C.OnItemCheck(Row);
                       View.Refresh();
                     }));
    if (C.OnDblClick)
      QObject::connect(L, &QListWidget::itemDoubleClicked, &View, Guarded([&View, &C] { DblClicked(View, C); }));
    return L;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* L = static_cast<QListWidget*>(W);
    SetEntries(*L, Texts(C), [L](int I) { return L->item(I)->text(); });
    // Pictures are made again only when an entry's picture changed.
    constexpr int IconRole = Qt::UserRole + 1;
    for (int I = 0; I < L->count(); ++I) {
      const std::string Icon = I < static_cast<int>(C.ItemIcons.size()) ? C.ItemIcons[static_cast<size_t>(I)] : "";
      QListWidgetItem* Item = L->item(I);
      if (QStringToUtf8(Item->data(IconRole).toString()) == Icon && Item->data(IconRole).isValid()) continue;
      Item->setData(IconRole, Utf8ToQString(Icon));
      Item->setIcon(ItemIcon(C, Icon));
    }
    for (int I = 0; I < L->count() && I < static_cast<int>(C.ItemChecked.size()); ++I) {
      L->item(I)->setFlags(L->item(I)->flags() | Qt::ItemIsUserCheckable);
      L->item(I)->setCheckState(C.ItemChecked[static_cast<size_t>(I)] ? Qt::Checked : Qt::Unchecked);
    }
    L->setCurrentRow(C.ItemIndex);
    if (C.ItemToShow >= 0 && C.ItemToShow < L->count()) L->scrollToItem(L->item(C.ItemToShow));
    C.ItemToShow = -1;
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    C.ItemIndex = static_cast<QListWidget*>(W)->currentRow();
  }
  bool ReportsItemDblClicks() const override { return true; }
};

class TEditKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* E = new QLineEdit(Parent);
    if (C.PasswordChar) E->setEchoMode(QLineEdit::Password);
    QObject::connect(E, &QLineEdit::textEdited, &View, Guarded([&View, &C] { Changed(View, C, false); }));
    return E;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* E = static_cast<QLineEdit*>(W);
    if (const QString Shown = ShownText(C, C.Text); E->text() != Shown) E->setText(Shown);
    E->setMaxLength(C.MaxLength > 0 ? C.MaxLength : 32767);
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    C.Text = TypedText(C, static_cast<QLineEdit*>(W)->text());
  }
};

class TSpinEditKind : public TReportingKind<TQtSpinEdit, false> {
 public:
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* S = static_cast<TQtSpinEdit*>(W);
    S->SetRange(C.MinValue, C.MaxValue);
    S->SetMaxLength(C.MaxLength);
    S->SetDecimals(C.Decimals);
    // What the user typed stays until the program sets another value.
    if (C.Decimals > 0) {
      if (QStringToLanguage(S->Text()) != C.Text) S->SetText(C.Indeterminate ? QString() : LanguageToQString(C.Text));
    } else if (S->Indeterminate() != C.Indeterminate || (!C.Indeterminate && S->Value() != C.Value)) {
      S->SetValue(C.Value, C.Indeterminate);
    }
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* S = static_cast<TQtSpinEdit*>(W);
    C.Text = QStringToLanguage(S->Text());
    C.Indeterminate = S->Indeterminate();
    if (!C.Indeterminate) C.Value = S->Value();
  }
};

class TPageControlKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView& View, TRVDlgControl& C, QWidget* Parent) const override {
    auto* Tabs = new QTabWidget(Parent);
    QObject::connect(Tabs, &QTabWidget::currentChanged, &View, Guarded([&View, &C] {
                       if (!Refreshing(View)) Changed(View, C, false);
                     }));
    return Tabs;
  }
  void Refresh(TQtDialogView& View, TRVDlgControl& C, QWidget* W) const override {
    auto* Tabs = static_cast<QTabWidget*>(W);
    const TfrmRVBase& F = Form(View);
    for (int I = 0; I < Tabs->count(); ++I) {
      for (int J = 0; J < F.ControlCount(); ++J) {
        const TRVDlgControl& Page = F.Controls(J);
        if (Page.Parent == &C && View.WidgetOf(Page) == Tabs->widget(I)) {
          Tabs->setTabText(I, LanguageToQString(Page.Caption));
          // Hiding a tab hides its page too, also when the tab was hidden already: only a
          // change is passed on, or a notebook without tabs would lose its shown page.
          if (Tabs->isTabVisible(I) != Page.TabVisible) Tabs->setTabVisible(I, Page.TabVisible);
        }
      }
    }
    if (C.ItemIndex >= 0) Tabs->setCurrentIndex(C.ItemIndex);
    // The page shown, whether its tab shows or not.
    if (QWidget* Page = Tabs->currentWidget(); Page && Page->isHidden()) Page->show();
  }
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    C.ItemIndex = static_cast<QTabWidget*>(W)->currentIndex();
  }
};

class TTabSheetKind : public TControlKind {
 public:
  QWidget* Make(TQtDialogView&, TRVDlgControl& C, QWidget* Parent) const override {
    auto* Page = new QWidget;
    if (auto* Tabs = qobject_cast<QTabWidget*>(Parent)) {
      const QSignalBlocker Block(Tabs);
      Tabs->addTab(Page, LanguageToQString(C.Caption));
    } else {
      Page->setParent(Parent);
    }
    Page->setObjectName(Utf8ToQString(C.Name));
    return Page;
  }
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override { ShowPanel(C, W); }
  bool PlacedByParent() const override { return true; }
};

// A colour box or grid: its colour, none while it is indeterminate.
template <typename TWidget>
class TColorKind : public TReportingKind<TWidget, false> {
 public:
  void ReadBack(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    const auto& Colors = *static_cast<TWidget*>(W);
    C.Indeterminate = Colors.Indeterminate();
    if (!C.Indeterminate) C.Color = Colors.Color();
  }
};

class TColorComboKind : public TColorKind<TQtColorCombo> {
 public:
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* B = static_cast<TQtColorCombo*>(W);
    B->ColorDialog = C.ColorDialog;
    B->SetCaptions(C.AutoCaption, C.TransparentCaption);
    B->SetColors(C.Color, C.AutoColor, C.Indeterminate);
  }
};

class TColorGridKind : public TColorKind<TQtColorGrid> {
 public:
  void Refresh(TQtDialogView&, TRVDlgControl& C, QWidget* W) const override {
    auto* G = static_cast<TQtColorGrid*>(W);
    G->SetTransparentCaption(C.TransparentCaption);
    G->SetColor(C.Color, C.Indeterminate);
    G->SetFlat(C.Flat);
  }
};

// The view's handling of a kind of control; null for a kind it has no widget for.
const TControlKind* ControlKindOf(TRVControlKind Kind) {
  static const TLabelKind Label;
  static const TPanelKind Panel;
  static const TDocumentViewKind DocumentView;
  static const TButtonKind Button;
  static const TSpeedButtonKind SpeedButton;
  static const TCheckBoxKind CheckBox;
  static const TRadioButtonKind RadioButton;
  static const TGroupBoxKind GroupBox;
  static const TRadioGroupKind RadioGroup(risPlain), OfficeRadioGroup(risFlat), ImageRadioGroup(risPicture);
  static const TComboKind Combo;
  static const TListBoxKind ListBox;
  static const TEditKind Edit;
  static const TSpinEditKind SpinEdit;
  static const TPageControlKind PageControl;
  static const TTabSheetKind TabSheet;
  static const TColorComboKind ColorCombo;
  static const TColorGridKind ColorGrid;
  static const std::array<const TControlKind*, ckDocumentView + 1> Table = [] {
    std::array<const TControlKind*, ckDocumentView + 1> T{};
    T[ckLabel] = &Label;
    T[ckButton] = &Button;
    T[ckSpeedButton] = &SpeedButton;
    T[ckCheckBox] = &CheckBox;
    T[ckRadioButton] = &RadioButton;
    T[ckOfficeRadioButton] = &RadioButton;
    T[ckGroupBox] = &GroupBox;
    T[ckRadioGroup] = &RadioGroup;
    T[ckOfficeRadioGroup] = &OfficeRadioGroup;
    T[ckImageRadioGroup] = &ImageRadioGroup;
    T[ckComboBox] = &Combo;
    T[ckListBox] = &ListBox;
    T[ckEdit] = &Edit;
    T[ckSpinEdit] = &SpinEdit;
    T[ckPageControl] = &PageControl;
    T[ckTabSheet] = &TabSheet;
    T[ckPanel] = &Panel;
    T[ckColorCombo] = &ColorCombo;
    T[ckColorGrid] = &ColorGrid;
    T[ckFontNameCombo] = &Combo;
    T[ckFontSizeCombo] = &Combo;
    T[ckScriptCombo] = &Combo;
    T[ckDocumentView] = &DocumentView;
    return T;
  }();
  return Kind < Table.size() ? Table[Kind] : nullptr;
}

}  // namespace

TQtDialogView::TQtDialogView(TfrmRVBase& Form, QWidget* Parent) : QDialog(Parent), Form_(Form) {
  setWindowTitle(FormTitle(Form));
  if (Form.BiDiMode == bdRightToLeft) setLayoutDirection(Qt::RightToLeft);
  if (Form.FontInstalled) {
    QFont F = font();
    F.setFamily(Utf8ToQString(Form.FontName));
    setFont(F);
  } else if (const std::u16string StandIn = TFontMatcher::StandInFor(Utf8ToUtf16(Form.FontName));
             !StandIn.empty() && TFontMatcher::IsTrueTypeFont(StandIn)) {
    // The dialogs are laid out in pixels for their design face at 8 points; its installed
    // stand-in, which measures as it does, keeps their texts inside their boxes where the
    // desktop's wider face would cut them.
    QFont F = font();
    F.setFamily(QString::fromStdU16String(StandIn));
    F.setPointSize(8);
    setFont(F);
  }
  setFixedSize(Form.ClientWidth, Form.ClientHeight);
  // Tab follows the order in which the widgets are made: the model's tab order.
  for (TRVDlgControl* C : Form.TabOrderList()) {
    QWidget* Parent = C->Parent ? WidgetOf(*C->Parent) : this;
    if (!Parent) Parent = this;
    if (QWidget* W = Build(*C, Parent)) Widgets_[C] = W;
  }
  // Overlapping controls stack in component order, the later one on top.
  for (int I = 0; I < Form.ControlCount(); ++I) {
    const TRVDlgControl& C = Form.Controls(I);
    QWidget* W = WidgetOf(C);
    if (!W) continue;
    if (C.Kind != ckTabSheet) W->raise();
    if (C.TabOrder < 0) W->setFocusPolicy(Qt::NoFocus);
  }
  Refresh();
  FitTexts();
  if (Form.Sizeable) {
    BaseSize_ = size();
    setMinimumSize(BaseSize_);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (int I = 0; I < Form.ControlCount(); ++I) {
      TRVDlgControl& C = Form.Controls(I);
      QWidget* W = WidgetOf(C);
      if (W && !C.Parent && C.Anchors != (akLeft | akTop)) Anchored_.emplace_back(&C, W->geometry());
    }
  }
  if (Form.OnKeyDown) qApp->installEventFilter(this);
  if (QWidget* First = Form.ActiveControl.empty() ? nullptr : WidgetOf(Form.ActiveControl)) First->setFocus();
}

bool TQtDialogView::eventFilter(QObject* Watched, QEvent* Event) {
  // Only the keys of this dialog's own controls: a window it opened has its own keys.
  if (Event->type() == QEvent::KeyPress && Form_.OnKeyDown && Watched->isWidgetType() &&
      static_cast<QWidget*>(Watched)->window() == this) {
    const auto* Press = static_cast<QKeyEvent*>(Event);
    const uint16_t Key = VirtualKeyOf(Press->key(), Press->modifiers());
    bool Used = false;
    if (Key)
      RunGuarded([&] {
        ReadBack();
        Used = Form_.OnKeyDown(Key, Press->modifiers() & Qt::ControlModifier);
        if (Used) Refresh();
      });
    if (Used) return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TQtDialogView::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  if (!Form_.Sizeable || BaseSize_.isEmpty()) return;
  const int DX = width() - BaseSize_.width(), DY = height() - BaseSize_.height();
  for (const auto& [C, Base] : Anchored_) {
    QRect R = Base;
    if (C->Anchors & akRight) {
      if (C->Anchors & akLeft)
        R.setWidth(Base.width() + DX);
      else
        R.moveLeft(Base.left() + DX);
    }
    if (C->Anchors & akBottom) {
      if (C->Anchors & akTop)
        R.setHeight(Base.height() + DY);
      else
        R.moveTop(Base.top() + DY);
    }
    C->Bounds = TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
    if (QWidget* W = WidgetOf(*C)) W->setGeometry(R);
  }
  RunGuarded([this] {
    if (Form_.OnResize) Form_.OnResize();
    Refresh();
  });
}

int OneLineTextNeed(const QWidget& W) {
  const QFontMetrics Metrics = W.fontMetrics();
  if (auto* L = qobject_cast<const QLabel*>(&W)) {
    if (L->text().isEmpty() || L->wordWrap()) return 0;
    return Metrics.horizontalAdvance(L->text()) + (L->width() - L->contentsRect().width());
  }
  if (auto* B = qobject_cast<const QCheckBox*>(&W)) return B->text().isEmpty() ? 0 : B->sizeHint().width();
  if (auto* R = qobject_cast<const QRadioButton*>(&W)) return R->text().isEmpty() ? 0 : R->sizeHint().width();
  if (auto* P = qobject_cast<const QPushButton*>(&W)) {
    if (P->text().isEmpty()) return 0;
    // The text and the style's margins and frame around it.
    const QStyle& Style = *P->style();
    return Metrics.horizontalAdvance(WithoutMnemonic(P->text())) +
           Style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, P) +
           2 * Style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, P);
  }
  if (auto* G = qobject_cast<const QGroupBox*>(&W); G && !G->title().isEmpty())
    return Metrics.horizontalAdvance(WithoutMnemonic(G->title())) + 2 * Metrics.averageCharWidth();
  // An item of a radio group drawn as a button: its text, and its picture beside it.
  if (auto* B = qobject_cast<const QToolButton*>(&W); B && dynamic_cast<const TQtRadioGroup*>(W.parentWidget())) {
    if (B->toolButtonStyle() == Qt::ToolButtonIconOnly || B->text().isEmpty()) return 0;
    const int Text = Metrics.horizontalAdvance(WithoutMnemonic(B->text())) + 6;
    return B->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? Text + B->iconSize().width() + 4 : Text;
  }
  return 0;
}

void TQtDialogView::FitTexts() {
  constexpr double MostWidening = 1.5;
  double Factor = 1;
  for (const auto& [C, W] : Widgets_) {
    // A label tall enough for two lines is a paragraph: it wraps instead.
    if (auto* L = qobject_cast<QLabel*>(W);
        L && !L->text().isEmpty() && L->height() >= 2 * W->fontMetrics().lineSpacing())
      L->setWordWrap(true);
    const int Have = W->width();
    const int Need = OneLineTextNeed(*W);
    if (Have > 0 && Need > Have + OneLineTextSlack) Factor = std::max(Factor, static_cast<double>(Need) / Have);
    // A radio group's items share its width: each needs its own cell.
    if (auto* G = dynamic_cast<TQtRadioGroup*>(W)) {
      // The items are placed when the group is resized, which a window not yet shown is not.
      QResizeEvent Placed(G->size(), G->size());
      QCoreApplication::sendEvent(G, &Placed);
      for (int I = 0; QAbstractButton* Item = G->Item(I); ++I) {
        const int ItemHave = Item->width(), ItemNeed = OneLineTextNeed(*Item);
        if (ItemHave > 0 && ItemNeed > ItemHave + OneLineTextSlack)
          Factor = std::max(Factor, static_cast<double>(ItemNeed) / ItemHave);
      }
    }
  }
  if (Factor <= 1) return;
  Factor = std::min(Factor, MostWidening);
  const auto X = [Factor](int V) { return static_cast<int>(std::lround(V * Factor)); };
  for (const auto& [C, W] : Widgets_) {
    if (C->Kind == ckTabSheet) continue;  // placed by its page control
    const QRect R = ToQRect(C->Bounds);
    // Pictures keep their size: a speed button or a box without a caption only moves.
    const bool Fixed = C->Kind == ckSpeedButton || (C->Kind == ckCheckBox && C->Caption.empty());
    const int Left = X(R.left());
    W->setGeometry(Left, R.top(), Fixed ? R.width() : X(R.left() + R.width()) - Left, R.height());
  }
  setFixedSize(X(Form_.ClientWidth), Form_.ClientHeight);
}

QWidget* TQtDialogView::WidgetOf(const TRVDlgControl& Control) const {
  const auto It = Widgets_.find(&Control);
  return It == Widgets_.end() ? nullptr : It->second;
}

QWidget* TQtDialogView::WidgetOf(const std::string& Name) const {
  const TRVDlgControl* C = Form_.FindControl(Name);
  return C ? WidgetOf(*C) : nullptr;
}

QWidget* TQtDialogView::Build(TRVDlgControl& C, QWidget* Parent) {
  const TControlKind* Kind = ControlKindOf(C.Kind);
  QWidget* W = Kind ? Kind->Make(*this, C, Parent) : nullptr;
  if (!W || Kind->PlacedByParent()) return W;
  if (C.OnDblClick && !Kind->ReportsItemDblClicks())
    W->installEventFilter(new TDblClickFilter([this, &C] { DblClicked(C); }, W));
  if (C.OnExit)
    connect(qApp, &QApplication::focusChanged, W, Guarded([this, &C, W](QWidget* Old, QWidget* Now) {
              const auto Inside = [W](QWidget* X) { return X && (X == W || W->isAncestorOf(X)); };
              if (!Inside(Old) || !Now || Inside(Now)) return;
              RunHandler([&C] { C.OnExit(); });
            }));
  if (C.HitTransparent) W->setAttribute(Qt::WA_TransparentForMouseEvents);
  W->setObjectName(Utf8ToQString(C.Name));
  W->setGeometry(ToQRect(C.Bounds));
  return W;
}

void TQtDialogView::reject() {
  if (Form_.OnCloseQuery) {
    // A close question that fails lets the dialog close: the user is never held in it.
    bool MayClose = true;
    RunGuarded([&] { RunHandler([&] { MayClose = Form_.OnCloseQuery(); }); });
    if (!MayClose) return;
  }
  QDialog::reject();
}

void TQtDialogView::RunHandler(const std::function<void()>& Handler) {
  ReadBack();
  Handler();
  Refresh();
}

void TQtDialogView::RunHandlerThatMayEnd(const std::function<void()>& Handler) {
  ReadBack();
  Handler();
  if (Form_.ModalResult != mrNone) {
    done(Form_.ModalResult);
    return;
  }
  Refresh();
}

void TQtDialogView::UserChanged(TRVDlgControl& C, bool Click) {
  if (Refreshing_) return;
  // Radio buttons and groups change their neighbours too: read every widget back.
  ReadBack();
  if (Click && C.OnClick) C.OnClick();
  if (C.OnChange) C.OnChange();
  Refresh();
}

void TQtDialogView::DblClicked(TRVDlgControl& C) {
  if (Refreshing_ || !C.OnDblClick) return;
  RunHandlerThatMayEnd([this, &C] {
    Form_.ModalResult = mrNone;
    C.OnDblClick();
  });
}

void TQtDialogView::ReadBack() {
  for (auto& [Control, W] : Widgets_)
    if (const TControlKind* Kind = ControlKindOf(Control->Kind))
      Kind->ReadBack(*this, const_cast<TRVDlgControl&>(*Control), W);
}

void TQtDialogView::Refresh() {
  Refreshing_ = true;
  setWindowTitle(FormTitle(Form_));
  for (int I = 0; I < Form_.ControlCount(); ++I) {
    TRVDlgControl& C = Form_.Controls(I);
    if (QWidget* W = WidgetOf(C)) RefreshOne(C, W);
  }
  Refreshing_ = false;
}

void TQtDialogView::RefreshOne(TRVDlgControl& C, QWidget* W) {
  const QSignalBlocker Block(W);
  if (!C.FontName.empty() || C.FontSize > 0) {
    QFont F = font();
    if (!C.FontName.empty()) F.setFamily(Utf8ToQString(C.FontName));
    if (C.FontSize > 0) F.setPointSize(C.FontSize);
    if (W->font() != F) W->setFont(F);
  }
  if (const TControlKind* Kind = ControlKindOf(C.Kind)) Kind->Refresh(*this, C, W);
  W->update();
  if (C.Kind != ckTabSheet) {
    W->setEnabled(C.Enabled);
    W->setVisible(C.Visible);
  }
  W->setToolTip(C.Hint.empty() ? QString() : LanguageToQString(C.Hint));
}

int TQtDialogRunner::ShowModal(TfrmRVBase& Form) {
  Form.ModalResult = mrNone;
  const TActivationReturn Activation;
  TQtDialogView View(Form);
  const int Result = View.exec();
  return Result == QDialog::Rejected && Form.ModalResult == mrNone ? mrCancel : Form.ModalResult;
}

bool TQtDialogRunner::ExecuteColorDialog(TColor& Color) {
  const QColor C = QColorDialog::getColor(ToQColor(Color));
  if (!C.isValid()) return false;
  Color = FromQColor(C);
  return true;
}

TModalResult TQtDialogRunner::MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                                         TMsgDlgButtons Buttons) {
  const TActivationReturn Activation;
  QMessageBox Box(Type == mtError         ? QMessageBox::Critical
                  : Type == mtWarning     ? QMessageBox::Warning
                  : Type == mtInformation ? QMessageBox::Information
                                          : QMessageBox::Question,
                  QString::fromStdU16String(Caption), QString::fromStdU16String(Text),
                  Buttons == mbOK      ? QMessageBox::Ok
                  : Buttons == mbYesNo ? QMessageBox::Yes | QMessageBox::No
                                       : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  Activation.Opener());
  if (LanguageIsRightToLeft()) Box.setLayoutDirection(Qt::RightToLeft);
  // A short message would give a box narrower than its title, which the window manager then
  // cuts ("Sear... plete"): the box is as wide as the title in a bold title-bar font, with room
  // for the title bar's icon and buttons.
  if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout())) {
    QFont TitleFont = QApplication::font("QMdiSubWindowTitleBar");
    TitleFont.setBold(true);
    const QFontMetrics Metrics(TitleFont);
    const int Wide = Metrics.horizontalAdvance(Box.windowTitle()) + 6 * Metrics.height();
    Grid->addItem(new QSpacerItem(Wide, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), Grid->rowCount(), 0, 1,
                  Grid->columnCount());
  }
  switch (Box.exec()) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    default:
      return Buttons == mbOK ? mrOk : Buttons == mbYesNo ? mrNo : mrCancel;
  }
}

QString ToQtFilter(const std::u16string& Filter) {
  // "description|pattern|..." to Qt's "description (pattern pattern);;...". Most descriptions
  // already end with their patterns ("Bitmaps (*.bmp)", "HTML files (*.html,*.htm)"): those
  // are written the way Qt reads them, not added a second time.
  const auto Words = [](const QString& List) {
    return List.split(QRegularExpression(QStringLiteral("[;, ]")), Qt::SkipEmptyParts);
  };
  QStringList Parts = QString::fromStdU16String(Filter).split(QLatin1Char('|'));
  QStringList Lines;
  for (int I = 0; I + 1 < Parts.size(); I += 2) {
    const QStringList Patterns = Words(Parts[I + 1]);
    QString Description = Parts[I];
    const qsizetype Open = Description.lastIndexOf(QLatin1Char('('));
    if (Description.endsWith(QLatin1Char(')')) && Open >= 0 &&
        Words(Description.mid(Open + 1, Description.size() - Open - 2)) == Patterns)
      Description = Description.left(Open).trimmed();
    Lines << Description + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return Lines.join(QStringLiteral(";;"));
}

bool TQtDialogRunner::ExecuteFileDialog(TRVFileDialog& Dialog) {
  QFileDialog Box(QApplication::activeWindow(), QString::fromStdU16String(Dialog.Title));
  Box.setAcceptMode(Dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Box.setFileMode(Dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!Dialog.OverwritePrompt) Box.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList Filters = ToQtFilter(Dialog.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (!Filters.isEmpty()) {
    Box.setNameFilters(Filters);
    if (Dialog.FilterIndex >= 1 && Dialog.FilterIndex <= Filters.size())
      Box.selectNameFilter(Filters[Dialog.FilterIndex - 1]);
  }
  // A name typed without an extension gets the chosen type's: the default one only where the
  // type has none of its own (an open dialog keeps the default).
  const auto Suffix = [&Dialog, &Filters](const QString& Chosen) {
    const std::string Own = Dialog.Save ? FilterLineExtension(Dialog.Filter, Filters.indexOf(Chosen) + 1) : "";
    return Utf8ToQString(Own.empty() ? Dialog.DefaultExt : Own);
  };
  Box.setDefaultSuffix(Suffix(Box.selectedNameFilter()));
  QObject::connect(&Box, &QFileDialog::filterSelected, &Box,
                   Guarded([&Box, Suffix](const QString& Chosen) { Box.setDefaultSuffix(Suffix(Chosen)); }));
  if (!Dialog.InitialDir.empty()) {
    // A folder that is not there yet (the documents folder of a new user, made by the first
    // save) opens the nearest folder above it, not the program's working folder.
    std::error_code Ec;
    std::filesystem::path Dir(Dialog.InitialDir);
    while (!std::filesystem::is_directory(Dir, Ec) && Dir.has_relative_path() && Dir.parent_path() != Dir)
      Dir = Dir.parent_path();
    Box.setDirectory(Utf8ToQString(Dir.string()));
  }
  if (!Dialog.FileName.empty()) Box.selectFile(Utf8ToQString(Dialog.FileName));
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return false;
  Dialog.FileName = QStringToUtf8(Box.selectedFiles().front());
  const int Index = Filters.indexOf(Box.selectedNameFilter());
  if (Index >= 0) Dialog.FilterIndex = Index + 1;
  return true;
}

std::optional<std::u16string> TQtDialogRunner::InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                                         const std::u16string& Value) {
  bool Ok = false;
  const QString Text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdU16String(Caption),
                                             QString::fromStdU16String(Prompt), QLineEdit::Normal,
                                             QString::fromStdU16String(Value), &Ok);
  if (!Ok) return std::nullopt;
  return Text.toStdU16String();
}

// ---------------------------------------------------------------------------------------------
// Colour popup

TQtColorPopup::TQtColorPopup(std::unique_ptr<TfrmColor> Model) : QWidget(nullptr, Qt::Popup), Model_(std::move(Model)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Model_->ClientWidth, Model_->ClientHeight);
  for (int I = 0; I < Model_->ControlCount(); ++I) {
    TRVDlgControl& C = Model_->Controls(I);
    auto* B = new QToolButton(this);
    B->setGeometry(ToQRect(C.Bounds));
    B->setAutoRaise(true);
    B->setCheckable(C.GroupIndex != 0);
    B->setChecked(C.Down);
    B->setFocusPolicy(Qt::NoFocus);
    if (!C.Hint.empty()) B->setToolTip(LanguageToQString(C.Hint));
    if (C.Bounds.Width() == 18) {
      QPixmap Swatch(14, 14);
      Swatch.fill(Qt::transparent);
      QPainter P(&Swatch);
      P.fillRect(2, 2, 10, 10, ToQColor(C.Color));
      P.setPen(palette().color(QPalette::Dark));
      P.drawRect(1, 1, 11, 11);
      B->setIcon(QIcon(Swatch));
    } else {
      B->setText(LanguageToQString(C.Caption).replace(QStringLiteral("&"), QString()));
      B->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    connect(B, &QToolButton::clicked, this, Guarded([this, &C] {
              if (&C == Model_->MoreButton)
                ClickMoreColors(C);
              else
                Model_->ClickButton(C);
            }));
    Buttons_[I] = B;
  }
  Model_->OnClosed = [this](TfrmColor&) { close(); };
}

TQtColorPopup::~TQtColorPopup() {
  // A popup that goes without a choice still tells its caller, once.
  Model_->OnClosed = nullptr;
  Model_->Close();
}

void TQtColorPopup::ClickMoreColors(TRVDlgControl& Button) {
  // The colour dialog takes the keyboard and the window system takes the popup away under it:
  // that is not losing activation. After a Cancel the popup is back where it was, nothing
  // chosen; a colour chosen there closes it.
  const QPoint At = pos();
  const TRestoreOnExit<bool> InDialog(InColorDialog_, true);
  Model_->ClickButton(Button);
  if (!Model_->Closed() && !isVisible()) ShowAt(At);
}

void TQtColorPopup::ShowAt(QPoint TopLeft) {
  move(TopLeft);
  show();
  setFocus();
}

void TQtColorPopup::PopupUnder(QWidget& Control) {
  const QPoint G = Control.mapToGlobal(QPoint(0, 0));
  const QRect Screen = Control.screen() ? Control.screen()->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = Model_->PopupAtRectPosition(TRect{G.x(), G.y(), G.x() + Control.width(), G.y() + Control.height()},
                                               Screen.width(), Screen.height());
  ShowAt(QPoint(P.X, P.Y));
}

void TQtColorPopup::PopupAtCursor() {
  const QPoint C = QCursor::pos();
  const QRect Screen = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = Model_->PopupAtCursorPosition(TPoint{C.x(), C.y()}, Screen.width(), Screen.height());
  ShowAt(QPoint(P.X, P.Y));
}

void TQtColorPopup::keyPressEvent(QKeyEvent* Event) {
  uint16_t Key = 0;
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Key = VK_RETURN;
      break;
    case Qt::Key_Escape:
      Key = VK_ESCAPE;
      break;
    case Qt::Key_Left:
      Key = VK_LEFT;
      break;
    case Qt::Key_Right:
      Key = VK_RIGHT;
      break;
    case Qt::Key_Up:
      Key = VK_UP;
      break;
    case Qt::Key_Down:
      Key = VK_DOWN;
      break;
    default:
      QWidget::keyPressEvent(Event);
      return;
  }
  RunGuarded([&] { Model_->FormKeyDown(Key); });
  for (const auto& [I, B] : Buttons_)
    if (auto* Button = qobject_cast<QToolButton*>(B)) Button->setChecked(Model_->Controls(I).Down);
}

void TQtColorPopup::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (!Event->spontaneous() && !InColorDialog_) Model_->FormShow();
}

void TQtColorPopup::hideEvent(QHideEvent* Event) {
  // A click elsewhere hides a popup window: that is losing activation.
  QWidget::hideEvent(Event);
  if (!Model_->Closed() && !InColorDialog_) {
    Model_->OnClosed = nullptr;
    RunGuarded([&] { Model_->FormDeactivate(); });
    close();
  }
}

void TQtColorPopup::closeEvent(QCloseEvent* Event) {
  // The popups that a dialog coming up closes: this one stays, to be shown again after it.
  if (InColorDialog_ && !Model_->Closed()) {
    Event->ignore();
    hide();
    return;
  }
  QWidget::closeEvent(Event);
}

void TQtColorPopup::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (Model_->ThemedFrame()) {
    P.setPen(palette().color(QPalette::Dark));
    P.drawRect(rect().adjusted(0, 0, -1, -1));
  } else {
    P.setPen(palette().color(QPalette::Light));
    P.drawLine(0, 0, width() - 1, 0);
    P.drawLine(0, 0, 0, height() - 1);
    P.setPen(palette().color(QPalette::Dark));
    P.drawLine(width() - 1, 0, width() - 1, height() - 1);
    P.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
}

}  // namespace quillamy
