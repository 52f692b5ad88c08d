/*
 * Breaks a toolbar's actions into rows, or into columns when vertical, inside one panel. The panel
 * makes or borrows a widget for an action and gives it to its layout, where one routine both
 * measures the wrapped lines and places them, so the two agree. When a resize changes the space
 * needed across the flow, the panel asks for a new layout. Borrowed controls go back before the
 * panel's children are deleted.
 */
#include "app/qt/toolbar_flow.h"

#include <QAction>
#include <QFrame>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace quillamy {

TToolbarFlowLayout::TToolbarFlowLayout(QWidget* Parent) : QLayout(Parent) { setContentsMargins(0, 0, 0, 0); }

TToolbarFlowLayout::~TToolbarFlowLayout() {
  for (QLayoutItem* Item : Items_) delete Item;
}

void TToolbarFlowLayout::addItem(QLayoutItem* Item) { Items_.push_back(Item); }

int TToolbarFlowLayout::count() const { return static_cast<int>(Items_.size()); }

QLayoutItem* TToolbarFlowLayout::itemAt(int Index) const {
  return Index >= 0 && Index < count() ? Items_[static_cast<size_t>(Index)] : nullptr;
}

QLayoutItem* TToolbarFlowLayout::takeAt(int Index) {
  if (Index < 0 || Index >= count()) return nullptr;
  QLayoutItem* Item = Items_[static_cast<size_t>(Index)];
  Items_.erase(Items_.begin() + Index);
  return Item;
}

void TToolbarFlowLayout::SetVertical(bool Vertical) {
  if (Vertical_ == Vertical) return;
  Vertical_ = Vertical;
  invalidate();
}

QSize TToolbarFlowLayout::sizeHint() const {
  int Along = 0;
  int Across = 0;
  for (QLayoutItem* Item : Items_) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    // The gap counts only between items: widths 20 and 30 with spacing 4 give 54, a length at
    // which Arrange still keeps both in one row.
    Along += (Vertical_ ? S.height() : S.width()) + (Along > 0 ? spacing() : 0);
    Across = std::max(Across, Vertical_ ? S.width() : S.height());
  }
  return Vertical_ ? QSize(Across, Along) : QSize(Along, Across);
}

QSize TToolbarFlowLayout::minimumSize() const {
  QSize Size;
  for (QLayoutItem* Item : Items_)
    if (!Item->isEmpty()) Size = Size.expandedTo(Item->sizeHint());
  return Size;
}

int TToolbarFlowLayout::ExtentFor(int Length) const {
  return Arrange(Vertical_ ? QRect(0, 0, 0, Length) : QRect(0, 0, Length, 0), false);
}

void TToolbarFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TToolbarFlowLayout::Arrange(const QRect& Rect, bool Place) const {
  // Worked out along the flow (x of a row, y of a column) and across it.
  const auto Along = [this](const QSize& S) { return Vertical_ ? S.height() : S.width(); };
  const auto Across = [this](const QSize& S) { return Vertical_ ? S.width() : S.height(); };
  const auto At = [this](int A, int B) { return Vertical_ ? QPoint(B, A) : QPoint(A, B); };
  const int Gap = std::max(spacing(), 0);
  const int Start = Vertical_ ? Rect.y() : Rect.x();
  const int End = Start + (Vertical_ ? Rect.height() : Rect.width());
  const int First = Vertical_ ? Rect.x() : Rect.y();
  int A = Start;
  int B = First;
  int LineExtent = 0;
  // The items of the current line, placed once its extent is known (they centre in it).
  std::vector<std::pair<QLayoutItem*, int>> Line;
  const auto EndLine = [&] {
    if (Place)
      for (auto& [Item, Pos] : Line) {
        const QSize S = Item->sizeHint();
        Item->setGeometry(QRect(At(Pos, B + (LineExtent - Across(S)) / 2), S));
      }
    Line.clear();
  };
  for (QLayoutItem* Item : Items_) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    // An item that ends exactly at the edge still fits. With items 40 wide, gap 4 and length 100,
    // the starts are 0 and 44; the third would end at 128 and wraps to 0. The first item of a line
    // stays even when too long, or an empty line would precede it.
    if (A > Start && A + Along(S) > End) {
      // Placing reads B and LineExtent of the finished line, so it comes before both change.
      EndLine();
      A = Start;
      B += LineExtent + Gap;
      LineExtent = 0;
    }
    Line.emplace_back(Item, A);
    A += Along(S) + Gap;
    LineExtent = std::max(LineExtent, Across(S));
  }
  EndLine();
  // Two rows 22 high with gap 4 give 48; without items to show the result is 0.
  return B + LineExtent - First;
}

