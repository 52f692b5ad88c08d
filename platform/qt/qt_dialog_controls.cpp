/*
 * Implements dialog controls on Qt widgets that report a user's change through a callback and stay
 * silent about the program's own. User changes are told apart by signals such as textEdited and
 * clicked, which setText and setChecked do not send, and by the Setting_ flag where a list signal
 * fires for both. The connected slots run through Guarded, so an exception in a callback does not
 * unwind into Qt. Pictures come from PaintOnEngineCanvas: the radio group turns them into icons,
 * the canvas view draws them directly. A radio group needs DrawItem first, then SetItems, then
 * SetItemIndex.
 */
#include "platform/qt/qt_dialog_controls.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/graphics/raster_canvas.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

// Sizes below 1 are raised to 1, so a widget squeezed to nothing still gets a 1 x 1 image. An
// empty Paint returns the canvas as it was created.
QImage PaintOnEngineCanvas(int Width, int Height, const std::function<void(TCanvas&, const TRect&)>& Paint) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  TRasterCanvas Canvas(Width, Height);
  // An exception from the painter is reported and stops here; the image then holds whatever was
  // drawn before it.
  if (Paint) RunGuarded([&] { Paint(Canvas, TRect{0, 0, Width, Height}); });
  // The surface may go with the canvas: copy the pixels out.
  return QImage(Canvas.SurfaceBits(), Canvas.SurfaceWidth(), Canvas.SurfaceHeight(), Canvas.SurfaceStride(),
                QImage::Format_RGB32)
      .copy();
}

// ---------------------------------------------------------------------------------------------
// Spin edit

TQtSpinEdit::TQtSpinEdit(QWidget* Parent) : QAbstractSpinBox(Parent) {
  // A half-typed number stays as typed; the dialog reads it when it needs it.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  // textEdited fires for typing but not for setText, which keeps SetText and SetValue silent.
  connect(lineEdit(), &QLineEdit::textEdited, this, Guarded([this] {
            if (OnUserChange) OnUserChange();
          }));
}

// The shown text is left as it is; the new range takes effect when Value() or stepBy() next
// clamps. A maximum below the minimum is raised to it, so (10, 5) becomes 10..10 and std::clamp
// gets ordered bounds.
void TQtSpinEdit::SetRange(int32_t Min, int32_t Max) {
  Min_ = Min;
  Max_ = std::max(Min, Max);
}

// Zero or a negative length means no limit of our own: 32767 is QLineEdit's default.
void TQtSpinEdit::SetMaxLength(int Length) { lineEdit()->setMaxLength(Length > 0 ? Length : 32767); }

void TQtSpinEdit::SetDecimals(int Decimals) { Decimals_ = std::max(0, Decimals); }

// Writing the same text again would move the cursor to the end and drop the selection and undo
// history, so equal text is skipped here and in SetValue.
void TQtSpinEdit::SetText(const QString& Text) {
  if (lineEdit()->text() != Text) lineEdit()->setText(Text);
}

void TQtSpinEdit::SetValue(int32_t Value, bool Indeterminate) {
  const QString Text = Indeterminate ? QString() : QString::number(Value);
  if (lineEdit()->text() != Text) lineEdit()->setText(Text);
}

bool TQtSpinEdit::Indeterminate() const { return lineEdit()->text().trimmed().isEmpty(); }

QString TQtSpinEdit::Text() const { return lineEdit()->text(); }

// Clamping is done in the wide type before narrowing: 3000000000 with a maximum of 100 gives 100
// instead of wrapping. The text itself is not corrected.
int32_t TQtSpinEdit::Value() const {
  bool Ok = false;
  if (Decimals_ > 0) {
    const double D = lineEdit()->text().trimmed().toDouble(&Ok);
    if (!Ok) return Min_;
    // The fraction is cut off, so "10.5" gives 10; a caller that needs the decimals reads Text().
    return static_cast<int32_t>(std::clamp<double>(D, Min_, Max_));
  }
  const qlonglong V = lineEdit()->text().trimmed().toLongLong(&Ok);
  if (!Ok) return Min_;
  return static_cast<int32_t>(std::clamp<qlonglong>(V, Min_, Max_));
}

