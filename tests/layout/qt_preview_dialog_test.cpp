// The "Print Preview" dialog on Qt's offscreen platform, worked as a user works it: the
// navigation buttons, the zoom box with its message box, Print closing the dialog with OK, and
// the page on the screen against the page the printer gets.
#include "layout/qt/qt_preview_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "layout/rv_print.h"
#include "layout_test_doc.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/recording_printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_window_host.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

void Settle() {
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
}

// Three pages of lines on a 300 x 200 page, shown in the dialog.
struct TDialog {
  struct TAppReady {
    TAppReady() { QtTestApp(); }
  } AppReady;
  explicit TDialog(int Lines = 20) {
    for (int I = 0; I < Lines; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
    Pages = Print.FormatPages();
    Dialog.Form().ShowPagesOf(&Print);
    Dialog.ShowState();
    Dialog.show();
    Settle();
  }
  // Types Text into the zoom box and presses Enter; answers the message boxes shown.
  std::vector<std::string> EnterZoom(const QString& Text) {
    std::vector<std::string> Boxes;
    QLineEdit* Edit = Dialog.ZoomBox()->lineEdit();
    Edit->setFocus();
    Edit->selectAll();
    Edit->setText(Text);
    std::function<void()> Answer = [&] {
      if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Boxes.push_back(Box->windowTitle().toStdString() + ": " + Box->text().toStdString() +
                        (Box->icon() == QMessageBox::Warning ? " (!)" : ""));
        Box->button(QMessageBox::Ok)->click();
      }
    };
    QTimer::singleShot(0, Answer);
    // The box has the keyboard focus for its line edit.
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Dialog.ZoomBox(), &Enter);
    Settle();
    return Boxes;
  }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  TRVPrint Print{&Printer};
  int Pages = 0;
  TQtPreviewDialog Dialog;
};

TEST(QtPreviewDialog, NavigationButtonsFollowThePage) {
  TDialog D;
  ASSERT_EQ(D.Pages, 3);
  EXPECT_EQ(D.Dialog.windowTitle(), QStringLiteral("Print Preview"));
  EXPECT_EQ(D.Dialog.CloseButton()->text(), QStringLiteral("Close"));
  EXPECT_EQ(D.Dialog.PagesCaption()->text(), QStringLiteral("Pages:"));
  EXPECT_EQ(D.Dialog.PrintAction()->toolTip(), QStringLiteral("Print"));
  EXPECT_EQ(D.Dialog.PrintAction()->statusTip(), QStringLiteral("Sets print settings and prints the document"));
  EXPECT_EQ(D.Dialog.NextAction()->toolTip(), QStringLiteral("Next Page"));
  EXPECT_GE(D.Dialog.width(), 600);
  struct TStep {
    std::function<void()> Do;
    int Page;
    bool FirstPrior, NextLast;
  };
  const TStep Steps[] = {
      {[] {}, 1, false, true},
      {[&] { D.Dialog.NextButton()->click(); }, 2, true, true},
      {[&] { D.Dialog.LastAction()->trigger(); }, 3, true, false},
      {[&] { D.Dialog.PriorAction()->trigger(); }, 2, true, true},
      {[&] { D.Dialog.FirstAction()->trigger(); }, 1, false, true},
      {[&] {
         D.Dialog.PageNoEdit()->setFocus();
         D.Dialog.PageNoEdit()->setText(QStringLiteral("999"));
         QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(D.Dialog.PageNoEdit(), &Enter);
       },
       3, true, false},
  };
  int N = 0;
  for (const TStep& S : Steps) {
    SCOPED_TRACE(N++);
    S.Do();
    Settle();
    EXPECT_EQ(D.Dialog.Form().rvpp().GetPageNo(), S.Page);
    EXPECT_EQ(D.Dialog.PageNoEdit()->text(), QString::number(S.Page));
    EXPECT_EQ(D.Dialog.PagesLabel()->text(), QStringLiteral("of 3"));
    EXPECT_EQ(D.Dialog.FirstAction()->isEnabled(), S.FirstPrior);
    EXPECT_EQ(D.Dialog.PriorAction()->isEnabled(), S.FirstPrior);
    EXPECT_EQ(D.Dialog.NextAction()->isEnabled(), S.NextLast);
    EXPECT_EQ(D.Dialog.LastAction()->isEnabled(), S.NextLast);
    // The next button starts 5 pixels right of the page count.
    EXPECT_EQ(D.Dialog.NextButton()->x(), D.Dialog.PagesLabel()->geometry().right() + 1 + 5);
  }
  // A letter in the page number box is dropped.
  QKeyEvent Letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(D.Dialog.PageNoEdit(), &Letter);
  EXPECT_EQ(D.Dialog.PageNoEdit()->text(), QStringLiteral("3"));
}

