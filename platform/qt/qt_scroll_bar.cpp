#include "platform/qt/qt_scroll_bar.h"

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
  TLook Moved = *Painted_;
  Moved.Thumb = Now.Thumb;
  if (Moved != Now) {
    QScrollBar::sliderChange(Change);
    return;
  }
  // Only the thumb moved: where it was and where it is now, with its edge's shading.
  update(Painted_->Thumb.united(Now.Thumb).adjusted(-2, -2, 2, 2) & rect());
}

void TQtScrollBar::paintEvent(QPaintEvent* E) {
  Painted_ = Look();
  QScrollBar::paintEvent(E);
}

}  // namespace quillamy
