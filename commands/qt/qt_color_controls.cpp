/*
 * Paints and runs two colour pickers whose state is a colour plus an undetermined flag. The
 * setters store a value and ask for a repaint without reporting anything, so a dialog can push its
 * record into them freely. A user's choice, which comes from the popup's answer in the combo or
 * from a mouse press in the grid, goes through the same setter first and then calls OnUserChange,
 * so the handler already reads the new colour. Painting, hit testing and tooltips in the grid
 * share one cell numbering and one geometry function.
 */
#include "commands/qt/qt_color_controls.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QToolTip>
#include <memory>

#include "commands/action.h"
#include "commands/color_palette.h"
#include "commands/color_popup.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_language_text.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

namespace {

QColor ToQColor(TColor C) {
  const TColorRef V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

// The captions are painted with drawText without a mnemonic flag, which would show the ampersand
// as a character.
QString Plain(const std::string& Caption) { return LanguageToQString(Caption).remove(QLatin1Char('&')); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colour combo

TQtColorCombo::TQtColorCombo(QWidget* Parent) : QPushButton(Parent) {
  // A drop-down, not a button of the dialog: once a colour is chosen, Enter is the dialog's OK, not
  // this box again.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, Guarded([this] { DropDown(); }));
}

void TQtColorCombo::SetColors(TColor Color, TColor AutoColor, bool Indeterminate) {
  Color_ = Color;
  AutoColor_ = AutoColor;
  Indeterminate_ = Indeterminate;
  update();
}

void TQtColorCombo::SetCaptions(const std::string& AutoCaption, const std::string& TransparentCaption) {
  AutoCaption_ = AutoCaption;
  TransparentCaption_ = TransparentCaption;
  update();
}

// The clNone test comes first, so when the automatic colour is clNone too, the transparent caption
// wins over the automatic one.
QString TQtColorCombo::ColorText() const {
  if (Indeterminate_) return QString();
  if (Color_ == clNone) return Plain(TransparentCaption_);
  if (Color_ == AutoColor_) return Plain(AutoCaption_);
  std::string Name;
  ColorHintName(Color_, Name);
  return LanguageToQString(Name);
}

void TQtColorCombo::DropDown() {
  auto Model = std::make_unique<TfrmColor>();
  Model->NoSound = true;  // a box of a dialog drops its list silently
  Model->FormCreate();
  // The popup has no undetermined state passed to it here: such a combo hands over clNone as its
  // current colour.
  Model->Init(AutoColor_, ColorDialog, Indeterminate_ ? clNone : Color_);
  // The popup may answer after the combo has gone (its dialog closed): drop the answer then.
  QPointer<TQtColorCombo> Self(this);
  Model->OnResult = [Self](TfrmColor& Popup) {
    if (!Self || !Popup.Chosen) return;
    // The flag is cleared together with the new colour, before the callback, because a dialog
    // reading the combo back skips the colour while it is undetermined.
    Self->SetColors(Popup.ChosenColor, Self->AutoColor_, false);
    if (Self->OnUserChange) Self->OnUserChange();
  };
  // The popup owns the model from here and deletes itself on closing, so no pointer to it is kept.
  auto* Popup = new TQtColorPopup(std::move(Model));
  // The popup is a window without a parent and does not inherit the combo's direction.
  if (isRightToLeft()) Popup->setLayoutDirection(Qt::RightToLeft);
  Popup->PopupUnder(*this);
}

void TQtColorCombo::paintEvent(QPaintEvent*) {
  QPainter P(this);
  QStyleOptionButton Option;
  initStyleOption(&Option);
  Option.text.clear();
  style()->drawControl(QStyle::CE_PushButton, &Option, &P, this);
  // The swatch at the reading start, the name after it, the drop-down arrow at the end.
  const QRect Inner = rect().adjusted(4, 4, -4, -4);
  // In a 100 by 24 combo, Inner is 92 by 16 at (4, 4) and Side is 16: the swatch covers x 4 to 27,
  // the text 32 to 78 and the arrow 80 to 95.
  const int Side = Inner.height();
  QRect Swatch(Inner.left(), Inner.top(), Side * 3 / 2, Side);
  QRect Text(Swatch.right() + 5, Inner.top(), Inner.width() - Swatch.width() - 5 - Side, Side);
  QRect Arrow(Inner.right() - Side + 1, Inner.top(), Side, Side);
  // Mirrored, the same 100 pixel combo has the arrow at 4 to 19, the text at 21 to 67 and the
  // swatch at 72 to 95.
  if (isRightToLeft()) {
    Swatch.moveRight(Inner.right());
    Text.moveRight(Swatch.left() - 5);
    Arrow.moveLeft(Inner.left());
  }
  // An undetermined combo leaves swatch and text blank but still gets its arrow below.
  if (!Indeterminate_) {
    P.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    if (Color_ == clNone) {
      // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
      // hence the -1. No colour shows as an outline without a fill.
      P.drawRect(Swatch.adjusted(0, 0, -1, -1));
    } else {
      P.fillRect(Swatch, ToQColor(Color_));
      P.drawRect(Swatch.adjusted(0, 0, -1, -1));
    }
    P.drawText(Text, Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft), ColorText());
  }
  QStyleOption ArrowOption;
  ArrowOption.initFrom(this);
  ArrowOption.rect = Arrow;
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &ArrowOption, &P, this);
}

// ---------------------------------------------------------------------------------------------
// Colour grid

TQtColorGrid::TQtColorGrid(QWidget* Parent) : QWidget(Parent) {}

void TQtColorGrid::SetTransparentCaption(const std::string& Caption) {
  TransparentCaption_ = Caption;
  update();
}

void TQtColorGrid::SetColor(TColor Color, bool Indeterminate) {
  Color_ = Color;
  Indeterminate_ = Indeterminate;
  update();
}

void TQtColorGrid::SetFlat(bool Value) {
  Flat_ = Value;
  update();
}

int TQtColorGrid::Rows() const { return RVPaletteRows + (TransparentCaption_.empty() ? 0 : 1); }

// Cell 0 spans the whole first row, and the palette follows from cell 1. Cell RVPaletteColumns + 1
// has index RVPaletteColumns, so it lands in column 0 of the second palette row. Pixels left over
// by the integer divisions, at the right and bottom, belong to no cell.
QRect TQtColorGrid::CellRect(int Cell) const {
  const int H = height() / Rows();
  const int W = width() / RVPaletteColumns;
  const int Top = TransparentCaption_.empty() ? 0 : H;
  // Without a caption the rectangle is empty and contains no point, so CellAt cannot return 0.
  if (Cell == 0) return TransparentCaption_.empty() ? QRect() : QRect(0, 0, W * RVPaletteColumns, H);
  const int Index = Cell - 1;
  int Col = Index % RVPaletteColumns;
  if (isRightToLeft()) Col = RVPaletteColumns - 1 - Col;
  return QRect(Col * W, Top + Index / RVPaletteColumns * H, W, H);
}

int TQtColorGrid::CellAt(QPoint P) const {
  for (int Cell = 0; Cell <= RVPaletteCount; ++Cell)
    if (CellRect(Cell).contains(P)) return Cell;
  return -1;
}

// Gives -1 also for a colour outside the palette, and for clNone when there is no transparent
// cell; no cell is then marked. If a colour occurs twice, the first cell is taken.
int TQtColorGrid::SelectedCell() const {
  if (Indeterminate_) return -1;
  if (Color_ == clNone) return TransparentCaption_.empty() ? -1 : 0;
  for (int I = 0; I < RVPaletteCount; ++I)
    if (RVPalette()[static_cast<size_t>(I)].Color == Color_) return I + 1;
  return -1;
}

void TQtColorGrid::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Window));
  const QColor Frame = palette().color(QPalette::Dark);
  const int Selected = SelectedCell();
  for (int Cell = TransparentCaption_.empty() ? 1 : 0; Cell <= RVPaletteCount; ++Cell) {
    const QRect R = CellRect(Cell);
    if (Cell == 0) {
      P.setPen(palette().color(QPalette::WindowText));
      P.drawText(R, Qt::AlignCenter, Plain(TransparentCaption_));
    } else {
      const QRect Swatch = R.adjusted(3, 3, -3, -3);
      P.fillRect(Swatch, ToQColor(RVPalette()[static_cast<size_t>(Cell - 1)].Color));
      P.setPen(Frame);
      P.drawRect(Swatch.adjusted(0, 0, -1, -1));
    }
    if (!Flat_) {
      // Raised cells when the grid is not drawn flat.
      P.setPen(palette().color(QPalette::Light));
      P.drawLine(R.topLeft(), R.topRight());
      P.drawLine(R.topLeft(), R.bottomLeft());
      P.setPen(Frame);
      P.drawLine(R.bottomLeft(), R.bottomRight());
      P.drawLine(R.topRight(), R.bottomRight());
    }
    // Drawn after the cell's edges so that they don't cover the mark; the inset keeps the
    // two-pixel pen inside the cell.
    if (Cell == Selected) {
      P.setPen(QPen(palette().color(QPalette::Highlight), 2));
      P.drawRect(R.adjusted(1, 1, -1, -1));
    }
  }
}

void TQtColorGrid::mousePressEvent(QMouseEvent* Event) {
  const int Cell = CellAt(Event->position().toPoint());
  if (Cell < 0 || !isEnabled()) return;
  // Cell numbers are one above palette indexes. A press on the cell already selected is reported
  // again, and it also ends the undetermined state.
  SetColor(Cell == 0 ? clNone : RVPalette()[static_cast<size_t>(Cell - 1)].Color, false);
  if (OnUserChange) RunGuarded(OnUserChange);
}

bool TQtColorGrid::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const int Cell = CellAt(Help->pos());
    if (Cell > 0)
      QToolTip::showText(Help->globalPos(), LanguageToQString(RVPalette()[static_cast<size_t>(Cell - 1)].Name), this);
    else
      QToolTip::hideText();
    // Handled here even when no cell has a name to show, so the base class does not put up the
    // widget's own tooltip instead.
    return true;
  }
  return QWidget::event(Event);
}

}  // namespace quillamy