TEST(QtPreviewDialog, TheZoomBoxTakesPercentsAndModesAndRefusesOthers) {
  TDialog D;
  TRVPrintPreview& P = D.Dialog.Form().rvpp();
  EXPECT_EQ(D.EnterZoom(QStringLiteral("75%")), std::vector<std::string>{});
  EXPECT_EQ(P.GetZoomPercent(), 75);
  EXPECT_EQ(P.GetZoomMode(), rvzmCustom);
  EXPECT_EQ(D.Dialog.ZoomBox()->currentText(), QStringLiteral("75%"));
  const std::vector<std::string> Refused{"Print Preview: Please enter number from 10 to 500 (!)"};
  EXPECT_EQ(D.EnterZoom(QStringLiteral("5")), Refused);
  EXPECT_EQ(D.EnterZoom(QStringLiteral("600")), Refused);
  EXPECT_EQ(P.GetZoomPercent(), 75);
  EXPECT_EQ(D.EnterZoom(QStringLiteral("Page width")), std::vector<std::string>{});
  EXPECT_EQ(P.GetZoomMode(), rvzmPageWidth);
  EXPECT_EQ(P.GetZoomPercent(), (D.Dialog.PreviewWindow().ClientWidth() - 40) * 100 / 300 +
                                    ((D.Dialog.PreviewWindow().ClientWidth() - 40) * 100 % 300 * 2 >= 300));
  EXPECT_EQ(D.EnterZoom(QStringLiteral("Full page")), std::vector<std::string>{});
  EXPECT_EQ(P.GetZoomMode(), rvzmFullPage);
  // Choosing from the list is entering.
  D.Dialog.ZoomBox()->setCurrentIndex(4);
  emit D.Dialog.ZoomBox()->activated(4);
  Settle();
  EXPECT_EQ(P.GetZoomPercent(), 50);
}

// Leaving the zoom box enters what it holds, once, however many message boxes that shows;
// Tab leaves the preview for the next control.
TEST(QtPreviewDialog, LeavingTheZoomBoxEntersIt) {
  TDialog D;
  D.Dialog.activateWindow();
  QApplication::setActiveWindow(&D.Dialog);
  Settle();
  QLineEdit* Edit = D.Dialog.ZoomBox()->lineEdit();
  Edit->setFocus(Qt::TabFocusReason);
  Settle();
  ASSERT_TRUE(Edit->hasFocus());
  Edit->setText(QStringLiteral("150"));
  D.Dialog.PageNoEdit()->setFocus(Qt::TabFocusReason);
  Settle();
  EXPECT_EQ(D.Dialog.Form().rvpp().GetZoomPercent(), 150);

  int Boxes = 0;
  Edit->setFocus(Qt::TabFocusReason);
  Settle();
  Edit->setText(QStringLiteral("x"));
  // Answers every message box that shows while the focus moves on.
  QTimer Answerer;
  QObject::connect(&Answerer, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++Boxes;
      Box->button(QMessageBox::Ok)->click();
    }
  });
  Answerer.start(0);
  D.Dialog.PageNoEdit()->setFocus(Qt::TabFocusReason);
  for (int I = 0; I < 10; ++I) Settle();
  Answerer.stop();
  EXPECT_EQ(Boxes, 1);
  EXPECT_EQ(D.Dialog.Form().rvpp().GetZoomPercent(), 150);

  QApplication::setActiveWindow(&D.Dialog);  // back from the message box
  D.Dialog.PreviewWindow().setFocus(Qt::TabFocusReason);
  Settle();
  ASSERT_TRUE(D.Dialog.PreviewWindow().hasFocus());
  QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(&D.Dialog.PreviewWindow(), &Tab);
  Settle();
  EXPECT_FALSE(D.Dialog.PreviewWindow().hasFocus());
}

