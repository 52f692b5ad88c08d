#include "platform/qt/qt_scroll_bar.h"

#include <QRegion>
#include <QStyleOptionSlider>

namespace quillamy {

TQtScrollBar::TQtScrollBar(Qt::Orientation Orientation, QWidget* Parent) : QScrollBar(Orientation, Parent) {}

TQtScrollBar::TLook TQtScrollBar::Look() const {
  QStyleOptionSlider Opt;
  initStyleOption(&Opt);
  TLook L;
  L.Thumb = style()->subControlRect(QStyle::CC_ScrollBar, &Opt, QStyle::SC_ScrollBarSlider, this);
  // The arrows are drawn disabled at the ends.
  L.AtMinimum = Opt.sliderValue == Opt.minimum;
  L.AtMaximum = Opt.sliderValue == Opt.maximum;
  L.State = Opt.state;
  L.Active = Opt.activeSubControls;
  return L;
}

void TQtScrollBar::sliderChange(SliderChange Change) {
  if (Change == SliderOrientationChange || !Painted_) {
    QScrollBar::sliderChange(Change);
    return;
  }
  const TLook Now = Look();
  if (Now == *Painted_) return;
  if (Now.State != Painted_->State || Now.Active != Painted_->Active) {
    QScrollBar::sliderChange(Change);
    return;
  }
  // The thumb's old and new places, with its edge's shading, and an arrow that turned grey or
  // black (the view reached an end or left it: a document growing under a view at its end).
  QRegion Changed;
  if (Now.Thumb != Painted_->Thumb) Changed += Painted_->Thumb.united(Now.Thumb).adjusted(-2, -2, 2, 2);
  QStyleOptionSlider Opt;
  initStyleOption(&Opt);
  if (Now.AtMinimum != Painted_->AtMinimum)
    Changed += style()->subControlRect(QStyle::CC_ScrollBar, &Opt, QStyle::SC_ScrollBarSubLine, this);
  if (Now.AtMaximum != Painted_->AtMaximum)
    Changed += style()->subControlRect(QStyle::CC_ScrollBar, &Opt, QStyle::SC_ScrollBarAddLine, this);
  update(Changed & rect());
}

void TQtScrollBar::paintEvent(QPaintEvent* E) {
  Painted_ = Look();
  QScrollBar::paintEvent(E);
}

}  // namespace quillamy
