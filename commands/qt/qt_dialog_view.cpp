#include "commands/qt/qt_dialog_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "commands/qt/qt_action_adapter.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

QColor ToQColor(TColor C) {
  const TColorRef V = ColorToRGB(C);
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

TColor FromQColor(const QColor& C) {
  return RGB(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()), static_cast<uint8_t>(C.blue()));
}

QString T(const std::string& S) { return TQtActionAdapter::FromLanguageText(S); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog view

TQtDialogView::TQtDialogView(TfrmRVBase& Form, QWidget* Parent) : QDialog(Parent), Form_(Form) {
  setWindowTitle(T(Form.Caption));
  if (Form.BiDiMode == bdRightToLeft) setLayoutDirection(Qt::RightToLeft);
  if (Form.FontInstalled) {
    QFont F = font();
    F.setFamily(QString::fromStdString(Form.FontName));
    setFont(F);
  }
  setFixedSize(Form.ClientWidth, Form.ClientHeight);
  for (int I = 0; I < Form.ControlCount(); ++I) {
    TRVDlgControl& C = Form.Controls(I);
    QWidget* Parent = C.Parent ? WidgetOf(*C.Parent) : this;
    if (!Parent) Parent = this;
    if (QWidget* W = Build(C, Parent)) Widgets_[&C] = W;
  }
}

QWidget* TQtDialogView::WidgetOf(const TRVDlgControl& Control) const {
  const auto It = Widgets_.find(&Control);
  return It == Widgets_.end() ? nullptr : It->second;
}

QWidget* TQtDialogView::Build(TRVDlgControl& C, QWidget* Parent) {
  QWidget* W = nullptr;
  switch (C.Kind) {
    case ckLabel: {
      auto* L = new QLabel(T(C.Caption), Parent);
      L->setAlignment(C.Alignment == taRightJustify ? Qt::AlignRight : C.Alignment == taCenter ? Qt::AlignHCenter
                                                                                                 : Qt::AlignLeft);
      W = L;
      break;
    }
    case ckButton: {
      auto* B = new QPushButton(T(C.Caption), Parent);
      B->setDefault(C.Default);
      connect(B, &QPushButton::clicked, this, [this, &C] {
        ReadBack();
        Form_.ClickButton(C);
        if (Form_.ModalResult != mrNone) done(Form_.ModalResult);
      });
      W = B;
      break;
    }
    case ckCheckBox: {
      auto* B = new QCheckBox(T(C.Caption), Parent);
      B->setTristate(C.AllowGrayed || C.State == cbGrayed);
      B->setCheckState(C.State == cbGrayed ? Qt::PartiallyChecked : C.Checked ? Qt::Checked : Qt::Unchecked);
      W = B;
      break;
    }
    case ckRadioButton:
    case ckOfficeRadioButton: {
      auto* B = new QRadioButton(T(C.Caption), Parent);
      B->setChecked(C.Checked);
      W = B;
      break;
    }
    case ckGroupBox:
    case ckRadioGroup:
    case ckOfficeRadioGroup:
    case ckImageRadioGroup:
    case ckPanel:
      W = new QGroupBox(T(C.Caption), Parent);
      break;
    case ckComboBox:
    case ckFontNameCombo:
    case ckFontSizeCombo:
    case ckScriptCombo: {
      auto* B = new QComboBox(Parent);
      for (const std::string& S : C.Items) B->addItem(T(S));
      B->setCurrentIndex(C.ItemIndex);
      W = B;
      break;
    }
    case ckListBox: {
      auto* L = new QListWidget(Parent);
      for (const std::string& S : C.Items) L->addItem(T(S));
      L->setCurrentRow(C.ItemIndex);
      W = L;
      break;
    }
    case ckEdit: {
      auto* E = new QLineEdit(T(C.Text), Parent);
      if (C.MaxLength > 0) E->setMaxLength(C.MaxLength);
      W = E;
      break;
    }
    case ckSpinEdit: {
      auto* S = new QSpinBox(Parent);
      S->setRange(C.MinValue, C.MaxValue);
      S->setValue(C.Value);
      if (C.Indeterminate) S->clear();
      W = S;
      break;
    }
    case ckPageControl:
      W = new QTabWidget(Parent);
      break;
    case ckTabSheet: {
      auto* Page = new QWidget;
      if (auto* Tabs = qobject_cast<QTabWidget*>(Parent)) {
        Tabs->addTab(Page, T(C.Caption));
        Tabs->setTabVisible(Tabs->indexOf(Page), C.TabVisible);
      } else {
        Page->setParent(Parent);
      }
      Widgets_[&C] = Page;
      return Page;
    }
    case ckSpeedButton:
    case ckColorCombo:
    case ckColorGrid:
    case ckDocumentView: {
      auto* B = new QToolButton(Parent);
      B->setText(T(C.Caption));
      B->setAutoRaise(true);
      connect(B, &QToolButton::clicked, this, [this, &C] { Form_.ClickButton(C); });
      W = B;
      break;
    }
  }
  if (!W) return nullptr;
  W->setObjectName(QString::fromStdString(C.Name));
  W->setGeometry(ToQRect(C.Bounds));
  W->setEnabled(C.Enabled);
  W->setVisible(C.Visible);
  if (!C.Hint.empty()) W->setToolTip(T(C.Hint));
  return W;
}

void TQtDialogView::ReadBack() {
  for (auto& [Control, W] : Widgets_) {
    auto& C = const_cast<TRVDlgControl&>(*Control);
    if (auto* B = qobject_cast<QCheckBox*>(W)) {
      const Qt::CheckState S = B->checkState();
      Form_.CtlSetCheckState(C, S == Qt::PartiallyChecked ? cbGrayed : S == Qt::Checked ? cbChecked : cbUnchecked);
    } else if (auto* R = qobject_cast<QRadioButton*>(W)) {
      C.Checked = R->isChecked();
    } else if (auto* Cb = qobject_cast<QComboBox*>(W)) {
      C.ItemIndex = Cb->currentIndex();
    } else if (auto* L = qobject_cast<QListWidget*>(W)) {
      C.ItemIndex = L->currentRow();
    } else if (auto* E = qobject_cast<QLineEdit*>(W)) {
      C.Text = E->text().toStdString();
    } else if (auto* S = qobject_cast<QSpinBox*>(W)) {
      C.Indeterminate = S->text().isEmpty();
      if (!C.Indeterminate) C.Value = S->value();
    } else if (auto* Tabs = qobject_cast<QTabWidget*>(W)) {
      C.ItemIndex = Tabs->currentIndex();
    }
  }
}

int TQtDialogRunner::ShowModal(TfrmRVBase& Form) {
  Form.ModalResult = mrNone;
  TQtDialogView View(Form);
  const int Result = View.exec();
  return Result == QDialog::Rejected && Form.ModalResult == mrNone ? mrCancel : Form.ModalResult;
}

bool TQtDialogRunner::ExecuteColorDialog(TColor& Color) {
  const QColor C = QColorDialog::getColor(ToQColor(Color));
  if (!C.isValid()) return false;
  Color = FromQColor(C);
  return true;
}

TModalResult TQtDialogRunner::MessageBox(const std::string& Text, const std::string& Caption, TMsgDlgType Type,
                                         TMsgDlgButtons Buttons) {
  QMessageBox Box(Type == mtError         ? QMessageBox::Critical
                  : Type == mtWarning     ? QMessageBox::Warning
                  : Type == mtInformation ? QMessageBox::Information
                                          : QMessageBox::Question,
                  T(Caption), T(Text),
                  Buttons == mbOK       ? QMessageBox::Ok
                  : Buttons == mbYesNo  ? QMessageBox::Yes | QMessageBox::No
                                        : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QApplication::activeWindow());
  if (LanguageIsRightToLeft()) Box.setLayoutDirection(Qt::RightToLeft);
  switch (Box.exec()) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return Buttons == mbOK ? mrOk : Buttons == mbYesNo ? mrNo : mrCancel;
  }
}

