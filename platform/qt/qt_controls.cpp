/*
 * Pairs each engine control with a Qt widget that it owns and keeps the two in step: bounds,
 * visibility and parent go to the TControl base first, then to the widget. A static map from
 * control to widget links the two trees, and SetParent finds the widget to nest in there. Text
 * lives only in the widget, while colour, border and alignment are also kept in fields.
 * WriteProperties reads these out, and ReadProperty puts them back through the same setters.
 * Documents get their controls from the factories registered at the end.
 */
#include "platform/qt/qt_controls.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>
#include <map>

#include "platform/graphics/bitmap.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// Built on first use, so it does not depend on the order of static initialisation. It owns neither
// side: an entry must go before its control or widget does, or a lookup returns a dangling
// pointer.
std::map<const TControl*, QWidget*>& Widgets() {
  static std::map<const TControl*, QWidget*> W;
  return W;
}

// Red sits in the low byte: a converted value of 0xFF8040 gives red 64, green 128, blue 255.
QColor ToQColor(TColor Color) {
  const TColorRef C = ColorToRGB(Color);
  return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

// The static_casts in the text, border and alignment methods rely on this choice of class for each
// kind, so they must change together.
std::unique_ptr<QWidget> MakeWidget(TQtControlKind Kind) {
  switch (Kind) {
    case qckButton:
      return std::make_unique<QPushButton>();
    case qckEdit:
      return std::make_unique<QLineEdit>();
    case qckMemo: {
      auto M = std::make_unique<QTextEdit>();
      // Pasted formatting is dropped on entry; GetText reads plain text and could not keep it.
      M->setAcceptRichText(false);
      M->setLineWrapMode(QTextEdit::NoWrap);
      return M;
    }
    case qckPanel: {
      // A raised frame with its caption in the middle, holding child controls.
      auto P = std::make_unique<QLabel>();
      P->setFrameShape(QFrame::Panel);
      P->setFrameShadow(QFrame::Raised);
      P->setAlignment(Qt::AlignCenter);
      return P;
    }
    case qckLabel:
      return std::make_unique<QLabel>();
  }
  return std::make_unique<QWidget>();
}

// Serves both as ClassName and as the key of the factory, so a control's class name leads back to
// its own kind.
const char* KindName(TQtControlKind Kind) {
  switch (Kind) {
    case qckButton:
      return "TButton";
    case qckEdit:
      return "TEdit";
    case qckMemo:
      return "TMemo";
    case qckPanel:
      return "TPanel";
    case qckLabel:
      return "TLabel";
  }
  return "TControl";
}

}  // namespace

// Null for a control that was never registered, which SetParent takes as having no widget to nest
// in.
QWidget* WidgetOfControl(const TControl* Control) {
  auto It = Widgets().find(Control);
  return It == Widgets().end() ? nullptr : It->second;
}

void RegisterControlWidget(const TControl* Control, QWidget* Widget) { Widgets()[Control] = Widget; }
void UnregisterControlWidget(const TControl* Control) { Widgets().erase(Control); }

TQtControl::TQtControl(TQtControlKind Kind) : Kind_(Kind), Widget_(MakeWidget(Kind)) {
  RegisterControlWidget(this, Widget_.get());
  Widget_->setAutoFillBackground(true);
  SetTabStop(IsWindowed());
  SetColor(Kind == qckButton || Kind == qckPanel || Kind == qckLabel ? clBtnFace : clWindow);
  if (Kind == qckPanel) SetText("Panel");
}

TQtControl::~TQtControl() {
  // Done while the widget still exists, since Widget_ is destroyed only after this body; no lookup
  // can then find a dead widget.
  UnregisterControlWidget(this);
  // Children's widgets are ours to let go of, not Qt's to delete.
  for (QObject* Child : Widget_->children())
    if (auto* W = qobject_cast<QWidget*>(Child)) W->setParent(nullptr);
}

std::string TQtControl::ClassName() const { return KindName(Kind_); }

void TQtControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  TControl::SetBounds(Left, Top, Width, Height);
  // The base keeps a negative size as given, but the widget gets 0: a width of -5 becomes 0 here.
  Widget_->setGeometry(Left, Top, std::max(Width, 0), std::max(Height, 0));
}

void TQtControl::SetVisible(bool Value) {
  TControl::SetVisible(Value);
  // A widget without a parent would become a window of its own: it shows only inside one.
  Widget_->setVisible(Value && Widget_->parentWidget());
}

void TQtControl::SetParent(TControl* Value) {
  TControl::SetParent(Value);
  QWidget* Into = WidgetOfControl(Value);
  // Qt hides a widget when its parent changes and moves it to the new parent's origin, so geometry
  // and visibility are set again afterwards. Without a parent widget it stays hidden.
  Widget_->setParent(Into);
  Widget_->setGeometry(GetLeft(), GetTop(), GetWidth(), GetHeight());
  Widget_->setVisible(GetVisible() && Into);
}

std::string TQtControl::GetText() const {
  QString T;
  switch (Kind_) {
    case qckButton:
      T = static_cast<QPushButton*>(Widget_.get())->text();
      break;
    case qckEdit:
      T = static_cast<QLineEdit*>(Widget_.get())->text();
      break;
    case qckMemo:
      T = static_cast<QTextEdit*>(Widget_.get())->toPlainText();
      break;
    case qckPanel:
    case qckLabel:
      T = static_cast<QLabel*>(Widget_.get())->text();
      break;
  }
  return QStringToUtf8(T);
}

