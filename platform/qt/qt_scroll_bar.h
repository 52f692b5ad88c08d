// The window host's scroll bars: a bar that repaints only when its picture changes.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <optional>

namespace quillamy {

// A long document grows by a line with every Enter: the bar's range changes while its thumb
// keeps its pixels or moves by one, and a plain bar would repaint itself whole each time. This
// one repaints nothing when its picture stays, and only the thumb's old and new places and an
// arrow that turned grey or black when nothing else changed.
class TQtScrollBar : public QScrollBar {
 public:
  explicit TQtScrollBar(Qt::Orientation Orientation, QWidget* Parent = nullptr);

 protected:
  void sliderChange(SliderChange Change) override;
  void paintEvent(QPaintEvent* E) override;

 private:
  // What the bar's picture depends on among the slider's values and states.
  struct TLook {
    QRect Thumb;
    bool AtMinimum = false;
    bool AtMaximum = false;
    QStyle::State State;
    QStyle::SubControls Active;
    bool operator==(const TLook&) const = default;
  };
  TLook Look() const;
  // The look of the last paint.
  std::optional<TLook> Painted_;
};

}  // namespace quillamy
