// A wrapping toolbar's buttons: a panel that lays its buttons and controls out in rows, as many
// to a row as its width holds, and grows a row when one more is needed. A toolbar of its own only
// hides what does not fit behind a chevron; a toolbar set to wrap holds this panel instead of its
// actions, with a button of its own for each action and the controls the actions lend it.
#pragma once

#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <QWidgetAction>
#include <memory>
#include <vector>

class QFrame;

namespace quillamy {

// Left to right, top to bottom; a row ends where the next item would pass the right edge. In a
// toolbar docked at a side the items run top to bottom in columns instead.
class TToolbarFlowLayout : public QLayout {
 public:
  explicit TToolbarFlowLayout(QWidget* Parent);
  ~TToolbarFlowLayout() override;
  bool Vertical() const { return Vertical_; }
  void SetVertical(bool Vertical);
  // The height the rows take at Width (the width the columns take at a height, when vertical).
  int ExtentFor(int Length) const;

  void addItem(QLayoutItem* Item) override;
  int count() const override;
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;
  // One row (or column) of everything.
  QSize sizeHint() const override;
  // The largest item.
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return !Vertical_; }
  int heightForWidth(int Width) const override { return ExtentFor(Width); }
  void setGeometry(const QRect& Rect) override;

 private:
  // Places the items within Rect (or only measures), returning the extent across the flow used.
  int Arrange(const QRect& Rect, bool Place) const;
  std::vector<QLayoutItem*> Items_;
  bool Vertical_ = false;
};

class TToolbarFlowPanel : public QWidget {
 public:
  explicit TToolbarFlowPanel(QWidget* Parent = nullptr);
  // Gives the controls back to their actions before the panel goes.
  ~TToolbarFlowPanel() override;
  // A button for Action (its text, icon, hint, check state and trigger), a control lent by a
  // widget action, or a separator line; the added widget.
  QWidget* Add(QAction& Action, Qt::ToolButtonStyle Style, QSize IconSize);
  // Hands every lent control back to its action (the toolbar then shows it again itself).
  void ReturnControls();
  // Rows in a toolbar across the window, columns in one docked at a side.
  void SetVertical(bool Vertical);
  // The panel's height follows its width (its width its height, in columns): one row more when
  // the buttons no longer fit.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TToolbarFlowLayout* Flow_;
  std::vector<QFrame*> Lines_;
  std::vector<std::pair<QPointer<QWidgetAction>, QPointer<QWidget>>> Lent_;
  int LastExtent_ = -1;
};

}  // namespace quillamy