TToolbarFlowPanel::TToolbarFlowPanel(QWidget* Parent) : QWidget(Parent), Flow_(new TToolbarFlowLayout(this)) {
  Flow_->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing));
  QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  Policy.setHeightForWidth(true);
  setSizePolicy(Policy);
}

// This runs while the layout still exists; QWidget's destructor would otherwise delete the lent
// controls along with the panel's other children.
TToolbarFlowPanel::~TToolbarFlowPanel() { ReturnControls(); }

QWidget* TToolbarFlowPanel::Add(QAction& Action, Qt::ToolButtonStyle Style, QSize IconSize) {
  QWidget* W = nullptr;
  if (Action.isSeparator()) {
    auto* Line = new QFrame(this);
    Line->setFrameShape(Flow_->Vertical() ? QFrame::HLine : QFrame::VLine);
    Lines_.push_back(Line);
    Line->setFrameShadow(QFrame::Sunken);
    W = Line;
  } else if (auto* Lending = qobject_cast<QWidgetAction*>(&Action)) {
    W = Lending->requestWidget(this);
    // An action whose control is already in use elsewhere has none to lend, so nothing is added.
    if (!W) return nullptr;
    Lent_.emplace_back(Lending, W);
    W->show();
  } else {
    auto* Button = new QToolButton(this);
    Button->setDefaultAction(&Action);
    Button->setAutoRaise(true);
    Button->setToolButtonStyle(Style);
    Button->setIconSize(IconSize);
    W = Button;
  }
  Flow_->addWidget(W);
  return W;
}

void TToolbarFlowPanel::ReturnControls() {
  for (auto& [Lending, W] : Lent_)
    if (Lending && W) {
      // The layout lets go first, so it keeps no item for a widget that its action may hide or
      // delete.
      Flow_->removeWidget(W);
      Lending->releaseWidget(W);
    }
  Lent_.clear();
}

void TToolbarFlowPanel::SetVertical(bool Vertical) {
  Flow_->SetVertical(Vertical);
  // Separators lie across the flow.
  for (QFrame* Line : Lines_) Line->setFrameShape(Vertical ? QFrame::HLine : QFrame::VLine);
  // No extent is negative, so the next resize asks for a new layout even if the columns need the
  // same extent as the rows did.
  LastExtent_ = -1;
  updateGeometry();
}

QSize TToolbarFlowPanel::sizeHint() const {
  const QSize Line = Flow_->sizeHint();
  // Along the flow the hint stays one full line; across it, the hint follows the panel's current
  // length, or that of one line while the length is zero.
  if (Flow_->Vertical()) return {Flow_->ExtentFor(height() > 0 ? height() : Line.height()), Line.height()};
  return {Line.width(), Flow_->ExtentFor(width() > 0 ? width() : Line.width())};
}

void TToolbarFlowPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Another length may need another number of rows: the toolbar lays itself out again.
  const int Extent = Flow_->ExtentFor(Flow_->Vertical() ? Event->size().height() : Event->size().width());
  if (Extent != LastExtent_) {
    LastExtent_ = Extent;
    updateGeometry();
  }
}

}  // namespace quillamy
