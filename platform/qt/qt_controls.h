// Controls embedded in documents as real Qt widgets: a button, a one-line edit, a memo, a
// panel and a label, made from the whitelist by their class names. Each keeps the widget it
// shows, follows the engine's bounds, visibility and focus, and renders itself into a bitmap
// for printing (a control that is not windowed, the label, gives an empty bitmap of its size).
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/host/control.h"

namespace quillamy {

enum TQtControlKind { qckButton, qckEdit, qckMemo, qckPanel, qckLabel };
enum TControlAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TQtControl : public TControl {
 public:
  explicit TQtControl(TQtControlKind Kind);
  ~TQtControl() override;
  std::string ClassName() const override;

  QWidget* Widget() const { return Widget_.get(); }
  TQtControlKind Kind() const { return Kind_; }

  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void SetVisible(bool Value) override;
  // A child of a control with a Qt widget (a panel, or a viewer shown by a Qt host) puts its
  // widget inside that widget.
  void SetParent(TControl* Value) override;
  bool IsWindowed() const override { return Kind_ != qckLabel; }
  bool CanFocus() const override { return IsWindowed() && GetVisible() && Widget_->isEnabled(); }
  bool IsEnabled() const override { return Widget_->isEnabled(); }
  void SetFocus() override { Widget_->setFocus(Qt::TabFocusReason); }
  std::unique_ptr<TBitmap> RenderToBitmap() const override;

  // The caption (button, panel, label) or the text (edit, memo), UTF-8.
  std::string GetText() const;
  void SetText(const std::string& Value);
  TColor GetColor() const { return Color_; }
  void SetColor(TColor Value);
  // Edits and memos: a frame around the text.
  bool GetBorder() const { return Border_; }
  void SetBorder(bool Value);
  void SetAlignment(TControlAlignment Value);

  void WriteProperties(const TPropertyWriter& Write) const override;
  bool ReadProperty(const std::string& Name, const TControlPropValue& Value) override;

 private:
  TQtControlKind Kind_;
  std::unique_ptr<QWidget> Widget_;
  TColor Color_ = clWindow;
  bool Border_ = true;
  TControlAlignment Alignment_ = taLeftJustify;
};

// The widget of a control that has one: a Qt control's own, or the one a host registered
// for it (a viewer shown in a Qt window host).
QWidget* WidgetOfControl(const TControl* Control);
void RegisterControlWidget(const TControl* Control, QWidget* Widget);
void UnregisterControlWidget(const TControl* Control);

// Puts "TButton", "TEdit", "TMemo", "TPanel" and "TLabel" on the whitelist of controls that
// documents may create.
void RegisterQtControlClasses();

}  // namespace quillamy
