#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "commands/font_combos.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_language_text.h"
#include "platform/fonts/face_names.h"
#include "platform/graphics/font.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

namespace {

// The system font dialog: the face name box shows the font's name as it is, installed or not,
// and OK gives back what the boxes show, so OK without a change leaves the font as it was. (A
// dialog that can only show installed faces would replace an absent one, and its styles with
// it, by whatever it shows instead.) The colour goes to the text; the script is the character
// set, offered from the scripts of the face shown.
class TQtFontDialog : public QDialog {
 public:
  TQtFontDialog(const TFont& Font, QWidget* Parent) : QDialog(Parent) {
    setObjectName("FontDialog");
    setWindowTitle(tr("Font"));
    Name_ = new QFontComboBox(this);
    Name_->setObjectName("Name");
    Name_->setEditable(true);
    Name_->setEditText(QString::fromStdU16String(FaceNameToUnicode(Font.GetName())));
    Size_ = new QComboBox(this);
    Size_->setObjectName("Size");
    Size_->setEditable(true);
    // A size is typed whole: completing "7" from the list would make it "72".
    Size_->setCompleter(nullptr);
    for (int S : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) Size_->addItem(QString::number(S));
    Size_->setEditText(QString::number(Font.GetSize()));
    const TFontStyles Style = Font.GetStyle();
    Bold_ = Check("Bold", tr("&Bold"), Style.Contains(fsBold));
    Italic_ = Check("Italic", tr("&Italic"), Style.Contains(fsItalic));
    Underline_ = Check("Underline", tr("&Underline"), Style.Contains(fsUnderline));
    StrikeOut_ = Check("StrikeOut", tr("Stri&keout"), Style.Contains(fsStrikeOut));
    Color_ = new TQtColorCombo(this);
    Color_->setObjectName("Color");
    Color_->SetCaptions(LanguageMessage(242), std::string());
    Color_->SetColors(Font.GetColor(), clWindowText, false);
    Color_->OnUserChange = [this] { ShowSample(); };
    Script_ = new QComboBox(this);
    Script_->setObjectName("Script");
    Charset_ = Font.GetCharset();
    FillScripts();
    connect(Script_, &QComboBox::activated, this,
            Guarded([this](int Index) { Charset_ = Script_->itemData(Index).toInt(); }));
    Sample_ = new QLabel(QStringLiteral("AaBbYyZz"), this);
    Sample_->setObjectName("Sample");
    Sample_->setAlignment(Qt::AlignCenter);
    Sample_->setMinimumHeight(60);
    Sample_->setFrameShape(QFrame::StyledPanel);
    auto* Form = new QFormLayout;
    Form->addRow(tr("&Font:"), Name_);
    Form->addRow(tr("&Size:"), Size_);
    Form->addRow(tr("&Color:"), Color_);
    Form->addRow(tr("Sc&ript:"), Script_);
    auto* Styles = new QHBoxLayout;
    for (QCheckBox* B : {Bold_, Italic_, Underline_, StrikeOut_}) Styles->addWidget(B);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addLayout(Styles);
    Layout->addWidget(Sample_);
    Layout->addWidget(Buttons);
    connect(Name_, &QComboBox::editTextChanged, this, Guarded([this] {
              FillScripts();
              ShowSample();
            }));
    connect(Size_, &QComboBox::editTextChanged, this, Guarded([this] { ShowSample(); }));
    for (QCheckBox* B : {Bold_, Italic_, Underline_, StrikeOut_})
      connect(B, &QCheckBox::toggled, this, Guarded([this] { ShowSample(); }));
    ShowSample();
  }

  // What the boxes show; an empty name or a size that is no positive number keeps the font's.
  void ReadBack(TFont& Font) const {
    const QString Name = Name_->currentText().trimmed();
    if (!Name.isEmpty()) Font.SetName(FaceNameToBytes(Name.toStdU16String()));
    bool Ok = false;
    const int Size = Size_->currentText().trimmed().toInt(&Ok);
    if (Ok && Size > 0) Font.SetSize(Size);
    TFontStyles Out;
    if (Bold_->isChecked()) Out.Include(fsBold);
    if (Italic_->isChecked()) Out.Include(fsItalic);
    if (Underline_->isChecked()) Out.Include(fsUnderline);
    if (StrikeOut_->isChecked()) Out.Include(fsStrikeOut);
    Font.SetStyle(Out);
    if (!Color_->Indeterminate()) Font.SetColor(Color_->Color());
    Font.SetCharset(static_cast<uint8_t>(Charset_));
  }

 private:
  QCheckBox* Check(const char* Name, const QString& Caption, bool On) {
    auto* B = new QCheckBox(Caption, this);
    B->setObjectName(Name);
    B->setChecked(On);
    return B;
  }
  // The scripts of the face shown, the chosen one kept; a charset the face does not list stays
  // chosen as it is, shown as no entry.
  void FillScripts() {
    TRVDlgControl Scripts;
    FillScriptCombo(Scripts, FaceNameToBytes(Name_->currentText().trimmed().toStdU16String()), LanguageMessage(317));
    const QSignalBlocker Block(Script_);
    Script_->clear();
    for (size_t I = 0; I < Scripts.Items.size(); ++I)
      Script_->addItem(LanguageToQString(Scripts.Items[I]), Scripts.ItemData[I]);
    Script_->setCurrentIndex(Script_->findData(Charset_));
  }
  void ShowSample() {
    QFont F(Name_->currentText());
    const int Size = Size_->currentText().toInt();
    if (Size > 0 && Size <= 200) F.setPointSize(Size);
    F.setBold(Bold_->isChecked());
    F.setItalic(Italic_->isChecked());
    F.setUnderline(Underline_->isChecked());
    F.setStrikeOut(StrikeOut_->isChecked());
    Sample_->setFont(F);
    QPalette Colors = Sample_->palette();
    if (!Color_->Indeterminate()) {
      const TColorRef V = ColorToRGB(Color_->Color());
      Colors.setColor(QPalette::WindowText, QColor(GetRValue(V), GetGValue(V), GetBValue(V)));
    }
    Sample_->setPalette(Colors);
  }

  QFontComboBox* Name_ = nullptr;
  QComboBox* Size_ = nullptr;
  QCheckBox *Bold_ = nullptr, *Italic_ = nullptr, *Underline_ = nullptr, *StrikeOut_ = nullptr;
  TQtColorCombo* Color_ = nullptr;
  QComboBox* Script_ = nullptr;
  int Charset_ = 1;
  QLabel* Sample_ = nullptr;
};

}  // namespace

bool TQtDialogRunner::ExecuteFontDialog(TFont& Font) {
  TQtFontDialog Dialog(Font, QApplication::activeWindow());
  if (LanguageIsRightToLeft()) Dialog.setLayoutDirection(Qt::RightToLeft);
  if (Dialog.exec() != QDialog::Accepted) return false;
  Dialog.ReadBack(Font);
  return true;
}

void TQtDialogRunner::PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) {
  // Deletes itself on close.
  auto* W = new TQtColorPopup(std::move(Popup));
  if (!Under) {
    W->PopupAtCursor();
    return;
  }
  const QScreen* Screen = QApplication::primaryScreen();
  const QRect Area = Screen ? Screen->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = W->Model().PopupAtRectPosition(*Under, Area.width(), Area.height());
  W->move(P.X, P.Y);
  W->show();
  W->setFocus();
}

}  // namespace quillamy