QString ToQtFilter(const std::string& Filter) {
  // "description|pattern|..." to Qt's "description (pattern pattern);;...".
  QStringList Parts = T(Filter).split(QLatin1Char('|'));
  QStringList Lines;
  for (int I = 0; I + 1 < Parts.size(); I += 2) {
    QString Patterns = Parts[I + 1];
    Patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    Lines << Parts[I] + QStringLiteral(" (") + Patterns + QLatin1Char(')');
  }
  return Lines.join(QStringLiteral(";;"));
}

bool TQtDialogRunner::ExecuteFileDialog(TRVFileDialog& Dialog) {
  QFileDialog Box(QApplication::activeWindow(), T(Dialog.Title));
  Box.setAcceptMode(Dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Box.setFileMode(Dialog.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!Dialog.OverwritePrompt) Box.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList Filters = ToQtFilter(Dialog.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (!Filters.isEmpty()) {
    Box.setNameFilters(Filters);
    if (Dialog.FilterIndex >= 1 && Dialog.FilterIndex <= Filters.size())
      Box.selectNameFilter(Filters[Dialog.FilterIndex - 1]);
  }
  if (!Dialog.DefaultExt.empty()) Box.setDefaultSuffix(QString::fromStdString(Dialog.DefaultExt));
  if (!Dialog.InitialDir.empty()) Box.setDirectory(QString::fromStdString(Dialog.InitialDir));
  if (!Dialog.FileName.empty()) Box.selectFile(QString::fromStdString(Dialog.FileName));
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return false;
  Dialog.FileName = Box.selectedFiles().front().toStdString();
  const int Index = Filters.indexOf(Box.selectedNameFilter());
  if (Index >= 0) Dialog.FilterIndex = Index + 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Colour popup

TQtColorPopup::TQtColorPopup(std::unique_ptr<TfrmColor> Model)
    : QWidget(nullptr, Qt::Popup), Model_(std::move(Model)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Model_->ClientWidth, Model_->ClientHeight);
  for (int I = 0; I < Model_->ControlCount(); ++I) {
    TRVDlgControl& C = Model_->Controls(I);
    auto* B = new QToolButton(this);
    B->setGeometry(ToQRect(C.Bounds));
    B->setAutoRaise(true);
    B->setCheckable(C.GroupIndex != 0);
    B->setChecked(C.Down);
    B->setFocusPolicy(Qt::NoFocus);
    if (!C.Hint.empty()) B->setToolTip(T(C.Hint));
    if (C.Bounds.Width() == 18) {
      QPixmap Swatch(14, 14);
      Swatch.fill(Qt::transparent);
      QPainter P(&Swatch);
      P.fillRect(2, 2, 10, 10, ToQColor(C.Color));
      P.setPen(palette().color(QPalette::Dark));
      P.drawRect(1, 1, 11, 11);
      B->setIcon(QIcon(Swatch));
    } else {
      B->setText(T(C.Caption).replace(QStringLiteral("&"), QString()));
      B->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    connect(B, &QToolButton::clicked, this, [this, &C] { Model_->ClickButton(C); });
    Buttons_[I] = B;
  }
  Model_->OnClosed = [this](TfrmColor&) { close(); };
}

TQtColorPopup::~TQtColorPopup() {
  // A popup that goes without a choice still tells its caller, once.
  Model_->OnClosed = nullptr;
  Model_->Close();
}

void TQtColorPopup::ShowAt(QPoint TopLeft) {
  move(TopLeft);
  show();
  setFocus();
}

void TQtColorPopup::PopupUnder(QWidget& Control) {
  const QPoint G = Control.mapToGlobal(QPoint(0, 0));
  const QRect Screen = Control.screen() ? Control.screen()->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = Model_->PopupAtRectPosition(TRect{G.x(), G.y(), G.x() + Control.width(), G.y() + Control.height()},
                                               Screen.width(), Screen.height());
  ShowAt(QPoint(P.X, P.Y));
}

void TQtColorPopup::PopupAtCursor() {
  const QPoint C = QCursor::pos();
  const QRect Screen = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = Model_->PopupAtCursorPosition(TPoint{C.x(), C.y()}, Screen.width(), Screen.height());
  ShowAt(QPoint(P.X, P.Y));
}

void TQtColorPopup::keyPressEvent(QKeyEvent* Event) {
  uint16_t Key = 0;
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Key = VK_RETURN; break;
    case Qt::Key_Escape: Key = VK_ESCAPE; break;
    case Qt::Key_Left: Key = VK_LEFT; break;
    case Qt::Key_Right: Key = VK_RIGHT; break;
    case Qt::Key_Up: Key = VK_UP; break;
    case Qt::Key_Down: Key = VK_DOWN; break;
    default: QWidget::keyPressEvent(Event); return;
  }
  Model_->FormKeyDown(Key);
  for (const auto& [I, B] : Buttons_)
    if (auto* Button = qobject_cast<QToolButton*>(B)) Button->setChecked(Model_->Controls(I).Down);
}

void TQtColorPopup::hideEvent(QHideEvent* Event) {
  // A click elsewhere hides a popup window: that is losing activation.
  QWidget::hideEvent(Event);
  if (!Model_->Closed()) {
    Model_->OnClosed = nullptr;
    Model_->FormDeactivate();
    close();
  }
}

void TQtColorPopup::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (Model_->ThemedFrame()) {
    P.setPen(palette().color(QPalette::Dark));
    P.drawRect(rect().adjusted(0, 0, -1, -1));
  } else {
    P.setPen(palette().color(QPalette::Light));
    P.drawLine(0, 0, width() - 1, 0);
    P.drawLine(0, 0, 0, height() - 1);
    P.setPen(palette().color(QPalette::Dark));
    P.drawLine(width() - 1, 0, width() - 1, height() - 1);
    P.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
}

}  // namespace quillamy
