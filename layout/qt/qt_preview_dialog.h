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
  // Test seam: the tests work the window through its own controls.
  TQtWindowHost& PreviewWindow() { return *Host_; }
  // Shows the form's state in the widgets.
  void ShowState();

  // The widgets, for tests that work the dialog as a user does.
  // Test seam: the tests work the window through its own controls.
  QComboBox* ZoomBox() const { return ZoomBox_; }
  // Test seam: the tests work the window through its own controls.
  QLineEdit* PageNoEdit() const { return PageNo_; }
  // Test seam: the tests work the window through its own controls.
  QLabel* PagesLabel() const { return Label2_; }
  // Test seam: the tests work the window through its own controls.
  QLabel* PagesCaption() const { return Label1_; }
  // Test seam: the tests work the window through its own controls.
  QPushButton* CloseButton() const { return Close_; }
  // Test seam: the tests work the window through its own controls.
  QAction* FirstAction() const { return First_; }
  // Test seam: the tests work the window through its own controls.
  QAction* PriorAction() const { return Prior_; }
  // Test seam: the tests work the window through its own controls.
  QAction* NextAction() const { return Next_; }
  // Test seam: the tests work the window through its own controls.
  QAction* LastAction() const { return Last_; }
  QAction* PrintAction() const { return Print_; }
  // Test seam: the tests work the window through its own controls.
  QAction* PageSetupAction() const { return PageSetup_; }
  // Test seam: the tests work the window through its own controls.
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
