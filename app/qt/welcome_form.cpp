#include "app/qt/welcome_form.h"

#include <QCheckBox>
#include <QIcon>
#include <QToolButton>

#include "app/language_file.h"
#include "app/program_options.h"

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

}  // namespace

TWelcomeForm::TWelcomeForm(const TBVpdfoptions& Options, QWidget* Parent) : QDialog(Parent) {
  setObjectName("WelcomeForm");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(355, 245);
  const TLanguageFile File(LanguageFilePath(Options));
  // The file's text, or its default when the file lacks it; the design's text without a file.
  const auto Text = [&](const char* Key, const char* FileDefault, const char* Design) {
    return QString::fromStdString(File.Exists() ? File.ReadString("Splash", Key, FileDefault) : Design);
  };
  setWindowTitle(Text("Caption", "Welcome to the Quillamy", "Welcome to Quillamy..."));
  // In tab order: New, Open, last used, Import, tutor, Close.
  static const TButtonDef Buttons[] = {
      {&TWelcomeForm::btnNew_, "btnNew", wrNew, "&Create blank document", "Create blank document", "CreateBlank",
       "CreateBlankH", "document-new", 7, 14, 100, 86},
      {&TWelcomeForm::btnOpen_, "btnOpen", wrOpen, "&Open existing document", "Open existing document", "Open",
       "Open", "document-open", 232, 14, 100, 86},
      {&TWelcomeForm::btnLastUsed_, "btnLastUsed", wrLastUsed, "Open last &used document",
       "Open last used document", "OpenLast", "OpenLast", "document-open-recent", 119, 14, 100, 86},
      {&TWelcomeForm::btnImport_, "btnImport", wrImport, "&Import document",
       "Import text, HTML or MS Office document", "Import", "ImportH", "document-import", 119, 113, 100, 73},
      {&TWelcomeForm::btnTutor_, "btnTutor", wrTutor, "Show &tutor", "Show first step tutor", "ShowTutor",
       "ShowTutorH", "help-contents", 7, 113, 100, 73},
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
    auto* B = new QToolButton(this);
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
    connect(B, &QToolButton::clicked, this, [this, Result] { done(Result); });
    if (Previous) setTabOrder(Previous, B);
    Previous = B;
  }
  cbShowWelcome_ = new QCheckBox(this);
  cbShowWelcome_->setObjectName("cbShowWelcome");
  cbShowWelcome_->setGeometry(13, 214, 267, 17);
  cbShowWelcome_->setText(Text("ShowSplash", "Show this screen next time", "Show this screen at application startup"));
  if (File.Exists()) cbShowWelcome_->setToolTip(cbShowWelcome_->text());
  cbShowWelcome_->setChecked(true);
  setTabOrder(Previous, cbShowWelcome_);
}

QToolButton& TWelcomeForm::Button(TResult Result) const {
  switch (Result) {
    case wrNew: return *btnNew_;
    case wrOpen: return *btnOpen_;
    case wrLastUsed: return *btnLastUsed_;
    case wrImport: return *btnImport_;
    case wrTutor: return *btnTutor_;
    case wrClose: break;
  }
  return *btnClose_;
}

}  // namespace quillamy
