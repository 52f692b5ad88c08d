#include "app/qt/welcome_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

#include "app/language_file.h"
#include "app/program_options.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

struct TButtonDef {
  QToolButton* TWelcomeForm::*Field;
  const char* Name;
  TWelcomeForm::TResult Result;
  const char* Caption;
  const char* Hint;
  // [Splash] keys of the caption and the hint (the same key gives both where the hint has none).
  const char* CaptionKey;
  const char* HintKey;
  const char* Icon;
  int Left, Top, Width, Height;
};

constexpr int IconSize = 48, Margin = 4, CheckBoxTop = 214;

constexpr int TextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

// A flat button with its picture above a caption that wraps at word boundaries (a tool button
// would shorten a caption wider than the button).
class TWelcomeButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  QRect TextArea() const {
    const int Top = Margin + IconSize + 2;
    return QRect(2, Top, width() - 4, std::max(0, height() - Top - 2));
  }
  // The height that shows the whole caption at the button's width.
  int NeededHeight() const {
    const QRect Bounds = fontMetrics().boundingRect(QRect(0, 0, width() - 4, 1000), TextFlags, text());
    return Margin + IconSize + 2 + Bounds.height() + 4;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter P(this);
    QStyleOptionToolButton Opt;
    initStyleOption(&Opt);
    // The style draws the panel (raised under the mouse, sunken when pressed, the focus frame);
    // the picture and the caption are laid out here.
    Opt.text.clear();
    Opt.icon = QIcon();
    P.drawComplexControl(QStyle::CC_ToolButton, Opt);
    const QRect IconRect((width() - IconSize) / 2, Margin, IconSize, IconSize);
    icon().paint(&P, IconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    P.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    P.drawText(TextArea(), TextFlags, text());
  }
};

}  // namespace

TWelcomeForm::TWelcomeForm(const TBVpdfoptions& Options, QWidget* Parent) : QDialog(Parent) {
  setObjectName("WelcomeForm");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(355, 245);
  const TLanguageFile File(LanguageFilePath(Options));
  // The file's text, or its default when the file lacks it; the design's text without a file.
  const auto Text = [&](const char* Key, const char* FileDefault, const char* Design) {
    return Utf8ToQString(File.Exists() ? File.ReadString("Splash", Key, FileDefault) : Design);
  };
  setWindowTitle(Text("Caption", "Welcome to the Quillamy", "Welcome to Quillamy..."));
  // In tab order: New, Open, last used, Import, tutor, Close.
  static const TButtonDef Buttons[] = {
      {&TWelcomeForm::btnNew_, "btnNew", wrNew, "&Create blank document", "Create blank document", "CreateBlank",
       "CreateBlankH", "document-new", 7, 14, 100, 86},
      {&TWelcomeForm::btnOpen_, "btnOpen", wrOpen, "&Open existing document", "Open existing document", "Open", "Open",
       "document-open", 232, 14, 100, 86},
      {&TWelcomeForm::btnLastUsed_, "btnLastUsed", wrLastUsed, "Open last &used document", "Open last used document",
       "OpenLast", "OpenLast", "document-open-recent", 119, 14, 100, 86},
      {&TWelcomeForm::btnImport_, "btnImport", wrImport, "&Import document", "Import text, HTML or MS Office document",
       "Import", "ImportH", "document-import", 119, 113, 100, 73},
      {&TWelcomeForm::btnTutor_, "btnTutor", wrTutor, "Show &tutor", "Show first step tutor", "ShowTutor", "ShowTutorH",
       "help-contents", 7, 113, 100, 73},
      {&TWelcomeForm::btnClose_, "btnClose", wrClose, "Close this &screen", "Close this screen", "Close", "Close",
       "window-close", 232, 113, 100, 73},
  };
  // The file's defaults of each key.
  static const std::pair<const char*, const char*> FileDefaults[] = {
      {"CreateBlank", "Create blank document"},
      {"CreateBlankH", "Create new blank document"},
      {"OpenLast", "Open last used document"},
      {"Open", "Open existing document"},
      {"ShowTutor", "Show tutor"},
      {"ShowTutorH", "Show first step tutor"},
      {"Import", "Import document"},
      {"ImportH", "Import text, HTML or MS Office document"},
      {"Close", "Close this screen"},
  };
  const auto FileDefault = [](const char* Key) {
    for (const auto& [K, V] : FileDefaults)
      if (std::string(K) == Key) return V;
    return "";
  };
  QWidget* Previous = nullptr;
  for (const TButtonDef& D : Buttons) {
    auto* B = new TWelcomeButton(this);
    this->*D.Field = B;
    B->setObjectName(D.Name);
    B->setAutoRaise(true);
    B->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B->setIcon(QIcon::fromTheme(D.Icon));
    B->setIconSize(QSize(48, 48));
    B->setGeometry(D.Left, D.Top, D.Width, D.Height);
    B->setText(Text(D.CaptionKey, FileDefault(D.CaptionKey), D.Caption));
    B->setToolTip(Text(D.HintKey, FileDefault(D.HintKey), D.Hint));
    const int Result = D.Result;
    connect(B, &QToolButton::clicked, this, Guarded([this, Result] { done(Result); }));
    if (Previous) setTabOrder(Previous, B);
    Previous = B;
  }
  // A caption of more lines than the design's height holds makes its row taller; the rows below
  // and the check box move down as far as needed, and the screen grows by as much (a longer
  // language than the design's).
  int Shift = 0, Bottom = 0;
  for (const int RowTop : {14, 113}) {
    int Grow = 0;
    for (const TButtonDef& D : Buttons)
      if (D.Top == RowTop)
        Grow = std::max(Grow, static_cast<TWelcomeButton*>(this->*D.Field)->NeededHeight() - D.Height);
    for (const TButtonDef& D : Buttons)
      if (D.Top == RowTop) {
        (this->*D.Field)->setGeometry(D.Left, D.Top + Shift, D.Width, D.Height + Grow);
        Bottom = std::max(Bottom, D.Top + Shift + D.Height + Grow);
      }
    Shift += Grow;
  }
  const int BoxTop = std::max(CheckBoxTop, Bottom + 8);
  if (BoxTop > CheckBoxTop) setFixedSize(width(), height() + BoxTop - CheckBoxTop);
  cbShowWelcome_ = new QCheckBox(this);
  cbShowWelcome_->setObjectName("cbShowWelcome");
  cbShowWelcome_->setGeometry(13, BoxTop, 267, 17);
  cbShowWelcome_->setText(Text("ShowSplash", "Show this screen next time", "Show this screen at application startup"));
  // A longer caption takes the width of the screen.
  cbShowWelcome_->resize(std::clamp(cbShowWelcome_->sizeHint().width(), 267, width() - 13 - 8), 17);
  if (File.Exists()) cbShowWelcome_->setToolTip(cbShowWelcome_->text());
  cbShowWelcome_->setChecked(true);
  setTabOrder(Previous, cbShowWelcome_);
  // Centred on the screen, not over the main window (which a first start places anywhere);
  // a dialog that was moved is left where it is when it shows.
  if (const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->availableGeometry();
    move(Area.center() - QPoint(width() / 2, height() / 2));
  }
}

QToolButton& TWelcomeForm::Button(TResult Result) const {
  switch (Result) {
    case wrNew:
      return *btnNew_;
    case wrOpen:
      return *btnOpen_;
    case wrLastUsed:
      return *btnLastUsed_;
    case wrImport:
      return *btnImport_;
    case wrTutor:
      return *btnTutor_;
    case wrClose:
      break;
  }
  return *btnClose_;
}

}  // namespace quillamy