// Called by Qt for arrows, keys and the wheel. Since setText sends no textEdited, each branch
// calls OnUserChange itself.
void TQtSpinEdit::stepBy(int Steps) {
  if (Decimals_ > 0) {
    bool Ok = false;
    double From = lineEdit()->text().trimmed().toDouble(&Ok);
    if (!Ok) From = Min_;
    // Rounding to tenths keeps binary error from piling up over many steps: 10.5 and one step up
    // give 10.6. Text that is no number starts from the minimum, so the first step up lands a
    // tenth above it.
    const double V = std::clamp(std::round((From + Steps * 0.1) * 10) / 10, double(Min_), double(Max_));
    lineEdit()->setText(QString::number(V, 'f', Decimals_));
    if (OnUserChange) OnUserChange();
    return;
  }
  // An undetermined box starts stepping from its minimum.
  const int64_t From = Indeterminate() ? Min_ - (Steps > 0 ? 1 : 0) : Value();
  // With a minimum of 5, an empty box starts from 4 on a step up and shows 5; on a step down it
  // starts from 5 and is clamped back to 5. The sum is 64-bit, so a large step cannot overflow
  // before the clamp.
  const auto V = static_cast<int32_t>(std::clamp<int64_t>(From + Steps, Min_, Max_));
  lineEdit()->setText(QString::number(V));
  if (OnUserChange) OnUserChange();
}

QAbstractSpinBox::StepEnabled TQtSpinEdit::stepEnabled() const {
  if (!isEnabled() || isReadOnly()) return StepNone;
  // An empty box has no value to compare with the limits, so both arrows stay on and either one
  // can fill it.
  if (Indeterminate()) return StepUpEnabled | StepDownEnabled;
  StepEnabled E = StepNone;
  if (Value() < Max_) E |= StepUpEnabled;
  if (Value() > Min_) E |= StepDownEnabled;
  return E;
}

// Judges the form of the text, not its range, because a number may pass through values outside the
// range while it is typed; Value() does the clamping. Invalid makes Qt refuse the keystroke.
QValidator::State TQtSpinEdit::validate(QString& Input, int&) const {
  // Empty (undetermined), a minus sign when negatives are allowed, or digits.
  const QString T = Input.trimmed();
  if (T.isEmpty()) return QValidator::Acceptable;
  int I = 0;
  if (T[0] == QLatin1Char('-')) {
    if (Min_ >= 0) return QValidator::Invalid;
    I = 1;
    // A lone minus is the start of a negative number, so it is let through as unfinished.
    if (T.size() == 1) return QValidator::Intermediate;
  }
  // Decimal boxes take one point and their digits after it.
  int Point = -1;
  for (; I < T.size(); ++I) {
    if (T[I].isDigit()) continue;
    if (Decimals_ > 0 && T[I] == QLatin1Char('.') && Point < 0) {
      Point = I;
      continue;
    }
    return QValidator::Invalid;
  }
  // With one decimal, "10.5" has its point at 2 and 4 - 2 - 1 = 1 digit after it, which passes;
  // "10.25" has 2 and is refused.
  if (Point >= 0 && T.size() - Point - 1 > Decimals_) return QValidator::Invalid;
  return QValidator::Acceptable;
}

void TQtSpinEdit::fixup(QString&) const {}

// ---------------------------------------------------------------------------------------------
// Check box

void TQtCheckBox::SetAllowGrayed(bool Value) {
  AllowGrayed_ = Value;
  // Qt reports a box as partially checked only while it is tristate, so a box that is gray now
  // keeps the flag even when graying by click is forbidden.
  setTristate(AllowGrayed_ || checkState() == Qt::PartiallyChecked);
}

void TQtCheckBox::SetState(Qt::CheckState State) {
  setTristate(AllowGrayed_ || State == Qt::PartiallyChecked);
  setCheckState(State);
}

// Qt calls this on a click. A box grayed by the program with AllowGrayed_ off goes to checked, and
// from then on alternates between unchecked and checked.
void TQtCheckBox::nextCheckState() {
  switch (checkState()) {
    case Qt::Unchecked:
      SetState(AllowGrayed_ ? Qt::PartiallyChecked : Qt::Checked);
      break;
    case Qt::PartiallyChecked:
      SetState(Qt::Checked);
      break;
    case Qt::Checked:
      SetState(Qt::Unchecked);
      break;
  }
  if (OnUserChange) OnUserChange();
}

// ---------------------------------------------------------------------------------------------
// Radio group

TQtRadioGroup::TQtRadioGroup(TQtRadioItemStyle Style, QWidget* Parent) : QGroupBox(Parent), Style_(Style) {
  if (Style == risFlat) setFlat(true);
}

// The buttons belong to the group and are deleted when SetItems rebuilds, so a returned pointer
// must not be kept across that call. An index out of range gives null.
QAbstractButton* TQtRadioGroup::Item(int Index) const {
  return Index >= 0 && Index < static_cast<int>(Buttons_.size()) ? Buttons_[static_cast<size_t>(Index)] : nullptr;
}

