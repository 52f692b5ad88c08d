// The "Print Preview" dialog window: a tool bar (print, page setup, the zoom box, the page
// number with its navigation buttons, Close) over the preview control. It shows the state of
// its form (TfrmRVPreview) and hands every event to the form's handlers.
#pragma once

#include <QDialog>
#include <string>

#include "layout/rv_preview_dialog.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolButton;

namespace quillamy {

class TQtWindowHost;
class TRVPrint;

class TQtPreviewDialog : public QDialog {
 public:
  // Printer: the printer the print component formats for, whose page setup the page-setup
  // button runs until the form is given a page-setup command (null: no page setup).
  explicit TQtPreviewDialog(QPrinter* Printer = nullptr, QWidget* Parent = nullptr,
                            TRVMessageSource Messages = PreviewDialogEnglish);
  ~TQtPreviewDialog() override;

  TfrmRVPreview& Form() { return Form_; }
  TQtWindowHost& PreviewWindow() { return *Host_; }
  // Shows the form's state in the widgets.
  void ShowState();

  // The widgets, for tests that work the dialog as a user does.
  QComboBox* ZoomBox() const { return ZoomBox_; }
  QLineEdit* PageNoEdit() const { return PageNo_; }
  QLabel* PagesLabel() const { return Label2_; }
  QLabel* PagesCaption() const { return Label1_; }
  QPushButton* CloseButton() const { return Close_; }
  QAction* FirstAction() const { return First_; }
  QAction* PriorAction() const { return Prior_; }
  QAction* NextAction() const { return Next_; }
  QAction* LastAction() const { return Last_; }
  QAction* PrintAction() const { return Print_; }
  QAction* PageSetupAction() const { return PageSetup_; }
  QToolButton* NextButton() const { return NextButton_; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Runs a handler of the form, then shows what it changed (and closes on a modal result).
  template <class F>
  void Run(F&& Handler);
  // Qt's page setup of Printer for Print: margins of the print component, paper and
  // orientation of the printer; true when accepted.
  bool QtPageSetup(TRVPrint& Print);

  TfrmRVPreview Form_;
  QPrinter* Printer_ = nullptr;
  TQtWindowHost* Host_ = nullptr;
  QComboBox* ZoomBox_ = nullptr;
  QLineEdit* PageNo_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QPushButton* Close_ = nullptr;
  QToolButton* NextButton_ = nullptr;
  QAction* First_ = nullptr;
  QAction* Prior_ = nullptr;
  QAction* Next_ = nullptr;
  QAction* Last_ = nullptr;
  QAction* Print_ = nullptr;
  QAction* PageSetup_ = nullptr;
};

}  // namespace quillamy
