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

namespace quillamy {

// Left to right, top to bottom; a row ends where the next item would pass the right edge.
class TToolbarFlowLayout : public QLayout {
 public:
  explicit TToolbarFlowLayout(QWidget* Parent);
  ~TToolbarFlowLayout() override;

  void addItem(QLayoutItem* Item) override;
  int count() const override;
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;
  // One row of everything.
  QSize sizeHint() const override;
  // The widest item.
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  void setGeometry(const QRect& Rect) override;

 private:
  // Places the items within Rect (or only measures), returning the height used.
  int Arrange(const QRect& Rect, bool Place) const;
  std::vector<QLayoutItem*> Items_;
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
  // The panel's height follows its width: one row more when the buttons no longer fit.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TToolbarFlowLayout* Flow_;
  std::vector<std::pair<QPointer<QWidgetAction>, QPointer<QWidget>>> Lent_;
  int LastHeight_ = -1;
};

}  // namespace quillamy