void TQtRadioGroup::SetItems(const std::vector<QString>& Items, int Columns) {
  Columns = std::max(Columns, 1);
  // Unchanged items keep their buttons, and with them the focus. DrawItem is not compared: a flat
  // item picks its text or icon style below, so DrawItem must be set before the items are built.
  if (Items == Texts_ && Columns == Columns_) return;
  for (QAbstractButton* B : Buttons_) delete B;
  Buttons_.clear();
  Texts_ = Items;
  Columns_ = Columns;
  for (size_t I = 0; I < Items.size(); ++I) {
    QAbstractButton* B = nullptr;
    if (Style_ == risPlain) {
      B = new QRadioButton(Items[I], this);
    } else {
      auto* T = new QToolButton(this);
      T->setText(Items[I]);
      T->setCheckable(true);
      T->setAutoRaise(Style_ == risFlat);
      // Flat items show their picture, when they have one, before the text; an item without
      // text is a cell its picture fills.
      T->setToolButtonStyle(Style_ == risPicture ? Qt::ToolButtonTextUnderIcon
                            : !DrawItem          ? Qt::ToolButtonTextOnly
                            : Items[I].isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextBesideIcon);
      B = T;
    }
    // Under Qt's automatic exclusivity the checked button cannot be unchecked, and the group could
    // not show index -1. SetItemIndex keeps the choice single instead.
    B->setAutoExclusive(false);
    const int Index = static_cast<int>(I);
    // Without exclusivity, a click on the chosen item has already unchecked it when this runs;
    // SetItemIndex checks it again.
    connect(B, &QAbstractButton::clicked, this, Guarded([this, Index] {
              SetItemIndex(Index);
              if (OnUserChange) OnUserChange();
            }));
    B->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    B->show();
    Buttons_.push_back(B);
  }
  Place();
  // Carries the choice over to the new buttons. If index 4 was chosen and three items remain, it
  // becomes -1.
  SetItemIndex(Index_);
}

// An index without a button turns into -1, so an index set before the items exist is lost. The
// pictures are redrawn because DrawItem is told which item is selected.
void TQtRadioGroup::SetItemIndex(int Index) {
  Index_ = Index >= 0 && Index < static_cast<int>(Buttons_.size()) ? Index : -1;
  for (size_t I = 0; I < Buttons_.size(); ++I) Buttons_[I]->setChecked(static_cast<int>(I) == Index_);
  RefreshPictures();
}

bool TQtRadioGroup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick && OnDblClickItem &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    const auto It = std::find(Buttons_.begin(), Buttons_.end(), Watched);
    // The first click of the pair has already made this item the current one, so a match with
    // Index_ means the double click hit the chosen item.
    if (It != Buttons_.end() && static_cast<int>(It - Buttons_.begin()) == Index_) {
      RunGuarded(OnDblClickItem);
      // Consuming the event keeps the button from treating the second press as another click.
      return true;
    }
  }
  return QGroupBox::eventFilter(Watched, Event);
}

void TQtRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  Place();
}

