// The welcome screen: six buttons, each closing the screen with its result, and the box that
// keeps it coming at start-up. Closing it any other way answers "Close this screen".
#pragma once

#include <QDialog>

class QCheckBox;
class QToolButton;

namespace quillamy {

class TBVpdfoptions;

class TWelcomeForm : public QDialog {
 public:
  // The results the main window acts on.
  enum TResult { wrNew = 1, wrClose = 2, wrOpen = 3, wrLastUsed = 4, wrTutor = 6, wrImport = 7 };

  // Texts from the language file of Options' language when there is one ([Splash]).
  explicit TWelcomeForm(const TBVpdfoptions& Options, QWidget* Parent = nullptr);
  QCheckBox& ShowWelcome() const { return *cbShowWelcome_; }
  QToolButton& Button(TResult Result) const;
  void reject() override { done(wrClose); }

 private:
  QToolButton* btnNew_ = nullptr;
  QToolButton* btnLastUsed_ = nullptr;
  QToolButton* btnOpen_ = nullptr;
  QToolButton* btnTutor_ = nullptr;
  QToolButton* btnImport_ = nullptr;
  QToolButton* btnClose_ = nullptr;
  QCheckBox* cbShowWelcome_ = nullptr;
};

}  // namespace quillamy
