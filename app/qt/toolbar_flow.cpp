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

QSize TToolbarFlowLayout::sizeHint() const {
  int Width = 0;
  int Height = 0;
  for (QLayoutItem* Item : Items_) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    Width += S.width() + (Width > 0 ? spacing() : 0);
    Height = std::max(Height, S.height());
  }
  return {Width, Height};
}

QSize TToolbarFlowLayout::minimumSize() const {
  QSize Size;
  for (QLayoutItem* Item : Items_)
    if (!Item->isEmpty()) Size = Size.expandedTo(Item->sizeHint());
  return Size;
}

int TToolbarFlowLayout::heightForWidth(int Width) const { return Arrange(QRect(0, 0, Width, 0), false); }

void TToolbarFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TToolbarFlowLayout::Arrange(const QRect& Rect, bool Place) const {
  const int Gap = std::max(spacing(), 0);
  int X = Rect.x();
  int Y = Rect.y();
  int RowHeight = 0;
  // The items of the current row, placed once its height is known (they centre in it).
  std::vector<std::pair<QLayoutItem*, QPoint>> Row;
  const auto EndRow = [&] {
    if (Place)
      for (auto& [Item, At] : Row) {
        const QSize S = Item->sizeHint();
        Item->setGeometry(QRect(QPoint(At.x(), At.y() + (RowHeight - S.height()) / 2), S));
      }
    Row.clear();
  };
  for (QLayoutItem* Item : Items_) {
    if (Item->isEmpty()) continue;
    const QSize S = Item->sizeHint();
    if (X > Rect.x() && X + S.width() > Rect.x() + Rect.width()) {
      EndRow();
      X = Rect.x();
      Y += RowHeight + Gap;
      RowHeight = 0;
    }
    Row.emplace_back(Item, QPoint(X, Y));
    X += S.width() + Gap;
    RowHeight = std::max(RowHeight, S.height());
  }
  EndRow();
  return Y + RowHeight - Rect.y();
}

TToolbarFlowPanel::TToolbarFlowPanel(QWidget* Parent) : QWidget(Parent), Flow_(new TToolbarFlowLayout(this)) {
  Flow_->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing));
  QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  Policy.setHeightForWidth(true);
  setSizePolicy(Policy);
}

TToolbarFlowPanel::~TToolbarFlowPanel() { ReturnControls(); }

QWidget* TToolbarFlowPanel::Add(QAction& Action, Qt::ToolButtonStyle Style, QSize IconSize) {
  QWidget* W = nullptr;
  if (Action.isSeparator()) {
    auto* Line = new QFrame(this);
    Line->setFrameShape(QFrame::VLine);
    Line->setFrameShadow(QFrame::Sunken);
    W = Line;
  } else if (auto* Lending = qobject_cast<QWidgetAction*>(&Action)) {
    W = Lending->requestWidget(this);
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
      Flow_->removeWidget(W);
      Lending->releaseWidget(W);
    }
  Lent_.clear();
}

QSize TToolbarFlowPanel::sizeHint() const {
  const QSize Row = Flow_->sizeHint();
  const int Width = width() > 0 ? width() : Row.width();
  return {Row.width(), Flow_->heightForWidth(Width)};
}

void TToolbarFlowPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Another width may need another number of rows: the toolbar lays itself out again.
  const int Height = Flow_->heightForWidth(Event->size().width());
  if (Height != LastHeight_) {
    LastHeight_ = Height;
    updateGeometry();
  }
}

}  // namespace quillamy