void TQtRadioGroup::Place() {
  // The items share the area under the caption in rows of Columns, mirrored right to left.
  if (Buttons_.empty()) return;
  // The group box's contents rectangle already leaves its title out.
  const QRect Area = contentsRect().adjusted(4, 2, -4, -4);
  // Rounds up so that a partly filled last row gets its space: 5 items in 2 columns take 3 rows.
  const int Rows = (static_cast<int>(Buttons_.size()) + Columns_ - 1) / Columns_;
  const int W = std::max(Area.width() / Columns_, 1);
  const int H = std::max(Area.height() / Rows, 1);
  for (size_t I = 0; I < Buttons_.size(); ++I) {
    const int Col = static_cast<int>(I) % Columns_;
    const int Row = static_cast<int>(I) / Columns_;
    // With an area from x = 4, 200 wide, and two columns of 100, column 0 starts at 4, or at 104
    // when mirrored. The + 1 is there because QRect::right() is the last pixel inside.
    const int X = isRightToLeft() ? Area.right() + 1 - (Col + 1) * W : Area.left() + Col * W;
    Buttons_[I]->setGeometry(X, Area.top() + Row * H, W, H);
    if (Style_ == risPicture && DrawItem) {
      // A picture cell too narrow or too low for its caption shows the picture alone and the
      // caption as its hint.
      auto* T = static_cast<QToolButton*>(Buttons_[I]);
      const QString Caption = QString(Texts_[I]).remove(QLatin1Char('&'));
      // The ampersand marks a shortcut and takes no room, so it was removed before measuring. With
      // a font height of 14 the cell must be at least 44 high.
      const bool Fits = T->fontMetrics().horizontalAdvance(Caption) <= W - 6 && H >= 16 + 2 * T->fontMetrics().height();
      T->setToolButtonStyle(Fits ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
      T->setToolTip(Fits ? QString() : Caption);
    }
  }
  // Comes last because the picture size depends on the geometry and button style set above.
  RefreshPictures();
}

// Plain items are QRadioButtons, so leaving early for them is what makes the cast to QToolButton
// valid.
void TQtRadioGroup::RefreshPictures() {
  if (Style_ == risPlain || !DrawItem) return;
  for (size_t I = 0; I < Buttons_.size(); ++I) {
    auto* T = static_cast<QToolButton*>(Buttons_[I]);
    // An icon alone fills its cell less 8 pixels; a picture above a caption also gives up the text
    // height. A cell of 80 x 60 with a font height of 14 gets min(72, 38) = 38. Nothing goes below
    // 8.
    const int Side = T->toolButtonStyle() == Qt::ToolButtonIconOnly ? std::max(std::min(T->width(), T->height()) - 8, 8)
                     : Style_ == risFlat
                         ? 16
                         : std::max(std::min(T->width() - 8, T->height() - T->fontMetrics().height() - 8), 8);
    const int Index = static_cast<int>(I);
    const bool Selected = Index == Index_;
    const QImage Picture =
        PaintOnEngineCanvas(Side, Side, [&](TCanvas& Canvas, const TRect& R) { DrawItem(Canvas, R, Index, Selected); });
    T->setIcon(QIcon(QPixmap::fromImage(Picture)));
    T->setIconSize(QSize(Side, Side));
  }
}

// ---------------------------------------------------------------------------------------------
// Simple combo box

TQtSimpleCombo::TQtSimpleCombo(QWidget* Parent)
    : QWidget(Parent), Edit_(new QLineEdit(this)), List_(new QListWidget(this)) {
  setFocusProxy(Edit_);
  // MatchFixedString compares whole texts without regard to case. Setting_ stops the list's signal
  // from copying the item back, so typing "arial" selects "Arial" and leaves the typed letters
  // alone.
  connect(Edit_, &QLineEdit::textEdited, this, Guarded([this](const QString& Text) {
            const QList<QListWidgetItem*> Found = List_->findItems(Text, Qt::MatchFixedString);
            Setting_ = true;
            if (Found.isEmpty())
              List_->setCurrentRow(-1);
            else
              List_->setCurrentItem(Found.front());
            if (!Found.isEmpty()) List_->scrollToItem(Found.front());
            Setting_ = false;
            if (OnUserChange) OnUserChange(false);
          }));
  // This signal also fires when the program moves or clears the row; Setting_ filters those out.
  // Filling the box with setText does not start the typing slot above.
  connect(List_, &QListWidget::currentRowChanged, this, Guarded([this](int Row) {
            if (Setting_ || Row < 0) return;
            Edit_->setText(List_->item(Row)->text());
            if (OnUserChange) OnUserChange(true);
          }));
}

// An equal list is kept with its current row and scroll position. A rebuild loses the row and
// leaves the typed text, so SetCurrentIndex belongs after this call.
void TQtSimpleCombo::SetItems(const std::vector<QString>& Items) {
  bool Same = List_->count() == static_cast<int>(Items.size());
  for (int I = 0; Same && I < List_->count(); ++I) Same = List_->item(I)->text() == Items[static_cast<size_t>(I)];
  if (Same) return;
  Setting_ = true;
  List_->clear();
  for (const QString& S : Items) List_->addItem(S);
  Setting_ = false;
}

// Moves the list's choice without touching the typing box, whose text is set by SetText. An index
// out of range clears the choice.
void TQtSimpleCombo::SetCurrentIndex(int Index) {
  Setting_ = true;
  List_->setCurrentRow(Index >= 0 && Index < List_->count() ? Index : -1);
  if (QListWidgetItem* Item = List_->currentItem()) List_->scrollToItem(Item);
  Setting_ = false;
}

void TQtSimpleCombo::SetText(const QString& Text) {
  if (Edit_->text() != Text) Edit_->setText(Text);
}

QString TQtSimpleCombo::Text() const { return Edit_->text(); }

// The typing box keeps its preferred height and the list takes the rest, down to zero when the
// widget is lower than the box.
void TQtSimpleCombo::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int EditHeight = Edit_->sizeHint().height();
  Edit_->setGeometry(0, 0, width(), EditHeight);
  List_->setGeometry(0, EditHeight, width(), std::max(height() - EditHeight, 0));
}

// ---------------------------------------------------------------------------------------------
// Canvas view

TQtCanvasView::TQtCanvasView(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The widget is marked opaque, so Qt does not clear it first; the image therefore covers the full
// width and height on each paint.
void TQtCanvasView::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.drawImage(0, 0, PaintOnEngineCanvas(width(), height(), Paint));
}

}  // namespace quillamy