void TQtControl::SetText(const std::string& Value) {
  const QString T = Utf8ToQString(Value);
  switch (Kind_) {
    case qckButton:
      static_cast<QPushButton*>(Widget_.get())->setText(T);
      break;
    case qckEdit:
      static_cast<QLineEdit*>(Widget_.get())->setText(T);
      break;
    case qckMemo:
      static_cast<QTextEdit*>(Widget_.get())->setPlainText(T);
      // New plain text replaces the blocks that carried the alignment, so it has to be applied
      // again.
      SetAlignment(Alignment_);
      break;
    case qckPanel:
    case qckLabel:
      static_cast<QLabel*>(Widget_.get())->setText(T);
      break;
  }
}

void TQtControl::SetColor(TColor Value) {
  Color_ = Value;
  QPalette P = Widget_->palette();
  // Labels and panels paint with Window, text fields with Base and push buttons with Button;
  // setting all three serves every kind.
  P.setColor(QPalette::Window, ToQColor(Value));
  P.setColor(QPalette::Base, ToQColor(Value));
  P.setColor(QPalette::Button, ToQColor(Value));
  Widget_->setPalette(P);
}

void TQtControl::SetBorder(bool Value) {
  Border_ = Value;
  if (Kind_ == qckEdit) static_cast<QLineEdit*>(Widget_.get())->setFrame(Value);
  if (Kind_ == qckMemo)
    static_cast<QTextEdit*>(Widget_.get())->setFrameShape(Value ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TQtControl::SetAlignment(TControlAlignment Value) {
  Alignment_ = Value;
  // The numbers do not run left, centre, right: 1 is right and 2 is centre.
  const Qt::Alignment A = Value == taRightJustify ? Qt::AlignRight
                          : Value == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
  if (Kind_ == qckEdit) static_cast<QLineEdit*>(Widget_.get())->setAlignment(A | Qt::AlignVCenter);
  if (Kind_ == qckMemo) {
    auto* M = static_cast<QTextEdit*>(Widget_.get());
    // A separate cursor leaves the user's own cursor and selection alone, and merging changes only
    // the alignment of each block.
    QTextCursor C(M->document());
    C.select(QTextCursor::Document);
    QTextBlockFormat F;
    F.setAlignment(A);
    C.mergeBlockFormat(F);
  }
}

std::unique_ptr<TBitmap> TQtControl::RenderToBitmap() const {
  const int W = GetWidth(), H = GetHeight();
  if (W <= 0 || H <= 0) return nullptr;
  auto B = std::make_unique<TBitmap>(W, H);
  TCanvas& C = B->Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect(Rect(0, 0, W, H));
  // A control without a window of its own paints only as part of its parent.
  if (!IsWindowed()) return B;
  Widget_->resize(W, H);
  Widget_->ensurePolished();
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Qt::white);
  Widget_->render(&Image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  TPixelBuffer& Pixels = B->Pixels();
  for (int Y = 0; Y < H; ++Y) {
    // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes this cast valid.
    const auto* Src = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    // Red and blue swap ends: the QRgb 0xFFFF8040 becomes 0x4080FF.
    for (int X = 0; X < W; ++X)
      Pixels.SetPixel(X, Y,
                      TColorRef(qRed(Src[X])) | (TColorRef(qGreen(Src[X])) << 8) | (TColorRef(qBlue(Src[X])) << 16));
  }
  return B;
}

void TQtControl::WriteProperties(const TPropertyWriter& Write) const {
  TControl::WriteProperties(Write);
  // ReadProperty accepts either name for every kind.
  Write(Kind_ == qckEdit || Kind_ == qckMemo ? "Text" : "Caption", GetText());
  Write("Color", static_cast<int32_t>(Color_));
  if (Kind_ == qckEdit || Kind_ == qckMemo) Write("BorderStyle", Border_ ? 1 : 0);
  if (Kind_ == qckMemo || Kind_ == qckEdit) Write("Alignment", static_cast<int32_t>(Alignment_));
}

bool TQtControl::ReadProperty(const std::string& Name, const TControlPropValue& Value) {
  if ((Name == "Caption" || Name == "Text") && std::holds_alternative<std::string>(Value)) {
    SetText(std::get<std::string>(Value));
    return true;
  }
  // Null when the value holds another type, so a "Color" given as a string falls through to the
  // base class.
  const int32_t* I = std::get_if<int32_t>(&Value);
  if (I && Name == "Color") {
    SetColor(static_cast<TColor>(*I));
    return true;
  }
  if (I && Name == "BorderStyle") {
    SetBorder(*I != 0);
    return true;
  }
  // The range is checked before the cast: 2 centres the text, while 3 is left to the base class.
  if (I && Name == "Alignment" && *I >= 0 && *I <= 2) {
    SetAlignment(static_cast<TControlAlignment>(*I));
    return true;
  }
  return TControl::ReadProperty(Name, Value);
}

void RegisterQtControlClasses() {
  // Kind is captured by value because the factory runs after the loop variable is gone.
  for (TQtControlKind Kind : {qckButton, qckEdit, qckMemo, qckPanel, qckLabel})
    RegisterControlClass(KindName(Kind), [Kind] { return std::make_unique<TQtControl>(Kind); });
}

}  // namespace quillamy