// Without a page-setup command the button runs Qt's page setup of the printer, on the print
// component's margins; what it accepts is paginated again, and the printer keeps its own border.
TEST(QtPreviewDialog, PageSetupRunsTheToolkitsPageSetup) {
  QtTestApp();
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  const QMarginsF Border = Printer.pageLayout().margins(QPageLayout::Millimeter);
  TQtPrinter Device(Printer);
  TLayoutDoc Doc{96, 300};
  for (int I = 0; I < 20; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
  TRVPrint Print(&Device);
  Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
  ASSERT_GE(Print.FormatPages(), 1);
  TQtPreviewDialog Dialog(&Printer);
  Dialog.Form().ShowPagesOf(&Print);
  Dialog.ShowState();
  Dialog.show();
  Settle();
  ASSERT_TRUE(Dialog.PageSetupAction()->isEnabled());
  const int Counter = Print.FormatCounter();
  std::vector<double> Shown;
  QTimer::singleShot(0, [&] {
    auto* Setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(Setup, nullptr);
    for (QDoubleSpinBox* Box : Setup->findChildren<QDoubleSpinBox*>())
      if (Box->objectName() == QStringLiteral("leftMargin")) {
        Shown.push_back(Box->value());
        Box->setValue(Box->value() + 15);
      }
    Setup->accept();
  });
  Dialog.PageSetupAction()->trigger();
  Settle();
  // The box showed the component's 20 millimetres (in the dialog's unit, a positive value).
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_GT(Shown[0], 0);
  EXPECT_EQ(Print.LeftMarginMM, 35);
  EXPECT_EQ(Print.TopMarginMM, 20);
  EXPECT_EQ(Print.FormatCounter(), Counter + 1);
  const QMarginsF After = Printer.pageLayout().margins(QPageLayout::Millimeter);
  EXPECT_NEAR(After.left(), Border.left(), 0.01);
  EXPECT_NEAR(After.top(), Border.top(), 0.01);
}

TEST(QtPreviewDialog, PrintClosesWithOk) {
  TDialog D;
  D.Dialog.hide();
  QTimer::singleShot(0, [&] { D.Dialog.PrintAction()->trigger(); });
  EXPECT_EQ(D.Dialog.exec(), QDialog::Accepted);
  QTimer::singleShot(0, [&] { D.Dialog.CloseButton()->click(); });
  EXPECT_EQ(D.Dialog.exec(), QDialog::Rejected);
}

// At 100 % the page on the screen is the page the printer got, pixel for pixel.
TEST(QtPreviewDialog, ShowsThePageThePrinterGets) {
  TDialog D(12);
  D.Dialog.resize(700, 500);
  Settle();
  D.Dialog.Form().rvpp().SetZoomPercent(100);
  Settle();
  D.Print.PrintPages(1, 1, "page", 1, true);
  ASSERT_EQ(D.Printer.Pages().size(), 1u);
  TRasterCanvas Printed(300, 200, TDeviceCaps::ForResolution(96, 300, 200));
  Printed.Draw(0, 0, *D.Printer.Pages()[0]);
  const TRect Page = D.Dialog.Form().rvpp().GetPageRect();
  ASSERT_EQ(Page.Width(), 300);
  ASSERT_EQ(Page.Height(), 200);
  const QImage Shown = D.Dialog.PreviewWindow().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int Ink = 0, Different = 0;
  for (int Y = 2; Y < 198; ++Y)
    for (int X = 2; X < 298; ++X) {
      const QRgb S = Shown.pixel(Page.Left + X, Page.Top + Y);
      const TColorRef C = TColorRef(qRed(S)) | (TColorRef(qGreen(S)) << 8) | (TColorRef(qBlue(S)) << 16);
      Ink += C != 0xFFFFFF;
      Different += C != Printed.GetDevicePixel(X, Y);
    }
  EXPECT_GT(Ink, 200);
  EXPECT_EQ(Different, 0);
}

}  // namespace
}  // namespace quillamy::test
