// The generic controls the dialogs are built from, as Qt widgets: a spin edit that may be empty
// (undetermined) and keeps what the user typed, a check box whose third state follows the user's
// clicks (unchecked, grayed, checked), a radio group of plain, flat or picture items in columns,
// and a view painted on an engine canvas. Each reports a user's change through a callback, never
// a change made by the program.
#pragma once

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;

// Paints Paint on an engine raster canvas of Width x Height and answers the pixels.
QImage PaintOnEngineCanvas(int Width, int Height, const std::function<void(TCanvas&, const TRect&)>& Paint);

class TQtSpinEdit : public QAbstractSpinBox {
 public:
  explicit TQtSpinEdit(QWidget* Parent = nullptr);
  void SetRange(int32_t Min, int32_t Max);
  void SetMaxLength(int Length);
  // Digits after the point (0: whole numbers); arrows then step by a tenth.
  void SetDecimals(int Decimals);
  int Decimals() const { return Decimals_; }
  // Shows Value; an undetermined spin edit shows nothing.
  void SetValue(int32_t Value, bool Indeterminate);
  // Shows a decimal number as written.
  void SetText(const QString& Text);
  // Empty text.
  bool Indeterminate() const;
  // The typed number within the range; the minimum when the text is no number.
  int32_t Value() const;
  QString Text() const;
  std::function<void()> OnUserChange;

  void stepBy(int Steps) override;
  QValidator::State validate(QString& Input, int& Pos) const override;
  void fixup(QString& Input) const override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int32_t Min_ = 0, Max_ = 100;
  int Decimals_ = 0;
};

class TQtCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  // Whether a click may gray the box (a box the program grayed leaves that state when clicked).
  void SetAllowGrayed(bool Value);
  void SetState(Qt::CheckState State);
  std::function<void()> OnUserChange;

 protected:
  // Unchecked, then grayed when the box allows it, then checked, then unchecked again.
  void nextCheckState() override;

 private:
  bool AllowGrayed_ = false;
};

enum TQtRadioItemStyle { risPlain, risFlat, risPicture };

class TQtRadioGroup : public QGroupBox {
 public:
  TQtRadioGroup(TQtRadioItemStyle Style, QWidget* Parent = nullptr);
  // Rebuilds the items when they differ from the shown ones.
  void SetItems(const std::vector<QString>& Items, int Columns);
  void SetItemIndex(int Index);
  int ItemIndex() const { return Index_; }
  // Picture items: paints item Index into its picture area.
  std::function<void(TCanvas&, const TRect&, int Index, bool Selected)> DrawItem;
  std::function<void()> OnUserChange;
  // A double click on an item, after its first click chose it.
  std::function<void()> OnDblClickItem;
  // Item Index's button (tests).
  QAbstractButton* Item(int Index) const;
  void RefreshPictures();

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Place();
  TQtRadioItemStyle Style_;
  std::vector<QString> Texts_;
  std::vector<QAbstractButton*> Buttons_;
  int Columns_ = 1;
  int Index_ = -1;
};

// A combo box whose list is always open under its typing box (the font and size boxes of the
// font dialog): typing chooses the item of that text, if any (without regard to case), and a
// click on an item puts its text into the box.
class TQtSimpleCombo : public QWidget {
 public:
  explicit TQtSimpleCombo(QWidget* Parent = nullptr);
  // Rebuilds the list when it differs from the shown one.
  void SetItems(const std::vector<QString>& Items);
  void SetCurrentIndex(int Index);
  void SetText(const QString& Text);
  QString Text() const;
  QLineEdit* Edit() const { return Edit_; }
  QListWidget* List() const { return List_; }
  // The user typed (Click false) or chose an item (Click true).
  std::function<void(bool Click)> OnUserChange;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QLineEdit* Edit_;
  QListWidget* List_;
  bool Setting_ = false;
};

// A control whose picture an engine painter draws (document views, owner-drawn samples).
class TQtCanvasView : public QWidget {
 public:
  explicit TQtCanvasView(QWidget* Parent = nullptr);
  std::function<void(TCanvas&, const TRect&)> Paint;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace quillamy
