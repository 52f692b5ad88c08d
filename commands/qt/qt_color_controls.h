// The colour controls of the dialogs: the colour combo (a button showing the colour and its name
// that drops down the colour popup) and the colour grid (the 40 palette cells, with a transparent
// first cell when it has a caption for one). Both may be undetermined (no colour shown) and
// report a user's choice through OnUserChange.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/base/colors.h"

namespace quillamy {

class TRVColorDialog;

class TQtColorCombo : public QPushButton {
 public:
  explicit TQtColorCombo(QWidget* Parent = nullptr);
  // AutoColor is what the popup's automatic button gives; clNone makes it "transparent".
  void SetColors(TColor Color, TColor AutoColor, bool Indeterminate);
  void SetCaptions(const std::string& AutoCaption, const std::string& TransparentCaption);
  TColor Color() const { return Color_; }
  bool Indeterminate() const { return Indeterminate_; }
  // The text shown beside the swatch: the automatic or transparent caption, a palette name or
  // "RGB(r,g,b)"; empty when undetermined.
  QString ColorText() const;
  // Drops the popup under the combo.
  void DropDown();
  TRVColorDialog* ColorDialog = nullptr;
  std::function<void()> OnUserChange;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TColor Color_ = clNone, AutoColor_ = clNone;
  bool Indeterminate_ = false;
  std::string AutoCaption_, TransparentCaption_;
};

class TQtColorGrid : public QWidget {
 public:
  explicit TQtColorGrid(QWidget* Parent = nullptr);
  // A non-empty caption gives the grid a first cell for clNone.
  void SetTransparentCaption(const std::string& Caption);
  void SetColor(TColor Color, bool Indeterminate);
  void SetFlat(bool Value);
  TColor Color() const { return Color_; }
  bool Indeterminate() const { return Indeterminate_; }
  // The cell under a point: -1 none, 0 the transparent cell, 1-40 the palette.
  int CellAt(QPoint P) const;
  QRect CellRect(int Cell) const;
  std::function<void()> OnUserChange;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  int Rows() const;
  int SelectedCell() const;
  TColor Color_ = clNone;
  bool Indeterminate_ = true;
  bool Flat_ = false;
  std::string TransparentCaption_;
};

}  // namespace quillamy
